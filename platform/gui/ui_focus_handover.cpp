// A window of ours that closes (a box, a dialog panel) hands the keyboard to the window that
// takes over after it (its heir), in the same stream of requests that takes it off the screen.
// Left to the window manager, the focus comes back a moment after the window has gone, and a
// key typed in between (the next key of the burst that closed it: Return, then a button's Alt
// letter) reaches no window at all. On X11 the focus is therefore set on the heir just before
// the window is unmapped. Windows gives an owned window's owner the focus as the window closes,
// and needs nothing.
//
// Setting the focus is not enough on its own: the window manager handles the window's leaving
// later, at its own pace, and moves the focus once more meanwhile (first to a window of its
// own, then back to the heir). A key the X server takes in that moment goes to the window
// manager and is lost. The heir therefore also holds the keyboard (a grab: every key is
// reported to it, wherever the focus is) until the window manager has let the closed window go
// and named another window active; then, or when a box opens, the grab is released. Keys the
// X server had already addressed to the closed window are readdressed to the heir.
#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/ui_internal.h"

#ifdef QVSPAR_X11_FOCUS
#include <xcb/xcb.h>
#endif

namespace uirt {

#ifdef QVSPAR_X11_FOCUS
namespace {

// How long the heir may hold the keyboard while the window manager has not caught up.
constexpr int kKeyboardHoldMs = 1500;
// How often the window manager's lists are looked at meanwhile.
constexpr int kSettledPollMs = 5;

struct KeyboardHold {
  bool held = false;
  QPointer<QWidget> heir;
  xcb_window_t closedWindow = 0;
  QElapsedTimer since;
};

KeyboardHold& Hold() {
  static KeyboardHold hold;
  return hold;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::char_traits<char>::length(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

// The windows a property of the root window names; `known` false when it is not set (no window
// manager that keeps it).
std::vector<xcb_window_t> RootWindowList(xcb_connection_t* c, const char* property, bool* known) {
  std::vector<xcb_window_t> windows;
  *known = false;
  const xcb_atom_t atom = Atom(c, property);
  if (atom == XCB_ATOM_NONE) return windows;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
    *known = true;
    const auto* data = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    windows.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return windows;
}

// The window manager has let the closed window go (it is no more among its clients) and named a
// window other than the closed one active: it moves the focus no more for this closing. Without a
// window manager that tells, there is nothing to wait for.
bool WindowManagerSettled(xcb_connection_t* c, xcb_window_t closedWindow) {
  bool clientsKnown = false, activeKnown = false;
  const std::vector<xcb_window_t> clients = RootWindowList(c, "_NET_CLIENT_LIST", &clientsKnown);
  const std::vector<xcb_window_t> active = RootWindowList(c, "_NET_ACTIVE_WINDOW", &activeKnown);
  if (!clientsKnown || !activeKnown) return true;
  const bool windowGone = std::find(clients.begin(), clients.end(), closedWindow) == clients.end();
  return windowGone && !active.empty() && active.front() != XCB_WINDOW_NONE &&
         active.front() != closedWindow;
}

// Keys that the X server addressed to a window before it closed (the rest of the burst that
// closed it, typed while the program was still busy with the closing key) wait in the queue
// for the window's end of the action, addressed to a window that is no longer shown; the
// toolkit takes them there for nobody. They are readdressed to the heir before the toolkit
// sees them, so they reach its focus widget in the order typed.
struct ClosedWindow {
  QPointer<QWidget> window;
  xcb_window_t id = 0;
  QPointer<QWidget> heir;
};

std::vector<ClosedWindow>& ClosedWindows() {
  static std::vector<ClosedWindow> closed;
  return closed;
}
// The windows that closed last; a few are enough for one burst.
constexpr std::size_t kClosedWindowsKept = 4;

class KeysToTheHeir : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7F;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    for (const ClosedWindow& c : ClosedWindows()) {
      if (c.id != key->event) continue;
      // Shown again (a box opened once more), the window takes its own keys.
      if (!c.heir || !c.heir->isVisible() || (c.window && c.window->isVisible())) break;
      key->event = static_cast<xcb_window_t>(c.heir->winId());
      key->child = XCB_WINDOW_NONE;
      break;
    }
    return false;
  }
};

void NoteClosedWindow(QWidget* closing, QWidget* heir) {
  static KeysToTheHeir* filter = nullptr;
  if (filter == nullptr) {
    filter = new KeysToTheHeir;
    QCoreApplication::instance()->installNativeEventFilter(filter);
  }
  auto& closed = ClosedWindows();
  const auto id = static_cast<xcb_window_t>(closing->winId());
  std::erase_if(closed, [id](const ClosedWindow& c) { return c.id == id || !c.heir; });
  closed.push_back({closing, id, heir});
  while (closed.size() > kClosedWindowsKept) closed.erase(closed.begin());
}

// Looks again a moment later, until the hold can end.
void ReleaseWhenSettled() {
  KeyboardHold& hold = Hold();
  if (!hold.held) return;
  xcb_connection_t* c = X11Connection();
  const bool over = c == nullptr || !hold.heir || !hold.heir->isVisible() ||
                    hold.since.elapsed() >= kKeyboardHoldMs ||
                    WindowManagerSettled(c, hold.closedWindow);
  if (over) {
    ReleaseKeyboardHold();
    return;
  }
  QTimer::singleShot(kSettledPollMs, QCoreApplication::instance(), ReleaseWhenSettled);
}

}  // namespace
#endif

void HandKeyboardTo(QWidget* closing, QWidget* heir) {
#ifdef QVSPAR_X11_FOCUS
  // Only the window that has the keyboard gives it away, and only to a window on the screen.
  if (heir == nullptr || !heir->isVisible() || !closing->isActiveWindow()) return;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  ReleaseKeyboardHold();
  NoteClosedWindow(closing, heir);
  const auto heirWindow = static_cast<xcb_window_t>(heir->winId());
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, heirWindow, XCB_CURRENT_TIME);
  xcb_grab_keyboard_reply_t* grab =
      xcb_grab_keyboard_reply(c,
                              xcb_grab_keyboard(c, 0, heirWindow, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const bool grabbed = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
  free(grab);
  xcb_flush(c);
  if (!grabbed) return;
  KeyboardHold& hold = Hold();
  hold.held = true;
  hold.heir = heir;
  hold.closedWindow = static_cast<xcb_window_t>(closing->winId());
  hold.since.start();
  QTimer::singleShot(kSettledPollMs, QCoreApplication::instance(), ReleaseWhenSettled);
#else
  (void)closing;
  (void)heir;
#endif
}

void ReleaseKeyboardHold() {
#ifdef QVSPAR_X11_FOCUS
  KeyboardHold& hold = Hold();
  if (!hold.held) return;
  hold.held = false;
  hold.heir = nullptr;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}

}  // namespace uirt
