// Live values of the command-line program on the simulator paced at 38400 baud: the rate of
// `qvsctl values` into a recording file (and to standard output) next to the link's own rate
// of value requests in the same run. The start of the program and its connection are taken
// out by timing a run of one value as well.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

namespace {

constexpr double kByteSeconds = 10.0 / 38400.0;  // 8N1: ten bit times per byte
constexpr long kValues = 3000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median wall time of `runs` runs of qvsctl with `args`; negative when a run failed.
double SecondsOfRun(const std::string& args, int runs) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    if (std::system((std::string(QVSCTL_PATH) + " " + args).c_str()) != 0) return -1;
    seconds.push_back(Now() - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// What the line allows: the command byte, its echo and four digits at 38400 baud.
double LineLimit() {
  return 1.0 / (6 * kByteSeconds);
}

void PrintRate(const char* what, double perSecond, double linkPerSecond) {
  std::printf("%-48s %9.1f /s   link alone %9.1f /s   ratio %6.3f   to the line %6.3f\n", what,
              perSecond, linkPerSecond, perSecond / linkPerSecond, perSecond / LineLimit());
}

}  // namespace

int main() {
  TempSettingsHome home;
  const std::string ports = home.makePortsFolder();
  SimulatedSensor sim(ports, 3, {"--pace", "--reaction-us", "0", "--value", "1234"});
  glb_system.com_port = 3;
  if (!sim.running() || COM_Connect() != 0) {
    std::printf("no simulated sensor at COM3\n");
    return 1;
  }

  // The link alone: value requests in this process, as the start window makes them (strict at
  // the first value and then once a second).
  int value = 0;
  COM_MESSREIHE reihe;
  const double start = Now();
  for (long n = 0; n < kValues; ++n) {
    if (COM_ReadSeriesValue(&reihe, 'M', &value) != 0) {
      std::printf("value %ld failed\n", n);
      return 1;
    }
  }
  const double linkRate = kValues / (Now() - start);
  CloseCom(3);
  std::printf("%-48s %9.1f /s   line limit %9.1f /s\n", "link alone, a run of values", linkRate,
              LineLimit());

  const std::string file = home.root() + "/values.csv";
  const std::string common = "values --port 3 -q --count ";
  const double one = SecondsOfRun(common + "1 -o " + file, 5);
  const double many = SecondsOfRun(common + std::to_string(kValues) + " -o " + file, 3);
  const double manyOut = SecondsOfRun(common + std::to_string(kValues) + " >/dev/null", 3);
  if (one < 0 || many < 0 || manyOut < 0) {
    std::printf("a qvsctl run failed\n");
    return 1;
  }
  std::printf("%-48s %9.4f s\n", "qvsctl start, connection and one value", one);
  PrintRate("qvsctl values -o FILE, whole run", kValues / many, linkRate);
  PrintRate("qvsctl values -o FILE, without start", (kValues - 1) / (many - one), linkRate);
  PrintRate("qvsctl values to standard output, w/o start", (kValues - 1) / (manyOut - one),
            linkRate);
  return 0;
}
