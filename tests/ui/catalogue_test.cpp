// The text catalogues, the choice of the active catalogue and the language list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "link/QVSB_RECORDING.h"
#include "platform/gui/ui_definitions.h"
#include "platform/gui/ui_runtime.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"

namespace {

// Checks the German and English text tables, the lookup of a language by index or code, and the
// list control that offers the languages. Tests of wording read the two tables directly. Tests of
// selection let INI_LeseSprachDatei fill an array of TEXT_COUNT pointers, a local one or glb_texte
// itself, and compare mostly pointers. glb_texte keeps what the last switch put there, so its
// initial state is checked in a separate process. The list tests extend the same fixture with a
// loaded panel whose list already holds items.
class CatalogueTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this is constructed before every test
  // body and destroyed after it.
  TempSettingsHome home_;
};

struct TextCase {
  // Used unchecked as the index into both tables, so it must lie from 0 to TEXT_COUNT - 1.
  int number;
  const char* deutsch;
  const char* english;
};

// Texts with blanks, line breaks, umlauts, mnemonic markers or equal wording in both languages,
// and rows where a text shifted by one number or taken from the wrong column would show.
const TextCase kTrickyTexts[] = {
    {0, "QVS70X", "QVS70X"},
    {1, "Typenbezeichnung", "Type"},
    {2, "Produktion", "Batch No."},
    {4, "Parameter l__aden", "__Load parameters"},
    {17, "Eingangs-Polarität", "Input polarity"},
    {32, "1 - 10V", "1 - 10V"},
    {37, "Übertragung:", "Com function:"},
    {70, "Englisch", "English"},
    {71, "Deutsch", "German"},
    {84, "__Werkseinstellungen", "Factory settings"},
    {94, "Startmenü", "Start menu"},
    {96, "__Start der Messung", "Start __measurement"},
    {97, "Sto__p der Messung", "__Stop measurement"},
    {98, "__Parametrieren", "P__arameterization"},
    {99, "Messwerte s__peichern", "Sa__ve measurement"},
    {100, "Entfernung [mm]", "Distance [mm]"},
    {112, "Über...", "About..."},
    {119, "__Datei", "__File"},
    {122, "__Optionen", "__Options"},
    {125, "?", "?"},
    {126, "Ü__ber...", "__About..."},
    {127, "unterstützte __Geräte", "__Supported devices"},
    {132, "Kein Sensor gefunden.\nProgramm wird im Demo-Modus gestartet.",
     "Unable to find sensor .\nProgram starts in Demo-Mode."},
    {135, "Fehler Nr.", "Error No."},
    {136, "aufgetreten!", "occurred!"},
    {141, "Meßwert nicht vollständig empfangen.", "Measurement value received incomplete."},
    {151, "Datei konnte nicht geöffnet werden", "File couldn't be opened"},
    {152, "Fehler beim Speichern aufgetreten", "Error occured while saving measurement"},
    {156, " ", " "},
    {159, "Parametersatz geladen", "Parameterd loaded"},
    {158, "Fehler beim Speichern aufgetreten", "Error while saving parameters."},
    {165, "Parametersatz gesendet", "Parameters written"},
    {167, "Sollen alle Parameter auf Werkseinstellung\nzurückgesetzt werden?",
     "Reset parameters to factory settings?"},
    {168, "Unterer Schaltpunkt darf nicht größer als oberer Schaltpunkt sein!",
     "Lower switch point must not be greater than upper switch point!"},
    {169, "Untere Grenze darf nicht die gleiche sein wie obere Grenze!",
     "Position min. value must not be the same as max. value!"},
    {170, "Bereich oben muss größer sein als Bereich unten!",
     "Upper position has to be greater than lower position!"},
};

TEST_F(CatalogueTest, TrickyTextsStandCharacterForCharacter) {
  for (const TextCase& c : kTrickyTexts) {
    SCOPED_TRACE("text " + std::to_string(c.number));
    // A null entry ends the whole test here, because building a std::string from a null pointer
    // below would be undefined. A wrong wording only fails its own row and the loop goes on.
    ASSERT_NE(glb_texte_deutsch[c.number], nullptr);
    ASSERT_NE(glb_texte_english[c.number], nullptr);
    EXPECT_EQ(std::string(glb_texte_deutsch[c.number]), c.deutsch);
    EXPECT_EQ(std::string(glb_texte_english[c.number]), c.english);
  }
}

// Only a leading '\0' counts as empty: text 156, a single blank in both languages, passes.
TEST_F(CatalogueTest, EveryEntryIsPresentAndNonEmptyInBothCatalogues) {
  for (int i = 0; i < TEXT_COUNT; ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    ASSERT_NE(glb_texte_deutsch[i], nullptr);
    ASSERT_NE(glb_texte_english[i], nullptr);
    EXPECT_NE(glb_texte_deutsch[i][0], '\0');
    EXPECT_NE(glb_texte_english[i][0], '\0');
  }
}

TEST_F(CatalogueTest, LanguageNames) {
  EXPECT_STREQ(glb_sprachen[0], "Deutsch");
  EXPECT_STREQ(glb_sprachen[1], "English");
}

// Each language's row is what every use of its index or code finds: the catalogue, the
// separator of recordings and numeric fields, qvsctl's code; an index without a row falls back
// to the first catalogue.
TEST_F(CatalogueTest, EachLanguageIsOneRowThatItsIndexAndCodeFind) {
  // Iterates by reference because the lookups are compared with &row; the address of a copy would
  // never match.
  for (const QVS_SPRACHE& row : glb_sprachtabelle) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(INI_Sprache(row.index), &row);
    EXPECT_EQ(INI_SpracheMitCode(row.code), &row);
    EXPECT_EQ(STA_Dezimaltrenner(row.index), row.decimal_separator);
    std::vector<const char*> destination(TEXT_COUNT, nullptr);
    INI_LeseSprachDatei(row.index, destination.data());
    // Compares pointers, and only the last entry: it matches only if the fill reached the end of
    // the array from this row's catalogue.
    EXPECT_EQ(destination[TEXT_COUNT - 1], row.catalogue[TEXT_COUNT - 1]);
  }
  // The lookups themselves do not fall back: an unknown index or code gives a null pointer, which
  // a caller has to expect.
  EXPECT_EQ(INI_Sprache(7), nullptr);
  EXPECT_EQ(INI_SpracheMitCode("fr"), nullptr);
  // The separator has a default of its own: index 7, which has no row, gives a point, while index
  // 2 gives a comma.
  EXPECT_EQ(STA_Dezimaltrenner(7), '.');
  EXPECT_EQ(STA_Dezimaltrenner(2), ',');
}

TEST_F(CatalogueTest, ActiveCatalogueStartsGerman) {
  // A fresh process, so that no earlier test has switched the language.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs the test binary anew for the child, so glb_texte holds its initial
  // pointers there. The verdict travels in the exit status: 0 only if all TEXT_COUNT pointers are
  // the German ones.
  EXPECT_EXIT(
      {
        bool german = true;
        for (int i = 0; i < TEXT_COUNT; ++i)
          german = german && glb_texte[i] == glb_texte_deutsch[i];
        std::exit(german ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CatalogueTest, LanguageIndexSelectsCatalogueAndCopiesAllReferences) {
  const struct {
    int sprache;
    const char* const* expected;
  } cases[] = {{0, glb_texte_deutsch},  {1, glb_texte_english}, {2, glb_texte_deutsch},
               {-1, glb_texte_deutsch}, {7, glb_texte_deutsch}, {1, glb_texte_english}};
  for (const auto& c : cases) {
    SCOPED_TRACE("language index " + std::to_string(c.sprache));
    // Fresh and all null for each case, so an entry the call leaves out shows up instead of
    // passing with the previous case's pointer.
    std::vector<const char*> destination(TEXT_COUNT, nullptr);
    INI_LeseSprachDatei(c.sprache, destination.data());
    // On const char* ASSERT_EQ compares addresses, not wording, so equal texts such as "1 - 10V"
    // cannot hide a wrong catalogue.
    for (int i = 0; i < TEXT_COUNT; ++i) ASSERT_EQ(destination[i], c.expected[i]) << "text " << i;
  }
}

TEST_F(CatalogueTest, SwitchingTheActiveCatalogueBackAndForth) {
  INI_LeseSprachDatei(1, glb_texte);
  EXPECT_STREQ(glb_texte[94], "Start menu");
  EXPECT_EQ(glb_texte[TEXT_COUNT - 1], glb_texte_english[TEXT_COUNT - 1]);
  // Also leaves glb_texte German for the tests that run later in this process.
  INI_LeseSprachDatei(0, glb_texte);
  EXPECT_STREQ(glb_texte[94], "Startmenü");
  EXPECT_EQ(glb_texte[TEXT_COUNT - 1], glb_texte_deutsch[TEXT_COUNT - 1]);
  // The built-in catalogues are shared, never overwritten by a switch.
  EXPECT_STREQ(glb_texte_english[94], "Start menu");
}

// A small dialog with one list that already holds items, so clearing is visible.
constexpr int kListPanelResource = 9401;
constexpr int kListControl = 2;
// Two old items, as many as there are languages, so the count alone cannot tell a refilled list
// from an untouched one; the labels and the values 5 and 6 can.
const std::vector<PanelDef> kListPanels = {{
    .resourceId = kListPanelResource,
    .constant = "LANGTEST",
    .title = "Languages",
    .height = 120,
    .width = 200,
    .closeControl = 0,
    .callback = nullptr,
    .controls = {{
        .id = kListControl,
        .constant = "LANGTEST_LIST",
        .kind = CtrlKind::Ring,
        .mode = CtrlMode::Hot,
        .data = CtrlData::Int,
        .callback = nullptr,
        .label = "Sprache",
        .items = {{"stale", 5}, {"older", 6}},
    }},
}};

class LanguageListTest : public CatalogueTest {
 protected:
  void SetUp() override {
    // Static and writable: argv takes char*, not const char*, and the pointers stay valid after
    // SetUp returns.
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(UiInit(1, argv), 0);
    UiAddDefinitions(&kListPanels, nullptr);
    panel_ = UiLoadPanel(0, kListPanelResource);
    ASSERT_GT(panel_, 0);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then panel_ may still be 0 or hold
    // an error result.
    if (panel_ > 0) UiDiscardPanel(panel_);
  }
  int panel_ = 0;
};

TEST_F(LanguageListTest, ReplacesListItemsWithTheLanguageNames) {
  ASSERT_EQ(UiGetNumListItems(panel_, kListControl), 2);
  // Twice: the second fill must not add to the first.
  for (int round = 0; round < 2; ++round) {
    INI_GetSprachen(panel_, kListControl);
    // A fill that appended would give 4 items in the first round and 6 in the second.
    ASSERT_EQ(UiGetNumListItems(panel_, kListControl), 2);
    // The values are the language indexes that INI_LeseSprachDatei takes: 0 for German, 1 for
    // English.
    const struct {
      const char* label;
      int value;
    } expected[] = {{"Deutsch", 0}, {"English", 1}};
    for (int index = 0; index < 2; ++index) {
      std::string label;
      // Starts at -1, which is no expected value, so a value that was never written fails the
      // comparison.
      int value = -1;
      ASSERT_EQ(UiGetListItem(panel_, kListControl, index, &label, &value), 0);
      EXPECT_EQ(label, expected[index].label);
      EXPECT_EQ(value, expected[index].value);
    }
  }
}

}  // namespace
