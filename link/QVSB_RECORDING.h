// Recording files of live values, shared by the start window and the command-line program: a
// header line (article number and type designation) and an empty line, then one numbered line
// per value with the language's decimal separator; after 65000 values the recording goes on
// in a follow-on file named after the chosen one ("werte.csv", "werte_001.csv", ...), up to 999
// of them. Every line ends in CR LF on every system and reaches the disk whole or not at all.
#pragma once

#include <string>

#include "platform/os/line_file.h"

// The open recording file, or null.
extern LineFile* fp;
// Number of the next value line in the current file (1..65000).
extern int AnzahlZeilen;
// Number of follow-on files opened so far (0..999).
extern int AnzahlDateien;

// Lines per file and follow-on files per recording. The programs use these two numbers; tests
// lower the variables below to reach a roll-over quickly.
constexpr int STA_ZEILEN_PRO_DATEI = 65000;
constexpr int STA_MAX_FOLGEDATEIEN = 999;
extern int STA_ZeilenProDatei;
extern int STA_MaxFolgeDateien;

// Opens `path` as chosen by the user (replacing an existing file), writes the header and starts
// the numbering at line 1, file 0; an earlier recording is closed. 0, or -1 when the file
// cannot be opened (an earlier recording then stays as it was).
int STA_OeffneAufzeichnung(const std::string& path);
// Writes one value line (rolling over to the next file when one is full). 0, or -1 when
// writing failed, the last follow-on file is full or the next one could not be opened.
int SpeichereMesswert(double value, int decimals);
// Closes an open recording file (fp becomes null).
void STA_SchliesseAufzeichnung();

// The header of every file of a recording, with its empty line: "article;type", CR LF twice.
std::string STA_Kopfzeilen();
// Value line `zeile`: the number right-aligned in six characters, ";", the value with
// `decimals` digits and the separator of language `sprache`, CR LF.
std::string STA_Wertzeile(int zeile, double value, int decimals, int sprache);

// Splits a file name at its last point into base name and extension (no point: the whole name
// is the base name and the extension is empty). Points in folder names do not count.
void SplitFilename(const std::string& fileName, std::string* baseName, std::string* extension);
// Decimal separator of language index `sprache`: its language's (',' German, '.' English); for an
// index without a language ',' for 2 and '.' for every other.
// Recordings and numeric fields both use it.
char STA_Dezimaltrenner(int sprache);
// Replaces every point of `text` in place by `character`.
void STA_ErsetzePunktDurch(char* text, char character);
