// Closing a box hands the keyboard to the window that owns it, in the same stream of requests
// that takes the box off the screen. Left to the window manager, the focus comes back a moment
// after the box has gone, and a key typed in between (the next key of the burst that closed
// the box: Return, then a button's Alt letter) reaches no window at all. On X11 the focus is
// therefore set on the owner just before the box is unmapped; the keys the X server takes from
// then on go to the owner, where the input gate keeps those typed ahead. Windows gives an
// owned box's owner the focus as the box closes, and needs nothing.
//
// Setting the focus is not enough on its own: the window manager handles the box's leaving
// later, at its own pace, and moves the focus once more meanwhile (first to a window of its
// own, then back to the owner). A key the X server takes in that moment goes to the window
// manager and is lost. The owner therefore also holds the keyboard (a grab: every key is
// reported to it, wherever the focus is) until the window manager has let the box go and
// named another window active; then, or when another box opens, the grab is released.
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

// How long the owner may hold the keyboard while the window manager has not caught up.
constexpr int kKeyboardHoldMs = 1500;
// How often the window manager's lists are looked at meanwhile.
constexpr int kSettledPollMs = 5;

struct KeyboardHold {
  bool held = false;
  QPointer<QWidget> owner;
  xcb_window_t closedBox = 0;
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

// The window manager has let the closed box go (it is no more among its clients) and named a
// window other than the box active: it moves the focus no more for this closing. Without a
// window manager that tells, there is nothing to wait for.
bool WindowManagerSettled(xcb_connection_t* c, xcb_window_t closedBox) {
  bool clientsKnown = false, activeKnown = false;
  const std::vector<xcb_window_t> clients = RootWindowList(c, "_NET_CLIENT_LIST", &clientsKnown);
  const std::vector<xcb_window_t> active = RootWindowList(c, "_NET_ACTIVE_WINDOW", &activeKnown);
  if (!clientsKnown || !activeKnown) return true;
  const bool boxGone = std::find(clients.begin(), clients.end(), closedBox) == clients.end();
  return boxGone && !active.empty() && active.front() != XCB_WINDOW_NONE &&
         active.front() != closedBox;
}

// Looks again a moment later, until the hold can end.
void ReleaseWhenSettled() {
  KeyboardHold& hold = Hold();
  if (!hold.held) return;
  xcb_connection_t* c = X11Connection();
  const bool over = c == nullptr || !hold.owner || !hold.owner->isVisible() ||
                    hold.since.elapsed() >= kKeyboardHoldMs ||
                    WindowManagerSettled(c, hold.closedBox);
  if (over) {
    ReleaseKeyboardHold();
    return;
  }
  QTimer::singleShot(kSettledPollMs, QCoreApplication::instance(), ReleaseWhenSettled);
}

}  // namespace
#endif

void HandKeyboardToOwner(QWidget* box) {
#ifdef QVSPAR_X11_FOCUS
  QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
  // Only the box that has the keyboard gives it away, and only to an owner on the screen.
  if (owner == nullptr || !owner->isVisible() || !box->isActiveWindow()) return;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  ReleaseKeyboardHold();
  const auto ownerWindow = static_cast<xcb_window_t>(owner->winId());
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, ownerWindow, XCB_CURRENT_TIME);
  xcb_grab_keyboard_reply_t* grab =
      xcb_grab_keyboard_reply(c,
                              xcb_grab_keyboard(c, 0, ownerWindow, XCB_CURRENT_TIME,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                              nullptr);
  const bool grabbed = grab != nullptr && grab->status == XCB_GRAB_STATUS_SUCCESS;
  free(grab);
  xcb_flush(c);
  if (!grabbed) return;
  KeyboardHold& hold = Hold();
  hold.held = true;
  hold.owner = owner;
  hold.closedBox = static_cast<xcb_window_t>(box->winId());
  hold.since.start();
  QTimer::singleShot(kSettledPollMs, QCoreApplication::instance(), ReleaseWhenSettled);
#else
  (void)box;
#endif
}

void ReleaseKeyboardHold() {
#ifdef QVSPAR_X11_FOCUS
  KeyboardHold& hold = Hold();
  if (!hold.held) return;
  hold.held = false;
  hold.owner = nullptr;
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  xcb_flush(c);
#endif
}

}  // namespace uirt
