// Closing a window of ours (a box, a dialog panel) hands the keyboard to the window that takes
// over, in the same stream of requests that takes the closing one off the screen. Left to the
// window manager, the focus comes back a moment after the window has gone, and a key typed in
// between (the next key of the burst that closed it: Return, then a button's Alt letter) goes
// to no window of the program at all: the X server gives it to the root window, and no queue
// of ours ever holds it. On X11 the focus is therefore set on the heir just before the window
// is unmapped. Windows gives an owned window's owner the focus as the window closes, and needs
// nothing.
//
// Setting the focus is not enough on its own: the window manager handles the closing window's
// leaving later, at its own pace, and may move the focus once more meanwhile (first to a window
// of its own, then to the heir). A key the X server takes in that moment is lost as well. The
// heir therefore also holds the keyboard (a grab: every key is reported to it, wherever the
// focus is) until the window manager has let the closed window go and named the heir its active
// window; then the grab is released.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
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

struct KeyboardHold {
  bool held = false;
  QPointer<QWidget> heir;
  xcb_window_t heirWindow = 0;
  xcb_window_t closedWindow = 0;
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

// The window manager has let the closed window go (it is no more among its clients) and made
// the heir its active window: it moves the focus no more for this closing. Without a window
// manager that tells, there is nothing to wait for.
bool WindowManagerSettled(xcb_connection_t* c, const KeyboardHold& hold) {
  bool clientsKnown = false, activeKnown = false;
  const std::vector<xcb_window_t> clients = RootWindowList(c, "_NET_CLIENT_LIST", &clientsKnown);
  const std::vector<xcb_window_t> active = RootWindowList(c, "_NET_ACTIVE_WINDOW", &activeKnown);
  if (!clientsKnown || !activeKnown) return true;
  const bool closedGone =
      std::find(clients.begin(), clients.end(), hold.closedWindow) == clients.end();
  return closedGone && !active.empty() && active.front() == hold.heirWindow;
}

}  // namespace
#endif

void HandKeyboardTo(QWidget* closing, QWidget* heir) {
#ifdef QVSPAR_X11_FOCUS
  // Only the window that has the keyboard gives it away, and only to a window on the screen.
  if (heir == nullptr || !heir->isVisible() || !closing->isActiveWindow()) return;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  ReleaseKeyboardNow();
  const auto heirWindow = static_cast<xcb_window_t>(heir->winId());
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, heirWindow, XCB_CURRENT_TIME);
  xcb_grab_keyboard_reply_t* grab =
      xcb_grab_keyboard_reply(c,
                              xcb_grab_keyboard(c, 0, heirWindow, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  if (grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS)
    Hold() = KeyboardHold{true, heir, heirWindow, static_cast<xcb_window_t>(closing->winId())};
  free(grab);
  xcb_flush(c);
#else
  (void)closing;
  (void)heir;
#endif
}

void ReleaseKeyboardWhenSettled() {
#ifdef QVSPAR_X11_FOCUS
  xcb_connection_t* c = X11Connection();
  if (!Hold().held || c == nullptr) return;
  QElapsedTimer waited;
  waited.start();
  while (Hold().held && Hold().heir && Hold().heir->isVisible() &&
         !WindowManagerSettled(c, Hold()) && waited.elapsed() < kKeyboardHoldMs) {
    ProcessNonUserEvents();
    QThread::msleep(5);
  }
  ReleaseKeyboardNow();
#endif
}

void ReleaseKeyboardNow() {
#ifdef QVSPAR_X11_FOCUS
  xcb_connection_t* c = X11Connection();
  if (!Hold().held || c == nullptr) return;
  Hold() = KeyboardHold{};
  xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}

}  // namespace uirt
