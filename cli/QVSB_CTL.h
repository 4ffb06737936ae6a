// qvsctl: the sensor from a shell. One command per run (ports, scan, identify, read, write,
// compare, reset, values) on one port, results on standard output (text or one JSON object
// per line), messages on standard error in the chosen language, and an exit status that tells
// scripts what happened. It never falls back to demo mode: no sensor is an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit statuses.
enum CTL_Status {
  CTL_OK = 0,
  CTL_UNTERSCHIEDE = 1,     // compare: the sensor's record differs from the file
  CTL_AUFRUF = 2,           // usage error
  CTL_PORT = 3,             // the port cannot be opened or is in use
  CTL_KEIN_SENSOR = 4,      // no sensor answers
  CTL_UEBERTRAGUNG = 5,     // a transfer failed; a write was not sent, the sensor keeps its record
  CTL_DATEI = 6,            // a file cannot be read or written or is not a customer file; also a
                            // failed write to standard output
  CTL_ABGELEHNT = 7,        // the record is refused by the checks or the type's limits; not sent
  CTL_UNKNOWN_ARTICLE = 8,  // a sensor answers whose article is not in the device-type table
  CTL_OTHER_SENSOR = 9,     // not the sensor of --expect-serial / --expect-article
  CTL_SENT_NOT_VERIFIED = 10,  // write: the record was sent, reading it back failed
  CTL_SENT_DIFFERS = 11,       // write: the record was sent, read back and differs from the file
  CTL_HANGUP = 129,            // 128 + SIGHUP
  CTL_ABGEBROCHEN = 130,       // interrupted: 128 + SIGINT (Ctrl+C, Ctrl+Break)
  CTL_PIPE_CLOSED = 141,       // 128 + SIGPIPE: the reader of standard output went away
  CTL_TERMINATED = 143,        // 128 + SIGTERM
};

// What the command line asks for.
struct CTL_Aufruf {
  std::string befehl;
  std::vector<std::string> argumente;  // FILE of write and compare
  int port = 0;                        // COM number; 0: the stored "Port"
  std::string geraet;                  // a device path directly; wins over the port
  int sprache = -1;                    // 0 German, 1 English; -1: the stored "Language"
  bool json = false;
  bool leise = false;        // -q: no messages
  int verbosity = 0;         // -v: what is done, on standard error; -vv: also the bytes on the line
  bool ja = false;           // reset without asking
  bool erzwingen = false;    // write: --force, send a refused record anyway
  std::string typ;           // check: --type ARTICLE, judge without a sensor
  std::string ausgabe;       // -o FILE ("-": standard output)
  long anzahl = -1;          // values: --count
  double sekunden = -1;      // values: --seconds
  bool all = false;          // scan --all
  std::string expectSerial;  // --expect-serial
  std::string expectArticle;  // --expect-article
  double waitSeconds = 0;     // --wait: for the port and the sensor
  bool ifDifferent = false;   // write --if-different
  bool hilfe = false, version = false;
};

// A usage error: its catalogue text and what it concerns (an option, a command, a value).
struct CTL_UsageError {
  int text = 0;
  std::string detail;
};

// Runs the program. The exit status.
int CTL_Main(int argc, char** argv);

// Stores the port in use as "Port", with the language as it was stored (not the one of
// --language). Its result is not examined, as in the window program's port search.
void CTL_SpeicherePort();

// Reads the command line into *aufruf. 0, or CTL_AUFRUF with the reason in *fehler. What was
// read before the error (--json, --language) is kept, so the error can be told that way.
int CTL_LeseAufruf(int argc, char** argv, CTL_Aufruf* aufruf, CTL_UsageError* fehler);
// The text of --help: the whole program, or one command (empty for a command that is none).
std::string CTL_Hilfetext(const std::string& command = "");
// The highest COM number --port takes on this system.
int CTL_HighestPort();

// ---- Output ------------------------------------------------------------------------------
// Sets how results and messages are given for this run.
void CTL_SetzeAusgabe(bool json, bool leise, int verbosity);
bool CTL_Json();
// A message on standard error, as one line ("qvsctl: " and the text; line breaks of
// catalogue texts become blanks); nothing with -q.
void CTL_Meldung(const std::string& text);
// A note on standard error with -v only.
void CTL_Hinweis(const std::string& text);
// The trace of -vv, on standard error: each line as it stands.
void CTL_Trace(const std::string& line);
bool CTL_Tracing();
// One trace line for bytes on the line: seconds since the first trace, ">" sent or "<"
// received, the bytes in hexadecimal and as text.
void CTL_TraceBytes(bool sent, const uint8_t* bytes, int count);
// A failure: its message, in JSON mode also an object {"status":N,"error":text} on standard
// output. Returns `status`.
int CTL_Fehler(int status, const std::string& text);
// The same with further keys in the JSON object (`extra` is the inside of an object, without
// its braces: "\"sent\":false").
int CTL_FailWith(int status, const std::string& text, const std::string& extra);
// Catalogue texts may hold line breaks; a message or question is one line, for logs and
// scripts: the breaks become blanks.
std::string CTL_EineZeile(const std::string& text);
// One line of results on standard output, flushed at once.
void CTL_Zeile(const std::string& line);
// Raw bytes on standard output (a parameter file, recording lines), flushed at once. false
// when standard output does not take them (then, and after every later call, until the end).
bool CTL_Ausgeben(const std::string& bytes);
// The run's status once standard output is flushed: a failed write or flush makes a
// successful run 6 with the system's reason, a reader that went away 141 without a message.
// A run that failed already keeps its own status.
int CTL_OutputStatus(int status);

// One JSON object, built key by key in the order added.
class CTL_JsonObjekt {
 public:
  CTL_JsonObjekt& text(const std::string& key, const std::string& value);
  CTL_JsonObjekt& zahl(const std::string& key, long value);
  // A number or other JSON text as it stands.
  CTL_JsonObjekt& roh(const std::string& key, const std::string& json);
  CTL_JsonObjekt& wahr(const std::string& key, bool value);
  std::string str() const { return "{" + inhalt_ + "}"; }
  // The keys and values without the braces.
  const std::string& inside() const { return inhalt_; }

 private:
  void schluessel(const std::string& key);
  std::string inhalt_;
};
// `text` as a JSON string with its quotes, always valid UTF-8: a byte that is not part of a
// UTF-8 sequence is given as the character of the same number, "\u0080" to "\u00ff".
std::string CTL_JsonText(const std::string& text);

// ---- Commands ----------------------------------------------------------------------------
// Each returns the exit status. The port is left to CTL_Main to close.
int CTL_Ports(const CTL_Aufruf& aufruf);
int CTL_Scan(const CTL_Aufruf& aufruf);
int CTL_Identify(const CTL_Aufruf& aufruf);
int CTL_Read(const CTL_Aufruf& aufruf);
int CTL_Write(const CTL_Aufruf& aufruf);
int CTL_Compare(const CTL_Aufruf& aufruf);
int CTL_Reset(const CTL_Aufruf& aufruf);
int CTL_Values(const CTL_Aufruf& aufruf);
int CTL_Check(const CTL_Aufruf& aufruf);

// Shared by the commands: connects and identifies (CTL_Verbinde), loads a customer file into
// glbParameter (CTL_LadeDatei). 0 or the exit status after its message.
int CTL_Verbinde(const CTL_Aufruf& aufruf);
int CTL_LadeDatei(const std::string& path);

// ---- The record judged and named (QVSB_CTL_record.cpp) ------------------------------------
struct QVS_PARAMETER;
// Runs the plausibility checks and the limits of the connected type on `record` before a
// write. 0 when it passes, or when --force sends it anyway (said on standard error);
// CTL_ABGELEHNT after listing every finding, nothing sent.
int CTL_PruefeVorDemSenden(const CTL_Aufruf& aufruf, const QVS_PARAMETER& record);
// Every word of `record` as JSON: [{"word":n,"field":name,"value":number,"unit":text}, ...],
// distances in mm under the connected type's decimals.
std::string CTL_JsonFelder(const QVS_PARAMETER& record);
// One differing word as JSON: its number, field, unit and both values, raw and in units.
std::string CTL_JsonUnterschied(int word, unsigned sensor, unsigned file);

// The COM number the link uses for a device given by its path: outside the ten numbers, so
// that no ports-folder link or default device stands behind it.
constexpr int CTL_GERAETE_PORT = 256;
