// Plausibility checks of the tab panels. They judge the controls as the user sees them, never
// the record; a refusal brings its tab to the front, explains itself and asks for the focus
// on the control to correct.
#include <cstdint>

#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

enum class Rule {
  UpperBelowLower,  // refused when first < second
  Equal,            // refused when first == second
  RangeNotAbove,    // refused when the filter is "Range" and first <= second
};

constexpr int kRangeFilter = 4;

struct CheckRow {
  int panel;
  int32_t QVS_PRESETS::*applies;
  int first;
  int second;
  Rule rule;
  int message;  // catalogue text, under title text 134
  int focus;
};

// The five checks that can refuse; the input, serial and settings tabs accept everything.
// clang-format off
constexpr CheckRow kOutputQ1 =
    {OUTPUT_Q1, &QVS_PRESETS::has_q1, OUTPUT_Q1_UP_SW_POINT, OUTPUT_Q1_LO_SW_POINT,
     Rule::UpperBelowLower, 168, OUTPUT_Q1_UP_SW_POINT};
constexpr CheckRow kOutputQ2 =
    {OUTPUT_Q2, &QVS_PRESETS::has_q2, OUTPUT_Q2_UP_SW_POINT, OUTPUT_Q2_LO_SW_POINT,
     Rule::UpperBelowLower, 168, OUTPUT_Q2_UP_SW_POINT};
constexpr CheckRow kOutputQ3 =
    {OUTPUT_Q3, &QVS_PRESETS::has_q3, OUTPUT_Q3_UP_SW_POINT, OUTPUT_Q3_LO_SW_POINT,
     Rule::UpperBelowLower, 168, OUTPUT_Q3_UP_SW_POINT};
constexpr CheckRow kAnalog =
    {ANALOG, &QVS_PRESETS::has_analog, ANALOG_POS_MIN_VAL, ANALOG_POS_MAX_VAL,
     Rule::Equal, 169, ANALOG_POS_MIN_VAL};
constexpr CheckRow kApplication =
    {APPLI, &QVS_PRESETS::has_application, APPLI_RANGE_UP, APPLI_RANGE_LO,
     Rule::RangeNotAbove, 170, APPLI_RANGE_UP};
// clang-format on

bool Refused(const CheckRow& check, int panel) {
  double first = 0, second = 0;
  UiGetCtrlDouble(panel, check.first, &first);
  UiGetCtrlDouble(panel, check.second, &second);
  switch (check.rule) {
    case Rule::UpperBelowLower:
      return first < second;
    case Rule::Equal:
      return first == second;
    case Rule::RangeNotAbove: {
      int filter = 0;
      UiGetCtrlInt(panel, APPLI_FILTER, &filter);
      return filter == kRangeFilter && first <= second;
    }
  }
  return false;
}

int Check(const CheckRow& check) {
  if (glb_vorgaben.presets.*check.applies != 1) return 0;
  // An edit still in progress has reached its control already (a press takes over what was
  // typed first); the window draws, and no other input is taken in the middle of the action.
  UiProcessDrawEvents();
  const int panel = B_PPAN_Panel(check.panel);
  if (!Refused(check, panel)) return 0;
  UiTabSetActivePanel(B_PPAN_Panel(B_PARA), B_PARA_TAB, panel);
  UiMessagePopup(glb_texte[134], glb_texte[check.message], MessageIcon::Error);
  MySetActiveCtrl(panel, check.focus);
  return -1;
}

}  // namespace

int B_PPAN_CheckInputParameters() {
  return 0;
}
int B_PPAN_CheckOutputQ1Parameters() {
  return Check(kOutputQ1);
}
int B_PPAN_CheckOutputQ2Parameters() {
  return Check(kOutputQ2);
}
int B_PPAN_CheckOutputQ3Parameters() {
  return Check(kOutputQ3);
}
int B_PPAN_CheckAnalogParameters() {
  return Check(kAnalog);
}
int B_PPAN_CheckSerialParameters() {
  return 0;
}
int B_PPAN_CheckApplicationParameters() {
  return Check(kApplication);
}
int B_PPAN_CheckSettingsParameters() {
  return 0;
}

int B_PPAN_PruefeParameter() {
  static int (*const kOrder[])() = {
      B_PPAN_CheckInputParameters,       B_PPAN_CheckOutputQ1Parameters,
      B_PPAN_CheckOutputQ2Parameters,    B_PPAN_CheckOutputQ3Parameters,
      B_PPAN_CheckAnalogParameters,      B_PPAN_CheckSerialParameters,
      B_PPAN_CheckApplicationParameters, B_PPAN_CheckSettingsParameters,
  };
  for (auto check : kOrder) {
    if (check() == -1) {
      UiSetActiveCtrl(B_PPAN_Panel(B_PARA), B_PARA_TAB);
      return -1;
    }
  }
  return 0;
}
