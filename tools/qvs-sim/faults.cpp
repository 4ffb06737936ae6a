/*
 * Turns fault texts from the command line into rules and decides, while the simulator runs, when a
 * rule fires. Parsing looks the name up in one table and takes the row's index as the fault's
 * kind, so table and enum must stay in step. The accepted rules go into a plan, which keeps a
 * separate counter per kind and compares it with each rule's occurrence. An occurrence of 0 stands
 * for every time.
 */
#include "faults.h"

#include <cstdlib>

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A row inserted out of step would give the later names the wrong kind.
const std::vector<FaultInfo>& FaultTable() {
  // Order matches FaultKind.
  static const std::vector<FaultInfo> table = {
      {"no-echo", false, "a command byte is not echoed (count: command bytes)"},
      {"wrong-echo", false, "a command byte is echoed as another byte (count: command bytes)"},
      {"echo-delay-ms", true,
       "=N: the echo of a command byte comes N ms late (count: command bytes)"},
      {"wrong-block-echo", false,
       "a byte of a written block is echoed wrongly (count: block bytes)"},
      {"no-answer", false,
       "the answer letter g/p/k/s/l/a, or the CR LF of the wake-up, is missing (count: such "
       "commands)"},
      {"wrong-answer", false, "that answer is wrong (count: such commands)"},
      {"short-block", false, "a read block has 99 data bytes (count: RG/RP/RK)"},
      {"long-block", false, "a 103rd byte follows a read block (count: RG/RP/RK)"},
      {"bad-checksum", false, "a read block's checksum is off by one (count: RG/RP/RK)"},
      {"nak", false, "a correct written block is answered \"-\", not stored (count: WG/WP/WK)"},
      {"value-5-bytes", false,
       "a CR follows the four value digits, one byte time after the fourth with --pace (count: "
       "M/S/T)"},
      {"value-nonhex", true, "[=TEXT]: the value text is \"00G1\" or TEXT (count: M/S/T)"},
      {"value-echo-wrong", false, "L/A: the echoed group of digits differs (count: L/A)"},
      {"value-final-wrong", false, "L/A: the final letter is wrong (count: L/A)"},
      {"delay-ms", true, "=N: the answer after a command's echo comes N ms late (count: commands)"},
      {"unplug", false,
       "a read block stops after 40 bytes, 50 ms later the line hangs up and the simulator "
       "exits (count: RG/RP/RK)"},
      {"id-35", false, "the wake-up identification has 35 bytes (count: wake-ups)"},
      {"id-37", false, "the wake-up identification has 37 bytes (count: wake-ups)"},
      {"id-no-commas", false, "the wake-up identification has ';' for ',' (count: wake-ups)"},
      {"no-ack", false,
       "a correct written block is stored, but neither \"+\" nor \"-\" follows (count: "
       "WG/WP/WK)"},
      {"store-changed", false,
       "a correct written block is answered \"+\" but stored with its first byte changed "
       "(count: WG/WP/WK)"},
  };
  return table;
}

// "@0" is refused because 0 is how "always" is stored. On failure `occurrence` keeps its old
// value.
static bool ParseOccurrence(const std::string& text, long& occurrence) {
  if (text == "always") {
    occurrence = 0;
    return true;
  }
  char* end = nullptr;
  long k = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || k < 1) return false;
  occurrence = k;
  return true;
}

// `rule` is filled in as parsing goes on, so after false it may be half changed. Example:
// "delay-ms=20@3" gives occurrence 3, arg "20" and kind kDelayMs.
bool ParseFault(const std::string& text, FaultRule& rule, std::string& error) {
  std::string body = text;
  rule.occurrence = 1;
  // The last '@' splits first, so an argument holding '@' needs an explicit occurrence:
  // "value-nonhex=A@B@2" gives "A@B", while "value-nonhex=A@B" fails on "B".
  if (size_t at = body.rfind('@'); at != std::string::npos) {
    if (!ParseOccurrence(body.substr(at + 1), rule.occurrence)) {
      error = "bad occurrence in fault \"" + text + "\" (use @K with K >= 1, or @always)";
      return false;
    }
    body.resize(at);
  }
  std::string name = body;
  rule.arg.clear();
  bool hasArg = false;
  if (size_t eq = body.find('='); eq != std::string::npos) {
    name = body.substr(0, eq);
    rule.arg = body.substr(eq + 1);
    hasArg = true;
  }
  const auto& table = FaultTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (name != table[i].name) continue;
    // Tests for the '=' itself, so "nak=" is refused too.
    if (hasArg && !table[i].takesArg) {
      error = "fault \"" + name + "\" takes no argument";
      return false;
    }
    rule.kind = static_cast<FaultKind>(i);
    // The argument is mandatory for these two kinds; value-nonhex may go without.
    bool needsNumber = rule.kind == FaultKind::kDelayMs || rule.kind == FaultKind::kEchoDelayMs;
    if (needsNumber) {
      char* end = nullptr;
      long n = std::strtol(rule.arg.c_str(), &end, 10);
      if (rule.arg.empty() || *end != '\0' || n < 0 || n > 600000) {
        error = "fault \"" + name + "\" needs =N milliseconds (0 to 600000)";
        return false;
      }
    }
    if (rule.kind == FaultKind::kValueNonHex && rule.arg.size() > 16) {
      error = "value-nonhex text is longer than 16 characters";
      return false;
    }
    return true;
  }
  error = "unknown fault \"" + name + "\" (see --help)";
  return false;
}

// Each call advances the counter even when nothing fires, so call it once per situation. With
// "nak@2" the calls give null, the rule, then null. Among several matches the rule added first
// wins. The pointer leads into rules_, so a later add() may invalidate it.
const FaultRule* FaultPlan::fire(FaultKind kind) {
  long count = ++counts_[static_cast<size_t>(kind)];
  for (const FaultRule& rule : rules_)
    if (rule.kind == kind && (rule.occurrence == 0 || rule.occurrence == count)) return &rule;
  return nullptr;
}

// Does no checking of its own: ParseFault has already checked the range for the two delay kinds.
long FaultPlan::argNumber(const FaultRule& rule) {
  return std::strtol(rule.arg.c_str(), nullptr, 10);
}
