// The record judged and named for the command line: the plausibility checks and the type's
// limits before a write and in `check`, and the words by their field names in --json. What a
// word means comes from the record's model alone.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cli/QVSB_CTL.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "link/QVSB_RECORDING.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

namespace {

const QVS_PRESETS& Typ() {
  return glb_vorgaben.presets;
}

// Values are written with the separator of the run's language, as the recording lines are.
char Dezimaltrenner() {
  return STA_Dezimaltrenner(glb_system.sprache);
}

// A limit in the word's own steps, as its field writes it.
std::string Grenze(const RecordWord& word, long steps) {
  const bool distanz = word.unit[0] != '\0';
  std::string text = distanz ? FormatFixed(steps / std::pow(10.0, Typ().decimals), Typ().decimals)
                             : std::to_string(steps);
  for (char& c : text)
    if (c == '.') c = Dezimaltrenner();
  return distanz ? text + " " + word.unit : text;
}

// One finding as a person reads it: tab, field and what is wrong with it.
std::string Befund(const RecordFinding& f, const QVS_PARAMETER& record) {
  const RecordWord& word = *REC_Word(f.word);
  const std::string tab = REC_TabTitle(word), label = REC_Label(word);
  if (f.message != 0) return tab + " \u2013 " + label + ": " + glb_texte[f.message];
  const std::string value =
      REC_ValueText(word, PAR_GetWord(record, f.word), Typ(), Dezimaltrenner());
  long minimum = 0, maximum = 0;
  if (!REC_Limits(word, Typ(), &minimum, &maximum))
    return INI_TextMitWerten(glb_texte[226], {tab, label, value});
  return INI_TextMitWerten(glb_texte[225],
                           {tab, label, value, Grenze(word, minimum), Grenze(word, maximum)});
}

// A word's value as a JSON number in its field's units.
std::string JsonWert(const RecordWord& word, uint16_t value) {
  const double inUnits = REC_InUnits(word, value, Typ());
  if (word.unit[0] == '\0') return std::to_string(std::lround(inUnits));
  return FormatFixed(inUnits, Typ().decimals);
}

std::string JsonBefunde(const std::vector<RecordFinding>& findings, const QVS_PARAMETER& record) {
  std::string json = "[";
  for (size_t i = 0; i < findings.size(); ++i) {
    const RecordWord& word = *REC_Word(findings[i].word);
    json += (i ? "," : "") + CTL_JsonObjekt()
                                 .zahl("word", word.number)
                                 .text("field", word.field)
                                 .roh("value", JsonWert(word, PAR_GetWord(record, word.number)))
                                 .text("unit", word.unit)
                                 .text("message", CTL_EineZeile(Befund(findings[i], record)))
                                 .str();
  }
  return json + "]";
}

// Lists the findings: one line each, or one JSON object with `extra` before them.
void ZeigeBefunde(const std::vector<RecordFinding>& findings, const QVS_PARAMETER& record,
                  CTL_JsonObjekt extra) {
  if (CTL_Json()) {
    extra.text("type", glb_vorgaben.type_name).wahr("passed", findings.empty());
    CTL_Zeile(extra.roh("findings", JsonBefunde(findings, record)).str());
    return;
  }
  for (const RecordFinding& f : findings) CTL_Zeile(Befund(f, record));
}

// Makes the type of article number `article` the one in use, without a sensor. 0, or
// CTL_AUFRUF after its message.
int SetzeTyp(const std::string& article) {
  std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  std::strncpy(glb_sensorkennung.article_nr, article.c_str(),
               sizeof glb_sensorkennung.article_nr - 1);
  if (article.size() >= sizeof glb_sensorkennung.article_nr || PD_GetVorgaben() != 0)
    return CTL_Fehler(CTL_AUFRUF, std::string(glb_texte[230]) + " " + article);
  return 0;
}

}  // namespace

int CTL_PruefeVorDemSenden(const CTL_Aufruf& a, const QVS_PARAMETER& record) {
  const std::vector<RecordFinding> findings = REC_Refusals(record, Typ());
  if (findings.empty()) return 0;
  if (a.erzwingen) {
    for (const RecordFinding& f : findings) CTL_Meldung(Befund(f, record));
    CTL_Meldung(glb_texte[228]);
    return 0;
  }
  ZeigeBefunde(findings, record,
               CTL_JsonObjekt().text("file", a.argumente[0]).wahr("written", false));
  return CTL_Fehler(CTL_ABGELEHNT, glb_texte[227]);
}

int CTL_Check(const CTL_Aufruf& a) {
  const std::string& path = a.argumente[0];
  if (const int s = CTL_LadeDatei(path)) return s;
  const QVS_PARAMETER datei = glbParameter;
  if (!a.typ.empty()) {
    if (const int s = SetzeTyp(a.typ)) return s;
  } else if (const int s = CTL_Verbinde(a)) {
    return s;
  }
  const std::vector<RecordFinding> findings = REC_Refusals(datei, Typ());
  ZeigeBefunde(findings, datei, CTL_JsonObjekt().text("file", path));
  if (!findings.empty()) return CTL_Fehler(CTL_ABGELEHNT, path + ": " + glb_texte[227]);
  if (!CTL_Json()) CTL_Zeile(path + ": " + glb_texte[229]);
  return CTL_OK;
}

std::string CTL_JsonFelder(const QVS_PARAMETER& record) {
  std::string json = "[";
  for (const RecordWord& word : REC_WORDS) {
    json += (word.number ? "," : "") +
            CTL_JsonObjekt()
                .zahl("word", word.number)
                .text("field", word.field)
                .roh("value", JsonWert(word, PAR_GetWord(record, word.number)))
                .text("unit", word.unit)
                .str();
  }
  return json + "]";
}

std::string CTL_JsonUnterschied(int n, unsigned sensor, unsigned file) {
  const RecordWord& word = *REC_Word(n);
  return CTL_JsonObjekt()
      .zahl("word", n)
      .zahl("sensor", sensor)
      .zahl("file", file)
      .text("field", word.field)
      .roh("sensor_value", JsonWert(word, static_cast<uint16_t>(sensor)))
      .roh("file_value", JsonWert(word, static_cast<uint16_t>(file)))
      .text("unit", word.unit)
      .str();
}
