// The parameter window's pages: the window's handles, the sheet table of the tab control and
// the handle of a page by its panel constant. Every other part of the window module finds its
// pages here, so none of them needs the window's lifecycle.
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "ui/QVSB_UIR_PARA.h"

B_PPAN_WINDOW glb_ppan = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

constexpr B_PPAN_TAB B_PPAN_TABS[B_PPAN_TAB_COUNT] = {
    {OUTPUT_Q1, 20, &QVS_PRESETS::has_q1, B_PPAN_CheckOutputQ1Parameters},
    {OUTPUT_Q2, 27, &QVS_PRESETS::has_q2, B_PPAN_CheckOutputQ2Parameters},
    {OUTPUT_Q3, 93, &QVS_PRESETS::has_q3, B_PPAN_CheckOutputQ3Parameters},
    {INPUT, 9, &QVS_PRESETS::has_input, B_PPAN_CheckInputParameters},
    {ANALOG, 28, &QVS_PRESETS::has_analog, B_PPAN_CheckAnalogParameters},
    {SERIAL, 36, &QVS_PRESETS::has_serial, B_PPAN_CheckSerialParameters},
    {APPLI, 44, &QVS_PRESETS::has_application, B_PPAN_CheckApplicationParameters},
    {SETTINGS, 68, &QVS_PRESETS::has_settings, B_PPAN_CheckSettingsParameters},
};

namespace {
// The sheets are the model's tabs, in its order, with its titles and presets.
constexpr bool SheetsAreTheModelsTabs() {
  for (int i = 0; i < B_PPAN_TAB_COUNT; ++i) {
    const RecordTabRow& tab = REC_TABS[i];
    if (B_PPAN_TABS[i].panel != B_PPAN_PanelOfTab(tab.tab) ||
        B_PPAN_TABS[i].title_text != tab.title || B_PPAN_TABS[i].enabled != tab.enabled)
      return false;
  }
  return true;
}
static_assert(SheetsAreTheModelsTabs(), "one sheet per tab of the record's model");
}  // namespace

int* B_PPAN_PanelHandleSlot(int panelConstant) {
  switch (panelConstant) {
    case B_PARA:
      return &glb_ppan.para;
    case OUTPUT_Q1:
      return &glb_ppan.output_q1;
    case OUTPUT_Q2:
      return &glb_ppan.output_q2;
    case OUTPUT_Q3:
      return &glb_ppan.output_q3;
    case INPUT:
      return &glb_ppan.input;
    case ANALOG:
      return &glb_ppan.analog;
    case SERIAL:
      return &glb_ppan.serial;
    case APPLI:
      return &glb_ppan.appli;
    case SETTINGS:
      return &glb_ppan.settings;
    default:
      return nullptr;
  }
}

int B_PPAN_Panel(int panelConstant) {
  int* slot = B_PPAN_PanelHandleSlot(panelConstant);
  return slot ? *slot : 0;
}
