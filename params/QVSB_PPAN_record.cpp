// Record and controls: the one mapping between the words of glbParameter and the 39 controls
// of the tab panels, decimals and limits of the distance controls, and the application tab's
// filter and correction dependent controls.
//
// A stored word that its control cannot show (outside the control's limits, a choice without
// an item, a password state other than 0 or 1) must not change behind the user's back. A list
// gets an extra item labelled with the stored number; every control remembers what it showed,
// and a control the user left as it was gives back the word it was shown from.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/ui_runtime.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

enum class Conv { Distance, SignedDistance, Choice, Count };
// Limits of a distance control: the device type's measuring range, or the definition range
// narrowed to what the 16-bit word can hold.
enum class Limit { None, Device, Word };

struct MapRow {
  int word;
  int panel;
  int control;
  Conv conv;
  Limit limit;
};

// In the order in which the record is shown. The take-over walks the same rows: each row owns
// its word, so the order has no effect there.
constexpr MapRow kMapping[] = {
    {20, OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, Conv::Distance, Limit::Device},
    {19, OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, Conv::Distance, Limit::Device},
    {21, OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS, Conv::Distance, Limit::Word},
    {22, OUTPUT_Q1, OUTPUT_Q1_LIGHTDARK, Conv::Choice, Limit::None},
    {40, OUTPUT_Q1, OUTPUT_Q1_AWT, Conv::Count, Limit::None},
    {24, OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT, Conv::Distance, Limit::Device},
    {23, OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, Conv::Distance, Limit::Device},
    {25, OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS, Conv::Distance, Limit::Word},
    {26, OUTPUT_Q2, OUTPUT_Q2_LIGHTDARK, Conv::Choice, Limit::None},
    {41, OUTPUT_Q2, OUTPUT_Q2_AWT, Conv::Count, Limit::None},
    {37, OUTPUT_Q3, OUTPUT_Q3_UP_SW_POINT, Conv::Distance, Limit::Device},
    {36, OUTPUT_Q3, OUTPUT_Q3_LO_SW_POINT, Conv::Distance, Limit::Device},
    {38, OUTPUT_Q3, OUTPUT_Q3_HYSTERESIS, Conv::Distance, Limit::Word},
    {39, OUTPUT_Q3, OUTPUT_Q3_LIGHTDARK, Conv::Choice, Limit::None},
    {42, OUTPUT_Q3, OUTPUT_Q3_AWT, Conv::Count, Limit::None},
    {14, INPUT, INPUT_MODE, Conv::Choice, Limit::None},
    {15, INPUT, INPUT_POLARITY, Conv::Choice, Limit::None},
    {16, ANALOG, ANALOG_POS_MIN_VAL, Conv::Distance, Limit::Device},
    {17, ANALOG, ANALOG_POS_MAX_VAL, Conv::Distance, Limit::Device},
    {18, ANALOG, ANALOG_RANGE, Conv::Choice, Limit::None},
    {35, ANALOG, ANALOG_LIGHTDARK, Conv::Choice, Limit::None},
    {32, SERIAL, SERIAL_COM_FUNCTION, Conv::Choice, Limit::None},
    {34, SERIAL, SERIAL_ADDRESS, Conv::Choice, Limit::None},
    {33, SERIAL, SERIAL_BAUDRATE, Conv::Choice, Limit::None},
    {4, APPLI, APPLI_CV_DEPTH, Conv::Choice, Limit::None},
    {5, APPLI, APPLI_PEAK_WINDOW, Conv::Choice, Limit::None},
    {1, APPLI, APPLI_FILTER, Conv::Choice, Limit::None},
    {7, APPLI, APPLI_RANGE_LO, Conv::Distance, Limit::Device},
    {12, APPLI, APPLI_REF_POS, Conv::Distance, Limit::Device},
    {10, APPLI, APPLI_PRESET_VAL, Conv::Distance, Limit::Word},
    {9, APPLI, APPLI_OFFSET_VAL, Conv::SignedDistance, Limit::Word},
    {6, APPLI, APPLI_RANGE_UP, Conv::Distance, Limit::Device},
    {8, APPLI, APPLI_DIST_CORR, Conv::Choice, Limit::None},
    {0, APPLI, APPLI_MODE, Conv::Choice, Limit::None},
    {3, APPLI, APPLI_CV_NUM_MEAS, Conv::Choice, Limit::None},
    {2, APPLI, APPLI_AV_NUM_MEAS, Conv::Count, Limit::None},
    {27, SETTINGS, SETTINGS_LANG, Conv::Choice, Limit::None},
    {28, SETTINGS, SETTINGS_DISPLAY, Conv::Choice, Limit::None},
    {30, SETTINGS, SETTINGS_PASSW, Conv::Choice, Limit::None},
};
constexpr int kRows = sizeof kMapping / sizeof kMapping[0];
static_assert(kRows == 39, "every non-reserved word has one control");

// What each control showed at the last showing, and the word and decimals it came from.
struct Shown {
  bool valid = false;
  uint16_t word = 0;
  double value = 0.0;
  int decimals = 0;
};
Shown g_shown[kRows];

// Lists (panel handle, control) that currently end with an extra item for an unknown value.
std::vector<std::pair<int, int>> g_extraItems;

// Controls that belong to one filter or correction choice.
struct DependentRow {
  int choice;
  std::vector<int> controls;
};
const std::vector<int> kFilterControls = {APPLI_AV_NUM_MEAS, APPLI_CV_NUM_MEAS, APPLI_CV_DEPTH,
                                          APPLI_PEAK_WINDOW, APPLI_RANGE_UP,    APPLI_RANGE_LO};
const DependentRow kFilterShows[] = {
    {1, {APPLI_AV_NUM_MEAS}},
    {2, {APPLI_CV_NUM_MEAS, APPLI_CV_DEPTH}},
    {3, {APPLI_PEAK_WINDOW}},
    {4, {APPLI_RANGE_UP, APPLI_RANGE_LO}},
};
const std::vector<int> kCorrectionControls = {APPLI_OFFSET_VAL, APPLI_PRESET_VAL, APPLI_REF_POS};
const DependentRow kCorrectionShows[] = {
    {1, {APPLI_OFFSET_VAL, APPLI_PRESET_VAL}},
    {2, {APPLI_REF_POS}},
};

// Input functions that move the distance correction, per variant: {input mode, correction}.
struct InputToCorrection {
  int inputMode;
  int correction;
};
constexpr InputToCorrection kInputMovesCorrectionA[] = {{4, 1}, {5, 2}};
constexpr InputToCorrection kInputMovesCorrectionB[] = {{1, 1}};

double Scale() {
  return std::pow(10.0, glb_vorgaben.presets.decimals);
}

bool IsDistance(Conv c) {
  return c == Conv::Distance || c == Conv::SignedDistance;
}

const ControlDef* Definition(int panelConstant, int control) {
  for (const PanelDef& panel : UIR_ParaPanels()) {
    if (panel.resourceId != panelConstant) continue;
    for (const ControlDef& c : panel.controls)
      if (c.id == control) return &c;
  }
  return nullptr;
}

// Nearest integer of value x 10^d, held within the word's range.
uint16_t DistanceToWord(double value, bool isSigned) {
  const long n = std::lround(value * Scale());
  if (isSigned) return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(n, -32768L, 32767L)));
  return static_cast<uint16_t>(std::clamp(n, 0L, 65535L));
}

bool ListHasValue(int panel, int control, int value) {
  const int n = UiGetNumListItems(panel, control);
  for (int i = 0; i < n; ++i) {
    std::string label;
    int itemValue = 0;
    if (UiGetListItem(panel, control, i, &label, &itemValue) == kUiOk && itemValue == value)
      return true;
  }
  return false;
}

// Removes the extra item that an earlier showing appended to this list, if any.
void RemoveExtraItem(int panel, int control) {
  auto it = std::find(g_extraItems.begin(), g_extraItems.end(), std::make_pair(panel, control));
  if (it == g_extraItems.end()) return;
  g_extraItems.erase(it);
  std::vector<std::pair<std::string, int>> items;
  const int n = UiGetNumListItems(panel, control);
  for (int i = 0; i + 1 < n; ++i) {
    std::string label;
    int value = 0;
    UiGetListItem(panel, control, i, &label, &value);
    items.emplace_back(label, value);
  }
  UiClearList(panel, control);
  for (const auto& [label, value] : items) UiInsertListItem(panel, control, -1, label, value);
}

void ShowChoice(const MapRow& row, int panel, uint16_t word) {
  const ControlDef* def = Definition(row.panel, row.control);
  const bool isList = def && def->kind != CtrlKind::BinarySwitch;
  if (isList) {
    RemoveExtraItem(panel, row.control);
    if (!ListHasValue(panel, row.control, word)) {
      UiInsertListItem(panel, row.control, -1, std::to_string(word), word);
      g_extraItems.emplace_back(panel, row.control);
    }
  }
  UiSetCtrlInt(panel, row.control, word);
}

// The control's value as a double; false when it cannot be read (no window).
bool ReadControl(const MapRow& row, int panel, double* value) {
  if (IsDistance(row.conv)) return UiGetCtrlDouble(panel, row.control, value) == kUiOk;
  int v = 0;
  if (UiGetCtrlInt(panel, row.control, &v) != kUiOk) return false;
  *value = v;
  return true;
}

void SetRange(int panel, int control, double minimum, double maximum) {
  double oldMin = 0, oldMax = 0, increment = 0;
  UiGetCtrlRange(panel, control, &oldMin, &oldMax, &increment);
  // Never let the two limits cross on the way.
  if (minimum > oldMax) {
    UiSetCtrlMaximum(panel, control, maximum);
    UiSetCtrlMinimum(panel, control, minimum);
  } else {
    UiSetCtrlMinimum(panel, control, minimum);
    UiSetCtrlMaximum(panel, control, maximum);
  }
}

void ShowOnly(int panel, const std::vector<int>& all, const DependentRow* rows, int rowCount,
              int choice) {
  for (int control : all) UiSetCtrlVisible(panel, control, false);
  for (int i = 0; i < rowCount; ++i)
    if (rows[i].choice == choice)
      for (int control : rows[i].controls) UiSetCtrlVisible(panel, control, true);
}

}  // namespace

void B_PPAN_VergissZusatzeintrag(int panel, int control) {
  std::erase(g_extraItems, std::make_pair(panel, control));
}

void B_PPAN_VergissAlleZusatzeintraege() {
  g_extraItems.clear();
}

void B_PPAN_ZeigeParameter() {
  for (int i = 0; i < kRows; ++i) {
    const MapRow& row = kMapping[i];
    const int panel = B_PPAN_Panel(row.panel);
    const uint16_t word = PAR_GetWord(glbParameter, row.word);
    switch (row.conv) {
      case Conv::Distance:
        UiSetCtrlDouble(panel, row.control, word / Scale());
        break;
      case Conv::SignedDistance:
        UiSetCtrlDouble(panel, row.control, static_cast<int16_t>(word) / Scale());
        break;
      case Conv::Count:
        UiSetCtrlInt(panel, row.control, word);
        break;
      case Conv::Choice:
        ShowChoice(row, panel, word);
        break;
    }
    double shown = 0.0;
    g_shown[i] = {ReadControl(row, panel, &shown), word, shown, glb_vorgaben.presets.decimals};
  }
}

void B_PPAN_UebernehmeParameter() {
  for (int i = 0; i < kRows; ++i) {
    const MapRow& row = kMapping[i];
    const int panel = B_PPAN_Panel(row.panel);
    double value = 0.0;
    if (!ReadControl(row, panel, &value)) continue;  // a word stays as it is
    const Shown& shown = g_shown[i];
    // Only a distance means something else under other decimals; counts and choices do not.
    const bool sameScale = !IsDistance(row.conv) || shown.decimals == glb_vorgaben.presets.decimals;
    // Neither the user nor the window (an input mode moving the correction) changed it.
    const bool untouched =
        shown.valid && shown.value == value && !UiCtrlChangedByUser(panel, row.control);
    uint16_t word;
    if (untouched && sameScale)
      word = shown.word;  // keep what it was shown from, even if it could not show it
    else if (IsDistance(row.conv))
      word = DistanceToWord(value, row.conv == Conv::SignedDistance);
    else
      word = static_cast<uint16_t>(static_cast<int>(value));
    PAR_SetWord(glbParameter, row.word, word);
  }
}

void B_PPAN_SetzeNachkommastellen() {
  for (const MapRow& row : kMapping)
    if (IsDistance(row.conv))
      UiSetCtrlPrecision(B_PPAN_Panel(row.panel), row.control, glb_vorgaben.presets.decimals);
}

void B_PPAN_SetzeGrenzwerte() {
  const double scale = Scale();
  for (const MapRow& row : kMapping) {
    const int panel = B_PPAN_Panel(row.panel);
    if (row.limit == Limit::Device) {
      SetRange(panel, row.control, glb_vorgaben.presets.min_distance / scale,
               glb_vorgaben.presets.max_distance / scale);
    } else if (row.limit == Limit::Word) {
      const ControlDef* def = Definition(row.panel, row.control);
      if (!def) continue;
      const bool isSigned = row.conv == Conv::SignedDistance;
      const double wordMin = (isSigned ? -32768.0 : 0.0) / scale;
      const double wordMax = (isSigned ? 32767.0 : 65535.0) / scale;
      SetRange(panel, row.control, std::max(def->minimum, wordMin),
               std::min(def->maximum, wordMax));
    }
  }
}

void B_PPAN_ZeigeFilterControls(int filter) {
  ShowOnly(B_PPAN_Panel(APPLI), kFilterControls, kFilterShows, std::size(kFilterShows), filter);
}

void B_PPAN_ZeigeDistanceControls(int correction) {
  ShowOnly(B_PPAN_Panel(APPLI), kCorrectionControls, kCorrectionShows, std::size(kCorrectionShows),
           correction);
}

int filter_callback(int panel, int control, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int filter = 0;
  UiGetCtrlInt(panel, control, &filter);
  B_PPAN_ZeigeFilterControls(filter);
  return 0;
}

int distance_correction_callback(int panel, int control, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int correction = 0;
  UiGetCtrlInt(panel, control, &correction);
  B_PPAN_ZeigeDistanceControls(correction);
  return 0;
}

int input_mode_callback(int panel, int control, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int mode = 0;
  UiGetCtrlInt(panel, control, &mode);
  const bool variantB = glb_vorgaben.presets.alt_function_set != 0;
  const auto* moves = variantB ? kInputMovesCorrectionB : kInputMovesCorrectionA;
  const int count =
      variantB ? std::size(kInputMovesCorrectionB) : std::size(kInputMovesCorrectionA);
  for (int i = 0; i < count; ++i) {
    if (moves[i].inputMode != mode) continue;
    UiSetCtrlInt(B_PPAN_Panel(APPLI), APPLI_DIST_CORR, moves[i].correction);
    B_PPAN_ZeigeDistanceControls(moves[i].correction);
  }
  return 0;
}
