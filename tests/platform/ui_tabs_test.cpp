// The tab control grown from a canvas: page events with new and previous page, dimmed tabs
// that stay current but locked, and no events from Qt's own index moves.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

class UiTabs : public UiFixture {
 protected:
  // The main window with three pages in a tab control, shown; the calls so far cleared.
  void Build() {
    main_ = ShowMain();
    one_ = UiLoadPanel(main_, kPageOne);
    two_ = UiLoadPanel(main_, kPageTwo);
    three_ = UiLoadPanel(main_, kPageThree);
    ASSERT_EQ(UiTabFromCanvas(main_, kCanvas), kUiOk);
    ASSERT_EQ(UiTabSetStretch(main_, kCanvas, true), kUiOk);
    for (int page : {one_, two_, three_}) {
      ASSERT_EQ(UiTabInsertPanel(main_, kCanvas, -1, page), kUiOk);
    }
    UiProcessDrawEvents();
  }

  std::vector<Record> TabEvents() const {
    std::vector<Record> out;
    for (const Record& r : Calls())
      if (r.event == EVENT_TAB_CHANGED) out.push_back(r);
    return out;
  }

  QTabWidget* Widget() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      for (QTabWidget* t : top->findChildren<QTabWidget*>()) {
        if (t->isVisible() && t->count() == 3) return t;
      }
    }
    return nullptr;
  }

  int main_ = 0, one_ = 0, two_ = 0, three_ = 0;
};

TEST_F(UiTabs, FirstPageAddedIsActiveWithoutPreviousPage) {
  Build();
  auto events = TabEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].panel, main_);
  EXPECT_EQ(events[0].control, kCanvas);
  EXPECT_EQ(events[0].data1, one_);
  EXPECT_EQ(events[0].data2, 0);
  EXPECT_EQ(UiTabGetActivePanel(main_, kCanvas), one_);
  EXPECT_TRUE(UiPanelVisible(one_));
  EXPECT_FALSE(UiPanelVisible(two_));
  QTabWidget* tabs = Widget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(1), "Page two");
  EXPECT_TRUE(tabs->tabBar()->expanding());
}

TEST_F(UiTabs, UserAndProgramChangesReportNewAndPreviousPage) {
  Build();
  Calls().clear();
  ASSERT_TRUE(UiTestClickTab(main_, kCanvas, three_));
  ASSERT_EQ(UiTabSetActivePanel(main_, kCanvas, two_), kUiOk);
  // Selecting the page already active changes nothing.
  ASSERT_EQ(UiTabSetActivePanel(main_, kCanvas, two_), kUiOk);
  auto events = TabEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].data1, three_);
  EXPECT_EQ(events[0].data2, one_);
  EXPECT_EQ(events[1].data1, two_);
  EXPECT_EQ(events[1].data2, three_);
  EXPECT_EQ(UiTabSetActivePanel(main_, kCanvas, main_), kUiBadHandle);  // not a page
  EXPECT_TRUE(UiPanelVisible(two_));
  // Controls of a page that is not shown cannot be operated.
  EXPECT_FALSE(UiTestOperate(one_, kPageButton));
}

TEST_F(UiTabs, DimmedCurrentTabStaysCurrentAndLockedWithoutEvents) {
  Build();
  Calls().clear();
  ASSERT_EQ(UiTabSetDimmed(main_, kCanvas, one_, true), kUiOk);
  EXPECT_TRUE(UiTabGetDimmed(main_, kCanvas, one_));
  EXPECT_EQ(UiTabGetActivePanel(main_, kCanvas), one_);
  QTabWidget* tabs = Widget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_FALSE(tabs->isTabEnabled(0));
  // Qt's move to the next tab and our restore are no tab changes.
  EXPECT_TRUE(TabEvents().empty());
  // Shown but locked.
  EXPECT_TRUE(UiPanelVisible(one_));
  EXPECT_FALSE(UiTestOperate(one_, kPageButton));
  EXPECT_FALSE(UiTestClickTab(main_, kCanvas, one_));

  // The user may leave it, and cannot come back by click or keyboard.
  ASSERT_TRUE(UiTestClickTab(main_, kCanvas, two_));
  ASSERT_EQ(TabEvents().size(), 1u);
  EXPECT_EQ(TabEvents()[0].data2, one_);
  EXPECT_FALSE(UiTestClickTab(main_, kCanvas, one_));
  tabs->tabBar()->setFocus();
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(tabs->tabBar(), &left);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier);
  QApplication::sendEvent(tabs, &back);
  EXPECT_NE(UiTabGetActivePanel(main_, kCanvas), one_);

  // The system may select it on purpose: that is a change with its event, the page locked.
  Calls().clear();
  ASSERT_EQ(UiTabSetActivePanel(main_, kCanvas, one_), kUiOk);
  EXPECT_EQ(UiTabGetActivePanel(main_, kCanvas), one_);
  ASSERT_EQ(TabEvents().size(), 1u);
  EXPECT_EQ(TabEvents()[0].data1, one_);
  EXPECT_TRUE(UiPanelVisible(one_));
  EXPECT_FALSE(UiTestOperate(one_, kPageButton));

  // Undimmed: usable again.
  UiTabSetDimmed(main_, kCanvas, one_, false);
  EXPECT_TRUE(UiTestOperate(one_, kPageButton));
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kPageButton), 1);
}

// A check that fails sends the user back from inside the tab callback.
int sendBackTo = 0;
int SendBack(int panel, int control, int event, int data1, int data2) {
  Calls().push_back({panel, control, event, data1, data2});
  if (event == EVENT_TAB_CHANGED && sendBackTo != 0 && data1 != sendBackTo) {
    int target = sendBackTo;
    sendBackTo = 0;
    UiTabSetActivePanel(panel, control, target);
  }
  return 0;
}

TEST_F(UiTabs, CallbackMaySelectAnotherPageWhileHandlingAChange) {
  UiRegisterCallback("t_send_back", SendBack);
  static const std::vector<PanelDef> defs = {{9190,
                                              "T_TABHOST",
                                              "Host",
                                              300,
                                              400,
                                              0,
                                              nullptr,
                                              {{.id = 1,
                                                .constant = "T_TABHOST_TAB",
                                                .kind = CtrlKind::Canvas,
                                                .mode = CtrlMode::Hot,
                                                .data = CtrlData::None,
                                                .callback = "t_send_back",
                                                .label = nullptr}}}};
  UiAddDefinitions(&defs, nullptr);
  int host = Load(9190);
  ASSERT_GT(host, 0);
  UiDisplayPanel(host);
  int a = UiLoadPanel(host, kPageOne), b = UiLoadPanel(host, kPageTwo);
  UiTabFromCanvas(host, 1);
  UiTabInsertPanel(host, 1, -1, a);
  UiTabInsertPanel(host, 1, -1, b);
  Calls().clear();
  sendBackTo = a;
  ASSERT_TRUE(UiTestClickTab(host, 1, b));
  EXPECT_EQ(UiTabGetActivePanel(host, 1), a);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].data1, b);
  EXPECT_EQ(Calls()[0].data2, a);
  EXPECT_EQ(Calls()[1].data1, a);
  EXPECT_EQ(Calls()[1].data2, b);
}

TEST_F(UiTabs, TabLabelsFollowTitlesAndTheNamedFont) {
  Build();
  QTabWidget* tabs = Widget();
  ASSERT_NE(tabs, nullptr);
  UiSetPanelTitle(two_, "Ausgang Q2");
  EXPECT_EQ(tabs->tabText(1), "Ausgang Q2");
  // The named font's face, at the size of the window's text: larger or smaller named sizes
  // both give labels that read like the rest of the window (the titles fit here).
  const int windowText = QFontInfo(tabs->window()->font()).pixelSize();
  for (int named : {windowText + 5, windowText - 3}) {
    SCOPED_TRACE(named);
    ASSERT_EQ(UiCreateMetaFont("TabFont", named, true, false, false, false), kUiOk);
    ASSERT_EQ(UiTabSetLabelFont(main_, kCanvas, "TabFont"), kUiOk);
    EXPECT_EQ(tabs->tabBar()->font().pixelSize(), windowText);
    EXPECT_TRUE(tabs->tabBar()->font().bold());
  }
  EXPECT_EQ(UiTabSetLabelFont(main_, kCanvas, "NoSuchFont"), kUiFailed);
}

TEST_F(UiTabs, WrongPagesAndDiscardedPagesAreHandled) {
  Build();
  int stranger = Load(kPageThree);  // top-level, not a child of main
  EXPECT_EQ(UiTabInsertPanel(main_, kCanvas, -1, stranger), kUiBadHandle);
  EXPECT_EQ(UiTabInsertPanel(main_, kCanvas, -1, one_), kUiFailed);  // already a page
  EXPECT_EQ(UiTabSetDimmed(main_, kCanvas, stranger, true), kUiBadHandle);
  EXPECT_EQ(UiTabInsertPanel(main_, kGo, -1, one_), kUiBadAttribute);
  // A discarded page leaves the tab control.
  UiDiscardPanel(three_);
  QTabWidget* tabs = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QTabWidget* t : top->findChildren<QTabWidget*>())
      if (t->isVisible()) tabs = t;
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 2);
  // Discarding the window discards its pages.
  UiDiscardPanel(main_);
  EXPECT_EQ(UiGetPanelTitle(one_), "");
  EXPECT_EQ(UiTabGetActivePanel(main_, kCanvas), kUiBadHandle);
}

TEST_F(UiTabs, FocusReachesAControlOnTheActivePage) {
  Build();
  ASSERT_EQ(UiSetActiveCtrl(one_, kPageValue), kUiOk);
  UiProcessDrawEvents();
  int p = 0, c = 0;
  UiGetActiveCtrl(&p, &c);
  EXPECT_EQ(p, one_);
  EXPECT_EQ(c, kPageValue);
}

}  // namespace

// The darkest pixel of a tab's label, as the tab bar draws it (0 black .. 255 white).
int DarkestLabelPixel(QTabBar* bar, int index) {
  const QImage image = bar->grab().toImage();
  const QRect r = bar->tabRect(index).adjusted(4, 4, -4, -4);
  int darkest = 255;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

// A dimmed tab reads as dimmed whether or not it is the current one, from its first showing.
TEST_F(UiTabs, ADimmedTabsLabelIsGreyedAlsoWhileCurrent) {
  Build();
  ASSERT_EQ(UiTabSetDimmed(main_, kCanvas, one_, true), kUiOk);
  ASSERT_EQ(UiTabSetDimmed(main_, kCanvas, three_, true), kUiOk);
  ASSERT_EQ(UiTabGetActivePanel(main_, kCanvas), one_);
  UiProcessDrawEvents();
  QTabWidget* tabs = Widget();
  ASSERT_NE(tabs, nullptr);
  const int usable = DarkestLabelPixel(tabs->tabBar(), 1);
  const int dimmedCurrent = DarkestLabelPixel(tabs->tabBar(), 0);
  const int dimmedOther = DarkestLabelPixel(tabs->tabBar(), 2);
  EXPECT_LT(usable, 100) << "a usable label is drawn dark";
  EXPECT_GT(dimmedCurrent, usable + 40) << "the current dimmed tab's label is not greyed";
  EXPECT_NEAR(dimmedCurrent, dimmedOther, 20);
  // Usable again: dark again.
  ASSERT_EQ(UiTabSetDimmed(main_, kCanvas, one_, false), kUiOk);
  EXPECT_LT(DarkestLabelPixel(tabs->tabBar(), 0), 100);
}
