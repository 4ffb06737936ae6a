// The keyboard and pointer rules of the run-time's windows, as desktop users know them:
// - every press of a button and every menu command first takes over what the user typed into
//   the field being edited; a text the field cannot accept is refused with the field focused
//   (its text selected), never silently replaced;
// - mnemonics: a menu title's letter opens its menu; a letter that only one usable control of
//   the window carries presses it (a labelled field gets the focus); a letter that several
//   carry moves the focus from one to the next without pressing; no other key presses anything;
// - Return presses the focused button as Space does; Esc closes a dialog like its close box;
// - a window opens with the focus in its first editable field (on the current tab page);
// - Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch the tab from any control,
//   and no Ctrl chord changes a drop-down; Tab on the tab bar enters the current page.
// Qt's own dialogs and menus keep their own keyboard handling.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/gui/ui_internal.h"

namespace uirt {

namespace {

// The panel whose window `widget` belongs to (its top-level panel), or nullptr for windows
// that are not ours (Qt's dialogs, menus and drop-down lists).
Panel* PanelOfWindow(QWidget* widget) {
  return widget == nullptr ? nullptr : FindPanelOfWidget(widget->window());
}

// The field whose typed text is pending in `window`: the focused numeric control of ours.
Control* EditedField(QWidget* window) {
  if (window == nullptr) return nullptr;
  QWidget* focus = window->focusWidget();
  int panel = 0, control = 0;
  if (focus == nullptr || !ControlOfWidget(focus, &panel, &control)) return nullptr;
  Control* c = FindControl(panel, control);
  if (c == nullptr || c->mode == CtrlMode::Indicator) return nullptr;
  if (c->spin == nullptr && c->line == nullptr) return nullptr;
  return c;
}

// A typed text that the field cannot take (empty, out of its limits, half a number).
bool Unacceptable(const Control* c) {
  return c != nullptr && c->spin != nullptr && !c->spin->hasAcceptableInput();
}

std::function<void(const UiRefusedText&)>& RefusedTextNotice() {
  static std::function<void(const UiRefusedText&)> notice;
  return notice;
}

// What the window is told of a refusal of `c`'s text.
UiRefusedText Refusal(const Control* c) {
  UiRefusedText r;
  r.panel = c->panel;
  r.control = c->id;
  r.typed = c->spin->text().toStdString();
  if (c->minimum <= c->maximum) {
    r.minimum = c->spin->textFromValue(c->spin->minimum()).toStdString();
    r.maximum = c->spin->textFromValue(c->spin->maximum()).toStdString();
  }
  return r;
}

// The user keeps editing: the field keeps the focus and its text, selected for retyping, and
// the window says which field cannot take it.
void Refuse(Control* c) {
  c->spin->setFocus(Qt::OtherFocusReason);
  c->spin->selectAll();
  QApplication::beep();
  if (RefusedTextNotice()) RefusedTextNotice()(Refusal(c));
}

// ---- Mnemonics ----

// The key of a caption's mnemonic ("__X"), 0 when it has none.
int MnemonicKey(const std::string& caption) {
  if (caption.find("__") == std::string::npos) return 0;
  QKeySequence seq = QKeySequence::mnemonic(QtCaption(caption));
  return seq.isEmpty() ? 0 : seq[0].key();
}

// What a mnemonic reaches: a button (pressed) or a labelled field (focused).
struct Target {
  Control* control;
  QWidget* widget;
};

bool Usable(QWidget* w, QWidget* window) {
  return w != nullptr && w->isVisibleTo(window) && w->isEnabled();
}

// The controls of `p` (and of the current page of its tab controls) carrying mnemonic `key`,
// in definition order.
void CollectTargets(Panel* p, int key, QWidget* window, std::vector<Target>* out) {
  for (const ControlDef& d : p->def->controls) {
    Control* c = FindControl(p->handle, d.id);
    if (c == nullptr) continue;
    if (c->tabs != nullptr) {
      Panel* page = FindPanel(c->activePage);
      if (page != nullptr) CollectTargets(page, key, window, out);
      continue;
    }
    if (MnemonicKey(c->label) != key) continue;
    QWidget* w = c->button != nullptr ? c->button : c->labelWidget != nullptr ? c->editor : nullptr;
    if (Usable(w, window)) out->push_back({c, w});
  }
}

// The usable menu title of the window's menu bar with mnemonic `key`.
QAction* MenuTitle(Panel* top, int key) {
  MenuBar* bar = FindMenuBar(top->menuBar);
  if (bar == nullptr || bar->bar == nullptr || !bar->bar->isVisible()) return nullptr;
  for (auto& [id, e] : bar->entries) {
    if (e.menu != 0 || e.action == nullptr) continue;
    if (e.action->isEnabled() && e.action->isVisible() && MnemonicKey(e.name) == key)
      return e.action;
  }
  return nullptr;
}

void Reach(const Target& t) {
  if (t.control->button != nullptr) {
    // Pressed now, not after a shown press: the keys typed after the letter come after its
    // action, as they were given.
    t.control->button->click();
    return;
  }
  FocusField(t.control, Qt::ShortcutFocusReason);
}

// Alt + letter in one of our windows.
void Mnemonic(Panel* top, int key) {
  QWidget* window = top->widget;
  std::vector<Target> targets;
  CollectTargets(top, key, window, &targets);
  if (targets.empty()) return;
  if (targets.size() == 1) {
    Reach(targets.front());
    return;
  }
  // Shared: the focus moves on to the next one; Space or Return then presses it.
  QWidget* focus = window->focusWidget();
  auto at = std::find_if(targets.begin(), targets.end(),
                         [&](const Target& t) { return t.widget == focus; });
  const Target& next = at == targets.end() || at + 1 == targets.end() ? targets.front() : *(at + 1);
  window->setAttribute(Qt::WA_KeyboardFocusChange);
  FocusField(next.control, Qt::ShortcutFocusReason);
}

bool IsMnemonicChord(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::AltModifier) return false;
  const int key = e->key();
  return key != Qt::Key_Alt && key != Qt::Key_unknown && key < Qt::Key_Escape;
}

bool Inside(QWidget* widget, const Control* field) {
  return widget != nullptr && (widget == field->editor || field->editor->isAncestorOf(widget));
}

bool Plain(const QKeyEvent* e) {
  return (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
}

// Keys that would leave or confirm a field whose text it cannot take are refused; Esc takes
// the typing back (the field shows its value again, selected). true when the key was used.
bool KeyInEditedField(Control* c, const QKeyEvent* e) {
  const int key = e->key();
  const bool leaves =
      key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (leaves && Unacceptable(c)) {
    Refuse(c);
    return true;
  }
  if (key == Qt::Key_Escape && Plain(e) && c->spin != nullptr &&
      c->spin->text() != c->spin->textFromValue(c->spin->value())) {
    c->spin->setValue(c->spin->value());
    c->spin->selectAll();
    return true;
  }
  return false;
}

// Return on a focused button presses it, as Space does.
bool PressFocusedButton(QWidget* widget, const QKeyEvent* e) {
  auto* button = qobject_cast<QPushButton*>(widget);
  if (button == nullptr || !Plain(e) || (e->modifiers() & Qt::ShiftModifier)) return false;
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  // At once, as for a letter (Reach): the keys after Return come after its action.
  button->click();
  return true;
}

// Return elsewhere in a window with a default button (a dialog's OK) presses that button.
bool PressDefaultButton(Panel* top, const QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
  if (!Plain(e) || (e->modifiers() & Qt::ShiftModifier) || top->def->defaultControl == 0)
    return false;
  Control* c = FindControl(top->handle, top->def->defaultControl);
  if (c == nullptr || c->button == nullptr || !Usable(c->button, top->widget)) return false;
  c->button->click();
  return true;
}

// Esc closes a dialog as its close box does.
bool CloseDialog(Panel* top, const QKeyEvent* e) {
  if (e->key() != Qt::Key_Escape || !Plain(e) || UiTopPopup() != top->handle) return false;
  top->widget->close();
  return true;
}

Control* FirstField(Panel* p, QWidget* window);

// ---- Tabs ----

// The direction a tab-switching chord moves in: +1, -1, or 0 for any other key.
int TabChordStep(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return 0;
  const bool shift = mods & Qt::ShiftModifier;
  switch (e->key()) {
    case Qt::Key_Tab:
      return shift ? -1 : 1;
    case Qt::Key_Backtab:
      return -1;
    case Qt::Key_PageDown:
      return shift ? 0 : 1;
    case Qt::Key_PageUp:
      return shift ? 0 : -1;
    default:
      return 0;
  }
}

// The tab control of the window: the one holding `widget`, else the window's first.
Control* TabControlOf(Panel* top, QWidget* widget) {
  Control* first = nullptr;
  for (auto& [id, c] : top->controls) {
    if (c->tabs == nullptr || !c->tabs->isVisible()) continue;
    if (widget != nullptr && c->tabs->isAncestorOf(widget)) return c.get();
    if (first == nullptr) first = c.get();
  }
  return first;
}

// Moves to the next usable tab in `step`'s direction, round the end, as a click on it would.
bool SwitchTab(Control* c, int step) {
  QTabWidget* tabs = c->tabs;
  const int n = tabs->count();
  for (int i = 1; i < n; ++i) {
    const int next = ((tabs->currentIndex() + step * i) % n + n) % n;
    if (!tabs->isTabEnabled(next)) continue;
    tabs->setCurrentIndex(next);
    return true;
  }
  return false;
}

// ---- The filter ----

class InputRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        return onShortcutOverride(watched, static_cast<QKeyEvent*>(event));
      case QEvent::KeyPress:
        return onKeyPress(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return onMousePress(watched, static_cast<QMouseEvent*>(event));
      case QEvent::FocusOut:
        return onFocusOut(watched, static_cast<QFocusEvent*>(event));
      default:
        return false;
    }
  }

 private:
  // Qt would look for a shortcut before the key reaches the window; our windows' mnemonics are
  // decided by the key press below. Only an open-able menu title is left to the menu bar.
  static bool onShortcutOverride(QObject* watched, QKeyEvent* e) {
    Panel* top = PanelOfWindow(qobject_cast<QWidget*>(watched));
    if (top != nullptr && TabChordStep(e) != 0) {
      // Decided by the key press below, whatever control has the focus.
      e->accept();
      return true;
    }
    if (top == nullptr || !IsMnemonicChord(e)) return false;
    if (!Unacceptable(EditedField(top->widget)) && MenuTitle(top, e->key()) != nullptr)
      return false;
    e->accept();
    return true;
  }

  static bool onKeyPress(QObject* watched, QKeyEvent* e) {
    auto* widget = qobject_cast<QWidget*>(watched);
    Panel* top = PanelOfWindow(widget);
    if (top == nullptr) return false;
    Control* edited = EditedField(top->widget);
    if (IsMnemonicChord(e)) {
      if (Unacceptable(edited)) {
        Refuse(edited);
      } else {
        Mnemonic(top, e->key());
      }
      return true;
    }
    if (edited != nullptr && Inside(widget, edited) && KeyInEditedField(edited, e)) return true;
    if (const int step = TabChordStep(e); step != 0) return onTabChord(top, edited, widget, step);
    // A drop-down changes by plain keys only; Ctrl chords belong to the window.
    if (qobject_cast<QComboBox*>(widget) != nullptr && (e->modifiers() & Qt::ControlModifier))
      return true;
    if (EnterCurrentPage(top, widget, e)) return true;
    return PressFocusedButton(widget, e) || PressDefaultButton(top, e) || CloseDialog(top, e);
  }

  // Ctrl+Tab and its kin switch the tab; a field holding a text it cannot take keeps the focus.
  static bool onTabChord(Panel* top, Control* edited, QWidget* widget, int step) {
    if (Unacceptable(edited)) {
      Refuse(edited);
      return true;
    }
    if (Control* c = TabControlOf(top, widget)) SwitchTab(c, step);
    return true;
  }

  // After a tab was chosen with the arrow keys on the tab bar, Tab goes into that page (its
  // first field), as the eye reads; otherwise Tab keeps the window's order.
  static bool EnterCurrentPage(Panel* top, QWidget* widget, const QKeyEvent* e) {
    static bool arrowedOnBar = false;
    auto* bar = qobject_cast<QTabBar*>(widget);
    const bool arrow = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right ||
                       e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    const bool chose = arrowedOnBar;
    arrowedOnBar = bar != nullptr && (arrow || (chose && e->key() != Qt::Key_Tab));
    if (bar == nullptr || !chose || e->key() != Qt::Key_Tab || e->modifiers() != Qt::NoModifier)
      return false;
    Control* c = TabControlOf(top, bar);
    if (c == nullptr || c->tabs->tabBar() != bar) return false;
    Panel* page = FindPanel(c->activePage);
    Control* field = page != nullptr ? FirstField(page, top->widget) : nullptr;
    if (field == nullptr) return false;
    FocusField(field, Qt::TabFocusReason);
    return true;
  }

  // The window loses the keyboard (another window, a menu) while the field is being edited:
  // the field stays the window's focus, so its text waits there, unchanged, for the user.
  static bool onFocusOut(QObject* watched, QFocusEvent* e) {
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    Panel* top = PanelOfWindow(widget);
    if (top == nullptr) return false;
    Control* edited = EditedField(top->widget);
    return Unacceptable(edited) && widget == edited->editor;
  }

  // A press elsewhere while the edited field holds a text it cannot take is refused; the press
  // would otherwise move the focus and let the field put its old value back.
  static bool onMousePress(QObject* watched, QMouseEvent* e) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr) return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() != window) continue;
      if (FindPanelOfWidget(top) == nullptr) return false;
      Control* edited = EditedField(top);
      if (!Unacceptable(edited)) return false;
      if (Inside(top->childAt(e->position().toPoint()), edited)) return false;
      Refuse(edited);
      return true;
    }
    return false;
  }
};

// The first field a user can edit in `p`, in definition order, entering the current page of
// its tab control where that stands.
Control* FirstField(Panel* p, QWidget* window) {
  for (const ControlDef& d : p->def->controls) {
    Control* c = FindControl(p->handle, d.id);
    if (c == nullptr) continue;
    if (c->tabs != nullptr) {
      Panel* page = FindPanel(c->activePage);
      Control* inPage = page != nullptr ? FirstField(page, window) : nullptr;
      if (inPage != nullptr) return inPage;
      continue;
    }
    const bool field = c->spin != nullptr || c->line != nullptr || c->combo != nullptr ||
                       c->slider != nullptr || c->toggle != nullptr;
    if (!field || c->mode == CtrlMode::Indicator) continue;
    QWidget* w = OperatedWidget(c);
    if (w != nullptr && w->isVisibleTo(window) && w->isEnabled()) return c;
  }
  return nullptr;
}

}  // namespace

void InstallInputRules() {
  static InputRules* rules = nullptr;
  if (rules != nullptr || QCoreApplication::instance() == nullptr) return;
  rules = new InputRules(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(rules);
}

bool CommitTypedValue(QWidget* window) {
  Control* c = EditedField(window);
  if (c == nullptr) return true;
  if (Unacceptable(c)) {
    Refuse(c);
    return false;
  }
  if (c->spin != nullptr) {
    // Taken over as Return would: the value (and its user change) follows the text.
    c->spin->interpretText();
  } else if (c->line != nullptr) {
    CommitLineText(c);
  }
  return true;
}

void FocusField(Control* c, Qt::FocusReason reason) {
  QWidget* w = OperatedWidget(c);
  if (w == nullptr) return;
  w->setFocus(reason);
  // As after Tab: typing replaces what the field shows.
  if (c->spin != nullptr) c->spin->selectAll();
  if (c->line != nullptr) c->line->selectAll();
}

void FocusFirstField(Panel* top) {
  if (top == nullptr || !top->widget || top->widget->focusWidget() != nullptr) return;
  if (Control* c = FirstField(top, top->widget)) FocusField(c, Qt::OtherFocusReason);
}

}  // namespace uirt

void UiSetRefusedTextNotice(std::function<void(const UiRefusedText&)> notice) {
  uirt::RefusedTextNotice() = std::move(notice);
}
