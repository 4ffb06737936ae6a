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
#include "link/QVSB_RECORD.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/utilities.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// What a word is (distance, choice, ...), its limits and what shows it come from the record's
// model; the window adds where it is shown.
using Conv = WordKind;

struct MapRow {
  int word;
  int panel;
  int control;
  Conv conv;
};
constexpr MapRow Row(int word, int panel, int control) {
  return {word, panel, control, REC_WORDS[word].kind};
}

// In the order in which the record is shown. The take-over walks the same rows: each row owns
// its word, so the order has no effect there.
constexpr MapRow kMapping[] = {
    Row(20, OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT),
    Row(19, OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT),
    Row(21, OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS),
    Row(22, OUTPUT_Q1, OUTPUT_Q1_LIGHTDARK),
    Row(40, OUTPUT_Q1, OUTPUT_Q1_AWT),
    Row(24, OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT),
    Row(23, OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT),
    Row(25, OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS),
    Row(26, OUTPUT_Q2, OUTPUT_Q2_LIGHTDARK),
    Row(41, OUTPUT_Q2, OUTPUT_Q2_AWT),
    Row(37, OUTPUT_Q3, OUTPUT_Q3_UP_SW_POINT),
    Row(36, OUTPUT_Q3, OUTPUT_Q3_LO_SW_POINT),
    Row(38, OUTPUT_Q3, OUTPUT_Q3_HYSTERESIS),
    Row(39, OUTPUT_Q3, OUTPUT_Q3_LIGHTDARK),
    Row(42, OUTPUT_Q3, OUTPUT_Q3_AWT),
    Row(14, INPUT, INPUT_MODE),
    Row(15, INPUT, INPUT_POLARITY),
    Row(16, ANALOG, ANALOG_POS_MIN_VAL),
    Row(17, ANALOG, ANALOG_POS_MAX_VAL),
    Row(18, ANALOG, ANALOG_RANGE),
    Row(35, ANALOG, ANALOG_LIGHTDARK),
    Row(32, SERIAL, SERIAL_COM_FUNCTION),
    Row(34, SERIAL, SERIAL_ADDRESS),
    Row(33, SERIAL, SERIAL_BAUDRATE),
    Row(4, APPLI, APPLI_CV_DEPTH),
    Row(5, APPLI, APPLI_PEAK_WINDOW),
    Row(1, APPLI, APPLI_FILTER),
    Row(7, APPLI, APPLI_RANGE_LO),
    Row(12, APPLI, APPLI_REF_POS),
    Row(10, APPLI, APPLI_PRESET_VAL),
    Row(9, APPLI, APPLI_OFFSET_VAL),
    Row(6, APPLI, APPLI_RANGE_UP),
    Row(8, APPLI, APPLI_DIST_CORR),
    Row(0, APPLI, APPLI_MODE),
    Row(3, APPLI, APPLI_CV_NUM_MEAS),
    Row(2, APPLI, APPLI_AV_NUM_MEAS),
    Row(27, SETTINGS, SETTINGS_LANG),
    Row(28, SETTINGS, SETTINGS_DISPLAY),
    Row(30, SETTINGS, SETTINGS_PASSW),
};
constexpr int kRows = static_cast<int>(std::size(kMapping));

// Every word the model shows has exactly one control here, on the panel of its tab.
constexpr bool EveryShownWordOnce() {
  for (const RecordWord& w : REC_WORDS) {
    int rows = 0;
    for (const MapRow& row : kMapping) rows += row.word == w.number;
    if (rows != (w.kind == WordKind::Reserved ? 0 : 1)) return false;
  }
  for (const MapRow& row : kMapping)
    if (B_PPAN_PanelOfTab(REC_WORDS[row.word].tab) != row.panel) return false;
  return true;
}
static_assert(kRows == REC_ShownWordCount(), "every shown word has one control");
static_assert(EveryShownWordOnce(), "each control sits on the tab of its word");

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

double Scale() {
  return std::pow(10.0, glb_vorgaben.presets.decimals);
}

bool IsDistance(Conv c) {
  return c == Conv::Distance || c == Conv::SignedDistance;
}

bool IsChoice(Conv c) {
  return c == Conv::Choice || c == Conv::Switch;
}

const ControlDef* Definition(int panelConstant, int control) {
  for (const PanelDef& panel : UIR_ParaPanels()) {
    if (panel.resourceId != panelConstant) continue;
    for (const ControlDef& c : panel.controls)
      if (c.id == control) return &c;
  }
  return nullptr;
}

// The limits of a distance control under the connected type, in mm, from the model: the
// measuring range, or the field's range narrowed to what the word can hold. False for rows
// that keep the ranges of their definitions.
bool LimitsOf(const MapRow& row, double* minimum, double* maximum) {
  long low = 0, high = 0;
  if (!IsDistance(row.conv) || !REC_Limits(REC_WORDS[row.word], glb_vorgaben.presets, &low, &high))
    return false;
  *minimum = low / Scale();
  *maximum = high / Scale();
  return true;
}

// A distance in mm as the window writes it: the connected type's decimals and the
// separator of the program's language.
std::string Millimetres(double value) {
  std::string text = FormatFixed(value, glb_vorgaben.presets.decimals);
  std::replace(text.begin(), text.end(), '.', UiGetDecimalSeparator());
  return text;
}

std::string Filled(const char* text, const std::vector<std::string>& values) {
  return INI_TextMitWerten(text, values);
}

// What a person reads as the field's name: its label without mnemonic marker and colon.
std::string FieldName(int panel, int control) {
  std::string label = UiGetCtrlLabel(panel, control);
  for (std::size_t at; (at = label.find("__")) != std::string::npos;) label.erase(at, 2);
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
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

// Shows a choice; false when the control cannot show the word as it is. A list then gets an
// extra item with the number; the password switch shows its off state, whatever it showed
// before, so the same word always looks the same.
bool ShowChoice(const MapRow& row, int panel, uint16_t word) {
  const ControlDef* def = Definition(row.panel, row.control);
  const bool isList = def && def->kind != CtrlKind::BinarySwitch;
  if (isList) {
    RemoveExtraItem(panel, row.control);
    if (!ListHasValue(panel, row.control, word)) {
      UiInsertListItem(panel, row.control, -1, std::to_string(word), word);
      g_extraItems.emplace_back(panel, row.control);
    }
    UiSetCtrlInt(panel, row.control, word);
    return true;
  }
  const bool shows = def && (word == def->onValue || word == def->offValue);
  UiSetCtrlInt(panel, row.control, shows ? word : def ? def->offValue : 0);
  return shows;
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

// Hides every control that depends on the choice `by` and shows those of value `choice`.
void ShowOnly(ShownBy by, int choice) {
  for (const MapRow& row : kMapping) {
    const RecordWord& word = REC_WORDS[row.word];
    if (word.shownBy != by) continue;
    UiSetCtrlVisible(B_PPAN_Panel(row.panel), row.control, word.shownFor == choice);
  }
}

// Whether row `i`, holding `value`, gives back the word it was shown from: neither the user
// nor the window (an input mode moving the correction) changed it, and a distance still means
// the same under the connected type's decimals.
bool KeepsStoredWord(int i, int panel, double value) {
  const Shown& shown = g_shown[i];
  const MapRow& row = kMapping[i];
  const bool sameScale = !IsDistance(row.conv) || shown.decimals == glb_vorgaben.presets.decimals;
  return shown.valid && shown.value == value && !UiCtrlChangedByUser(panel, row.control) &&
         sameScale;
}

// Whether the tab of a panel constant applies to the connected type.
bool TabApplies(int panelConstant) {
  for (const B_PPAN_TAB& tab : B_PPAN_TABS)
    if (tab.panel == panelConstant) return glb_vorgaben.presets.*tab.enabled == 1;
  return true;
}

const MapRow* RowOfWord(int n) {
  for (const MapRow& row : kMapping)
    if (row.word == n) return &row;
  return nullptr;
}

}  // namespace

bool B_PPAN_FeldVonWort(int n, int* panelConstant, int* control) {
  const MapRow* row = RowOfWord(n);
  if (!row) return false;
  *panelConstant = row->panel;
  *control = row->control;
  return true;
}

std::vector<B_PPAN_FELD> B_PPAN_FelderDerSeite(int panelConstant) {
  std::vector<B_PPAN_FELD> fields;
  for (const MapRow& row : kMapping)
    if (row.panel == panelConstant) fields.push_back({row.word, row.panel, row.control});
  // In the order a person reads the page: by the rows of its definition.
  auto place = [](const B_PPAN_FELD& f) {
    const ControlDef* def = Definition(f.panel, f.control);
    return def ? def->row * 100 + def->column : 0;
  };
  std::stable_sort(fields.begin(), fields.end(),
                   [&](const B_PPAN_FELD& a, const B_PPAN_FELD& b) { return place(a) < place(b); });
  return fields;
}

bool B_PPAN_WortAlsText(int n, uint16_t word, std::string* text) {
  const RecordWord* model = REC_Word(n);
  if (!model || model->kind == WordKind::Reserved) return false;
  *text = REC_ValueText(*model, word, glb_vorgaben.presets, UiGetDecimalSeparator());
  // Stated as stored, never held to what the field could show, and marked as such.
  if (!REC_Fits(*model, word, glb_vorgaben.presets)) *text = Filled(glb_texte[224], {*text});
  return true;
}

std::string B_PPAN_Feldname(int panel, int control) {
  return FieldName(panel, control);
}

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
    // The stored value as the field stands for it, and whether the field can show it.
    double meant = word;
    bool fits = true;
    switch (row.conv) {
      case Conv::Distance:
      case Conv::SignedDistance:
        meant = (row.conv == Conv::SignedDistance ? static_cast<int16_t>(word) : word) / Scale();
        UiSetCtrlDouble(panel, row.control, meant);
        break;
      case Conv::Count:
        UiSetCtrlInt(panel, row.control, word);
        break;
      case Conv::Choice:
      case Conv::Switch:
        fits = ShowChoice(row, panel, word);
        break;
      case Conv::Reserved:
        break;
    }
    double shown = 0.0;
    const bool valid = ReadControl(row, panel, &shown);
    g_shown[i] = {valid, word, shown, glb_vorgaben.presets.decimals};
    // A numeric field held to its limits shows another value than the stored one.
    if (valid && !IsChoice(row.conv))
      fits = std::lround(shown * (IsDistance(row.conv) ? Scale() : 1.0)) ==
             std::lround(meant * (IsDistance(row.conv) ? Scale() : 1.0));
    const std::string stored =
        IsDistance(row.conv) ? Millimetres(meant) + " mm" : std::to_string(word);
    UiSetCtrlMark(panel, row.control, fits ? "" : Filled(glb_texte[182], {stored}));
  }
}

int B_PPAN_PruefeWertebereiche() {
  for (int i = 0; i < kRows; ++i) {
    const MapRow& row = kMapping[i];
    if (!IsDistance(row.conv) || !TabApplies(row.panel)) continue;
    const int panel = B_PPAN_Panel(row.panel);
    double value = 0.0, minimum = 0.0, maximum = 0.0;
    if (!ReadControl(row, panel, &value) || KeepsStoredWord(i, panel, value)) continue;
    if (!LimitsOf(row, &minimum, &maximum)) continue;
    const double scale = Scale();
    const long word = std::lround(value * scale);
    if (word >= std::lround(minimum * scale) && word <= std::lround(maximum * scale)) continue;
    // Refused like a failed check: its tab in front, the reason, the focus on the field.
    UiTabSetActivePanel(B_PPAN_Panel(B_PARA), B_PARA_TAB, panel);
    UiMessagePopup(glb_texte[134],
                   Filled(glb_texte[181], {FieldName(panel, row.control), Millimetres(minimum),
                                           Millimetres(maximum)}),
                   MessageIcon::Error);
    MySetActiveCtrl(panel, row.control);
    UiSetActiveCtrl(B_PPAN_Panel(B_PARA), B_PARA_TAB);
    return -1;
  }
  return 0;
}

void B_PPAN_UebernehmeParameter() {
  B_PPAN_UebernehmeParameterIn(&glbParameter);
}

void B_PPAN_UebernehmeParameterIn(QVS_PARAMETER* record) {
  for (int i = 0; i < kRows; ++i) {
    const MapRow& row = kMapping[i];
    const int panel = B_PPAN_Panel(row.panel);
    double value = 0.0;
    if (!ReadControl(row, panel, &value)) continue;  // a word stays as it is
    uint16_t word;
    if (KeepsStoredWord(i, panel, value))
      word = g_shown[i].word;  // keep what it was shown from, even if it could not show it
    else if (IsDistance(row.conv))
      word = DistanceToWord(value, row.conv == Conv::SignedDistance);
    else
      word = static_cast<uint16_t>(static_cast<int>(value));
    PAR_SetWord(*record, row.word, word);
  }
}

void B_PPAN_SetzeNachkommastellen() {
  for (const MapRow& row : kMapping)
    if (IsDistance(row.conv))
      UiSetCtrlPrecision(B_PPAN_Panel(row.panel), row.control, glb_vorgaben.presets.decimals);
}

void B_PPAN_SetzeGrenzwerte() {
  for (const MapRow& row : kMapping) {
    double minimum = 0.0, maximum = 0.0;
    if (LimitsOf(row, &minimum, &maximum))
      SetRange(B_PPAN_Panel(row.panel), row.control, minimum, maximum);
  }
}

void B_PPAN_ZeigeFilterControls(int filter) {
  ShowOnly(ShownBy::Filter, filter);
}

void B_PPAN_ZeigeDistanceControls(int correction) {
  ShowOnly(ShownBy::Correction, correction);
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
  const int correction = REC_CorrectionForInput(static_cast<uint16_t>(mode), glb_vorgaben.presets);
  if (correction < 0) return 0;
  UiSetCtrlInt(B_PPAN_Panel(APPLI), APPLI_DIST_CORR, correction);
  B_PPAN_ZeigeDistanceControls(correction);
  return 0;
}
