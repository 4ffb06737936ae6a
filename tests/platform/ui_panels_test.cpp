// Panels and controls built from definitions: handles, values and attributes, lists, captions
// and accessible names, bad input.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QStyle>
#include <QWidget>
#include <cmath>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

// Builds panels from the fixture's definitions and compares what the Ui calls answer with what the
// Qt widgets show. A loaded panel already has a handle and working controls; tests that need
// visible widgets, focus or presses show the main window first. FindByAccessibleName leads from
// the run-time's numbers to the widgets behind them, by the name a screen reader would use.
// Starting values such as 12.5 or the three list items come from the definitions. The last test
// stands outside the fixture because it needs a process without an application object.
class UiPanels : public UiFixture {};

// Top-level widgets whose accessible name is `name`, with what they show.
QWidget* FindByAccessibleName(const QString& name) {
  // A top-level widget matches even while hidden, but a child must be visible, so controls of a
  // panel that was only loaded are not found.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->accessibleName() == name) return top;
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (w->accessibleName() == name && w->isVisible()) return w;
    }
  }
  // qobject_cast passes a null through, so callers may cast the result first and check it
  // afterwards.
  return nullptr;
}

TEST_F(UiPanels, HandlesArePositiveAndDiscardInvalidatesPanelAndChildren) {
  int main = Load(kMain);
  int other = Load(kMain);
  ASSERT_GT(main, 0);
  ASSERT_GT(other, 0);
  EXPECT_NE(main, other);
  int page = UiLoadPanel(main, kPageOne);
  ASSERT_GT(page, 0);
  EXPECT_FALSE(UiPanelVisible(page));  // a child waits until it is used as a page

  // Only the parent is discarded; the page's handle must die with it, which the call on kPageValue
  // below shows.
  EXPECT_EQ(UiDiscardPanel(main), kUiOk);
  EXPECT_EQ(UiDiscardPanel(main), kUiBadHandle);
  EXPECT_EQ(UiSetCtrlInt(page, kPageValue, 1), kUiBadHandle);
  EXPECT_EQ(UiSetCtrlInt(main, kGo, 1), kUiBadHandle);
  // The title getter has no room for a code, so a dead handle reads as an empty title.
  EXPECT_EQ(UiGetPanelTitle(main), "");
  // The other copy is untouched.
  EXPECT_EQ(UiGetPanelTitle(other), "Main window");
  // Both panels came from the same definition, yet each handle has its own controls and values.
  EXPECT_EQ(UiSetCtrlDouble(other, kValue, 5), kUiOk);
}

TEST_F(UiPanels, FailedLoadsAreNegative) {
  EXPECT_EQ(UiLoadPanel(0, 424242), kUiNoDefinition);
  // kPageOne is a valid definition, so the code can come only from the parent handle.
  EXPECT_EQ(UiLoadPanel(987654, kPageOne), kUiBadHandle);
  int main = Load(kMain);
  EXPECT_EQ(UiLoadMenuBar(main, 424242), kUiNoDefinition);
  EXPECT_EQ(UiLoadMenuBar(987654, kMenuBar), kUiBadHandle);
}

TEST_F(UiPanels, PanelTitleSizeAndPosition) {
  int main = Load(kMain);
  int h = 0, w = 0;
  // Height comes before width here, as in the screen size calls.
  ASSERT_EQ(UiGetPanelSize(main, &h, &w), kUiOk);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(UiSetPanelHeight(main, 450), kUiOk);
  EXPECT_EQ(UiSetPanelWidth(main, 700), kUiOk);
  // Height and width were set by separate calls; reading both shows that setting one did not undo
  // the other.
  UiGetPanelSize(main, &h, &w);
  EXPECT_EQ(h, 450);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(UiSetPanelLeft(main, 40), kUiOk);
  EXPECT_EQ(UiSetPanelTop(main, 30), kUiOk);
  int left = 0, top = 0;
  UiGetPanelPosition(main, &left, &top);
  EXPECT_EQ(left, 40);
  EXPECT_EQ(top, 30);
  EXPECT_EQ(UiSetPanelTitle(main, "Größe"), kUiOk);
  EXPECT_EQ(UiGetPanelTitle(main), "Größe");
}

// A screen reader names a window, and a tab page, by the title it shows now.
TEST_F(UiPanels, WindowsAreNamedByTheirCurrentTitle) {
  int main = ShowMain();
  int page = UiLoadPanel(main, kPageOne);
  // The canvas becomes a tab control first, and then takes the page as a tab. That makes the page
  // visible, which the search by name needs.
  ASSERT_EQ(UiTabFromCanvas(main, kCanvas), kUiOk);
  ASSERT_EQ(UiTabInsertPanel(main, kCanvas, -1, page), kUiOk);
  // Both titles change after the widgets exist, so names copied once at loading would fail here.
  ASSERT_EQ(UiSetPanelTitle(main, "Startfenster"), kUiOk);
  ASSERT_EQ(UiSetPanelTitle(page, "Ausgang Q1"), kUiOk);
  UiProcessDrawEvents();
  QWidget* window = FindByAccessibleName("Startfenster");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Startfenster");
  QWidget* sheet = FindByAccessibleName("Ausgang Q1");
  ASSERT_NE(sheet, nullptr);
  // window() is the top-level ancestor, so this shows that the page sits inside the main window
  // and is no window of its own.
  EXPECT_EQ(sheet->window(), window);
  EXPECT_EQ(FindByAccessibleName("Page one"), nullptr);
}

// Values written by the system are read back unchanged (or as the control keeps them).
TEST_F(UiPanels, ValuesRoundTrip) {
  int p = Load(kMain);
  double d = 0;
  int i = 0;
  std::string s;
  // Definitions' initial values.
  EXPECT_EQ(UiGetCtrlDouble(p, kValue, &d), kUiOk);
  EXPECT_DOUBLE_EQ(d, 12.5);
  EXPECT_EQ(UiGetCtrlInt(p, kMode, &i), kUiOk);
  // A list's value is that of its selected item, not its position: here 20, at index 1.
  EXPECT_EQ(i, 20);
  EXPECT_EQ(UiGetCtrlInt(p, kPort, &i), kUiOk);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(UiGetCtrlString(p, kStatus, &s), kUiOk);
  EXPECT_EQ(s, "ready");
  EXPECT_EQ(UiGetCtrlString(p, kUnit, &s), kUiOk);
  EXPECT_EQ(s, "mm");
  EXPECT_EQ(UiGetCtrlInt(p, kPower, &i), kUiOk);
  EXPECT_EQ(i, 0);

  // Everything is written and read as a double, so one table covers numeric fields, lists and
  // switches alike.
  struct Case {
    int control;
    double set, expect;
  } cases[] = {
      {kValue, 42.25, 42.25},  // two decimals kept
      {kValue, 250, 100},      // the control keeps its limits
      {kCount, 65535, 65535},  // unsigned 16-bit without limits
      {kMode, 30, 30},        {kPort, 1, 1}, {kPower, 1, 1}, {kFilter, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // A value beyond the limits is still accepted with kUiOk: 250 is cut to the maximum and reads
    // back as 100.
    EXPECT_EQ(UiSetCtrlDouble(p, c.control, c.set), kUiOk);
    EXPECT_EQ(UiGetCtrlDouble(p, c.control, &d), kUiOk);
    EXPECT_DOUBLE_EQ(d, c.expect);
  }
  EXPECT_EQ(UiSetCtrlString(p, kStatus, "läuft"), kUiOk);
  UiGetCtrlString(p, kStatus, &s);
  EXPECT_EQ(s, "läuft");
  // A text control takes an integer too and keeps it as its digits.
  EXPECT_EQ(UiSetCtrlInt(p, kUnit, 7), kUiOk);
  UiGetCtrlString(p, kUnit, &s);
  EXPECT_EQ(s, "7");
  // Programmatic changes are no user commits.
  EXPECT_TRUE(Calls().empty());
  int ep = 0, ec = 0;
  // Both routes are checked: no callback ran, and nothing was queued for the poll either.
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_NONE);
}

TEST_F(UiPanels, WrongValuesAndKindsAreRefused) {
  int p = Load(kMain);
  std::string s;
  double d = 0;
  // A list is set by item value, and one that no item carries is refused rather than taken for an
  // index.
  EXPECT_EQ(UiSetCtrlInt(p, kMode, 99), kUiNoSuchItem);  // no item with that value
  EXPECT_EQ(UiSetCtrlInt(p, kPower, 5), kUiFailed);      // neither on nor off
  // kUiBadAttribute means that the control's kind does not have this property; a fitting kind with
  // an unusable value gives kUiFailed, as above.
  EXPECT_EQ(UiSetCtrlString(p, kValue, "x"), kUiBadAttribute);
  EXPECT_EQ(UiGetCtrlString(p, kMode, &s), kUiBadAttribute);
  EXPECT_EQ(UiGetCtrlDouble(p, kStatus, &d), kUiBadAttribute);
  // NaN compares false with both limits, so holding the value to its range would not catch it.
  EXPECT_EQ(UiSetCtrlDouble(p, kValue, std::nan("")), kUiFailed);
  EXPECT_EQ(UiSetCtrlPrecision(p, kGo, 2), kUiBadAttribute);
  EXPECT_EQ(UiSetTimerEnabled(p, kGo, true), kUiBadAttribute);
  EXPECT_EQ(UiClearList(p, kValue), kUiBadAttribute);
  EXPECT_EQ(UiTabFromCanvas(p, kGo), kUiBadAttribute);
  EXPECT_EQ(UiPlotPoint(p, kGo, 1, 1, PLOT_SOLID_CIRCLE, 0), kUiBadAttribute);
}

// Every addressed call answers a wrong panel or control number with a code, never a crash.
TEST_F(UiPanels, BadHandlesAndControlsGiveCodes) {
  int p = Load(kMain);
  int i = 0;
  double d = 0;
  std::string s;
  // Each row has one thing wrong, the panel or the control, so the expected code is unambiguous.
  struct Case {
    int panel, control, expect;
  } cases[] = {{0, kGo, kUiBadHandle},
               {-3, kGo, kUiBadHandle},
               {p + 1000, kGo, kUiBadHandle},
               {p, 0, kUiBadControl},
               {p, 999, kUiBadControl}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.panel << "/" << c.control);
    EXPECT_EQ(UiSetCtrlInt(c.panel, c.control, 1), c.expect);
    EXPECT_EQ(UiGetCtrlInt(c.panel, c.control, &i), c.expect);
    EXPECT_EQ(UiGetCtrlDouble(c.panel, c.control, &d), c.expect);
    EXPECT_EQ(UiSetCtrlString(c.panel, c.control, "x"), c.expect);
    EXPECT_EQ(UiGetCtrlString(c.panel, c.control, &s), c.expect);
    EXPECT_EQ(UiSetCtrlLabel(c.panel, c.control, "x"), c.expect);
    EXPECT_EQ(UiSetCtrlDimmed(c.panel, c.control, true), c.expect);
    EXPECT_EQ(UiSetCtrlVisible(c.panel, c.control, false), c.expect);
    EXPECT_EQ(UiInsertListItem(c.panel, c.control, -1, "x", 1), c.expect);
    EXPECT_EQ(UiSetActiveCtrl(c.panel, c.control), c.expect);
    EXPECT_EQ(UiResetTimer(c.panel, c.control), c.expect);
    EXPECT_EQ(UiDeleteGraphPlots(c.panel, c.control, true), c.expect);
    EXPECT_EQ(UiTabSetActivePanel(c.panel, c.control, 1), c.expect);
    EXPECT_EQ(UiPrintCtrl(c.panel, c.control), c.expect);
    // These last two calls return no code; a bad address shows as false and as an empty string.
    EXPECT_FALSE(UiTestOperate(c.panel, c.control));
    EXPECT_EQ(UiGetCtrlLabel(c.panel, c.control), "");
  }
  EXPECT_EQ(UiDisplayPanel(0), kUiBadHandle);
  EXPECT_EQ(UiInstallPopup(-1), kUiBadHandle);
  EXPECT_EQ(UiSetMenuName(0, kFileMenu, "x"), kUiBadHandle);
}

TEST_F(UiPanels, ListItemsInsertClearAndKeepSelection) {
  int p = Load(kMain);
  EXPECT_EQ(UiGetNumListItems(p, kMode), 3);
  EXPECT_EQ(UiGetCtrlIndex(p, kMode), 1);
  // Inserting before the selected item keeps the same item selected.
  EXPECT_EQ(UiInsertListItem(p, kMode, 0, "Z", 5), kUiOk);
  // The selection follows the item, not the index: the item with value 20 moves from 1 to 2 when
  // "Z" goes in at 0.
  EXPECT_EQ(UiGetCtrlIndex(p, kMode), 2);
  int v = 0;
  UiGetCtrlInt(p, kMode, &v);
  EXPECT_EQ(v, 20);
  std::string label;
  EXPECT_EQ(UiGetListItem(p, kMode, 0, &label, &v), kUiOk);
  EXPECT_EQ(label, "Z");
  EXPECT_EQ(v, 5);
  // There are four items now, so 3 is the last valid index and 4 the first one refused.
  EXPECT_EQ(UiGetListItem(p, kMode, 4, &label, &v), kUiNoSuchItem);
  EXPECT_EQ(UiInsertListItem(p, kMode, 9, "far", 1), kUiNoSuchItem);

  // Emptied and refilled: the first item is selected, the widget shows the new items.
  EXPECT_EQ(UiClearList(p, kMode), kUiOk);
  EXPECT_EQ(UiGetNumListItems(p, kMode), 0);
  // An empty list has no selected item, so reading its value is an error and not 0.
  EXPECT_EQ(UiGetCtrlInt(p, kMode, &v), kUiNoSuchItem);
  // Position -1 appends: "Light" gets index 0 and "Dark" index 1. The first item put into the
  // empty list becomes the selected one.
  UiInsertListItem(p, kMode, -1, "Light", 0);
  UiInsertListItem(p, kMode, -1, "Dark", 1);
  EXPECT_EQ(UiGetCtrlIndex(p, kMode), 0);
  EXPECT_EQ(UiSetCtrlIndex(p, kMode, 1), kUiOk);
  EXPECT_EQ(UiSetCtrlIndex(p, kMode, 2), kUiNoSuchItem);
  UiGetCtrlInt(p, kMode, &v);
  EXPECT_EQ(v, 1);
  auto* combo = qobject_cast<QComboBox*>(FindByAccessibleName("Mode:"));
  // The panel was only loaded, so its children do not count as visible. Displaying it lets the
  // second search succeed.
  if (combo == nullptr) {
    UiDisplayPanel(p);
    combo = qobject_cast<QComboBox*>(FindByAccessibleName("Mode:"));
  }
  ASSERT_NE(combo, nullptr);
  // Asks the widget itself, since the calls above could be right while the combo box still showed
  // the old items.
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "Dark");
}

TEST_F(UiPanels, CaptionsBecomeMnemonicsAndAccessibleNames) {
  int p = ShowMain();
  // "__Go & run": mnemonic G, the literal ampersand doubled for Qt.
  auto* go = qobject_cast<QAbstractButton*>(FindByAccessibleName("Go & run"));
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->text(), "&Go && run");
  // The caption comes back as it was given, with its underscores, not in Qt's ampersand form.
  EXPECT_EQ(UiGetCtrlLabel(p, kGo), "__Go & run");

  // A label follows changes, the accessible name too, and the system's text stays readable.
  EXPECT_EQ(UiSetCtrlLabel(p, kStop, "Anhal__ten"), kUiOk);
  EXPECT_EQ(UiGetCtrlLabel(p, kStop), "Anhal__ten");
  // The mark may stand inside a word: "Anhal__ten" makes t the mnemonic, and the accessible name
  // drops the mark.
  auto* stop = qobject_cast<QAbstractButton*>(FindByAccessibleName("Anhalten"));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text(), "Anhal&ten");
  EXPECT_EQ(FindByAccessibleName("Stop"), nullptr);

  // A labelled control: the label is the buddy of the editor that carries the name.
  auto* spin = qobject_cast<QDoubleSpinBox*>(FindByAccessibleName("Value:"));
  ASSERT_NE(spin, nullptr);
  QLabel* buddyLabel = nullptr;
  // The label is a separate widget, so it is found by searching the whole window for the one whose
  // buddy is this field.
  for (QLabel* l : spin->window()->findChildren<QLabel*>())
    if (l->buddy() == spin) buddyLabel = l;
  ASSERT_NE(buddyLabel, nullptr);
  EXPECT_EQ(buddyLabel->text(), "&Value:");
  UiSetCtrlLabel(p, kValue, "Wert __x:");
  // The pointers were taken before the change, so relabelling must update the existing widgets and
  // not replace them.
  EXPECT_EQ(spin->accessibleName(), "Wert x:");
  EXPECT_EQ(buddyLabel->text(), "Wert &x:");
}

TEST_F(UiPanels, NumericPrecisionAndRange) {
  int p = Load(kMain);
  EXPECT_EQ(UiGetCtrlPrecision(p, kValue), 2);
  EXPECT_EQ(UiSetCtrlPrecision(p, kValue, 1), kUiOk);
  EXPECT_EQ(UiGetCtrlPrecision(p, kValue), 1);
  double d = 0;
  UiSetCtrlDouble(p, kValue, 3.14);
  UiGetCtrlDouble(p, kValue, &d);
  // With one decimal, 3.14 is kept as 3.1; the tolerance allows for 3.1 having no exact binary
  // form.
  EXPECT_NEAR(d, 3.1, 1e-9);

  EXPECT_EQ(UiSetCtrlMinimum(p, kValue, -5), kUiOk);
  EXPECT_EQ(UiSetCtrlMaximum(p, kValue, 5), kUiOk);
  double lo = 0, hi = 0, inc = 0;
  EXPECT_EQ(UiGetCtrlRange(p, kValue, &lo, &hi, &inc), kUiOk);
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 5);
  // The increment comes from the definition, and changing the limits leaves it alone.
  EXPECT_EQ(inc, 0.5);
  UiSetCtrlDouble(p, kValue, -9);
  UiGetCtrlDouble(p, kValue, &d);
  EXPECT_EQ(d, -5);

  // Unsigned 16-bit data shows no decimals whatever is asked.
  UiSetCtrlPrecision(p, kCount, 3);
  // Without decimals the value is rounded, not cut off: 7.6 becomes 8.
  UiSetCtrlDouble(p, kCount, 7.6);
  int i = 0;
  UiGetCtrlInt(p, kCount, &i);
  EXPECT_EQ(i, 8);
}

TEST_F(UiPanels, DimmedAndHiddenStateFromDefinitionAndCalls) {
  int p = ShowMain();
  EXPECT_TRUE(UiGetCtrlDimmed(p, kDimmed));
  EXPECT_FALSE(UiGetCtrlVisible(p, kQuit));
  EXPECT_TRUE(UiGetCtrlVisible(p, kGo));
  // UiTestOperate refuses what a user could not press, and tells so by returning false.
  EXPECT_FALSE(UiTestOperate(p, kDimmed));
  EXPECT_FALSE(UiTestOperate(p, kQuit));
  // Dimmed and hidden are tried one at a time, so each has to block the press by itself.
  UiSetCtrlDimmed(p, kGo, true);
  EXPECT_FALSE(UiTestOperate(p, kGo));
  UiSetCtrlDimmed(p, kGo, false);
  UiSetCtrlVisible(p, kGo, false);
  EXPECT_FALSE(UiTestOperate(p, kGo));
  UiSetCtrlVisible(p, kGo, true);
  EXPECT_TRUE(UiTestOperate(p, kGo));
  // Exactly one commit: the refused attempts on Go ran no callback, and the accepted one ran it
  // once.
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kDimmed), 0);
}

TEST_F(UiPanels, UnregisteredCallbackNamesAreReportedAndHarmless) {
  int p = ShowMain();
  std::vector<std::string> missing = UiUnresolvedCallbacks();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "t_nobody_registered_this"), missing.end());
  // A registered name must stay out of the list, or the report would be of no use.
  EXPECT_EQ(std::find(missing.begin(), missing.end(), "t_record"), missing.end());
  EXPECT_TRUE(UiTestOperate(p, kOrphan));
  int ep = 0, ec = 0;
  // The press still reaches the poll although its callback name leads nowhere.
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_COMMIT);
  EXPECT_EQ(ec, kOrphan);
}

TEST_F(UiPanels, ScreenSizeOverrideWaitCursorAndFonts) {
  UiSetScreenSizeOverride(900, 1600);
  int h = 0, w = 0;
  UiGetScreenSize(&h, &w);
  EXPECT_EQ(h, 900);
  EXPECT_EQ(w, 1600);
  // Two zeros end the override, and the size is the real screen's again.
  UiSetScreenSizeOverride(0, 0);
  UiGetScreenSize(&h, &w);
  EXPECT_GT(h, 0);
  EXPECT_GT(w, 0);

  // On twice, off once: off.
  UiSetWaitCursor(true);
  // Qt stacks override cursors and wants one restore for each set. The run-time treats the wait
  // cursor as a plain on or off state, so a repeated "on" must not add a second entry.
  UiSetWaitCursor(true);
  EXPECT_TRUE(UiGetWaitCursor());
  UiSetWaitCursor(false);
  EXPECT_FALSE(UiGetWaitCursor());
  // Asks Qt directly, as a cursor left on its stack would stay on the screen whatever
  // UiGetWaitCursor says.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_EQ(UiCreateMetaFont("TestFont", 13, false, false, false, false), kUiOk);
  EXPECT_EQ(UiGetMetaFontSize("TestFont"), 13);
  // Creating a font under an existing name replaces it: the size goes from 13 to 8.
  EXPECT_EQ(UiCreateMetaFont("TestFont", 8, true, false, false, false), kUiOk);
  EXPECT_EQ(UiGetMetaFontSize("TestFont"), 8);
  EXPECT_LT(UiGetMetaFontSize("NoSuchFont"), 0);
  EXPECT_LT(UiCreateMetaFont("Bad", 0, false, false, false, false), 0);
}

TEST_F(UiPanels, LookIsFusionWithThePanelColour) {
  int p = ShowMain();
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  QWidget* window = FindByAccessibleName("Main window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(212, 208, 200));
  // The layout grows with the window.
  auto* go = FindByAccessibleName("Go & run");
  ASSERT_NE(go, nullptr);
  int before = go->width();
  UiSetPanelWidth(p, 1200);
  // The new width reaches the controls through pending layout events, so these have to run before
  // the button is measured.
  UiProcessDrawEvents();
  EXPECT_GT(go->width(), before);
}

TEST_F(UiPanels, FocusGoesToTheControlAndTabMovesIt) {
  int p = ShowMain();
  ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
  UiProcessDrawEvents();
  int fp = 0, fc = 0;
  UiGetActiveCtrl(&fp, &fc);
  EXPECT_EQ(fp, p);
  EXPECT_EQ(fc, kValue);
  UiPostTabKey();
  // The Tab key is only posted above; the focus moves once events are processed.
  UiTestProcessFor(0.05);
  UiGetActiveCtrl(&fp, &fc);
  EXPECT_EQ(fp, p);
  EXPECT_NE(fc, kValue);
}

}  // namespace

namespace {

// Runs in the death test's child process, so neither the changed environment nor the exit touches
// the other tests. Exit code 0 means that there was no application object beforehand and that
// UiInit returned a negative code; anything else gives 1.
void InitWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // This variable can select a Qt platform that needs no display, and then the start would
  // succeed.
  unsetenv("QT_QPA_PLATFORM");
  // Static, because Qt requires the argument array to stay valid as long as the application
  // object, and writable, because argv is not const.
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  std::exit(QApplication::instance() == nullptr && UiInit(1, argv) < 0 ? 0 : 1);
}

// Without any display Qt would abort; the run-time reports it instead. Runs in a fresh
// process that has no application object yet.
TEST(UiInitDeathTest, NoDisplayIsAFailureNotAnAbort) {
  // This style starts the test program anew for the child. The "fast" style only forks, and the
  // child would inherit an application object made by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An abort ends the process by a signal and not with an exit code, so it fails this check.
  EXPECT_EXIT(InitWithoutDisplay(), testing::ExitedWithCode(0), "");
}

}  // namespace
