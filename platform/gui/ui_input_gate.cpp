// The input gate: while a callback of the system runs (a transfer, any action) or one of the
// boxes (message, question, file selection) is open, no input of the user runs inside it, and
// none is lost.
// - Events from the window system (keys, clicks, Alt letters, Alt+F4, the close box) stay in the
//   window system's queue: during an action the run-time processes only events that are not the
//   user's (QEventLoop::ExcludeUserInputEvents), so redraws, timers and the window system's own
//   notices (focus, activation, mapping) go on. When the action ends, the event loop takes the
//   queued input in the order it was given, each to what has the focus then; a box the action
//   opens takes the keys typed after it appeared.
// - What arrives without such an event (an accessibility press, a value set by an automation
//   tool, a timer's tick) has no queue: it is refused where the widgets hand it to the system
//   (GateClosed()).
// A poll that asks for the user's input (UiGetUserEvent) opens the gate for its own duration.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/ui_registry.h"

namespace uirt {
namespace {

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

// The top-level widget an event is addressed to (a widget's window, or the widget of a window).
QWidget* TopLevelOfReceiver(QObject* receiver) {
  if (auto* w = qobject_cast<QWidget*>(receiver)) return w->window();
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) return top;
  }
  return nullptr;
}

// A window that closed (a box, or a dialog panel of ours) and the window that takes the keyboard
// after it. Keys typed before it left the screen are addressed to it by the window system: the
// toolkit hands those it takes from the queue later to the window that has the focus then, as
// long as the closed window still exists; those it took for it in the same pass as the key that
// closed it (Return, then a button's Alt letter, in one burst) would reach nothing. These are
// held and handed to the heir's focus widget, in order, when the user's input is taken again.
// They are sent, not spontaneous, so the toolkit matches shortcuts first as for any key.
struct ClosedWindow {
  QPointer<QWidget> window;
  QPointer<QWidget> heir;
};

// The windows that closed last, the newest at the back; a few are enough for one burst.
std::vector<ClosedWindow>& ClosedWindows() {
  static std::vector<ClosedWindow> closed;
  return closed;
}
constexpr std::size_t kClosedWindowsKept = 4;
// How long a closed window stays, hidden, before it is deleted.
constexpr int kRetiredWindowMs = 500;

struct HeldKey {
  QPointer<QWidget> heir;
  std::unique_ptr<QKeyEvent> key;
};

std::vector<HeldKey>& HeldKeys() {
  static std::vector<HeldKey> keys;
  return keys;
}

// A copy of `key` held for `heir`.
void HoldKey(QWidget* heir, const QKeyEvent* key) {
  HeldKeys().push_back({heir, std::make_unique<QKeyEvent>(
                                  key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                  key->isAutoRepeat(), static_cast<ushort>(key->count()))});
}

// Our top-level windows, the most recently active at the back.
std::vector<QPointer<QWidget>>& ActiveHistory() {
  static std::vector<QPointer<QWidget>> history;
  return history;
}

void NoteActiveWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr) return;
  auto& history = ActiveHistory();
  std::erase_if(history, [active](const QPointer<QWidget>& w) { return !w || w == active; });
  history.emplace_back(active);
}

// The window that takes the keys addressed to the closed `window`, shown; nullptr for a window
// that is no closed one.
QWidget* HeirOfClosed(QWidget* window) {
  // A list a box opened (its name field's completion) is a window of its own, with no parent to
  // lead back to the box; while it was open, the keys went to it: those of the newest closed one.
  if (window->windowType() == Qt::Popup && FindPanelOfWidget(window) == nullptr &&
      !ClosedWindows().empty() && ClosedWindows().back().window &&
      !ClosedWindows().back().window->isVisible())
    window = ClosedWindows().back().window;
  for (const ClosedWindow& c : ClosedWindows()) {
    if (c.window != window) continue;
    if (c.heir && c.heir->isVisible()) return c.heir;
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active != window ? active : nullptr;
  }
  return nullptr;
}

// A key pressed or released, or the shortcut check that precedes a press.
bool IsKeyEvent(const QEvent* e) {
  return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
         e->type() == QEvent::ShortcutOverride;
}

// true when the event was a key for a closed window, now held (or, for the shortcut check that
// precedes a press, answered so that the closed window's shortcuts do not take it).
bool HoldKeyForClosedWindow(QObject* receiver, QEvent* e) {
  if (!IsKeyEvent(e)) return false;
  QWidget* top = TopLevelOfReceiver(receiver);
  if (top == nullptr || top->isVisible()) return false;
  QWidget* heir = HeirOfClosed(top);
  if (heir == nullptr) return false;
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  // The window system hands a key to the window first, which passes it to its focus widget:
  // it is held there, once.
  if (!e->spontaneous() || qobject_cast<QWindow*>(receiver) == nullptr) return false;
  HoldKey(heir, static_cast<QKeyEvent*>(e));
  // Taken from the queue after the action ended: on to the heir at once, in its place.
  DeliverHeldKeys();
  return true;
}

// A key that reaches one of our windows while the gate is closed: a box's own loop still
// finishing the pass of the key that closed it takes the next keys of the burst, now addressed
// to the window behind it (no longer blocked by the hidden box). Such a key is held for that
// window, in order, until input is taken again. true when the event was taken.
bool HoldKeyForBusyWindow(QObject* receiver, QEvent* e, QWidget* top) {
  if (!IsKeyEvent(e)) return false;
  if (e->type() == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  // Held where the window system hands it to the window; its passing on to the focus widget,
  // if any, is not delivered now.
  if (!e->spontaneous() || qobject_cast<QWindow*>(receiver) == nullptr) return true;
  HoldKey(top, static_cast<QKeyEvent*>(e));
  return true;
}

// A box's own event loop takes all events. The toolkit keeps the user's input away from the
// windows the box blocks; this keeps it so for whatever is addressed to them all the same (the
// close box of a window behind the box is refused, as the desktop refuses it), except keys,
// which are held.
class InputGate : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsUserInput(event)) return false;
    if (HoldKeyForClosedWindow(watched, event)) return true;
    if (!GateClosed()) return false;
    QWidget* top = TopLevelOfReceiver(watched);
    if (top == nullptr || FindPanelOfWidget(top) == nullptr) return false;
    if (HoldKeyForBusyWindow(watched, event, top)) return true;
    if (event->type() == QEvent::Close) static_cast<QCloseEvent*>(event)->ignore();
    return true;
  }
};

// How long a box may take to become the active window before the user's input is taken again.
constexpr int kBoxActivationMs = 2000;

// The input held back must not wait for the window system's next event: some event dispatchers
// look at their queue again only when woken.
void WakeForQueuedInput() {
  if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
    dispatcher->wakeUp();
}

// Closes the open lists (popups) that are not windows of ours.
void CloseForeignPopups() {
  for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
       popup = QApplication::activePopupWidget()) {
    if (FindPanelOfWidget(popup) != nullptr || !popup->close()) break;
  }
}

// The heir of a closed window is the active window, its focus widget focused: asked of the
// window system again when the toolkit did not take the activation.
void ActivateHeirOf(QWidget* window) {
  QWidget* heir = HeirOfClosed(window);
  if (heir == nullptr || QApplication::activeWindow() == heir) return;
  heir->activateWindow();
  ProcessNonUserEvents();
}

}  // namespace

void DeliverHeldKeys() {
  if (HeldKeys().empty() || GateClosed()) return;
  std::vector<HeldKey> keys;
  keys.swap(HeldKeys());
  for (HeldKey& k : keys) {
    if (!k.heir || !k.heir->isVisible()) continue;
    QWidget* focus = k.heir->focusWidget() != nullptr ? k.heir->focusWidget() : k.heir.data();
    QApplication::sendEvent(focus, k.key.get());
  }
}

void ProcessNonUserEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  ++rt().drawingOnly;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  --rt().drawingOnly;
  WakeForQueuedInput();
}

bool GateClosed() {
  const Runtime& r = rt();
  return r.callbackDepth != r.inputDepth || r.boxesOpen > 0 || r.drawingOnly > 0;
}

void InstallInputGate() {
  static InputGate* gate = nullptr;
  if (gate != nullptr || QCoreApplication::instance() == nullptr) return;
  gate = new InputGate(QCoreApplication::instance());
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, gate, NoteActiveWindow);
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
  DeliverHeldKeys();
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

void ShowBoxActive(QDialog* box) {
  if (box == nullptr) return;
  // The box takes the keyboard now; a window that still holds it from a closing lets it go.
  ReleaseKeyboardHold();
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
  box->raise();
  box->activateWindow();
  // The keys queued meanwhile go to the window that has the focus when they are taken: the
  // box, once the window system has made it the active window. Until then only the window
  // system's notices are taken.
  QEventLoop wait;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
  const auto quitWhenActive = [&wait, box] {
    if (box->isActiveWindow()) wait.quit();
  };
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &wait, quitWhenActive);
  QObject::connect(box, &QObject::destroyed, &wait, &QEventLoop::quit);
  if (box->isActiveWindow()) return;
  limit.start(kBoxActivationMs);
  ++rt().drawingOnly;
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  --rt().drawingOnly;
  WakeForQueuedInput();
}

int RunBox(QDialog* box) {
  QPointer<QDialog> watched = box;
  ShowBoxActive(box);
  if (!watched) return QDialog::Rejected;
  // Answered already while it became active (exec() would show it again and wait for good).
  if (!box->isVisible()) return box->result();
  return box->exec();
}

void NoteWindowClosing(QWidget* window, QWidget* heir) {
  if (window == nullptr) return;
  auto& closed = ClosedWindows();
  std::erase_if(closed,
                [window](const ClosedWindow& c) { return !c.window || c.window == window; });
  closed.push_back({window, heir});
  // A list the window opened (a name field's completion) closes first: while a list is open
  // the toolkit ignores the heir's activation, and the heir would stay inactive.
  CloseForeignPopups();
  HandKeyboardTo(window, heir);
}

void NoteBoxClosing(QWidget* box) {
  QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
  NoteWindowClosing(box, owner != nullptr && owner->isVisible() ? owner : nullptr);
}

QWidget* NextActiveWindow(QWidget* closing) {
  const auto& history = ActiveHistory();
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (*it && *it != closing && (*it)->isVisible()) return *it;
  return nullptr;
}

void RetireWindow(QWidget* window, bool deleteIt) {
  if (window == nullptr) return;
  window->hide();
  // A list a box opened (its name field's completion) closes, or it would hold the keyboard;
  // the window system's notices of its leaving (the heir active again) are taken now, before
  // any input queued meanwhile.
  CloseForeignPopups();
  ProcessNonUserEvents();
  ActivateHeirOf(window);
  auto& closed = ClosedWindows();
  if (std::none_of(closed.begin(), closed.end(),
                   [window](const ClosedWindow& c) { return c.window == window; }))
    closed.push_back({window, nullptr});
  while (closed.size() > kClosedWindowsKept) closed.erase(closed.begin());
  // Kept a moment, hidden, for what the toolkit still hands it; then deleted once, by its own
  // timer, or by its owner should that go first.
  if (deleteIt) QTimer::singleShot(kRetiredWindowMs, window, &QObject::deleteLater);
}

void RetireBox(QWidget* box) {
  RetireWindow(box, true);
}

}  // namespace uirt
