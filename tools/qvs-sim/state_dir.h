// The simulator's state folder, read back by tests: "log" (one line per command received,
// appended and flushed at once), "params" (the current parameter record, 50 words as 4-digit
// hex, replaced atomically), "laser" and "analog" (the last values sent with L and A),
// "values" (every live value text sent, one 4-digit hex line each, appended),
// "received" (how many bytes the host has sent, in decimal), "pid", and "ready" (written once
// the link exists).
#pragma once

#include <string>

#include "records.h"

class StateDir {
 public:
  // `dir` "" means no state files at all.
  explicit StateDir(std::string dir);
  ~StateDir();
  StateDir(const StateDir&) = delete;
  StateDir& operator=(const StateDir&) = delete;

  // Creates the folder and writes "pid". False (with `error`) when that fails.
  bool open(std::string& error);
  // Appends one command line ("M", "RP", "CRCR", ...) to "log".
  void logCommand(const std::string& command);
  // Appends one live value sent to the host to "values".
  void logValue(uint16_t value);
  // Counts one byte received from the host in "received".
  void countReceivedByte();
  // Rewrites "params" through a temporary file.
  void writeParameters(const Words& words);
  // Rewrites the file `name` ("laser", "analog") with `value` as 4-digit hex.
  void writeValue(const std::string& name, uint16_t value);
  // Writes "ready".
  void markReady();
  // Removes "ready" (the simulator is going away).
  void clearReady();

 private:
  std::string dir_;
  int logFd_ = -1;
  int receivedFd_ = -1;
  int valuesFd_ = -1;
  unsigned long long received_ = 0;
};
