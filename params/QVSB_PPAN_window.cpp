// Parameter window lifecycle: opening, device-type dependent controls and tabs, tab font
// scaling, the tab-change check, the window refresh and closing.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/QVSB_PROG.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {
QVS_PARAMETER g_letzterAbgleich = {};
std::string g_programmVersion;
}  // namespace

void B_PPAN_MerkeAbgleich() {
  g_letzterAbgleich = glbParameter;
}

const QVS_PARAMETER& B_PPAN_LetzterAbgleich() {
  return g_letzterAbgleich;
}

void B_PPAN_SetzeProgrammVersion(const std::string& version) {
  g_programmVersion = version;
}

const std::string& B_PPAN_ProgrammVersion() {
  return g_programmVersion;
}

namespace {

constexpr int kTabFontSize = 13;
constexpr const char* kTabFont = "TabFont";

void MakeTabFont(int size) {
  UiCreateMetaFont(kTabFont, size, false, false, false, false);
  UiTabSetLabelFont(glb_ppan.para, B_PARA_TAB, kTabFont);
}

}  // namespace

void B_PPAN_OeffneParaPanel() {
  // 1.-3. The window, its design size, then fitted to the screen.
  glb_ppan.para = UiLoadPanel(0, B_PARA);
  UiGetPanelSize(glb_ppan.para, &glb_ppan.design_height, &glb_ppan.design_width);
  PRG_ScaleToScreen(glb_ppan.para, 90);

  // 4. The tab panels, as children of the window (their handles may repeat earlier ones).
  B_PPAN_VergissAlleZusatzeintraege();
  for (int resource : {OUTPUT_Q1, OUTPUT_Q2, OUTPUT_Q3, INPUT, ANALOG, SERIAL, APPLI, SETTINGS})
    *B_PPAN_PanelHandleSlot(resource) = UiLoadPanel(glb_ppan.para, resource);

  // 5. Texts, identification, decimals and limits before the values, then the values.
  B_PPAN_AendereParaPanelTexte();
  B_PPAN_ZeigeSensorkenung();
  B_PPAN_SetzeNachkommastellen();
  B_PPAN_SetzeGrenzwerte();
  B_PPAN_HideControls();
  B_PPAN_ZeigeParameter();
  B_PPAN_ZeigeFilterControls(glbParameter.measure_filter);
  B_PPAN_ZeigeDistanceControls(glbParameter.dist_corr);

  // 6.-7. The tab control; the first sheet added becomes the active one.
  UiTabFromCanvas(glb_ppan.para, B_PARA_TAB);
  UiTabSetStretch(glb_ppan.para, B_PARA_TAB, true);
  for (const B_PPAN_TAB& tab : B_PPAN_TABS)
    UiTabInsertPanel(glb_ppan.para, B_PARA_TAB, -1, B_PPAN_Panel(tab.panel));

  // 8.-10.
  B_PPAN_EnableDisableTabs();
  MakeTabFont(kTabFontSize);
  // The start window has just read the record (or fallen back to the demo record).
  B_PPAN_MerkeAbgleich();
  UiDisplayPanel(glb_ppan.para);
}

void B_PPAN_HideControls() {
  // The fields whose preset in the record's model decides whether the type shows them.
  for (const RecordWord& word : REC_WORDS) {
    int panelConstant = 0, control = 0;
    if (!word.typeShows || !B_PPAN_FeldVonWort(word.number, &panelConstant, &control)) continue;
    UiSetCtrlVisible(B_PPAN_Panel(panelConstant), control,
                     glb_vorgaben.presets.*word.typeShows == 1);
  }
}

void B_PPAN_EnableDisableTabs() {
  for (const B_PPAN_TAB& tab : B_PPAN_TABS)
    UiTabSetDimmed(glb_ppan.para, B_PARA_TAB, B_PPAN_Panel(tab.panel),
                   glb_vorgaben.presets.*tab.enabled == 0);
}

void B_PPAN_SkaliereTabs() {
  int height = 0, width = 0;
  UiGetPanelSize(glb_ppan.para, &height, &width);
  if (glb_ppan.design_width <= 0 || glb_ppan.design_height <= 0) return;
  double factor = std::min(static_cast<double>(width) / glb_ppan.design_width,
                           static_cast<double>(height) / glb_ppan.design_height);
  MakeTabFont(static_cast<int>(std::lround(kTabFontSize * factor)));
}

void B_PPAN_AktualisiereParaPanel() {
  B_PPAN_AendereParaPanelTexte();
  B_PPAN_ZeigeSensorkenung();
  B_PPAN_SetzeNachkommastellen();
  B_PPAN_SetzeGrenzwerte();
  B_PPAN_HideControls();
  B_PPAN_ZeigeParameter();
  B_PPAN_ZeigeFilterControls(glbParameter.measure_filter);
  B_PPAN_ZeigeDistanceControls(glbParameter.dist_corr);
  B_PPAN_EnableDisableTabs();
}

int parapanel_callback(int, int, int event, int, int) {
  if (event == EVENT_PANEL_SIZE) B_PPAN_SkaliereTabs();
  return 0;
}

int tab_callback(int, int, int event, int, int previousPanel) {
  if (event != EVENT_TAB_CHANGED || !glb_ppan.tab_guard) return 0;
  // A failing check brings its own tab back; the guard swallows that nested change.
  glb_ppan.tab_guard = 0;
  for (const B_PPAN_TAB& tab : B_PPAN_TABS) {
    if (previousPanel != 0 && previousPanel == B_PPAN_Panel(tab.panel)) {
      tab.check();
      break;
    }
  }
  glb_ppan.tab_guard = 1;
  return 0;
}

int B_PPAN_ParametrierungBeenden(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  PRG_SkaliereMesswertAnzeigen();
  UiDisplayPanel(glb_system.start_panel);
  UiDiscardPanel(glb_ppan.para);
  for (int resource :
       {B_PARA, OUTPUT_Q1, OUTPUT_Q2, OUTPUT_Q3, INPUT, ANALOG, SERIAL, APPLI, SETTINGS})
    *B_PPAN_PanelHandleSlot(resource) = 0;
  my_panel = 0;
  my_control = 0;
  glb_ppan.tab_guard = 1;
  return 0;
}

void B_PPAN_RegisterCallbacks() {
  struct Named {
    const char* name;
    UiCallback callback;
  };
  static constexpr Named kCallbacks[] = {
      {"parapanel_callback", parapanel_callback},
      {"tab_callback", tab_callback},
      {"my_set_active_ctrl_timer", my_set_active_ctrl_timer},
      {"B_PPAN_ParametrierungBeenden", B_PPAN_ParametrierungBeenden},
      {"B_PPAN_LadeParameterVonDatei", B_PPAN_LadeParameterVonDatei},
      {"B_PPAN_SpeichereParameterInDatei", B_PPAN_SpeichereParameterInDatei},
      {"B_PPAN_LiesParameterVonQVS", B_PPAN_LiesParameterVonQVS},
      {"B_PPAN_SendeParameterAnQVS", B_PPAN_SendeParameterAnQVS},
      {"B_PPAN_FactorySettings", B_PPAN_FactorySettings},
      {"filter_callback", filter_callback},
      {"distance_correction_callback", distance_correction_callback},
      {"input_mode_callback", input_mode_callback},
      {"B_PPAN_VergleicheMitQVS", B_PPAN_VergleicheMitQVS},
      {"B_PPAN_VergleicheMitDatei", B_PPAN_VergleicheMitDatei},
      {"B_PPAN_DruckeParameter", B_PPAN_DruckeParameter},
      {"B_PPAN_SaveReportAsPdf", B_PPAN_SaveReportAsPdf},
  };
  for (const Named& c : kCallbacks) UiRegisterCallback(c.name, c.callback);
  B_PPAN_MeldeAbgelehnteEingaben();
}
