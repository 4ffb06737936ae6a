// Start-up and shutdown: run-time, settings, catalogue, sensor or demo mode, start window,
// product version, event loop, closing the port.
#include <string>

#include "app/QVSB_STAR.h"
#include "app/productinfo.h"
#include "common/QVSB_ERR.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "platform/os/settings_store.h"
#include "platform/os/standard_streams.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"

namespace {

// Start-up failures shown by the numbered message display.
constexpr uint32_t kStartFehlerNummer = 0x00010002;

// No catalogue is active yet when the settings store fails, hence fixed English.
constexpr const char* kSystemFehlerTitel = "System Error!";
constexpr const char* kSystemFehlerText =
    "Registry access denied! Check permissions of\r\n"
    "HKEY_CURRENT_USER\\Software\\Vantrel\\QVSBPAR!";

// A settings file beyond the bound is never read nor rewritten: the user's comments stay.
std::string SettingsZuGrossText() {
  return "The settings file\n" + SettingsLocation() + "\nis larger than " +
         std::to_string(kSettingsMaxFileSize / 1024) +
         " KiB and is not read. Shorten or remove it and start the program again.";
}

void RegistriereAlleCallbacks() {
  STA_RegisterCallbacks();
  B_PPAN_RegisterCallbacks();
  UiRegisterCallback("PRG_Button_SchliesseFenster", PRG_Button_SchliesseFenster);
}

}  // namespace

int STA_Main(int argc, char** argv) {
  // Before any file is opened: a port must never become standard output or error.
  EnsureStandardStreamsOpen();
  glb_demo_mode = 0;
  // The command line is answered before any window, setting or display is needed.
  const int aufruf = STA_LeseKommandozeile(argc, argv);
  if (aufruf != STA_WEITER) return aufruf;
  // Every other argument is one of the run-time's own options, which it takes from here.
  if (UiInit(argc, argv) < 0) return -1;
  UIR_InstallDefinitions();
  RegistriereAlleCallbacks();

  UiSetWaitCursor(true);
  const int einstellungen = INI_ReadSystemVariables();
  if (einstellungen != 0) {
    UiMessagePopup(kSystemFehlerTitel,
                   einstellungen == kSettingsTooLarge ? SettingsZuGrossText() : kSystemFehlerText,
                   MessageIcon::Error);
    return -2;
  }
  INI_LeseSprachDatei(glb_system.sprache, glb_texte);
  UiSetDecimalSeparator(STA_Dezimaltrenner(glb_system.sprache));

  if (STA_VerbindeOderDemo() != 0) return -5;

  if (STA_OeffneStartPanel(0, -1, &glb_system.start_panel, 0) != 0) {
    ERR_Fehlertextanzeige(kStartFehlerNummer, 1, glb_texte[130]);
    return 3;
  }
  ProductVersion[0] = '\0';
  if (GetProductVersion(nullptr, ProductVersion) != 0) {
    ERR_Fehlertextanzeige(kStartFehlerNummer, 1, glb_texte[130]);
    return 3;
  }
  B_PPAN_SetzeProgrammVersion(ProductVersion);
  PRG_SkaliereMesswertAnzeigen();
  STA_ZeigeVerbindung(glb_system.start_panel);
  UiSetWaitCursor(false);

  UiRunLoop();

  // The port search or the interface dialog may have changed the port since start-up.
  if (glb_demo_mode == 0) CloseCom(glb_system.com_port);
  return 0;
}
