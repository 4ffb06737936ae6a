// Recording files: header, numbered value lines with the language's decimal separator, and
// follow-on files after every 65000 values. A full disk is noticed at the value that could not
// be written and leaves no cut-off line behind.
#include "link/QVSB_RECORDING.h"

#include <cstdio>
#include <string>

#include "link/QVSB_PRODUCTS.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

LineFile* fp = nullptr;
int AnzahlZeilen = 0;
int AnzahlDateien = 0;
int STA_ZeilenProDatei = STA_ZEILEN_PRO_DATEI;
int STA_MaxFolgeDateien = STA_MAX_FOLGEDATEIEN;

namespace {

// Where the follow-on files go and how they are named, taken from the chosen path.
std::string aufzeichnungs_verzeichnis;
std::string basis_name;
std::string erweiterung;
// Whether the chosen name had a point: only then do follow-on names carry one before the
// extension ("werte." is followed by "werte_001.", "werte" by "werte_001").
bool mit_punkt = false;

// Opens `path` for writing, replacing an existing file, and writes the header. Null when it
// cannot be opened or is refused as `target`.
LineFile* OeffneMitKopf(const std::string& path, LineFileTarget target) {
  LineFile* file = OpenLineFile(path, target);
  if (!file) return nullptr;
  // A failed header shows up at the first value line.
  WriteLineFile(file, STA_Kopfzeilen());
  return file;
}

std::string FolgeDateiName() {
  char nummer[8];
  std::snprintf(nummer, sizeof nummer, "_%03d", AnzahlDateien);
  std::string name = basis_name + nummer;
  if (mit_punkt) name += "." + erweiterung;
  return aufzeichnungs_verzeichnis.empty() ? name : MakePathname(aufzeichnungs_verzeichnis, name);
}

}  // namespace

std::string STA_Kopfzeilen() {
  return std::string(glb_sensorkennung.article_nr) + ";" + glb_vorgaben.type_name + "\r\n\r\n";
}

std::string STA_Wertzeile(int zeile, double value, int decimals, int sprache) {
  char text[512];
  std::snprintf(text, sizeof text, "%6d;%s\r\n", zeile, FormatFixed(value, decimals).c_str());
  STA_ErsetzePunktDurch(text, STA_Dezimaltrenner(sprache));
  return text;
}

char STA_Dezimaltrenner(int sprache) {
  if (const QVS_SPRACHE* s = INI_Sprache(sprache)) return s->decimal_separator;
  // An index without a language writes a point; 2 a comma, as recordings have always done.
  return sprache == 2 ? ',' : '.';
}

void STA_ErsetzePunktDurch(char* text, char character) {
  for (char* c = text; *c; ++c)
    if (*c == '.') *c = character;
}

void SplitFilename(const std::string& fileName, std::string* baseName, std::string* extension) {
  const std::size_t ordner = fileName.find_last_of("/\\");
  const std::size_t punkt = fileName.rfind('.');
  if (punkt == std::string::npos || (ordner != std::string::npos && punkt < ordner)) {
    *baseName = fileName;
    extension->clear();
    return;
  }
  *baseName = fileName.substr(0, punkt);
  *extension = fileName.substr(punkt + 1);
}

int STA_OeffneAufzeichnung(const std::string& path) {
  // The user chose this name and saw it: it is written as chosen, links and all.
  LineFile* file = OeffneMitKopf(path, LineFileTarget::AsChosen);
  if (!file) return -1;
  STA_SchliesseAufzeichnung();
  fp = file;
  AnzahlZeilen = 1;
  AnzahlDateien = 0;

  std::string laufwerk, verzeichnis, datei;
  SplitPath(path, &laufwerk, &verzeichnis, &datei);
  aufzeichnungs_verzeichnis = laufwerk + verzeichnis;
  SplitFilename(datei, &basis_name, &erweiterung);
  mit_punkt = basis_name.size() < datei.size();  // split at a point, even a trailing one
  return 0;
}

void STA_SchliesseAufzeichnung() {
  CloseLineFile(fp);
  fp = nullptr;
}

int SpeichereMesswert(double value, int decimals) {
  if (!WriteLineFile(fp, STA_Wertzeile(AnzahlZeilen, value, decimals, glb_system.sprache)))
    return -1;

  if (++AnzahlZeilen <= STA_ZeilenProDatei) return 0;
  AnzahlZeilen = 1;
  if (++AnzahlDateien > STA_MaxFolgeDateien) return -1;  // the full file stays open

  CloseLineFile(fp);
  // Nobody saw the follow-on names: a link or anything but a regular file of such a name could
  // send the values over some other file, so it is refused like a file that cannot be opened.
  fp = OeffneMitKopf(FolgeDateiName(), LineFileTarget::RegularOnly);
  return fp ? 0 : -1;
}
