// Flashing a production line: `qvsctl write` (send, read back, compare) into eight simulated
// sensors paced at 38400 baud, each on its own port, all eight side by side, next to one
// sensor alone and to the line's limit: the time the bytes of one such run take on the line
// (every byte of both directions, counted from the run's own -vv trace), alone and with the
// protocol's pauses between the letters of a command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

constexpr double kByteSeconds = 10.0 / 38400.0;  // 8N1: ten bit times per byte
constexpr int kSensors = 8;
constexpr int kRounds = 3;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts qvsctl with `args` (output to `out`); its process id, or -1.
pid_t Start(const std::vector<std::string>& args, const std::string& out) {
  std::vector<std::string> all = {QVSCTL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, QVSCTL_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// True when every process ended with status 0.
bool AllSucceed(const std::vector<pid_t>& pids) {
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}

std::vector<std::string> WriteArgs(int port, const std::string& file) {
  return {"write", "-q", "--port", std::to_string(port), file};
}

// Seconds of a write into the sensors at `ports`, all started at once; negative on a failure.
double SecondsOfWrites(const std::vector<int>& ports, const std::string& file,
                       const std::string& scratch) {
  const double start = Now();
  std::vector<pid_t> pids;
  for (int port : ports) pids.push_back(Start(WriteArgs(port, file), scratch));
  const bool ok = AllSucceed(pids);
  return ok ? Now() - start : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// What one write puts on the line, from its -vv trace: bytes of both directions, and the
// protocol's pauses between the letters of a command (a gap of about COM_BYTE_PAUSE).
struct LineUse {
  long bytes = -1;
  int pauses = 0;
};

LineUse UseOfTheLine(int port, const std::string& file, const std::string& traceFile) {
  std::vector<std::string> args = WriteArgs(port, file);
  args[1] = "-vv";
  std::vector<pid_t> pid = {Start(args, traceFile)};
  LineUse use;
  if (!AllSucceed(pid)) return use;
  std::FILE* in = std::fopen(traceFile.c_str(), "r");
  if (!in) return use;
  const std::regex byte(" [0-9A-F]{2}(?= |$)");
  use.bytes = 0;
  double last = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    std::string text(line);
    const size_t bar = text.find("  |");
    if (bar == std::string::npos) continue;
    const double seconds = std::stod(text);
    if (last >= 0 && seconds - last > 0.9 * COM_BYTE_PAUSE) ++use.pauses;
    last = seconds;
    text.resize(bar);
    use.bytes +=
        std::distance(std::sregex_iterator(text.begin(), text.end(), byte), std::sregex_iterator());
  }
  std::fclose(in);
  return use;
}

}  // namespace

int main() {
  TempSettingsHome home;
  const std::string ports = home.makePortsFolder();
  std::vector<std::unique_ptr<SimulatedSensor>> sensors;
  std::vector<int> all;
  for (int port = 1; port <= kSensors; ++port) {
    sensors.push_back(std::make_unique<SimulatedSensor>(
        ports, port, std::vector<std::string>{"--pace", "--reaction-us", "0"}));
    if (!sensors.back()->running()) {
      std::printf("no simulated sensor at COM%d\n", port);
      return 1;
    }
    all.push_back(port);
  }
  for (int n = 0; n < 50; ++n) PAR_SetWord(glbParameter, n, static_cast<uint16_t>(0x4100 + n));
  const std::string file = home.root() + "/customer.par";
  const std::string scratch = home.root() + "/err.txt";
  if (COM_WriteParameterToFile(file.c_str(), 50) != 0) return 1;

  std::vector<double> alone, sideBySide;
  for (int round = 0; round < kRounds; ++round) {
    alone.push_back(SecondsOfWrites({1}, file, scratch));
    sideBySide.push_back(SecondsOfWrites(all, file, scratch));
  }
  if (*std::min_element(alone.begin(), alone.end()) < 0 ||
      *std::min_element(sideBySide.begin(), sideBySide.end()) < 0) {
    std::printf("a qvsctl write failed\n");
    return 1;
  }
  const LineUse use = UseOfTheLine(1, file, home.root() + "/trace.txt");
  if (use.bytes < 0) return 1;
  const double one = Median(alone), eight = Median(sideBySide);
  const double line = use.bytes * kByteSeconds;
  const double withPauses = line + use.pauses * COM_BYTE_PAUSE;
  std::printf("%-52s %8.3f s\n", "one sensor alone: write and verify (median)", one);
  std::printf("%-52s %8.3f s\n", "eight sensors side by side (median)", eight);
  std::printf("%-52s %8.3f   (1.0: no cost of running side by side)\n",
              "ratio eight side by side / one alone", eight / one);
  std::printf("%-52s %8.2f /s   one alone %6.2f /s   ratio %6.2f\n", "sensors flashed per second",
              kSensors / eight, 1 / one, (kSensors / eight) / (1 / one));
  std::printf("%-52s %8ld bytes, %6.3f s at 38400 baud\n", "line's limit: bytes of one write",
              use.bytes, line);
  std::printf("%-52s %8d x %.1f s, %6.3f s with the bytes\n",
              "  and the protocol's pauses in commands", use.pauses, COM_BYTE_PAUSE, withPauses);
  std::printf("%-52s %8.3f   eight side by side %6.3f\n", "ratio one alone / the line's bytes",
              one / line, eight / line);
  std::printf("%-52s %8.3f   eight side by side %6.3f\n", "ratio one alone / bytes and pauses",
              one / withPauses, eight / withPauses);
  return 0;
}
