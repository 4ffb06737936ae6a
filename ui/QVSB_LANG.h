// Text catalogues (German and English, UTF-8) and the language list. Texts 0 to 170 are the
// original catalogue; 171 and above came with the desktop release and are numbered after it.
// Texts 183 to 187 are those of the command-line program; 188 to 193 those of the rate while
// measuring and of a USB adapter's latency timer; 194 to 220 those of the parameter window's
// comparison and report and the start window's statistics.
// Text 221 is the message about a file name not in the system's encoding; 222 the start window's
// note that no program could show the list of supported devices.
// Texts 224 to 231 are those of the record's model: a stored value a field cannot show,
// qvsctl's findings on a record, and the report's note on a hidden field. 260 to 265 are those
// of the report saved as a PDF file (and of a print into a file that could not be written).
// Texts 268 and 269 say in a window's status line which field cannot take its typed text; 270
// is the comparison box's copy button.
// Texts 240 to 259 are the command-line program's messages of its second round (write outcomes,
// usage errors). 232 to 239, 266 and 267 are not in use: they hold "(unused)".
// Texts 181, 182, 201 to 205, 222, 224 to 226, 231, 268 and 269 hold numbered places (%1, %2,
// ...) that the code fills in.
#pragma once

#include <array>
#include <string>
#include <vector>

constexpr int TEXT_COUNT = 271;

extern const char* const glb_texte_deutsch[TEXT_COUNT];
extern const char* const glb_texte_english[TEXT_COUNT];
// The active catalogue; the rest of the system reads its texts only from here.
extern const char* glb_texte[TEXT_COUNT];

// One language: everything that decides what a language index means. A further language is
// one more row here and one more catalogue.
struct QVS_SPRACHE {
  int index;                     // the stored "Language"
  const char* code;              // ISO code: qvsctl's --language, the run-time's translation
  const char* name;              // in the language dialog, the same in every language
  char decimal_separator;        // of recordings, values and numeric fields
  const char* yes;               // the word for yes; its first letter answers a question
  const char* const* catalogue;  // TEXT_COUNT texts
};
inline constexpr QVS_SPRACHE glb_sprachtabelle[] = {
    {0, "de", "Deutsch", ',', "ja", glb_texte_deutsch},
    {1, "en", "English", '.', "yes", glb_texte_english},
};
constexpr int SPRACHEN_COUNT =
    static_cast<int>(sizeof glb_sprachtabelle / sizeof glb_sprachtabelle[0]);
// The language names in table order: "Deutsch" (0), "English" (1).
constexpr std::array<const char*, SPRACHEN_COUNT> INI_Sprachnamen() {
  std::array<const char*, SPRACHEN_COUNT> names{};
  for (int i = 0; i < SPRACHEN_COUNT; ++i) names[i] = glb_sprachtabelle[i].name;
  return names;
}
inline constexpr std::array<const char*, SPRACHEN_COUNT> glb_sprachen = INI_Sprachnamen();

// The language of index `sprache`; null for an index no language has (a value set by hand).
const QVS_SPRACHE* INI_Sprache(int sprache);
// The language of ISO code `code` ("de"); null for none.
const QVS_SPRACHE* INI_SpracheMitCode(const char* code);
// A catalogue text with its numbered places %1, %2, ... filled in from `values`; a place without
// a value stays as it is.
std::string INI_TextMitWerten(const char* text, const std::vector<std::string>& values);

// Makes the catalogue of `sprache` active (an index without a language: the first one's).
void INI_LeseSprachDatei(int sprache, const char** texte);
// Fills a list control with the language names, values = indices.
void INI_GetSprachen(int panel, int control);
