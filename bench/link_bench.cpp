// Sensor-link figures against the simulator paced at 38400 baud with no reaction time: live
// values per second, parameter read and write, one connection, and a scan of ten ports that
// cannot be opened. Each figure is printed with its physical limit and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "link/QVSB_COM.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

namespace {

constexpr double kByteSeconds = 10.0 / 38400.0;  // 8N1: ten bit times per byte

// Median seconds of one run over `runs` runs (the machine is shared: the median keeps a run
// slowed by other work from counting); negative when a run failed.
template <typename Action>
double SecondsPerRun(int runs, Action action) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (action() != 0) {
      std::printf("  run %d failed\n", i);
      return -1;
    }
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

void PrintTime(const char* what, double seconds, double limit) {
  std::printf("%-44s %9.4f s   limit %9.4f s   ratio %6.3f\n", what, seconds, limit,
              seconds / limit);
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "link_bench";
  static char* argv[] = {name, nullptr};
  UiInit(argc, argv);
  TempSettingsHome home;
  ScriptedPopups popups;
  const std::string ports = home.makePortsFolder();

  {
    SimulatedSensor sim(ports, 3, {"--pace", "--reaction-us", "0", "--value", "1234"});
    glb_system.com_port = 3;
    if (!sim.running() || COM_Connect() != 0) {
      std::printf("no simulated sensor at COM3\n");
      return 1;
    }

    // Live values: "M" and its echo, then four digits: six byte times per value.
    int value = 0;
    const double perValue = SecondsPerRun(1000, [&] { return COM_ReadValue('M', &value); });
    const double valueLimit = 1.0 / (6 * kByteSeconds);
    std::printf("%-44s %9.1f /s  limit %9.1f /s  ratio %6.3f\n", "live values COM_ReadValue('M')",
                1.0 / perValue, valueLimit, (1.0 / perValue) / valueLimit);
    // The same request taking the four digits as soon as they are there, without the quiet
    // line after them that shows a fifth byte: the difference is what that check costs.
    const double unchecked = SecondsPerRun(1000, [&] {
      char text[4];
      if (COM_SendeBefehl("M", "") != 0) return -1;
      if (ComWaitForInQ(3, 4, 0.5) != 4) return -2;
      return ComRd(3, text, 4) == 4 ? 0 : -2;
    });
    std::printf("%-44s %9.1f us  (%.1f character times; %.1f /s without it)\n",
                "  of which the fifth-byte check per value", (perValue - unchecked) * 1e6,
                (perValue - unchecked) / kByteSeconds, 1.0 / unchecked);

    // "RP": two echoed command bytes with one byte pause, then 102 block bytes.
    PrintTime("parameter read COM_LeseParameter", SecondsPerRun(20, COM_LeseParameter),
              COM_BYTE_PAUSE + (4 + 102) * kByteSeconds);
    // "WP": two echoed command bytes with one byte pause, "p", 102 echoed bytes, "+".
    PrintTime("parameter write COM_SchreibeParameter", SecondsPerRun(20, COM_SchreibeParameter),
              COM_BYTE_PAUSE + (4 + 1 + 2 * 102 + 1) * kByteSeconds);
    // Probe "M" (six bytes), then "RG" as the parameter read.
    PrintTime("connection COM_Connect (sensor on its port)", SecondsPerRun(20, COM_Connect),
              COM_BYTE_PAUSE + (6 + 4 + 102) * kByteSeconds);
    CloseCom(3);
  }

  // Ten ports without a link: nothing goes over any line, so the limit is zero.
  home.unlinkPort(3);
  glb_system.com_port = 3;
  const double scan = SecondsPerRun(20, [] { return COM_ConnectToQVS() == 1 ? 0 : 1; });
  std::printf("%-44s %9.6f s   limit    0.0000 s   (no line time; all ports refused)\n",
              "scan COM_ConnectToQVS, 10 ports not openable", scan);
  return 0;
}
