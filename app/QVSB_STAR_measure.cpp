// The live measurement: start button, measuring state, and the loop that fetches, shows,
// records and plots one value per pass until the stop button is seen by the poll. It calls back
// into the start window (QVSB_STAR_window.cpp) for the window's measuring and idle states, as
// the window calls it from its start button: one window and its callbacks.
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app/QVSB_STAR.h"
#include "app/QVSB_STAR_statistik.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_START.h"

namespace {

constexpr int kPlotFarbe = 0xFF0000;
constexpr int kPunkteProDurchlauf = 100;
constexpr double kDemoMinimum = 150.0;
constexpr double kDemoMaximum = 2000.0;

// How often the achieved rate is shown.
constexpr std::chrono::seconds kRatenAbstand{1};

using Uhr = std::chrono::steady_clock;

bool demo_takt_an = true;

// Demo values come at the pace of a sensor on the line at 38400 baud, one value every
// 1.5625 ms (640 a second), not as fast as the processor draws them: a recording in demo mode
// then fills its files as a real one would. The values follow a fixed schedule, so the rate
// holds however long a single sleep overshoots; after a longer stall (the window was moved, a
// loaded machine) the schedule starts afresh rather than catching up in a burst.
class DemoTakt {
 public:
  void warten() {
    if (!demo_takt_an) return;
    const Uhr::time_point jetzt = Uhr::now();
    if (naechster_ == Uhr::time_point{} || jetzt - naechster_ > kAufholGrenze) {
      naechster_ = jetzt;
    } else if (jetzt < naechster_) {
      std::this_thread::sleep_until(naechster_);
    }
    naechster_ += kWertAbstand;
  }

 private:
  static constexpr std::chrono::nanoseconds kWertAbstand{1562500};
  static constexpr std::chrono::milliseconds kAufholGrenze{50};
  Uhr::time_point naechster_{};
};

// Raw value of one pass: from the sensor (checked strictly at the first value of the run and
// about once a second), or simulated in demo mode at the sensor's pace. 0, or non-zero when the
// sensor's value did not arrive complete.
int HoleRohwert(int* raw, COM_MESSREIHE* reihe, DemoTakt* takt) {
  if (glb_demo_mode) {
    takt->warten();
    *raw = static_cast<int>(Random(kDemoMinimum, kDemoMaximum));
    return 0;
  }
  return COM_ReadSeriesValue(reihe, 'M', raw);
}

// The achieved rate in values per second, in the status line while a measurement runs and
// nothing else is said there; updated about once a second, it stays as it was at the end.
class RatenAnzeige {
 public:
  explicit RatenAnzeige(int panel) : panel_(panel), seit_(Uhr::now()) {}

  void WertErhalten() {
    ++werte_;
    const Uhr::time_point jetzt = Uhr::now();
    if (jetzt - seit_ < kRatenAbstand) return;
    const double sekunden = std::chrono::duration<double>(jetzt - seit_).count();
    Zeige(static_cast<long>(werte_ / sekunden + 0.5));
    werte_ = 0;
    seit_ = jetzt;
  }

 private:
  void Zeige(long proSekunde) {
    // A message of someone else (a recording that began, an error) is not overwritten.
    std::string jetzt;
    UiGetCtrlString(panel_, STARTPANEL_MELDUNG, &jetzt);
    if (!jetzt.empty() && jetzt != gezeigt_) return;
    gezeigt_ = std::to_string(proSekunde) + " " + glb_texte[188];
    UiSetCtrlString(panel_, STARTPANEL_MELDUNG, gezeigt_);
  }

  int panel_;
  Uhr::time_point seit_;
  long werte_ = 0;
  std::string gezeigt_;
};

// True when the stop button's press is the event the poll reports.
bool StopGedrueckt(int panel) {
  int eventPanel = 0, eventControl = 0;
  return UiGetUserEvent(&eventPanel, &eventControl) == EVENT_COMMIT && eventPanel == panel &&
         eventControl == STARTPANEL_STOP;
}

bool messung_laeuft = false;
bool statistik_an = true;

// The statistics fields follow the measurement no more often than the display draws a frame:
// a value shown between two frames would never be seen. Minimum and maximum carry the
// decimals of the values; mean and sigma two more, so that the noise of a sensor whose values
// differ in their last digit can be judged. Before the first value they show nothing.
class StatistikAnzeige {
 public:
  explicit StatistikAnzeige(int panel) : panel_(panel) {
    const int d = UiGetCtrlPrecision(panel, STARTPANEL_MESSWERT);
    for (int feld : {STARTPANEL_MINIMUM, STARTPANEL_MAXIMUM}) UiSetCtrlPrecision(panel, feld, d);
    for (int feld : {STARTPANEL_MITTELWERT, STARTPANEL_SIGMA})
      UiSetCtrlPrecision(panel, feld, d + kMehrStellen);
    PRG_LeereStatistik();
  }
  // However the measurement ends, it leaves the figures of its last value.
  ~StatistikAnzeige() {
    if (statistik_.anzahl() > 0) zeigen();
  }
  StatistikAnzeige(const StatistikAnzeige&) = delete;
  StatistikAnzeige& operator=(const StatistikAnzeige&) = delete;
  void hinzufuegen(double wert) {
    statistik_.hinzufuegen(wert);
    if (Uhr::now() - gezeigt_ >= kBildIntervall) zeigen();
  }
  void zeigen() {
    UiSetCtrlDouble(panel_, STARTPANEL_ANZAHL, static_cast<double>(statistik_.anzahl()));
    UiSetCtrlDouble(panel_, STARTPANEL_MINIMUM, statistik_.minimum());
    UiSetCtrlDouble(panel_, STARTPANEL_MAXIMUM, statistik_.maximum());
    UiSetCtrlDouble(panel_, STARTPANEL_MITTELWERT, statistik_.mittelwert());
    UiSetCtrlDouble(panel_, STARTPANEL_SIGMA, statistik_.sigma());
    gezeigt_ = Uhr::now();
  }

 private:
  static constexpr int kMehrStellen = 2;
  static constexpr std::chrono::microseconds kBildIntervall{1000000 / 60};
  int panel_;
  STA_Messstatistik statistik_;
  Uhr::time_point gezeigt_{};
};

}  // namespace

void STA_SetzeStatistikAn(bool an) {
  statistik_an = an;
}

void STA_SetzeDemoTaktAn(bool an) {
  demo_takt_an = an;
}

bool STA_MessungLaeuft() {
  return messung_laeuft;
}

int STA_Button_MessRoutine(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (!glb_demo_mode && STA_VerbindeOderDemo() != 0) {
    UiSetCtrlString(panel, STARTPANEL_MELDUNG, glb_texte[138]);
    if (fp) {
      STA_SchliesseAufzeichnung();
      UiSetCtrlDimmed(panel, STARTPANEL_SPEICHERN, false);
    }
    return 0;
  }
  PRG_SkaliereMesswertAnzeigen();
  STA_SetzeMesszustand(panel, true);
  UiProcessDrawEvents();
  messung_laeuft = true;
  STA_MessRoutine();
  messung_laeuft = false;
  STA_SetzeMesszustand(panel, false);
  STA_SchliesseAufzeichnung();
  UiSetCtrlDimmed(panel, STARTPANEL_SPEICHERN, false);
  // A quit asked for during the measurement takes effect now.
  if (STA_BeendenAngefordert()) STA_BeendeProgramm();
  return 0;
}

int STA_MessRoutine() {
  const int panel = glb_system.start_panel;
  const int d = glb_vorgaben.presets.decimals;
  const double faktor = 1.0 / std::pow(10.0, d);
  int position = 0;
  double vorheriger = 0.0;

  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  UiGetAxisRange(panel, STARTPANEL_GRAPH, &xMin, &xMax, &yMin, &yMax);

  UiDeleteGraphPlots(panel, STARTPANEL_GRAPH, true);
  UiSetCtrlDouble(panel, STARTPANEL_MESSWERT, 0.0);
  UiSetCtrlString(panel, STARTPANEL_MELDUNG, "");
  // Every measurement starts its statistics afresh; they stay as they end.
  StatistikAnzeige statistik(panel);
  UiProcessDrawEvents();

  RatenAnzeige rate(panel);
  COM_MESSREIHE reihe;
  DemoTakt takt;
  for (;;) {
    int raw = 0;
    if (HoleRohwert(&raw, &reihe, &takt) != 0) {
      UiSetCtrlString(panel, STARTPANEL_MELDUNG, glb_texte[141]);
      return 0;
    }
    const double wert = raw * faktor;
    UiSetCtrlDouble(panel, STARTPANEL_MESSWERT, wert);
    if (statistik_an) statistik.hinzufuegen(wert);
    if (fp && SpeichereMesswert(wert, d) != 0) {
      UiSetCtrlString(panel, STARTPANEL_MELDUNG, glb_texte[152]);
      return 0;
    }

    // Only the plot is clipped; display and file keep the measured value.
    double geplottet = wert;
    if (yMin > geplottet) geplottet = yMin;
    if (yMax < geplottet) geplottet = yMax;
    UiPlotPoint(panel, STARTPANEL_GRAPH, position, geplottet, PLOT_SOLID_CIRCLE, kPlotFarbe);
    if (position > 0)
      UiPlotLine(panel, STARTPANEL_GRAPH, position - 1, vorheriger, position, geplottet,
                 kPlotFarbe);
    vorheriger = geplottet;
    if (++position == kPunkteProDurchlauf) {
      position = 0;
      UiDeleteGraphPlots(panel, STARTPANEL_GRAPH, false);
    }
    rate.WertErhalten();

    if (StopGedrueckt(panel)) return 0;
  }
}
