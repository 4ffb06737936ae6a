// The parameter record's model: what each of the 50 words means, one row per word, and the rules
// a record must pass before it goes to a sensor (the plausibility checks of the tabs and the
// limits of the device type). Display-free: the window, qvsctl, compare, the report and the
// tests read a word's meaning only from here. The table itself needs nothing but the standard
// library and the record and preset structures; the functions live in QVSB_RECORD.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"

// The tab a word is shown on, in the window's sheet order; None for reserved words.
enum class RecordTab {
  None,
  OutputQ1,
  OutputQ2,
  OutputQ3,
  Input,
  Analog,
  Serial,
  Application,
  Settings
};

enum class WordKind { Reserved, Distance, SignedDistance, Choice, Count, Switch };

// Where a word's limits come from: the device type's measuring range, a fixed range of its
// field in millimetres narrowed to what the 16-bit word holds, a fixed range of plain numbers,
// or the items of its list.
enum class LimitSource { None, TypeRange, FieldRange, Fixed, Items };

// What else decides whether the field is shown: the filter or the correction choice of the
// record (shown for one value of it).
enum class ShownBy { Always, Filter, Correction };

// A list item: its catalogue text, or (text -1) a label that is the same in every language.
struct RecordItem {
  int text;
  const char* label;
  uint16_t value;
};
struct RecordItems {
  const RecordItem* items = nullptr;
  int count = 0;
};
template <int N>
constexpr RecordItems REC_List(const RecordItem (&items)[N]) {
  return {items, N};
}

struct RecordWord {
  int number;
  const char* field;  // the name in the record structure and in --json
  RecordTab tab;
  WordKind kind;
  const char* unit;  // "mm" for distances, "" otherwise
  LimitSource limits;
  double minimum = 0, maximum = 0;  // FieldRange: mm; Fixed: the number itself
  RecordItems itemsA = {};          // in the order the list shows them
  RecordItems itemsB = {};          // variant B (alt_function_set not 0); empty: as variant A
  ShownBy shownBy = ShownBy::Always;
  uint16_t shownFor = 0;                      // the filter or correction value that shows it
  int32_t QVS_PRESETS::*typeShows = nullptr;  // a preset that must be 1 to show it; null: always
  int label;                                  // catalogue text of its label; -1 for reserved words
};

namespace record_items {
constexpr RecordItem kMeasureModeA[] = {{46, "", 0}, {47, "", 1}, {48, "", 2}, {49, "", 3}};
constexpr RecordItem kMeasureModeB[] = {{46, "", 0}, {47, "", 1}, {48, "", 2}};
constexpr RecordItem kFilter[] = {{52, "", 0}, {53, "", 1}, {54, "", 2}, {55, "", 3}, {56, "", 4}};
constexpr RecordItem kCvNumMeas[] = {
    {-1, "10", 0}, {-1, "20", 1}, {-1, "30", 2}, {-1, "40", 3}, {-1, "50", 4}};
constexpr RecordItem kCvDepth[] = {{65, "", 0}, {66, "", 1}, {67, "", 2}};
constexpr RecordItem kPeakWindow[] = {{78, "", 0}, {79, "", 1}};
constexpr RecordItem kDistCorrA[] = {{86, "", 0}, {87, "", 1}, {88, "", 2}};
constexpr RecordItem kDistCorrB[] = {{86, "", 0}, {87, "", 1}};
constexpr RecordItem kInputModeA[] = {{11, "", 0}, {12, "", 1}, {13, "", 2},
                                      {14, "", 3}, {15, "", 4}, {16, "", 5}};
constexpr RecordItem kInputModeB[] = {
    {91, "", 0}, {15, "", 1}, {13, "", 2}, {14, "", 3}, {92, "", 4}};
constexpr RecordItem kPolarity[] = {{18, "", 0}, {19, "", 1}};
constexpr RecordItem kAnalogRange[] = {{32, "", 0}, {33, "", 1}, {34, "", 2}, {35, "", 3}};
constexpr RecordItem kLightDark[] = {{25, "", 0}, {26, "", 1}};
constexpr RecordItem kDisplayLanguage[] = {{70, "", 0}, {71, "", 1}, {72, "", 2}};
constexpr RecordItem kDisplay[] = {{74, "", 0}, {75, "", 1}, {76, "", 2}};
constexpr RecordItem kPassword[] = {{82, "", 0}, {81, "", 1}};
constexpr RecordItem kComFunction[] = {{38, "", 0}, {39, "", 1}, {40, "", 2}, {41, "", 3}};
// Shown in descending order: the fastest rate and the highest address first.
constexpr RecordItem kBaudrate[] = {
    {-1, "57600", 3}, {-1, "38400", 2}, {-1, "19200", 1}, {-1, "9600", 0}};
constexpr RecordItem kNodeAddress[] = {
    {-1, "14", 14}, {-1, "13", 13}, {-1, "12", 12}, {-1, "11", 11}, {-1, "10", 10},
    {-1, "9", 9},   {-1, "8", 8},   {-1, "7", 7},   {-1, "6", 6},   {-1, "5", 5},
    {-1, "4", 4},   {-1, "3", 3},   {-1, "2", 2},   {-1, "1", 1},   {-1, "0", 0}};
}  // namespace record_items

namespace record_rows {
using T = RecordTab;
using K = WordKind;
using L = LimitSource;
using S = ShownBy;
using P = QVS_PRESETS;

constexpr RecordWord Reserved(int n, const char* field) {
  return {.number = n,
          .field = field,
          .tab = T::None,
          .kind = K::Reserved,
          .unit = "",
          .limits = L::None,
          .label = -1};
}
// A distance in mm: limited by the type's range, or by its field's 0 to 9999 mm.
constexpr RecordWord Distance(int n, const char* field, T tab, int label, L limits = L::TypeRange,
                              S shownBy = S::Always, uint16_t shownFor = 0) {
  return {.number = n,
          .field = field,
          .tab = tab,
          .kind = K::Distance,
          .unit = "mm",
          .limits = limits,
          .maximum = limits == L::FieldRange ? 9999.0 : 0.0,
          .shownBy = shownBy,
          .shownFor = shownFor,
          .label = label};
}
constexpr RecordWord Choice(int n, const char* field, T tab, int label, RecordItems a,
                            RecordItems b = {}, int32_t P::*typeShows = nullptr,
                            S shownBy = S::Always, uint16_t shownFor = 0) {
  return {.number = n,
          .field = field,
          .tab = tab,
          .kind = K::Choice,
          .unit = "",
          .limits = L::Items,
          .itemsA = a,
          .itemsB = b,
          .shownBy = shownBy,
          .shownFor = shownFor,
          .typeShows = typeShows,
          .label = label};
}
// A count from 1 to `maximum`.
constexpr RecordWord Count(int n, const char* field, T tab, int label, double maximum,
                           int32_t P::*typeShows = nullptr, S shownBy = S::Always,
                           uint16_t shownFor = 0) {
  return {.number = n,
          .field = field,
          .tab = tab,
          .kind = K::Count,
          .unit = "",
          .limits = L::Fixed,
          .minimum = 1,
          .maximum = maximum,
          .shownBy = shownBy,
          .shownFor = shownFor,
          .typeShows = typeShows,
          .label = label};
}
constexpr RecordWord SignedDistance(int n, const char* field, T tab, int label, double minimum,
                                    double maximum, S shownBy, uint16_t shownFor) {
  return {.number = n,
          .field = field,
          .tab = tab,
          .kind = K::SignedDistance,
          .unit = "mm",
          .limits = L::FieldRange,
          .minimum = minimum,
          .maximum = maximum,
          .shownBy = shownBy,
          .shownFor = shownFor,
          .label = label};
}
constexpr RecordWord Switch(int n, const char* field, T tab, int label, RecordItems offOn) {
  return {.number = n,
          .field = field,
          .tab = tab,
          .kind = K::Switch,
          .unit = "",
          .limits = L::Items,
          .itemsA = offOn,
          .label = label};
}

using namespace record_items;
// The 50 words in record order.
// clang-format off
constexpr RecordWord kWords[] = {
    Choice(0, "measure_mode", T::Application, 45, REC_List(kMeasureModeA), REC_List(kMeasureModeB)),
    Choice(1, "measure_filter", T::Application, 51, REC_List(kFilter)),
    Count(2, "av_num_meas", T::Application, 61, 99, nullptr, S::Filter, 1),
    Choice(3, "cv_num_meas", T::Application, 62, REC_List(kCvNumMeas), {}, nullptr, S::Filter, 2),
    Choice(4, "cv_depth", T::Application, 63, REC_List(kCvDepth), {}, nullptr, S::Filter, 2),
    Choice(5, "peak_window", T::Application, 77, REC_List(kPeakWindow), {}, nullptr, S::Filter, 3),
    Distance(6, "range_up", T::Application, 57, L::TypeRange, S::Filter, 4),
    Distance(7, "range_lo", T::Application, 58, L::TypeRange, S::Filter, 4),
    Choice(8, "dist_corr", T::Application, 85, REC_List(kDistCorrA), REC_List(kDistCorrB)),
    SignedDistance(9, "offset_val", T::Application, 59, -9000, 9000, S::Correction, 1),
    Distance(10, "preset_val", T::Application, 60, L::FieldRange, S::Correction, 1),
    Reserved(11, "reserved_11"),
    Distance(12, "ref_pos", T::Application, 64, L::TypeRange, S::Correction, 2),
    Reserved(13, "reserved_13"),
    Choice(14, "input_mode", T::Input, 10, REC_List(kInputModeA), REC_List(kInputModeB), &P::show_input_mode),
    Choice(15, "input_polarity", T::Input, 17, REC_List(kPolarity)),
    Distance(16, "analog_pos_min", T::Analog, 29),
    Distance(17, "analog_pos_max", T::Analog, 30),
    Choice(18, "analog_range", T::Analog, 31, REC_List(kAnalogRange), {}, &P::show_analog_range),
    Distance(19, "q1_lo_sw_point", T::OutputQ1, 22),
    Distance(20, "q1_up_sw_point", T::OutputQ1, 21),
    Distance(21, "q1_hysteresis", T::OutputQ1, 23, L::FieldRange),
    Choice(22, "q1_lightdark", T::OutputQ1, 24, REC_List(kLightDark)),
    Distance(23, "q2_lo_sw_point", T::OutputQ2, 22),
    Distance(24, "q2_up_sw_point", T::OutputQ2, 21),
    Distance(25, "q2_hysteresis", T::OutputQ2, 23, L::FieldRange),
    Choice(26, "q2_lightdark", T::OutputQ2, 24, REC_List(kLightDark)),
    Choice(27, "display_language", T::Settings, 69, REC_List(kDisplayLanguage)),
    Choice(28, "display_mode", T::Settings, 73, REC_List(kDisplay)),
    Reserved(29, "reserved_29"),
    Switch(30, "password_check", T::Settings, 80, REC_List(kPassword)),
    Reserved(31, "reserved_31"),
    Choice(32, "com_function", T::Serial, 37, REC_List(kComFunction)),
    Choice(33, "baudrate", T::Serial, 43, REC_List(kBaudrate)),
    Choice(34, "node_address", T::Serial, 42, REC_List(kNodeAddress)),
    Choice(35, "analog_warn_lightdark", T::Analog, 89, REC_List(kLightDark), {}, &P::show_analog_lightdark),
    Distance(36, "q3_lo_sw_point", T::OutputQ3, 22),
    Distance(37, "q3_up_sw_point", T::OutputQ3, 21),
    Distance(38, "q3_hysteresis", T::OutputQ3, 23, L::FieldRange),
    Choice(39, "q3_lightdark", T::OutputQ3, 24, REC_List(kLightDark)),
    Count(40, "q1_awt", T::OutputQ1, 90, 255, &P::show_q1_awt),
    Count(41, "q2_awt", T::OutputQ2, 90, 255, &P::show_q2_awt),
    Count(42, "q3_awt", T::OutputQ3, 90, 255, &P::show_q3_awt),
    Reserved(43, "reserved_43"),
    Reserved(44, "reserved_44"),
    Reserved(45, "reserved_45"),
    Reserved(46, "reserved_46"),
    Reserved(47, "reserved_47"),
    Reserved(48, "reserved_48"),
    Reserved(49, "reserved_49"),
};
// clang-format on
}  // namespace record_rows

inline constexpr const auto& REC_WORDS = record_rows::kWords;

// clang-format on

constexpr int REC_WORD_COUNT = static_cast<int>(std::size(REC_WORDS));

// How many words a field shows (every word that is not reserved).
constexpr int REC_ShownWordCount() {
  int n = 0;
  for (const RecordWord& w : REC_WORDS) n += w.kind != WordKind::Reserved;
  return n;
}

// Whether word n is reserved: shown nowhere, passed through unchanged.
constexpr bool REC_IsReserved(int n) {
  return n >= 0 && n < REC_WORD_COUNT && REC_WORDS[n].kind == WordKind::Reserved;
}

namespace record_checks {
// Row n is word n, and each row's kind agrees with the record structure's type.
constexpr bool RowsInRecordOrder() {
  for (int n = 0; n < REC_WORD_COUNT; ++n)
    if (REC_WORDS[n].number != n) return false;
  return true;
}
}  // namespace record_checks
static_assert(REC_WORD_COUNT == PAR_WORD_COUNT, "one row per word of the record");
static_assert(REC_WORD_COUNT * sizeof(uint16_t) == sizeof(QVS_PARAMETER), "rows cover the record");
static_assert(record_checks::RowsInRecordOrder(), "row n describes word n");
static_assert(offsetof(QVS_PARAMETER, offset_val) == 2 * 9 &&
                  REC_WORDS[9].kind == WordKind::SignedDistance,
              "word 9 is the one signed word");
static_assert(offsetof(QVS_PARAMETER, q3_awt) == 2 * 42 &&
                  offsetof(QVS_PARAMETER, reserved_43_49) == 2 * 43,
              "the record structure and the table agree on the words' places");

// One tab: its place in the sheet order, its title text and the preset that enables it.
struct RecordTabRow {
  RecordTab tab;
  int title;
  int32_t QVS_PRESETS::*enabled;
};
constexpr RecordTabRow REC_TABS[] = {
    {RecordTab::OutputQ1, 20, &QVS_PRESETS::has_q1},
    {RecordTab::OutputQ2, 27, &QVS_PRESETS::has_q2},
    {RecordTab::OutputQ3, 93, &QVS_PRESETS::has_q3},
    {RecordTab::Input, 9, &QVS_PRESETS::has_input},
    {RecordTab::Analog, 28, &QVS_PRESETS::has_analog},
    {RecordTab::Serial, 36, &QVS_PRESETS::has_serial},
    {RecordTab::Application, 44, &QVS_PRESETS::has_application},
    {RecordTab::Settings, 68, &QVS_PRESETS::has_settings},
};

// ---- Plausibility rules -----------------------------------------------------------------
enum class RuleKind {
  UpperBelowLower,  // refused when first < second
  Equal,            // refused when first == second
  RangeNotAbove,    // refused when the filter is "Range" and first <= second
};
struct RecordRule {
  RecordTab tab;  // the tab it judges; it applies when the tab's preset is 1
  int first, second;
  RuleKind kind;
  int message;  // catalogue text
  int focus;    // the word whose field takes the focus
};
// In the order the checks run: input, Q1, Q2, Q3, analog, serial, application, settings (the
// input, serial and settings tabs accept everything).
constexpr RecordRule REC_RULES[] = {
    {RecordTab::OutputQ1, 20, 19, RuleKind::UpperBelowLower, 168, 20},
    {RecordTab::OutputQ2, 24, 23, RuleKind::UpperBelowLower, 168, 24},
    {RecordTab::OutputQ3, 37, 36, RuleKind::UpperBelowLower, 168, 37},
    {RecordTab::Analog, 16, 17, RuleKind::Equal, 169, 16},
    {RecordTab::Application, 6, 7, RuleKind::RangeNotAbove, 170, 6},
};
// The filter value that makes the range rule apply ("Range").
constexpr uint16_t REC_RANGE_FILTER = 4;

// Input functions that move the distance correction when the user chooses them (the reverse is
// not enforced): "Preset" to "Offset / Preset", and in variant A "Dist. referencing" to
// "Referencing".
struct RecordInputMove {
  bool variantB;
  uint16_t inputMode;
  uint16_t correction;
};
constexpr RecordInputMove REC_INPUT_MOVES_CORRECTION[] = {
    {false, 4, 1},
    {false, 5, 2},
    {true, 1, 1},
};

// The row of word n; null outside 0..49.
const RecordWord* REC_Word(int n);
// The row of the field named `field` ("q1_up_sw_point"); null when none is.
const RecordWord* REC_WordNamed(const std::string& field);
// The row of tab `tab`; null for RecordTab::None.
const RecordTabRow* REC_Tab(RecordTab tab);
// Whether a tab applies to a device type (its preset is 1). RecordTab::None never does.
bool REC_TabApplies(RecordTab tab, const QVS_PRESETS& presets);
// The list items of a word under a device type (variant B when alt_function_set is not 0).
RecordItems REC_Items(const RecordWord& word, const QVS_PRESETS& presets);

// The correction that choosing input function `inputMode` moves to under a type; -1 for none.
int REC_CorrectionForInput(uint16_t inputMode, const QVS_PRESETS& presets);
// Whether `rule` refuses `record`: false when its tab does not apply to the type.
bool REC_RuleRefuses(const RecordRule& rule, const QVS_PARAMETER& record,
                     const QVS_PRESETS& presets);
// The first rule of a tab; null for a tab without any.
const RecordRule* REC_RuleOfTab(RecordTab tab);

// The limits of a word's stored value under a device type, in the word's own steps (raw,
// signed for word 9). false for words without limits (reserved, lists: see REC_Fits).
bool REC_Limits(const RecordWord& word, const QVS_PRESETS& presets, long* minimum, long* maximum);
// Whether the field can show `value` as stored: within its limits, or an item of its list.
bool REC_Fits(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets);
// The word as a number in the field's units: distances in mm (value / 10^decimals), the rest
// as stored.
double REC_InUnits(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets);
// The value as the field shows it: "123.4 mm" with `separator`, a list item's text from the
// active catalogue, a count; a value the field cannot show as the stored number (in mm for
// distances) — the caller marks it, REC_Fits tells.
std::string REC_ValueText(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets,
                          char separator);

// One reason to refuse a record.
struct RecordFinding {
  int word;     // the word whose field takes the focus
  int message;  // catalogue text: a rule's message, or 0 for a value outside its limits
};
// Everything that refuses `record` on a device type: first the plausibility rules in their
// order, then every shown word on a tab of the type whose value its field cannot show
// (outside the type's range or the field's range, a choice without an item). Empty: it may
// be sent.
std::vector<RecordFinding> REC_Refusals(const QVS_PARAMETER& record, const QVS_PRESETS& presets);

// The label of a word's field as a person reads it, from the active catalogue: without the
// mnemonic marker and the trailing colon ("Upper switch point"); "" for a reserved word.
std::string REC_Label(const RecordWord& word);
// The title of a word's tab from the active catalogue ("Output Q1"); "" for a reserved word.
std::string REC_TabTitle(const RecordWord& word);
