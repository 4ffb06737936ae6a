// End to end: the real qvspar on an Xvfb display that the test starts itself, driven through
// the screen with xdotool (keyboard mnemonics) and closed by its title-bar close request, as a
// window manager sends it. One run against the simulator at COM1, one in demo mode. The stored
// language is English: its mnemonics of Start (Alt+M) and Stop (Alt+S) are unambiguous.
// With QVSPAR_SCREENSHOTS=1 each run leaves a screenshot of the start window in docs/.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// Pixels of the screen that are the plot's red (the logo's beam holds a few as well).
long RedPixels(const XvfbDisplay& display) {
  const QImage screen = display.grab("root");
  long n = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      const QRgb p = screen.pixel(x, y);
      n += qRed(p) > 220 && qGreen(p) < 40 && qBlue(p) < 40;
    }
  return n;
}

// With QVSPAR_SCREENSHOTS=1 the screen is kept as a picture for the documentation.
void Screenshot(const XvfbDisplay& display, const std::string& name) {
  const char* wanted = std::getenv("QVSPAR_SCREENSHOTS");
  if (!wanted || std::string(wanted) != "1") return;
  EXPECT_TRUE(display.screenshot("root", std::string(QVSPAR_SOURCE_DIR) + "/docs/" + name));
}

long Count(const std::vector<std::string>& log, const std::string& command) {
  return std::count(log.begin(), log.end(), command);
}

class StartEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ports_ = home_.makePortsFolder();
    work_ = home_.root() + "/work";
    fs::create_directories(work_);
    std::ofstream(home_.settingsFile(), std::ios::binary) << "[General]\nLanguage=1\nPort=1\n";
  }

  std::unique_ptr<DesktopProgram> startProgram() {
    return std::make_unique<DesktopProgram>(
        x_, std::vector<std::string>{QVSPAR_PATH},
        std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                                 "HOME=" + home_.root()},
        work_);
  }
  // Shown windows whose title is exactly `title`.
  std::string windowsNamed(const std::string& title) const {
    std::string ids;
    for (const std::string& id : x_.shownWindowsNamed("^" + title + "$")) ids += id + "\n";
    return ids;
  }
  // Focuses `window` and presses the keys, as a person at the keyboard.
  void key(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(x_.key(window, keys));
    Sleep(0.2);
  }
  // Closes the start window by its close box; the program must end with status 0.
  void CloseAndExpectNormalEnd(DesktopProgram& program, const std::string& window) {
    ASSERT_TRUE(x_.closeRequest(window));
    EXPECT_EQ(program.waitForExit(10), 0) << "the program did not end normally";
    EXPECT_FALSE(program.running());
    EXPECT_EQ(windowsNamed("Start menu"), "");
  }

  TempSettingsHome home_;
  XvfbDisplay x_;
  std::string ports_, work_;
};

TEST_F(StartEndToEnd, WithTheSimulatorItIdentifiesMeasuresAndEndsByTheCloseBox) {
  SimulatedSensor sensor(ports_, 1);
  ASSERT_TRUE(sensor.running());
  auto program = startProgram();
  const std::string window = x_.waitForWindow("^Start menu$", 20);
  ASSERT_NE(window, "") << "the start window did not appear";
  EXPECT_EQ(windowsNamed("Warning!"), "");
  auto log = sensor.commandLog();
  EXPECT_GE(Count(log, "M"), 1);
  EXPECT_GE(Count(log, "RG"), 1);
  EXPECT_GE(Count(log, "RP"), 1);

  // Start (Alt+M), let values come, stop (Alt+S).
  const long before = Count(sensor.commandLog(), "M");
  key(window, "alt+m");
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && Count(sensor.commandLog(), "M") < before + 50;)
    Sleep(0.1);
  EXPECT_GE(Count(sensor.commandLog(), "M"), before + 50) << "no measurement ran";
  Screenshot(x_, "start-window.png");
  key(window, "alt+s");
  Sleep(0.5);
  const long stopped = Count(sensor.commandLog(), "M");
  Sleep(0.5);
  EXPECT_EQ(Count(sensor.commandLog(), "M"), stopped) << "the measurement did not stop";

  CloseAndExpectNormalEnd(*program, window);
}

// A sensor in the wrong output format ends every value with a line end, which on the paced line
// comes a character time after the four digits. Its measurement stops at the first value, and
// the recording file opened before holds no value line.
TEST_F(StartEndToEnd, ASensorThatEndsEveryValueWithALineEndRecordsNothing) {
  SimulatedSensor sensor(ports_, 1,
                         {"--pace", "--value", "1234", "--fault", "value-5-bytes@always"});
  ASSERT_TRUE(sensor.running());
  auto program = startProgram();
  const std::string window = x_.waitForWindow("^Start menu$", 20);
  ASSERT_NE(window, "") << "the start window did not appear";
  EXPECT_EQ(windowsNamed("Warning!"), "") << "the sensor was not identified";
  Sleep(0.5);

  // Save (Alt+V) asks for the recording file.
  ASSERT_TRUE(x_.key(window, "alt+v"));
  const std::string dialog = x_.waitForActiveWindowOtherThan(window, 5);
  ASSERT_FALSE(dialog.empty()) << "no file dialog";
  const std::string path = work_ + "/format.csv";
  Sleep(0.3);
  ASSERT_TRUE(x_.type(dialog, path));
  ASSERT_TRUE(x_.key(dialog, "Return"));
  for (int i = 0; i < 50 && !fs::exists(path); ++i) Sleep(0.1);
  ASSERT_TRUE(fs::exists(path)) << "the recording file was not made";

  sensor.clearLog();
  key(window, "alt+m");
  // The start connects again; after its parameter read comes the one value request.
  ASSERT_TRUE(sensor.waitForLog("RP", 10));
  Sleep(1.0);
  const auto log = sensor.commandLog();
  const auto parameters = std::find(log.rbegin(), log.rend(), "RP");
  EXPECT_EQ(std::count(log.rbegin(), parameters, "M"), 1) << ::testing::PrintToString(log);
  Sleep(0.5);
  EXPECT_EQ(sensor.commandLog().size(), log.size()) << "the measurement did not end";

  // The file is closed with its header alone: no value line.
  std::ifstream in(path, std::ios::binary);
  std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(recorded);
  std::vector<std::string> filled;
  for (std::string line; std::getline(lines, line);)
    if (line != "\r" && !line.empty()) filled.push_back(line);
  ASSERT_EQ(filled.size(), 1u) << recorded;
  EXPECT_EQ(filled[0].rfind("12345678;", 0), 0u) << "not the header: " << filled[0];

  CloseAndExpectNormalEnd(*program, window);
}

TEST_F(StartEndToEnd, WithoutASensorItWarnsAndMeasuresInDemoMode) {
  auto program = startProgram();
  const std::string warning = x_.waitForWindow("^Warning!$", 20);
  ASSERT_NE(warning, "") << "no demo warning";
  EXPECT_EQ(windowsNamed("Start menu"), "") << "the window came before the warning";
  key(warning, "Return");
  const std::string window = x_.waitForWindow("^Start menu$", 10);
  ASSERT_NE(window, "") << "the start window did not appear";
  Sleep(0.5);

  const long redBefore = RedPixels(x_);
  key(window, "alt+m");
  long redMeasuring = 0;
  for (int i = 0; i < 10 && redMeasuring <= redBefore + 300; ++i) {
    Sleep(0.5);
    redMeasuring = std::max(redMeasuring, RedPixels(x_));
  }
  Sleep(1.0);  // a fuller graph for the picture
  Screenshot(x_, "start-window-demo.png");
  EXPECT_GT(redMeasuring, redBefore + 300) << "no values were plotted";
  key(window, "alt+s");
  Sleep(0.5);
  const long redStopped = RedPixels(x_);
  Sleep(0.3);
  EXPECT_EQ(RedPixels(x_), redStopped) << "the measurement did not stop";

  CloseAndExpectNormalEnd(*program, window);
}

// A copy of the program without its version block opens its start window, then says that the
// start failed and ends with status 3.
TEST_F(StartEndToEnd, WithoutItsVersionBlockItReportsTheFailedStartAndEndsWithStatusThree) {
  const std::string copy = work_ + "/qvspar-without-version";
  const std::string strip =
      std::string("objcopy --remove-section .qvspar_version '") + QVSPAR_PATH + "' '" + copy + "'";
  ASSERT_EQ(std::system(strip.c_str()), 0);
  DesktopProgram program(
      x_, {copy},
      {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(), "HOME=" + home_.root()},
      work_);
  const std::string warning = x_.waitForWindow("^Warning!$", 20);
  ASSERT_NE(warning, "") << "no demo warning";
  key(warning, "Return");
  const std::string error = x_.waitForWindow("^Error!$", 10);
  ASSERT_NE(error, "") << "no message about the failed start";
  key(error, "Return");
  EXPECT_EQ(program.waitForExit(10), 3);
}

}  // namespace
