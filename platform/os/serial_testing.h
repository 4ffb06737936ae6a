// A scripted sensor line in place of the OS below the serial core, for fuzzing and for tests
// of answer parsing that need no real line. While one exists, every COM number opens on it.
// Each write the host makes is answered by the next reply of the script, which has arrived
// by the time the host next looks; once the script is used up, the line stays silent. Time
// on the line is virtual: pauses and waits that run out cost no real time. One line at a time.
#pragma once

#include <string>
#include <vector>

class ScriptedSerialLine {
 public:
  // Installs the line (closing every open port) with the replies in order.
  explicit ScriptedSerialLine(std::vector<std::string> replies = {});
  // Closes every port and gives the serial core back to the OS.
  ~ScriptedSerialLine();
  ScriptedSerialLine(const ScriptedSerialLine&) = delete;
  ScriptedSerialLine& operator=(const ScriptedSerialLine&) = delete;

  // Replaces the replies still to come; bytes that already arrived stay on the line.
  void setReplies(std::vector<std::string> replies);
  // Everything the host wrote since the line was installed or this was last cleared.
  const std::string& written() const;
  void clearWritten();
  // Replies not yet given.
  int repliesLeft() const;
  // Virtual seconds since the line was installed.
  double elapsed() const;
};

// Makes the descriptions of ports read the system's device tree below `sysRoot` instead of
// /sys, for tests with a tree of their own ("" gives /sys back). No effect on Windows.
void UseSystemDeviceTree(const std::string& sysRoot);
