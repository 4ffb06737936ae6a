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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "support/silent_line.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

extern char** environ;

namespace ctl {

// `words` saved as the customer file `path`, as qvspar saves it; the path.
inline std::string SavedCustomerFile(const std::string& path, const std::vector<unsigned>& words) {
  for (int n = 0; n < 50; ++n) PAR_SetWord(glbParameter, n, static_cast<uint16_t>(words[n]));
  EXPECT_EQ(COM_WriteParameterToFile(path.c_str(), 50), 0);
  return path;
}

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

// How a process's standard streams are set up.
struct Streams {
  bool terminal = false;    // standard input a pseudo-terminal that answer() writes to
  std::string input;        // standard input from this file (default /dev/null)
  std::string output;       // standard output to this file (default: a file of the run)
  bool outputPipe = false;  // standard output a pipe: readOutput(), closeOutputPipe()
  std::vector<int> closed;  // of 0, 1 and 2 these are closed, as a careless starter leaves them
  std::vector<std::string> environment;  // "NAME=value" entries added to the test's own
};

// One process of a program: qvsctl unless another is named.
class Process {
 public:
  // Starts qvsctl with `args`. With `terminal`, standard input is a pseudo-terminal whose
  // other side answer() writes to; otherwise it is /dev/null.
  explicit Process(const std::vector<std::string>& args, bool terminal = false)
      : Process(QVSCTL_PATH, args, Streams{terminal, "", "", false, {}, {}}) {}
  Process(const std::vector<std::string>& args, const Streams& streams)
      : Process(QVSCTL_PATH, args, streams) {}
  Process(const std::string& program, const std::vector<std::string>& args,
          const Streams& streams) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvsctl-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    std::string input = streams.input.empty() ? "/dev/null" : streams.input;
    if (streams.terminal) {
      master_ = posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
      input = ptsname(master_);
    }
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The test's environment with the entries of `streams` in place of those of their names.
    std::vector<std::string> environment = streams.environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& own : streams.environment)
        replaced =
            replaced || own.substr(0, own.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
      if (!replaced) environment.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (streams.outputPipe && pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = streams.output.empty() ? dir_ + "/out" : streams.output;
    const std::string err = dir_ + "/err";
    const auto isClosed = [&](int fd) {
      return std::find(streams.closed.begin(), streams.closed.end(), fd) != streams.closed.end();
    };
    if (isClosed(STDIN_FILENO)) {
      posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDWR, 0);
    }
    if (isClosed(STDOUT_FILENO)) {
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    } else if (streams.outputPipe) {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (isClosed(STDERR_FILENO)) {
      posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Nothing of the test's own (another helper's pipe) stays open in the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0)
      pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (streams.outputPipe) {
      close(pipeEnds[1]);
      outputPipe_ = pipeEnds[0];
    }
  }
  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    closeOutputPipe();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Process(const Process&) = delete;
  bool started() const { return pid_ > 0; }
  Process& operator=(const Process&) = delete;

  // Types `text` on the terminal of its standard input.
  void answer(const std::string& text) const {
    if (master_ < 0) return;
    EXPECT_EQ(write(master_, text.data(), text.size()), ssize_t(text.size()));
  }
  // Reads standard output from the pipe up to and with the first line end ("" at its end).
  std::string readOutputLine() const {
    std::string line;
    char c = 0;
    while (outputPipe_ >= 0 && read(outputPipe_, &c, 1) == 1) {
      line += c;
      if (c == '\n') break;
    }
    return line;
  }
  // The reader goes away: "| head -1" once it has its line.
  void closeOutputPipe() {
    if (outputPipe_ >= 0) close(outputPipe_);
    outputPipe_ = -1;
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
  int outputPipe_ = -1;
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
