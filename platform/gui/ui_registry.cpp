// The run-time's registry: callback names and definitions, handles of panels, controls and
// menu bars, the editors of controls, and the delivery of events to callbacks with the commits
// that the loop's poll reports.
#include "platform/gui/ui_registry.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/gui/ui_runtime.h"

namespace uirt {
namespace {

void ForgetControls(Panel* p) {
  for (auto& [id, c] : p->controls) {
    if (c->timer != nullptr) c->timer->stop();
    ForgetEditor(c->editor);
    if (c->tabs != nullptr) {
      // The pages are discarded with the panel.
      for (int page : c->pages) {
        Panel* pp = FindPanel(page);
        if (pp != nullptr) pp->hostPanel = 0;
      }
    }
  }
}

}  // namespace

Runtime& rt() {
  static Runtime runtime;
  return runtime;
}

const PanelDef* FindPanelDef(int resourceId) {
  for (auto it = rt().panelSets.rbegin(); it != rt().panelSets.rend(); ++it) {
    for (const PanelDef& def : **it) {
      if (def.resourceId == resourceId) return &def;
    }
  }
  return nullptr;
}

void ForgetPanelTree(int handle) {
  auto it = rt().panels.find(handle);
  if (it == rt().panels.end()) return;
  Panel* p = it->second.get();
  std::vector<int> children = p->children;
  for (int child : children) ForgetPanelTree(child);
  ForgetControls(p);
  if (p->menuBar != 0) rt().menuBars.erase(p->menuBar);
  auto& q = rt().pollQueue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](auto& e) { return e.first == handle; }), q.end());
  auto& pops = rt().popups;
  pops.erase(std::remove(pops.begin(), pops.end(), handle), pops.end());
  rt().panels.erase(it);
}

Panel* FindPanel(int handle) {
  auto it = rt().panels.find(handle);
  return it == rt().panels.end() ? nullptr : it->second.get();
}

Control* FindControl(int panel, int control) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return nullptr;
  auto it = p->controls.find(control);
  return it == p->controls.end() ? nullptr : it->second.get();
}

MenuBar* FindMenuBar(int handle) {
  auto it = rt().menuBars.find(handle);
  return it == rt().menuBars.end() ? nullptr : it->second.get();
}

int LookUp(int panel, int control, Control** out) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return kUiBadHandle;
  auto it = p->controls.find(control);
  if (it == p->controls.end()) return kUiBadControl;
  *out = it->second.get();
  return kUiOk;
}

UiCallback ResolveCallback(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  auto it = rt().callbacks.find(name);
  if (it != rt().callbacks.end()) return it->second;
  rt().unresolved.push_back(name);
  return nullptr;
}

UiMenuCallback ResolveMenuCallback(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  auto it = rt().menuCallbacks.find(name);
  if (it != rt().menuCallbacks.end()) return it->second;
  rt().unresolved.push_back(name);
  return nullptr;
}

int NewHandle() {
  return rt().nextHandle++;
}

Panel* AddPanel(std::unique_ptr<Panel> panel) {
  Panel* p = panel.get();
  rt().panels[p->handle] = std::move(panel);
  return p;
}

MenuBar* AddMenuBar(std::unique_ptr<MenuBar> bar) {
  MenuBar* b = bar.get();
  rt().menuBars[b->handle] = std::move(bar);
  return b;
}

Panel* TopLevelOf(Panel* panel) {
  while (panel != nullptr && panel->parent != 0) panel = FindPanel(panel->parent);
  return panel;
}

bool ControlOfWidget(QWidget* widget, int* panel, int* control) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    auto it = rt().editors.find(w);
    if (it != rt().editors.end()) {
      *panel = it->second.first;
      *control = it->second.second;
      return true;
    }
  }
  return false;
}

void RememberEditor(QWidget* editor, int panel, int control) {
  if (editor != nullptr) rt().editors[editor] = {panel, control};
}

void ForgetEditor(QWidget* editor) {
  if (editor != nullptr) rt().editors.erase(editor);
}

CallbackScope::CallbackScope() {
  if (rt().callbackDepth++ == 0) rt().pollQueue.clear();
}

CallbackScope::~CallbackScope() {
  // The input that came while the callback ran waits in the window system's queue; the event
  // loop takes it from there once this returns, after the values the action set are in their
  // fields; keys held for a box that closed go first.
  if (--rt().callbackDepth != 0) return;
  ShowAllPendingValues();
  DeliverHeldKeys();
}

int Deliver(int panel, int control, int event, int data1, int data2) {
  Control* c = FindControl(panel, control);
  if (c == nullptr || c->callback == nullptr) return 0;
  CallbackScope scope;
  return c->callback(panel, control, event, data1, data2);
}

void Commit(int panel, int control) {
  {
    // A control without callback is an event of its own as well.
    CallbackScope scope;
    Deliver(panel, control, EVENT_COMMIT, 0, 0);
  }
  // The callback may have discarded the panel; such a commit is nobody's business any more.
  if (FindControl(panel, control) == nullptr) return;
  auto& q = rt().pollQueue;
  q.emplace_back(panel, control);
  while (q.size() > kPollQueueCap) q.pop_front();
}

Panel* FindPanelOfWidget(QWidget* window) {
  if (window == nullptr) return nullptr;
  for (auto& [handle, p] : rt().panels) {
    if (p->parent == 0 && p->widget == window) return p.get();
  }
  return nullptr;
}

bool BlockedByModal(int panel) {
  if (rt().popups.empty()) return false;
  Panel* top = TopLevelOf(FindPanel(panel));
  return top == nullptr || top->handle != rt().popups.back();
}

}  // namespace uirt

using namespace uirt;

// ---- Callback names and definitions ------------------------------------------------------

void UiRegisterCallback(const char* name, UiCallback callback) {
  if (name != nullptr) rt().callbacks[name] = callback;
}

void UiRegisterMenuCallback(const char* name, UiMenuCallback callback) {
  if (name != nullptr) rt().menuCallbacks[name] = callback;
}

void UiAddDefinitions(const std::vector<PanelDef>* panels,
                      const std::vector<MenuBarDef>* menuBars) {
  if (panels != nullptr) rt().panelSets.push_back(panels);
  if (menuBars != nullptr) rt().menuBarSets.push_back(menuBars);
}

std::vector<std::string> UiUnresolvedCallbacks() {
  return rt().unresolved;
}

const MenuBarDef* uirt::FindMenuBarDef(int resourceId) {
  for (auto it = rt().menuBarSets.rbegin(); it != rt().menuBarSets.rend(); ++it) {
    for (const MenuBarDef& def : **it) {
      if (def.resourceId == resourceId) return &def;
    }
  }
  return nullptr;
}
