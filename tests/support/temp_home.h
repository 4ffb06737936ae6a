// A private settings home for one test: XDG_CONFIG_HOME, XDG_DATA_HOME and HOME point into a
// fresh temporary folder, so no test reads or writes a user's settings or files or opens a real
// device. Under wine (tests/windows/window) the same fixture works on the run's own prefix.
#pragma once

#include <string>

class TempSettingsHome {
 public:
  TempSettingsHome();
  ~TempSettingsHome();
  TempSettingsHome(const TempSettingsHome&) = delete;
  TempSettingsHome& operator=(const TempSettingsHome&) = delete;

  const std::string& root() const { return root_; }
  // $XDG_CONFIG_HOME
  std::string configHome() const { return root_ + "/config"; }
  // $XDG_DATA_HOME (not created: the program makes what it needs there)
  std::string dataHome() const { return root_ + "/share"; }
  // The per-user folder of customer files and recordings of an installed program:
  // $XDG_DATA_HOME/Vantrel/QVSPAR/data on Linux, Documents/QVSPAR on Windows.
  std::string customerFolder() const;
  // The settings file ($XDG_CONFIG_HOME/Vantrel/QVSPAR.conf; Windows keeps them in the registry).
  std::string settingsFile() const { return configHome() + "/Vantrel/QVSPAR.conf"; }
  // Creates the (empty) ports folder: from now on only linked COM numbers exist.
  std::string makePortsFolder() const;
  // Links COM`port` to `device` inside the ports folder (creating the folder).
  void linkPort(int port, const std::string& device) const;
  void unlinkPort(int port) const;

 private:
  std::string root_;
  std::string oldXdg_, oldHome_, oldData_;
  bool hadXdg_ = false, hadHome_ = false, hadData_ = false;
};
