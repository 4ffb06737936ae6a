// Settings store: numbers in and out of $XDG_CONFIG_HOME/Vantrel/QVSPAR.conf, values of the
// wrong type, stores that cannot be read, created or written.
#include "platform/os/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/settings_fixtures.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using settings_fixtures::ReadText;
using settings_fixtures::UnwritableStore;
using settings_fixtures::WriteText;

namespace {

// Passes the status through unchanged. Callers preset the int32_t, so a test can tell whether a
// failed read wrote to it.
int Read(const char* name, int32_t* value) {
  return SettingsReadNumber(name, value);
}

TEST(SettingsStore, NoStoreReadsMissingAndFirstWriteCreatesIt) {
  TempSettingsHome home;
  // 99 is a marker: a read that finds nothing must leave it alone, so a default preset by the
  // caller survives.
  int32_t value = 99;
  EXPECT_EQ(Read("Language", &value), kSettingsMissing);
  EXPECT_EQ(value, 99);
  // Zero is written on purpose: a stored 0 must read back as kSettingsOk and not be mistaken for a
  // missing value.
  ASSERT_EQ(SettingsWriteNumber("Language", 0), kSettingsOk);
  EXPECT_TRUE(fs::is_regular_file(home.settingsFile()));
  EXPECT_EQ(Read("Language", &value), kSettingsOk);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Read("Port", &value), kSettingsMissing);
}

TEST(SettingsStore, NumbersRoundTripOverTheWhole32BitRange) {
  TempSettingsHome home;
  for (int32_t n : {0, 1, -1, 15, INT32_MAX, INT32_MIN}) {
    ASSERT_EQ(SettingsWriteNumber("Port", n), kSettingsOk) << n;
    // 12345 is not among the numbers written, so a read that reports success without storing a
    // result fails the comparison.
    int32_t value = 12345;
    ASSERT_EQ(Read("Port", &value), kSettingsOk) << n;
    EXPECT_EQ(value, n);
  }
}

TEST(SettingsStore, StoredTextDecidesNumberOrWrongType) {
  struct Case {
    const char* line;
    int result;
    // Compared only when result is kSettingsOk; the 0 in the other rows is filler. The rows one
    // past each end of the range, such as 2147483648, must be refused rather than wrapped to
    // -2147483648.
    int32_t value;
  } cases[] = {
      {"Language=7", kSettingsOk, 7},
      {"  Language = -3  ", kSettingsOk, -3},
      {"Language=2147483647", kSettingsOk, INT32_MAX},
      {"Language=-2147483648", kSettingsOk, INT32_MIN},
      {"Language=abc", kSettingsWrongType, 0},
      {"Language=\"7\"", kSettingsWrongType, 0},  // a text of digits is still a text
      {"Language=", kSettingsWrongType, 0},
      {"Language=7x", kSettingsWrongType, 0},
      {"Language=0x10", kSettingsWrongType, 0},
      {"Language=1.5", kSettingsWrongType, 0},
      {"Language=2147483648", kSettingsWrongType, 0},
      {"Language=-2147483649", kSettingsWrongType, 0},
      {"Language=99999999999999999999999", kSettingsWrongType, 0},
      {"language=7", kSettingsMissing, 0},  // names are case-sensitive, as in the registry tool
  };
  for (const Case& c : cases) {
    TempSettingsHome home;
    // The line under test sits between the section header and another entry, so an empty value as
    // in "Language=" ends at a newline and must not run on into "Port=2".
    WriteText(home.settingsFile(), std::string("[General]\n") + c.line + "\nPort=2\n");
    int32_t value = 0;
    EXPECT_EQ(Read("Language", &value), c.result) << c.line;
    if (c.result == kSettingsOk) {
      EXPECT_EQ(value, c.value) << c.line;
    }
  }
}

TEST(SettingsStore, ValueInAnotherSectionIsNotOurs) {
  TempSettingsHome home;
  WriteText(home.settingsFile(), "[Other]\nLanguage=1\n");
  int32_t value = 0;
  EXPECT_EQ(Read("Language", &value), kSettingsMissing);
  // Lines before any section belong to the general part, as in QSettings files.
  WriteText(home.settingsFile(), "Language=1\n[Other]\nPort=3\n");
  EXPECT_EQ(Read("Language", &value), kSettingsOk);
  EXPECT_EQ(value, 1);
  // Port stands after [Other], so the headerless general part ends at the first section header.
  EXPECT_EQ(Read("Port", &value), kSettingsMissing);
}

TEST(SettingsStore, WriteReplacesOneValueAndKeepsTheRestOfTheFile) {
  TempSettingsHome home;
  WriteText(home.settingsFile(),
            "; kept comment\n[General]\nLanguage=1\nPort=4\n\n[Window]\nLanguage=9\nx=y\n");
  ASSERT_EQ(SettingsWriteNumber("Language", 0), kSettingsOk);
  // The line is replaced where it stands. The Language=9 under [Window], the comment and the blank
  // line must come through byte for byte.
  EXPECT_EQ(ReadText(home.settingsFile()),
            "; kept comment\n[General]\nLanguage=0\nPort=4\n\n[Window]\nLanguage=9\nx=y\n");
  // A new value joins the general part, not the last section.
  ASSERT_EQ(SettingsWriteNumber("Extra", 5), kSettingsOk);
  // Extra goes after Port=4, the last entry of the general part, and before the blank line that
  // separates it from [Window].
  EXPECT_EQ(
      ReadText(home.settingsFile()),
      "; kept comment\n[General]\nLanguage=0\nPort=4\nExtra=5\n\n[Window]\nLanguage=9\nx=y\n");
  // A file without a general part gets one at the top.
  WriteText(home.settingsFile(), "[Window]\nx=y\n");
  ASSERT_EQ(SettingsWriteNumber("Port", 3), kSettingsOk);
  EXPECT_EQ(ReadText(home.settingsFile()), "[General]\nPort=3\n\n[Window]\nx=y\n");
}

TEST(SettingsStore, ChangedConfigHomeIsHonouredAtEveryCall) {
  {
    TempSettingsHome first;
    ASSERT_EQ(SettingsWriteNumber("Port", 7), kSettingsOk);
    EXPECT_TRUE(fs::exists(first.settingsFile()));
  }
  TempSettingsHome second;
  int32_t value = 0;
  // A store that remembered the first path, or the 7 written there, would find Port here.
  EXPECT_EQ(Read("Port", &value), kSettingsMissing);
  ASSERT_EQ(SettingsWriteNumber("Port", 8), kSettingsOk);
  EXPECT_EQ(ReadText(second.settingsFile()), "[General]\nPort=8\n");
}

TEST(SettingsStore, UnreadableStoreIsNoAccessAndIsNotOverwritten) {
  TempSettingsHome home;
  // A directory where the file should be.
  fs::create_directories(home.settingsFile());
  int32_t value = 0;
  EXPECT_EQ(Read("Language", &value), kSettingsNoAccess);
  // Reading and writing report the same obstacle with different codes: kSettingsNoAccess for the
  // read, kSettingsCannotSet for the write.
  EXPECT_EQ(SettingsWriteNumber("Language", 0), kSettingsCannotSet);
  EXPECT_TRUE(fs::is_directory(home.settingsFile()));
}

// Comments of any length up to the bound are read and kept; beyond it the file is left alone.
TEST(SettingsStore, ALargeStoreIsReadUpToTheBoundAndLeftAloneBeyondIt) {
  const std::string head = "[General]\nLanguage=1\n";
  // The 3 covers "; " and the newline, so bytes = 10 gives 2 + 7 + 1 characters. bytes must be at
  // least 3, or the unsigned subtraction wraps.
  const auto comments = [](std::size_t bytes) { return "; " + std::string(bytes - 3, 'x') + "\n"; };
  const std::string atBound = head + comments(kSettingsMaxFileSize - head.size());
  ASSERT_EQ(atBound.size(), static_cast<std::size_t>(kSettingsMaxFileSize));
  {
    TempSettingsHome home;
    WriteText(home.settingsFile(), atBound);
    int32_t value = 0;
    EXPECT_EQ(Read("Language", &value), kSettingsOk);
    EXPECT_EQ(value, 1);
    // The file is already exactly at the bound and this write adds the 7 bytes of "Port=4\n". It
    // still succeeds, so the bound applies to the file as found, not to the result.
    ASSERT_EQ(SettingsWriteNumber("Port", 4), kSettingsOk);
    EXPECT_EQ(ReadText(home.settingsFile()), head + "Port=4\n" + atBound.substr(head.size()));
  }
  {
    TempSettingsHome home;
    // One byte more is enough to cross the bound, and then the write is refused as well as the
    // read.
    const std::string beyond = atBound + "\n";
    WriteText(home.settingsFile(), beyond);
    int32_t value = 0;
    EXPECT_EQ(Read("Language", &value), kSettingsTooLarge);
    EXPECT_EQ(SettingsWriteNumber("Language", 0), kSettingsTooLarge);
    EXPECT_EQ(ReadText(home.settingsFile()), beyond);
    EXPECT_EQ(SettingsLocation(), home.settingsFile());
  }
}

TEST(SettingsStore, GarbageStoreIsUnreadableEveryTimeAndAWriteStartsItAfresh) {
  TempSettingsHome home;
  const char raw[] = "Port=3\n\x01\x02\xff junk\n[broken\nLanguage=1\0x\n";
  // The explicit length keeps the zero byte inside raw and drops only the terminator. Built from
  // the pointer alone, the string would end after "Language=1".
  const std::string garbage(raw, sizeof raw - 1);
  WriteText(home.settingsFile(), garbage);
  int32_t value = 0;
  // Even the well-formed lines of a damaged store do not count.
  EXPECT_EQ(Read("Language", &value), kSettingsNoAccess);
  EXPECT_EQ(Read("Port", &value), kSettingsNoAccess);
  EXPECT_EQ(Read("Port", &value), kSettingsNoAccess);
  EXPECT_EQ(ReadText(home.settingsFile()), garbage);
  ASSERT_EQ(SettingsWriteNumber("Language", 0), kSettingsOk);
  // Nothing is salvaged: Port=3 was well formed but goes with the rest, unlike a readable file,
  // whose other lines a write keeps.
  EXPECT_EQ(ReadText(home.settingsFile()), "[General]\nLanguage=0\n");
  EXPECT_EQ(Read("Port", &value), kSettingsMissing);
}

TEST(SettingsStore, FolderThatCannotBeCreatedIsCannotOpen) {
  TempSettingsHome home;
  int32_t value = 0;
  // The Vantrel folder is a regular file.
  WriteText(home.configHome() + "/Vantrel", "not a folder");
  EXPECT_EQ(SettingsWriteNumber("Language", 0), kSettingsCannotOpen);
  // With no folder there can be no store, so the read says missing where the write says it cannot
  // open.
  EXPECT_EQ(Read("Language", &value), kSettingsMissing);
  // XDG_CONFIG_HOME below a regular file.
  setenv("XDG_CONFIG_HOME", (home.configHome() + "/Vantrel/config").c_str(), 1);
  EXPECT_EQ(SettingsWriteNumber("Language", 0), kSettingsCannotOpen);
  // A failed write must not remove or replace the file that stands in the way.
  EXPECT_EQ(ReadText(home.configHome() + "/Vantrel"), "not a folder");
}

TEST(SettingsStore, ReadOnlyStoreIsReadButNotWritten) {
  TempSettingsHome home;
  const std::string content = "[General]\nLanguage=1\nPort=2\n";
  WriteText(home.settingsFile(), content);
  // Results are collected under the guard and checked once its scope has ended.
  int read = 0, write = 0, other = 0;
  int32_t value = 0;
  {
    UnwritableStore guard(home.settingsFile());
    read = Read("Language", &value);
    write = SettingsWriteNumber("Language", 0);
    // Language replaces an existing line and Extra would add one; both kinds of write must be
    // refused.
    other = SettingsWriteNumber("Extra", 1);
  }
  EXPECT_EQ(read, kSettingsOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(write, kSettingsCannotSet);
  EXPECT_EQ(other, kSettingsCannotSet);
  EXPECT_EQ(ReadText(home.settingsFile()), content);
  // Nothing of the failed writes is remembered anywhere.
  EXPECT_EQ(Read("Language", &value), kSettingsOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Read("Extra", &value), kSettingsMissing);
  int files = 0;
  for (auto& e : fs::directory_iterator(fs::path(home.settingsFile()).parent_path()))
    files += e.is_regular_file();
  // The one regular file is the store itself; a leftover beside it would make the count 2.
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

}  // namespace
