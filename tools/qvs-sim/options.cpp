/*
 * Turns the command line into an Options struct and builds the --help text. ParseOptions goes
 * through the arguments once from left to right and stores results as it finds them, so a later
 * option replaces an earlier one, except that faults add up. Defaults that depend on other options
 * are filled in after the loop. A failure returns false at once and leaves `options` partly
 * filled.
 */
#include "options.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// These 8 characters and the 26 of kIdentTail add up to the 34 that --ident also demands, so
// neither length can change alone.
constexpr const char* kDefaultArticle = "12345678";
// Batch 0815,B,230417; serial 4711; software version V01.07: the fields after the article.
constexpr const char* kIdentTail = ",0815,B,230417,4711,V01.07";

bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// Base 0 lets strtol pick the base from the prefix: "0x10" is 16 and "010" is 8. Both limits are
// inclusive, and `value` keeps its old content when the text is refused.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
  char* end = nullptr;
  // strtol reports an overflow through errno but does not reset it on success, so an old error
  // would make a good number fail.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 0);
  // An empty text needs its own test: strtol stops at the terminator and returns 0, which would
  // pass as a number. The `*end` test refuses trailing characters, as in "12x".
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  value = v;
  return true;
}

// "1,,2" fails at its empty item, while a comma at the end adds no item, so "1,2," gives two
// values. After a failure `values` holds the items read before the bad one.
bool ParseValueList(const std::string& text, std::vector<uint16_t>& values) {
  std::stringstream in(text);
  std::string item;
  values.clear();
  while (std::getline(in, item, ',')) {
    long v = 0;
    if (!ParseNumber(item, 0, 65535, v)) return false;
    values.push_back(static_cast<uint16_t>(v));
  }
  // An empty text gives no items and is refused here, because an empty list in Options stands for
  // the built-in ramp.
  return !values.empty() && values.size() <= 100000;
}

bool ReadParamsFile(const std::string& path, std::vector<uint16_t>& words, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read parameter file " + path;
    return false;
  }
  words.clear();
  std::string token;
  while (in >> token) {
    char* end = nullptr;
    unsigned long v = std::strtoul(token.c_str(), &end, 16);
    // The size test comes before the push, so a 51st token is reported instead of stored. A number
    // too big for strtoul comes back as ULONG_MAX and fails the 0xFFFF test, so errno is not
    // needed.
    if (*end != '\0' || v > 0xFFFF || words.size() == 50) {
      error = path + ": expected 50 hexadecimal words (0 to FFFF), found \"" + token + "\"";
      return false;
    }
    words.push_back(static_cast<uint16_t>(v));
  }
  if (words.size() != 50) {
    error = path + ": expected 50 hexadecimal words, found " + std::to_string(words.size());
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::string article = kDefaultArticle;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first '=', so "--fault=delay-ms=800@always" becomes "--fault" with the value
    // "delay-ms=800@always".
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      hasValue = true;
    }
    // Takes the value after '=' or else the following argument, stepping `i` past it so that the
    // loop does not read it as an option. "--com=" counts as a given but empty value and takes
    // nothing from the next argument.
    auto next = [&](std::string& out) {
      if (hasValue) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto flag = [&]() {
      if (hasValue) error = "option " + arg + " takes no value";
      return !hasValue;
    };
    std::string v;
    long n = 0;
    // Parsing goes on after --help, so a bad option later on the line still fails.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--ports-folder") {
      if (!next(options.portsFolder)) return false;
    } else if (arg == "--com") {
      if (!next(v)) return false;
      if (!ParseNumber(v, 1, 255, n)) return Fail(error, "--com needs a number 1 to 255");
      options.com = static_cast<int>(n);
    } else if (arg == "--link-name") {
      if (!next(options.linkName)) return false;
      // The name is joined to the ports folder, so a '/' would lead into another folder. Barring a
      // leading '.' also rules out "." and "..".
      if (options.linkName.empty() || options.linkName.find('/') != std::string::npos ||
          options.linkName[0] == '.')
        return Fail(error,
                    "--link-name needs a file name without '/' that does not start with '.'");
    } else if (arg == "--article") {
      if (!next(article)) return false;
      if (article.size() != 8) return Fail(error, "--article needs exactly 8 characters");
    } else if (arg == "--ident") {
      if (!next(options.ident)) return false;
      // An empty --ident fails here, so an empty ident after the loop means that the option was
      // not given and the article is used.
      if (options.ident.size() != 34) return Fail(error, "--ident needs exactly 34 characters");
    } else if (arg == "--params-file") {
      if (!next(v) || !ReadParamsFile(v, options.startParameters, error)) return false;
    } else if (arg == "--value") {
      if (!next(v)) return false;
      if (!ParseNumber(v, 0, 65535, n)) return Fail(error, "--value needs a number 0 to 65535");
      options.values = {static_cast<uint16_t>(n)};
      options.cycleValues = false;
    } else if (arg == "--values") {
      if (!next(v)) return false;
      if (!ParseValueList(v, options.values))
        return Fail(error, "--values needs numbers 0 to 65535 separated by commas");
      options.cycleValues = true;
    } else if (arg == "--asleep") {
      if (!flag()) return false;
      options.asleep = true;
    } else if (arg == "--pace") {
      if (!flag()) return false;
      options.pace = true;
    } else if (arg == "--adapter") {
      if (!next(v)) return false;
      if (!AdapterModel::Parse(v, options.adapter))
        return Fail(error, "--adapter needs ftdi:L (L = 1 to 255 ms) or 16550");
    } else if (arg == "--reaction-us") {
      if (!next(v)) return false;
      if (!ParseNumber(v, 0, 10000000, n))
        return Fail(error, "--reaction-us needs a number 0 to 10000000");
      options.reactionUs = n;
    } else if (arg == "--fault") {
      FaultRule rule;
      if (!next(v) || !ParseFault(v, rule, error)) return false;
      options.faults.push_back(rule);
    } else if (arg == "--state-dir") {
      if (!next(options.stateDir)) return false;
    } else {
      error = "unknown option " + arg + " (see --help)";
      return false;
    }
  }
  if (options.ident.empty()) options.ident = article + kIdentTail;
  // Waits for the end of the loop so that --com counts wherever it stands: "--com 3" gives "COM3"
  // unless --link-name was used.
  if (options.linkName.empty()) options.linkName = "COM" + std::to_string(options.com);
  // --help needs no folder, so it must not fail where neither variable is set.
  if (options.portsFolder.empty() && !options.help) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as missing.
    if (xdg && *xdg) {
      options.portsFolder = std::string(xdg) + "/Vantrel/ports";
    } else if (home && *home) {
      options.portsFolder = std::string(home) + "/.config/Vantrel/ports";
    } else {
      return Fail(error, "no --ports-folder given and no HOME");
    }
  }
  return true;
}

std::string HelpText() {
  std::string text =
      "Usage: qvs-sim [options]\n"
      "Plays a QVS sensor on a pseudo-terminal and links it as <ports-folder>/COM<n>.\n"
      "Ends on SIGTERM or SIGINT (removing the link), or when its parent process ends;\n"
      "SIGUSR1 hangs the line up at once (as if the cable were pulled) and ends it.\n"
      "\n"
      "Options:\n"
      "  --ports-folder DIR   folder of the COM links (default\n"
      "                       $XDG_CONFIG_HOME/Vantrel/ports, else ~/.config/Vantrel/ports)\n"
      "  --com N              COM number of the link (default 1)\n"
      "  --link-name NAME     name of the link instead of COM<n> (com3 in the dosdevices\n"
      "                       folder of a wine prefix is wine's COM3)\n"
      "  --article NNNNNNNN   8-character article number of the identification\n"
      "                       (default 12345678)\n"
      "  --ident TEXT         the whole 34-character identification\n"
      "                       \"AAAAAAAA,BBBB,C,DDDDDD,EEEE,FFFFFF\" (overrides --article)\n"
      "  --params-file FILE   start and factory parameter record: 50 hexadecimal words,\n"
      "                       separated by white space (default: a built-in record)\n"
      "  --value V            live value: always V (0 to 65535)\n"
      "  --values A,B,C       live values: cycled in this order\n"
      "                       (default: a slow ramp from 100 to 2000)\n"
      "  --asleep             ignore every byte until a 0x00 byte arrives, then answer\n"
      "  --pace               pace bytes at 38400 baud 8N1 (260.4 us per byte, both ways),\n"
      "                       each reaching the host at its line time\n"
      "  --adapter ftdi:L     hand the bytes to the host as a USB adapter with a latency\n"
      "                       timer of L ms does: held until L ms after the first byte\n"
      "                       held, or until 62 bytes are held\n"
      "  --adapter 16550      hand them over as a 16550 UART does: in groups of 8 (its\n"
      "                       trigger), the rest after its character timeout (4 character\n"
      "                       times of a quiet line and 0.1 ms, about 1.15 ms)\n"
      "  --reaction-us N      reaction time before each echo and answer (default 0)\n"
      "  --fault RULE         inject a fault; repeatable. RULE is NAME[=ARG][@K|@always]:\n"
      "                       @K fires at the K-th occurrence of the fault's situation\n"
      "                       (counted from 1), @always at every one; default @1\n"
      "  --state-dir DIR      write DIR/log (one line per command received: M, RG, RP,\n"
      "                       WP, WFS, CRCR for the wake-up, ...), DIR/params (the\n"
      "                       current parameter record, 50 hexadecimal words), DIR/laser\n"
      "                       and DIR/analog (last L and A values), DIR/pid\n"
      "                       and DIR/ready (once the link exists)\n"
      "  --help               show this text\n"
      "\n"
      "Faults:\n";
  // Fault descriptions wrapped into a column, so the text stays within 80 columns.
  for (const FaultInfo& f : FaultTable()) {
    std::string line = std::string("  ") + f.name;
    // Descriptions start at column 23. After the two leading spaces a name of up to 20 characters
    // leaves a gap; resize would cut one of more than 21.
    line.resize(23, ' ');
    std::string word;
    std::istringstream words(f.help);
    size_t column = line.size();
    while (words >> word) {
      // `column` leaves out the space still to be added: at column 74 a word of 5 letters ends the
      // line at exactly 80, at 75 it wraps.
      if (column + word.size() > 79) {
        line += "\n" + std::string(23, ' ');
        column = 23;
      } else if (column > 23) {
        line += ' ';
        ++column;
      }
      line += word;
      column += word.size();
    }
    text += line + "\n";
  }
  text +=
      "\n"
      "Example: qvs-sim --com 3 --fault bad-checksum@2 --fault delay-ms=800@always\n";
  return text;
}
