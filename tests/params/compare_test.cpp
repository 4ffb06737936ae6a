// Comparing the window with the sensor and with customer files: one line per differing word in
// the window's units and list texts, the other words by number in hexadecimal; the read and
// file failures of reading and loading; and nothing changed anywhere by a comparison.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "para_fixture.h"
#include "params/QVSB_PPAN_intern.h"

namespace para_test {
namespace {

using CompareTest = ParaTest;

const QVS_PRODUCT& WholeMillimetres() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 0 && p.alt_function_set == 0 && p.has_q1 == 1 && p.has_application == 1;
  });
}
const QVS_PRODUCT& Tenths() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 1 && p.has_q1 == 1 && p.has_application == 1;
  });
}

std::vector<unsigned> Words(const QVS_PARAMETER& r) {
  std::vector<unsigned> w;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) w.push_back(PAR_GetWord(r, n));
  return w;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of the message a comparison showed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// The 50 words as a customer file writes them.
std::string ParameterFile(const QVS_PARAMETER& record) {
  std::string text = "[Parameter]\r\n";
  char line[32];
  for (int n = 0; n < PAR_WORD_COUNT; ++n) {
    std::snprintf(line, sizeof line, "%02d = \"%04X\"\r\n", n, PAR_GetWord(record, n));
    text += line;
  }
  return text + "\r\n";
}

// One word and how a difference in it reads, under the given type and language.
struct LineCase {
  const char* what;
  int word;
  uint16_t window, other;
  const char* expected;
};

TEST_F(CompareTest, EachKindOfFieldReadsAsTheWindowShowsIt) {
  const struct {
    int sprache;
    const QVS_PRODUCT* type;
    std::vector<LineCase> cases;
  } languages[] = {
      {1,
       &Tenths(),
       {
           {"distance", 20, 1234, 1000,
            "Output Q1 – Upper switch point: 123.4 mm in the window, 100.0 mm in the QVS"},
           {"signed distance", 9, 0xFFC9, 55,
            "Application – Offset: -5.5 mm in the window, 5.5 mm in the QVS"},
           {"list", 22, 0, 1,
            "Output Q1 – Light/dark switching: Light switching in the window, Dark switching in "
            "the QVS"},
           {"switch", 30, 1, 0,
            "Settings – Password check: Activated in the window, Inactive in the QVS"},
           {"count", 2, 3, 12, "Application – Measurem. count: 3 in the window, 12 in the QVS"},
           // A value its field cannot show is named by its field and stated as stored.
           {"a choice without item", 22, 0, 7,
            "Output Q1 – Light/dark switching: Light switching in the window, 7 (stored; the "
            "field cannot show this value) in the QVS"},
           {"a count out of its field's range", 40, 3, 0,
            "Output Q1 – Evaluation depth: 3 in the window, 0 (stored; the field cannot show "
            "this value) in the QVS"},
           {"a reserved word", 45, 0xA02D, 0xBEEF,
            "Other words – Word 45 (0x2D): 0xA02D in the window, 0xBEEF in the QVS"},
       }},
      {0,
       &Tenths(),
       {
           {"distance with a comma", 20, 1234, 1000,
            "Ausgang Q1 – Oberer Schaltpunkt: im Fenster 123,4 mm, im QVS 100,0 mm"},
           {"list", 22, 0, 1,
            "Ausgang Q1 – Hell/Dunkel schaltend: im Fenster Hell schaltend, im QVS Dunkel "
            "schaltend"},
           {"a reserved word", 11, 0, 2,
            "Weitere Wörter – Wort 11 (0x0B): im Fenster 0x0000, im QVS 0x0002"},
       }},
  };
  for (const auto& language : languages) {
    glb_system.sprache = language.sprache;
    INI_LeseSprachDatei(language.sprache, glb_texte);
    UiSetDecimalSeparator(language.sprache == 1 ? '.' : ',');
    openAs(*language.type);
    for (const LineCase& c : language.cases) {
      SCOPED_TRACE(c.what);
      QVS_PARAMETER window = glbParameterDemo, other = glbParameterDemo;
      PAR_SetWord(window, c.word, c.window);
      PAR_SetWord(other, c.word, c.other);
      EXPECT_EQ(B_PPAN_Unterschiede(window, other, 203), std::vector<std::string>{c.expected});
    }
    EXPECT_TRUE(B_PPAN_Unterschiede(glbParameterDemo, glbParameterDemo, 203).empty());
    close();
  }
  UiSetDecimalSeparator('.');
}

TEST_F(CompareTest, WithTheSensorListsWhatASendWouldChangeAndChangesNothing) {
  openWithSensor(WholeMillimetres());
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1200);
  choose(APPLI, APPLI_FILTER, 1);
  const std::vector<unsigned> record = Words(glbParameter);
  const std::vector<unsigned> stored = sensor_->parameterWords();
  sensor_->clearLog();

  press(B_PARA_VERGLEICH_QVS);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().title, "Comparison with QVS");
  EXPECT_EQ(Lines(popups_->last().text),
            (std::vector<std::string>{
                "Differences between the window and the QVS: 2", "",
                "Output Q1 – Upper switch point: 1200 mm in the window, 1000 mm in the QVS",
                "Application – Measure filter: Averaging in the window, Off in the QVS"}));
  // Shown as a list that scrolls and can be copied; nothing was taken over, so the status
  // line does not say "Parameters read".
  EXPECT_EQ(popups_->last().copyCaption, "__Copy");
  EXPECT_EQ(status(), "");
  EXPECT_FALSE(UiGetWaitCursor());

  // The sensor was read, not written; record and window are as they were.
  const auto log = sensor_->commandLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "RP"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "WP"), log.end());
  EXPECT_EQ(sensor_->parameterWords(), stored);
  EXPECT_EQ(Words(glbParameter), record);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), 1200);
  EXPECT_EQ(integer(APPLI, APPLI_FILTER), 1);
}

// The sensor holds Q1's upper switch point at 3000 mm on a 2000 mm type: the window keeps the
// stored word, and the comparison names the field and states it.
TEST_F(CompareTest, AStoredValueItsFieldCannotShowIsNamedAndStated) {
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  const QVS_PRODUCT& twoMetres = ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 0 && p.max_distance == 2000 && p.has_q1 == 1;
  });
  glbParameter.q1_up_sw_point = 3000;
  openAs(twoMetres);
  QVS_PARAMETER sensor = glbParameter;
  sensor.q1_up_sw_point = 1000;
  EXPECT_EQ(B_PPAN_Unterschiede(B_PPAN_Fensterdatensatz(), sensor, 203),
            std::vector<std::string>{
                "Output Q1 – Upper switch point: 3000 mm (stored; the field cannot show this "
                "value) in the window, 1000 mm in the QVS"});
}

TEST_F(CompareTest, WithTheSensorUnchangedSaysSo) {
  openWithSensor(WholeMillimetres());
  press(B_PARA_VERGLEICH_QVS);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().text, "No differences: the window and the QVS agree.");
}

TEST_F(CompareTest, AnUnpluggedSensorGivesTheReadFailureAndStaysOutOfDemoMode) {
  openWithSensor(WholeMillimetres());
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1200);
  const std::vector<unsigned> record = Words(glbParameter);
  sensor_->unplug();

  press(B_PARA_VERGLEICH_QVS);
  EXPECT_EQ(status(), "Error while reading parameters");
  EXPECT_EQ(popups_->count(PopupKind::Message), 0) << popups_->last().text;
  EXPECT_EQ(glb_demo_mode, 0);
  EXPECT_EQ(Words(glbParameter), record);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), 1200);
  EXPECT_FALSE(UiGetWaitCursor());
}

// In demo mode the demo device holds what was last read from or sent to it; nothing goes out.
TEST_F(CompareTest, InDemoModeTheDemoDeviceIsComparedWithoutASerialExchange) {
  glb_demo_mode = 1;
  openAs(glb_product_list[0]);
  type(OUTPUT_Q2, OUTPUT_Q2_HYSTERESIS, 25);
  press(B_PARA_VERGLEICH_QVS);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(Lines(popups_->last().text).back(),
            "Output Q2 – Hysteresis: 25 mm in the window, 10 mm in the QVS");
  EXPECT_EQ(status(), "");

  // After a send the demo device holds the edit.
  press(B_PARA_UEBERTRAGEN);
  press(B_PARA_VERGLEICH_QVS);
  EXPECT_EQ(popups_->last().text, "No differences: the window and the QVS agree.");
}

TEST_F(CompareTest, WithAFileListsItsDifferencesAndLeavesFileAndWindowAsTheyWere) {
  openAs(WholeMillimetres());
  QVS_PARAMETER inFile = glbParameter;
  inFile.q1_lo_sw_point = 300;
  inFile.analog_pos_max = 1500;
  inFile.reserved_11 = 0x1234;
  const std::string path = home_->root() + "/other.par";
  { std::ofstream(path, std::ios::binary) << ParameterFile(inFile); }
  const std::string fileBefore = FileText(path);
  const std::vector<unsigned> record = Words(glbParameter);

  popups_->answerFile(1, path);
  press(B_PARA_VERGLEICH_DATEI);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().title, "Comparison with file");
  EXPECT_EQ(Lines(popups_->last().text),
            (std::vector<std::string>{
                "Differences between the window and the file: 3", "",
                "Output Q1 – Lower switch point: 150 mm in the window, 300 mm in the file",
                "Analog output – Position max. value: 2000 mm in the window, 1500 mm in the file",
                "Other words – Word 11 (0x0B): 0x0000 in the window, 0x1234 in the file"}));
  EXPECT_EQ(FileText(path), fileBefore);
  EXPECT_EQ(Words(glbParameter), record);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT), 150);
}

TEST_F(CompareTest, ADamagedFileGivesTheLoadFailureAndChangesNoWord) {
  openAs(WholeMillimetres());
  QVS_PARAMETER inFile = glbParameter;
  inFile.measure_mode = 2;  // word 0 would be taken before the bad entry by a load
  std::string text = ParameterFile(inFile);
  text.replace(text.find("17 = "), 5, "17 = XYZ");  // word 17 is no number
  const std::string path = home_->root() + "/damaged.par";
  { std::ofstream(path, std::ios::binary) << text; }
  const std::vector<unsigned> record = Words(glbParameter);

  popups_->answerFile(1, path);
  press(B_PARA_VERGLEICH_DATEI);
  EXPECT_EQ(status(), "Error while loading parameters.");
  EXPECT_EQ(popups_->count(PopupKind::Message), 0);
  EXPECT_EQ(Words(glbParameter), record);

  // Cancelling the file dialog compares nothing.
  popups_->clear();
  press(B_PARA_VERGLEICH_DATEI);
  EXPECT_EQ(popups_->count(PopupKind::Message), 0);
  EXPECT_EQ(status(), "");
}

}  // namespace
}  // namespace para_test
