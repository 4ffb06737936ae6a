// The parameter window: tabs, record and controls, plausibility checks, file and sensor actions.
// The window B_PARA and its eight tab panels are loaded anew at every opening; the handles
// below are valid from B_PPAN_OeffneParaPanel until the window is closed (0 otherwise).
// Callbacks follow the run-time's one signature and return 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct QVS_PARAMETER;

// Module state of the open window.
struct B_PPAN_WINDOW {
  int para;  // B_PARA, 0 while closed
  int output_q1, output_q2, output_q3, input, analog, serial, appli, settings;
  int design_width;  // size as loaded, before fitting to the screen
  int design_height;
  int tab_guard;  // 1, cleared only while a tab-change check runs
};
extern B_PPAN_WINDOW glb_ppan;
// Pending focus request (panel handle and control number), 0 when none.
extern int my_panel;
extern int my_control;

// Handle of the loaded panel with that constant (B_PARA, OUTPUT_Q1, ...); 0 when not loaded.
int B_PPAN_Panel(int panelConstant);

// ---- Window lifecycle (QVSB_PPAN_window.cpp) ------------------------------------------
// Builds and shows the parameter window (the caller has hidden the start window).
void B_PPAN_OeffneParaPanel();
// Registers the window's callbacks by the names its definitions use.
void B_PPAN_RegisterCallbacks();
// Lets the window's status line name a field that refuses the text typed into it
// (QVSB_PPAN_refused.cpp); B_PPAN_RegisterCallbacks does it.
void B_PPAN_MeldeAbgelehnteEingaben();
// Shows the device-type dependent controls whose preset is 1, hides the others.
void B_PPAN_HideControls();
// Dims each tab whose preset is 0, enables the others; the active tab is not changed.
void B_PPAN_EnableDisableTabs();
// Remakes "TabFont" at 13 x the smaller size factor of the window, rounded.
void B_PPAN_SkaliereTabs();
// Brings the whole window up to date with the presets and the record (after a sensor contact).
void B_PPAN_AktualisiereParaPanel();
// Remembers glbParameter as the record last read from or sent to the sensor, from which the
// report tells edits apart.
void B_PPAN_MerkeAbgleich();
// The record last read from or sent to the sensor (in demo mode: to the demo device).
const QVS_PARAMETER& B_PPAN_LetzterAbgleich();
// The product version the report names; start-up hands it over.
void B_PPAN_SetzeProgrammVersion(const std::string& version);
const std::string& B_PPAN_ProgrammVersion();
// Asks for the focus on `control` of `panel` one timer tick later.
void MySetActiveCtrl(int panel, int control);
int parapanel_callback(int panel, int control, int event, int eventData1, int eventData2);
int tab_callback(int panel, int control, int event, int eventData1, int eventData2);
int my_set_active_ctrl_timer(int panel, int control, int event, int eventData1, int eventData2);
int B_PPAN_ParametrierungBeenden(int panel, int control, int event, int eventData1, int eventData2);

// ---- Texts (QVSB_PPAN_texts.cpp) ------------------------------------------------------
// Writes titles, labels, captions and list items from the active catalogue.
void B_PPAN_AendereParaPanelTexte();
// Fills type, batch, serial number and software version from the identification.
void B_PPAN_ZeigeSensorkenung();

// ---- Record and controls (QVSB_PPAN_record.cpp) ---------------------------------------
// Record to the 39 controls.
void B_PPAN_ZeigeParameter();
// The 39 controls to the record; reserved words are not touched.
void B_PPAN_UebernehmeParameter();
// The same into `record` (a copy to compare), glbParameter untouched.
void B_PPAN_UebernehmeParameterIn(QVS_PARAMETER* record);
// One field of a tab panel: the word it shows, its panel constant and control.
struct B_PPAN_FELD {
  int word;
  int panel;
  int control;
};
// The field that shows word n (0..49); false for a reserved word, which no field shows.
bool B_PPAN_FeldVonWort(int n, int* panelConstant, int* control);
// The fields of a tab panel in reading order (by the rows of its definition).
std::vector<B_PPAN_FELD> B_PPAN_FelderDerSeite(int panelConstant);
// `word` as the field of word n would show it, in the window's units and list texts
// ("123.4 mm", "Dark switching"); false when no field shows word n or its field cannot show
// that value.
bool B_PPAN_WortAlsText(int n, uint16_t word, std::string* text);
// A field's label as a person reads it: without mnemonic marker and trailing colon.
std::string B_PPAN_Feldname(int panel, int control);
// Refuses, like a failed check, the first distance on a tab of the connected type whose
// value would be taken over outside that type's limits (a sensor with other decimals or
// another range was plugged in): its tab in front, message 181 naming the field and the
// limits, the focus on the field. 0 all fit, -1 refused.
int B_PPAN_PruefeWertebereiche();
// Gives the distance controls `decimals` digits after the point.
void B_PPAN_SetzeNachkommastellen();
// Device-type limits of the bounded distance controls; 16-bit limits of the others.
void B_PPAN_SetzeGrenzwerte();
// Shows the controls of filter choice `filter`, hides the other filter controls.
void B_PPAN_ZeigeFilterControls(int filter);
// Shows the controls of correction choice `correction`, hides the other correction controls.
void B_PPAN_ZeigeDistanceControls(int correction);
int filter_callback(int panel, int control, int event, int eventData1, int eventData2);
int distance_correction_callback(int panel, int control, int event, int eventData1, int eventData2);
int input_mode_callback(int panel, int control, int event, int eventData1, int eventData2);

// ---- Checks (QVSB_PPAN_checks.cpp): 0 pass (or tab not applicable), -1 refused ----------
int B_PPAN_CheckInputParameters();
int B_PPAN_CheckOutputQ1Parameters();
int B_PPAN_CheckOutputQ2Parameters();
int B_PPAN_CheckOutputQ3Parameters();
int B_PPAN_CheckAnalogParameters();
int B_PPAN_CheckSerialParameters();
int B_PPAN_CheckApplicationParameters();
int B_PPAN_CheckSettingsParameters();
// Runs the eight checks in their order up to the first refusal, which puts the focus on
// B_PARA_TAB. 0 all passed, -1 refused.
int B_PPAN_PruefeParameter();

// ---- Actions (QVSB_PPAN_actions.cpp) --------------------------------------------------
int B_PPAN_LadeParameterVonDatei(int panel, int control, int event, int eventData1, int eventData2);
int B_PPAN_SpeichereParameterInDatei(int panel, int control, int event, int eventData1,
                                     int eventData2);
int B_PPAN_LiesParameterVonQVS(int panel, int control, int event, int eventData1, int eventData2);
int B_PPAN_SendeParameterAnQVS(int panel, int control, int event, int eventData1, int eventData2);
int B_PPAN_FactorySettings(int panel, int control, int event, int eventData1, int eventData2);

// ---- Comparing (QVSB_PPAN_compare.cpp): lists what differs between the window and the
// sensor's record or a customer file; changes neither the window, the record, the sensor nor
// the file.
int B_PPAN_VergleicheMitQVS(int panel, int control, int event, int eventData1, int eventData2);
int B_PPAN_VergleicheMitDatei(int panel, int control, int event, int eventData1, int eventData2);
// The difference lines between record `window` (the window taken over) and `other`: fields tab
// by tab in the window's units and list texts, then the other words by number in hexadecimal.
// `otherText` is the catalogue text of one line (203 the sensor, 204 a file).
std::vector<std::string> B_PPAN_Unterschiede(const QVS_PARAMETER& window,
                                             const QVS_PARAMETER& other, int otherText);

// ---- Report (QVSB_PPAN_report.cpp) ----------------------------------------------------
// Prints the window as it stands (identification, every tab, the other words) through the
// print dialog.
int B_PPAN_DruckeParameter(int panel, int control, int event, int eventData1, int eventData2);
// Saves the same report as a PDF file chosen in the customer folder; the status line says
// whether the file was written whole (an earlier file stays as it was when not).
int B_PPAN_SaveReportAsPdf(int panel, int control, int event, int eventData1, int eventData2);
