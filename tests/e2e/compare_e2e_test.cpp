// Comparing end to end: the real program on a private X server with a window manager, against
// the simulator at COM1, in English and in German, every input a key press through the X
// server, what the program shows read as a screen reader reads it. One program start per
// language compares the window with the sensor unchanged, after loading a file that differs in
// three parameters on two tabs and in one reserved word, with a damaged file, and with the
// sensor unplugged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/QVSB_RECORD.h"
#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

struct Language {
  int index;
  const char* start;         // start window title
  const char* parameters;    // start window: open the parameter window
  const char* compareQvs;    // parameter window: compare with the sensor
  const char* compareFile;   // parameter window: compare with a file
  const char* loadKey;       // parameter window: load a file
  const char* fileDialog;    // title of the open dialog
  const char* withSensor;    // title of the comparison with the sensor
  const char* withFile;      // title of the comparison with a file
  const char* noDifference;  // its text when nothing differs
  const char* differences;   // the first line of a list of differences
  const char* readFailed;    // status line after a failed read
  const char* loadFailed;    // status line after a damaged file
  // The field of each differing word, as its line names it.
  std::vector<std::string> rows;
};

const Language kEnglish = {
    .index = 1,
    .start = "^Start menu$",
    .parameters = "alt+a",
    .compareQvs = "alt+c",
    .compareFile = "alt+f",
    .loadKey = "alt+l",
    .fileDialog = "^Parameter file selection$",
    .withSensor = "^Comparison with QVS$",
    .withFile = "^Comparison with file$",
    .noDifference = "No differences: the window and the QVS agree.",
    .differences = "Differences between the window and the QVS: 4",
    .readFailed = "Error while reading parameters",
    .loadFailed = "Error while loading parameters.",
    .rows = {"Output Q1 – Upper switch point: 1200 mm in the window, 1000 mm in the QVS",
             "Output Q1 – Lower switch point: 200 mm in the window, 150 mm in the QVS",
             "Analog output – Position max. value: 1800 mm in the window, 2000 mm in the QVS",
             "Other words – Word 45 (0x2D): 0x1111 in the window, 0xA02D in the QVS"},
};
// "P" is shared by "Messwerte s_peichern" and "_Parametrieren": twice, then Space.
const Language kGerman = {
    .index = 0,
    .start = "^Startmenü$",
    .parameters = "alt+p alt+p space",
    .compareQvs = "alt+v",
    .compareFile = "alt+g",
    .loadKey = "alt+a",
    .fileDialog = "^Parameterdatei wählen$",
    .withSensor = "^Vergleich mit QVS$",
    .withFile = "^Vergleich mit Datei$",
    .noDifference = "Keine Unterschiede: Fenster und QVS stimmen überein.",
    .differences = "Unterschiede zwischen Fenster und QVS: 4",
    .readFailed = "Fehler beim Lesen aufgetreten",
    .loadFailed = "Fehler beim Laden aufgetreten",
    .rows = {"Ausgang Q1 – Oberer Schaltpunkt: im Fenster 1200 mm, im QVS 1000 mm",
             "Ausgang Q1 – Unterer Schaltpunkt: im Fenster 200 mm, im QVS 150 mm",
             "Analog – Obere Grenze: im Fenster 1800 mm, im QVS 2000 mm",
             "Weitere Wörter – Wort 45 (0x2D): im Fenster 0x1111, im QVS 0xA02D"},
};

// A customer file of the simulator's start record with three parameters on two tabs and one
// reserved word changed; `damaged` makes word 17 no number.
std::string CustomerFile(bool damaged) {
  unsigned words[50] = {};
  const std::pair<int, unsigned> start[] = {
      {2, 3},    {6, 2000},  {7, 150}, {10, 1000}, {12, 1000}, {16, 150}, {17, 2000},
      {19, 150}, {20, 1000}, {21, 10}, {23, 150},  {24, 1000}, {25, 10},  {31, 2},
      {36, 150}, {37, 1000}, {38, 10}, {40, 3},    {41, 3},    {42, 3}};
  for (auto [n, v] : start) words[n] = v;
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    if (REC_IsReserved(n) && words[n] == 0) words[n] = 0xA000 + n;
  words[20] = 1200;  // Output Q1
  words[19] = 200;
  words[17] = 1800;  // Analog output
  words[45] = 0x1111;
  std::string text = "[Parameter]\r\n";
  char line[32];
  for (int n = 0; n < 50; ++n) {
    if (damaged && n == 17)
      std::snprintf(line, sizeof line, "17 = \"XYZ\"\r\n");
    else
      std::snprintf(line, sizeof line, "%02d = \"%04X\"\r\n", n, words[n]);
    text += line;
  }
  return text + "\r\n";
}

void PrintTo(const Language* l, std::ostream* os) {
  *os << (l->index == 1 ? "English" : "German");
}

class CompareEndToEnd : public ::testing::TestWithParam<const Language*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ASSERT_TRUE(x_.startAccessibility()) << "no session bus for the accessibility service";
  }

  void startProgram(const Language& l) {
    settings_fixtures::WriteText(home_.settingsFile(),
                                 "[General]\nLanguage=" + std::to_string(l.index) + "\nPort=1\n");
    sensor_ = std::make_unique<SimulatedSensor>(home_.makePortsFolder(), 1,
                                                std::vector<std::string>{"--article", "12345678"});
    ASSERT_TRUE(sensor_->running());
    std::vector<std::string> env = x_.accessibilityEnvironment();
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                           "HOME=" + home_.root()});
    program_ = std::make_unique<DesktopProgram>(x_, std::vector<std::string>{QVSPAR_PATH}, env,
                                                home_.root());
    start_ = x_.waitForWindow(l.start, 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
  }

  void key(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(x_.keysInTurn(window, keys)) << keys;
    Sleep(0.15);
  }

  // The shown text that begins with `prefix`, waiting a few seconds for it; "" when none.
  std::string shownText(const std::string& prefix) const {
    for (auto end = Clock::now() + std::chrono::seconds(6); Clock::now() < end; Sleep(0.2))
      for (const std::string& t : x_.shownTexts("qvspar", 2))
        if (t.rfind(prefix, 0) == 0) return t;
    return "";
  }

  // Opens a file through the open dialog that `keys` bring up.
  void chooseFile(const std::string& para, const std::string& keys, const std::string& path,
                  const Language& l) {
    key(para, keys);
    const std::string dialog = x_.waitForWindow(l.fileDialog, 8);
    ASSERT_NE(dialog, "") << "no file dialog";
    ASSERT_TRUE(x_.type(dialog, path));
    key(dialog, "Return");
    EXPECT_TRUE(x_.waitUntilGone(dialog, 5));
    Sleep(0.5);
  }

  // The comparison's message: its lines; closed again by Return.
  std::vector<std::string> comparison(const std::string& para, const Language& l,
                                      const std::string& firstLine) {
    key(para, l.compareQvs);
    const std::string box = x_.waitForWindow(l.withSensor, 8);
    EXPECT_NE(box, "") << "no comparison shown";
    if (box.empty()) return {};
    std::vector<std::string> lines;
    std::stringstream text(shownText(firstLine));
    for (std::string line; std::getline(text, line);)
      if (!line.empty()) lines.push_back(line);
    key(box, "Return");
    EXPECT_TRUE(x_.waitUntilGone(box, 5));
    return lines;
  }

  TempSettingsHome home_;
  XvfbDisplay x_;
  std::string start_;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::unique_ptr<DesktopProgram> program_;
};

TEST_P(CompareEndToEnd, SensorFileDamagedFileAndUnpluggedSensor) {
  const Language& l = *GetParam();
  startProgram(l);
  key(start_, l.parameters);
  const std::string para = x_.waitForWindow("^QVS70X$", 10);
  ASSERT_NE(para, "") << "the parameter window did not appear";
  Sleep(0.5);
  const std::vector<unsigned> stored = sensor_->parameterWords();
  ASSERT_EQ(stored.size(), 50u);

  // Nothing edited: nothing differs.
  EXPECT_EQ(comparison(para, l, l.noDifference), std::vector<std::string>{l.noDifference});

  // A file loaded into the window: exactly its four differences, the sensor left as it was.
  const std::string file = home_.root() + "/changed.par";
  settings_fixtures::WriteText(file, CustomerFile(false));
  chooseFile(para, l.loadKey, file, l);
  sensor_->clearLog();
  std::vector<std::string> expected = {l.differences};
  expected.insert(expected.end(), l.rows.begin(), l.rows.end());
  EXPECT_EQ(comparison(para, l, l.differences), expected);
  EXPECT_EQ(sensor_->parameterWords(), stored);
  const auto log = sensor_->commandLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "RP"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "WP"), log.end()) << "the comparison wrote";

  // A damaged file: the loader's failure in the status line, no comparison.
  const std::string damaged = home_.root() + "/damaged.par";
  settings_fixtures::WriteText(damaged, CustomerFile(true));
  chooseFile(para, l.compareFile, damaged, l);
  EXPECT_EQ(shownText(l.loadFailed), l.loadFailed);
  EXPECT_EQ(x_.waitForWindow(l.withFile, 1), "") << "a comparison with a damaged file";

  // Unplugged: the read's failure in the status line, no comparison, no demo mode.
  sensor_->unplug();
  key(para, l.compareQvs);
  EXPECT_EQ(shownText(l.readFailed), l.readFailed);
  EXPECT_EQ(x_.waitForWindow(l.withSensor, 1), "") << "a comparison without a sensor";
  EXPECT_EQ(x_.activeWindow(), para) << "another window (a demo mode warning?) came up";
  EXPECT_TRUE(program_->running());
}

std::string LanguageName(const ::testing::TestParamInfo<const Language*>& language) {
  return language.param->index == 1 ? "English" : "German";
}

INSTANTIATE_TEST_SUITE_P(Languages, CompareEndToEnd, ::testing::Values(&kEnglish, &kGerman),
                         LanguageName);

}  // namespace
