// Results on standard output, messages on standard error, JSON objects with stable keys.
#include <cstdio>
#include <string>

#include "cli/QVSB_CTL.h"

namespace {

bool json_modus = false;
bool leise_modus = false;
bool ausfuehrlich_modus = false;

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

void CTL_SetzeAusgabe(bool json, bool leise, bool ausfuehrlich) {
  json_modus = json;
  leise_modus = leise;
  ausfuehrlich_modus = ausfuehrlich && !leise;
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

int CTL_Fehler(int status, const std::string& text) {
  CTL_Meldung(text);
  if (json_modus)
    CTL_Zeile(CTL_JsonObjekt().zahl("status", status).text("error", CTL_EineZeile(text)).str());
  return status;
}

void CTL_Zeile(const std::string& line) {
  CTL_Ausgeben(line + "\n");
}

bool CTL_Ausgeben(const std::string& bytes) {
  const bool ganz = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  return std::fflush(stdout) == 0 && ganz;
}

std::string CTL_JsonText(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);  // UTF-8 passes as it is
        }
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
