// Menu bars built from their definitions onto a top-level panel: menus and items in order,
// one number space for both, names with mnemonics, dimmed state, item callbacks.
#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "platform/gui/ui_internal.h"
#include "platform/gui/ui_testing.h"

using namespace uirt;

namespace {

// Menus and items share one map per bar, so a number finds either kind; null means the bar or the
// entry is unknown.
MenuEntry* FindEntry(int menuBar, int entry) {
  MenuBar* b = FindMenuBar(menuBar);
  if (b == nullptr) return nullptr;
  auto it = b->entries.find(entry);
  return it == b->entries.end() ? nullptr : &it->second;
}

// Item numbers must differ from each other and from the menu numbers of the same bar, since
// storing a number again replaces the earlier entry.
void AddItem(MenuBar* b, QMenu* menu, int menuId, const MenuItemDef& item) {
  MenuEntry e;
  e.id = item.id;
  e.menu = menuId;
  e.name = item.name != nullptr ? item.name : "";
  e.callback = ResolveMenuCallback(item.callback);
  e.action = menu->addAction(QtCaption(e.name));
  // The handler captures numbers, not pointers: e is a local that is copied into the map only at
  // the end, and the bar may be gone when the user picks the item.
  int handle = b->handle, panel = b->panel, id = item.id;
  QObject::connect(e.action, &QAction::triggered, e.action, [handle, panel, id] {
    MenuEntry* me = FindEntry(handle, id);
    if (me == nullptr || me->callback == nullptr || GateClosed()) return;
    // A menu command, like a button, judges what the user typed.
    Panel* p = FindPanel(panel);
    // If the typed value is not accepted, the command is dropped and its callback does not run.
    if (p != nullptr && p->widget && !CommitTypedValue(p->widget)) return;
    // Looked up afresh instead of reusing the pointer from before the commit, so a bar or entry
    // that has gone by then ends the command here.
    me = FindEntry(handle, id);
    if (me == nullptr || me->callback == nullptr) return;
    CallbackScope scope;
    me->callback(handle, id, panel);
  });
  b->entries[item.id] = e;
}

}  // namespace

int UiLoadMenuBar(int panel, int resourceId) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget || p->parent != 0) return kUiBadHandle;
  const MenuBarDef* def = FindMenuBarDef(resourceId);
  if (def == nullptr) return kUiNoDefinition;
  // A panel carries one menu bar.
  if (FindMenuBar(p->menuBar) != nullptr) return kUiFailed;
  // Nothing is created until all checks have passed, so a refused load leaves the panel as it was.
  auto bar = std::make_unique<MenuBar>();
  bar->handle = NewHandle();
  bar->panel = panel;
  bar->bar = new QMenuBar(p->widget);
  for (const MenuDef& md : def->menus) {
    QMenu* menu = bar->bar->addMenu(QtCaption(md.name != nullptr ? md.name : ""));
    MenuEntry e;
    e.id = md.id;
    e.name = md.name != nullptr ? md.name : "";
    e.action = menu->menuAction();
    bar->entries[md.id] = e;
    for (const MenuItemDef& item : md.items) AddItem(bar.get(), menu, md.id, item);
  }
  p->grid->setMenuBar(bar->bar);
  // The handle must be read before the next statement moves the bar away.
  p->menuBar = bar->handle;
  return AddMenuBar(std::move(bar))->handle;
}

int UiSetMenuName(int menuBar, int entry, const std::string& name) {
  // Checked separately so that the caller can tell an unknown bar from an unknown entry.
  if (FindMenuBar(menuBar) == nullptr) return kUiBadHandle;
  MenuEntry* e = FindEntry(menuBar, entry);
  if (e == nullptr) return kUiBadControl;
  e->name = name;
  e->action->setText(QtCaption(name));
  return kUiOk;
}

// An empty result means either an unknown entry or one without a name.
std::string UiGetMenuName(int menuBar, int entry) {
  MenuEntry* e = FindEntry(menuBar, entry);
  return e == nullptr ? std::string() : e->name;
}

int UiSetMenuDimmed(int menuBar, int entry, bool dimmed) {
  if (FindMenuBar(menuBar) == nullptr) return kUiBadHandle;
  MenuEntry* e = FindEntry(menuBar, entry);
  if (e == nullptr) return kUiBadControl;
  e->action->setEnabled(!dimmed);
  return kUiOk;
}

bool UiGetMenuDimmed(int menuBar, int entry) {
  MenuEntry* e = FindEntry(menuBar, entry);
  return e != nullptr && !e->action->isEnabled();
}

// True means the action was triggered, not that the callback ran: the handler can still stop at
// the gate or at a refused typed value.
bool UiTestMenu(int menuBar, int item) {
  MenuBar* b = FindMenuBar(menuBar);
  MenuEntry* e = FindEntry(menuBar, item);
  if (b == nullptr || e == nullptr || e->menu == 0) return false;
  MenuEntry* menu = FindEntry(menuBar, e->menu);
  // A dimmed menu blocks its items too: item 12 in dimmed menu 10 is refused even if 12 itself is
  // enabled.
  if (!e->action->isEnabled() || (menu != nullptr && !menu->action->isEnabled())) return false;
  Panel* p = FindPanel(b->panel);
  if (p == nullptr || !p->widget || !p->widget->isVisible() || BlockedByModal(b->panel))
    return false;
  e->action->trigger();
  return true;
}
