// The command line: global options before or after the command, "--name value" or
// "--name=value", and the options each command takes.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "cli/QVSB_CTL.h"
#include "ui/QVSB_LANG.h"

namespace {

constexpr const char* kHilfe =
    "Usage: qvsctl [options] COMMAND [arguments]\n"
    "The QVS optical distance sensor on a serial port (38400 baud, 8N1), from a shell.\n"
    "\n"
    "Commands:\n"
    "  ports                    COM1 to COM10 with their devices and whether each is present\n"
    "  scan                     look for a sensor on the configured port, then COM1 to COM10;\n"
    "                           the port found is stored as the port to use\n"
    "  identify                 article, batch, serial number, software version and type\n"
    "  read [-o FILE.par]       the parameter record as a customer parameter file\n"
    "                           (standard output without -o)\n"
    "  write [--force] FILE.par send a customer file's record, read it back and compare;\n"
    "                           a record the checks or the type's limits refuse is not sent\n"
    "                           (exit status 7) unless --force sends it anyway\n"
    "  check [--type ARTICLE] FILE.par\n"
    "                           run the checks and the type's limits on a customer file without\n"
    "                           sending it; the type of the connected sensor, or of ARTICLE\n"
    "  compare FILE.par         list the words in which the sensor differs from the file\n"
    "  reset [--yes]            factory settings; without --yes it asks on a terminal\n"
    "  values [--count N | --seconds S] [-o FILE]\n"
    "                           live values in the recording format (standard output without\n"
    "                           -o; a file is followed by FILE_001 ... after 65000 values)\n"
    "\n"
    "Options (before or after the command):\n"
    "  --port N                 COM number 1 to 10 (default: the stored port)\n"
    "  --device PATH            a serial device by its path; wins over --port\n"
    "  --language de|en         language of messages and decimal separator of values\n"
    "                           (default: the stored language)\n"
    "  --json                   results as JSON, one object per line\n"
    "  -q, --quiet              no messages on standard error\n"
    "  -v, --verbose            tell on standard error what is done\n"
    "  -h, --help               show this help and exit\n"
    "  -V, --version            show the product version and exit\n"
    "\n"
    "Exit status:\n"
    "  0 success; 1 compare found differences; 2 usage error; 3 the port cannot be opened\n"
    "  or is in use; 4 no sensor answers; 5 a transfer failed (echo, checksum, answer letter,\n"
    "  unplugged); 6 a file cannot be read or written or is not a valid customer file;\n"
    "  7 the record is refused by the checks or the type's limits, nothing sent;\n"
    "  130 interrupted (Ctrl+C).\n"
    "\n"
    "Settings:      $XDG_CONFIG_HOME/Vantrel/QVSPAR.conf (~/.config by default), shared with\n"
    "               qvspar\n"
    "Serial ports:  links COM1 ... COM10 in $XDG_CONFIG_HOME/Vantrel/ports/, when that\n"
    "               folder exists; else COM1-4 = /dev/ttyS0-3, COM5-8 = /dev/ttyUSB0-3,\n"
    "               COM9-10 = /dev/ttyACM0-1. A port in use by another program is not touched.\n";

const std::set<std::string> kBefehle = {"ports", "scan",    "identify", "read",  "write",
                                        "check", "compare", "reset",    "values"};

bool LeseGanzzahl(const std::string& text, long low, long high, long* value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
  *value = v;
  return true;
}

bool LeseSekunden(const std::string& text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
  *value = v;
  return true;
}

int Falsch(std::string* fehler, const std::string& text) {
  *fehler = text;
  return CTL_AUFRUF;
}

// Options that only some commands take, and whether the command's arguments fit.
int PruefeBefehl(const CTL_Aufruf& a, std::string* fehler) {
  const std::string& b = a.befehl;
  if (b.empty()) return Falsch(fehler, "no command given");
  if (!kBefehle.count(b)) return Falsch(fehler, "unknown command '" + b + "'");
  const bool mitDatei = b == "write" || b == "compare" || b == "check";
  if (mitDatei && a.argumente.size() != 1) return Falsch(fehler, b + " needs one FILE.par");
  if (!mitDatei && !a.argumente.empty())
    return Falsch(fehler, "unexpected argument '" + a.argumente[0] + "'");
  if (!a.ausgabe.empty() && b != "read" && b != "values")
    return Falsch(fehler, "-o belongs to read and values");
  if ((a.anzahl >= 0 || a.sekunden > 0) && b != "values")
    return Falsch(fehler, "--count and --seconds belong to values");
  if (a.anzahl >= 0 && a.sekunden > 0) return Falsch(fehler, "--count or --seconds, not both");
  if (a.ja && b != "reset") return Falsch(fehler, "--yes belongs to reset");
  if (a.erzwingen && b != "write") return Falsch(fehler, "--force belongs to write");
  if (!a.typ.empty() && b != "check") return Falsch(fehler, "--type belongs to check");
  if (!a.geraet.empty() && (b == "ports" || b == "scan"))
    return Falsch(fehler, "--device does not go with " + b);
  return 0;
}

}  // namespace

const char* CTL_Hilfetext() {
  return kHilfe;
}

int CTL_LeseAufruf(int argc, char** argv, CTL_Aufruf* a, std::string* fehler) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string wert;
    bool hatWert = false;
    if (const size_t gleich = arg.find('=');
        arg.rfind("--", 0) == 0 && gleich != std::string::npos) {
      wert = arg.substr(gleich + 1);
      arg.resize(gleich);
      hatWert = true;
    }
    auto naechster = [&](std::string* out) {
      if (hatWert) {
        *out = wert;
        return true;
      }
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    const bool schalter = !hatWert;
    std::string v;
    long n = 0;
    if (arg == "-h" || arg == "--help") {
      a->hilfe = true;
    } else if (arg == "-V" || arg == "--version") {
      a->version = true;
    } else if ((arg == "--json" || arg == "-q" || arg == "--quiet" || arg == "-v" ||
                arg == "--verbose" || arg == "--yes" || arg == "--force") &&
               !schalter) {
      return Falsch(fehler, "option " + arg + " takes no value");
    } else if (arg == "--json") {
      a->json = true;
    } else if (arg == "-q" || arg == "--quiet") {
      a->leise = true;
    } else if (arg == "-v" || arg == "--verbose") {
      a->ausfuehrlich = true;
    } else if (arg == "--yes") {
      a->ja = true;
    } else if (arg == "--force") {
      a->erzwingen = true;
    } else if (arg == "--type") {
      if (!naechster(&a->typ) || a->typ.empty())
        return Falsch(fehler, "--type needs an article number");
    } else if (arg == "--port") {
      if (!naechster(&v) || !LeseGanzzahl(v, 1, 10, &n))
        return Falsch(fehler, "--port needs a COM number 1 to 10");
      a->port = static_cast<int>(n);
    } else if (arg == "--device") {
      if (!naechster(&a->geraet) || a->geraet.empty())
        return Falsch(fehler, "--device needs a device path");
    } else if (arg == "--language") {
      const QVS_SPRACHE* sprache = naechster(&v) ? INI_SpracheMitCode(v.c_str()) : nullptr;
      if (!sprache) return Falsch(fehler, "--language needs de or en");
      a->sprache = sprache->index;
    } else if (arg == "-o" || arg == "--output") {
      if (!naechster(&a->ausgabe) || a->ausgabe.empty())
        return Falsch(fehler, "-o needs a file name");
    } else if (arg == "--count") {
      if (!naechster(&v) || !LeseGanzzahl(v, 1, 1000000000L, &n))
        return Falsch(fehler, "--count needs a number 1 or more");
      a->anzahl = n;
    } else if (arg == "--seconds") {
      if (!naechster(&v) || !LeseSekunden(v, &a->sekunden))
        return Falsch(fehler, "--seconds needs a number of seconds above 0");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Falsch(fehler, "unknown option '" + arg + "'");
    } else if (a->befehl.empty()) {
      a->befehl = arg;
    } else {
      a->argumente.push_back(arg);
    }
  }
  if (a->hilfe || a->version) return 0;
  return PruefeBefehl(*a, fehler);
}
