// Closing a box hands the keyboard to the window that owns it, in the same stream of requests
// that takes the box off the screen. Left to the window manager, the focus comes back a moment
// after the box has gone, and a key typed in between (the next key of the burst that closed
// the box: Return, then a button's Alt letter) reaches no window at all. On X11 the focus is
// therefore set on the owner just before the box is unmapped; the keys the X server takes from
// then on go to the owner, where the input gate keeps those typed ahead. Windows gives an
// owned box's owner the focus as the box closes, and needs nothing.
#include <QGuiApplication>
#include <QWidget>

#include "platform/gui/ui_internal.h"

#ifdef QVSPAR_X11_FOCUS
#include <xcb/xcb.h>
#endif

namespace uirt {

void HandKeyboardToOwner(QWidget* box) {
#ifdef QVSPAR_X11_FOCUS
  QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
  // Only the box that has the keyboard gives it away, and only to an owner on the screen.
  if (owner == nullptr || !owner->isVisible() || !box->isActiveWindow()) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(owner->winId()), XCB_CURRENT_TIME);
  xcb_flush(x11->connection());
#else
  (void)box;
#endif
}

}  // namespace uirt
