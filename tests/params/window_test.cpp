// The parameter window's lifecycle: texts and lists per language and variant, decimals and
// limits, device-type dependent controls and tabs, identification, the tab-change check and
// deferred focus, tab font scaling, closing.
#include <algorithm>
#include <cmath>

#include "para_fixture.h"

namespace para_test {
namespace {

// Requires the input, analog and serial functions, so the tabs that other tests click on this
// product are not dimmed.
const QVS_PRODUCT& VariantA() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.alt_function_set == 0 && p.has_input == 1 && p.has_analog == 1 && p.has_serial == 1;
  });
}
// Accepts a product with a nonzero alt_function_set, which makes it the counterpart of VariantA in
// the list test.
const QVS_PRODUCT& VariantB() {
  return ProductWhere([](const QVS_PRESETS& p) { return p.alt_function_set != 0; });
}

// Turns pairs of text index and item value into the labels and values a list should hold. The
// labels are read from glb_texte during the call, so the catalogue must still be the one the
// window was opened with. The order is kept, because the comparison with Items() depends on it.
std::vector<std::pair<std::string, int>> CatalogueItems(
    const std::vector<std::pair<int, int>>& textAndValue) {
  std::vector<std::pair<std::string, int>> items;
  for (auto [text, value] : textAndValue) items.emplace_back(glb_texte[text], value);
  return items;
}

using WindowTest = ParaTest;

// Labels, captions and titles come from the active catalogue, in either language.
TEST_F(WindowTest, TextsFollowTheActiveLanguage) {
  struct Element {
    int panel, control, text;  // control 0: the panel title
  };
  const Element elements[] = {
      {B_PARA, 0, 0},
      {B_PARA, B_PARA_TYP, 1},
      {B_PARA, B_PARA_LADEN, 4},
      {B_PARA, B_PARA_ENDE, 8},
      {B_PARA, B_PARA_FAC, 84},
      {INPUT, 0, 9},
      {INPUT, INPUT_MODE, 10},
      {OUTPUT_Q3, 0, 93},
      {OUTPUT_Q2, OUTPUT_Q2_AWT, 90},
      {ANALOG, ANALOG_LIGHTDARK, 89},
      {SERIAL, SERIAL_BAUDRATE, 43},
      {APPLI, APPLI_DIST_CORR, 85},
      {APPLI, APPLI_REF_POS, 64},
      {SETTINGS, SETTINGS_PASSW, 80},
  };
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // The catalogue is loaded before the window opens, since opening is what puts the texts on the
    // controls.
    INI_LeseSprachDatei(language, glb_texte);
    // The expected texts come from the fixed table of the language, not from glb_texte. If loading
    // left the previous language in glb_texte, window and glb_texte would agree with each other,
    // but not with this table.
    const char* const* catalogue = language == 1 ? glb_texte_english : glb_texte_deutsch;
    openAs(VariantA());
    for (const Element& e : elements) {
      const std::string shown = e.control == 0 ? UiGetPanelTitle(panel(e.panel))
                                               : UiGetCtrlLabel(panel(e.panel), e.control);
      EXPECT_EQ(shown, catalogue[e.text]) << "panel " << e.panel << " control " << e.control;
    }
    // List entries are compared with their values: the labels change with the language, while the
    // values stay 0 and 1 in the same order.
    EXPECT_EQ(Items(panel(OUTPUT_Q1), OUTPUT_Q1_LIGHTDARK),
              (std::vector<std::pair<std::string, int>>{{catalogue[25], 0}, {catalogue[26], 1}}));
    close();
  }
}

// The device-type dependent lists follow the variant; the kept lists keep their definition.
TEST_F(WindowTest, ListsFollowTheVariant) {
  // The pairs are catalogue index and item value. The same text can carry different values: text
  // 15 has value 4 in the first product's input mode list and value 1 in the second's, so a value
  // means something only together with its variant.
  struct Case {
    const QVS_PRODUCT* product;
    std::vector<std::pair<int, int>> inputMode, mode, distCorr;
  };
  const Case cases[] = {
      {&VariantA(),
       {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}},
       {{46, 0}, {47, 1}, {48, 2}, {49, 3}},
       {{86, 0}, {87, 1}, {88, 2}}},
      {&VariantB(),
       {{91, 0}, {15, 1}, {13, 2}, {14, 3}, {92, 4}},
       {{46, 0}, {47, 1}, {48, 2}},
       {{86, 0}, {87, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product->type_name);
    openWithSensor(*c.product);
    EXPECT_EQ(text(B_PARA, B_PARA_TYP), c.product->type_name);
    EXPECT_EQ(Items(panel(INPUT), INPUT_MODE), CatalogueItems(c.inputMode));
    EXPECT_EQ(Items(panel(APPLI), APPLI_MODE), CatalogueItems(c.mode));
    EXPECT_EQ(Items(panel(APPLI), APPLI_DIST_CORR), CatalogueItems(c.distCorr));
    const auto baud = Items(panel(SERIAL), SERIAL_BAUDRATE);
    // The rates run from fastest to slowest while the item values count down from 3 to 0, so
    // position and value must not be confused.
    EXPECT_EQ(baud, (std::vector<std::pair<std::string, int>>{
                        {"57600", 3}, {"38400", 2}, {"19200", 1}, {"9600", 0}}));
    const auto address = Items(panel(SERIAL), SERIAL_ADDRESS);
    // This has to stop the test on a wrong size, because front() and back() below are undefined on
    // an empty vector. Fifteen entries are the addresses 14 down to 0.
    ASSERT_EQ(address.size(), 15u);
    EXPECT_EQ(address.front(), std::make_pair(std::string("14"), 14));
    EXPECT_EQ(address.back(), std::make_pair(std::string("0"), 0));
    close();
    sensor_.reset();
  }
}

// Decimals and limits come from the device type; the word-bounded controls keep their
// definition range where it fits 16 bits and are narrowed to the word otherwise.
TEST_F(WindowTest, DecimalsAndLimitsFollowTheDeviceType) {
  // The limits are in displayed units. With one decimal the hysteresis ends at 65535 / 10 = 6553.5
  // and the offset runs from -32768 / 10 = -3276.8 to 32767 / 10 = 3276.7. Without decimals 9999
  // and ±9000 fit the word and stay as they are.
  struct Case {
    int decimals;
    double hysteresisMax, offsetMin, offsetMax;
  };
  const Case cases[] = {
      {0, 9999, -9000, 9000},
      {1, 6553.5, -3276.8, 3276.7},
      {2, 655.35, -327.68, 327.67},
  };
  for (const Case& c : cases) {
    const QVS_PRODUCT& product =
        ProductWhere([&](const QVS_PRESETS& p) { return p.decimals == c.decimals; });
    SCOPED_TRACE(product.type_name);
    openAs(product);
    // The presets store distances as whole numbers of the smallest displayed step, so the expected
    // limit is the preset divided by 10 to the number of decimals.
    const double scale = std::pow(10.0, c.decimals);
    double lo, hi, inc;
    // The first element has to name std::pair: the element type of the braced list is deduced from
    // it, as the bare braces after it offer nothing to deduce from.
    for (auto [tab, control] : {std::pair{OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT},
                                {OUTPUT_Q3, OUTPUT_Q3_LO_SW_POINT},
                                {ANALOG, ANALOG_POS_MAX_VAL},
                                {APPLI, APPLI_RANGE_LO},
                                {APPLI, APPLI_REF_POS}}) {
      EXPECT_EQ(UiGetCtrlPrecision(panel(tab), control), c.decimals);
      // A failed query ends the test here, because lo and hi would otherwise be compared without a
      // value or with that of the previous control.
      ASSERT_EQ(UiGetCtrlRange(panel(tab), control, &lo, &hi, &inc), kUiOk);
      EXPECT_DOUBLE_EQ(lo, product.presets.min_distance / scale);
      EXPECT_DOUBLE_EQ(hi, product.presets.max_distance / scale);
    }
    for (auto [tab, control] :
         {std::pair{OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS}, {APPLI, APPLI_PRESET_VAL}}) {
      EXPECT_EQ(UiGetCtrlPrecision(panel(tab), control), c.decimals);
      ASSERT_EQ(UiGetCtrlRange(panel(tab), control, &lo, &hi, &inc), kUiOk);
      EXPECT_DOUBLE_EQ(lo, 0);
      EXPECT_DOUBLE_EQ(hi, c.hysteresisMax);
    }
    ASSERT_EQ(UiGetCtrlRange(panel(APPLI), APPLI_OFFSET_VAL, &lo, &hi, &inc), kUiOk);
    EXPECT_DOUBLE_EQ(lo, c.offsetMin);
    EXPECT_DOUBLE_EQ(hi, c.offsetMax);
    EXPECT_EQ(UiGetCtrlPrecision(panel(APPLI), APPLI_OFFSET_VAL), c.decimals);
    // Counts keep their whole-number definition ranges.
    ASSERT_EQ(UiGetCtrlRange(panel(OUTPUT_Q1), OUTPUT_Q1_AWT, &lo, &hi, &inc), kUiOk);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(1.0, 255.0));
    close();
  }
}

// Overwrites the presets while the window is open and then calls the two functions that put
// decimals and limits on the controls. With one decimal, 1000 and 6000 become 100.0 and 600.0.
TEST_F(WindowTest, TenthsOfAMillimetreLimitTheSwitchPointsInMillimetres) {
  openAs(VariantA());
  glb_vorgaben.presets.decimals = 1;
  glb_vorgaben.presets.min_distance = 1000;
  glb_vorgaben.presets.max_distance = 6000;
  B_PPAN_SetzeNachkommastellen();
  B_PPAN_SetzeGrenzwerte();
  double lo, hi, inc;
  ASSERT_EQ(UiGetCtrlRange(panel(OUTPUT_Q2), OUTPUT_Q2_UP_SW_POINT, &lo, &hi, &inc), kUiOk);
  EXPECT_DOUBLE_EQ(lo, 100.0);
  EXPECT_DOUBLE_EQ(hi, 600.0);
  EXPECT_DOUBLE_EQ(inc, 10);
  // 700 lies above the new upper limit, and the field ends up holding the limit itself, 600.0.
  type(OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT, 700);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT), 600.0);
}

TEST_F(WindowTest, DeviceTypeDependentControlsAndTabs) {
  // The four products cover different preset combinations: the common variant, one that shows the
  // analog light/dark control, one lacking both Q2 and analog, and the first of the table.
  // Expectations are derived from the presets of each product, so a changed table needs no new
  // numbers here.
  const QVS_PRODUCT* products[] = {
      &VariantA(),
      &ProductWhere([](const QVS_PRESETS& p) { return p.show_analog_lightdark == 1; }),
      &ProductWhere([](const QVS_PRESETS& p) { return p.has_q2 == 0 && p.has_analog == 0; }),
      &glb_product_list[0],
  };
  for (const QVS_PRODUCT* product : products) {
    SCOPED_TRACE(product->type_name);
    openAs(*product);
    const QVS_PRESETS& p = product->presets;
    EXPECT_EQ(visible(ANALOG, ANALOG_RANGE), p.show_analog_range == 1);
    EXPECT_EQ(visible(ANALOG, ANALOG_LIGHTDARK), p.show_analog_lightdark == 1);
    EXPECT_EQ(visible(OUTPUT_Q1, OUTPUT_Q1_AWT), p.show_q1_awt == 1);
    EXPECT_EQ(visible(OUTPUT_Q2, OUTPUT_Q2_AWT), p.show_q2_awt == 1);
    EXPECT_EQ(visible(OUTPUT_Q3, OUTPUT_Q3_AWT), p.show_q3_awt == 1);
    EXPECT_EQ(visible(INPUT, INPUT_MODE), p.show_input_mode == 1);
    // Unlike the controls above, this one follows no preset and is expected to be hidden for all
    // four products.
    EXPECT_FALSE(visible(SETTINGS, SETTINGS_LANG));
    const std::pair<int, int> tabs[] = {
        {OUTPUT_Q1, p.has_q1},      {OUTPUT_Q2, p.has_q2},      {OUTPUT_Q3, p.has_q3},
        {INPUT, p.has_input},       {ANALOG, p.has_analog},     {SERIAL, p.has_serial},
        {APPLI, p.has_application}, {SETTINGS, p.has_settings},
    };
    // A tab without its function stays in the bar and is dimmed, so it is checked for dimming and
    // not for absence.
    for (auto [tab, preset] : tabs)
      EXPECT_EQ(UiTabGetDimmed(para(), B_PARA_TAB, panel(tab)), preset == 0) << "tab " << tab;
    EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
    close();
  }
  // No type of the table shows an evaluation depth; a preset of 1 would.
  useType(VariantA());
  // The presets must be changed between useType(), which selects the product, and open(), which
  // builds the window from them. Q2 is left alone, so its hidden control shows that each flag
  // reaches its own tab.
  glb_vorgaben.presets.show_q1_awt = glb_vorgaben.presets.show_q3_awt = 1;
  open();
  EXPECT_TRUE(visible(OUTPUT_Q1, OUTPUT_Q1_AWT));
  EXPECT_FALSE(visible(OUTPUT_Q2, OUTPUT_Q2_AWT));
  EXPECT_TRUE(visible(OUTPUT_Q3, OUTPUT_Q3_AWT));
}

TEST_F(WindowTest, IdentificationOfTheSensorAndEmptyInDemoMode) {
  // The batch number joins three fields of the identification, 0815, B and 230417, into one text;
  // the next two fields are the serial number and the software version.
  openWithSensor(VariantA());  // the simulator identifies as ",0815,B,230417,4711,V01.07"
  EXPECT_EQ(text(B_PARA, B_PARA_BATCH_NR), "0815B230417");
  EXPECT_EQ(text(B_PARA, B_PARA_SERIAL_NR), "4711");
  EXPECT_EQ(text(B_PARA, B_PARA_SW_VERSION), "V01.07");
  EXPECT_EQ(text(B_PARA, B_PARA_TYP), VariantA().type_name);
  close();

  // Switching to demo mode after a real identification shows that the texts of the sensor do not
  // linger in the newly opened window.
  ASSERT_EQ(COM_ChangeToDemo(), 0);
  open();
  EXPECT_EQ(text(B_PARA, B_PARA_BATCH_NR), "");
  EXPECT_EQ(text(B_PARA, B_PARA_SERIAL_NR), "");
  EXPECT_EQ(text(B_PARA, B_PARA_SW_VERSION), "");
  EXPECT_EQ(text(B_PARA, B_PARA_TYP), "QVS B - Demo-Mode");
}

// The window opens on the Q1 tab even when the product lacks Q1. Its controls then refuse input,
// and once another tab is active a click on the dimmed one changes nothing.
TEST_F(WindowTest, WithoutOutputQ1TheDimmedFirstTabCanBeLeftButNotRegained) {
  openAs(ProductWhere([](const QVS_PRESETS& p) { return p.has_q1 == 0 && p.has_serial == 1; }));
  EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
  EXPECT_TRUE(UiTabGetDimmed(para(), B_PARA_TAB, panel(OUTPUT_Q1)));
  EXPECT_FALSE(UiTestSetValue(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, 500));

  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(SERIAL)));
  EXPECT_EQ(activeTab(), panel(SERIAL));
  EXPECT_FALSE(UiTestClickTab(para(), B_PARA_TAB, panel(OUTPUT_Q1)));
  EXPECT_EQ(activeTab(), panel(SERIAL));
  // Leaving the dimmed tab must not raise a message, as the user could not correct anything on it.
  EXPECT_EQ(popups_->count(PopupKind::Message), 0);
}

// Leaving a tab runs its check: a valid tab lets the user go, an invalid one comes back with
// its message, and the focus lands on the offending control one tick later.
TEST_F(WindowTest, LeavingATabChecksIt) {
  openAs(VariantA());
  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(ANALOG)));
  EXPECT_EQ(activeTab(), panel(ANALOG));
  EXPECT_EQ(popups_->count(PopupKind::Message), 0);

  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(OUTPUT_Q1)));
  // An upper switch point of 200 below a lower one of 300 is the contradiction the tab check must
  // find.
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 200);
  type(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, 300);
  // The focus is parked on a control other than the offending one, so that its later arrival there
  // can only come from the deferred move.
  UiSetActiveCtrl(panel(OUTPUT_Q1), OUTPUT_Q1_HYSTERESIS);
  // The click itself succeeds; it is the check that brings the Q1 tab back, which is why the
  // active tab is tested separately.
  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(SERIAL)));
  EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().title, glb_texte[134]);
  EXPECT_EQ(popups_->last().text, glb_texte[168]);

  int focusPanel = 0, focusControl = 0;
  UiGetActiveCtrl(&focusPanel, &focusControl);
  // Directly after the click the focus has not reached the offending control yet. This separates
  // the deferred move from one made inside the tab change.
  EXPECT_NE(std::make_pair(focusPanel, focusControl),
            std::make_pair(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT));
  // Processing events for 0.35 s leaves time for the timer to tick; afterwards it must have
  // switched itself off.
  UiTestProcessFor(0.35);
  UiGetActiveCtrl(&focusPanel, &focusControl);
  EXPECT_EQ(std::make_pair(focusPanel, focusControl),
            std::make_pair(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT));
  EXPECT_FALSE(UiGetTimerEnabled(para(), B_PARA_CTRL_TIMER));
}

TEST_F(WindowTest, ATimerTickWithoutARequestMovesNoFocus) {
  openAs(VariantA());
  EXPECT_FALSE(UiGetTimerEnabled(para(), B_PARA_CTRL_TIMER));
  // Lets events left over from opening run first, so they cannot move the focus after it is set
  // below.
  UiTestProcessFor(0.05);
  ASSERT_EQ(UiSetActiveCtrl(para(), B_PARA_LESEN), kUiOk);
  // Enables the timer by hand, with no failed tab check behind it. The tick has no control to go
  // to, so it must leave the focus alone and still switch the timer off.
  UiSetTimerEnabled(para(), B_PARA_CTRL_TIMER, true);
  UiTestProcessFor(0.35);
  int focusPanel = 0, focusControl = 0;
  UiGetActiveCtrl(&focusPanel, &focusControl);
  EXPECT_EQ(std::make_pair(focusPanel, focusControl), std::make_pair(para(), B_PARA_LESEN));
  EXPECT_FALSE(UiGetTimerEnabled(para(), B_PARA_CTRL_TIMER));
}

TEST_F(WindowTest, TabFontFollowsTheSmallerSizeFactor) {
  openAs(VariantA());
  const int designHeight = 760, designWidth = 1020;
  EXPECT_EQ(glb_ppan.design_height, designHeight);
  EXPECT_EQ(glb_ppan.design_width, designWidth);
  // Fitting the window to the screen is a resize too: the font already follows it.
  UiTestProcessFor(0.05);
  int height = 0, width = 0;
  UiGetPanelSize(para(), &height, &width);
  // The cast to double keeps the two ratios from being cut to whole numbers before the smaller one
  // is taken.
  EXPECT_EQ(UiGetMetaFontSize("TabFont"),
            std::lround(13 * std::min(width / double(designWidth), height / double(designHeight))));
  ASSERT_TRUE(UiTestResize(para(), 2 * designHeight, 2 * designWidth));
  EXPECT_EQ(UiGetMetaFontSize("TabFont"), 26);
  // Height shrinks to 0.6 and width to 0.8. The smaller factor gives 13 * 0.6 = 7.8, rounded to 8,
  // whereas the width would give 10.
  ASSERT_TRUE(UiTestResize(para(), designHeight * 6 / 10, designWidth * 8 / 10));
  EXPECT_EQ(UiGetMetaFontSize("TabFont"), 8);
  // The labels themselves are drawn at the size of the window's text, smaller only as far as
  // the bar needs to show every title whole, never below the named font.
  const int windowText = UiTestFontPixelSize(para(), 0);
  ASSERT_GT(windowText, 8);
  const int squeezed = UiTestFontPixelSize(para(), B_PARA_TAB);
  EXPECT_GE(squeezed, 8);
  EXPECT_LE(squeezed, windowText);
  // Other kinds of unseen parts are tolerated at this small size; a tab title that is cut off is
  // not.
  for (const std::string& part : UiTestUnseenParts(para()))
    EXPECT_EQ(part.find("title cut off"), std::string::npos) << part;
  ASSERT_TRUE(UiTestResize(para(), 2 * designHeight, 2 * designWidth));
  // The named font is 26 again at double size, yet the labels stop at the window's text size.
  EXPECT_EQ(UiTestFontPixelSize(para(), B_PARA_TAB), windowText);
  ASSERT_TRUE(UiTestResize(para(), designHeight, designWidth));
  EXPECT_EQ(UiTestFontPixelSize(para(), B_PARA_TAB), windowText);
}

TEST_F(WindowTest, EveryCallbackOfTheDefinitionsIsRegistered) {
  // The window is opened first so that its definitions are loaded. On failure the comparison
  // prints the names of the unresolved callbacks.
  openAs(VariantA());
  EXPECT_EQ(UiUnresolvedCallbacks(), std::vector<std::string>{});
}

// The quit button and the title bar's close box both give the start window back; the next
// opening shows the record, not the edits of the closed window.
TEST_F(WindowTest, ClosingReturnsToTheStartWindowAndDropsEdits) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    openAs(VariantA());
    EXPECT_FALSE(UiPanelVisible(glb_system.start_panel));
    type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1234);
    if (closeBox)
      ASSERT_TRUE(UiTestCloseBox(para()));
    else
      press(B_PARA_ENDE);
    // Closing takes effect while events are processed, so the checks wait until that has run.
    UiTestProcessFor(0.05);
    EXPECT_TRUE(UiPanelVisible(glb_system.start_panel));
    EXPECT_EQ(para(), 0);
    // The typed 1234 must not have reached the record, which still equals the demo values it
    // started from.
    EXPECT_EQ(glbParameter.q1_up_sw_point, glbParameterDemo.q1_up_sw_point);
  }
  open();
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), glbParameterDemo.q1_up_sw_point);
}

}  // namespace
}  // namespace para_test
