// Ports that explain themselves: the device behind a COM number in the interface dialog, the
// reason why a port cannot be opened, and the port in use in the start window's status line.
#include <cmath>
#include <string>

#include "app/QVSB_STAR.h"
#include "link/QVSB_COM.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_START.h"

namespace {

std::string ComName(int port) {
  return "COM" + std::to_string(port);
}

// Above this the timer sets the pace of the link, and the user is told how to lower it.
constexpr int kKurzeLatenzMs = 2;

// Live values per second to expect behind a latency timer: the echo of "M" and the four
// digits follow each other within the timer and leave the adapter together, one timer after
// the echo; the line itself takes six character times (1.6 ms) per value.
long ErwarteteWerteProSekunde(int latenzMs) {
  return std::lround(1000.0 / (latenzMs + 1.6));
}

// The adapter's latency timer with the rate to expect and, when it is long, how to lower it.
std::string LatenzText(const ComPortDescription& d) {
  std::string text = std::string(glb_texte[189]) + " " + std::to_string(d.latencyTimerMs) +
                     " ms (" + glb_texte[190] + " " +
                     std::to_string(ErwarteteWerteProSekunde(d.latencyTimerMs)) + " " +
                     glb_texte[188] + ")";
  if (d.latencyTimerMs <= kKurzeLatenzMs) return text;
  if (d.latencyInDriverSettings) return text + "\n" + glb_texte[192];
  return text + "\n" + glb_texte[191] + "\n" + glb_texte[193];
}

}  // namespace

std::string STA_ComGeraeteText(int port) {
  const ComPortDescription d = ComDescribePort(port);
  std::string line = std::string(glb_texte[171]) + " ";
  line += d.device.empty() ? glb_texte[173] : d.device;
  std::string adapter = d.maker;
  if (!d.product.empty()) adapter += (adapter.empty() ? "" : " ") + d.product;
  if (!adapter.empty()) line += " \u2013 " + adapter;
  if (!d.present) line += std::string(" (") + glb_texte[172] + ")";
  if (d.latencyTimerMs >= 0) line += "\n" + LatenzText(d);
  // With a ports folder a number without a link has no port, whatever the machine has.
  if (!d.portsFolder.empty()) line += std::string("\n") + glb_texte[174] + "\n" + d.portsFolder;
  return line;
}

std::string STA_ComOeffnenFehlerText(int result) {
  return COM_OeffnenFehlerText(result);
}

void STA_ZeigeVerbindung(int panel) {
  if (panel <= 0) return;
  std::string text;
  if (glb_demo_mode == 0) {
    const int port = glb_system.com_port;
    text = std::string(glb_texte[179]) + " " + ComName(port) + " (" + ComDeviceName(port) + ")";
  }
  UiSetCtrlString(panel, STARTPANEL_MELDUNG, text);
}

void STA_ZeigeComGeraet(int dialog) {
  int port = 0;
  UiGetCtrlInt(dialog, COM_PORT, &port);
  UiSetCtrlString(dialog, COM_GERAET, STA_ComGeraeteText(port));
}

int STA_Ring_ZeigeComGeraet(int panel, int, int event, int, int) {
  if (event == EVENT_COMMIT) STA_ZeigeComGeraet(panel);
  return 0;
}
