// Sensor-link figures against the simulator paced at 38400 baud with no reaction time: live
// values per second, parameter read and write, one connection, and a scan of ten ports that
// cannot be opened; then live values, parameter read and write once more behind each kind of
// port a technician plugs in (a 16550 UART, a USB adapter with a latency timer of 16 ms and of
// 1 ms). Each figure is printed with the limit of its line and the ratio.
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
#include "tools/qvs-sim/adapter.h"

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

// Seconds from the start of a reply of `bytes` bytes, sent back to back, until the host has
// them all behind `adapter`.
double ReplySeconds(const AdapterModel& adapter, int bytes) {
  constexpr int64_t kByteNs = 1'000'000'000LL * 10 / 38400;
  std::vector<int64_t> complete;
  for (int i = 1; i <= bytes; ++i) complete.push_back(i * kByteNs);
  int64_t now = 0;
  while (adapter.handedOver(complete.data(), complete.size(), now, kByteNs) < complete.size())
    now = adapter.nextHandOverNs(complete.data(), complete.size(), now, kByteNs);
  return now / 1e9;
}

// What each exchange takes at the least behind `adapter`: every byte the host sends occupies
// the line one character time before the sensor's reply to it can start.
struct ExchangeLimits {
  double value, read, write;
};

ExchangeLimits LimitsBehind(const AdapterModel& a) {
  const auto round = [&a](int replyBytes) { return kByteSeconds + ReplySeconds(a, replyBytes); };
  ExchangeLimits limits;
  // "M", then its echo and four digits.
  limits.value = round(5);
  // "R" and its echo; the byte pause; "P" with its echo and 102 block bytes.
  limits.read = round(1) + COM_BYTE_PAUSE + round(103);
  // "W" and its echo; the byte pause; "P" with echo and "p"; 101 bytes with their echo; the
  // last one's echo with the "+".
  limits.write = round(1) + COM_BYTE_PAUSE + round(2) + 101 * round(1) + round(2);
  return limits;
}

// As many runs as fit into about two seconds of the limit, at least three, at most `most`.
int RunsFor(double limitSeconds, int most) {
  return std::max(3, std::min(most, static_cast<int>(2.0 / limitSeconds)));
}

// Live values, parameter read and write behind the adapter of `simArgs`, against its limits.
void BenchBehindAdapter(const std::string& ports, const char* name,
                        const std::vector<std::string>& adapterArgs) {
  std::vector<std::string> args = {"--pace", "--reaction-us", "0", "--value", "1234"};
  args.insert(args.end(), adapterArgs.begin(), adapterArgs.end());
  AdapterModel adapter;
  if (!adapterArgs.empty()) AdapterModel::Parse(adapterArgs.back(), adapter);
  const ExchangeLimits limits = LimitsBehind(adapter);
  SimulatedSensor sim(ports, 3, args);
  glb_system.com_port = 3;
  if (!sim.running() || COM_Connect() != 0) {
    std::printf("%-12s no simulated sensor at COM3\n", name);
    return;
  }
  int value = 0;
  const int valueRuns = RunsFor(limits.value, 1000);
  const double strict = SecondsPerRun(valueRuns, [&] { return COM_ReadValue('M', &value); });
  const double counted =
      SecondsPerRun(valueRuns, [&] { return COM_ReadValueCounted('M', &value); });
  const double read = SecondsPerRun(RunsFor(limits.read, 20), COM_LeseParameter);
  const double write = SecondsPerRun(RunsFor(limits.write, 20), COM_SchreibeParameter);
  std::printf(
      "%-12s values %6.1f /s (strict %6.1f) limit %6.1f ratio %5.3f | read %6.4f s limit "
      "%6.4f ratio %5.3f | write %6.4f s limit %6.4f ratio %5.3f\n",
      name, 1.0 / counted, 1.0 / strict, 1.0 / limits.value, limits.value / counted, read,
      limits.read, read / limits.read, write, limits.write, write / limits.write);
  CloseCom(3);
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

  // Behind the ports technicians plug in. Values are those of the counted request that a
  // measurement makes for most values (the strict one in brackets), as achieved / limit; read
  // and write as time / limit.
  std::printf("\nbehind each kind of port (values: achieved / limit; read, write: time / limit)\n");
  BenchBehindAdapter(ports, "paced line", {});
  BenchBehindAdapter(ports, "16550", {"--adapter", "16550"});
  BenchBehindAdapter(ports, "FTDI 16 ms", {"--adapter", "ftdi:16"});
  BenchBehindAdapter(ports, "FTDI 1 ms", {"--adapter", "ftdi:1"});

  // Ten ports without a link: nothing goes over any line, so the limit is zero.
  home.unlinkPort(3);
  glb_system.com_port = 3;
  const double scan = SecondsPerRun(20, [] { return COM_ConnectToQVS() == 1 ? 0 : 1; });
  std::printf("%-44s %9.6f s   limit    0.0000 s   (no line time; all ports refused)\n",
              "scan COM_ConnectToQVS, 10 ports not openable", scan);
  return 0;
}
