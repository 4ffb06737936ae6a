// The report's files on every system (also under wine, where pdftotext is not at hand): saved as
// PDF it is a whole file, from its header to its end-of-file marker, that replaces an earlier one
// and leaves no temporary file; a folder that does not exist is an error for saving and for
// printing into a file, never "saved" or "printed"; with no printer the status line says so.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "para_fixture.h"

namespace para_test {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ReportFileTest : public ParaTest {
 protected:
  void SetUp() override {
    ParaTest::SetUp();
    openAs(ProductWhere([](const QVS_PRESETS& p) { return p.has_q1 == 1; }));
  }
};

TEST_F(ReportFileTest, SavedAsAWholePdfThatReplacesAnEarlierFile) {
  const std::string pdf = home_->customerFolder() + "/report.pdf";
  fs::create_directories(home_->customerFolder());
  WriteBytes(pdf, "an earlier report");
  popups_->answerFile(1, pdf);
  press(B_PARA_PDF);
  EXPECT_EQ(status(), glb_texte[263]);
  const std::string bytes = FileBytes(pdf);
  EXPECT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << "no PDF header";
  const std::size_t end = bytes.find_last_not_of("\r\n");
  EXPECT_EQ(bytes.substr(end == std::string::npos ? 0 : end - 4, 5), "%%EOF")
      << "the file does not end with its end-of-file marker";
  EXPECT_EQ(para_test::FilesIn(home_->customerFolder()), std::vector<std::string>{"report.pdf"})
      << "a temporary file was left behind";
}

TEST_F(ReportFileTest, AFolderThatDoesNotExistIsAnErrorNeverSavedOrPrinted) {
  const std::string pdf = home_->root() + "/no-such-folder/report.pdf";
  popups_->answerFile(2, pdf);
  press(B_PARA_PDF);
  EXPECT_EQ(status(), glb_texte[264]);
#ifdef _WIN32
  // Without a printer Windows' print dialog does not open (see below): no file is offered.
  const bool printDialogOpens = UiTestHasDefaultPrinter();
#else
  const bool printDialogOpens = true;
#endif
  if (printDialogOpens) {
    popups_->answerPrint(pdf);
    press(B_PARA_DRUCKEN);
    EXPECT_EQ(status(), glb_texte[265]);
  }
  EXPECT_FALSE(fs::exists(home_->root() + "/no-such-folder"));
}

TEST_F(ReportFileTest, ANameTheDialogCouldNotSpellIsRefusedAndNothingIsWritten) {
  popups_->answerFile(kUiFileNameUnreadable, "");
  press(B_PARA_PDF);
  EXPECT_EQ(popups_->last().kind, PopupKind::Message);
  EXPECT_EQ(popups_->last().text, glb_texte[221]);
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(para_test::FilesIn(home_->customerFolder()).empty());
}

TEST_F(ReportFileTest, WithNoPrinterTheStatusLineSaysSo) {
  if (UiTestHasDefaultPrinter()) GTEST_SKIP() << "this machine has a printer";
  popups_->answerPrint("");  // the default printer
  press(B_PARA_DRUCKEN);
  EXPECT_EQ(status(), glb_texte[180]);
#ifdef _WIN32
  EXPECT_EQ(popups_->count(PopupKind::Print), 0)
      << "Windows' print dialog cannot open without a printer: it is not asked";
#else
  EXPECT_EQ(popups_->count(PopupKind::Print), 1)
      << "Qt's own dialog offers printing into a PDF file without a printer";
#endif
}

}  // namespace
}  // namespace para_test
