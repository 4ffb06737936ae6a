/*
 * Runs the sensor simulator as a child process and watches it through files in a state folder.
 * Construction spawns it and waits for its "ready" file; after that the log, the received count,
 * the values and the parameter words are read afresh from that folder at each call. The process id
 * ties the methods together: it is positive only while a child is left to collect, and whichever
 * method collects it sets it back to -1, so no later call signals or waits for a finished process.
 */
#include "support/sim_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

void Pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

SimulatedSensor::SimulatedSensor(const std::string& portsFolder, int comPort,
                                 const std::vector<std::string>& extraArgs) {
  std::string pattern = (fs::temp_directory_path() / "qvs-sim-state-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so the pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  stateDir_ = pattern;
  ownsStateDir_ = true;
  start(portsFolder, comPort, extraArgs);
}

// The caller owns this state folder: the destructor leaves it, so a later simulator can be started
// on the same files.
SimulatedSensor::SimulatedSensor(const std::string& portsFolder, int comPort,
                                 const std::string& stateDir,
                                 const std::vector<std::string>& extraArgs)
    : stateDir_(stateDir) {
  fs::create_directories(stateDir_);
  start(portsFolder, comPort, extraArgs);
}

void SimulatedSensor::start(const std::string& portsFolder, int comPort,
                            const std::vector<std::string>& extraArgs) {
  linkPath_ = portsFolder + "/COM" + std::to_string(comPort);
  std::error_code ec;
  // A "ready" file left by an earlier run in the same folder would end the wait below before the
  // new process is up.
  fs::remove(stateDir_ + "/ready", ec);

  std::vector<std::string> args = {QVS_SIM_PATH, "--ports-folder",        portsFolder,
                                   "--com",      std::to_string(comPort), "--state-dir",
                                   stateDir_};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change between here and the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The simulator's greeting goes to a file; its error messages stay on the test's stderr.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string output = stateDir_ + "/output";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, QVS_SIM_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The process id stays -1 here, so a failed start shows as running() being false, not as an
  // exception.
  if (rc != 0) return;
  pid_ = pid;

  auto deadline = Deadline(5.0);
  while (Clock::now() < deadline && !fs::exists(stateDir_ + "/ready", ec)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {  // ended before it was ready
      pid_ = -1;
      return;
    }
    Pause();
  }
}

SimulatedSensor::~SimulatedSensor() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    reap(3.0);
  }
  std::error_code ec;
  // Only after the child has ended, since it could still be writing into the folder.
  if (ownsStateDir_) fs::remove_all(stateDir_, ec);
}

bool SimulatedSensor::reap(double timeoutSeconds) {
  if (pid_ <= 0) return true;
  auto deadline = Deadline(timeoutSeconds);
  int status = 0;
  // waitpid gives 0 as long as the child still runs; its id or an error ends the loop.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      // It did not end in time: force it, and take away the link it could not remove.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      std::error_code ec;
      fs::remove(linkPath_, ec);
      pid_ = -1;
      return false;
    }
    Pause();
  }
  pid_ = -1;
  return true;
}

bool SimulatedSensor::running() const {
  if (pid_ <= 0) return false;
  // WNOWAIT: look without reaping, so the destructor still finds the child.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      info.si_pid == pid_)
    return false;
  std::error_code ec;
  return fs::exists(stateDir_ + "/ready", ec) && fs::is_symlink(linkPath_, ec);
}

void SimulatedSensor::unplug() {
  if (pid_ <= 0) return;
  kill(pid_, SIGUSR1);
  reap(3.0);
}

// Unlike reap(), a timeout here kills nothing: the process id is kept, so the destructor can still
// end the child.
bool SimulatedSensor::waitForExit(double timeoutSeconds) {
  if (pid_ <= 0) return true;
  auto deadline = Deadline(timeoutSeconds);
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    Pause();
  }
  return false;
}

std::vector<std::string> SimulatedSensor::commandLog() const {
  std::vector<std::string> lines;
  std::ifstream in(stateDir_ + "/log");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Gives 0 when the file is missing or does not start with a number.
long SimulatedSensor::bytesReceived() const {
  std::ifstream in(stateDir_ + "/received");
  long count = 0;
  in >> count;
  return count;
}

void SimulatedSensor::clearLog() const {
  // The simulator appends (O_APPEND), so truncating in place is safe while it runs.
  std::error_code ec;
  if (fs::exists(stateDir_ + "/log", ec)) fs::resize_file(stateDir_ + "/log", 0, ec);
}

// The log is searched before the clock is checked, so even a timeout of 0 looks once. A line must
// equal the command in full.
bool SimulatedSensor::waitForLog(const std::string& command, double timeoutSeconds) const {
  auto deadline = Deadline(timeoutSeconds);
  for (;;) {
    for (const std::string& line : commandLog())
      if (line == command) return true;
    if (Clock::now() >= deadline) return false;
    Pause();
  }
}

// Returns once the log has not grown for 300 ms, or after about 5 s even if it still grows. With 4
// lines at the start, 6 at the first look and 6 at the second, it returns after about 600 ms.
void SimulatedSensor::waitUntilQuiet() const {
  std::size_t heard = commandLog().size();
  for (auto deadline = Deadline(5.0); Clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t now = commandLog().size();
    if (now == heard) return;
    heard = now;
  }
}

std::vector<unsigned> SimulatedSensor::valuesSent() const {
  std::ifstream in(stateDir_ + "/values");
  std::vector<unsigned> values;
  std::string token;
  while (in >> token) values.push_back(static_cast<unsigned>(std::stoul(token, nullptr, 16)));
  return values;
}

// Gives either the full record of 50 words or an empty vector, so callers must expect empty before
// they index. One bad token is enough to drop everything: "012G" stops at the G, and "10000" is
// above FFFF.
std::vector<unsigned> SimulatedSensor::parameterWords() const {
  std::ifstream in(stateDir_ + "/params");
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

// Where the COM link points at this moment; empty once the link is gone.
std::string SimulatedSensor::devicePath() const {
  std::error_code ec;
  fs::path target = fs::read_symlink(linkPath_, ec);
  return ec ? std::string() : target.string();
}
