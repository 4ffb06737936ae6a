// The parameter window: tabs, record and controls, plausibility checks, file and sensor actions.
// The window B_PARA and its eight tab panels are loaded anew at every opening; the handles
// below are valid from B_PPAN_OeffneParaPanel until the window is closed (0 otherwise).
// Callbacks follow the run-time's one signature and return 0.
#pragma once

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
// Shows the device-type dependent controls whose preset is 1, hides the others.
void B_PPAN_HideControls();
// Dims each tab whose preset is 0, enables the others; the active tab is not changed.
void B_PPAN_EnableDisableTabs();
// Remakes "TabFont" at 13 x the smaller size factor of the window, rounded.
void B_PPAN_SkaliereTabs();
// Brings the whole window up to date with the presets and the record (after a sensor contact).
void B_PPAN_AktualisiereParaPanel();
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
