// Start-up and shutdown, run in-process: STA_Main with its event loop, quit from inside the
// loop by the start window's close box. Sensors are simulators in the test's ports folder.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/settings_store.h"
#include "platform/os/version_block.h"
#include "start_fixture.h"
#include "support/settings_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Start-up reads the product version of the running program, so this test program carries a
// version block of its own.
PROGRAM_SETUP_VERSION_BLOCK(9, 8, 7, "9.8.7");

class StartupTest : public start_test::StartWindowTest {
 protected:
  // Runs STA_Main; once the start window is shown, `whenShown` runs inside the event loop and
  // then the window is closed by its close box.
  int RunMain(std::function<void()> whenShown = [] {}) {
    auto active = std::make_shared<bool>(true);
    UiTestAfter(0.05, WhenShown{active, std::move(whenShown)});
    static char name[] = "qvspar";
    static char* argv[] = {name, nullptr};
    const int status = STA_Main(1, argv);
    *active = false;
    panel_ = glb_system.start_panel;
    return status;
  }

  struct WhenShown {
    std::shared_ptr<bool> active;
    std::function<void()> action;
    void operator()() const {
      if (!*active) return;
      if (glb_system.start_panel <= 0 || !UiPanelVisible(glb_system.start_panel)) {
        UiTestAfter(0.05, *this);
        return;
      }
      action();
      *active = false;
      UiTestCloseBox(glb_system.start_panel);
    }
  };

  std::string ShownType() const {
    std::string type;
    UiGetCtrlString(glb_system.start_panel, STARTPANEL_TYP, &type);
    return type;
  }
  static bool Has(const std::vector<std::string>& log, const char* command) {
    return std::find(log.begin(), log.end(), command) != log.end();
  }
};

TEST_F(StartupTest, WithoutASensorItWarnsAndRunsInDemoMode) {
  std::string type;
  bool waitCursor = true;
  const int status = RunMain([&] {
    type = ShownType();
    waitCursor = UiGetWaitCursor();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(type, "QVS B - Demo-Mode");
  EXPECT_FALSE(waitCursor);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.last().title, "Warnung!");
  EXPECT_EQ(popups_.last().text, glb_texte[132]);
  EXPECT_STREQ(ProductVersion, "9.8.7");
  // First start: the defaults were stored.
  const std::string settings = settings_fixtures::ReadText(home_.settingsFile());
  EXPECT_NE(settings.find("Language=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Port=1"), std::string::npos) << settings;
}

// The stored language chooses the separator of the numeric fields from the start: German
// (and language 2) a comma, English (and 3, 7) a point, as in recordings.
TEST_F(StartupTest, TheStoredLanguageChoosesTheSeparatorOfNumericFields) {
  for (auto [language, separator] : {std::pair{0, ','}, {1, '.'}, {2, ','}, {3, '.'}, {7, '.'}}) {
    settings_fixtures::WriteText(home_.settingsFile(),
                                 "[General]\nLanguage=" + std::to_string(language) + "\nPort=1\n");
    UiSetDecimalSeparator(separator == ',' ? '.' : ',');  // the other one before the start
    char shown = 0;
    EXPECT_EQ(RunMain([&] { shown = UiGetDecimalSeparator(); }), 0);
    EXPECT_EQ(shown, separator) << "language " << language;
  }
  UiSetDecimalSeparator('.');
}

TEST_F(StartupTest, ASensorOnTheStoredPortIsUsedAndItsPortClosedAtTheEnd) {
  auto sensor = Sensor(1);
  bool openWhileRunning = false;
  std::string type;
  EXPECT_EQ(RunMain([&] {
              openWhileRunning = GetInQLen(1) >= 0;
              type = ShownType();
            }),
            0);
  EXPECT_EQ(glb_demo_mode, 0);
  EXPECT_TRUE(popups_.seen().empty());
  EXPECT_EQ(type, "QVS 70X-B 2000 D0 I2QAS");
  const auto log = sensor->commandLog();
  EXPECT_TRUE(Has(log, "M"));
  EXPECT_TRUE(Has(log, "RG"));
  EXPECT_TRUE(Has(log, "RP"));
  EXPECT_TRUE(openWhileRunning);
  EXPECT_LT(GetInQLen(1), 0);
}

TEST_F(StartupTest, ASensorFoundByTheScanIsStoredAndItsPortClosedAtTheEnd) {
  auto sensor = Sensor(3);
  std::string status;
  EXPECT_EQ(RunMain([&] { UiGetCtrlString(glb_system.start_panel, STARTPANEL_MELDUNG, &status); }),
            0);
  // The status line shows which port is in use.
  EXPECT_EQ(status, "Verbunden über COM3 (" + sensor->devicePath() + ")");
  EXPECT_EQ(glb_demo_mode, 0);
  EXPECT_EQ(glb_system.com_port, 3);
  EXPECT_NE(settings_fixtures::ReadText(home_.settingsFile()).find("Port=3"), std::string::npos);
  EXPECT_LT(GetInQLen(3), 0);
}

TEST_F(StartupTest, ASensorWhoseRecordCannotBeReadLeadsToDemoModeAndKeepsItsPort) {
  // The identification block (the first block read) is sound, every later one is not.
  std::vector<std::string> args;
  for (int k = 2; k <= 30; ++k)
    args.insert(args.end(), {"--fault", "bad-checksum@" + std::to_string(k)});
  auto sensor = Sensor(1, args);
  std::string type;
  EXPECT_EQ(RunMain([&] { type = ShownType(); }), 0);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(type, "QVS B - Demo-Mode");
  EXPECT_EQ(popups_.count(PopupKind::Message), 1);
  EXPECT_TRUE(Has(sensor->commandLog(), "RP"));
  // In demo mode the port is not closed at the end.
  EXPECT_GE(GetInQLen(1), 0);
}

TEST_F(StartupTest, AnUnusableSettingsStoreEndsBeforeAnyWindow) {
  const fs::path vantrel = fs::path(home_.configHome()) / "Vantrel";
  fs::remove_all(vantrel);
  std::ofstream(vantrel) << "not a folder";
  glb_system.start_panel = -1;
  EXPECT_EQ(RunMain(), -2);
  EXPECT_EQ(glb_system.start_panel, -1);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.last().title, "System Error!");
  EXPECT_EQ(popups_.last().text,
            "Registry access denied! Check permissions of\r\n"
            "HKEY_CURRENT_USER\\Software\\Vantrel\\QVSBPAR!");
}

// A settings file with many comments is read as any other; one beyond the bound is named in
// the message, and neither read nor rewritten.
TEST_F(StartupTest, ALargeSettingsFileIsReadAndATooLargeOneIsNamed) {
  const std::string head = "[General]\nLanguage=1\nPort=3\n";
  const std::string comments = "; " + std::string(80 * 1024, '#') + "\n";
  std::ofstream(home_.settingsFile(), std::ios::binary) << head << comments;
  EXPECT_EQ(RunMain(), 0);
  EXPECT_EQ(glb_system.sprache, 1);
  EXPECT_EQ(glb_system.com_port, 1);  // demo mode
  ASSERT_GE(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen().front().title, "Warning!");

  popups_.clear();
  const std::string tooLarge = head + std::string(kSettingsMaxFileSize, ';');
  std::ofstream(home_.settingsFile(), std::ios::binary | std::ios::trunc) << tooLarge;
  glb_system.start_panel = -1;
  EXPECT_EQ(RunMain(), -2);
  EXPECT_EQ(glb_system.start_panel, -1);
  ASSERT_EQ(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.last().title, "System Error!");
  EXPECT_EQ(popups_.last().text, "The settings file\n" + home_.settingsFile() +
                                     "\nis larger than 1024 KiB and is not read. Shorten or "
                                     "remove it and start the program again.");
  std::ifstream in(home_.settingsFile(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tooLarge);
}

// The program itself, with no display to show anything on: it ends with -1 before it has read
// or written a setting, and says why on standard error in one line.
TEST_F(StartupTest, ARunTimeThatCannotStartEndsTheProgramAtOnce) {
  const char* const noWindowSystem[] = {
      "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",          // none named at all
      "-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97.0",       // a display that is not there
      "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-ui",  // a platform that does not exist
  };
  for (const char* environment : noWindowSystem) {
    SCOPED_TRACE(environment);
    const std::string errors = home_.root() + "/stderr.txt";
    const std::string command =
        std::string("env ") + environment + " '" + QVSPAR_PATH + "' >/dev/null 2>'" + errors + "'";
    const int result = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(result)) << result;  // not killed by an abort
    EXPECT_EQ(static_cast<signed char>(WEXITSTATUS(result)), -1);
    EXPECT_FALSE(fs::exists(home_.settingsFile()));
    std::ifstream in(errors);
    std::string first;
    EXPECT_TRUE(std::getline(in, first) && !first.empty()) << "nothing said on standard error";
  }
}

TEST_F(StartupTest, QuittingDuringAMeasurementEndsTheProgramOnceItIsStopped) {
  int passes = 0;
  bool closedWhileMeasuring = false;
  auto measure = [&] {
    panel_ = glb_system.start_panel;
    Measure([&] {
      ++passes;
      if (passes == 3) closedWhileMeasuring = UiTestCloseBox(panel_);
      return passes >= 10;  // the loop went on after the close box
    });
  };
  EXPECT_EQ(RunMain(measure), 0);
  EXPECT_TRUE(closedWhileMeasuring);
  EXPECT_EQ(passes, 10);
}

}  // namespace
