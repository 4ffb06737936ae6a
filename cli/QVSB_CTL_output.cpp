// Results on standard output, messages on standard error, JSON objects with stable keys.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/QVSB_CTL.h"
#include "ui/QVSB_LANG.h"

namespace {

bool json_modus = false;
bool leise_modus = false;
bool ausfuehrlich_modus = false;
bool trace_modus = false;

// The first failed write to standard output, by its error number (0: none). Once a write
// failed nothing more is written there: a later line would make the output look whole.
int output_error = 0;

}  // namespace

std::string CTL_EineZeile(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

namespace {

void AufFehlerausgabe(const std::string& text) {
  std::fprintf(stderr, "qvsctl: %s\n", CTL_EineZeile(text).c_str());
  std::fflush(stderr);
}

}  // namespace

void CTL_SetzeAusgabe(bool json, bool leise, int verbosity) {
  json_modus = json;
  leise_modus = leise;
  ausfuehrlich_modus = verbosity >= 1 && !leise;
  trace_modus = verbosity >= 2 && !leise;
}

bool CTL_Json() {
  return json_modus;
}

void CTL_Meldung(const std::string& text) {
  if (!leise_modus) AufFehlerausgabe(text);
}

void CTL_Hinweis(const std::string& text) {
  if (ausfuehrlich_modus) AufFehlerausgabe(text);
}

void CTL_Trace(const std::string& line) {
  if (!trace_modus) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

bool CTL_Tracing() {
  return trace_modus;
}

void CTL_TraceBytes(bool sent, const uint8_t* bytes, int count) {
  static const auto start = std::chrono::steady_clock::now();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char head[32];
  std::snprintf(head, sizeof head, "%10.6f %s", seconds, sent ? ">" : "<");
  std::string hex, text;
  for (int i = 0; i < count; ++i) {
    char h[4];
    std::snprintf(h, sizeof h, " %02X", bytes[i]);
    hex += h;
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
  }
  CTL_Trace(std::string(head) + hex + "  |" + text + "|");
}

int CTL_Fehler(int status, const std::string& text) {
  return CTL_FailWith(status, text, "");
}

int CTL_FailWith(int status, const std::string& text, const std::string& extra) {
  CTL_Meldung(text);
  if (json_modus) {
    CTL_JsonObjekt o;
    o.zahl("status", status).text("error", CTL_EineZeile(text));
    CTL_Zeile(extra.empty() ? o.str() : "{" + o.inside() + "," + extra + "}");
  }
  return status;
}

void CTL_Zeile(const std::string& line) {
  CTL_Ausgeben(line + "\n");
}

namespace {

// The error of a failed write to standard output.
int LastOutputError() {
  return errno != 0 ? errno : EIO;
}

}  // namespace

bool CTL_Ausgeben(const std::string& bytes) {
  if (output_error != 0) return false;
  errno = 0;
  const bool ganz = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  if (std::fflush(stdout) == 0 && ganz) return true;
  output_error = LastOutputError();
  return false;
}

namespace {

// A reader that went away: EPIPE; on Windows the C run-time reports a write to a closed
// pipe as EINVAL.
bool ReaderWentAway(int error) {
#ifdef _WIN32
  if (error == EINVAL) return true;
#endif
  return error == EPIPE;
}

}  // namespace

int CTL_OutputStatus(int status) {
  if (output_error == 0 && std::fflush(stdout) != 0) output_error = LastOutputError();
  if (output_error == 0) return status;
  // "qvsctl values | head -1": the reader had what it wanted; no message, as shells expect.
  if (ReaderWentAway(output_error)) return status == CTL_OK ? CTL_PIPE_CLOSED : status;
  if (status != CTL_OK && status != CTL_UNTERSCHIEDE) return status;
  CTL_Meldung(std::string(glb_texte[256]) + ": " + std::strerror(output_error));
  return CTL_DATEI;
}

namespace {

// The length of the UTF-8 sequence that begins at text[i], 0 when none does (a stray
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a cut sequence).
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

std::string UnicodeEscape(unsigned value) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
  return escaped;
}

}  // namespace

std::string CTL_JsonText(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20) {
      out += UnicodeEscape(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t length = Utf8SequenceAt(text, i)) {
      out.append(text, i, length);
      i += length - 1;
    } else {
      // Not UTF-8 (a file name from an old machine): the byte as the character of its number.
      out += UnicodeEscape(c);
    }
  }
  return out + "\"";
}

void CTL_JsonObjekt::schluessel(const std::string& key) {
  if (!inhalt_.empty()) inhalt_ += ",";
  inhalt_ += CTL_JsonText(key) + ":";
}

CTL_JsonObjekt& CTL_JsonObjekt::text(const std::string& key, const std::string& value) {
  schluessel(key);
  inhalt_ += CTL_JsonText(value);
  return *this;
}

CTL_JsonObjekt& CTL_JsonObjekt::zahl(const std::string& key, long value) {
  schluessel(key);
  inhalt_ += std::to_string(value);
  return *this;
}

CTL_JsonObjekt& CTL_JsonObjekt::roh(const std::string& key, const std::string& json) {
  schluessel(key);
  inhalt_ += json;
  return *this;
}

CTL_JsonObjekt& CTL_JsonObjekt::wahr(const std::string& key, bool value) {
  schluessel(key);
  inhalt_ += value ? "true" : "false";
  return *this;
}
