// The commissioning report printed through the print dialog into a PDF file, or saved as a PDF
// file, read back with pdftotext: every shown field's label and value on its tab, dimmed tabs
// marked, the other words in hexadecimal, the identification, in the window's language; the
// heading's note about unsent edits; A4 and Letter; no printer and a cancelled dialog; a file
// that cannot be written whole (a full disk, /dev/full, a missing folder) says so, never
// "printed" or "saved", and leaves an earlier file as it was.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "para_fixture.h"
#include "platform/os/utilities.h"
#include "support/command_output.h"
#include "support/settings_fixtures.h"
#ifndef _WIN32
#include "support/tiny_file_system.h"
#endif

namespace para_test {
namespace {

namespace fs = std::filesystem;

using test_support::CommandOutput;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// Whether a line holds `label` followed by `value`, as a table row reads.
bool HasRow(const std::vector<std::string>& lines, const std::string& label,
            const std::string& value) {
  for (const std::string& line : lines) {
    const auto at = line.find(label);
    if (at != std::string::npos && line.find(value, at + label.size()) != std::string::npos)
      return true;
  }
  return false;
}

std::string Plain(std::string label) {
  for (std::size_t at; (at = label.find("__")) != std::string::npos;) label.erase(at, 2);
  return label;
}

// What a field shows, read from the control as a person reads the screen.
std::string ShownText(int page, int control) {
  const int items = UiGetNumListItems(page, control);
  if (items > 0) {
    std::string label;
    int value = 0;
    UiGetListItem(page, control, UiGetCtrlIndex(page, control), &label, &value);
    return label;
  }
  if (UiGetCtrlPrecision(page, control) >= 0) {
    double v = 0;
    UiGetCtrlDouble(page, control, &v);
    std::string text = FormatFixed(v, UiGetCtrlPrecision(page, control));
    for (char& c : text)
      if (c == '.') c = UiGetDecimalSeparator();
    return text;
  }
  int on = 0;
  UiGetCtrlInt(page, control, &on);
  return glb_texte[on ? 81 : 82];
}

class ReportTest : public ParaTest {
 protected:
  void SetUp() override {
    ParaTest::SetUp();
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: scripts/install-deps.sh";
  }

  // Prints the report into `name`.pdf on `paper`; its text as pdftotext lays it out.
  std::vector<std::string> print(const std::string& name, const std::string& paper = "A4") {
    pdf_ = home_->root() + "/" + name + ".pdf";
    popups_->answerPrint(pdf_, paper);
    press(B_PARA_DRUCKEN);
    EXPECT_EQ(status(), glb_texte[213]);
    return Lines(CommandOutput("pdftotext -layout '" + pdf_ + "' -"));
  }

  std::string pdf_;
};

// A type that leaves output Q3 unused, so one tab is dimmed.
const QVS_PRODUCT& WithoutQ3() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.has_q3 == 0 && p.has_q1 == 1 && p.decimals == 1 && p.has_application == 1;
  });
}

TEST_F(ReportTest, HoldsEveryShownFieldOfEveryTabAsShownInBothLanguages) {
  glbParameter.measure_filter = 4;          // the range positions are shown
  glbParameter.reserved_43_49[2] = 0xA02D;  // word 45
  B_PPAN_SetzeProgrammVersion("1.2.3");
  for (int sprache : {0, 1}) {
    SCOPED_TRACE(sprache ? "English" : "German");
    glb_system.sprache = sprache;
    INI_LeseSprachDatei(sprache, glb_texte);
    UiSetDecimalSeparator(sprache ? '.' : ',');
    openAs(WithoutQ3());
    const std::vector<std::string> lines = print(sprache ? "report-en" : "report-de");
    ASSERT_FALSE(lines.empty()) << "no text in " << pdf_;
    const std::string all = CommandOutput("pdftotext '" + pdf_ + "' -");

    EXPECT_NE(all.find(glb_texte[207]), std::string::npos) << "title";
    EXPECT_TRUE(HasRow(lines, glb_texte[149], "QVSPAR 1.2.3"));
    EXPECT_TRUE(HasRow(lines, glb_texte[208], "20"));  // the year of an ISO date
    EXPECT_TRUE(HasRow(lines, glb_texte[209], "COM3"));
    EXPECT_TRUE(HasRow(lines, glb_texte[210], WithoutQ3().article_nr));
    EXPECT_TRUE(HasRow(lines, glb_texte[83], "4711"));
    EXPECT_TRUE(HasRow(lines, glb_texte[3], "V01.07"));
    EXPECT_TRUE(HasRow(lines, glb_texte[2], "0815B230417"));
    EXPECT_TRUE(HasRow(lines, glb_texte[1], WithoutQ3().type_name));

    for (int tab : {OUTPUT_Q1, OUTPUT_Q2, OUTPUT_Q3, INPUT, ANALOG, SERIAL, APPLI, SETTINGS}) {
      const int page = panel(tab);
      const std::string title = UiGetPanelTitle(page);
      SCOPED_TRACE(title);
      if (UiTabGetDimmed(para(), B_PARA_TAB, page))
        EXPECT_TRUE(HasRow(lines, title, glb_texte[211])) << "dimmed tab not marked";
      else
        EXPECT_NE(all.find(title), std::string::npos);
      for (int control = 2; control <= 13; ++control) {
        const std::string label = UiGetCtrlLabel(page, control);
        if (label.empty() || !UiGetCtrlVisible(page, control)) continue;
        // A field that cannot show its stored value (the window marks it) is reported with
        // the stored value; every other as it shows.
        const std::string expected = UiGetCtrlMark(page, control).empty()
                                         ? ShownText(page, control)
                                         : std::string(sprache ? "(stored" : "(gespeichert");
        EXPECT_TRUE(HasRow(lines, Plain(label), expected)) << label << " " << expected << "\n"
                                                           << all;
      }
    }
    EXPECT_TRUE(HasRow(lines, glb_texte[206], ""));
    EXPECT_TRUE(HasRow(lines, sprache ? "Word 45 (0x2D)" : "Wort 45 (0x2D)", "0xA02D"));
    // A field hidden by the filter is named on its tab, and only reserved words go by number.
    const std::string hidden =
        sprache ? "Measurem. count (not shown)" : "Anzahl Messungen (nicht angezeigt)";
    EXPECT_TRUE(HasRow(lines, hidden, "3")) << all;
    EXPECT_FALSE(HasRow(lines, sprache ? "Word 2 (0x02)" : "Wort 2 (0x02)", ""));
    close();
  }
  UiSetDecimalSeparator('.');
  B_PPAN_SetzeProgrammVersion("");
}

// A 2000 mm type whose sensor holds Q1's upper switch point at 3000 mm: its field can show at
// most 2000, the report states the 3000 the sensor holds.
const QVS_PRODUCT& TwoMetres() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 0 && p.max_distance == 2000 && p.has_q1 == 1;
  });
}

TEST_F(ReportTest, AStoredValueItsFieldCannotShowIsStatedAsStored) {
  glbParameter.q1_up_sw_point = 3000;
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  openAs(TwoMetres());
  const std::vector<std::string> lines = print("beyond");
  const std::string all = CommandOutput("pdftotext '" + pdf_ + "' -");
  EXPECT_TRUE(HasRow(lines, "Upper switch point", "3000 mm (stored; the field cannot show this"))
      << all;
  EXPECT_FALSE(HasRow(lines, "Upper switch point", "2000 mm")) << all;
}

TEST_F(ReportTest, TheHeadingSaysWhenTheWindowDiffersFromTheRecordLastReadOrSent) {
  openAs(WithoutQ3());
  auto text = [&](const std::string& name) {
    print(name);
    return CommandOutput("pdftotext '" + pdf_ + "' - | tr '\\n' ' '");
  };
  EXPECT_EQ(text("as-read").find("differ from the record last read"), std::string::npos);
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 123.4);
  const std::string edited = text("edited");
  EXPECT_NE(edited.find("differ from the record last read"), std::string::npos) << edited;
  EXPECT_NE(edited.find("123.4 mm"), std::string::npos) << "the edit is printed";
  // Sent (to the demo device): no longer a difference.
  glb_demo_mode = 1;
  press(B_PARA_UEBERTRAGEN);
  EXPECT_EQ(text("sent").find("differ from the record last read"), std::string::npos);
}

TEST_F(ReportTest, PrintsOnA4AndOnLetter) {
  openAs(WithoutQ3());
  const struct {
    const char* paper;
    const char* size;
  } cases[] = {{"A4", "595 x 842 pts (A4)"}, {"Letter", "612 x 792 pts (letter)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    print(std::string("paper-") + c.paper, c.paper);
    EXPECT_NE(CommandOutput("pdfinfo '" + pdf_ + "'").find(c.size), std::string::npos)
        << CommandOutput("pdfinfo '" + pdf_ + "'");
  }
  // With QVSPAR_SCREENSHOTS=1 the first page is kept as a picture for the documentation.
  if (const char* shots = std::getenv("QVSPAR_SCREENSHOTS"); shots && std::string(shots) == "1") {
    print("docs", "A4");
    const fs::path target = fs::path(QVSPAR_SOURCE_DIR) / "docs" / "parameter-report";
    EXPECT_EQ(std::system(("pdftoppm -png -r 70 -f 1 -l 1 -singlefile '" + pdf_ + "' '" +
                           target.string() + "'")
                              .c_str()),
              0);
  }
}

// No printer: tests/params/report_file_test.cpp.
TEST_F(ReportTest, ACancelledPrintDialogLeavesTheStatusLineEmpty) {
  openAs(WithoutQ3());
  press(B_PARA_DRUCKEN);  // unanswered: cancelled
  EXPECT_EQ(popups_->count(PopupKind::Print), 1);
  EXPECT_EQ(popups_->last().title, "Print parameters");
  EXPECT_EQ(status(), "");
}

TEST_F(ReportTest, SavedAsPdfInTheCustomerFolderWholeAndReplacingAnEarlierFile) {
  glbParameter.reserved_43_49[2] = 0xA02D;  // word 45
  openAs(WithoutQ3());
  press(B_PARA_PDF);  // unanswered: cancelled
  ASSERT_EQ(popups_->count(PopupKind::FileSelect), 1);
  const PopupRequest dialog = popups_->last();
  EXPECT_EQ(dialog.title, "Save report as PDF");
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.directory, home_->customerFolder());
  EXPECT_EQ(dialog.pattern, "*.pdf");
  EXPECT_EQ(dialog.typeList, "PDF documents (*.pdf)");
  EXPECT_FALSE(dialog.freedom.otherExtensions);
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(para_test::FilesIn(home_->customerFolder()).empty());

  const std::string pdf = home_->customerFolder() + "/commissioning.pdf";
  settings_fixtures::WriteText(pdf, "an earlier report");
  popups_->answerFile(1, pdf);
  press(B_PARA_PDF);
  EXPECT_EQ(status(), glb_texte[263]);
  EXPECT_EQ(para_test::FilesIn(home_->customerFolder()),
            std::vector<std::string>{"commissioning.pdf"})
      << "a temporary file was left behind";
  const std::vector<std::string> lines = Lines(CommandOutput("pdftotext -layout '" + pdf + "' -"));
  EXPECT_TRUE(HasRow(lines, glb_texte[207], "")) << "title";
  EXPECT_TRUE(HasRow(lines, glb_texte[209], "COM3"));
  EXPECT_TRUE(HasRow(lines, glb_texte[83], "4711"));
  EXPECT_TRUE(HasRow(lines, Plain(UiGetCtrlLabel(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT)),
                     ShownText(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT)));
  EXPECT_TRUE(HasRow(lines, "Word 45 (0x2D)", "0xA02D"));
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Parameter report"), std::string::npos) << "the PDF's title\n" << info;
}

// Linux devices and mounts: not built for the window tests under wine.
#ifndef _WIN32
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both ways of making a PDF file: the error text of each, never "printed" or "saved".
struct Output {
  const char* name;
  int failed;  // the status text of a file not written
  std::function<void(ScriptedPopups&, const std::string&)> answer;
  int button;
};
const Output kOutputs[] = {
    {"saved as PDF", 264,
     [](ScriptedPopups& popups, const std::string& path) { popups.answerFile(2, path); },
     B_PARA_PDF},
    {"printed into a file", 265,
     [](ScriptedPopups& popups, const std::string& path) { popups.answerPrint(path); },
     B_PARA_DRUCKEN},
};

TEST_F(ReportTest, AFullDiskSaysSoAndLeavesTheEarlierFileAsItWas) {
  const std::string disk = home_->root() + "/small-disk";
  TinyFileSystem small(disk);
  if (!small.mounted()) GTEST_SKIP() << "no file system can be mounted here";
  const std::string pdf = disk + "/report.pdf";
  settings_fixtures::WriteText(pdf, "an earlier report");
  openAs(WithoutQ3());
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.name);
    output.answer(*popups_, pdf);
    press(output.button);
    EXPECT_EQ(status(), glb_texte[output.failed]);
    EXPECT_EQ(FileText(pdf), "an earlier report");
    EXPECT_EQ(para_test::FilesIn(disk), std::vector<std::string>{"report.pdf"})
        << "a temporary file was left behind";
  }
}

// A folder that does not exist: tests/params/report_file_test.cpp.
TEST_F(ReportTest, AFullDeviceSaysSoAndIsLeftAlone) {
  ASSERT_TRUE(fs::is_character_file("/dev/full"));
  openAs(WithoutQ3());
  for (const Output& output : kOutputs) {
    SCOPED_TRACE(output.name);
    output.answer(*popups_, "/dev/full");
    press(output.button);
    EXPECT_EQ(status(), glb_texte[output.failed]);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device was replaced";
}
#endif  // _WIN32

}  // namespace
}  // namespace para_test
