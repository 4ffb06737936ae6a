// Value display and distance axis of the start window for the device type in use.
#include <cmath>
#include <iterator>

#include "common/QVSB_PROG.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/gui/ui_runtime.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_UIR_START.h"

namespace {

// Axis steps in raw steps, ascending.
constexpr int kAchsenStufen[] = {10,   15,    20,    25,    50,    100,   150,
                                 200,  250,   500,   1000,  1500,  2000,  2500,
                                 5000, 10000, 15000, 20000, 25000, 50000, 100000};

}  // namespace

void PRG_SetzeAufNaechsteStufe(int* step) {
  for (int stufe : kAchsenStufen) {
    if (stufe > *step) {
      *step = stufe;
      return;
    }
  }
  *step = kAchsenStufen[std::size(kAchsenStufen) - 1];
}

void PRG_ZeigeDemoGeraet() {
  UiSetCtrlString(glb_system.start_panel, STARTPANEL_MELDUNG, "");
  PRG_SkaliereMesswertAnzeigen();
}

void PRG_SkaliereMesswertAnzeigen() {
  const int panel = glb_system.start_panel;
  const QVS_PRESETS& p = glb_vorgaben.presets;
  UiSetCtrlString(panel, STARTPANEL_TYP, glb_vorgaben.type_name);
  UiSetCtrlPrecision(panel, STARTPANEL_MESSWERT, p.decimals);

  int step = (p.max_distance - p.min_distance) / 10;
  PRG_SetzeAufNaechsteStufe(&step);
  int top = 0;
  while (top < p.max_distance) top += step;
  int bottom = top;
  while (bottom > p.min_distance) bottom -= step;

  UiSetYDivisions(panel, STARTPANEL_GRAPH, (top - bottom) / step);
  const double skala = std::pow(10.0, p.decimals);
  UiSetYAxisRange(panel, STARTPANEL_GRAPH, bottom / skala, top / skala);
  UiDeleteGraphPlots(panel, STARTPANEL_GRAPH, true);
  UiSetCtrlDouble(panel, STARTPANEL_MESSWERT, 0.0);
  // The statistics of a measurement go with its values: none are shown until the next one.
  PRG_LeereStatistik();
}

void PRG_LeereStatistik() {
  for (int feld : {STARTPANEL_ANZAHL, STARTPANEL_MINIMUM, STARTPANEL_MAXIMUM, STARTPANEL_MITTELWERT,
                   STARTPANEL_SIGMA})
    UiSetCtrlBlank(glb_system.start_panel, feld);
}
