// The simulator fixture of the window tests under wine: the native simulator, started as a
// Linux program, links its pseudo-terminal as the prefix's comN, which is wine's COMn. The
// ports folder the tests pass is the prefix's dosdevices folder (see temp_home_wine.cpp); the
// state folder is a Linux path, read through drive Z:.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/serial.h"
#include "support/sim_fixture.h"
#include "wine_support.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Condition>
bool WaitFor(Condition condition, double seconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string ReadLinuxFile(const std::string& linuxPath) {
  std::ifstream in(WindowsPath(linuxPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int PortOfLink(const std::string& linkPath) {
  return std::atoi(linkPath.substr(linkPath.rfind("com") + 3).c_str());
}

}  // namespace

SimulatedSensor::SimulatedSensor(const std::string& portsFolder, int comPort,
                                 const std::vector<std::string>& extraArgs)
    : stateDir_(MakeTemporaryFolder("sim-state")), ownsStateDir_(true) {
  start(portsFolder, comPort, extraArgs);
}

SimulatedSensor::SimulatedSensor(const std::string& portsFolder, int comPort,
                                 const std::string& stateDir,
                                 const std::vector<std::string>& extraArgs)
    : stateDir_(LinuxPath(stateDir)) {
  RunLinuxCommand("mkdir -p " + ShellQuoted(stateDir_));
  start(portsFolder, comPort, extraArgs);
}

void SimulatedSensor::start(const std::string& portsFolder, int comPort,
                            const std::vector<std::string>& extraArgs) {
  linkPath_ = portsFolder + "/com" + std::to_string(comPort);
  std::string command = "rm -f " + ShellQuoted(stateDir_ + "/ready") + "; exec >" +
                        ShellQuoted(stateDir_ + "/output") + " 2>&1 </dev/null; " +
                        ShellQuoted(NativeSimulatorPath()) + " --ports-folder " +
                        ShellQuoted(portsFolder) + " --link-name com" + std::to_string(comPort) +
                        " --com " + std::to_string(comPort) + " --state-dir " +
                        ShellQuoted(stateDir_);
  for (const std::string& arg : extraArgs) command += " " + ShellQuoted(arg);
  // The simulator ends with its parent: a shell that waits for it, not wine's launcher.
  command += " & wait";
  StartLinuxCommand(command);
  if (!WaitFor([&] { return LinuxPathExists(stateDir_ + "/ready"); }, 5.0)) return;
  pid_ = std::atoi(ReadLinuxFile(stateDir_ + "/pid").c_str());
}

SimulatedSensor::~SimulatedSensor() {
  if (running()) {
    StartLinuxCommand("kill -TERM " + std::to_string(pid_));
    reap(3.0);
  }
  if (ownsStateDir_) RunLinuxCommand("rm -rf " + ShellQuoted(stateDir_));
}

bool SimulatedSensor::reap(double timeoutSeconds) {
  if (pid_ <= 0) return true;
  const bool gone = WaitFor(
      [&] {
        return !LinuxPathExists(stateDir_ + "/ready") &&
               !LinuxPathExists("/proc/" + std::to_string(pid_));
      },
      timeoutSeconds);
  if (!gone) {
    // It did not end in time: force it, and take away the link it could not remove.
    RunLinuxCommand("kill -KILL " + std::to_string(pid_) + "; rm -f " + ShellQuoted(linkPath_));
  }
  pid_ = -1;
  return gone;
}

bool SimulatedSensor::running() const {
  return pid_ > 0 && LinuxPathExists(stateDir_ + "/ready") &&
         LinuxPathExists("/proc/" + std::to_string(pid_)) && LinuxPathExists(linkPath_);
}

void SimulatedSensor::unplug() {
  if (pid_ <= 0) return;
  StartLinuxCommand("kill -USR1 " + std::to_string(pid_));
  reap(3.0);
}

bool SimulatedSensor::waitForExit(double timeoutSeconds) {
  if (pid_ <= 0) return true;
  const bool gone =
      WaitFor([&] { return !LinuxPathExists("/proc/" + std::to_string(pid_)); }, timeoutSeconds);
  if (gone) pid_ = -1;
  return gone;
}

std::vector<std::string> SimulatedSensor::commandLog() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadLinuxFile(stateDir_ + "/log"));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

long SimulatedSensor::bytesReceived() const {
  return std::atol(ReadLinuxFile(stateDir_ + "/received").c_str());
}

void SimulatedSensor::clearLog() const {
  // The simulator appends, so emptying the file in place is safe while it runs.
  RunLinuxCommand(": > " + ShellQuoted(stateDir_ + "/log"));
}

bool SimulatedSensor::waitForLog(const std::string& command, double timeoutSeconds) const {
  return WaitFor(
      [&] {
        for (const std::string& line : commandLog())
          if (line == command) return true;
        return false;
      },
      timeoutSeconds);
}

std::vector<unsigned> SimulatedSensor::valuesSent() const {
  std::istringstream in(ReadLinuxFile(stateDir_ + "/values"));
  std::vector<unsigned> values;
  std::string token;
  while (in >> token) values.push_back(static_cast<unsigned>(std::stoul(token, nullptr, 16)));
  return values;
}

std::vector<unsigned> SimulatedSensor::parameterWords() const {
  std::istringstream in(ReadLinuxFile(stateDir_ + "/params"));
  std::vector<unsigned> words;
  std::string token;
  while (in >> token) {
    char* end = nullptr;
    unsigned long word = std::strtoul(token.c_str(), &end, 16);
    if (*end != '\0' || word > 0xFFFF) return {};
    words.push_back(static_cast<unsigned>(word));
  }
  if (words.size() != 50) words.clear();
  return words;
}

// On Windows the program names the port by its device name, whatever stands behind it.
std::string SimulatedSensor::devicePath() const {
  return LinuxPathExists(linkPath_) ? ComDeviceName(PortOfLink(linkPath_)) : std::string();
}
