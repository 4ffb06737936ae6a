// End to end on a German desktop (LANG=de_DE.UTF-8 from a locale generated for the test): the
// real program records a hundredths sensor's values, chosen and started by keys through the X
// server, and the file holds exactly the lines its language writes, in English with points
// and in German with commas, whatever the desktop's locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/comma_locale.h"
#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// The recording a sensor with the cycled values gives: the header, then numbered lines whose
// values follow the cycle from wherever line 1 stands in it (the connection took values too).
std::string ExpectedRecording(const std::string& actual, const std::vector<std::string>& cycle) {
  const std::string header = "61040041;QVS 70X-F 60 D2 I2QS\r\n\r\n";
  std::size_t phase = 0;
  while (phase + 1 < cycle.size() && actual.compare(header.size(), 9 + cycle[phase].size(),
                                                    "     1;" + cycle[phase] + "\r\n") != 0)
    ++phase;
  std::string expected = header;
  const int lines = static_cast<int>(Lines(actual)) - 2;
  for (int line = 1; line <= lines; ++line) {
    char number[16];
    std::snprintf(number, sizeof number, "%6d;", line);
    expected += number + cycle[(line - 1 + phase) % cycle.size()] + "\r\n";
  }
  return expected;
}

struct LanguageCase {
  int language;
  const char* save;   // keys of the save button
  bool saveShared;    // another usable button carries the letter: it only moves the focus there
  const char* start;  // keys of Start
  const char* stop;   // keys of Stop while a file is open (save is dimmed then)
  std::vector<std::string> values;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << "language " << c.language;
}

class GermanDesktopEndToEnd : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(GermanDesktopEndToEnd, HoldsTheLinesOfTheProgramsLanguage) {
  const LanguageCase& c = GetParam();
  const CommaLocale& comma = CommaLocale::get();
  ASSERT_TRUE(comma.ready()) << "the comma locale could not be generated (localedef, locales)";
  TempSettingsHome home;
  settings_fixtures::WriteText(home.settingsFile(),
                               "[General]\nLanguage=" + std::to_string(c.language) + "\nPort=1\n");
  SimulatedSensor sensor(home.makePortsFolder(), 1,
                         {"--article", "61040041", "--values", "12345,100,65535"});
  ASSERT_TRUE(sensor.running());
  XvfbDisplay display;
  ASSERT_TRUE(display.running()) << "Xvfb or its window manager did not start";
  std::vector<std::string> env = comma.environment();
  env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home.configHome(),
                         "HOME=" + home.root()});
  DesktopProgram program(display, {QVSPAR_PATH}, env, home.root());
  const std::string start = display.waitForWindow(".", 20);
  ASSERT_FALSE(start.empty()) << "the start window did not appear";
  Sleep(0.5);

  // The save button opens the file dialog. Where another usable button shares its letter, the
  // key moves the focus to it; Space then presses it.
  ASSERT_TRUE(display.key(start, c.save));
  if (c.saveShared) {
    ASSERT_TRUE(display.key(start, "space"));
  }
  const std::string dialog = display.waitForActiveWindowOtherThan(start, 5);
  ASSERT_FALSE(dialog.empty()) << "no file dialog";
  const std::string path = home.root() + "/werte.csv";
  Sleep(0.3);
  ASSERT_TRUE(display.type(dialog, path));
  ASSERT_TRUE(display.key(dialog, "Return"));
  for (int i = 0; i < 50 && !fs::exists(path); ++i) Sleep(0.1);
  ASSERT_TRUE(fs::exists(path)) << "the recording file was not made";

  ASSERT_TRUE(display.key(start, c.start));
  for (int i = 0; i < 100 && Lines(Content(path)) < 8; ++i) Sleep(0.1);
  ASSERT_TRUE(display.key(start, c.stop));
  Sleep(0.5);
  ASSERT_TRUE(program.running());

  const std::string recorded = Content(path);
  EXPECT_GE(Lines(recorded), 2 + 4) << recorded;
  EXPECT_EQ(recorded, ExpectedRecording(recorded, c.values));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, GermanDesktopEndToEnd,
    ::testing::Values(
        LanguageCase{1, "alt+v", false, "alt+m", "alt+s", {"123.45", "1.00", "655.35"}},
        LanguageCase{0, "alt+p", true, "alt+s", "alt+p", {"123,45", "1,00", "655,35"}}),
    // Not named `info`: the macro's own parameter of that name would be shadowed.
    [](const ::testing::TestParamInfo<LanguageCase>& language) {
      return language.param.language == 1 ? std::string("English") : std::string("German");
    });

}  // namespace
