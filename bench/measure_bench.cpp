// Start window figures: the live measurement with drawing against the paced simulator next to
// the link alone, the demo measurement's rate and CPU time, the idle start window's CPU use, the
// memory of a long recording, the rates with and without the statistics, and the time from
// start-up to a shown start window.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/QVSB_STAR.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/serial.h"
#include "platform/os/version_block.h"
#include "settings/QVSB_INI.h"
#include "start_window_setup.h"
#include "support/program_setup.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_START.h"

namespace {

// Start-up reads the running program's version block; the benchmark carries one.
PROGRAM_SETUP_VERSION_BLOCK(1, 0, 0, "1.0.0");

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs a measurement on the start window until `until` (called at every pass) says stop.
struct Poller {
  std::shared_ptr<bool> active;
  std::function<bool()> until;
  void operator()() const {
    if (!*active) return;
    if (until())
      UiTestOperate(glb_system.start_panel, STARTPANEL_STOP);
    else
      UiTestAfter(0.0, *this);
  }
};

void Measure(std::function<bool()> until) {
  auto active = std::make_shared<bool>(true);
  UiTestAfter(0.0, Poller{active, std::move(until)});
  UiTestOperate(glb_system.start_panel, STARTPANEL_START);
  *active = false;
}

// Values per second of a measurement running `seconds`, and its CPU seconds per value.
void MeasureRate(double seconds, double* perSecond, double* cpuPerValue) {
  long values = -1;
  Clock::time_point start;
  double cpuStart = 0;
  Measure([&] {
    if (++values == 0) {
      start = Clock::now();
      cpuStart = CpuSeconds();
    }
    return values > 0 && Since(start) >= seconds;
  });
  const double elapsed = Since(start);
  *perSecond = values / elapsed;
  *cpuPerValue = (CpuSeconds() - cpuStart) / values;
}

// Seconds from calling STA_Main to its start window on the screen (the loop is then quit).
double StartUpSeconds() {
  const auto start = Clock::now();
  double shown = -1;
  std::function<void()> check = [&] {
    if (glb_system.start_panel > 0 && UiPanelVisible(glb_system.start_panel)) {
      shown = Since(start);
      STA_BeendeProgramm();
    } else {
      UiTestAfter(0.001, check);
    }
  };
  UiTestAfter(0.0, check);
  static char name[] = "qvspar";
  static char* argv[] = {name, nullptr};
  const int status = STA_Main(1, argv);
  if (status != 0) std::printf("  start-up ended with status %d\n", status);
  CloseStartWindow();
  return shown;
}

// Rates of the measurement with the statistics kept and without, each measured `rounds` times
// in turn so that a slow moment of the machine hits both alike; the best of each.
void StatisticsRates(int rounds, double* with, double* without) {
  *with = *without = 0;
  for (int i = 0; i < rounds; ++i) {
    for (bool on : {true, false}) {
      STA_SetzeStatistikAn(on);
      double rate = 0, cpu = 0;
      MeasureRate(1.5, &rate, &cpu);
      double& best = on ? *with : *without;
      best = std::max(best, rate);
    }
  }
  STA_SetzeStatistikAn(true);
}

void PrintStatisticsRates(const char* what, double with, double without) {
  std::printf("%-48s %8.1f /s with, %8.1f /s without   ratio %5.3f\n", what, with, without,
              with / without);
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  program_setup::InitProgramUi("measure_bench");
  TempSettingsHome home;
  ScriptedPopups popups;
  const std::string ports = home.makePortsFolder();
  glb_system = {0, 1, -1, -1};
  INI_LeseSprachDatei(0, glb_texte);

  {
    SimulatedSensor sim(ports, 1, {"--pace", "--reaction-us", "0", "--values", "300,900,1500"});
    glb_demo_mode = 0;
    OpenStartWindow();
    if (glb_demo_mode != 0) {
      std::printf("no simulated sensor at COM1\n");
      return 1;
    }
    int value = 0;
    const int linkRuns = 640;
    const auto linkStart = Clock::now();
    for (int i = 0; i < linkRuns; ++i) COM_ReadValue('M', &value);
    const double linkRate = linkRuns / Since(linkStart);
    double loopRate = 0, cpu = 0;
    MeasureRate(2.0, &loopRate, &cpu);
    std::printf("%-48s %8.1f /s\n", "live values, link alone (paced 38400 baud)", linkRate);
    std::printf("%-48s %8.1f /s   ratio to link %5.3f (offscreen; on X: measure_x_bench)\n",
                "live values through the loop with drawing", loopRate, loopRate / linkRate);
    std::printf("%-48s %8.1f /s   ratio %5.2f\n", "  against the line's 640 values/s", loopRate,
                loopRate / 640.0);
    double with = 0, without = 0;
    StatisticsRates(2, &with, &without);
    PrintStatisticsRates("live values, statistics kept / not kept", with, without);
    CloseStartWindow();
  }

  glb_demo_mode = 0;
  OpenStartWindow();  // no sensor: demo mode
  {
    double rate = 0, cpu = 0;
    MeasureRate(2.0, &rate, &cpu);
    std::printf("%-48s %8.1f /s   ratio to the line's 640 /s %5.3f, CPU %7.1f us per value\n",
                "demo values at the sensor's pace", rate, rate / 640.0, cpu * 1e6);
    // The loop's own cost, without the pace.
    STA_SetzeDemoTaktAn(false);
    MeasureRate(2.0, &rate, &cpu);
    std::printf("%-48s %8.1f /s   CPU %7.1f us per value\n",
                "demo values through the loop, unpaced", rate, cpu * 1e6);
    double with = 0, without = 0;
    StatisticsRates(3, &with, &without);
    PrintStatisticsRates("demo values, statistics kept / not kept", with, without);

    const double cpuStart = CpuSeconds();
    UiTestProcessFor(2.0);
    const double idle = CpuSeconds() - cpuStart;
    std::printf("%-48s %8.4f s    (%5.2f %% of 2 s)\n", "idle start window, CPU over 2 s", idle,
                idle / 2.0 * 100);

    const std::string path = home.root() + "/long.csv";
    popups.answerFile(2, path);
    UiTestOperate(glb_system.start_panel, STARTPANEL_SPEICHERN);
    long before = 0, after = 0;
    Measure([&] {
      if (AnzahlDateien == 0 && AnzahlZeilen == 1001) before = ResidentKiB();
      return AnzahlDateien == 3 && AnzahlZeilen > 5000;
    });
    after = ResidentKiB();
    int complete = 0;
    const std::string files[] = {path, home.root() + "/long_001.csv", home.root() + "/long_002.csv",
                                 home.root() + "/long_003.csv"};
    for (int i = 0; i < 4; ++i) {
      std::ifstream in(files[i], std::ios::binary);
      std::string line;
      long lines = 0;
      while (std::getline(in, line)) ++lines;
      if (lines == 2 + (i < 3 ? 65000 : 5000)) ++complete;
    }
    std::printf("%-48s %8ld KiB before, %ld KiB after (%+ld KiB), %d of 4 files complete\n",
                "recording 200000 demo values, resident memory", before, after, after - before,
                complete);
    STA_SetzeDemoTaktAn(true);
    CloseStartWindow();
  }

  {
    SimulatedSensor sim(ports, 1, {"--pace", "--reaction-us", "0"});
    glb_system.com_port = 1;
    INI_WriteSystemVariables();
    std::printf("%-48s %8.3f s\n", "start-up to the start window, sensor at COM1",
                StartUpSeconds());
  }
  std::printf("%-48s %8.3f s\n", "start-up to the start window, no serial device",
              StartUpSeconds());
  return 0;
}
