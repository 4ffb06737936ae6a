// One run: the command line, the settings and the language, the port, the command, and the
// port closed again whatever the command's outcome.
#include <cstdio>
#include <string>
#include <utility>

#include "cli/QVSB_CTL.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_RECORDING.h"
#include "platform/os/interrupts.h"
#include "platform/os/serial.h"
#include "platform/os/user_notices.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

namespace {

// The language as stored, which --language does not change.
int gespeicherte_sprache = 0;

struct Befehl {
  const char* name;
  int (*ausfuehren)(const CTL_Aufruf&);
};
constexpr Befehl kBefehle[] = {
    {"ports", CTL_Ports}, {"scan", CTL_Scan},     {"identify", CTL_Identify},
    {"read", CTL_Read},   {"write", CTL_Write},   {"compare", CTL_Compare},
    {"reset", CTL_Reset}, {"values", CTL_Values}, {"check", CTL_Check},
};

int FalscherAufruf(const std::string& fehler) {
  std::fprintf(stderr, "qvsctl: %s\nTry 'qvsctl --help'.\n", fehler.c_str());
  return CTL_AUFRUF;
}

// What the link would show in a window (the unknown-device message) is a message of this run;
// there is no wait cursor and no run-time with texts of its own.
void InstalliereHinweise() {
  UserNoticeHooks hooks;
  hooks.message = [](const std::string&, const std::string& text, MessageIcon) {
    CTL_Meldung(text);
  };
  hooks.wait_cursor = [](bool) {};
  hooks.runtime_language = [](const std::string&) {};
  UiSetNoticeHooks(std::move(hooks));
}

// Settings, catalogue and port for this run. A store that cannot take its defaults does not
// stop a run: the defaults are in force in memory.
void RichteEin(const CTL_Aufruf& a) {
  glb_demo_mode = 0;
  InstalliereHinweise();
  if (INI_ReadSystemVariables() != 0) CTL_Hinweis("the settings cannot be stored; defaults in use");
  gespeicherte_sprache = glb_system.sprache;
  if (a.sprache >= 0) glb_system.sprache = a.sprache;
  INI_LeseSprachDatei(glb_system.sprache, glb_texte);
  if (a.port > 0) glb_system.com_port = a.port;
  if (!a.geraet.empty()) glb_system.com_port = CTL_GERAETE_PORT;
  COM_SetzeGeraetepfad(a.geraet);
}

}  // namespace

void CTL_SpeicherePort() {
  const int sprache = glb_system.sprache;
  glb_system.sprache = gespeicherte_sprache;
  INI_WriteSystemVariables();
  glb_system.sprache = sprache;
}

int CTL_Main(int argc, char** argv) {
  CTL_Aufruf aufruf;
  std::string fehler;
  if (CTL_LeseAufruf(argc, argv, &aufruf, &fehler) != 0) return FalscherAufruf(fehler);
  if (aufruf.hilfe) {
    std::fputs(CTL_Hilfetext(), stdout);
    return CTL_OK;
  }
  if (aufruf.version) {
    std::printf("qvsctl (QVSPAR) %s\n", QVSPAR_VERSION);
    return CTL_OK;
  }
  CTL_SetzeAusgabe(aufruf.json, aufruf.leise, aufruf.ausfuehrlich);
  InstallInterruptFlag();
  RichteEin(aufruf);

  int status = CTL_AUFRUF;
  for (const Befehl& b : kBefehle)
    if (aufruf.befehl == b.name) status = b.ausfuehren(aufruf);

  // Given back as it was found, whatever happened: the port and a recording file.
  STA_SchliesseAufzeichnung();
  CloseCom(glb_system.com_port);
  return status;
}
