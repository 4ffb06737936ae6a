// Closing a window of ours (a box, a dialog panel) hands the keyboard to the window that takes
// over, in the same stream of requests that takes the closing one off the screen. Left to the
// window manager, the focus comes back a moment after the window has gone, and a key typed in
// between (the next key of the burst that closed it: Return, then a button's Alt letter) goes
// to no window of the program at all: the X server gives it to the root window, and no queue
// of ours ever holds it. On X11 the focus is therefore set on the heir just before the window
// is unmapped. Windows gives an owned window's owner the focus as the window closes, and needs
// nothing.
#include <QGuiApplication>
#include <QWidget>

#include "platform/gui/ui_internal.h"

#ifdef QVSPAR_X11_FOCUS
#include <xcb/xcb.h>
#endif

namespace uirt {

void HandKeyboardTo(QWidget* closing, QWidget* heir) {
#ifdef QVSPAR_X11_FOCUS
  // Only the window that has the keyboard gives it away, and only to a window on the screen.
  if (heir == nullptr || !heir->isVisible() || !closing->isActiveWindow()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(heir->winId()), XCB_CURRENT_TIME);
  xcb_flush(x11->connection());
#else
  (void)closing;
  (void)heir;
#endif
}

}  // namespace uirt
