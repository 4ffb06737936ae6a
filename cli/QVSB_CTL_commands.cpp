// The commands. Each connects on the one port it was given (only scan looks further), leaves
// demo mode alone, and checks for an interrupt request between two exchanges with the sensor,
// so that an exchange in progress always ends on the line before the program ends.
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/QVSB_CTL.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORDING.h"
#include "platform/os/interrupts.h"
#include "platform/os/serial.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

namespace {

constexpr int kErsterPort = 1;
constexpr int kLetzterPort = 10;

std::string ComName(int port) {
  return "COM" + std::to_string(port);
}

// How the user named the port: its COM number, or the device given directly.
std::string PortName(const CTL_Aufruf& a) {
  return a.geraet.empty() ? ComName(glb_system.com_port) : a.geraet;
}

std::string Geraet(const CTL_Aufruf& a) {
  return a.geraet.empty() ? ComDeviceName(glb_system.com_port) : a.geraet;
}

int Abgebrochen() {
  return CTL_Fehler(CTL_ABGEBROCHEN, glb_texte[183]);
}

// Opens the port and identifies the sensor on it. 0; CTL_PORT, CTL_KEIN_SENSOR or
// CTL_ABGEBROCHEN after its message.
int Verbinde(const CTL_Aufruf& a) {
  const int port = glb_system.com_port;
  CTL_Hinweis(PortName(a) + ": " + Geraet(a));
  // Opened here first to tell a port that cannot be opened from one where nobody answers;
  // the connection opens it again with the same settings and keeps the descriptor.
  const int geoeffnet = OpenComConfig(port, a.geraet.c_str(), COM_BAUDRATE, COM_PARITY,
                                      COM_DATABITS, COM_STOPBITS, COM_INQ_SIZE, COM_OUTQ_SIZE);
  if (geoeffnet != 0)
    return CTL_Fehler(CTL_PORT, PortName(a) + ": " + COM_OeffnenFehlerText(geoeffnet));
  const int verbunden = COM_Connect();
  if (InterruptRequested()) return Abgebrochen();
  if (verbunden != 0) return CTL_Fehler(CTL_KEIN_SENSOR, PortName(a) + ": " + glb_texte[161]);
  return 0;
}

struct Feld {
  const char* key;
  std::string value;
};

// Where the sensor is and who it is, under the keys of both outputs (the COM number apart).
std::vector<Feld> SensorFelder(const CTL_Aufruf& a) {
  const QVS_SENSORKENNUNG& k = glb_sensorkennung;
  return {
      {"device", Geraet(a)},
      {"article", k.article_nr},
      {"batch", std::string(k.batch_1) + k.batch_2 + k.batch_3},
      {"serial", k.serial_nr},
      {"software", k.sw_version},
      {"type", glb_vorgaben.type_name},
  };
}

CTL_JsonObjekt Identifikation(const CTL_Aufruf& a) {
  CTL_JsonObjekt o;
  if (a.geraet.empty()) o.zahl("port", glb_system.com_port);
  for (const Feld& f : SensorFelder(a)) o.text(f.key, f.value);
  return o;
}

void ZeigeIdentifikation(const CTL_Aufruf& a) {
  if (CTL_Json()) {
    CTL_Zeile(Identifikation(a).str());
    return;
  }
  if (a.geraet.empty()) CTL_Zeile("port: " + ComName(glb_system.com_port));
  for (const Feld& f : SensorFelder(a)) CTL_Zeile(std::string(f.key) + ": " + f.value);
}

std::vector<uint16_t> Worte(const QVS_PARAMETER& record) {
  std::vector<uint16_t> words;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) words.push_back(PAR_GetWord(record, n));
  return words;
}

std::string JsonWorte(const std::vector<uint16_t>& words) {
  std::string list = "[";
  for (size_t n = 0; n < words.size(); ++n) list += (n ? "," : "") + std::to_string(words[n]);
  return list + "]";
}

std::string Hex4(unsigned word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word & 0xFFFF);
  return text;
}

struct Unterschied {
  int word;
  unsigned sensor, file;
};

std::vector<Unterschied> Unterschiede(const QVS_PARAMETER& sensor, const QVS_PARAMETER& file) {
  std::vector<Unterschied> list;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) {
    const unsigned s = PAR_GetWord(sensor, n), f = PAR_GetWord(file, n);
    if (s != f) list.push_back({n, s, f});
  }
  return list;
}

std::string JsonUnterschiede(const std::vector<Unterschied>& list) {
  std::string json = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    json += (i ? "," : "") + CTL_JsonUnterschied(list[i].word, list[i].sensor, list[i].file);
  }
  return json + "]";
}

// One line per differing word: its number, the sensor's and the file's value in hexadecimal.
void ZeigeUnterschiede(const std::vector<Unterschied>& list) {
  for (const Unterschied& u : list) {
    char key[8];
    std::snprintf(key, sizeof key, "%02d", u.word);
    CTL_Zeile(std::string(key) + ": sensor " + Hex4(u.sensor) + ", file " + Hex4(u.file));
  }
}

// The sensor's record into glbParameter. 0, or CTL_UEBERTRAGUNG / CTL_ABGEBROCHEN.
int LeseSensor(const CTL_Aufruf& a) {
  const int gelesen = COM_LeseParameter();
  if (InterruptRequested()) return Abgebrochen();
  if (gelesen != 0) return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[164]);
  return 0;
}

// Whether `answer` is the word for yes of a language, or its first letter, in lower case,
// capitalised or in capitals.
bool IstJa(const std::string& answer) {
  for (const QVS_SPRACHE& sprache : glb_sprachtabelle) {
    const std::string word = sprache.yes;
    for (const std::string& yes : {word.substr(0, 1), word}) {
      std::string capitalised = yes, capitals = yes;
      capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(yes[0])));
      for (char& c : capitals) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (answer == yes || answer == capitalised || answer == capitals) return true;
    }
  }
  return false;
}

// A yes of the user on the terminal; false for anything else or when nobody can answer. Any
// language's yes counts; the question offers the letter of the run's language.
bool FrageJa(const std::string& question) {
  const QVS_SPRACHE* sprache = INI_Sprache(glb_system.sprache);
  if (!sprache) sprache = &glb_sprachtabelle[0];
  const std::string choices = std::string(" [") + sprache->yes[0] + "/N] ";
  std::fprintf(stderr, "%s%s", CTL_EineZeile(question).c_str(), choices.c_str());
  std::fflush(stderr);
  std::string answer;
  if (!ReadStandardInputLine(&answer)) return false;
  return IstJa(answer);
}

}  // namespace

int CTL_Verbinde(const CTL_Aufruf& a) {
  return Verbinde(a);
}

int CTL_LadeDatei(const std::string& path) {
  if (COM_ReadParameterFromFile(path.c_str(), PAR_WORD_COUNT) != 0)
    return CTL_Fehler(CTL_DATEI, path + ": " + glb_texte[160]);
  return 0;
}

int CTL_Ports(const CTL_Aufruf&) {
  std::string folder;
  for (int port = kErsterPort; port <= kLetzterPort; ++port) {
    const ComPortDescription d = ComDescribePort(port);
    folder = d.portsFolder;
    if (CTL_Json()) {
      CTL_Zeile(CTL_JsonObjekt()
                    .zahl("port", port)
                    .text("device", d.device)
                    .wahr("present", d.present)
                    .text("maker", d.maker)
                    .text("product", d.product)
                    .str());
      continue;
    }
    std::string line = ComName(port) + ": " + glb_texte[171] + " ";
    line += d.device.empty() ? glb_texte[173] : d.device;
    std::string adapter = d.maker;
    if (!d.product.empty()) adapter += (adapter.empty() ? "" : " ") + d.product;
    if (!adapter.empty()) line += " \u2013 " + adapter;
    if (!d.present) line += std::string(" (") + glb_texte[172] + ")";
    CTL_Zeile(line);
  }
  // With a ports folder a number without a link has no port, whatever the machine has.
  if (!folder.empty() && !CTL_Json()) CTL_Zeile(std::string(glb_texte[174]) + " " + folder);
  return CTL_OK;
}

int CTL_Scan(const CTL_Aufruf& a) {
  // The configured port first, then every port in turn, the configured one included.
  std::vector<int> ports = {glb_system.com_port};
  for (int port = kErsterPort; port <= kLetzterPort; ++port) ports.push_back(port);
  for (size_t i = 0; i < ports.size(); ++i) {
    if (InterruptRequested()) return Abgebrochen();
    glb_system.com_port = ports[i];
    CTL_Hinweis(ComName(ports[i]) + ": " + ComDeviceName(ports[i]));
    if (COM_Connect() != 0) continue;
    if (InterruptRequested()) return Abgebrochen();
    // Found by the search: it becomes the port to use, as in the window program.
    if (i > 0) CTL_SpeicherePort();
    ZeigeIdentifikation(a);
    return CTL_OK;
  }
  if (InterruptRequested()) return Abgebrochen();
  return CTL_Fehler(CTL_KEIN_SENSOR, glb_texte[138]);
}

int CTL_Identify(const CTL_Aufruf& a) {
  if (const int s = Verbinde(a)) return s;
  ZeigeIdentifikation(a);
  return CTL_OK;
}

int CTL_Read(const CTL_Aufruf& a) {
  if (const int s = Verbinde(a)) return s;
  if (const int s = LeseSensor(a)) return s;
  if (!a.ausgabe.empty() && COM_WriteParameterToFile(a.ausgabe.c_str(), PAR_WORD_COUNT) != 0)
    return CTL_Fehler(CTL_DATEI, a.ausgabe + ": " + glb_texte[158]);
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.roh("words", JsonWorte(Worte(glbParameter)));
    o.roh("fields", CTL_JsonFelder(glbParameter));
    if (!a.ausgabe.empty()) o.text("file", a.ausgabe);
    CTL_Zeile(o.str());
  } else if (a.ausgabe.empty() && !CTL_Ausgeben(COM_ParameterFileText(PAR_WORD_COUNT))) {
    return CTL_Fehler(CTL_DATEI, glb_texte[158]);
  }
  CTL_Hinweis(PortName(a) + ": " + glb_texte[163]);
  return CTL_OK;
}

int CTL_Write(const CTL_Aufruf& a) {
  const std::string& path = a.argumente[0];
  if (const int s = CTL_LadeDatei(path)) return s;
  const QVS_PARAMETER datei = glbParameter;
  if (const int s = Verbinde(a)) return s;
  if (const int s = CTL_PruefeVorDemSenden(a, datei)) return s;

  const int geschrieben = COM_SchreibeParameter();
  if (InterruptRequested()) return Abgebrochen();
  if (geschrieben != 0) return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[166]);
  // Written is not yet held: only the record read back proves what the sensor keeps.
  if (const int s = LeseSensor(a)) return s;
  const std::vector<Unterschied> unterschiede = Unterschiede(glbParameter, datei);
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.text("file", path).wahr("written", unterschiede.empty());
    o.roh("differences", JsonUnterschiede(unterschiede));
    CTL_Zeile(o.str());
  } else {
    ZeigeUnterschiede(unterschiede);
  }
  if (!unterschiede.empty())
    return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[184]);
  if (!CTL_Json()) CTL_Zeile(PortName(a) + ": " + glb_texte[165]);
  return CTL_OK;
}

int CTL_Compare(const CTL_Aufruf& a) {
  const std::string& path = a.argumente[0];
  if (const int s = CTL_LadeDatei(path)) return s;
  const QVS_PARAMETER datei = glbParameter;
  if (const int s = Verbinde(a)) return s;
  if (const int s = LeseSensor(a)) return s;
  const std::vector<Unterschied> unterschiede = Unterschiede(glbParameter, datei);
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.text("file", path).wahr("equal", unterschiede.empty());
    o.roh("differences", JsonUnterschiede(unterschiede));
    CTL_Zeile(o.str());
  } else {
    ZeigeUnterschiede(unterschiede);
  }
  return unterschiede.empty() ? CTL_OK : CTL_UNTERSCHIEDE;
}

int CTL_Reset(const CTL_Aufruf& a) {
  if (!a.ja) {
    if (!StandardInputIsTerminal()) return CTL_Fehler(CTL_AUFRUF, glb_texte[185]);
    const bool ja = FrageJa(glb_texte[167]);
    if (InterruptRequested()) return Abgebrochen();
    if (!ja) return CTL_Fehler(CTL_AUFRUF, glb_texte[187]);
  }
  if (const int s = Verbinde(a)) return s;
  const int zurueckgesetzt = COM_SchreibeFactorySettings();
  if (InterruptRequested()) return Abgebrochen();
  if (zurueckgesetzt != 0) return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[166]);
  // The new record is not part of the reset's answer; reading it shows what the sensor holds.
  if (const int s = LeseSensor(a)) return s;
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.wahr("reset", true).roh("words", JsonWorte(Worte(glbParameter)));
    CTL_Zeile(o.str());
  } else {
    CTL_Zeile(PortName(a) + ": " + glb_texte[186]);
  }
  return CTL_OK;
}

namespace {

// The values loop: one value per pass until the count or the time is reached, an interrupt
// request comes, or a value or its line fails. Every line is written whole, so whatever ends
// the loop leaves complete lines behind.
int MessSchleife(const CTL_Aufruf& a) {
  const int d = glb_vorgaben.presets.decimals;
  const double faktor = 1.0 / std::pow(10.0, d);
  const auto ende = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.sekunden);
  const bool aufStandardausgabe = a.ausgabe.empty() && !CTL_Json();
  if (aufStandardausgabe && !CTL_Ausgeben(STA_Kopfzeilen()))
    return CTL_Fehler(CTL_DATEI, glb_texte[152]);
  COM_MESSREIHE reihe;
  for (long n = 1;; ++n) {
    if (a.anzahl >= 0 && n > a.anzahl) return CTL_OK;
    if (a.sekunden > 0 && std::chrono::steady_clock::now() >= ende) return CTL_OK;
    if (InterruptRequested()) return Abgebrochen();
    int raw = 0;
    if (COM_ReadSeriesValue(&reihe, 'M', &raw) != 0)
      return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[141]);
    const double wert = raw * faktor;
    if (fp && SpeichereMesswert(wert, d) != 0) return CTL_Fehler(CTL_DATEI, glb_texte[152]);
    bool ausgegeben = true;
    if (CTL_Json()) {
      ausgegeben = CTL_Ausgeben(CTL_JsonObjekt()
                                    .zahl("line", n)
                                    .roh("value", FormatFixed(wert, d))
                                    .zahl("raw", raw)
                                    .str() +
                                "\n");
    } else if (aufStandardausgabe) {
      ausgegeben = CTL_Ausgeben(STA_Wertzeile(static_cast<int>(n), wert, d, glb_system.sprache));
    }
    if (!ausgegeben) return CTL_Fehler(CTL_DATEI, glb_texte[152]);
  }
}

}  // namespace

int CTL_Values(const CTL_Aufruf& a) {
  if (const int s = Verbinde(a)) return s;
  if (!a.ausgabe.empty() && STA_OeffneAufzeichnung(a.ausgabe) != 0)
    return CTL_Fehler(CTL_DATEI, a.ausgabe + ": " + glb_texte[151]);
  const int status = MessSchleife(a);
  STA_SchliesseAufzeichnung();
  return status;
}
