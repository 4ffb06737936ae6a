// Input as the window system delivers it: queued, and handled only where the run-time processes
// input. Letting pending drawing happen must not run the user's clicks, keys or close requests
// in the middle of the callback that asked for the drawing; the next poll (or the loop) does,
// and none of it is lost.
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <string>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

constexpr int kBusyHost = 9192;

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

// An action that, while it works, gets a key for the next button and the close box from the
// window system, as a technician typing ahead would give them.
std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}
QWindow* busyWindow = nullptr;
int busyPanel = 0;

int WorksWhileInputComes(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  Steps().push_back("action begins");
  UiSetActiveCtrl(busyPanel, 2);
  QWindowSystemInterface::handleKeyEvent<Queued>(busyWindow, QEvent::KeyPress, Qt::Key_Space,
                                                 Qt::NoModifier, " ");
  QWindowSystemInterface::handleKeyEvent<Queued>(busyWindow, QEvent::KeyRelease, Qt::Key_Space,
                                                 Qt::NoModifier, " ");
  QWindowSystemInterface::handleCloseEvent<Queued>(busyWindow);
  // Drawing (and the wait of a transfer) while the input waits.
  QElapsedTimer working;
  working.start();
  while (working.elapsed() < 100) UiProcessDrawEvents();
  Steps().push_back("action ends");
  return 0;
}

int NextButton(int, int, int event, int, int) {
  if (event == EVENT_COMMIT) Steps().push_back("next button");
  return 0;
}

int Closed(int, int, int event, int, int) {
  if (event == EVENT_CLOSE) Steps().push_back("close box");
  return 0;
}

TEST_F(UiInput, InputDuringAnActionRunsAfterItInTheOrderGiven) {
  UiRegisterCallback("t_works_while_input_comes", WorksWhileInputComes);
  UiRegisterCallback("t_next_button", NextButton);
  UiRegisterCallback("t_closed", Closed);
  static const std::vector<PanelDef> defs = {{kBusyHost,
                                              "T_BUSY",
                                              "Busy window",
                                              200,
                                              300,
                                              0,
                                              "t_closed",
                                              {{.id = 1,
                                                .constant = "T_BUSY_WORK",
                                                .kind = CtrlKind::CommandButton,
                                                .mode = CtrlMode::Hot,
                                                .data = CtrlData::Int,
                                                .callback = "t_works_while_input_comes",
                                                .label = "Work"},
                                               {.id = 2,
                                                .constant = "T_BUSY_NEXT",
                                                .kind = CtrlKind::CommandButton,
                                                .mode = CtrlMode::Hot,
                                                .data = CtrlData::Int,
                                                .callback = "t_next_button",
                                                .label = "Next",
                                                .column = 1}}}};
  UiAddDefinitions(&defs, nullptr);
  const int p = Load(kBusyHost);
  ASSERT_GT(p, 0);
  busyPanel = p;
  UiDisplayPanel(p);
  UiProcessDrawEvents();
  busyWindow = WindowOf("Busy window");
  ASSERT_NE(busyWindow, nullptr);
  Steps().clear();

  ASSERT_TRUE(UiTestOperate(p, 1));
  // The loop takes what waited, as it would after any action.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  const std::vector<std::string> expected = {"action begins", "action ends", "next button",
                                             "close box"};
  EXPECT_EQ(Steps(), expected);
}

}  // namespace
