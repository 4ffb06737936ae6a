// The commands. Each connects on the one port it was given (only scan looks further), leaves
// demo mode alone, and checks for an interrupt request between two exchanges with the sensor,
// so that an exchange in progress always ends on the line before the program ends.
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/QVSB_CTL.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORDING.h"
#include "platform/os/interrupts.h"
#include "platform/os/serial.h"
#include "platform/os/side_by_side.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

namespace {

constexpr int kErsterPort = 1;
constexpr int kLetzterPort = 10;
// How often --wait asks the port again.
constexpr double kWaitPauseSeconds = 0.2;

using Clock = std::chrono::steady_clock;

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

// The port and, for a COM number, its device: for -v, once per run.
std::string PortAndDevice(const CTL_Aufruf& a) {
  return a.geraet.empty() ? PortName(a) + ": " + Geraet(a) : a.geraet;
}

// The status of a run ended from outside: as a shell reports a process the signal ended.
int InterruptStatus() {
  return InterruptSignal() > 0 ? 128 + InterruptSignal() : CTL_ABGEBROCHEN;
}

int Abgebrochen() {
  return CTL_Fehler(InterruptStatus(), glb_texte[183]);
}

// The outcome of one attempt to connect, told only when it is the last one.
struct ConnectOutcome {
  int status = 0;
  std::string message;
  std::string extra;  // further JSON keys of the failure
};

// Opens the port and identifies the sensor on it, once.
ConnectOutcome ConnectOnce(const CTL_Aufruf& a) {
  const int port = glb_system.com_port;
  // Opened here first to tell a port that cannot be opened from one where nobody answers;
  // the connection opens it again with the same settings and keeps the descriptor.
  const int geoeffnet = OpenComConfig(port, a.geraet.c_str(), COM_BAUDRATE, COM_PARITY,
                                      COM_DATABITS, COM_STOPBITS, COM_INQ_SIZE, COM_OUTQ_SIZE);
  if (geoeffnet != 0) return {CTL_PORT, PortName(a) + ": " + COM_OeffnenFehlerText(geoeffnet), ""};
  // Nothing of an earlier attempt may count as this attempt's identification.
  std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  if (COM_Connect() == 0) return {};
  // An identification was read but its article is not in the table: a sensor that answers.
  if (glb_sensorkennung.article_nr[0] != '\0') {
    const std::string article = glb_sensorkennung.article_nr;
    return {CTL_UNKNOWN_ARTICLE, PortName(a) + ": " + glb_texte[137] + ": " + article,
            CTL_JsonObjekt().text("article", article).inside()};
  }
  return {CTL_KEIN_SENSOR, PortName(a) + ": " + glb_texte[161], ""};
}

// --expect-serial / --expect-article: what differs, "" when the sensor is the one expected.
std::string MismatchWithExpected(const CTL_Aufruf& a) {
  const QVS_SENSORKENNUNG& k = glb_sensorkennung;
  std::string differs;
  const auto check = [&](const std::string& expected, const std::string& found, int word) {
    if (expected.empty() || expected == found) return;
    differs += std::string(differs.empty() ? "" : ", ") + glb_texte[word] + " " + found + " (" +
               glb_texte[259] + " " + expected + ")";
  };
  check(a.expectSerial, k.serial_nr, 257);
  check(a.expectArticle, k.article_nr, 258);
  return differs;
}

// Opens the port and identifies the sensor on it; with --wait again and again until the port
// is there and free and a sensor answers, or the time is up. 0; CTL_PORT, CTL_KEIN_SENSOR,
// CTL_UNKNOWN_ARTICLE, CTL_OTHER_SENSOR or CTL_ABGEBROCHEN after its message.
int Verbinde(const CTL_Aufruf& a) {
  CTL_Hinweis(PortAndDevice(a));
  const auto ende = Clock::now() + std::chrono::duration<double>(a.waitSeconds);
  ConnectOutcome v;
  for (;;) {
    v = ConnectOnce(a);
    if (InterruptRequested()) return Abgebrochen();
    const bool worthWaiting = v.status == CTL_PORT || v.status == CTL_KEIN_SENSOR;
    if (!worthWaiting || Clock::now() >= ende) break;
    CloseCom(glb_system.com_port);
    std::this_thread::sleep_for(std::chrono::duration<double>(kWaitPauseSeconds));
    if (InterruptRequested()) return Abgebrochen();
  }
  if (v.status != 0) return CTL_FailWith(v.status, v.message, v.extra);
  if (const std::string differs = MismatchWithExpected(a); !differs.empty())
    return CTL_Fehler(CTL_OTHER_SENSOR, PortName(a) + ": " + glb_texte[244] + " " + differs);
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
  if (a.geraet.empty()) {
    o.zahl("port", glb_system.com_port);
  } else {
    o.text("port", a.geraet);
  }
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
  for (size_t n = 0; n < words.size(); ++n) {
    if (n > 0) list += ",";
    list += std::to_string(words[n]);
  }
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

// The system's reason for the last failed file operation, for a message: " (No such file or
// directory)"; nothing when the system gave none.
std::string SystemReason(int error) {
  return error != 0 ? std::string(" (") + std::strerror(error) + ")" : "";
}

// The customer file's text from standard input ("-"), kept in a temporary file of its own
// so that the loader reads it as it reads any file. "" when it cannot be kept.
std::string StandardInputAsFile() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return "";
  const std::string name =
      (folder / ("qvsctl-stdin-" + std::to_string(std::random_device{}()) + ".par")).string();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::filesystem::remove(name, ec);
    return "";
  }
  return name;
}

// Why a file cannot be read, as the system says it; "" when it can be opened.
std::string ReadFailureReason(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return SystemReason(errno);
  std::fclose(file);
  return "";
}

// Loads a customer file ("-": standard input) into glbParameter. 0, or CTL_DATEI after its
// message, which names the system's reason where there is one.
int LadeDatei(const std::string& path) {
  const bool eingabe = path == "-";
  const std::string datei = eingabe ? StandardInputAsFile() : path;
  const std::string grund = datei.empty() ? "" : ReadFailureReason(datei);
  const bool geladen =
      !datei.empty() && COM_ReadParameterFromFile(datei.c_str(), PAR_WORD_COUNT) == 0;
  std::error_code ec;
  if (eingabe && !datei.empty()) std::filesystem::remove(datei, ec);
  if (!geladen) return CTL_Fehler(CTL_DATEI, path + ": " + glb_texte[160] + grund);
  return 0;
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
  return LadeDatei(path);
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

namespace {

// The search of the window program: the configured port first, then every port in turn, the
// configured one included; the first that answers is stored. When no sensor answers and every
// port that exists was in use, the ports were only busy.
int ScanFirst(const CTL_Aufruf& a) {
  std::vector<int> ports = {glb_system.com_port};
  for (int port = kErsterPort; port <= kLetzterPort; ++port) ports.push_back(port);
  bool anyExists = false, allInUse = true;
  for (size_t i = 0; i < ports.size(); ++i) {
    if (InterruptRequested()) return Abgebrochen();
    glb_system.com_port = ports[i];
    CTL_Hinweis(ComName(ports[i]) + ": " + ComDeviceName(ports[i]));
    const int geoeffnet = OpenComConfig(ports[i], "", COM_BAUDRATE, COM_PARITY, COM_DATABITS,
                                        COM_STOPBITS, COM_INQ_SIZE, COM_OUTQ_SIZE);
    if (geoeffnet == kSerialNoSuchPort) continue;
    anyExists = true;
    if (geoeffnet == kSerialInUse) continue;
    allInUse = false;
    if (geoeffnet != 0 || COM_Connect() != 0) continue;
    if (InterruptRequested()) return Abgebrochen();
    // Found by the search: it becomes the port to use, as in the window program.
    if (i > 0) CTL_SpeicherePort();
    ZeigeIdentifikation(a);
    return CTL_OK;
  }
  if (InterruptRequested()) return Abgebrochen();
  if (anyExists && allInUse) return CTL_Fehler(CTL_PORT, glb_texte[245]);
  return CTL_Fehler(CTL_KEIN_SENSOR, glb_texte[138]);
}

// Whether the port is there: its device is listed, or it can be opened or is in use (a
// port the system does not list, such as a redirected or emulated one).
bool PortExists(int port) {
  if (ComDescribePort(port).present) return true;
  const int geoeffnet = OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS,
                                      COM_STOPBITS, COM_INQ_SIZE, COM_OUTQ_SIZE);
  CloseCom(port);
  return geoeffnet == 0 || geoeffnet == kSerialInUse;
}

// The run of this program that asks one port for scan --all.
std::vector<std::string> IdentifyRun(const CTL_Aufruf& a, int port) {
  std::vector<std::string> args = {"identify", "--port", std::to_string(port), "-q"};
  if (a.json) args.push_back("--json");
  args.insert(args.end(), {"--language", glb_system.sprache == 1 ? "en" : "de"});
  return args;
}

// Every port that exists, asked side by side, each by a run of its own that holds it; every
// one that answers is listed. Nothing is stored.
int ScanAll(const CTL_Aufruf& a) {
  std::vector<int> ports;
  std::vector<std::vector<std::string>> runs;
  for (int port = kErsterPort; port <= CTL_HighestPort(); ++port) {
    if (!PortExists(port)) continue;
    ports.push_back(port);
    runs.push_back(IdentifyRun(a, port));
  }
  const std::vector<SideBySideRun> results = RunOwnProgramSideBySide(runs);
  if (InterruptRequested()) return Abgebrochen();
  int found = 0;
  bool allInUse = !results.empty();
  for (size_t i = 0; i < results.size(); ++i) {
    allInUse = allInUse && results[i].status == CTL_PORT;
    if (results[i].status != CTL_OK) continue;
    // Text: one block per sensor, set apart by an empty line.
    if (found++ > 0 && !CTL_Json()) CTL_Zeile("");
    CTL_Ausgeben(results[i].output);
  }
  if (found > 0) return CTL_OK;
  if (allInUse) return CTL_Fehler(CTL_PORT, glb_texte[245]);
  return CTL_Fehler(CTL_KEIN_SENSOR, glb_texte[138]);
}

}  // namespace

int CTL_Scan(const CTL_Aufruf& a) {
  return a.all ? ScanAll(a) : ScanFirst(a);
}

int CTL_Identify(const CTL_Aufruf& a) {
  if (const int s = Verbinde(a)) return s;
  ZeigeIdentifikation(a);
  return CTL_OK;
}

int CTL_Read(const CTL_Aufruf& a) {
  const bool inDatei = !a.ausgabe.empty() && a.ausgabe != "-";
  if (const int s = Verbinde(a)) return s;
  if (const int s = LeseSensor(a)) return s;
  if (inDatei) {
    errno = 0;
    if (COM_WriteParameterToFile(a.ausgabe.c_str(), PAR_WORD_COUNT) != 0)
      return CTL_Fehler(CTL_DATEI, a.ausgabe + ": " + glb_texte[158] + SystemReason(errno));
  }
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.roh("words", JsonWorte(Worte(glbParameter)));
    o.roh("fields", CTL_JsonFelder(glbParameter));
    if (inDatei) o.text("file", a.ausgabe);
    CTL_Zeile(o.str());
  } else if (!inDatei) {
    CTL_Ausgeben(COM_ParameterFileText(PAR_WORD_COUNT));
  }
  CTL_Hinweis(PortName(a) + ": " + glb_texte[163]);
  return CTL_OK;
}

namespace {

// What a write left in the sensor, for the message and the JSON.
struct WriteOutcome {
  int status;
  int text;   // catalogue text of the outcome
  bool sent;  // the block may have reached the sensor
};

int ReportWrite(const CTL_Aufruf& a, const std::string& path, const WriteOutcome& w,
                int firstText = 0) {
  std::string text = PortName(a) + ": ";
  if (firstText != 0) text += std::string(glb_texte[firstText]) + " ";
  text += glb_texte[w.text];
  return CTL_FailWith(w.status, text,
                      CTL_JsonObjekt().text("file", path).wahr("sent", w.sent).inside());
}

// Sends glbParameter. 0, or the status after its message: not sent (the sensor keeps its
// record), sent but not acknowledged, or interrupted (the message says which of the two).
int SendRecord(const CTL_Aufruf& a, const std::string& path) {
  const int geschrieben = COM_SchreibeParameter();
  const int stand = COM_LastBlockWriteState();
  // Refused with "-" or cut short: the sensor discards the block.
  const bool sent = geschrieben == 0 || stand == 1;
  const WriteOutcome outcome = sent ? WriteOutcome{CTL_SENT_NOT_VERIFIED, 241, true}
                                    : WriteOutcome{CTL_UEBERTRAGUNG, 240, false};
  if (InterruptRequested())
    return ReportWrite(a, path, {InterruptStatus(), outcome.text, sent}, 183);
  if (geschrieben == 0) return 0;
  return ReportWrite(a, path, outcome, 166);
}

// --if-different: whether the sensor already holds `datei`. -1 when it does not (the write goes
// on), else the status: 0 after "unchanged", or the failed read's (nothing was sent).
int AlreadyHeld(const CTL_Aufruf& a, const std::string& path, const QVS_PARAMETER& datei) {
  if (const int s = LeseSensor(a)) return s;
  if (!Unterschiede(glbParameter, datei).empty()) return -1;
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.text("file", path).wahr("written", true).wahr("sent", false).wahr("unchanged", true);
    CTL_Zeile(o.roh("differences", "[]").str());
  }
  CTL_Meldung(PortName(a) + ": " + glb_texte[243]);
  return CTL_OK;
}

// Reads the record back and compares it with the file's: 0, CTL_SENT_NOT_VERIFIED or
// CTL_SENT_DIFFERS after its message.
int VerifyWritten(const CTL_Aufruf& a, const std::string& path, const QVS_PARAMETER& datei) {
  const int gelesen = COM_LeseParameter();
  if (InterruptRequested()) return ReportWrite(a, path, {InterruptStatus(), 241, true}, 183);
  if (gelesen != 0) return ReportWrite(a, path, {CTL_SENT_NOT_VERIFIED, 241, true}, 164);
  const std::vector<Unterschied> unterschiede = Unterschiede(glbParameter, datei);
  if (CTL_Json()) {
    CTL_JsonObjekt o = Identifikation(a);
    o.text("file", path).wahr("written", unterschiede.empty()).wahr("sent", true);
    o.wahr("unchanged", false).roh("differences", JsonUnterschiede(unterschiede));
    CTL_Zeile(o.str());
  } else {
    ZeigeUnterschiede(unterschiede);
  }
  if (!unterschiede.empty()) {
    CTL_Meldung(PortName(a) + ": " + glb_texte[242]);
    return CTL_SENT_DIFFERS;
  }
  CTL_Meldung(PortName(a) + ": " + glb_texte[165]);
  return CTL_OK;
}

}  // namespace

int CTL_Write(const CTL_Aufruf& a) {
  const std::string& path = a.argumente[0];
  if (const int s = CTL_LadeDatei(path)) return s;
  const QVS_PARAMETER datei = glbParameter;
  if (const int s = Verbinde(a)) return s;
  if (const int s = CTL_PruefeVorDemSenden(a, datei)) return s;
  if (a.ifDifferent) {
    if (const int s = AlreadyHeld(a, path, datei); s >= 0) return s;
    glbParameter = datei;
  }
  if (const int s = SendRecord(a, path)) return s;
  // Written is not yet held: only the record read back proves what the sensor keeps.
  return VerifyWritten(a, path, datei);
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
  if (!a.ja && !StandardInputIsTerminal()) return CTL_Fehler(CTL_AUFRUF, glb_texte[185]);
  if (const int s = Verbinde(a)) return s;
  // Asked once it is known which sensor would be reset.
  if (!a.ja) {
    const std::string which =
        PortName(a) + ", " + glb_texte[257] + " " + glb_sensorkennung.serial_nr + ": ";
    const bool ja = FrageJa(which + glb_texte[167]);
    if (InterruptRequested()) return Abgebrochen();
    if (!ja) return CTL_Fehler(CTL_AUFRUF, glb_texte[187]);
  }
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

// A failed write to standard output ends the loop; the run's end tells it (a reader that went
// away quietly, any other failure with the system's reason).
constexpr int kOutputEnds = CTL_OK;

// The values loop: one value per pass until the count or the time is reached, an interrupt
// request comes, or a value or its line fails. Every line is written whole, so whatever ends
// the loop leaves complete lines behind.
int MessSchleife(const CTL_Aufruf& a) {
  const int d = glb_vorgaben.presets.decimals;
  const double faktor = 1.0 / std::pow(10.0, d);
  const auto start = Clock::now();
  const auto ende = start + std::chrono::duration<double>(a.sekunden);
  const bool aufStandardausgabe = (a.ausgabe.empty() || a.ausgabe == "-") && !CTL_Json();
  if (aufStandardausgabe && !CTL_Ausgeben(STA_Kopfzeilen())) return kOutputEnds;
  COM_MESSREIHE reihe;
  for (long n = 1;; ++n) {
    if (a.anzahl >= 0 && n > a.anzahl) return CTL_OK;
    if (a.sekunden > 0 && Clock::now() >= ende) return CTL_OK;
    if (InterruptRequested()) return Abgebrochen();
    int raw = 0;
    if (COM_ReadSeriesValue(&reihe, 'M', &raw) != 0)
      return CTL_Fehler(CTL_UEBERTRAGUNG, PortName(a) + ": " + glb_texte[141]);
    const double seit = std::chrono::duration<double>(Clock::now() - start).count();
    const double wert = raw * faktor;
    if (fp && SpeichereMesswert(wert, d) != 0) return CTL_Fehler(CTL_DATEI, glb_texte[152]);
    bool ausgegeben = true;
    if (CTL_Json()) {
      ausgegeben = CTL_Ausgeben(CTL_JsonObjekt()
                                    .zahl("line", n)
                                    .roh("seconds", FormatFixed(seit, 3))
                                    .roh("value", FormatFixed(wert, d))
                                    .zahl("raw", raw)
                                    .str() +
                                "\n");
    } else if (aufStandardausgabe) {
      ausgegeben = CTL_Ausgeben(STA_Wertzeile(static_cast<int>(n), wert, d, glb_system.sprache));
    }
    if (!ausgegeben) return kOutputEnds;
  }
}

}  // namespace

int CTL_Values(const CTL_Aufruf& a) {
  const bool inDatei = !a.ausgabe.empty() && a.ausgabe != "-";
  if (const int s = Verbinde(a)) return s;
  if (inDatei && STA_OeffneAufzeichnung(a.ausgabe) != 0)
    return CTL_Fehler(CTL_DATEI, a.ausgabe + ": " + glb_texte[151]);
  const int status = MessSchleife(a);
  STA_SchliesseAufzeichnung();
  return status;
}
