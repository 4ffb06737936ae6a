// Plausibility checks of the tab panels: the rules of the record's model, judged on what the
// controls as the user sees them would take over (glbParameter itself is not consulted); a
// refusal brings its tab to the front, explains itself and asks for the focus on the control
// to correct. The input, serial and settings tabs have no rule and accept everything.
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// Refuses like the window always has: the tab in front, the reason, the focus on the field.
int Refuse(const RecordRule& rule) {
  int panelConstant = 0, control = 0;
  B_PPAN_FeldVonWort(rule.focus, &panelConstant, &control);
  const int panel = B_PPAN_Panel(panelConstant);
  UiTabSetActivePanel(B_PPAN_Panel(B_PARA), B_PARA_TAB, panel);
  UiMessagePopup(glb_texte[134], glb_texte[rule.message], MessageIcon::Error);
  MySetActiveCtrl(panel, control);
  return -1;
}

// The check of one tab: the model's rules of that tab in their order, judged on the record the
// take-over would produce from the controls as they stand; the first refusal speaks.
int Check(RecordTab tab) {
  if (!REC_RuleOfTab(tab) || !REC_TabApplies(tab, glb_vorgaben.presets)) return 0;
  // An edit still in progress has reached its control already (a press takes over what was
  // typed first); the window draws, and no other input is taken in the middle of the action.
  UiProcessDrawEvents();
  const QVS_PARAMETER record = B_PPAN_Fensterdatensatz();
  for (const RecordRule& rule : REC_RULES)
    if (rule.tab == tab && REC_RuleRefuses(rule, record, glb_vorgaben.presets)) return Refuse(rule);
  return 0;
}

}  // namespace

int B_PPAN_CheckInputParameters() {
  return Check(RecordTab::Input);
}
int B_PPAN_CheckOutputQ1Parameters() {
  return Check(RecordTab::OutputQ1);
}
int B_PPAN_CheckOutputQ2Parameters() {
  return Check(RecordTab::OutputQ2);
}
int B_PPAN_CheckOutputQ3Parameters() {
  return Check(RecordTab::OutputQ3);
}
int B_PPAN_CheckAnalogParameters() {
  return Check(RecordTab::Analog);
}
int B_PPAN_CheckSerialParameters() {
  return Check(RecordTab::Serial);
}
int B_PPAN_CheckApplicationParameters() {
  return Check(RecordTab::Application);
}
int B_PPAN_CheckSettingsParameters() {
  return Check(RecordTab::Settings);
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
