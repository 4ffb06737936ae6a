// Starts the sensor simulator (tools/qvs-sim) on a pseudo-terminal linked at a COM number of
// the test's private ports folder, and stops it again. The simulator's records, counters and
// command log are read back from its state folder.
#pragma once

#include <string>
#include <vector>

class SimulatedSensor {
 public:
  // `portsFolder` is $XDG_CONFIG_HOME/Vantrel/ports of the test; `extraArgs` are simulator
  // options (faults, article number, pacing, "--asleep", ...).
  SimulatedSensor(const std::string& portsFolder, int comPort,
                  const std::vector<std::string>& extraArgs = {});
  ~SimulatedSensor();  // stops the simulator
  SimulatedSensor(const SimulatedSensor&) = delete;
  SimulatedSensor& operator=(const SimulatedSensor&) = delete;

  // True once the simulator runs and its link exists.
  bool running() const;
  // Ends the simulator at once (as if the cable were pulled): the link's device hangs up.
  void unplug();
  // Commands the simulator has received, in order ("M", "RG", "RP", "WP", ...).
  std::vector<std::string> commandLog() const;
  // The 50 words of the simulator's current parameter record.
  std::vector<unsigned> parameterWords() const;

  // Implementation details live in sim_fixture.cpp.
 private:
  std::string stateDir_;
  int pid_ = -1;
};
