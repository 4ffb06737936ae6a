// Ports that explain themselves: the device behind a COM number in the interface dialog, the
// reason why a port cannot be opened, and the port in use in the start window's status line.
#include <string>

#include "app/QVSB_STAR.h"
#include "link/QVSB_COM.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_START.h"

namespace {

// Why a port did not open, by the serial layer's result.
struct OeffnenFehler {
  int result;
  int text;
};

constexpr OeffnenFehler kOeffnenFehler[] = {
    {kSerialNoSuchPort, 175}, {kSerialPermissionDenied, 176}, {kSerialInUse, 177},
    {kSerialOpenFailed, 178}, {kSerialBadArgument, 178},
};

std::string ComName(int port) {
  return "COM" + std::to_string(port);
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
  // With a ports folder a number without a link has no port, whatever the machine has.
  if (!d.portsFolder.empty()) line += std::string("\n") + glb_texte[174] + "\n" + d.portsFolder;
  return line;
}

std::string STA_ComOeffnenFehlerText(int result) {
  std::string text = glb_texte[143];
  for (const OeffnenFehler& f : kOeffnenFehler)
    if (f.result == result) return text + "\n" + glb_texte[f.text];
  return text;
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
