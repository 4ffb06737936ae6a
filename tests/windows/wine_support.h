// What the Windows test program needs of the machine it runs on under wine: the folders that
// scripts/test-windows.sh hands over, the native sensor simulator started as a Linux program
// and linked as a COM port of the wine prefix, and the registry read back through reg.exe.
#pragma once

#include <string>
#include <vector>

// Linux paths from the environment (set by scripts/test-windows.sh).
// The native simulator program (QVSPAR_WINE_SIM).
std::string NativeSimulatorPath();
// The prefix's dosdevices folder, where comN links make COM ports (QVSPAR_WINE_DOSDEVICES).
std::string DosDevicesFolder();
// A private temporary folder for this run (QVSPAR_WINE_TMP).
std::string RunTemporaryFolder();

// The Windows path of a Linux path (through drive Z:, which wine maps to "/").
std::string WindowsPath(const std::string& linuxPath);
// A fresh folder below the run's temporary folder; its Linux path.
std::string MakeTemporaryFolder(const std::string& prefix);
// True when the Linux path exists (a dangling link counts as missing).
bool LinuxPathExists(const std::string& linuxPath);
// The Linux path of a Windows path on drive Z: ("Z:/tmp/x" or "Z:\\tmp\\x" -> "/tmp/x").
std::string LinuxPath(const std::string& windowsPath);
// Removes the links COM<first> to COM<last> of the dosdevices folder: those ports disappear.
void RemoveComLinks(int first, int last);
// Links COM<port> of the prefix to the Linux path `target` (which need not exist).
void LinkComPort(int port, const std::string& target);

// Starts a Linux shell command through wine and returns at once (wine gives no handle to wait
// on: callers watch for the command's effects).
void StartLinuxCommand(const std::string& shellCommand);
// Runs a Linux shell command to its end (at most 5 s).
void RunLinuxCommand(const std::string& shellCommand);
// Single quotes for /bin/sh (the text holds no quote of its own).
std::string ShellQuoted(const std::string& text);

// Output and exit code of a Windows program run to its end (reg.exe, ...).
struct ProgramResult {
  int exitCode = -1;
  std::string output;
};
ProgramResult RunWindowsProgram(const std::string& commandLine);

// The native sensor simulator on a pseudo-terminal linked as the prefix's COM<port>.
class WineSimulatedSensor {
 public:
  // Starts the simulator with extra options (faults, "--asleep", ...) and waits up to 5 s
  // until it is ready.
  WineSimulatedSensor(int port, const std::vector<std::string>& extraArgs = {});
  ~WineSimulatedSensor();  // stops the simulator
  WineSimulatedSensor(const WineSimulatedSensor&) = delete;
  WineSimulatedSensor& operator=(const WineSimulatedSensor&) = delete;

  bool running() const;
  // Hangs the line up at once (the cable is pulled) and waits until the simulator has gone.
  void unplug();
  // Waits up to `seconds` for the simulator to end by itself. True when it has.
  bool waitForExit(double seconds);
  // Commands received, in order ("M", "RG", "RP", "WP", "CRCR", ...).
  std::vector<std::string> commandLog() const;
  void clearLog() const;
  // The simulator's current 50 parameter words (empty if unreadable).
  std::vector<unsigned> parameterWords() const;

 private:
  void signal(const char* name);
  bool waitUntilGone(double seconds);

  int port_;
  std::string stateDir_;  // Linux path
  int pid_ = -1;
};
