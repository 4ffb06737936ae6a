// Starts the sensor simulator (tools/qvs-sim) on a pseudo-terminal linked at a COM number of
// the test's private ports folder, and stops it again. The simulator's records, counters and
// command log are read back from its state folder.
#pragma once

#include <string>
#include <vector>

class SimulatedSensor {
 public:
  // `portsFolder` is $XDG_CONFIG_HOME/Vantrel/ports of the test; `extraArgs` are simulator
  // options (faults, article number, pacing, "--asleep", ...). The state folder is a fresh
  // temporary folder, removed again by the destructor. Waits up to 5 s for the link.
  SimulatedSensor(const std::string& portsFolder, int comPort,
                  const std::vector<std::string>& extraArgs = {});
  // The same with a state folder of the caller's, which is kept (it may hold an earlier
  // simulator's log and params: a restarted sensor).
  SimulatedSensor(const std::string& portsFolder, int comPort, const std::string& stateDir,
                  const std::vector<std::string>& extraArgs);
  ~SimulatedSensor();  // stops the simulator
  SimulatedSensor(const SimulatedSensor&) = delete;
  SimulatedSensor& operator=(const SimulatedSensor&) = delete;

  // True once the simulator runs and its link exists.
  bool running() const;
  // Ends the simulator at once (as if the cable were pulled): the link's device hangs up and
  // the link disappears.
  void unplug();
  // Waits up to `timeoutSeconds` for the simulator to end by itself (the unplug fault).
  // True when it has ended.
  bool waitForExit(double timeoutSeconds);
  // Commands the simulator has received, in order ("M", "RG", "RP", "WP", "CRCR", ...).
  std::vector<std::string> commandLog() const;
  // Forgets the commands logged so far.
  void clearLog() const;
  // How many bytes the simulator has received from the host since it started.
  long bytesReceived() const;
  // Waits up to `timeoutSeconds` until `command` is in the log. True when it is.
  bool waitForLog(const std::string& command, double timeoutSeconds) const;
  // Waits (up to 5 s) until the simulator has heard nothing new for 0.3 s: the action that
  // talked to it has ended.
  void waitUntilQuiet() const;
  // The live values the simulator has sent so far, in order.
  std::vector<unsigned> valuesSent() const;
  // The 50 words of the simulator's current parameter record (empty if unreadable).
  std::vector<unsigned> parameterWords() const;

  // The state folder (log, params, pid, ready).
  const std::string& stateDir() const { return stateDir_; }
  // The link `portsFolder`/COM<n>.
  const std::string& linkPath() const { return linkPath_; }
  // The pseudo-terminal the link points to ("" when there is no link).
  std::string devicePath() const;
  // Process id of the simulator (-1 once it has been stopped and reaped).
  int pid() const { return pid_; }

  // Implementation details live in sim_fixture.cpp.
 private:
  void start(const std::string& portsFolder, int comPort,
             const std::vector<std::string>& extraArgs);
  bool reap(double timeoutSeconds);

  std::string stateDir_;
  std::string linkPath_;
  bool ownsStateDir_ = false;
  int pid_ = -1;
};
