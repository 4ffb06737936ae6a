// The command line: "--help" and "--version" answer without a window, settings or display;
// Qt's own options pass through to the run-time; anything else is refused with the usage.
#include <cstdio>
#include <string>

#include "app/QVSB_STAR.h"
#include "app/productinfo.h"
#include "platform/gui/ui_runtime.h"

namespace {

constexpr const char* kUsage =
    "Usage: qvspar [--help | --version] [Qt options]\n"
    "Parameterisation tool for QVS optical distance sensors on a serial port\n"
    "(38400 baud, 8N1). Without a sensor it starts in demo mode.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -v, --version  show the product version and exit\n"
    "\n"
    "Qt's own options such as -platform NAME, -display NAME or -style NAME are\n"
    "passed on to Qt.\n"
    "\n"
    "Settings:        $XDG_CONFIG_HOME/Vantrel/QVSPAR.conf (~/.config by default)\n"
    "Serial ports:    links COM1 ... COM10 in $XDG_CONFIG_HOME/Vantrel/ports/, when that\n"
    "                 folder exists; else COM1-4 = /dev/ttyS0-3, COM5-8 = /dev/ttyUSB0-3,\n"
    "                 COM9-10 = /dev/ttyACM0-1\n"
    "Parameter files: the folder \"data\" beside the program when it is writable, else\n"
    "                 $XDG_DATA_HOME/Vantrel/QVSPAR/data (~/.local/share by default)\n";

// Only the whole argument matches, so "-hv" or "--help=x" falls through to the run-time's check.
bool Is(const std::string& argument, const char* shortForm, const char* longForm) {
  return argument == shortForm || argument == longForm;
}

// The error goes to standard error, so standard output carries the version line or nothing.
int ZeigeVersion() {
  char version[256] = "";
  if (GetProductVersion(nullptr, version) != 0) {
    std::fprintf(stderr, "qvspar: the program's version block cannot be read\n");
    return 3;
  }
  std::printf("QVSPAR %s\n", version);
  return 0;
}

int FalscherAufruf(const std::string& argument) {
  std::fprintf(stderr, "qvspar: unknown option or argument '%s'\n\n%s", argument.c_str(), kUsage);
  return 2;
}

}  // namespace

int STA_LeseKommandozeile(int argc, char** argv) {
  // No step stands here because an option can span several arguments; the body adds its length.
  // The first deciding argument wins: "--version --help" prints the version, and an unknown
  // argument before "--help" is refused.
  for (int i = 1; i < argc && argv[i] != nullptr;) {
    const std::string argument = argv[i];
    if (Is(argument, "-h", "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (Is(argument, "-v", "--version")) return ZeigeVersion();
    // Zero marks an argument the run-time does not know; it returns before the addition, since a
    // step of 0 would repeat the same argument forever. With a length of 2 at i = 1 the next look
    // is at 3, so an option's value is not judged as an argument itself.
    const int length = UiRuntimeOptionLength(argument);
    if (length == 0) return FalscherAufruf(argument);
    i += length;
  }
  return STA_WEITER;
}
