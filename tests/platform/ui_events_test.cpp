// Events: commits and the poll, the close box, modal dialogs that do not block, popups
// through the handler, timers, menus, the loop and its quit, panel resize.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>
#include <chrono>

#include "platform/ui_fixture.h"
#include "support/scripted_popups.h"

using namespace uitest;

namespace {

class UiEvents : public UiFixture {};

struct Polled {
  int event, panel, control;
};

std::vector<Polled> PollAll() {
  std::vector<Polled> out;
  for (;;) {
    int p = 0, c = 0;
    int e = UiGetUserEvent(&p, &c);
    if (e == EVENT_NONE) return out;
    out.push_back({e, p, c});
  }
}

TEST_F(UiEvents, ButtonWithoutCallbackIsSeenOnlyByThePoll) {
  int p = ShowMain();
  ASSERT_TRUE(UiTestOperate(p, kStop));
  EXPECT_TRUE(Calls().empty());
  int ep = 0, ec = 0;
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_COMMIT);
  EXPECT_EQ(ep, p);
  EXPECT_EQ(ec, kStop);
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_NONE);
}

TEST_F(UiEvents, CallbackRunsBeforeThePollReports) {
  int p = ShowMain();
  // A click that is still pending when the poll starts: the poll runs it (callback first).
  UiTestAfter(0, [p] { UiTestOperate(p, kGo); });
  int ep = 0, ec = 0;
  int seenCallsBeforeReport = -1;
  for (int i = 0; i < 50 && seenCallsBeforeReport < 0; ++i) {
    if (UiGetUserEvent(&ep, &ec) == EVENT_COMMIT) seenCallsBeforeReport = CountCalls(EVENT_COMMIT);
  }
  EXPECT_EQ(seenCallsBeforeReport, 1);
  EXPECT_EQ(ec, kGo);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].panel, p);
  EXPECT_EQ(Calls()[0].event, EVENT_COMMIT);
}

// Whether the user changed a value tells a value on screen that the user chose from one the
// program put there, for every kind the user can change and whether the control is hot or not.
TEST_F(UiEvents, ChangesByTheUserAreToldFromTheProgramsOwn) {
  int p = ShowMain();
  struct Case {
    int control;
    double userValue;
  } cases[] = {{kValue, 42.5}, {kCount, 7}, {kMode, 30}, {kPort, 2}, {kPower, 1}, {kFilter, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_FALSE(UiCtrlChangedByUser(p, c.control));  // as loaded
    ASSERT_TRUE(UiTestSetValue(p, c.control, c.userValue));
    EXPECT_TRUE(UiCtrlChangedByUser(p, c.control));
    EXPECT_EQ(UiSetCtrlDouble(p, c.control, c.userValue), kUiOk);
    EXPECT_FALSE(UiCtrlChangedByUser(p, c.control));  // the program set it since
  }
  EXPECT_FALSE(UiCtrlChangedByUser(p, 999));
  EXPECT_FALSE(UiCtrlChangedByUser(987654, kValue));
}

TEST_F(UiEvents, HotControlsCommitOnUserChangesOnly) {
  int p = ShowMain();
  struct Case {
    int control;
    double value;
  } cases[] = {{kValue, 50}, {kMode, 30}, {kPower, 1}, {kFilter, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    Calls().clear();
    ASSERT_TRUE(UiTestSetValue(p, c.control, c.value));
    EXPECT_EQ(CountCalls(EVENT_COMMIT, c.control), 1);
    double d = 0;
    UiGetCtrlDouble(p, c.control, &d);
    EXPECT_EQ(d, c.value);
    auto polled = PollAll();
    ASSERT_EQ(polled.size(), 1u);
    EXPECT_EQ(polled[0].control, c.control);
    // The same value set by the system: nothing.
    UiSetCtrlDouble(p, c.control, c.value == 1 ? 0 : 1);
    EXPECT_EQ(CountCalls(EVENT_COMMIT, c.control), 1);
  }
  // Normal and indicator controls never commit; indicators refuse user edits.
  EXPECT_TRUE(UiTestSetValue(p, kCount, 9));
  EXPECT_TRUE(UiTestSelectItemValue(p, kPort, 4));
  int port = 0;
  UiGetCtrlInt(p, kPort, &port);
  EXPECT_EQ(port, 4);
  EXPECT_FALSE(UiTestSetValue(p, kStatus, 1));
  EXPECT_TRUE(PollAll().empty());
}

TEST_F(UiEvents, UnpolledCommitsDoNotPileUpAndTheLoopClearsThem) {
  int p = ShowMain();
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(UiTestOperate(p, kStop));
  auto polled = PollAll();
  EXPECT_GT(polled.size(), 0u);
  EXPECT_LE(polled.size(), 32u);

  // Entering the loop forgets what nobody polled.
  for (int i = 0; i < 5; ++i) UiTestOperate(p, kStop);
  UiQuit();
  EXPECT_EQ(UiRunLoop(), 0);
  EXPECT_TRUE(PollAll().empty());
}

TEST_F(UiEvents, LoopRunsUntilQuitFromACallback) {
  int p = ShowMain();
  bool operated = false;
  UiTestAfter(0.01, [&] { operated = UiTestOperate(p, kGo); });
  UiTestAfter(0.05, [] { UiQuit(); });
  EXPECT_EQ(UiRunLoop(), 0);
  EXPECT_TRUE(operated);
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);
  // Quit asked before the loop: it returns at once, once.
  UiQuit();
  EXPECT_EQ(UiRunLoop(), 0);
}

TEST_F(UiEvents, CloseBoxOperatesTheHiddenCloseControlAndKeepsTheWindow) {
  int p = ShowMain();
  ASSERT_TRUE(UiTestCloseBox(p));
  EXPECT_TRUE(UiPanelVisible(p));
  // The close control first, then the panel callback hears of the close.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].control, kQuit);
  EXPECT_EQ(Calls()[0].event, EVENT_COMMIT);
  EXPECT_EQ(Calls()[1].control, 0);
  EXPECT_EQ(Calls()[1].event, EVENT_CLOSE);
  auto polled = PollAll();
  ASSERT_EQ(polled.size(), 1u);
  EXPECT_EQ(polled[0].control, kQuit);
}

TEST_F(UiEvents, ModalDialogDoesNotBlockAndLocksTheOtherWindows) {
  int p = ShowMain();
  int d = Load(kDialog);
  ASSERT_EQ(UiInstallPopup(d), kUiOk);  // returns at once
  EXPECT_EQ(UiTopPopup(), d);
  EXPECT_TRUE(UiPanelVisible(d));
  EXPECT_FALSE(UiTestOperate(p, kGo));
  EXPECT_FALSE(UiTestCloseBox(p));
  // The dialog's own OK removes it.
  ASSERT_TRUE(UiTestOperate(d, kDialogOk));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_EQ(UiSetPanelTitle(d, "gone"), kUiBadHandle);
  EXPECT_TRUE(PollAll().empty());  // a discarded dialog's commit is not reported
  EXPECT_TRUE(UiTestOperate(p, kGo));
  EXPECT_EQ(UiRemovePopup(), kUiFailed);
}

// A window that was already shown becomes modal too when it is installed as a popup.
TEST_F(UiEvents, AShownPanelInstalledAsPopupBecomesModal) {
  ShowMain();
  int d = Load(kDialog);
  ASSERT_EQ(UiDisplayPanel(d), kUiOk);
  UiProcessDrawEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(UiInstallPopup(d), kUiOk);
  UiProcessDrawEvents();
  QWidget* modal = QApplication::activeModalWidget();
  ASSERT_NE(modal, nullptr);
  EXPECT_EQ(modal->windowTitle(), "Dialog");
  EXPECT_TRUE(UiPanelVisible(d));
  ASSERT_EQ(UiRemovePopup(), kUiOk);
  UiProcessDrawEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UiEvents, StepArrowsAndSwitchWorkThroughTheirWidgets) {
  int p = ShowMain();
  QWidget* next = nullptr;
  QWidget* power = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (QWidget* w : top->findChildren<QWidget*>()) {
      // The arrow that steps on through the items.
      auto* tool = qobject_cast<QToolButton*>(w);
      if (tool != nullptr && tool->arrowType() == Qt::RightArrow) next = w;
      if (w->accessibleName() == "Power") power = w;
    }
  }
  auto* arrow = qobject_cast<QAbstractButton*>(next);
  auto* toggle = qobject_cast<QAbstractButton*>(power);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(toggle, nullptr);
  int v = -1;
  for (int expect : {1, 2, 2}) {  // stops at the last item
    arrow->click();
    UiGetCtrlInt(p, kFilter, &v);
    EXPECT_EQ(v, expect);
  }
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kFilter), 2);  // no commit without a change

  EXPECT_EQ(toggle->text(), "Off");
  toggle->click();
  EXPECT_EQ(toggle->text(), "On");
  UiGetCtrlInt(p, kPower, &v);
  EXPECT_EQ(v, 1);
  UiSetSwitchTexts(p, kPower, "Ein", "Aus");
  EXPECT_EQ(toggle->text(), "Ein");
  UiSetCtrlInt(p, kPower, 0);
  EXPECT_EQ(toggle->text(), "Aus");
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kPower), 1);
}

TEST_F(UiEvents, CloseBoxOfADialogWithoutCloseControlRemovesIt) {
  ShowMain();
  int d = Load(kDialog);
  UiInstallPopup(d);
  ASSERT_TRUE(UiTestCloseBox(d));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_EQ(UiGetPanelTitle(d), "");
}

TEST_F(UiEvents, PopupsGoThroughTheReplaceableHandler) {
  ScriptedPopups popups;
  popups.answerYesNo(true);
  popups.answerFile(2, "/tmp/new.par");
  EXPECT_EQ(UiMessagePopup("Info", "Hello"), 0);
  EXPECT_EQ(UiConfirmPopup("Ask", "Sure?"), 1);
  EXPECT_EQ(UiConfirmPopup("Ask", "Again?"), 0);  // unscripted: no
  std::string path;
  EXPECT_EQ(UiFileSelectPopup("/tmp", "*.par", "*.par", "Save", true, &path), 2);
  EXPECT_EQ(path, "/tmp/new.par");
  path.clear();
  EXPECT_EQ(UiFileSelectPopup("/tmp", "*.par", "*.par", "Load", false, &path), 0);
  EXPECT_EQ(path, "");

  ASSERT_EQ(popups.seen().size(), 5u);
  EXPECT_EQ(popups.seen()[0].kind, PopupKind::Message);
  EXPECT_EQ(popups.seen()[0].text, "Hello");
  EXPECT_EQ(popups.count(PopupKind::YesNo), 2);
  const PopupRequest& save = popups.seen()[3];
  EXPECT_EQ(save.kind, PopupKind::FileSelect);
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.directory, "/tmp");
  EXPECT_EQ(save.pattern, "*.par");
  EXPECT_EQ(save.title, "Save");
  EXPECT_FALSE(popups.last().save);
}

TEST_F(UiEvents, FileSelectionWithoutPathCountsAsCancelled) {
  ScriptedPopups popups;
  popups.answerFile(1, "");
  std::string path = "untouched";
  EXPECT_EQ(UiFileSelectPopup("/tmp", "*.par", "*.par", "Load", false, &path), 0);
  EXPECT_EQ(path, "untouched");
}

TEST_F(UiEvents, TimerTicksWhileEnabledOnly) {
  int p = ShowMain();
  EXPECT_FALSE(UiGetTimerEnabled(p, kTick));
  UiTestProcessFor(0.1);
  EXPECT_EQ(CountCalls(EVENT_TIMER_TICK), 0);
  ASSERT_EQ(UiSetTimerEnabled(p, kTick, true), kUiOk);
  EXPECT_TRUE(UiGetTimerEnabled(p, kTick));
  UiTestProcessFor(0.2);
  int ticks = CountCalls(EVENT_TIMER_TICK, kTick);
  EXPECT_GE(ticks, 2);
  UiSetTimerEnabled(p, kTick, false);
  UiTestProcessFor(0.1);
  EXPECT_EQ(CountCalls(EVENT_TIMER_TICK, kTick), ticks);
  EXPECT_EQ(UiSetTimerInterval(p, kTick, 0), kUiFailed);
  EXPECT_TRUE(PollAll().empty());  // ticks are not commits
}

TEST_F(UiEvents, DiscardedPanelsTimerNoLongerCalls) {
  int p = Load(kMain);
  UiSetTimerEnabled(p, kTick, true);
  UiDiscardPanel(p);
  UiTestProcessFor(0.1);
  EXPECT_EQ(CountCalls(EVENT_TIMER_TICK), 0);
}

TEST_F(UiEvents, MenuItemsCallBackAndDimmedMenusRefuse) {
  int p = ShowMain();
  int bar = UiLoadMenuBar(p, kMenuBar);
  ASSERT_GT(bar, 0);
  EXPECT_EQ(UiGetMenuName(bar, kFileMenu), "__File");
  EXPECT_EQ(UiGetMenuName(bar, kOptionsLang), "Language & region");
  ASSERT_TRUE(UiTestMenu(bar, kFileQuit));
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].panel, p);
  EXPECT_EQ(Calls()[0].control, kFileQuit);
  EXPECT_EQ(Calls()[0].event, -bar);

  // A dimmed menu refuses its items; a dimmed item refuses itself.
  EXPECT_EQ(UiSetMenuDimmed(bar, kFileMenu, true), kUiOk);
  EXPECT_TRUE(UiGetMenuDimmed(bar, kFileMenu));
  EXPECT_FALSE(UiTestMenu(bar, kFileQuit));
  UiSetMenuDimmed(bar, kFileMenu, false);
  UiSetMenuDimmed(bar, kOptionsLang, true);
  EXPECT_FALSE(UiTestMenu(bar, kOptionsLang));
  EXPECT_FALSE(UiTestMenu(bar, kOptionsMenu));  // a menu is no item
  EXPECT_EQ(UiSetMenuName(bar, kFileQuit, "__Beenden"), kUiOk);
  EXPECT_EQ(UiGetMenuName(bar, kFileQuit), "__Beenden");
  EXPECT_EQ(UiSetMenuName(bar, 77, "x"), kUiBadControl);
  EXPECT_EQ(Calls().size(), 1u);

  // Gone with its panel.
  UiDiscardPanel(p);
  EXPECT_FALSE(UiTestMenu(bar, kFileQuit));
  EXPECT_EQ(UiSetMenuDimmed(bar, kFileMenu, true), kUiBadHandle);
}

TEST_F(UiEvents, ResizeReachesThePanelCallbackOncePerChange) {
  int p = ShowMain();
  ASSERT_TRUE(UiTestResize(p, 500, 800));
  UiProcessDrawEvents();
  ASSERT_EQ(CountCalls(EVENT_PANEL_SIZE), 1);
  EXPECT_EQ(Calls().back().panel, p);
  EXPECT_EQ(Calls().back().control, 0);
  int h = 0, w = 0;
  UiGetPanelSize(p, &h, &w);
  EXPECT_EQ(h, 500);
  EXPECT_EQ(w, 800);
  UiTestResize(p, 500, 800);
  UiProcessDrawEvents();
  EXPECT_EQ(CountCalls(EVENT_PANEL_SIZE), 1);
}

}  // namespace

namespace {

// A callback that polls like a measurement: until the poll reports the stop button.
int pollsUntilStop = 0;
bool stopSeen = false;
int PollUntilStop(int panel, int control, int event, int, int) {
  Calls().push_back({panel, control, event, 0, 0});
  if (event != EVENT_COMMIT) return 0;
  pollsUntilStop = 0;
  stopSeen = false;
  // Bounded so that a stop that never comes fails the test instead of hanging it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    ++pollsUntilStop;
    int ep = 0, ec = 0;
    if (UiGetUserEvent(&ep, &ec) == EVENT_COMMIT && ep == panel && ec == 2) {
      stopSeen = true;
      return 0;
    }
  }
  return 0;
}

constexpr int kLoopHost = 9191;

// Commits that nobody polled belong to the past: an event the loop hands out starts afresh, so a
// second press of Stop in the last pass of one measurement cannot end the next one at once.
TEST_F(UiEvents, ANewEventDoesNotSeeCommitsNobodyPolled) {
  UiRegisterCallback("t_poll_until_stop", PollUntilStop);
  static const std::vector<PanelDef> defs = {{kLoopHost,
                                              "T_LOOP",
                                              "Loop",
                                              200,
                                              300,
                                              0,
                                              nullptr,
                                              {{.id = 1,
                                                .constant = "T_LOOP_START",
                                                .kind = CtrlKind::CommandButton,
                                                .mode = CtrlMode::Hot,
                                                .data = CtrlData::Int,
                                                .callback = "t_poll_until_stop",
                                                .label = "Start"},
                                               {.id = 2,
                                                .constant = "T_LOOP_STOP",
                                                .kind = CtrlKind::CommandButton,
                                                .mode = CtrlMode::Hot,
                                                .data = CtrlData::Int,
                                                .callback = nullptr,
                                                .label = "Stop",
                                                .column = 1}}}};
  UiAddDefinitions(&defs, nullptr);
  int p = Load(kLoopHost);
  ASSERT_GT(p, 0);
  UiDisplayPanel(p);
  UiProcessDrawEvents();

  // Stop pressed twice within one pass of the first run: the run ends at the first press.
  UiTestAfter(0.02, [p] {
    UiTestOperate(p, 2);
    UiTestOperate(p, 2);
  });
  ASSERT_TRUE(UiTestOperate(p, 1));
  ASSERT_TRUE(stopSeen);
  // The second run is not ended by the press left over from the first.
  UiTestAfter(0.05, [p] { UiTestOperate(p, 2); });
  ASSERT_TRUE(UiTestOperate(p, 1));
  EXPECT_TRUE(stopSeen);
  EXPECT_GT(pollsUntilStop, 1) << "ended by the first run's second press";

  // Likewise a press seen by nobody while the loop ran is gone when the next control commits.
  UiTestOperate(p, 2);
  ASSERT_TRUE(UiTestOperate(ShowMain(), kGo));
  auto polled = PollAll();
  ASSERT_EQ(polled.size(), 1u);
  EXPECT_EQ(polled[0].control, kGo);
}

}  // namespace
