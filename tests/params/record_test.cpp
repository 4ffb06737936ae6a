// Record and controls: conversions both ways, reserved words, filter and correction dependent
// controls, the input function moving the correction, the 16-bit fit of the word-bounded
// controls, and stored values that a control cannot show.
#include <algorithm>
#include <cmath>

#include "link/QVSB_RECORD.h"
#include "para_fixture.h"

namespace para_test {
namespace {

const QVS_PRODUCT& TypeWithDecimals(int decimals, int variant = 0) {
  return ProductWhere([=](const QVS_PRESETS& p) {
    return p.decimals == decimals && (p.alt_function_set != 0) == (variant != 0);
  });
}

// A record whose shown words all differ from the demo record and fit every control.
QVS_PARAMETER EditedRecord() {
  QVS_PARAMETER r = glbParameterDemo;
  const std::pair<int, uint16_t> words[] = {
      {0, 2},    {1, 4},      {2, 17},    {3, 3},    {4, 2},    {5, 1},    {6, 1900},  {7, 300},
      {8, 1},    {9, 0xFF38}, {10, 777},  {12, 555}, {14, 3},   {15, 1},   {16, 400},  {17, 1800},
      {18, 2},   {19, 200},   {20, 1500}, {21, 25},  {22, 1},   {23, 250}, {24, 1600}, {25, 30},
      {26, 1},   {27, 2},     {28, 2},    {30, 1},   {32, 3},   {33, 1},   {34, 9},    {35, 1},
      {36, 350}, {37, 1700},  {38, 40},   {39, 1},   {40, 200}, {41, 100}, {42, 50},
  };
  for (auto [word, value] : words) PAR_SetWord(r, word, value);
  for (int word = 0; word < PAR_WORD_COUNT; ++word)
    if (REC_IsReserved(word)) PAR_SetWord(r, word, static_cast<uint16_t>(0xB000 + word));
  return r;
}

bool SameWords(const QVS_PARAMETER& a, const QVS_PARAMETER& b, std::string* diff) {
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    if (PAR_GetWord(a, n) != PAR_GetWord(b, n))
      *diff += "word " + std::to_string(n) + ": " + std::to_string(PAR_GetWord(a, n)) +
               " != " + std::to_string(PAR_GetWord(b, n)) + "\n";
  return diff->empty();
}

// A value typed into a control of a type with `decimals`, and the word it must become.
struct TypedValue {
  int decimals;
  int panel, control, word;
  double typed;
  uint16_t stored;
};

class RecordTest : public ParaTest {
 protected:
  // Opens the window for such a type, types the value and takes the record over; the word.
  uint16_t TypeAndTakeOver(const TypedValue& c) {
    openAs(TypeWithDecimals(c.decimals));
    type(c.panel, c.control, c.typed);
    B_PPAN_UebernehmeParameter();
    return PAR_GetWord(glbParameter, c.word);
  }
  static std::string Describe(const TypedValue& c) {
    return std::to_string(c.decimals) + " decimals, " + std::to_string(c.typed);
  }
};

// Every shown word goes into its control and back into the same word; reserved words are
// neither shown nor touched, whatever the record around them holds.
TEST_F(RecordTest, AllWordsRoundTripAndReservedWordsStayUntouched) {
  const QVS_PARAMETER edited = EditedRecord();
  glbParameter = edited;
  openAs(TypeWithDecimals(0));
  EXPECT_DOUBLE_EQ(number(APPLI, APPLI_OFFSET_VAL), -200);
  EXPECT_EQ(integer(SERIAL, SERIAL_ADDRESS), 9);
  EXPECT_EQ(integer(SETTINGS, SETTINGS_LANG), 2);

  QVS_PARAMETER expected = glbParameterDemo;
  for (int n = 0; n <= 42; ++n)
    if (n != 11 && n != 13 && n != 29 && n != 31) PAR_SetWord(expected, n, PAR_GetWord(edited, n));
  glbParameter = glbParameterDemo;
  B_PPAN_UebernehmeParameter();
  std::string diff;
  EXPECT_TRUE(SameWords(glbParameter, expected, &diff)) << diff;
}

// Control value to word: the nearest integer of value x 10^d, signed in two's complement.
TEST_F(RecordTest, DistancesAreStoredAsTheNearestInteger) {
  const TypedValue cases[] = {
      {2, OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS, 21, 4.35, 435},
      {2, APPLI, APPLI_PRESET_VAL, 10, 1.01, 101},
      {1, APPLI, APPLI_OFFSET_VAL, 9, -5.5, 0xFFC9},
      {1, APPLI, APPLI_OFFSET_VAL, 9, -12.5, 0xFF83},
      {1, OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 23, 123.4, 1234},
      {0, ANALOG, ANALOG_POS_MAX_VAL, 17, 1999, 1999},
  };
  glbParameter.dist_corr = 1;  // offset and preset shown
  for (const TypedValue& c : cases) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(TypeAndTakeOver(c), c.stored);
    // ... and shown again as it was typed.
    B_PPAN_ZeigeParameter();
    EXPECT_NEAR(number(c.panel, c.control), c.typed, 1e-9);
    close();
  }
}

TEST_F(RecordTest, WordsAreShownWithTheDecimalsOfTheDeviceType) {
  struct Case {
    int decimals;
    uint16_t word;
    double shown;
  };
  for (const Case& c : {Case{0, 150, 150.0}, Case{1, 1234, 123.4}, Case{2, 150, 1.5}}) {
    glbParameter = glbParameterDemo;
    glbParameter.q3_up_sw_point = c.word;
    glbParameter.offset_val = static_cast<int16_t>(-c.word);
    openAs(TypeWithDecimals(c.decimals));
    EXPECT_DOUBLE_EQ(number(OUTPUT_Q3, OUTPUT_Q3_UP_SW_POINT), c.shown);
    EXPECT_DOUBLE_EQ(number(APPLI, APPLI_OFFSET_VAL), -c.shown);
    close();
  }
}

// Each filter and correction choice shows its own controls; the user's choice in the list
// does the same, and hidden controls are still taken over.
TEST_F(RecordTest, FilterAndCorrectionShowTheirControls) {
  struct Case {
    int choice;
    std::vector<int> shown;
  };
  const std::vector<int> filterControls = {APPLI_AV_NUM_MEAS, APPLI_CV_NUM_MEAS, APPLI_CV_DEPTH,
                                           APPLI_PEAK_WINDOW, APPLI_RANGE_UP,    APPLI_RANGE_LO};
  const Case filters[] = {{0, {}},
                          {1, {APPLI_AV_NUM_MEAS}},
                          {2, {APPLI_CV_NUM_MEAS, APPLI_CV_DEPTH}},
                          {3, {APPLI_PEAK_WINDOW}},
                          {4, {APPLI_RANGE_UP, APPLI_RANGE_LO}},
                          {7, {}}};
  const std::vector<int> correctionControls = {APPLI_OFFSET_VAL, APPLI_PRESET_VAL, APPLI_REF_POS};
  const Case corrections[] = {
      {0, {}}, {1, {APPLI_OFFSET_VAL, APPLI_PRESET_VAL}}, {2, {APPLI_REF_POS}}, {5, {}}};
  openAs(TypeWithDecimals(0));
  auto expectShown = [&](const std::vector<int>& all, const std::vector<int>& shown) {
    for (int control : all)
      EXPECT_EQ(visible(APPLI, control),
                std::find(shown.begin(), shown.end(), control) != shown.end())
          << "control " << control;
  };
  for (const Case& c : filters) {
    SCOPED_TRACE("filter " + std::to_string(c.choice));
    B_PPAN_ZeigeFilterControls(c.choice);
    expectShown(filterControls, c.shown);
    if (c.choice <= 4) {
      B_PPAN_ZeigeFilterControls(0);
      choose(APPLI, APPLI_FILTER, c.choice);
      expectShown(filterControls, c.shown);
    }
  }
  for (const Case& c : corrections) {
    SCOPED_TRACE("correction " + std::to_string(c.choice));
    B_PPAN_ZeigeDistanceControls(c.choice);
    expectShown(correctionControls, c.shown);
    if (c.choice <= 2) {
      B_PPAN_ZeigeDistanceControls(0);
      choose(APPLI, APPLI_DIST_CORR, c.choice);
      expectShown(correctionControls, c.shown);
    }
  }
}

TEST_F(RecordTest, RangeFilterOnOpeningThenAveragingKeepsTheHiddenRangeValues) {
  glbParameter.measure_filter = 4;
  openAs(TypeWithDecimals(0));
  EXPECT_TRUE(visible(APPLI, APPLI_RANGE_UP));
  EXPECT_TRUE(visible(APPLI, APPLI_RANGE_LO));
  EXPECT_FALSE(visible(APPLI, APPLI_AV_NUM_MEAS));
  type(APPLI, APPLI_RANGE_UP, 1800);
  choose(APPLI, APPLI_FILTER, 1);
  EXPECT_FALSE(visible(APPLI, APPLI_RANGE_UP));
  EXPECT_TRUE(visible(APPLI, APPLI_AV_NUM_MEAS));
  B_PPAN_UebernehmeParameter();
  EXPECT_EQ(glbParameter.measure_filter, 1);
  EXPECT_EQ(glbParameter.range_up, 1800);
  EXPECT_EQ(glbParameter.range_lo, glbParameterDemo.range_lo);
}

// "Preset" (and in variant A "Dist. referencing") as input function moves the correction;
// other choices leave it as it is.
TEST_F(RecordTest, InputFunctionMovesTheCorrection) {
  struct Step {
    int inputMode;
    int correction;  // expected afterwards
  };
  struct Case {
    int variant;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {0, {{4, 1}, {2, 1}, {5, 2}, {0, 2}}},
      {1, {{1, 1}, {2, 1}, {4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant));
    glbParameter = glbParameterDemo;
    openAs(ProductWhere([&](const QVS_PRESETS& p) {
      return p.has_input == 1 && (p.alt_function_set != 0) == (c.variant != 0);
    }));
    EXPECT_EQ(integer(APPLI, APPLI_DIST_CORR), 0);
    for (const Step& s : c.steps) {
      choose(INPUT, INPUT_MODE, s.inputMode);
      EXPECT_EQ(integer(APPLI, APPLI_DIST_CORR), s.correction) << "input " << s.inputMode;
      EXPECT_EQ(visible(APPLI, APPLI_OFFSET_VAL), s.correction == 1);
      EXPECT_EQ(visible(APPLI, APPLI_REF_POS), s.correction == 2);
    }
    B_PPAN_UebernehmeParameter();
    EXPECT_EQ(glbParameter.dist_corr, c.steps.back().correction);
    close();
  }
}

TEST_F(RecordTest, HiddenControlsAreShownAndTakenOver) {
  glbParameter.input_mode = 3;
  glbParameter.display_language = 1;
  glbParameter.analog_warn_lightdark = 1;
  openAs(ProductWhere(
      [](const QVS_PRESETS& p) { return p.show_input_mode == 0 && p.show_analog_lightdark == 0; }));
  ASSERT_FALSE(visible(INPUT, INPUT_MODE));
  EXPECT_EQ(integer(INPUT, INPUT_MODE), 3);
  EXPECT_EQ(integer(SETTINGS, SETTINGS_LANG), 1);
  glbParameter = {};
  B_PPAN_UebernehmeParameter();
  EXPECT_EQ(glbParameter.input_mode, 3);
  EXPECT_EQ(glbParameter.display_language, 1);
  EXPECT_EQ(glbParameter.analog_warn_lightdark, 1);
}

// Whatever the user enters in a word-bounded control fits its word: no value wraps around.
TEST_F(RecordTest, WordBoundedControlsAcceptOnlyWhatFitsTheWord) {
  const TypedValue cases[] = {
      {2, OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS, 21, 9999, 65535},
      {2, APPLI, APPLI_PRESET_VAL, 10, 700, 65535},
      {2, APPLI, APPLI_OFFSET_VAL, 9, -9000, 0x8000},
      {2, APPLI, APPLI_OFFSET_VAL, 9, 9000, 0x7FFF},
      {1, OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS, 25, 9999, 65535},
      {1, APPLI, APPLI_OFFSET_VAL, 9, -9000, 0x8000},
      {0, OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS, 25, 12000, 9999},
      {0, APPLI, APPLI_OFFSET_VAL, 9, -12000, static_cast<uint16_t>(-9000)},
  };
  for (const TypedValue& c : cases) {
    SCOPED_TRACE(Describe(c));
    glbParameter = glbParameterDemo;
    glbParameter.dist_corr = 1;  // offset and preset shown
    EXPECT_EQ(TypeAndTakeOver(c), c.stored);
    close();
  }
}

// A stored value that a control cannot show survives a take-over when the user left that
// control alone; a list shows it as an extra item with its number, which disappears again when
// the record no longer needs it.
TEST_F(RecordTest, UnshowableStoredValuesSurviveUntouched) {
  const QVS_PRODUCT& typeB =
      ProductWhere([](const QVS_PRESETS& p) { return p.alt_function_set != 0 && p.decimals == 0; });
  glbParameter.measure_mode = 3;   // "Light suppression" exists in variant A only
  glbParameter.dist_corr = 2;      // "Referencing" likewise
  glbParameter.node_address = 20;  // beyond the address list
  glbParameter.password_check = 2;
  glbParameter.q1_up_sw_point = 30000;  // beyond every measuring range
  glbParameter.q1_awt = 0;              // below the evaluation depth's range
  const QVS_PARAMETER stored = glbParameter;
  openAs(typeB);
  EXPECT_EQ(integer(APPLI, APPLI_MODE), 3);
  EXPECT_EQ(Items(panel(APPLI), APPLI_MODE).back(), std::make_pair(std::string("3"), 3));
  EXPECT_EQ(Items(panel(SERIAL), SERIAL_ADDRESS).back(), std::make_pair(std::string("20"), 20));

  B_PPAN_UebernehmeParameter();
  std::string diff;
  EXPECT_TRUE(SameWords(glbParameter, stored, &diff)) << diff;

  // What the user does change is taken over.
  choose(APPLI, APPLI_MODE, 0);
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1200);
  B_PPAN_UebernehmeParameter();
  EXPECT_EQ(glbParameter.measure_mode, 0);
  EXPECT_EQ(glbParameter.q1_up_sw_point, 1200);
  EXPECT_EQ(glbParameter.node_address, 20);

  // Changed and changed back to what the control shows: the user chose what is on screen.
  // The switch point showed its maximum for 30000 and now holds 1200.
  double minimum = 0, maximum = 0, increment = 0;
  ASSERT_EQ(UiGetCtrlRange(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, &minimum, &maximum, &increment),
            kUiOk);
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, maximum);
  type(SETTINGS, SETTINGS_PASSW, 1);
  type(SETTINGS, SETTINGS_PASSW, 0);
  B_PPAN_UebernehmeParameter();
  EXPECT_EQ(glbParameter.q1_up_sw_point, maximum);
  EXPECT_EQ(glbParameter.password_check, 0);
  EXPECT_EQ(glbParameter.node_address, 20);

  // Shown again with ordinary values: no extra items remain, also in the kept lists.
  glbParameter = glbParameterDemo;
  B_PPAN_ZeigeParameter();
  EXPECT_EQ(Items(panel(APPLI), APPLI_MODE).size(), 3u);
  EXPECT_EQ(Items(panel(APPLI), APPLI_DIST_CORR).size(), 2u);
  const auto address = Items(panel(SERIAL), SERIAL_ADDRESS);
  ASSERT_EQ(address.size(), 15u);
  EXPECT_EQ(address.back(), std::make_pair(std::string("0"), 0));
}

}  // namespace
}  // namespace para_test

namespace para_test {
namespace {

// A send to a sensor of another type takes the window over with that type's decimals: the
// distances are scaled anew, while counts and choices, which carry no decimals, keep the
// stored word that their control could not show.
TEST_F(RecordTest, TakeOverWithOtherDecimalsScalesOnlyTheDistances) {
  struct Case {
    const char* name;
    int word;
    uint16_t stored;    // in the record when the window was opened
    uint16_t expected;  // after the take-over with one decimal more
  };
  const Case cases[] = {
      {"switch point, shown as 1000 mm", 20, 1000, 10000},
      {"hysteresis, shown as 10 mm", 21, 10, 100},
      {"evaluation depth below its range", 40, 0, 0},
      {"evaluation depth above its range", 41, 300, 300},
      {"password check neither off nor on", 30, 2, 2},
      {"averaging count above its range", 2, 150, 150},
      {"ordinary choice", 28, 2, 2},
  };
  glbParameter = glbParameterDemo;
  for (const Case& c : cases) PAR_SetWord(glbParameter, c.word, c.stored);
  openAs(ProductWhere([](const QVS_PRESETS& p) { return p.decimals == 0; }));
  useType(ProductWhere([](const QVS_PRESETS& p) { return p.decimals == 1; }));

  B_PPAN_UebernehmeParameter();
  for (const Case& c : cases) EXPECT_EQ(PAR_GetWord(glbParameter, c.word), c.expected) << c.name;
}

}  // namespace
}  // namespace para_test

namespace para_test {
namespace {

// Over a stored value that a field cannot show, the field is marked with the stored value, and
// typing exactly what the field shows is the user's choice: taken over as shown, the mark gone.
TEST_F(RecordTest, UnshowableStoredValuesAreMarkedAndTypingTheShownValueTakesItOver) {
  const struct {
    int sprache;
    const char* note;
  } cases[] = {
      {1,
       "Stored value: 20000 mm. This field cannot show it; it is kept unless the field is "
       "changed."},
      {0,
       "Gespeicherter Wert: 20000 mm. Dieses Feld kann ihn nicht anzeigen; er bleibt "
       "erhalten, solange das Feld nicht geändert wird."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprache);
    INI_LeseSprachDatei(c.sprache, glb_texte);
    glbParameter = glbParameterDemo;
    glbParameter.q1_hysteresis = 20000;  // the field holds at most 9999 mm
    glbParameter.password_check = 2;
    openAs(TypeWithDecimals(0));
    EXPECT_EQ(number(OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS), 9999);
    EXPECT_EQ(UiGetCtrlMark(panel(OUTPUT_Q1), OUTPUT_Q1_HYSTERESIS), c.note);
    EXPECT_NE(UiGetCtrlMark(panel(SETTINGS), SETTINGS_PASSW), "");
    for (int control : {OUTPUT_Q1_UP_SW_POINT, OUTPUT_Q1_LO_SW_POINT, OUTPUT_Q1_AWT})
      EXPECT_EQ(UiGetCtrlMark(panel(OUTPUT_Q1), control), "") << control;

    B_PPAN_UebernehmeParameter();
    EXPECT_EQ(glbParameter.q1_hysteresis, 20000) << "left alone, the stored value stays";
    ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), OUTPUT_Q1_HYSTERESIS, "9999"));
    ASSERT_TRUE(UiTestKeys(panel(OUTPUT_Q1), "Return"));
    EXPECT_EQ(UiGetCtrlMark(panel(OUTPUT_Q1), OUTPUT_Q1_HYSTERESIS), "");
    B_PPAN_UebernehmeParameter();
    EXPECT_EQ(glbParameter.q1_hysteresis, 9999);
    close();
  }
}

// The password switch shows the same for the same stored word, whatever it showed before.
TEST_F(RecordTest, ThePasswordSwitchShowsTheSameForTheSameWordEveryTime) {
  openAs(TypeWithDecimals(0));
  std::vector<int> shownForTwo;
  for (uint16_t before : {0, 1, 2, 1}) {
    glbParameter.password_check = before;
    B_PPAN_ZeigeParameter();
    glbParameter.password_check = 2;
    B_PPAN_ZeigeParameter();
    shownForTwo.push_back(integer(SETTINGS, SETTINGS_PASSW));
  }
  EXPECT_EQ(shownForTwo, (std::vector<int>{0, 0, 0, 0}));
  // A fresh window shows it so as well.
  close();
  openAs(TypeWithDecimals(0));
  EXPECT_EQ(integer(SETTINGS, SETTINGS_PASSW), 0);
  B_PPAN_UebernehmeParameter();
  EXPECT_EQ(glbParameter.password_check, 2);
}

// The window definitions and the record's model say the same of every field: a numeric field
// has the model's range where the model fixes one, a list of numbers has the model's items.
TEST_F(RecordTest, TheDefinitionsAgreeWithTheRecordModel) {
  for (const RecordWord& word : REC_WORDS) {
    int panelConstant = 0, control = 0;
    if (!B_PPAN_FeldVonWort(word.number, &panelConstant, &control)) {
      EXPECT_EQ(word.kind, WordKind::Reserved) << word.field;
      continue;
    }
    SCOPED_TRACE(word.field);
    const ControlDef* def = nullptr;
    for (const PanelDef& p : UIR_ParaPanels())
      if (p.resourceId == panelConstant)
        for (const ControlDef& c : p.controls)
          if (c.id == control) def = &c;
    ASSERT_NE(def, nullptr);
    if (word.limits == LimitSource::FieldRange || word.limits == LimitSource::Fixed) {
      EXPECT_EQ(def->minimum, word.minimum);
      EXPECT_EQ(def->maximum, word.maximum);
    }
    if (word.kind == WordKind::Switch) {
      EXPECT_EQ(def->kind, CtrlKind::BinarySwitch);
    } else if (word.kind == WordKind::Choice && word.itemsA.items[0].text < 0) {
      // Lists of plain numbers keep the items of their definitions (the others are refilled
      // from the catalogue whenever the texts are written).
      std::vector<std::pair<std::string, int>> defined, modelled;
      for (const RingItemDef& item : def->items) defined.emplace_back(item.label, item.value);
      for (int i = 0; i < word.itemsA.count; ++i)
        modelled.emplace_back(word.itemsA.items[i].label, word.itemsA.items[i].value);
      EXPECT_EQ(defined, modelled);
    }
  }
}

}  // namespace
}  // namespace para_test
