// Constants of the parameter window B_PARA and its eight tab panels: the panel constants are
// the resource numbers by which the panels are loaded, the control constants the fixed control
// numbers within their panel. The three output panels are identical, so their controls share
// the same numbers under three names.
#pragma once

// ---- Panels (resource numbers) ---------------------------------------------------------
constexpr int ANALOG = 1;
constexpr int APPLI = 2;
constexpr int B_PARA = 3;
constexpr int INPUT = 6;
constexpr int OUTPUT_Q1 = 7;
constexpr int OUTPUT_Q2 = 8;
constexpr int OUTPUT_Q3 = 9;
constexpr int SERIAL = 10;
constexpr int SETTINGS = 11;

// ---- B_PARA ----------------------------------------------------------------------------
constexpr int B_PARA_LADEN = 2;
constexpr int B_PARA_SPEICHERN = 3;
constexpr int B_PARA_FAC = 4;
constexpr int B_PARA_LESEN = 5;
constexpr int B_PARA_UEBERTRAGEN = 6;
constexpr int B_PARA_ENDE = 7;
constexpr int B_PARA_DECORATION_8 = 8;
constexpr int B_PARA_DECORATION_7 = 9;
constexpr int B_PARA_SW_VERSION = 10;
constexpr int B_PARA_SERIAL_NR = 11;
constexpr int B_PARA_BATCH_NR = 12;
constexpr int B_PARA_PICTURE = 13;
constexpr int B_PARA_TYP = 14;
constexpr int B_PARA_STATUS = 15;
constexpr int B_PARA_TAB = 16;
constexpr int B_PARA_DECORATION = 17;
constexpr int B_PARA_DECORATION_9 = 18;
constexpr int B_PARA_CTRL_TIMER = 19;
// Comparing the window with the sensor or a customer file, and printing its report.
constexpr int B_PARA_VERGLEICH_QVS = 20;
constexpr int B_PARA_VERGLEICH_DATEI = 21;
constexpr int B_PARA_DRUCKEN = 22;
// Saving the report as a PDF file that the program writes itself.
constexpr int B_PARA_PDF = 23;

// ---- OUTPUT_Q1, OUTPUT_Q2, OUTPUT_Q3 -----------------------------------------------------
constexpr int OUTPUT_Q1_AWT = 2;
constexpr int OUTPUT_Q1_UP_SW_POINT = 3;
constexpr int OUTPUT_Q1_LO_SW_POINT = 4;
constexpr int OUTPUT_Q1_HYSTERESIS = 5;
constexpr int OUTPUT_Q1_LIGHTDARK = 6;

constexpr int OUTPUT_Q2_AWT = 2;
constexpr int OUTPUT_Q2_UP_SW_POINT = 3;
constexpr int OUTPUT_Q2_LO_SW_POINT = 4;
constexpr int OUTPUT_Q2_HYSTERESIS = 5;
constexpr int OUTPUT_Q2_LIGHTDARK = 6;

constexpr int OUTPUT_Q3_AWT = 2;
constexpr int OUTPUT_Q3_UP_SW_POINT = 3;
constexpr int OUTPUT_Q3_LO_SW_POINT = 4;
constexpr int OUTPUT_Q3_HYSTERESIS = 5;
constexpr int OUTPUT_Q3_LIGHTDARK = 6;

// ---- INPUT -----------------------------------------------------------------------------
constexpr int INPUT_MODE = 2;
constexpr int INPUT_POLARITY = 3;

// ---- ANALOG ----------------------------------------------------------------------------
constexpr int ANALOG_POS_MIN_VAL = 2;
constexpr int ANALOG_POS_MAX_VAL = 3;
constexpr int ANALOG_RANGE = 4;
constexpr int ANALOG_LIGHTDARK = 5;

// ---- SERIAL ----------------------------------------------------------------------------
constexpr int SERIAL_COM_FUNCTION = 2;
constexpr int SERIAL_ADDRESS = 3;
constexpr int SERIAL_BAUDRATE = 4;

// ---- APPLI -----------------------------------------------------------------------------
constexpr int APPLI_MODE = 2;
constexpr int APPLI_FILTER = 3;
constexpr int APPLI_RANGE_UP = 4;
constexpr int APPLI_PEAK_WINDOW = 5;
constexpr int APPLI_AV_NUM_MEAS = 6;
constexpr int APPLI_CV_NUM_MEAS = 7;
constexpr int APPLI_CV_DEPTH = 8;
constexpr int APPLI_RANGE_LO = 9;
constexpr int APPLI_DIST_CORR = 10;
constexpr int APPLI_OFFSET_VAL = 11;
constexpr int APPLI_REF_POS = 12;
constexpr int APPLI_PRESET_VAL = 13;

// ---- SETTINGS --------------------------------------------------------------------------
constexpr int SETTINGS_DISPLAY = 2;
constexpr int SETTINGS_PASSW = 3;
constexpr int SETTINGS_LANG = 4;
