// Numbered messages, window scaling, the dialogs' close button and the product version.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/productinfo.h"
#include "common/QVSB_ERR.h"
#include "common/QVSB_PROG.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/version_info.h"
#include "support/scripted_popups.h"
#include "support/synthetic_elf.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_START.h"

namespace se = synthetic_elf;

namespace {

// Shared fixture of the three window suites below, which are aliases of this one type. The suite
// set-up runs once per alias, so UiInit has to return 0 on repeated calls when all suites run in
// one process. The product version tests need no window and use plain TEST instead.
class Ui : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static storage keeps the name and the argument array alive after this function returns, so a
    // pointer held beyond UiInit stays valid.
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(UiInit(1, argv), 0);
    UIR_InstallDefinitions();
  }
  // The screen size override and glb_texte outlive a test. Without this reset, the 1024 x 768
  // screen or the English texts of one test would reach the next.
  void TearDown() override {
    UiSetScreenSizeOverride(0, 0);
    INI_LeseSprachDatei(0, glb_texte);
  }
  TempSettingsHome home_;
};

using Messages = Ui;

// The number appears as eight upper-case hexadecimal digits with leading zeros: 0x000D0001 gives
// "000D0001". The flag selects the title by being non-zero, as 5 gives "Fehler!" just as 1 gives
// "Error!". An empty message still leaves the line break before it.
TEST_F(Messages, NumberedMessageShowsNumberTextsAndTitleOfTheActiveLanguage) {
  struct Case {
    int sprache;
    uint32_t number;
    int isError;
    const char* message;
    const char* title;
    const char* text;
  } cases[] = {
      {1, 0x00100001, 1, "Unable to load", "Error!",
       "Error No. 00100001 occurred!\nUnable to load"},
      {1, 0x000D0001, 0, "m", "Warning!", "Error No. 000D0001 occurred!\nm"},
      {0, 0x00010002, 5, "Startpanel", "Fehler!", "Fehler Nr. 00010002 aufgetreten!\nStartpanel"},
      {0, 0xFFFFFFFF, 0, "", "Warnung!", "Fehler Nr. FFFFFFFF aufgetreten!\n"},
  };
  for (const Case& c : cases) {
    INI_LeseSprachDatei(c.sprache, glb_texte);
    // Created anew for each case, so the count of 1 and the last popup belong to this call alone.
    ScriptedPopups popups;
    ERR_Fehlertextanzeige(c.number, c.isError, c.message);
    ASSERT_EQ(popups.count(PopupKind::Message), 1) << c.text;
    EXPECT_EQ(popups.last().title, c.title);
    EXPECT_EQ(popups.last().text, c.text);
  }
}

using Scaling = Ui;

// The percentage applies to the screen height, and the width follows from the panel's own 800:600
// ratio. On 1080 x 1920 at 90 %, the height is 972, the width 972 * 800 / 600 = 1296, left (1920 -
// 1296) / 2 = 312 and top (1080 - 972) / 2 = 54. The second case shows that fractions are dropped:
// 307.2 becomes 307.
TEST_F(Scaling, WindowFillsItsShareOfTheScreenAndIsCentred) {
  struct Case {
    int screenHeight, screenWidth, percent;
    int height, width, left, top;
  } cases[] = {
      {1080, 1920, 90, 972, 1296, 312, 54},
      {768, 1024, 40, 307, 409, 307, 230},
  };
  for (const Case& c : cases) {
    int panel = UiLoadPanel(0, SPRACHPAN);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(UiSetPanelHeight(panel, 600), 0);
    ASSERT_EQ(UiSetPanelWidth(panel, 800), 0);
    // Must precede the scaling call; otherwise the result would depend on the screen of the
    // machine running the test.
    UiSetScreenSizeOverride(c.screenHeight, c.screenWidth);
    PRG_ScaleToScreen(panel, c.percent);
    int height = 0, width = 0, left = 0, top = 0;
    ASSERT_EQ(UiGetPanelSize(panel, &height, &width), 0);
    ASSERT_EQ(UiGetPanelPosition(panel, &left, &top), 0);
    EXPECT_EQ(height, c.height) << c.screenWidth;
    EXPECT_EQ(width, c.width) << c.screenWidth;
    EXPECT_EQ(left, c.left) << c.screenWidth;
    EXPECT_EQ(top, c.top) << c.screenWidth;
    UiDiscardPanel(panel);
  }
}

using CloseButton = Ui;

TEST_F(CloseButton, CommitRemovesTheTopmostDialogOnly) {
  int panel = UiLoadPanel(0, SPRACHPAN);
  ASSERT_GT(panel, 0);
  ASSERT_EQ(UiInstallPopup(panel), 0);
  ASSERT_EQ(UiTopPopup(), panel);
  // The callback returns 0 for both events, so only the popup stack tells whether it acted.
  // Gaining the focus must not close the dialog.
  EXPECT_EQ(PRG_Button_SchliesseFenster(panel, SPRACHPAN_ABBRUCH, EVENT_GOT_FOCUS, 0, 0), 0);
  EXPECT_EQ(UiTopPopup(), panel);
  EXPECT_EQ(PRG_Button_SchliesseFenster(panel, SPRACHPAN_ABBRUCH, EVENT_COMMIT, 0, 0), 0);
  EXPECT_EQ(UiTopPopup(), 0);
}

TEST(ProductVersion, IsReadFromTheProgram) {
  TempSettingsHome home;
  char version[256] = "old";
  ASSERT_EQ(GetProductVersion(QVSPAR_PATH, version), 0);
  EXPECT_STREQ(version, QVSPAR_VERSION);
}

// A result of 1 means that no valid version information was found. For the first group of paths
// the caller's text must also survive; for the two written files only the result is fixed.
TEST(ProductVersion, FilesWithoutVersionInformationGiveOne) {
  TempSettingsHome home;
  se::WriteFile(home.root() + "/garbage", {1, 2, 3});
  // No root entry: the block is there but not valid version information.
  se::WriteFile(home.root() + "/no-root",
                se::Elf(se::VersionBlock({{"\\VarFileInfo\\Translation", "\x09\x04\xB0\x04"}})));
  for (const char* path : {"/bin/true", "/nonexistent/qvspar", "/tmp", ""}) {
    char version[256] = "old";
    EXPECT_EQ(GetProductVersion(path, version), 1) << path;
    EXPECT_STREQ(version, "old");
  }
  for (const std::string& path : {home.root() + "/garbage", home.root() + "/no-root"}) {
    char version[256] = "old";
    EXPECT_EQ(GetProductVersion(path.c_str(), version), 1) << path;
  }
  // No path means the running program, whatever it carries.
  char fromNull[256] = "old", fromPath[256] = "old";
  EXPECT_EQ(GetProductVersion(nullptr, fromNull),
            GetProductVersion(RunningExecutablePath().c_str(), fromPath));
  EXPECT_STREQ(fromNull, fromPath);
}

// A result of 0 says that the version block is valid, not that a ProductVersion was found, so
// callers must preset the buffer. The translation holds two little-endian 16-bit numbers, language
// then code page, which name the string table: bytes 07 04 E4 04 select "040704E4". The name is
// built in upper case, so a table "040a04b0" is not found.
TEST(ProductVersion, FollowsTheTranslationAndLeavesTheTextWhenAnEntryIsMissing) {
  TempSettingsHome home;
  // The explicit length is needed because the bytes contain zeros; without it the string would end
  // after the first byte.
  const std::string root = std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* expected;
  } cases[] = {
      {"translation, no ProductVersion",
       {{"\\", root},
        {"\\VarFileInfo\\Translation", std::string("\x09\x04\xB0\x04", 4)},
        {"\\StringFileInfo\\040904B0\\ProductName", "QVSPAR"}},
       "old"},
      {"no translation",
       {{"\\", root}, {"\\StringFileInfo\\040904B0\\ProductVersion", "2.0"}},
       "old"},
      {"German translation",
       {{"\\", root},
        {"\\VarFileInfo\\Translation", std::string("\x07\x04\xE4\x04", 4)},
        {"\\StringFileInfo\\040904B0\\ProductVersion", "wrong"},
        {"\\StringFileInfo\\040704E4\\ProductVersion", "3.1"}},
       "3.1"},
      {"lower-case table name does not match",
       {{"\\", root},
        {"\\VarFileInfo\\Translation", std::string("\x0a\x04\xb0\x04", 4)},
        {"\\StringFileInfo\\040a04b0\\ProductVersion", "wrong"}},
       "old"},
  };
  for (const Case& c : cases) {
    const std::string path = home.root() + "/elf";
    se::WriteFile(path, se::Elf(se::VersionBlock(c.entries)));
    char version[256] = "old";
    EXPECT_EQ(GetProductVersion(path.c_str(), version), 0) << c.name;
    EXPECT_STREQ(version, c.expected) << c.name;
  }
}

}  // namespace
