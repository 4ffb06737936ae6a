// The report end to end: the real program on a private X server with a window manager, against
// the simulator at COM1. The print button's letter opens Qt's print dialog, which offers printing
// to a PDF file; the file's name is typed into its output field, reached by that field's letter;
// the file's text (pdftotext) holds the window's fields as shown.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/command_output.h"
#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

using test_support::CommandOutput;

TEST(ReportEndToEnd, ThePrintDialogPrintsTheReportIntoAPdfFile) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: scripts/install-deps.sh";
  // With a printer the dialog would choose it, and Return would print on paper.
  if (std::system("lpstat -e 2>/dev/null | grep -q .") == 0)
    GTEST_SKIP() << "this machine has a printer";
  TempSettingsHome home;
  settings_fixtures::WriteText(home.settingsFile(), "[General]\nLanguage=1\nPort=1\n");
  SimulatedSensor sensor(home.makePortsFolder(), 1, {"--article", "12345678"});
  ASSERT_TRUE(sensor.running());
  XvfbDisplay x;
  ASSERT_TRUE(x.running()) << "Xvfb or its window manager did not start";
  DesktopProgram program(
      x, {QVSPAR_PATH},
      {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home.configHome(), "HOME=" + home.root()},
      home.root());
  const std::string start = x.waitForWindow("^Start menu$", 20);
  ASSERT_FALSE(start.empty()) << "the start window did not appear";
  ASSERT_TRUE(x.key(start, "alt+a"));
  const std::string para = x.waitForWindow("^QVS70X$", 10);
  ASSERT_FALSE(para.empty()) << "the parameter window did not appear";
  Sleep(0.5);

  ASSERT_TRUE(x.key(para, "alt+p"));
  const std::string dialog = x.waitForWindow("^Print parameters$", 10);
  ASSERT_FALSE(dialog.empty()) << "no print dialog";
  // Qt's dialog looks for printers before it takes keys; a slowed build takes its time.
  for (int i = 0; i < 50 && x.activeWindow() != dialog; ++i) Sleep(0.1);
  Sleep(1.0);
  const std::string pdf = home.root() + "/commissioning.pdf";
  // The output file's field, reached by its label's letter, takes the typed name.
  ASSERT_TRUE(x.key(dialog, "alt+f"));
  ASSERT_TRUE(x.keyToFocus("ctrl+a"));
  ASSERT_TRUE(x.typeToFocus(pdf));
  // Tab leaves the field (and closes its completion list, which would take a Return), the
  // Print button's letter prints.
  ASSERT_TRUE(x.keyToFocus("Tab"));
  ASSERT_TRUE(x.keyToFocus("alt+p"));
  for (int i = 0; i < 150 && !fs::exists(pdf); ++i) Sleep(0.1);
  if (!fs::exists(pdf)) {
    for (const auto& e : fs::recursive_directory_iterator(home.root()))
      if (e.path().extension() == ".pdf")
        ADD_FAILURE() << "printed into " << e.path() << " instead";
  }
  ASSERT_TRUE(fs::exists(pdf)) << "no PDF written";
  // The file exists from the first page on; it is whole when pdfinfo can read it.
  const std::string complete = "pdfinfo '" + pdf + "' >/dev/null 2>&1";
  for (int i = 0; i < 150 && std::system(complete.c_str()) != 0; ++i) Sleep(0.1);
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("Parameter report"), std::string::npos) << text;
  EXPECT_NE(text.find("Upper switch point:"), std::string::npos) << text;
  EXPECT_NE(text.find("1000 mm"), std::string::npos) << text;
  EXPECT_NE(text.find("COM1"), std::string::npos) << text;
  EXPECT_TRUE(program.running());
}

}  // namespace
