// Several runs of the running program at the same time, each a process of its own: for work
// on several serial ports side by side, where each run holds one port.
#pragma once

#include <string>
#include <vector>

struct SideBySideRun {
  int status = -1;     // exit status; -1 when it could not start or did not end by itself
  std::string output;  // what it wrote to standard output
};

// Starts the running program once per argument list, all at once, with standard input and
// standard error on the null device, and waits for every one to end. One result per list, in
// the order given.
std::vector<SideBySideRun> RunOwnProgramSideBySide(
    const std::vector<std::vector<std::string>>& argumentLists);
