/*
 * Lets a Windows test program under wine drive Linux tools and the native simulator. Linux
 * commands go through /bin/sh, and since no exit status comes back, their progress is read from
 * files: a mark for a finished command, and ready, pid, log and params in the simulator's state
 * folder. Those files are opened as Windows paths on drive Z:, while the shell gets the Linux
 * form. The simulator's folders and program come from environment variables, which must be set
 * before the first call.
 */
#include "wine_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as missing and throws too, so no path is built on an
// empty folder name.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value)
    throw std::runtime_error(std::string(name) + " is not set (run scripts/test-windows.sh)");
  return value;
}

std::string Quoted(const std::string& text) {
  return ShellQuoted(text);
}

// Wine runs a non-Windows program as a plain process.
void StartLinuxProgram(const std::string& shellCommand) {
  // The double quotes make the whole script one argument of -c. Paths inside it are put in single
  // quotes, which do not end that argument.
  std::string commandLine = "/bin/sh -c \"" + shellCommand + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    throw std::runtime_error("cannot start /bin/sh through wine");
  // Closing the handles does not end the process; it runs on by itself.
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
}

// Runs a Linux shell command to its end (at most 5 s): wine gives no handle to wait on, so the
// command leaves a mark of its own when it is done.
void RunLinuxProgram(const std::string& shellCommand);

std::string ReadText(const std::string& linuxPath) {
  std::ifstream in(WindowsPath(linuxPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The condition is tested before the deadline, so it is tested at least once even for 0 seconds,
// and once more after the last sleep.
template <typename Condition>
bool WaitFor(Condition condition, double seconds) {
  auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RunLinuxProgram(const std::string& shellCommand) {
  static int counter = 0;
  // Process id and counter give each command a mark of its own; a mark left by an earlier command
  // would end the wait at once.
  const std::string mark = RunTemporaryFolder() + "/done-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string(++counter);
  // The semicolon lets touch run even when the command fails, so the mark says that it ended, not
  // that it succeeded.
  StartLinuxProgram(shellCommand + "; touch " + Quoted(mark));
  WaitFor([&] { return LinuxPathExists(mark); }, 5.0);
}

}  // namespace

std::string NativeSimulatorPath() {
  return Environment("QVSPAR_WINE_SIM");
}

std::string DosDevicesFolder() {
  return Environment("QVSPAR_WINE_DOSDEVICES");
}

std::string RunTemporaryFolder() {
  return Environment("QVSPAR_WINE_TMP");
}

// "/tmp/a" becomes "Z:\tmp\a". The path must be absolute, because "Z:" is simply put in front.
std::string WindowsPath(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string MakeTemporaryFolder(const std::string& prefix) {
  static int counter = 0;
  for (;;) {
    std::string folder = RunTemporaryFolder() + "/" + prefix + "-" +
                         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    if (CreateDirectoryA(WindowsPath(folder).c_str(), nullptr)) return folder;
    // Only a name already taken leads to another try, with the next number; another error would
    // come back each time and loop for ever.
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create " + folder);
  }
}

bool LinuxPathExists(const std::string& linuxPath) {
  return GetFileAttributesA(WindowsPath(linuxPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The way back from WindowsPath: "Z:\tmp\a" becomes "/tmp/a". A path without the Z: prefix only
// has its backslashes turned.
std::string LinuxPath(const std::string& windowsPath) {
  std::string path = windowsPath;
  if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void StartLinuxCommand(const std::string& shellCommand) {
  StartLinuxProgram(shellCommand);
}

void RunLinuxCommand(const std::string& shellCommand) {
  RunLinuxProgram(shellCommand);
}

std::string ShellQuoted(const std::string& text) {
  return "'" + text + "'";
}

void LinkComPort(int port, const std::string& target) {
  const std::string link = DosDevicesFolder() + "/com" + std::to_string(port);
  // -f replaces an existing link, and -n keeps ln from following one that points to a folder and
  // creating the new link inside it.
  RunLinuxProgram("ln -sfn " + Quoted(target) + " " + Quoted(link));
}

void RemoveComLinks(int first, int last) {
  // By the Linux tools, and not looked at from here: to Windows every name "comN" is the
  // device COMN, whatever folder it is in.
  std::string command = "rm -f";
  for (int port = first; port <= last; ++port)
    command += " " + Quoted(DosDevicesFolder() + "/com" + std::to_string(port));
  RunLinuxProgram(command);
}

ProgramResult RunWindowsProgram(const std::string& commandLine) {
  ProgramResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  // The pipe was created inheritable for the child's output; the read end is taken out again, as
  // it belongs to this process alone.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::string line = commandLine;
  BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                &startup, &process);
  // This process must give up its own write end before reading: while it is open, the pipe never
  // reports its end and the loop below would not finish.
  CloseHandle(writeEnd);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
      result.output.append(buffer, got);
    // Waiting comes after the pipe is drained. The other way round, a child that fills the pipe
    // would block in its write and never exit.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return result;
}

WineSimulatedSensor::WineSimulatedSensor(int port, const std::vector<std::string>& extraArgs)
    : port_(port), stateDir_(MakeTemporaryFolder("sim-state")) {
  std::string command = "exec >" + Quoted(stateDir_ + "/output") + " 2>&1 </dev/null; " +
                        Quoted(NativeSimulatorPath()) + " --ports-folder " +
                        Quoted(DosDevicesFolder()) + " --link-name com" + std::to_string(port) +
                        " --com " + std::to_string(port) + " --state-dir " + Quoted(stateDir_);
  for (const std::string& arg : extraArgs) command += " " + Quoted(arg);
  // The simulator ends with its parent: a shell that waits for it, not wine's short-lived
  // launcher.
  command += " & wait";
  StartLinuxProgram(command);
  // The pid is read only after this wait. If no pid file can be read, atoi of the empty text gives
  // 0, and running() is false.
  WaitFor([&] { return LinuxPathExists(stateDir_ + "/ready"); }, 5.0);
  pid_ = std::atoi(ReadText(stateDir_ + "/pid").c_str());
}

WineSimulatedSensor::~WineSimulatedSensor() {
  if (running()) {
    signal("TERM");
    waitUntilGone(3.0);
  }
}

bool WineSimulatedSensor::running() const {
  return pid_ > 0 && LinuxPathExists(stateDir_ + "/ready") &&
         LinuxPathExists("/proc/" + std::to_string(pid_));
}

void WineSimulatedSensor::signal(const char* name) {
  // The check matters because kill with pid 0 signals the whole process group of the calling
  // shell.
  if (pid_ > 0) StartLinuxProgram(std::string("kill -") + name + " " + std::to_string(pid_));
}

bool WineSimulatedSensor::waitUntilGone(double seconds) {
  return WaitFor(
      [&] {
        // Both the ready file and the process must have gone. With only one of them left, the
        // simulator is neither running() nor gone.
        return !LinuxPathExists(stateDir_ + "/ready") &&
               !LinuxPathExists("/proc/" + std::to_string(pid_));
      },
      seconds);
}

void WineSimulatedSensor::unplug() {
  signal("USR1");
  waitUntilGone(3.0);
}

bool WineSimulatedSensor::waitForExit(double seconds) {
  return waitUntilGone(seconds);
}

std::vector<std::string> WineSimulatedSensor::commandLog() const {
  std::vector<std::string> lines;
  std::string text = ReadText(stateDir_ + "/log");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are skipped, and a last line without a newline still counts: "M\n\nP" gives "M"
    // and "P".
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void WineSimulatedSensor::clearLog() const {
  // The simulator appends, so emptying the file in place is safe while it runs.
  HANDLE file =
      CreateFileA(WindowsPath(stateDir_ + "/log").c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::vector<unsigned> WineSimulatedSensor::parameterWords() const {
  std::vector<unsigned> words;
  std::string text = ReadText(stateDir_ + "/params");
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \t\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      char* stop = nullptr;
      std::string token = text.substr(start, end - start);
      unsigned long word = std::strtoul(token.c_str(), &stop, 16);
      // One token that is not fully hexadecimal, or is above 0xFFFF such as "10000", discards the
      // whole list.
      if (*stop != '\0' || word > 0xFFFF) return {};
      words.push_back(static_cast<unsigned>(word));
    }
    start = end + 1;
  }
  // The caller gets either exactly 50 words or none, so a file read while half written does not
  // pass as a short set.
  if (words.size() != 50) words.clear();
  return words;
}
