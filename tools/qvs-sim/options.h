// Command-line options of the sensor simulator and its --help text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adapter.h"
#include "faults.h"

struct Options {
  std::string portsFolder;  // where the link COM<n> is made
  int com = 1;
  std::string linkName;                   // name of the link in the ports folder; "" = COM<n>
  std::string ident;                      // 34-character identification text
  std::vector<uint16_t> startParameters;  // 50 words; empty = the built-in start record
  std::vector<uint16_t> values;           // live values; empty = a slow ramp
  bool cycleValues = false;               // --values (cycle) rather than --value (constant)
  bool asleep = false;
  bool pace = false;
  AdapterModel adapter;  // how received bytes reach the host (default: as they come)
  long reactionUs = 0;
  std::vector<FaultRule> faults;
  std::string stateDir;  // "" = no state files
  bool help = false;
};

// Parses argv into `options`. True on success; `error` says what is wrong otherwise.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The text printed by --help.
std::string HelpText();
