// The input gate: while a callback of the system runs (a transfer, any action) or one of the
// boxes (message, question, file selection) is open, the user's input reaches none of the
// system's windows, by whatever path it comes:
// - events from the window system (mouse, keys, Alt letters, the close box) are dropped before
//   any widget sees them;
// - what arrives without an event (an accessibility press, a value set by an automation tool,
//   a timer's tick) is refused where the widgets hand it to the system (GateClosed()).
// Drawing goes on. Input that arrives meanwhile is dropped, not delivered later: a press must
// never run with the values of a half-finished action. A poll that asks for the user's input
// (UiGetUserEvent) opens the gate for its own duration.
//
// Keys typed ahead of a closing box are not lost: the window system addresses them to the box's
// window, which is kept (hidden) a while after it closed, and from there they go, in order, to
// the window that gets the focus back.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/gui/ui_registry.h"

// Qt's own entry for key presses from the window system: shortcuts are matched first.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace uirt {
namespace {

struct RetiredBox {
  QPointer<QWidget> box;
  QPointer<QWidget> owner;
};

std::vector<RetiredBox>& RetiredBoxes() {
  static std::vector<RetiredBox> boxes;
  return boxes;
}

bool IsUserInput(const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    case QEvent::Close:
      // The window system's close box; the program's own closing is no input.
      return e->spontaneous();
    default:
      return false;
  }
}

bool IsKey(const QEvent* e) {
  return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
         e->type() == QEvent::ShortcutOverride;
}

// The top-level widget an event is addressed to (a widget's window, or the widget of a window).
QWidget* TopLevelOfReceiver(QObject* receiver) {
  if (auto* w = qobject_cast<QWidget*>(receiver)) return w->window();
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) return top;
  }
  return nullptr;
}

// The closed box a window belongs to: the box itself, or a popup of it (the completion list of a
// file dialog's name field, which may outlast the box a moment); nullptr for any other window.
QWidget* ClosedBoxOf(QWidget* window) {
  if (window == nullptr || RetiredBoxes().empty()) return nullptr;
  for (QWidget* w = window; w != nullptr; w = w->parentWidget()) {
    for (const RetiredBox& r : RetiredBoxes())
      if (r.box && r.box == w->window() && !r.box->isVisible()) return r.box;
  }
  // A completion list is a window of its own, with no parent to lead back to its box.
  const RetiredBox& last = RetiredBoxes().back();
  if (window->windowType() == Qt::Popup && FindPanelOfWidget(window) == nullptr && last.box &&
      !last.box->isVisible())
    return last.box;
  return nullptr;
}

// The window that takes over the keys sent to a closed box: its owner while shown, else the
// active window.
QWidget* HeirOf(QWidget* box) {
  for (const RetiredBox& r : RetiredBoxes()) {
    if (r.box != box) continue;
    if (r.owner && r.owner->isVisible()) return r.owner;
    return QApplication::activeWindow();
  }
  return nullptr;
}

// A key typed ahead for a box that has closed, waiting for the window that gets the focus back.
struct TypedAhead {
  QPointer<QWidget> heir;  // the window that takes the key
  QEvent::Type type;
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode, virtualKey, nativeModifiers;
  QString text;
  bool autoRepeat;
  ushort count;
};

std::vector<TypedAhead>& TypedAheadKeys() {
  static std::vector<TypedAhead> keys;
  return keys;
}

// One key to the focused widget of `window`, as the window system would have sent it there
// (shortcuts first, for a press).
void SendKeyTo(QWidget* window, const TypedAhead& k) {
  QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
  if (k.type == QEvent::KeyPress &&
      qt_sendShortcutOverrideEvent(focus, 0, k.key, k.modifiers, k.text, k.autoRepeat, k.count))
    return;
  QKeyEvent copy(k.type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text,
                 k.autoRepeat, k.count);
  QApplication::sendEvent(focus, &copy);
}

// The window system's time (ms) of the last input a box took, and up to when a key counts as
// typed ahead of the closing of the last box (keys of one burst follow the closing key within
// a few milliseconds; a person typing on after the box is gone is slower).
constexpr quint64 kTypedAheadMs = 150;
// How long a closed box stays, hidden, to take the keys still on their way to it.
constexpr int kRetiredBoxMs = 500;
quint64 lastBoxInput = 0;
quint64 typedAheadUntil = 0;

// Hands the keys typed ahead, in order, to the window that has the focus back, once the window
// takes input again (the action that opened the box may still be finishing).
void DeliverTypedAhead() {
  if (GateClosed()) {
    QTimer::singleShot(1, QCoreApplication::instance(), DeliverTypedAhead);
    return;
  }
  std::vector<TypedAhead> keys;
  keys.swap(TypedAheadKeys());
  for (const TypedAhead& k : keys) {
    QWidget* target = k.heir ? k.heir.data() : QApplication::activeWindow();
    if (target != nullptr && target->isVisible()) SendKeyTo(target, k);
  }
}

// Notes when a box takes the user's input.
void NoteBoxInput(QObject* receiver, QEvent* e) {
  if (rt().boxesOpen == 0 || !e->spontaneous()) return;
  QWidget* top = TopLevelOfReceiver(receiver);
  if (top == nullptr || FindPanelOfWidget(top) != nullptr) return;
  lastBoxInput = std::max(lastBoxInput, static_cast<QInputEvent*>(e)->timestamp());
}

// A key typed ahead of the closing of a box (addressed to the box, now hidden, or to a window
// of ours while the action that opened the box finishes) is kept for the window that has the
// focus then, and delivered in order once input is taken again. true when the event was taken.
bool KeepTypedAhead(QObject* receiver, QEvent* e) {
  if (!IsKey(e) || (e->type() != QEvent::ShortcutOverride && !e->spontaneous())) return false;
  const quint64 time = static_cast<QKeyEvent*>(e)->timestamp();
  if (time == 0 || time > typedAheadUntil) return false;
  QWidget* top = TopLevelOfReceiver(receiver);
  if (top == nullptr) return false;
  QWidget* closedBox = ClosedBoxOf(top);
  const bool forBusyWindow = FindPanelOfWidget(top) != nullptr && GateClosed();
  if (closedBox == nullptr && !forBusyWindow) return false;
  if (e->type() == QEvent::ShortcutOverride) {
    // The press that follows is kept, and its shortcut decided where it is delivered.
    e->accept();
    return true;
  }
  // The window system hands a key to the window first, which passes it to its focus widget:
  // it is kept there, once.
  if (qobject_cast<QWindow*>(receiver) == nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(e);
  const bool first = TypedAheadKeys().empty();
  TypedAheadKeys().push_back({closedBox != nullptr ? HeirOf(closedBox) : top, e->type(), key->key(),
                              key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                              key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                              static_cast<ushort>(key->count())});
  if (first) QTimer::singleShot(0, QCoreApplication::instance(), DeliverTypedAhead);
  return true;
}

class InputGate : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event)) return false;
    if (event->type() != QEvent::Close) NoteBoxInput(watched, event);
    if (KeepTypedAhead(watched, event)) return true;
    if (!GateClosed()) return false;
    QWidget* top = TopLevelOfReceiver(watched);
    if (top == nullptr || FindPanelOfWidget(top) == nullptr) return false;
    if (event->type() == QEvent::Close) static_cast<QCloseEvent*>(event)->ignore();
    return true;
  }
};

}  // namespace

void DropQueuedInput() {
  if (QCoreApplication::instance() == nullptr) return;
  // Whatever the user did meanwhile reaches the gate now, closed, and is dropped there.
  ++rt().drawingOnly;
  QCoreApplication::processEvents();
  --rt().drawingOnly;
}

bool GateClosed() {
  const Runtime& r = rt();
  return r.callbackDepth != r.inputDepth || r.boxesOpen > 0 || r.drawingOnly > 0;
}

void InstallInputGate() {
  static InputGate* gate = nullptr;
  if (gate != nullptr || QCoreApplication::instance() == nullptr) return;
  gate = new InputGate(QCoreApplication::instance());
  // Installed last, so it sees every event before the keyboard rules do.
  QCoreApplication::instance()->installEventFilter(gate);
}

namespace {
void (*inputOpensHook)() = nullptr;
}  // namespace

void SetInputOpensHook(void (*hook)()) {
  inputOpensHook = hook;
}

InputPollScope::InputPollScope() : savedDepth_(rt().inputDepth) {
  rt().inputDepth = rt().callbackDepth;
  if (inputOpensHook != nullptr && !GateClosed()) inputOpensHook();
}

InputPollScope::~InputPollScope() {
  rt().inputDepth = savedDepth_;
}

BoxScope::BoxScope() {
  ++rt().boxesOpen;
}

BoxScope::~BoxScope() {
  --rt().boxesOpen;
}

void NoteBoxClosed(QWidget* box) {
  if (box == nullptr) return;
  auto& boxes = RetiredBoxes();
  boxes.erase(
      std::remove_if(boxes.begin(), boxes.end(), [](const RetiredBox& r) { return !r.box; }),
      boxes.end());
  if (std::any_of(boxes.begin(), boxes.end(), [box](const RetiredBox& r) { return r.box == box; }))
    return;
  QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
  boxes.push_back({box, owner});
  typedAheadUntil = lastBoxInput + kTypedAheadMs;
}

void RetireBox(QWidget* box) {
  if (box == nullptr) return;
  NoteBoxClosed(box);
  box->hide();
  // What the window system has sent the box meanwhile is taken now (keys typed ahead are kept
  // for the window that gets the focus back); a list the box opened (its name field's
  // completion) closes, or it would hold the keyboard.
  ++rt().drawingOnly;
  QCoreApplication::processEvents();
  --rt().drawingOnly;
  for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
       popup = QApplication::activePopupWidget()) {
    if (FindPanelOfWidget(popup) != nullptr || !popup->close()) break;
  }
  // The box itself stays a moment, hidden, for keys of the burst still on their way to it;
  // deleted once, by its own timer, or by its owner should that go first.
  QTimer::singleShot(kRetiredBoxMs, box, &QObject::deleteLater);
}

}  // namespace uirt
