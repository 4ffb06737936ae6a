// Input as the window system delivers it: queued, and handled only where the run-time processes
// input. Letting pending drawing happen must not run the user's clicks, keys or close requests
// in the middle of the callback that asked for the drawing; the next poll (or the loop) does.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

class UiInput : public UiFixture {
 protected:
  // The window of a shown top-level panel.
  static QWindow* WindowOf(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowTitle() == title) return top->windowHandle();
    }
    return nullptr;
  }

  // The space bar pressed and released on the focused control of `window`, queued.
  static void QueueSpace(QWindow* window) {
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, Qt::Key_Space,
                                                   Qt::NoModifier, " ");
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, Qt::Key_Space,
                                                   Qt::NoModifier, " ");
  }

  static int PollOne(int* control) {
    int panel = 0;
    return UiGetUserEvent(&panel, control);
  }
};

TEST_F(UiInput, DrawingLeavesQueuedInputToThePoll) {
  int p = ShowMain();
  QWindow* window = WindowOf("Main window");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(UiSetActiveCtrl(p, kGo), kUiOk);
  UiProcessDrawEvents();
  Calls().clear();

  struct Case {
    const char* what;
    void (*queue)(QWindow*);
    int committed;   // control the poll reports
    int panelEvent;  // panel callback event that comes with it, EVENT_NONE for none
  } cases[] = {
      {"key on the focused button", QueueSpace, kGo, EVENT_NONE},
      {"close box", [](QWindow* w) { QWindowSystemInterface::handleCloseEvent<Queued>(w); }, kQuit,
       EVENT_CLOSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls().clear();
    c.queue(window);
    UiProcessDrawEvents();
    EXPECT_TRUE(Calls().empty()) << "a callback ran while only drawing was asked for";
    // The input was pending before the poll: the first poll runs it and reports it.
    int control = 0;
    EXPECT_EQ(PollOne(&control), EVENT_COMMIT);
    EXPECT_EQ(control, c.committed);
    EXPECT_EQ(CountCalls(EVENT_COMMIT, c.committed), 1);
    if (c.panelEvent != EVENT_NONE) {
      EXPECT_EQ(CountCalls(c.panelEvent, 0), 1);
    }
    EXPECT_TRUE(UiPanelVisible(p));
  }
}

}  // namespace
