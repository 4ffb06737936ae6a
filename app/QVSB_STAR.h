// The application shell: start-up and shutdown, the start window with its menu bar and small
// dialogs (language, interface, about), the live measurement loop and the recording of
// measured values into semicolon-separated files with follow-on files.
#pragma once

#include <string>

#include "link/QVSB_RECORDING.h"

// ---- Start-up ---------------------------------------------------------------------------
// Runs the program: start-up, event loop, shutdown. The exit status: 0 normal end; -1 the
// user-interface run-time failed; -2 the settings store is unusable; -5 neither a sensor nor
// demo mode; 3 the start window or the version block could not be loaded.
int STA_Main(int argc, char** argv);
// Reads the command line before anything else: answers "--help" and "--version" on standard
// output and refuses unknown arguments with the usage on standard error. STA_WEITER when the
// program is to start, else the exit status (0 answered, 2 refused, 3 no version block).
constexpr int STA_WEITER = -1000;
int STA_LeseKommandozeile(int argc, char** argv);
// Registers the start window's control and menu callbacks under their definition names.
void STA_RegisterCallbacks();
// Connects to the sensor and reads its parameter record, or else switches to demo mode.
// 0 when a sensor or demo mode is in use afterwards.
int STA_VerbindeOderDemo();

// ---- Start window and menu ---------------------------------------------------------------
// Loads, scales, labels and shows the start window with its menu bar. 0, or 1 (handle -1).
int STA_OeffneStartPanel(int parent, int hidePanel, int* panelHandle, int modal);
// Puts the active catalogue's texts on the start window and its menu bar. 0.
int STA_AendereStartPanelTexte(int panel);
// Dims the elements of the measuring state (true) or of the idle state (false).
void STA_SetzeMesszustand(int panel, bool measuring);
// Asks the event loop to stop; during a measurement the stop takes effect when it has ended.
void STA_BeendeProgramm();
// True once quitting was asked for in this run.
bool STA_BeendenAngefordert();

// ---- Ports ------------------------------------------------------------------------------
// The device line of the interface dialog for COM `port`: the device path (or "no link"),
// maker and product of a USB adapter, "not present", and with a ports folder that only its
// links count.
std::string STA_ComGeraeteText(int port);
// Text 143 and, on a line of its own, why the port did not open (`result` of OpenComConfig).
std::string STA_ComOeffnenFehlerText(int result);
// Shows the port in use in the status line of the start window `panel` (cleared in demo mode).
void STA_ZeigeVerbindung(int panel);
// Shows the device of the number chosen in the interface dialog.
void STA_ZeigeComGeraet(int dialog);

// Control callbacks (act on the commit event only; result 0).
int STA_Ring_ZeigeComGeraet(int panel, int control, int event, int data1, int data2);
int STA_Button_OeffneParameterFenster(int panel, int control, int event, int data1, int data2);
int STA_ButtonBeendeProgramm(int panel, int control, int event, int data1, int data2);
int STA_Button_LadeSprachDatei(int panel, int control, int event, int data1, int data2);
int STA_AendereComPort(int panel, int control, int event, int data1, int data2);
int STA_DruckeGraph(int panel, int control, int event, int data1, int data2);

// Menu callbacks.
void STA_Menu_BeendeProgramm(int menuBar, int menuItem, int panel);
void STA_OeffneSprachAuswahlPanel(int menuBar, int menuItem, int panel);
void STA_Menu_OeffneSchnittstellenFenster(int menuBar, int menuItem, int panel);
void STA_Menu_Reconnect(int menuBar, int menuItem, int panel);
void STA_OeffneGeraeteliste(int menuBar, int menuItem, int panel);
void STA_OeffneInfoPanel(int menuBar, int menuItem, int panel);

// ---- Measurement ---------------------------------------------------------------------------
// Callback of STARTPANEL_START: connects (or stays in demo mode) and runs the loop. 0.
int STA_Button_MessRoutine(int panel, int control, int event, int data1, int data2);
// The measurement loop on the start window until its stop button or an error. 0.
int STA_MessRoutine();
// Whether the loop keeps the statistics of its values (on; benchmarks compare the rate without).
void STA_SetzeStatistikAn(bool an);
// Whether demo values come at the sensor's pace of 640 a second (on; benchmarks measure the
// loop's own cost without it).
void STA_SetzeDemoTaktAn(bool an);
// True while the measurement loop runs.
bool STA_MessungLaeuft();

// ---- Recording -----------------------------------------------------------------------------
// The file format, the recording state (fp, AnzahlZeilen, AnzahlDateien) and SpeichereMesswert
// are those of link/QVSB_RECORDING.h, shared with the command-line program.
// Callback of STARTPANEL_SPEICHERN: chooses and opens a recording file. 0.
int STA_Speichern(int panel, int control, int event, int data1, int data2);
