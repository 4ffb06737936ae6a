// The parameter window end to end: the real program on a private X server against the
// simulator at COM1, driven by the keyboard as a person would. The sensor's record starts with
// the upper switch point of Q1 below the lower one, so the first send is refused and the focus
// lands on that switch point; the corrected value then reaches the sensor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/sensor_records.h"
#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

bool WaitForWord(const SimulatedSensor& sensor, int word, unsigned value, double seconds) {
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
  do {
    const auto words = sensor.parameterWords();
    if (words.size() == 50 && words[word] == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

TEST(ParaEndToEnd, ChangeASwitchPointAndSendIt) {
  TempSettingsHome home;
  settings_fixtures::WriteText(home.settingsFile(), "[General]\nLanguage=1\nPort=1\n");
  const std::string recordFile = home.root() + "/start.words";
  settings_fixtures::WriteText(recordFile, sensor_records::Q1UpperBelowLower());
  SimulatedSensor sensor(home.makePortsFolder(), 1,
                         {"--article", "12345678", "--params-file", recordFile});
  ASSERT_TRUE(sensor.running());

  XvfbDisplay display;
  ASSERT_TRUE(display.running()) << "Xvfb or its window manager did not start";
  DesktopProgram program(
      display, {QVSPAR_PATH},
      {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home.configHome(), "HOME=" + home.root()});
  const std::string start = display.waitForWindow("^Start menu$", 20);
  ASSERT_FALSE(start.empty()) << "the start window did not appear";

  ASSERT_TRUE(display.key(start, "alt+a"));  // P_arameterization
  const std::string para = display.waitForWindow("^QVS70X$", 10);
  ASSERT_FALSE(para.empty()) << "the parameter window did not appear";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Write: refused, the message box explains, the focus goes to the upper switch point.
  ASSERT_TRUE(display.key(para, "alt+w"));
  const std::string error = display.waitForWindow("^Error!$", 10);
  ASSERT_FALSE(error.empty()) << "no message about the switch points";
  ASSERT_TRUE(display.key(error, "Return"));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_TRUE(display.key(para, "ctrl+a"));
  ASSERT_TRUE(display.type(para, "1200"));
  ASSERT_TRUE(display.key(para, "Tab"));

  sensor.clearLog();
  ASSERT_TRUE(display.key(para, "alt+w"));
  EXPECT_TRUE(WaitForWord(sensor, 20, 1200, 10)) << "the sensor did not get the new point";
  const auto words = sensor.parameterWords();
  ASSERT_EQ(words.size(), 50u);
  EXPECT_EQ(words[19], 150u);
  EXPECT_EQ(words[45], 0xA02Du) << "a reserved word of the sensor changed";

  if (const char* shots = std::getenv("QVSPAR_SCREENSHOTS"); shots && std::string(shots) == "1") {
    const fs::path target = fs::path(QVSPAR_SOURCE_DIR) / "docs" / "parameter-window.png";
    EXPECT_TRUE(display.screenshot(para, target.string()));
  }

  ASSERT_TRUE(display.key(para, "alt+q"));  // Quit parameterization
  EXPECT_FALSE(display.waitForWindow("^Start menu$", 10).empty());
  EXPECT_TRUE(program.running());
}

}  // namespace
