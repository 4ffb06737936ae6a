// Texts of the parameter window from the active catalogue, and the identification fields.
#include <cstring>
#include <string>

#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// A list item: catalogue text and the value it stands for.
struct Item {
  int text;
  int value;
};
struct ItemList {
  const Item* items;
  int count;
};
template <int N>
constexpr ItemList List(const Item (&items)[N]) {
  return {items, N};
}

constexpr Item kInputModeA[] = {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}};
constexpr Item kInputModeB[] = {{91, 0}, {15, 1}, {13, 2}, {14, 3}, {92, 4}};
constexpr Item kPolarity[] = {{18, 0}, {19, 1}};
constexpr Item kLightDark[] = {{25, 0}, {26, 1}};
constexpr Item kAnalogRange[] = {{32, 0}, {33, 1}, {34, 2}, {35, 3}};
constexpr Item kComFunction[] = {{38, 0}, {39, 1}, {40, 2}, {41, 3}};
constexpr Item kModeA[] = {{46, 0}, {47, 1}, {48, 2}, {49, 3}};
constexpr Item kModeB[] = {{46, 0}, {47, 1}, {48, 2}};
constexpr Item kFilter[] = {{52, 0}, {53, 1}, {54, 2}, {55, 3}, {56, 4}};
constexpr Item kCvDepth[] = {{65, 0}, {66, 1}, {67, 2}};
constexpr Item kPeakWindow[] = {{78, 0}, {79, 1}};
constexpr Item kDistCorrA[] = {{86, 0}, {87, 1}, {88, 2}};
constexpr Item kDistCorrB[] = {{86, 0}, {87, 1}};
constexpr Item kDisplayLanguage[] = {{70, 0}, {71, 1}, {72, 2}};
constexpr Item kDisplay[] = {{74, 0}, {75, 1}, {76, 2}};

constexpr ItemList kKept = {nullptr, 0};

// One element: control 0 is the panel title; a list with items is refilled, variant B where
// the device type asks for the alternative function set (same as A when not given).
struct TextRow {
  int panel;
  int control;
  int text;
  ItemList variantA = kKept;
  ItemList variantB = kKept;
};

// In the order in which they are written: window, INPUT, outputs, ANALOG, SERIAL, APPLI,
// SETTINGS.
const TextRow kTexts[] = {
    {B_PARA, 0, 0},
    {B_PARA, B_PARA_TYP, 1},
    {B_PARA, B_PARA_BATCH_NR, 2},
    {B_PARA, B_PARA_SERIAL_NR, 83},
    {B_PARA, B_PARA_SW_VERSION, 3},
    {B_PARA, B_PARA_LADEN, 4},
    {B_PARA, B_PARA_SPEICHERN, 5},
    {B_PARA, B_PARA_LESEN, 6},
    {B_PARA, B_PARA_UEBERTRAGEN, 7},
    {B_PARA, B_PARA_ENDE, 8},
    {B_PARA, B_PARA_FAC, 84},
    {B_PARA, B_PARA_VERGLEICH_QVS, 194},
    {B_PARA, B_PARA_VERGLEICH_DATEI, 195},
    {B_PARA, B_PARA_DRUCKEN, 196},
    {B_PARA, B_PARA_PDF, 260},

    {INPUT, 0, 9},
    {INPUT, INPUT_MODE, 10, List(kInputModeA), List(kInputModeB)},
    {INPUT, INPUT_POLARITY, 17, List(kPolarity)},

    {OUTPUT_Q1, 0, 20},
    {OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 21},
    {OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, 22},
    {OUTPUT_Q1, OUTPUT_Q1_HYSTERESIS, 23},
    {OUTPUT_Q1, OUTPUT_Q1_LIGHTDARK, 24, List(kLightDark)},
    {OUTPUT_Q1, OUTPUT_Q1_AWT, 90},
    {OUTPUT_Q2, 0, 27},
    {OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT, 21},
    {OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 22},
    {OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS, 23},
    {OUTPUT_Q2, OUTPUT_Q2_LIGHTDARK, 24, List(kLightDark)},
    {OUTPUT_Q2, OUTPUT_Q2_AWT, 90},
    {OUTPUT_Q3, 0, 93},
    {OUTPUT_Q3, OUTPUT_Q3_UP_SW_POINT, 21},
    {OUTPUT_Q3, OUTPUT_Q3_LO_SW_POINT, 22},
    {OUTPUT_Q3, OUTPUT_Q3_HYSTERESIS, 23},
    {OUTPUT_Q3, OUTPUT_Q3_LIGHTDARK, 24, List(kLightDark)},
    {OUTPUT_Q3, OUTPUT_Q3_AWT, 90},

    {ANALOG, 0, 28},
    {ANALOG, ANALOG_POS_MIN_VAL, 29},
    {ANALOG, ANALOG_POS_MAX_VAL, 30},
    {ANALOG, ANALOG_RANGE, 31, List(kAnalogRange)},
    {ANALOG, ANALOG_LIGHTDARK, 89, List(kLightDark)},

    {SERIAL, 0, 36},
    {SERIAL, SERIAL_COM_FUNCTION, 37, List(kComFunction)},
    {SERIAL, SERIAL_ADDRESS, 42},
    {SERIAL, SERIAL_BAUDRATE, 43},

    {APPLI, 0, 44},
    {APPLI, APPLI_MODE, 45, List(kModeA), List(kModeB)},
    {APPLI, APPLI_FILTER, 51, List(kFilter)},
    {APPLI, APPLI_RANGE_UP, 57},
    {APPLI, APPLI_RANGE_LO, 58},
    {APPLI, APPLI_OFFSET_VAL, 59},
    {APPLI, APPLI_PRESET_VAL, 60},
    {APPLI, APPLI_REF_POS, 64},
    {APPLI, APPLI_AV_NUM_MEAS, 61},
    {APPLI, APPLI_CV_NUM_MEAS, 62},
    {APPLI, APPLI_CV_DEPTH, 63, List(kCvDepth)},
    {APPLI, APPLI_PEAK_WINDOW, 77, List(kPeakWindow)},
    {APPLI, APPLI_DIST_CORR, 85, List(kDistCorrA), List(kDistCorrB)},

    {SETTINGS, 0, 68},
    {SETTINGS, SETTINGS_LANG, 69, List(kDisplayLanguage)},
    {SETTINGS, SETTINGS_DISPLAY, 73, List(kDisplay)},
    {SETTINGS, SETTINGS_PASSW, 80},
};

// A fixed-size identification text, safe even without its terminating zero.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

void RefillList(int panel, int control, const ItemList& list) {
  UiClearList(panel, control);
  B_PPAN_VergissZusatzeintrag(panel, control);
  for (int i = 0; i < list.count; ++i)
    UiInsertListItem(panel, control, -1, glb_texte[list.items[i].text], list.items[i].value);
}

}  // namespace

void B_PPAN_AendereParaPanelTexte() {
  const bool variantB = glb_vorgaben.presets.alt_function_set != 0;
  for (const TextRow& row : kTexts) {
    const int panel = B_PPAN_Panel(row.panel);
    if (row.control == 0) {
      UiSetPanelTitle(panel, glb_texte[row.text]);
      continue;
    }
    UiSetCtrlLabel(panel, row.control, glb_texte[row.text]);
    const ItemList& items = variantB && row.variantB.items ? row.variantB : row.variantA;
    if (items.items) RefillList(panel, row.control, items);
  }
  UiSetSwitchTexts(B_PPAN_Panel(SETTINGS), SETTINGS_PASSW, glb_texte[81], glb_texte[82]);
  UiSetCtrlAccessibleName(B_PPAN_Panel(B_PARA), B_PARA_STATUS, glb_texte[223]);
}

void B_PPAN_ZeigeSensorkenung() {
  const int para = B_PPAN_Panel(B_PARA);
  UiSetCtrlString(para, B_PARA_BATCH_NR,
                  Field(glb_sensorkennung.batch_1) + Field(glb_sensorkennung.batch_2) +
                      Field(glb_sensorkennung.batch_3));
  UiSetCtrlString(para, B_PARA_SERIAL_NR, Field(glb_sensorkennung.serial_nr));
  UiSetCtrlString(para, B_PARA_SW_VERSION, Field(glb_sensorkennung.sw_version));
  UiSetCtrlString(para, B_PARA_TYP, Field(glb_vorgaben.type_name));
}
