// The sensor-link figures of bench/link_bench.cpp for the Windows build under wine (run by
// scripts/test-windows.sh --bench): the simulator paced at 38400 baud with no reaction time on
// wine's COM3. Each figure is printed with its physical limit and the ratio. Wine's timing is
// not Windows timing: these figures show the cost of the Windows serial path under wine.
#include <chrono>
#include <cstdio>

#include "link/QVSB_COM.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "wine_support.h"

namespace {

constexpr double kByteSeconds = 10.0 / 38400.0;  // 8N1: ten bit times per byte

template <typename Action>
double SecondsPerRun(int runs, Action action) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    if (action() != 0) {
      std::printf("  run %d failed\n", i);
      return -1;
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void PrintTime(const char* what, double seconds, double limit) {
  std::printf("%-44s %9.4f s   limit %9.4f s   ratio %5.2f\n", what, seconds, limit,
              seconds / limit);
}

}  // namespace

int main() {
  INI_LeseSprachDatei(1, glb_texte);
  RemoveComLinks(1, 10);
  WineSimulatedSensor sim(3, {"--pace", "--reaction-us", "0", "--value", "1234"});
  glb_system.com_port = 3;
  if (!sim.running() || COM_Connect() != 0) {
    std::printf("no simulated sensor at COM3\n");
    return 1;
  }

  // Live values: "M" and its echo, then four digits: six byte times per value.
  int value = 0;
  const double perValue = SecondsPerRun(1000, [&] { return COM_ReadValue('M', &value); });
  const double valueLimit = 1.0 / (6 * kByteSeconds);
  std::printf("%-44s %9.1f /s  limit %9.1f /s  ratio %5.2f\n", "live values COM_ReadValue('M')",
              1.0 / perValue, valueLimit, (1.0 / perValue) / valueLimit);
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

  // Ten ports without a link: nothing goes over any line, so the limit is zero.
  RemoveComLinks(3, 3);
  const double scan = SecondsPerRun(20, [] { return COM_ConnectToQVS() == 1 ? 0 : 1; });
  std::printf("%-44s %9.6f s   limit    0.0000 s   (no line time; all ports refused)\n",
              "scan COM_ConnectToQVS, 10 ports not openable", scan);
  return 0;
}
