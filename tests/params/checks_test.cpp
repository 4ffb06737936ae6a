// Plausibility checks: each rule with its borders, tabs that do not apply, and the fixed order
// of a save that stops at the first refusal.
#include <cstring>

#include "para_fixture.h"

namespace para_test {
namespace {

using ChecksTest = ParaTest;

const QVS_PRODUCT& TenthsWithEverything() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 1 && p.has_q2 == 1 && p.has_analog == 1 && p.has_serial == 1 &&
           p.alt_function_set == 0;
  });
}

TEST_F(ChecksTest, RulesAndTheirBorders) {
  struct Value {
    int panel, control;
    double value;
  };
  struct Case {
    const char* name;
    std::vector<Value> values;
    int filter;  // APPLI_FILTER
    int (*check)();
    int result;
    int message;  // 0: none
    int tab, focus;
  };
  const Case cases[] = {
      {"equal switch points pass",
       {{OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 100.0}, {OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, 100.0}},
       0,
       B_PPAN_CheckOutputQ1Parameters,
       0,
       0,
       0,
       0},
      {"upper 99.9 below lower 100.0",
       {{OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 99.9}, {OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, 100.0}},
       0,
       B_PPAN_CheckOutputQ1Parameters,
       -1,
       168,
       OUTPUT_Q1,
       OUTPUT_Q1_UP_SW_POINT},
      {"Q2 upper below lower",
       {{OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT, 50.0}, {OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 60.0}},
       0,
       B_PPAN_CheckOutputQ2Parameters,
       -1,
       168,
       OUTPUT_Q2,
       OUTPUT_Q2_UP_SW_POINT},
      {"analog positions equal",
       {{ANALOG, ANALOG_POS_MIN_VAL, 150.0}, {ANALOG, ANALOG_POS_MAX_VAL, 150.0}},
       0,
       B_PPAN_CheckAnalogParameters,
       -1,
       169,
       ANALOG,
       ANALOG_POS_MIN_VAL},
      {"analog minimum above maximum passes",
       {{ANALOG, ANALOG_POS_MIN_VAL, 200.0}, {ANALOG, ANALOG_POS_MAX_VAL, 150.0}},
       0,
       B_PPAN_CheckAnalogParameters,
       0,
       0,
       0,
       0},
      {"range positions equal with the range filter",
       {{APPLI, APPLI_RANGE_UP, 120.0}, {APPLI, APPLI_RANGE_LO, 120.0}},
       4,
       B_PPAN_CheckApplicationParameters,
       -1,
       170,
       APPLI,
       APPLI_RANGE_UP},
      {"range positions equal with the filter off",
       {{APPLI, APPLI_RANGE_UP, 120.0}, {APPLI, APPLI_RANGE_LO, 120.0}},
       0,
       B_PPAN_CheckApplicationParameters,
       0,
       0,
       0,
       0},
      {"range in order with the range filter",
       {{APPLI, APPLI_RANGE_UP, 120.1}, {APPLI, APPLI_RANGE_LO, 120.0}},
       4,
       B_PPAN_CheckApplicationParameters,
       0,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openAs(TenthsWithEverything());
    ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(SETTINGS)));
    for (const Value& v : c.values) UiSetCtrlDouble(panel(v.panel), v.control, v.value);
    UiSetCtrlInt(panel(APPLI), APPLI_FILTER, c.filter);
    popups_->clear();
    EXPECT_EQ(c.check(), c.result);
    if (c.message == 0) {
      EXPECT_EQ(popups_->count(PopupKind::Message), 0);
      EXPECT_EQ(activeTab(), panel(SETTINGS));
    } else {
      ASSERT_EQ(popups_->count(PopupKind::Message), 1);
      EXPECT_EQ(popups_->last().title, glb_texte[134]);
      EXPECT_EQ(popups_->last().text, glb_texte[c.message]);
      EXPECT_EQ(activeTab(), panel(c.tab));
      EXPECT_EQ(std::make_pair(my_panel, my_control), std::make_pair(panel(c.tab), c.focus));
    }
    close();
  }
}

// Tabs that do not apply to the device type are never refused, whatever they hold; the
// input, serial and settings tabs accept everything.
TEST_F(ChecksTest, TabsThatDoNotApplyPass) {
  openAs(ProductWhere([](const QVS_PRESETS& p) { return p.has_q2 == 0 && p.has_analog == 0; }));
  UiSetCtrlDouble(panel(OUTPUT_Q2), OUTPUT_Q2_UP_SW_POINT, 100);
  UiSetCtrlDouble(panel(OUTPUT_Q2), OUTPUT_Q2_LO_SW_POINT, 900);
  UiSetCtrlDouble(panel(OUTPUT_Q3), OUTPUT_Q3_UP_SW_POINT, 100);
  UiSetCtrlDouble(panel(OUTPUT_Q3), OUTPUT_Q3_LO_SW_POINT, 900);
  UiSetCtrlDouble(panel(ANALOG), ANALOG_POS_MIN_VAL, 500);
  UiSetCtrlDouble(panel(ANALOG), ANALOG_POS_MAX_VAL, 500);
  for (auto check : {B_PPAN_CheckOutputQ2Parameters, B_PPAN_CheckOutputQ3Parameters,
                     B_PPAN_CheckAnalogParameters, B_PPAN_CheckInputParameters,
                     B_PPAN_CheckSerialParameters, B_PPAN_CheckSettingsParameters})
    EXPECT_EQ(check(), 0);
  EXPECT_EQ(B_PPAN_PruefeParameter(), 0);
  EXPECT_EQ(popups_->count(PopupKind::Message), 0);
}

// Save with Output Q1 and Application both wrong while the user is on a valid third tab: only
// the first refusal in the fixed order speaks, its tab is in front, and nothing is saved.
TEST_F(ChecksTest, SaveStopsAtTheFirstRefusal) {
  openAs(TenthsWithEverything());
  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(SERIAL)));
  UiSetCtrlDouble(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, 100.0);
  UiSetCtrlDouble(panel(OUTPUT_Q1), OUTPUT_Q1_LO_SW_POINT, 200.0);
  UiSetCtrlInt(panel(APPLI), APPLI_FILTER, 4);
  UiSetCtrlDouble(panel(APPLI), APPLI_RANGE_UP, 150.0);
  UiSetCtrlDouble(panel(APPLI), APPLI_RANGE_LO, 150.0);
  ASSERT_EQ(popups_->count(PopupKind::Message), 0);
  const QVS_PARAMETER before = glbParameter;

  press(B_PARA_SPEICHERN);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().text, glb_texte[168]);
  EXPECT_EQ(popups_->count(PopupKind::FileSelect), 0);
  EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
  EXPECT_EQ(status(), "");
  EXPECT_EQ(memcmp(&before, &glbParameter, sizeof before), 0) << "nothing taken over";
  int focusPanel = 0, focusControl = 0;
  UiGetActiveCtrl(&focusPanel, &focusControl);
  EXPECT_EQ(std::make_pair(focusPanel, focusControl), std::make_pair(para(), B_PARA_TAB));

  // One tick later the focus is on the control to correct.
  UiTestProcessFor(0.35);
  UiGetActiveCtrl(&focusPanel, &focusControl);
  EXPECT_EQ(std::make_pair(focusPanel, focusControl),
            std::make_pair(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT));
}

}  // namespace
}  // namespace para_test

namespace para_test {
namespace {

// A check that brings its tab to the front leaves the user's tab, so that tab's check runs too,
// once, and speaks first.
TEST_F(ChecksTest, ASwitchingCheckAlsoChecksTheTabLeftOnce) {
  openAs(TenthsWithEverything());
  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(APPLI)));
  UiSetCtrlDouble(panel(ANALOG), ANALOG_POS_MIN_VAL, 100.0);
  UiSetCtrlDouble(panel(ANALOG), ANALOG_POS_MAX_VAL, 100.0);
  UiSetCtrlInt(panel(APPLI), APPLI_FILTER, 4);
  UiSetCtrlDouble(panel(APPLI), APPLI_RANGE_UP, 150.0);
  UiSetCtrlDouble(panel(APPLI), APPLI_RANGE_LO, 150.0);
  popups_->clear();

  press(B_PARA_SPEICHERN);
  std::vector<std::string> messages;
  for (const PopupRequest& r : popups_->seen())
    if (r.kind == PopupKind::Message) messages.push_back(r.text);
  EXPECT_EQ(messages, (std::vector<std::string>{glb_texte[170], glb_texte[169]}));
  EXPECT_EQ(popups_->count(PopupKind::FileSelect), 0);
}

}  // namespace
}  // namespace para_test
