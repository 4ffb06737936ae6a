// The command line: global options before or after the command, "--name value" or
// "--name=value", short flags alone or combined ("-qv"), "--" before arguments that begin
// with a dash, and the options each command takes.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cli/QVSB_CTL.h"
#include "ui/QVSB_LANG.h"

namespace {

// Catalogue texts of usage errors.
constexpr int kNoCommand = 246;
// None of these text numbers may be 0: Parser::run() takes a text of 0 to mean that no error has
// been met yet.
constexpr int kUnknownCommand = 247;
constexpr int kUnknownOption = 248;
constexpr int kUnexpectedArgument = 249;
constexpr int kNeedsOneFile = 250;
constexpr int kTakesNoValue = 251;
constexpr int kBadValue = 252;
constexpr int kNotWithCommand = 253;
constexpr int kOnlyOneOf = 254;

// The table behind this type is also the list of valid commands. FindCommand() searches it, so a
// command without an entry is refused as unknown, whatever else handles it. "help" has no entry
// because Parser::run() turns it into a flag first.
struct CommandHelp {
  const char* name;
  // Printed straight after "Usage: qvsctl [options] ", so it begins with the command's own name.
  const char* synopsis;
  const char* summary;  // one line of the whole program's help
  // Shown in the help of a single command. Each text ends with its own line break, as
  // CTL_Hilfetext() adds just the blank line after it.
  const char* description;
};

// One entry per command: how it is called and what it does, for --help and "help CMD".
constexpr CommandHelp kCommands[] = {
    {"ports", "ports", "the COM numbers, their devices, present or not",
     "The COM numbers with their devices and whether each is present.\n"},
    {"scan", "scan [--all]", "the first port where a sensor answers (--all: every one)",
     "Looks for a sensor on the configured port, then on every port; the port found is\n"
     "stored as the port to use. With --all every port is asked, side by side, and every\n"
     "one that answers is listed with its identification (nothing is stored).\n"},
    {"identify", "identify", "article, batch, serial number, software, type",
     "Article, batch, serial number, software version and device type of the sensor.\n"},
    {"read", "read [-o FILE.par]", "the record as a customer parameter file",
     "The parameter record as a customer parameter file (standard output without -o or\n"
     "with -o -).\n"},
    {"write", "write [--if-different] [--force] FILE.par",
     "send a customer file, read it back, compare",
     "Sends a customer file's record (FILE - is standard input), reads it back and compares.\n"
     "With --if-different nothing is sent when the sensor already holds that record.\n"
     "A record the checks or the type's limits refuse is not sent (status 7) unless\n"
     "--force sends it anyway.\n"},
    {"check", "check [--type ARTICLE] FILE.par", "judge a customer file without sending it",
     "Runs the checks and the type's limits on a customer file without sending it: under the\n"
     "type of the connected sensor, or with --type ARTICLE under that type without a sensor.\n"},
    {"compare", "compare FILE.par", "the words in which the sensor differs from the file",
     "Lists the words in which the sensor differs from the file; status 1 when any do.\n"},
    {"reset", "reset [--yes]", "factory settings (asks on a terminal without --yes)",
     "Factory settings; without --yes it asks on a terminal, after connecting, naming the\n"
     "port and the serial number.\n"},
    {"values", "values [--count N | --seconds S] [-o FILE]", "live values in the recording format",
     "Live values in the recording format (standard output without -o or with -o -; a file\n"
     "is followed by FILE_001 ... after 65000 values). With --json each object carries\n"
     "\"seconds\", the time since the start.\n"},
};

// OptionsHelp() puts the language codes in place of %LANGUAGES%. The mark has to stay in this
// text: without it find() returns npos and replace() throws std::out_of_range. The port ranges are
// written out here and have to agree with CTL_HighestPort().
constexpr const char* kOptionsHelp =
    "Options (before or after the command):\n"
    "  --port N                 COM number (default: the stored port); 1 to 10 on Linux,\n"
    "                           1 to 256 on Windows (COM11 and above are common for USB\n"
    "                           adapters: see the Device Manager, Ports (COM & LPT))\n"
    "  --device PATH            a serial device by its path; wins over --port\n"
    "  --language CODE          language of messages and decimal separator of values:\n"
    "                           %LANGUAGES%\n"
    "                           (default: the stored language)\n"
    "  --json                   results as JSON, one object per line; also usage errors\n"
    "  --expect-serial N        refuse (status 9, nothing sent) another serial number\n"
    "  --expect-article A       refuse (status 9, nothing sent) another article\n"
    "  --wait S                 wait up to S seconds for the port to appear and be free\n"
    "                           and for a sensor to answer\n"
    "  -q, --quiet              no messages on standard error, only results\n"
    "  -v, --verbose            tell on standard error what is done; -vv also traces the\n"
    "                           bytes on the line with their times\n"
    "  -h, --help               show this help (or: qvsctl help COMMAND, COMMAND --help)\n"
    "  -V, --version            show the product version and exit\n"
    "  --                       what follows is no option (a file named -x.par)\n";

// The codes of the languages, "de|en", from the language table.
std::string LanguageCodes() {
  std::string codes;
  // The bar goes before each code except the first, which is recognised by the result still being
  // empty.
  for (const QVS_SPRACHE& sprache : glb_sprachtabelle)
    codes += (codes.empty() ? "" : "|") + std::string(sprache.code);
  return codes;
}

// The options' help with the language codes filled in.
std::string OptionsHelp() {
  std::string text = kOptionsHelp;
  const std::string place = "%LANGUAGES%";
  return text.replace(text.find(place), place.size(), LanguageCodes());
}

// Written by hand beside the enum CTL_Status, so a new or changed status has to be entered in
// both.
constexpr const char* kStatusHelp =
    "Exit status:\n"
    "  0   success (write --if-different: also unchanged)\n"
    "  1   compare found differences\n"
    "  2   usage error\n"
    "  3   the port cannot be opened, or every port is in use\n"
    "  4   no sensor answers\n"
    "  5   a transfer failed (a write: not sent, the sensor keeps its record)\n"
    "  6   a file cannot be read or written, or standard output failed\n"
    "  7   the record is refused by the checks or the type's limits, nothing sent\n"
    "  8   the sensor's article is not in the device-type table\n"
    "  9   another sensor than expected, nothing sent\n"
    "  10  write sent, not verified (reading back failed)\n"
    "  11  write sent, read back and differs\n"
    "  129 hang-up\n"
    "  130 interrupted (Ctrl+C, Ctrl+Break)\n"
    "  141 the reader of standard output went away\n"
    "  143 terminated\n";

constexpr const char* kSettingsHelp =
    "Settings:      $XDG_CONFIG_HOME/Vantrel/QVSPAR.conf (~/.config by default), shared with\n"
    "               qvspar; on Windows the registry, HKEY_CURRENT_USER\\Software\\Vantrel\\QVSPAR\n"
    "Serial ports:  links COM1 ... COM10 in $XDG_CONFIG_HOME/Vantrel/ports/, when that\n"
    "               folder exists; else COM1-4 = /dev/ttyS0-3, COM5-8 = /dev/ttyUSB0-3,\n"
    "               COM9-10 = /dev/ttyACM0-1. On Windows COMn is the port of that name.\n"
    "               A port in use by another program is not touched.\n";

// Exact, case-sensitive comparison; null for a name that is not in the table, the empty one
// included.
const CommandHelp* FindCommand(const std::string& name) {
  for (const CommandHelp& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Reads a whole decimal number within low to high, both included. *value is written on success
// alone, so a refused text leaves the caller's variable as it was.
bool LeseGanzzahl(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // "12x" stops at the x and is refused by *end. An empty text stops at its terminating zero,
  // which looks like a complete number, and therefore needs its own test.
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

// As LeseGanzzahl(), for a time above zero. A fraction such as "0.5" is taken, with the decimal
// sign of the current C locale.
bool LeseSekunden(const std::string& text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan" and gives infinity for a number too large; isfinite()
  // refuses all three.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
  *value = v;
  return true;
}

// Fills in the error and returns the status for it, so a check can report and leave in one return
// statement.
int Falsch(CTL_UsageError* fehler, int text, const std::string& detail) {
  fehler->text = text;
  fehler->detail = detail;
  return CTL_AUFRUF;
}

// The options and the commands they belong to (empty: every command).
struct OptionUse {
  bool given;
  const char* option;
  // The loop in PruefeBefehl() looks for the command in this list, so an empty list matches no
  // command: such a row is refused whenever its `given` is true.
  std::vector<std::string> commands;
};

// Options that only some commands take, and whether the command's arguments fit.
int PruefeBefehl(const CTL_Aufruf& a, CTL_UsageError* fehler) {
  // The order of the checks decides which error is told: the command itself, then its arguments,
  // then options of other commands, and last options that exclude each other.
  const std::string& b = a.befehl;
  if (b.empty()) return Falsch(fehler, kNoCommand, "");
  if (!FindCommand(b)) return Falsch(fehler, kUnknownCommand, b);
  const bool mitDatei = b == "write" || b == "compare" || b == "check";
  if (mitDatei && a.argumente.size() != 1) return Falsch(fehler, kNeedsOneFile, b);
  // The first surplus argument is the one named in the message.
  if (!mitDatei && !a.argumente.empty()) return Falsch(fehler, kUnexpectedArgument, a.argumente[0]);
  // "check" counts as connecting even with --type, so the options that choose or expect a sensor
  // are accepted with it.
  const bool connects = b != "ports" && b != "scan";
  // `given` is worked out from the defaults of CTL_Aufruf (empty, -1, false), which must therefore
  // stay outside the values an option can set. The last three rows carry their condition in
  // `given` and have no commands. Options without a row, such as --port, --wait and --json, are
  // accepted with every command.
  const OptionUse uses[] = {
      {!a.ausgabe.empty(), "-o", {"read", "values"}},
      {a.anzahl >= 0, "--count", {"values"}},
      {a.sekunden > 0, "--seconds", {"values"}},
      {a.ja, "--yes", {"reset"}},
      {a.all, "--all", {"scan"}},
      {a.ifDifferent, "--if-different", {"write"}},
      {a.erzwingen, "--force", {"write"}},
      {!a.typ.empty(), "--type", {"check"}},
      {!a.geraet.empty() && !connects, "--device", {}},
      {!a.expectSerial.empty() && !connects, "--expect-serial", {}},
      {!a.expectArticle.empty() && !connects, "--expect-article", {}},
  };
  // The first misplaced option in table order is told, not the first on the command line. "read
  // --count 5" gives the detail "--count (read)".
  for (const OptionUse& u : uses) {
    if (!u.given) continue;
    bool fits = false;
    for (const std::string& c : u.commands) fits = fits || c == b;
    if (!fits) return Falsch(fehler, kNotWithCommand, std::string(u.option) + " (" + b + ")");
  }
  // Both limits belong to "values" and pass the table one by one, so their combination is tested
  // separately.
  if (a.anzahl >= 0 && a.sekunden > 0) return Falsch(fehler, kOnlyOneOf, "--count, --seconds");
  return 0;
}

// The parser's walk over the arguments.
class Parser {
 public:
  // Keeps the pointers without owning them; the results go straight into the caller's objects
  // while the walk goes on.
  Parser(int argc, char** argv, CTL_Aufruf* a, CTL_UsageError* fehler)
      : argc_(argc), argv_(argv), a_(a), fehler_(fehler) {}

  // Walks all arguments first, then judges the command as a whole. Options may follow the command,
  // so whether they fit it is known only at the end.
  int run() {
    bool optionsEnded = false;
    CTL_UsageError first;
    // The index is a member because an option that takes its value from the next argument moves it
    // on, and the loop must not read that value again.
    for (i_ = 1; i_ < argc_; ++i_) {
      const std::string arg = argv_[i_];
      int status = 0;
      // A single "-" is an argument, the name for standard input or output, and not an option.
      if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
        positional(arg);
      } else if (arg == "--") {
        // The mark itself is dropped. A second "--" after it is an ordinary argument.
        optionsEnded = true;
      } else if (arg.rfind("--", 0) == 0) {
        status = longOption(arg);
      } else {
        status = shortFlags(arg);
      }
      // The first error is the one told; the rest is still read for --language and --json.
      if (status != 0 && first.text == 0) first = *fehler_;
    }
    // Later errors have overwritten *fehler_, so the first one is put back. With "--port 0
    // --bogus" the message is about --port. This comes before the help, so a wrong option is an
    // error even beside --help.
    if (first.text != 0) {
      *fehler_ = first;
      return CTL_AUFRUF;
    }
    // "help CMD" is the help of one command.
    if (a_->befehl == "help") {
      a_->hilfe = true;
      // "help read" becomes the same as "read --help"; "help" alone leaves the command empty,
      // which stands for the whole program's help. Arguments after the first are dropped.
      a_->befehl = a_->argumente.empty() ? "" : a_->argumente[0];
      a_->argumente.clear();
    }
    // Help and version skip PruefeBefehl(), so "write --help" needs no file. A command that does
    // not exist is still refused.
    if (a_->hilfe || a_->version) {
      if (!a_->befehl.empty() && !FindCommand(a_->befehl))
        return Falsch(fehler_, kUnknownCommand, a_->befehl);
      return 0;
    }
    return PruefeBefehl(*a_, fehler_);
  }

 private:
  void positional(const std::string& arg) {
    // The first argument that is no option is the command, wherever it stands among the options.
    if (a_->befehl.empty()) {
      a_->befehl = arg;
    } else {
      a_->argumente.push_back(arg);
    }
  }

  // "-qv": each letter a flag; a letter that takes a value ("-o") takes the rest or the next
  // argument.
  int shortFlags(const std::string& arg) {
    // "-vvq" counts verbosity to 2 and sets quiet. "-qofile" sets quiet and then takes "file" as
    // the output. An unknown letter ends the group, and the letters before it keep their effect.
    for (size_t k = 1; k < arg.size(); ++k) {
      const char c = arg[k];
      if (c == 'o') {
        std::string value = arg.substr(k + 1);
        // The next argument is taken even when it begins with a dash, which "-o -" needs. With
        // nothing left the value stays empty and takeOutput() refuses it.
        if (value.empty() && i_ + 1 < argc_) value = argv_[++i_];
        return takeOutput(value, "-o");
      }
      if (const int status = flag(std::string("-") + c)) return status;
    }
    return 0;
  }

  // Serves short letters and long names alike. It is also where an unknown option of either form
  // ends up, with its name as the detail.
  int flag(const std::string& name) {
    if (name == "-h" || name == "--help") {
      a_->hilfe = true;
    } else if (name == "-V" || name == "--version") {
      a_->version = true;
    } else if (name == "--json") {
      a_->json = true;
    } else if (name == "-q" || name == "--quiet") {
      a_->leise = true;
    } else if (name == "-v" || name == "--verbose") {
      // Counted, not set: "-vv", "-v -v" and "--verbose -v" all give 2.
      ++a_->verbosity;
    } else if (name == "--yes") {
      a_->ja = true;
    } else if (name == "--all") {
      a_->all = true;
    } else if (name == "--if-different") {
      a_->ifDifferent = true;
    } else if (name == "--force") {
      a_->erzwingen = true;
    } else {
      return Falsch(fehler_, kUnknownOption, name);
    }
    return 0;
  }

  // Taken by value because the name is cut off at the equals sign in place.
  int longOption(std::string arg) {
    std::string value;
    bool hasValue = false;
    // Split at the first equals sign, so the value may contain more of them: "--device=/dev/a=b"
    // gives the path "/dev/a=b". "--port=" has a value, an empty one, and does not reach for the
    // next argument.
    if (const size_t equals = arg.find('='); equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
      hasValue = true;
    }
    if (!TakesValue(arg)) {
      // A known flag with a value gets its own message; any other name goes to flag(), which
      // reports it as unknown.
      if (hasValue) return isFlag(arg) ? Falsch(fehler_, kTakesNoValue, arg) : flag(arg);
      return flag(arg);
    }
    if (!hasValue) {
      if (i_ + 1 >= argc_) return Falsch(fehler_, kBadValue, arg + Expected(arg));
      value = argv_[++i_];
    }
    return valued(arg, value);
  }

  // Has to list the same names as the branches of valued(). A name listed here without a branch
  // there would be accepted with no effect.
  static bool TakesValue(const std::string& name) {
    for (const char* n : {"--port", "--device", "--language", "--output", "--count", "--seconds",
                          "--expect-serial", "--expect-article", "--wait", "--type"})
      if (name == n) return true;
    return false;
  }

  // Has to hold the long names that flag() knows. One left out here would be set by "--name=value"
  // with the value ignored.
  static bool isFlag(const std::string& name) {
    for (const char* n : {"--help", "--version", "--json", "--quiet", "--verbose", "--yes", "--all",
                          "--if-different", "--force"})
      if (name == n) return true;
    return false;
  }

  // What a value of the option looks like, for the message of a missing or wrong one.
  static std::string Expected(const std::string& name) {
    // The texts begin with a blank because they are appended to the option's name: a bad port on
    // Linux is told as "--port N (1-10)".
    if (name == "--port") return " N (1-" + std::to_string(CTL_HighestPort()) + ")";
    if (name == "--language") return " " + LanguageCodes();
    if (name == "--count") return " N (1-1000000000)";
    if (name == "--seconds" || name == "--wait") return " S (> 0)";
    if (name == "--expect-serial") return " N";
    if (name == "--expect-article" || name == "--type") return " A";
    if (name == "--device") return " PATH";
    // What remains is --output, which -o shares.
    return " FILE";
  }

  // Common to -o and --output. `name` is the form the user typed, so the message repeats that one;
  // "-" is stored as it stands.
  int takeOutput(const std::string& value, const std::string& name) {
    if (value.empty()) return Falsch(fehler_, kBadValue, name + Expected("--output"));
    a_->ausgabe = value;
    return 0;
  }

  int valued(const std::string& name, const std::string& value) {
    // Each branch checks before it stores, so a refused value leaves the field as it was. An
    // option given twice keeps its last accepted value.
    const auto bad = [&] { return Falsch(fehler_, kBadValue, name + Expected(name)); };
    long n = 0;
    if (name == "--port") {
      if (!LeseGanzzahl(value, 1, CTL_HighestPort(), &n)) return bad();
      a_->port = static_cast<int>(n);
    } else if (name == "--device") {
      if (value.empty()) return bad();
      a_->geraet = value;
    } else if (name == "--language") {
      // Null for a code that is not known; the index is stored, not the code.
      const QVS_SPRACHE* sprache = INI_SpracheMitCode(value.c_str());
      if (!sprache) return bad();
      a_->sprache = sprache->index;
    } else if (name == "--type") {
      if (value.empty()) return bad();
      a_->typ = value;
    } else if (name == "--output") {
      return takeOutput(value, name);
    } else if (name == "--count") {
      if (!LeseGanzzahl(value, 1, 1000000000L, &n)) return bad();
      a_->anzahl = n;
    } else if (name == "--seconds") {
      if (!LeseSekunden(value, &a_->sekunden)) return bad();
    } else if (name == "--wait") {
      if (!LeseSekunden(value, &a_->waitSeconds)) return bad();
    } else if (name == "--expect-serial") {
      if (value.empty()) return bad();
      a_->expectSerial = value;
    } else if (name == "--expect-article") {
      if (value.empty()) return bad();
      a_->expectArticle = value;
    }
    return 0;
  }

  int argc_;
  char** argv_;
  CTL_Aufruf* a_;
  CTL_UsageError* fehler_;
  // Starts behind the program name in argv[0].
  int i_ = 1;
};

}  // namespace

// The one source for both the check of --port and the range named in its error message.
int CTL_HighestPort() {
#ifdef _WIN32
  return 256;
#else
  return 10;
#endif
}

// The help of one command leaves out the exit statuses and the settings, which appear in the whole
// program's help.
std::string CTL_Hilfetext(const std::string& command) {
  if (!command.empty()) {
    const CommandHelp* c = FindCommand(command);
    if (!c) return "";
    return std::string("Usage: qvsctl [options] ") + c->synopsis + "\n" + c->description + "\n" +
           OptionsHelp();
  }
  std::string text =
      "Usage: qvsctl [options] COMMAND [arguments]\n"
      "The QVS optical distance sensor on a serial port (38400 baud, 8N1), from a shell.\n"
      "\n"
      "Commands (qvsctl help COMMAND describes one):\n";
  for (const CommandHelp& c : kCommands) {
    text += std::string("  ") + c.synopsis + "\n      " + c.summary + "\n";
  }
  return text + "\n" + OptionsHelp() + "\n" + kStatusHelp + "\n" + kSettingsHelp;
}

// Expects a freshly made *a: verbosity is counted up, arguments are appended, and fields not named
// on the command line are not reset. After 0 with `hilfe` or `version` set, the command may be
// empty and its arguments unchecked, so these two have to be handled before any command is run.
int CTL_LeseAufruf(int argc, char** argv, CTL_Aufruf* a, CTL_UsageError* fehler) {
  return Parser(argc, argv, a, fehler).run();
}
