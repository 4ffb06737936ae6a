// The start window and its menu bar: opening and labelling, idle and measuring states, the
// parameter command, the language, interface and about dialogs, reconnect, the supported-devices
// document, printing and quitting. The window and the measurement (QVSB_STAR_measure.cpp) call
// each other by nature: the start button of this window runs the measurement, whose loop sets
// this window's controls for measuring and back.
#include <string>
#include <vector>

#include "app/QVSB_STAR.h"
#include "app/productinfo.h"
#include "common/QVSB_ERR.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_START.h"

namespace {

// Numbered messages of the dialogs that cannot be loaded.
constexpr uint32_t kSprachFensterFehler = 0x000D0001;
constexpr uint32_t kSchnittstellenFensterFehler = 0x000E0001;
constexpr uint32_t kInfoFensterFehler = 0x00100001;

// What a catalogue text is put on.
enum class Ziel { Titel, Beschriftung, Vorlesename, YAchse, XAchse, Menue };

struct StartText {
  int text;
  Ziel ziel;
  int element;
};

// The texts of the start window and its menu bar, in the order they are applied.
constexpr StartText kStartTexte[] = {
    {94, Ziel::Titel, 0},
    {95, Ziel::Beschriftung, STARTPANEL_MESSWERT},
    {96, Ziel::Beschriftung, STARTPANEL_START},
    {97, Ziel::Beschriftung, STARTPANEL_STOP},
    {98, Ziel::Beschriftung, STARTPANEL_PARAMETER},
    {223, Ziel::Vorlesename, STARTPANEL_MELDUNG},
    {100, Ziel::YAchse, STARTPANEL_GRAPH},
    {101, Ziel::XAchse, STARTPANEL_GRAPH},
    {102, Ziel::Beschriftung, STARTPANEL_TYP},
    {103, Ziel::Beschriftung, STARTPANEL_DRUCK},
    {99, Ziel::Beschriftung, STARTPANEL_SPEICHERN},
    {215, Ziel::Beschriftung, STARTPANEL_ANZAHL},
    {216, Ziel::Beschriftung, STARTPANEL_MINIMUM},
    {217, Ziel::Beschriftung, STARTPANEL_MAXIMUM},
    {218, Ziel::Beschriftung, STARTPANEL_MITTELWERT},
    {219, Ziel::Beschriftung, STARTPANEL_SIGMA},
    {119, Ziel::Menue, ST_DATEI},
    {121, Ziel::Menue, ST_DATEI_ENDE},
    {122, Ziel::Menue, ST_OPTIONEN},
    {123, Ziel::Menue, ST_OPTIONEN_SPRACHE},
    {124, Ziel::Menue, ST_OPTIONEN_COM},
    {120, Ziel::Menue, ST_OPTIONEN_RECONNECT},
    {125, Ziel::Menue, ST_HELP},
    {126, Ziel::Menue, ST_HELP_ABOUT},
    {127, Ziel::Menue, ST_HELP_DEVICES},
};

// Elements whose state differs between idle and measuring: dimmed while idle or not.
struct Zustandselement {
  bool menue;
  int element;
  bool imLeerlaufGedimmt;
};

constexpr Zustandselement kZustandselemente[] = {
    {false, STARTPANEL_START, false},
    {false, STARTPANEL_PARAMETER, false},
    {false, STARTPANEL_DRUCK, false},
    {false, STARTPANEL_STOP, true},
    {false, STARTPANEL_MESSWERT, true},
    {false, STARTPANEL_MSG_EINHEIT, true},
    {true, ST_DATEI, false},
    {true, ST_OPTIONEN, false},
    {true, ST_HELP, false},
};

bool beenden_angefordert = false;

}  // namespace

int STA_VerbindeOderDemo() {
  int result = COM_ConnectToQVS();
  if (result == 0) result = COM_LeseParameter();
  if (result != 0) result = COM_ChangeToDemo();
  return result;
}

// ---- Opening and labelling -------------------------------------------------------------------

int STA_OeffneStartPanel(int parent, int hidePanel, int* panelHandle, int modal) {
  int panel = UiLoadPanel(parent, STARTPANEL);
  *panelHandle = panel;
  if (panel < 0) {
    *panelHandle = -1;
    return 1;
  }
  PRG_ScaleToScreen(panel, 90);

  glb_system.menu_bar = UiLoadMenuBar(panel, ST);
  if (glb_system.menu_bar < 0) {
    UiDiscardPanel(panel);
    *panelHandle = -1;
    return 1;
  }
  // A new start window begins a new run.
  beenden_angefordert = false;
  STA_AendereStartPanelTexte(panel);
  UiSetCtrlVisible(panel, STARTPANEL_ENDE, false);
  if (hidePanel >= 0) UiHidePanel(hidePanel);
  if (modal)
    UiInstallPopup(panel);
  else
    UiDisplayPanel(panel);
  return 0;
}

int STA_AendereStartPanelTexte(int panel) {
  for (const StartText& t : kStartTexte) {
    const char* text = glb_texte[t.text];
    switch (t.ziel) {
      case Ziel::Titel:
        UiSetPanelTitle(panel, text);
        break;
      case Ziel::Beschriftung:
        UiSetCtrlLabel(panel, t.element, text);
        break;
      case Ziel::Vorlesename:
        UiSetCtrlAccessibleName(panel, t.element, text);
        break;
      case Ziel::YAchse:
        UiSetYAxisName(panel, t.element, text);
        break;
      case Ziel::XAchse:
        UiSetXAxisName(panel, t.element, text);
        break;
      case Ziel::Menue:
        UiSetMenuName(glb_system.menu_bar, t.element, text);
        break;
    }
  }
  return 0;
}

void STA_SetzeMesszustand(int panel, bool measuring) {
  for (const Zustandselement& e : kZustandselemente) {
    bool dimmed = measuring ? !e.imLeerlaufGedimmt : e.imLeerlaufGedimmt;
    if (e.menue)
      UiSetMenuDimmed(glb_system.menu_bar, e.element, dimmed);
    else
      UiSetCtrlDimmed(panel, e.element, dimmed);
  }
  // The key that started the measurement stops it, and the other way round.
  UiSetActiveCtrl(panel, measuring ? STARTPANEL_STOP : STARTPANEL_START);
}

// ---- Parameter window --------------------------------------------------------------------

int STA_Button_OeffneParameterFenster(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (!glb_demo_mode) {
    if (STA_VerbindeOderDemo() != 0) return 0;
    STA_ZeigeVerbindung(panel);
  }
  UiHidePanel(panel);
  B_PPAN_OeffneParaPanel();
  return 0;
}

// ---- Language dialog ---------------------------------------------------------------------

void STA_OeffneSprachAuswahlPanel(int, int, int) {
  int dialog = UiLoadPanel(0, SPRACHPAN);
  if (dialog < 0) {
    ERR_Fehlertextanzeige(kSprachFensterFehler, 0, glb_texte[145]);
    return;
  }
  UiSetPanelTitle(dialog, glb_texte[108]);
  UiSetCtrlLabel(dialog, SPRACHPAN_SPRACHE, glb_texte[109]);
  UiSetCtrlLabel(dialog, SPRACHPAN_OK, glb_texte[110]);
  UiSetCtrlLabel(dialog, SPRACHPAN_ABBRUCH, glb_texte[111]);
  INI_GetSprachen(dialog, SPRACHPAN_SPRACHE);
  UiSetCtrlInt(dialog, SPRACHPAN_SPRACHE, glb_system.sprache);
  PRG_ScaleToScreen(dialog, 40);
  UiInstallPopup(dialog);
}

namespace {

// `shown` with the catalogue text `from` at its start replaced by `to`, when it begins so.
bool ErsetzeAnfang(std::string* shown, const std::string& from, const std::string& to) {
  if (from.empty() || shown->compare(0, from.size(), from) != 0) return false;
  shown->replace(0, from.size(), to);
  return true;
}

// `shown` with the catalogue text `from` at its end replaced by `to`, when it ends so.
bool ErsetzeEnde(std::string* shown, const std::string& from, const std::string& to) {
  if (from.empty() || shown->size() < from.size() ||
      shown->compare(shown->size() - from.size(), from.size(), from) != 0)
    return false;
  shown->replace(shown->size() - from.size(), from.size(), to);
  return true;
}

// A text `vorher[n]` with a numbered place "%1", filled in as `shown`: the same filled into
// `nachher[n]`.
bool ErsetzeVorlage(std::string* shown, const std::string& from, const std::string& to) {
  const std::size_t at = from.find("%1");
  const std::size_t toAt = to.find("%1");
  if (at == std::string::npos || toAt == std::string::npos) return false;
  const std::string before = from.substr(0, at), after = from.substr(at + 2);
  if (shown->size() < before.size() + after.size() || shown->compare(0, at, before) != 0 ||
      shown->compare(shown->size() - after.size(), after.size(), after) != 0)
    return false;
  const std::string filled = shown->substr(at, shown->size() - before.size() - after.size());
  *shown = to.substr(0, toAt) + filled + to.substr(toAt + 2);
  return true;
}

// The start window's status line in the newly chosen language: the message it shows, a whole
// catalogue text, the connection line, the measuring rate or a text with its place filled in,
// is put anew from the new catalogue; anything else stays as it is.
void UebersetzeMeldung(const char* const* vorher, const char* const* nachher) {
  const int panel = glb_system.start_panel;
  std::string shown;
  if (UiGetCtrlString(panel, STARTPANEL_MELDUNG, &shown) != kUiOk || shown.empty()) return;
  bool done =
      ErsetzeAnfang(&shown, std::string(vorher[179]) + " ", std::string(nachher[179]) + " ") ||
      ErsetzeEnde(&shown, std::string(" ") + vorher[188], std::string(" ") + nachher[188]);
  for (int n = 0; n < TEXT_COUNT && !done; ++n) {
    if (shown == vorher[n]) {
      shown = nachher[n];
      done = true;
    } else {
      done = ErsetzeVorlage(&shown, vorher[n], nachher[n]);
    }
  }
  if (done) UiSetCtrlString(panel, STARTPANEL_MELDUNG, shown);
}

}  // namespace

int STA_Button_LadeSprachDatei(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int sprache = 0;
  UiGetCtrlInt(panel, SPRACHPAN_SPRACHE, &sprache);
  const std::vector<const char*> vorher(glb_texte, glb_texte + TEXT_COUNT);
  INI_LeseSprachDatei(sprache, glb_texte);
  STA_AendereStartPanelTexte(glb_system.start_panel);
  UebersetzeMeldung(vorher.data(), glb_texte);
  glb_system.sprache = sprache;
  UiSetDecimalSeparator(STA_Dezimaltrenner(sprache));
  UiDiscardPanel(panel);
  INI_WriteSystemVariables();
  return 0;
}

// ---- Interface dialog ----------------------------------------------------------------------

void STA_Menu_OeffneSchnittstellenFenster(int, int, int) {
  int dialog = UiLoadPanel(0, COM);
  if (dialog < 0) {
    ERR_Fehlertextanzeige(kSchnittstellenFensterFehler, 1, glb_texte[150]);
    return;
  }
  UiSetPanelTitle(dialog, glb_texte[114]);
  UiSetCtrlString(dialog, COM_TEXTMSG, glb_texte[115]);
  UiSetCtrlLabel(dialog, COM_PORT, glb_texte[116]);
  UiSetCtrlLabel(dialog, COM_OK, glb_texte[117]);
  UiSetCtrlLabel(dialog, COM_ABBRUCH, glb_texte[118]);
  PRG_ScaleToScreen(dialog, 40);
  UiSetCtrlInt(dialog, COM_PORT, glb_system.com_port);
  STA_ZeigeComGeraet(dialog);
  UiInstallPopup(dialog);
}

int STA_AendereComPort(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int port = 0;
  UiGetCtrlInt(panel, COM_PORT, &port);
  if (port == glb_system.com_port) {
    UiDiscardPanel(panel);
    return 0;
  }
  // The port in use is given up only once the new one is open.
  int opened = OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                             COM_INQ_SIZE, COM_OUTQ_SIZE);
  SetComTime(port, COM_TIMEOUT);
  if (opened < 0) {
    UiMessagePopup(glb_texte[134], STA_ComOeffnenFehlerText(opened), MessageIcon::Error);
    return 0;
  }
  CloseCom(glb_system.com_port);
  glb_system.com_port = port;
  INI_WriteSystemVariables();
  UiDiscardPanel(panel);
  STA_ZeigeVerbindung(glb_system.start_panel);
  return 0;
}

// ---- Reconnect, about, devices, printing ---------------------------------------------------

void STA_Menu_Reconnect(int, int, int) {
  glb_demo_mode = 0;
  STA_VerbindeOderDemo();
  STA_ZeigeVerbindung(glb_system.start_panel);
  PRG_SkaliereMesswertAnzeigen();
  UiProcessDrawEvents();
}

void STA_OeffneInfoPanel(int, int, int) {
  int dialog = UiLoadPanel(0, INFOPANEL);
  if (dialog < 0) {
    ERR_Fehlertextanzeige(kInfoFensterFehler, 1, glb_texte[150]);
    return;
  }
  UiSetPanelTitle(dialog, glb_texte[112]);
  UiSetCtrlLabel(dialog, INFOPANEL_OK, glb_texte[113]);
  UiSetCtrlString(dialog, INFOPANEL_MSG_PRODUKT_VERS,
                  std::string(glb_texte[149]) + "  " + ProductVersion);
  UiInstallPopup(dialog);
}

void STA_OeffneGeraeteliste(int, int, int) {
  // Looked for where the program's files are, not in the working directory.
  const std::string list = FindProgramFile("ProductList.html");
  if (OpenDocument(list)) return;
  // Nothing could show it (no browser, no launcher, or the file is missing): the user is told
  // where the list lies, to open it another way.
  std::string text = glb_texte[222];
  const std::size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, list.empty() ? "ProductList.html" : list);
  UiSetCtrlString(glb_system.start_panel, STARTPANEL_MELDUNG, text);
}

int STA_DruckeGraph(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // Other failures stay silent; without any printer the user would wait for paper forever.
  const int printed = UiPrintCtrl(panel, STARTPANEL_GRAPH);
  if (printed == kUiNoPrinter) {
    UiSetCtrlString(panel, STARTPANEL_MELDUNG, glb_texte[180]);
  } else if (printed == 0) {
    // A page went out: an earlier "no printer" no longer holds.
    std::string shown;
    UiGetCtrlString(panel, STARTPANEL_MELDUNG, &shown);
    if (shown == glb_texte[180]) UiSetCtrlString(panel, STARTPANEL_MELDUNG, "");
  }
  return 0;
}

// ---- Quitting ------------------------------------------------------------------------------

void STA_BeendeProgramm() {
  beenden_angefordert = true;
  // The measurement loop does not return to the event loop before it ends; it asks again then.
  if (STA_MessungLaeuft()) return;
  // Quitting closes every shown window first, and the start window refuses to close (its close
  // box means quit); hidden, it is not asked.
  UiHidePanel(glb_system.start_panel);
  UiQuit();
}

bool STA_BeendenAngefordert() {
  return beenden_angefordert;
}

int STA_ButtonBeendeProgramm(int, int, int event, int, int) {
  if (event == EVENT_COMMIT) STA_BeendeProgramm();
  return 0;
}

void STA_Menu_BeendeProgramm(int, int, int) {
  STA_BeendeProgramm();
}

// ---- Callback names ------------------------------------------------------------------------

void STA_RegisterCallbacks() {
  UiRegisterCallback("STA_Button_MessRoutine", STA_Button_MessRoutine);
  UiRegisterCallback("STA_DruckeGraph", STA_DruckeGraph);
  UiRegisterCallback("STA_Speichern", STA_Speichern);
  UiRegisterCallback("STA_Button_OeffneParameterFenster", STA_Button_OeffneParameterFenster);
  UiRegisterCallback("STA_ButtonBeendeProgramm", STA_ButtonBeendeProgramm);
  UiRegisterCallback("STA_Button_LadeSprachDatei", STA_Button_LadeSprachDatei);
  UiRegisterCallback("STA_AendereComPort", STA_AendereComPort);
  UiRegisterCallback("STA_Ring_ZeigeComGeraet", STA_Ring_ZeigeComGeraet);
  UiRegisterMenuCallback("STA_Menu_BeendeProgramm", STA_Menu_BeendeProgramm);
  UiRegisterMenuCallback("STA_OeffneSprachAuswahlPanel", STA_OeffneSprachAuswahlPanel);
  UiRegisterMenuCallback("STA_Menu_OeffneSchnittstellenFenster",
                         STA_Menu_OeffneSchnittstellenFenster);
  UiRegisterMenuCallback("STA_Menu_Reconnect", STA_Menu_Reconnect);
  UiRegisterMenuCallback("STA_OeffneGeraeteliste", STA_OeffneGeraeteliste);
  UiRegisterMenuCallback("STA_OeffneInfoPanel", STA_OeffneInfoPanel);
}
