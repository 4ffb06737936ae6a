#include "support/xvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The current environment with `overrides` ("NAME=value") replacing entries of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= o.substr(0, o.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

int Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  std::vector<char*> argv = Argv(args);
  std::vector<char*> envp = Argv(env);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Xvfb picks a free display itself and writes its number to the descriptor.
  pid_ = Spawn(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
      Environment({}), -1);
  close(fds[1]);
  std::string number;
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
  Stop(pid_);
}

int XvfbDisplay::run(const std::vector<std::string>& args, std::string* output) const {
  int fds[2] = {-1, -1};
  if (output && pipe(fds) != 0) return -1;
  const int pid = Spawn(args, Environment({"DISPLAY=" + name_}), output ? fds[1] : -1);
  if (output) {
    close(fds[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, n);
    close(fds[0]);
  }
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string XvfbDisplay::waitForWindow(const std::string& titleRegex, double timeoutSeconds) const {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  do {
    std::string out;
    if (run({"xdotool", "search", "--onlyvisible", "--name", titleRegex}, &out) == 0 &&
        !out.empty())
      return out.substr(0, out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < end);
  return "";
}

bool XvfbDisplay::key(const std::string& window, const std::string& keys) const {
  return run({"xdotool", "windowfocus", "--sync", window}) == 0 &&
         run({"xdotool", "key", "--clearmodifiers", keys}) == 0;
}

bool XvfbDisplay::type(const std::string& window, const std::string& text) const {
  return run({"xdotool", "windowfocus", "--sync", window}) == 0 &&
         run({"xdotool", "type", "--delay", "20", text}) == 0;
}

bool XvfbDisplay::screenshot(const std::string& window, const std::string& pngPath) const {
  return run({"import", "-window", window, pngPath}) == 0;
}

DesktopProgram::DesktopProgram(const XvfbDisplay& display, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment) {
  std::vector<std::string> env = environment;
  env.push_back("DISPLAY=" + display.name());
  pid_ = Spawn(args, Environment(env), -1);
}

DesktopProgram::~DesktopProgram() {
  if (running()) Stop(pid_);
}

bool DesktopProgram::running() const {
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int DesktopProgram::waitForExit(double timeoutSeconds) {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  while (running() && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return status_;
}
