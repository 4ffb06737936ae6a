// Small screens end to end: the real program on an 800 x 600 screen in German and on a
// 1366 x 768 screen at 150 % scaling in English, under a window manager. The start window, the
// language dialog and the parameter window open at the size and place of the scaling rule
// (90 % and 40 % of the screen in its tighter dimension, aspect kept, centred), decoration and
// all on the screen, and every command button they show lies inside the screen, as the
// desktop's accessibility service reports it. With QVSPAR_SCREENSHOTS=1 the
// German run leaves pictures of both windows in docs/.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

bool ScreenshotsWanted() {
  const char* wanted = std::getenv("QVSPAR_SCREENSHOTS");
  return wanted != nullptr && std::string(wanted) == "1";
}

struct ScreenCase {
  const char* name;
  int width, height;
  double scale;
  int language;
  const char* languageDialogKeys;  // the menu "Options", then its language item
  // Keys of save, start, stop, parameter window and its quit button. In German one letter is
  // shared by save, stop and parameter window: with a recording open (save dimmed) and no
  // measurement running (stop dimmed) it is the parameter window's alone.
  const char *save, *start, *stop, *parameters, *quitParameters;
  const char* screenshotSuffix;  // "" for none
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class SmallScreenEndToEnd : public ::testing::TestWithParam<ScreenCase> {
 protected:
  // The window lies where the scaling rule puts a window of the definition's size
  // (`designWidth` x `designHeight`) at `percent` of the screen, and wholly on the screen.
  void ExpectPlaced(const std::string& window, int designWidth, int designHeight, int percent,
                    const std::string& what) {
    const ScreenCase& c = GetParam();
    XvfbDisplay::Geometry g;
    ASSERT_TRUE(display_->geometry(window, &g)) << what;
    // The program measures the screen in its own pixels, the screen's ones at the scaling.
    const int screenWidth = int(std::lround(c.width / c.scale));
    const int screenHeight = int(std::lround(c.height / c.scale));
    const double factor = std::min(double(screenHeight) / designHeight * percent / 100,
                                   double(screenWidth) / designWidth * percent / 100);
    const int width = int(factor * designWidth), height = int(factor * designHeight);
    EXPECT_NEAR(g.client.width, width * c.scale, 2) << what;
    EXPECT_NEAR(g.client.height, height * c.scale, 2) << what;
    // A window's place is that of its frame, as the window system counts it.
    EXPECT_NEAR(g.frame.left, (screenWidth - width) / 2 * c.scale, 2) << what;
    EXPECT_NEAR(g.frame.top, (screenHeight - height) / 2 * c.scale, 2) << what;
    EXPECT_GE(g.frame.left, 0) << what;
    EXPECT_GE(g.frame.top, 0) << what;
    EXPECT_LE(g.frame.right(), c.width) << what;
    EXPECT_LE(g.frame.bottom(), c.height) << what;
  }

  // Every command button the program shows lies wholly on the screen, as the accessibility
  // service (what a screen reader reads) reports it; at least `expected` of them are shown.
  void ExpectButtonsOnScreen(std::size_t expected, const std::string& what) {
    const ScreenCase& c = GetParam();
    const auto buttons = display_->shownButtons("qvspar", 10);
    EXPECT_GE(buttons.size(), expected) << what;
    for (const auto& b : buttons) {
      EXPECT_TRUE(b.where.width > 0 && b.where.height > 0 && b.where.left >= 0 &&
                  b.where.top >= 0 && b.where.right() <= c.width && b.where.bottom() <= c.height)
          << what << ": \"" << b.name << "\" at " << b.where.left << "," << b.where.top << " "
          << b.where.width << "x" << b.where.height;
    }
  }

  void Shot(const std::string& window, const std::string& name) {
    const ScreenCase& c = GetParam();
    if (!ScreenshotsWanted() || std::string(c.screenshotSuffix).empty()) return;
    const fs::path target = fs::path(QVSPAR_SOURCE_DIR) / "docs" / (name + c.screenshotSuffix);
    EXPECT_TRUE(display_->screenshot(window, target.string())) << target;
  }

  // Presses a button of `window` by its keys and waits for the window it opens. Where another
  // usable button shares the letter, the key may only move the focus; Space then presses.
  std::string PressAndWaitForDialog(const std::string& window, const std::string& keys) {
    if (!display_->key(window, keys)) return "";
    std::string opened = display_->waitForActiveWindowOtherThan(window, 2);
    if (opened.empty() && display_->key(window, "space"))
      opened = display_->waitForActiveWindowOtherThan(window, 5);
    return opened;
  }

  std::unique_ptr<XvfbDisplay> display_;
};

TEST_P(SmallScreenEndToEnd, WindowsAndDialogsOpenAtTheirShareOfTheScreen) {
  const ScreenCase& c = GetParam();
  TempSettingsHome home;
  settings_fixtures::WriteText(home.settingsFile(),
                               "[General]\nLanguage=" + std::to_string(c.language) + "\nPort=1\n");
  SimulatedSensor sensor(home.makePortsFolder(), 1, {"--article", "12345678"});
  ASSERT_TRUE(sensor.running());
  display_ = std::make_unique<XvfbDisplay>(c.width, c.height);
  ASSERT_TRUE(display_->running()) << "Xvfb or its window manager did not start";
  ASSERT_TRUE(display_->startAccessibility()) << "no session bus for the accessibility service";
  std::vector<std::string> env = display_->accessibilityEnvironment();
  char scale[16];
  std::snprintf(scale, sizeof scale, "%g", c.scale);
  env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", std::string("QT_SCALE_FACTOR=") + scale,
                         "XDG_CONFIG_HOME=" + home.configHome(), "HOME=" + home.root()});
  DesktopProgram program(*display_, {QVSPAR_PATH}, env, home.root());
  const std::string start = display_->waitForWindow(".", 20);
  ASSERT_FALSE(start.empty()) << "the start window did not appear";
  Sleep(0.5);
  ExpectPlaced(start, 1000, 670, 90, "start window");
  ExpectButtonsOnScreen(5, "start window");

  // The language dialog from the menu bar, closed again by Escape.
  ASSERT_TRUE(display_->key(start, "alt+o"));
  Sleep(0.3);
  ASSERT_TRUE(display_->key(start, c.languageDialogKeys));
  const std::string dialog = display_->waitForActiveWindowOtherThan(start, 5);
  ASSERT_FALSE(dialog.empty()) << "no language dialog";
  Sleep(0.3);
  ExpectPlaced(dialog, 404, 182, 40, "language dialog");
  ExpectButtonsOnScreen(2, "language dialog");
  ASSERT_TRUE(display_->key(dialog, "Escape"));
  for (int i = 0; i < 30 && display_->activeWindow() == dialog; ++i) Sleep(0.1);
  if (display_->activeWindow() == dialog) {
    ASSERT_TRUE(display_->closeRequest(dialog));
  }
  Sleep(0.3);

  // A recording opened, which dims its button; then the parameter window, and back.
  ASSERT_FALSE(PressAndWaitForDialog(start, c.save).empty()) << "no file dialog";
  const std::string file = home.root() + "/screen.csv";
  Sleep(0.3);
  ASSERT_TRUE(display_->type(display_->activeWindow(), file));
  ASSERT_TRUE(display_->key(display_->activeWindow(), "Return"));
  for (int i = 0; i < 50 && !fs::exists(file); ++i) Sleep(0.1);
  ASSERT_TRUE(fs::exists(file)) << "the recording was not opened";
  Sleep(0.3);
  const std::string para = PressAndWaitForDialog(start, c.parameters);
  ASSERT_FALSE(para.empty()) << "the parameter window did not appear";
  Sleep(0.8);
  ExpectPlaced(para, 1020, 760, 90, "parameter window");
  ExpectButtonsOnScreen(6, "parameter window");
  Shot("root", "parameter-window");
  ASSERT_TRUE(display_->key(para, c.quitParameters));
  ASSERT_EQ(display_->waitForActiveWindowOtherThan(para, 5), start);
  Sleep(0.3);

  // A measurement into the recording, for the picture.
  ASSERT_TRUE(display_->key(start, c.start));
  Sleep(1.5);
  ExpectPlaced(start, 1000, 670, 90, "start window while measuring");
  Shot("root", "start-window");
  ASSERT_TRUE(display_->key(start, c.stop));
  Sleep(0.3);
  EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SmallScreenEndToEnd,
    ::testing::Values(ScreenCase{"800x600German", 800, 600, 1.0, 0, "a", "alt+p", "alt+s", "alt+p",
                                 "alt+p", "alt+b", "-800x600-de.png"},
                      ScreenCase{"1366x768At150PercentEnglish", 1366, 768, 1.5, 1, "l", "alt+v",
                                 "alt+m", "alt+s", "alt+a", "alt+q", ""}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
