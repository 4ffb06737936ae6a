// Runs the real qvsctl program as a separate process: its standard output and error go to
// files of the test, its standard input is /dev/null or a pseudo-terminal the test answers on,
// and it sees the test's private settings home. Sensors are simulators placed at COM numbers
// of the home's ports folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/silent_line.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

extern char** environ;

namespace ctl {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// What a finished run left: its exit status (-1 when it did not end by itself in time, or
// ended by a signal), standard output and standard error.
struct Result {
  int status = -1;
  std::string out, err;
};

// One qvsctl process.
class Process {
 public:
  // Starts qvsctl with `args`. With `terminal`, standard input is a pseudo-terminal whose
  // other side answer() writes to; otherwise it is /dev/null.
  explicit Process(const std::vector<std::string>& args, bool terminal = false) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvsctl-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    std::string input = "/dev/null";
    if (terminal) {
      master_ = posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
      input = ptsname(master_);
    }
    std::vector<std::string> all = {QVSCTL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDWR, 0);
    const std::string out = dir_ + "/out", err = dir_ + "/err";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, QVSCTL_PATH, &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Types `text` on the terminal of its standard input.
  void answer(const std::string& text) const {
    if (master_ < 0) return;
    EXPECT_EQ(write(master_, text.data(), text.size()), ssize_t(text.size()));
  }
  void signal(int number) const {
    if (pid_ > 0) kill(pid_, number);
  }
  // What it has written to standard output and error so far.
  std::string outSoFar() const { return ReadFile(dir_ + "/out"); }
  std::string errSoFar() const { return ReadFile(dir_ + "/err"); }

  // Waits up to `seconds` for the end; a process still running then is killed (status -1).
  Result wait(double seconds = 60) {
    Result r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (pid_ > 0) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.out = outSoFar();
    r.err = errSoFar();
    return r;
  }

 private:
  std::string dir_;
  int master_ = -1;
  pid_t pid_ = -1;
};

// Runs qvsctl to its end.
inline Result Run(const std::vector<std::string>& args, double seconds = 60) {
  return Process(args).wait(seconds);
}

// Waits up to `seconds` until `done` holds.
template <typename Condition>
bool WaitFor(Condition done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace ctl

// A private settings home with an empty ports folder and simulators placed in it.
class CtlTest : public ::testing::Test {
 protected:
  void SetUp() override { ports_ = home_.makePortsFolder(); }

  SimulatedSensor& PlaceSensor(int port, const std::vector<std::string>& args = {}) {
    sensors_.push_back(std::make_unique<SimulatedSensor>(ports_, port, args));
    EXPECT_TRUE(sensors_.back()->running());
    return *sensors_.back();
  }

  // A file of the test's home.
  std::string PathOf(const std::string& name) const { return home_.root() + "/" + name; }

  TempSettingsHome home_;
  std::string ports_;
  std::vector<std::unique_ptr<SimulatedSensor>> sensors_;
};
