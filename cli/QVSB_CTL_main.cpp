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
#include "platform/os/standard_streams.h"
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

// A usage error in the language of the run, as a JSON object too with --json.
int FalscherAufruf(const CTL_UsageError& fehler) {
  std::string text = glb_texte[fehler.text];
  if (!fehler.detail.empty()) text += " " + fehler.detail;
  CTL_Fehler(CTL_AUFRUF, text);
  CTL_Meldung(glb_texte[255]);
  return CTL_AUFRUF;
}

// What the link would show in a window has no window here; there is no wait cursor and no
// run-time with texts of its own.
void InstalliereHinweise() {
  UserNoticeHooks hooks;
  // The one message the link gives on the command line's paths, the unknown device, is told
  // by the connection with a status of its own.
  hooks.message = [](const std::string&, const std::string&, MessageIcon) {};
  hooks.wait_cursor = [](bool) {};
  hooks.runtime_language = [](const std::string&) {};
  UiSetNoticeHooks(std::move(hooks));
}

// Settings and catalogue for this run. A store that cannot take its defaults does not stop
// a run: the defaults are in force in memory.
void SetUpLanguage(const CTL_Aufruf& a) {
  glb_demo_mode = 0;
  InstalliereHinweise();
  const bool gespeichert = INI_ReadSystemVariables() == 0;
  gespeicherte_sprache = glb_system.sprache;
  if (a.sprache >= 0) glb_system.sprache = a.sprache;
  INI_LeseSprachDatei(glb_system.sprache, glb_texte);
  if (!gespeichert) CTL_Hinweis("the settings cannot be stored; defaults in use");
}

// The port of this run: --device, --port or the stored one.
void SetUpPort(const CTL_Aufruf& a) {
  if (a.port > 0) glb_system.com_port = a.port;
  if (!a.geraet.empty()) glb_system.com_port = CTL_GERAETE_PORT;
  COM_SetzeGeraetepfad(a.geraet);
}

int ShowHelp(const CTL_Aufruf& a) {
  CTL_Ausgeben(CTL_Hilfetext(a.befehl));
  return CTL_OutputStatus(CTL_OK);
}

int ShowVersion() {
  CTL_Ausgeben(std::string("qvsctl (QVSPAR) ") + QVSPAR_VERSION + "\n");
  return CTL_OutputStatus(CTL_OK);
}

}  // namespace

void CTL_SpeicherePort() {
  const int sprache = glb_system.sprache;
  glb_system.sprache = gespeicherte_sprache;
  INI_WriteSystemVariables();
  glb_system.sprache = sprache;
}

int CTL_Main(int argc, char** argv) {
  // Before any file is opened: a port must never become standard output or error.
  EnsureStandardStreamsOpen();
  UseBinaryStandardStreams();
  CTL_Aufruf aufruf;
  CTL_UsageError fehler;
  const int gelesen = CTL_LeseAufruf(argc, argv, &aufruf, &fehler);
  CTL_SetzeAusgabe(aufruf.json, aufruf.leise, aufruf.verbosity);
  InstallInterruptFlag();
  SetUpLanguage(aufruf);
  if (gelesen != 0) return CTL_OutputStatus(FalscherAufruf(fehler));
  if (aufruf.hilfe) return ShowHelp(aufruf);
  if (aufruf.version) return ShowVersion();
  SetUpPort(aufruf);
  if (CTL_Tracing()) ComSetTraceHook(CTL_TraceBytes);

  int status = CTL_AUFRUF;
  for (const Befehl& b : kBefehle)
    if (aufruf.befehl == b.name) status = b.ausfuehren(aufruf);

  // Given back as it was found, whatever happened: the port and a recording file.
  STA_SchliesseAufzeichnung();
  CloseCom(glb_system.com_port);
  return CTL_OutputStatus(status);
}
