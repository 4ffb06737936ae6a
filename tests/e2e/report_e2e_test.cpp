// The report end to end: the real program on a private X server with a window manager, against
// the simulator at COM1. The print button's letter opens Qt's print dialog, which offers printing
// to a PDF file; the file's name is typed into its output field, reached by that field's letter;
// the file's text (pdftotext) holds the window's fields as shown. "Save report as PDF…", in
// English and in German: its letter opens the save dialog in the customer folder, a name typed
// without its extension becomes a PDF file there, and the status line says it was saved.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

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

struct Language {
  int index;
  const char* start;       // start window title
  const char* parameters;  // start window: open the parameter window
  const char* save;        // parameter window: save the report as PDF
  const char* dialog;      // title of the save dialog
  const char* saved;       // status line afterwards
  const char* row;         // a label of the report
};
// "P" is shared by "Messwerte s_peichern" and "_Parametrieren": twice, then Space.
const Language kLanguages[] = {
    {1, "^Start menu$", "alt+a", "alt+a", "^Save report as PDF$", "Report saved as PDF",
     "Upper switch point:"},
    {0, "^Startmenü$", "alt+p alt+p space", "alt+r", "^Protokoll als PDF speichern$",
     "Protokoll als PDF gespeichert", "Oberer Schaltpunkt:"},
};

void PrintTo(const Language& l, std::ostream* os) {
  *os << (l.index == 1 ? "English" : "German");
}

class ReportAsPdfEndToEnd : public ::testing::TestWithParam<Language> {};

TEST_P(ReportAsPdfEndToEnd, ItsLetterSavesTheReportIntoTheCustomerFolder) {
  const Language& l = GetParam();
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: scripts/install-deps.sh";
  TempSettingsHome home;
  settings_fixtures::WriteText(home.settingsFile(),
                               "[General]\nLanguage=" + std::to_string(l.index) + "\nPort=1\n");
  SimulatedSensor sensor(home.makePortsFolder(), 1, {"--article", "12345678"});
  ASSERT_TRUE(sensor.running());
  XvfbDisplay x;
  ASSERT_TRUE(x.running()) << "Xvfb or its window manager did not start";
  ASSERT_TRUE(x.startAccessibility()) << "no session bus for the accessibility service";
  std::vector<std::string> env = x.accessibilityEnvironment();
  env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home.configHome(),
                         "XDG_DATA_HOME=" + home.dataHome(), "HOME=" + home.root()});
  DesktopProgram program(x, {QVSPAR_PATH}, env, home.root());
  const std::string start = x.waitForWindow(l.start, 20);
  ASSERT_FALSE(start.empty()) << "the start window did not appear";
  ASSERT_TRUE(x.keysInTurn(start, l.parameters));
  const std::string para = x.waitForWindow("^QVS70X$", 10);
  ASSERT_FALSE(para.empty()) << "the parameter window did not appear";
  Sleep(0.5);

  ASSERT_TRUE(x.key(para, l.save));
  const std::string dialog = x.waitForWindow(l.dialog, 10);
  ASSERT_FALSE(dialog.empty()) << "no save dialog";
  ASSERT_TRUE(x.type(dialog, "commissioning"));
  ASSERT_TRUE(x.key(dialog, "Return"));
  EXPECT_TRUE(x.waitUntilGone(dialog, 5));

  const std::string pdf = home.customerFolder() + "/commissioning.pdf";
  for (int i = 0; i < 100 && !fs::exists(pdf); ++i) Sleep(0.1);
  ASSERT_TRUE(fs::exists(pdf)) << "no PDF in the customer folder";
  // The file appears whole, by a rename: pdfinfo reads it at once.
  EXPECT_EQ(std::system(("pdfinfo '" + pdf + "' >/dev/null 2>&1").c_str()), 0);
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find(l.row), std::string::npos) << text;
  EXPECT_NE(text.find("COM1"), std::string::npos) << text;
  std::string status;
  for (int i = 0; i < 30 && status.empty(); ++i, Sleep(0.2))
    for (const std::string& shown : x.shownTexts("qvspar", 2))
      if (shown == l.saved) status = shown;
  EXPECT_EQ(status, l.saved) << "the status line does not say the report was saved";
  EXPECT_TRUE(program.running());
}

std::string LanguageName(const ::testing::TestParamInfo<Language>& info) {
  return info.param.index == 1 ? "English" : "German";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReportAsPdfEndToEnd, ::testing::ValuesIn(kLanguages),
                         LanguageName);

}  // namespace
