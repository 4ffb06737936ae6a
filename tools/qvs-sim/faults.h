// Named faults the simulator injects on request ("--fault NAME[=ARG][@K|@always]").
//
// Every fault belongs to one situation (a command byte received, a block read, a value
// request, ...). The plan counts each situation per fault kind from 1; a fault given "@K"
// fires only at the K-th occurrence, "@always" at every one (the default is "@1").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class FaultKind {
  kNoEcho,           // a command byte is not echoed
  kWrongEcho,        // a command byte is echoed as a different byte
  kEchoDelayMs,      // the echo of a command byte comes ARG ms late
  kWrongBlockEcho,   // a byte of a written block is echoed as a different byte
  kNoAnswer,         // the answer letter (or the wake-up's CR LF) is missing
  kWrongAnswer,      // the answer letter (or the wake-up's CR LF) is wrong
  kShortBlock,       // a read block has 99 data bytes
  kLongBlock,        // a read block is followed by a 103rd byte
  kBadChecksum,      // a read block's checksum is off by one
  kNak,              // a correct written block is answered "-" and not stored
  kValue5Bytes,      // a value text is followed by a fifth byte (CR)
  kValueNonHex,      // the value text is "00G1" (or ARG)
  kValueEchoWrong,   // L/A: the echoed group of four digits differs
  kValueFinalWrong,  // L/A: the final letter is wrong
  kDelayMs,          // the answer of a command comes ARG ms late
  kUnplug,           // a read block is cut off and the line hangs up
  kId35,             // the wake-up identification has 35 bytes
  kId37,             // the wake-up identification has 37 bytes
  kIdNoCommas,       // the wake-up identification has no commas
  kNoAck,            // a correct written block is stored but gets no acknowledge at all
  kStoreChanged,     // a correct written block is acknowledged but stored with a changed byte
  kCount
};

struct FaultRule {
  FaultKind kind;
  std::string arg;      // text after "=" ("" when none)
  long occurrence = 1;  // 0 = always
};

// The fault table (name, whether it takes "=ARG", what it does) for parsing and --help.
struct FaultInfo {
  const char* name;
  bool takesArg;
  const char* help;
};
const std::vector<FaultInfo>& FaultTable();

// Parses "NAME[=ARG][@K|@always]". True on success; `error` says why not.
bool ParseFault(const std::string& text, FaultRule& rule, std::string& error);

class FaultPlan {
 public:
  void add(const FaultRule& rule) { rules_.push_back(rule); }
  // Counts one more occurrence of the situation of `kind`; the rule that fires now, or null.
  const FaultRule* fire(FaultKind kind);
  // The argument of a firing rule as a number (0 when it is not one).
  static long argNumber(const FaultRule& rule);

 private:
  std::vector<FaultRule> rules_;
  std::array<long, static_cast<size_t>(FaultKind::kCount)> counts_{};
};
