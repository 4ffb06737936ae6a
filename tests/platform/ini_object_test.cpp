// INI object: the exact bytes written, replacement through a temporary file, and the
// tolerant reader.
#include "platform/os/ini_object.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "support/settings_fixtures.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using settings_fixtures::ReadText;
using settings_fixtures::WriteText;

namespace {

// Sections and keys appear in the order they were added, and an empty line follows each section,
// including the last.
TEST(IniObject, WritesQuotedValuesWithCrLfAndAClosingEmptyLine) {
  TempSettingsHome home;
  IniObject ini;
  ASSERT_EQ(ini.putString("Parameter", "00", "0000"), 0);
  ASSERT_EQ(ini.putString("Parameter", "02", "0003"), 0);
  ASSERT_EQ(ini.putString("Other", "k", "v w"), 0);
  const std::string path = home.root() + "/a.par";
  ASSERT_EQ(ini.writeToFile(path), 0);
  EXPECT_EQ(ReadText(path),
            "[Parameter]\r\n00 = \"0000\"\r\n02 = \"0003\"\r\n\r\n[Other]\r\nk = \"v w\"\r\n\r\n");
}

// The header takes 13 bytes, each entry such as 00 = "0000" takes 11 plus 2 for the line end, and
// the closing empty line takes 2: 13 + 50 * 13 + 2 = 665.
TEST(IniObject, FiftyEntriesMake665Bytes) {
  TempSettingsHome home;
  IniObject ini;
  for (int n = 0; n < 50; ++n) {
    char key[8], value[8];
    std::snprintf(key, sizeof key, "%02d", n);
    // Four padded hex digits keep all entries the same length, which the byte count relies on. The
    // largest number, 64239, still fits 16 bits.
    std::snprintf(value, sizeof value, "%04hX", static_cast<unsigned short>(n * 1311));
    ASSERT_EQ(ini.putString("Parameter", key, value), 0);
  }
  const std::string path = home.root() + "/p.par";
  ASSERT_EQ(ini.writeToFile(path), 0);
  EXPECT_EQ(fs::file_size(path), 665u);
  IniObject back;
  ASSERT_EQ(back.readFromFile(path), 0);
  std::string value;
  ASSERT_TRUE(back.getRawString("Parameter", "49", &value));
  EXPECT_EQ(value, "FAEF");  // 49 * 1311 = 64239
}

// The refusal happens when the text is added, before any file exists, so a caller learns at once
// which entry cannot be stored.
TEST(IniObject, RefusesTextThatWouldNotReadBack) {
  IniObject ini;
  EXPECT_LT(ini.putString("Parameter", "", "1"), 0);
  EXPECT_LT(ini.putString("Parameter", "a\r\nb", "1"), 0);
  EXPECT_LT(ini.putString("Parameter", "a=b", "1"), 0);
  EXPECT_LT(ini.putString("Para]meter", "a", "1"), 0);
  // Written as it is, this value would end its line early and open a section X when read back.
  EXPECT_LT(ini.putString("Parameter", "a", "1\n[X]"), 0);
  EXPECT_LT(ini.putString("Parameter", "a", "say \"hi\""), 0);
  // Keys that would come back as a comment line or a section header.
  EXPECT_LT(ini.putString("Parameter", ";00", "1"), 0);
  // Blanks in front do not help, because the reader skips them and would still see a comment line.
  EXPECT_LT(ini.putString("Parameter", "  ;00", "1"), 0);
  EXPECT_LT(ini.putString("Parameter", "[00", "1"), 0);
  EXPECT_LT(ini.putString("Parameter", " [00]", "1"), 0);
  // Key a was offered above with unusable values and a bad section name; none of those calls may
  // have left an entry. The null pointer asks only whether the key exists.
  EXPECT_FALSE(ini.getRawString("Parameter", "a", nullptr));
}

// The counterpart of the refusals: the same special characters are accepted where they cannot be
// misread, such as a semicolon inside a key or an equals sign in a section name. Quotes preserve
// the outer blanks of " 12 ".
TEST(IniObject, AcceptedNamesAndValuesReadBackAsAdded) {
  TempSettingsHome home;
  const struct {
    const char *section, *key, *value;
  } cases[] = {
      {"Parameter", "a;b", "x ; y"}, {"Parameter", "a[b]", "[v]"}, {"[Odd", "k", ""},
      {"Parameter", "00", " 12 "},   {"Sec=1", "k2", "=v="},
  };
  IniObject ini;
  for (const auto& c : cases) ASSERT_EQ(ini.putString(c.section, c.key, c.value), 0) << c.key;
  const std::string path = home.root() + "/back.par";
  ASSERT_EQ(ini.writeToFile(path), 0);
  IniObject back;
  ASSERT_EQ(back.readFromFile(path), 0);
  for (const auto& c : cases) {
    // The preset text tells an empty value that was read from one that was never assigned.
    std::string value = "missing";
    EXPECT_TRUE(back.getRawString(c.section, c.key, &value)) << c.section << "/" << c.key;
    EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
  }
}

TEST(IniObject, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  TempSettingsHome home;
  const std::string path = home.root() + "/keep.par";
  WriteText(path, "old content");
  IniObject ini;
  ASSERT_EQ(ini.putString("Parameter", "00", "0001"), 0);
  // The target is a directory: the temporary file cannot take its name.
  const std::string dirTarget = home.root() + "/dir.par";
  // The inner folder gives the target contents, and finding it afterwards shows that the failed
  // write did not clear the directory away.
  fs::create_directories(dirTarget + "/inner");
  EXPECT_LT(ini.writeToFile(dirTarget), 0);
  EXPECT_TRUE(fs::is_directory(dirTarget + "/inner"));
  // A folder that does not exist, and one below a regular file.
  EXPECT_LT(ini.writeToFile(home.root() + "/missing/x.par"), 0);
  EXPECT_LT(ini.writeToFile(path + "/x.par"), 0);
  EXPECT_EQ(ReadText(path), "old content");
  // Counts regular files directly in the home folder. The directory target is not counted, so
  // keep.par alone makes 1 and a leftover temporary file would make 2.
  int files = 0;
  for (auto& e : fs::directory_iterator(home.root())) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
  // A successful write replaces the old file whole.
  ASSERT_EQ(ini.writeToFile(path), 0);
  EXPECT_EQ(ReadText(path), "[Parameter]\r\n00 = \"0001\"\r\n\r\n");
}

TEST(IniObject, WriteThatRunsOutOfSpaceFailsAndKeepsTheOldFile) {
  TempSettingsHome home;
  const std::string path = home.root() + "/full.par";
  WriteText(path, "old content");
  IniObject ini;
  // Fifty entries come to 655 bytes, well beyond the limit of 100 set below, so the write must
  // break off partway.
  for (int n = 0; n < 50; ++n) ASSERT_EQ(ini.putString("Parameter", std::to_string(n), "0000"), 0);
  int result = 0;
  {
    // The limit lives only in this block. The result is kept outside it, so that the checks and
    // their output run after the limit is lifted.
    settings_fixtures::FileSizeLimit full(100);
    result = ini.writeToFile(path);
  }
  EXPECT_LT(result, 0);
  EXPECT_EQ(ReadText(path), "old content");
  int files = 0;
  for (auto& e : fs::directory_iterator(home.root())) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

TEST(IniObject, ReaderToleratesHandWrittenFiles) {
  TempSettingsHome home;
  const std::string path = home.root() + "/hand.par";
  // The text mixes line endings, blanks around names, a missing closing quote, an empty value, a
  // section continued under different case and a last line without a line end. The 00 under Other
  // must not be mistaken for the one under Parameter.
  WriteText(path,
            "; a comment = not an entry\n"
            "[Other]\n00 = \"FFFF\"\n"
            "  [ PARAMETER ]  \r\n"
            "00=12\r\n"
            "  01   =   \"00AB\"   \n"
            "no equals sign here\n"
            "02 = \"7FFF\n"
            "03 =\n"
            "; 04 = \"1111\"\n"
            "[parameter]\n05=\"0005\"");
  IniObject ini;
  ASSERT_EQ(ini.readFromFile(path), 0);
  struct Case {
    const char* section;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"Parameter", "00", true, "12"},   {"parameter", " 01 ", true, "00AB"},
      {"Parameter", "02", true, "7FFF"}, {"Parameter", "03", true, ""},
      {"Parameter", "04", false, ""},    {"Parameter", "05", true, "0005"},
      {"Other", "00", true, "FFFF"},     {"Missing", "00", false, ""},
  };
  for (const Case& c : cases) {
    std::string value = "unchanged";
    EXPECT_EQ(ini.getRawString(c.section, c.key, &value), c.found) << c.section << "/" << c.key;
    // A failed lookup leaves the caller's string untouched, so a default set beforehand survives.
    EXPECT_EQ(value, c.found ? c.value : "unchanged") << c.section << "/" << c.key;
  }
}

TEST(IniObject, ReadingReplacesContentsAndRefusesWhatIsNoFile) {
  TempSettingsHome home;
  IniObject ini;
  ASSERT_EQ(ini.putString("Parameter", "00", "0001"), 0);
  const std::string path = home.root() + "/x.par";
  WriteText(path, "[Parameter]\n01 = \"0002\"\n");
  // Reading does not merge: key 00, added in memory, is gone afterwards and 01 from the file takes
  // its place.
  ASSERT_EQ(ini.readFromFile(path), 0);
  EXPECT_FALSE(ini.getRawString("Parameter", "00", nullptr));
  EXPECT_TRUE(ini.getRawString("Parameter", "01", nullptr));
  // Failures keep what the object held.
  EXPECT_LT(ini.readFromFile(home.root() + "/missing.par"), 0);
  // The home folder exists but is a directory, so this covers a different failure from the missing
  // file above.
  EXPECT_LT(ini.readFromFile(home.root()), 0);
  EXPECT_TRUE(ini.getRawString("Parameter", "01", nullptr));
}

TEST(IniObject, HugeFileIsRefusedAndLongLinesAreRead) {
  TempSettingsHome home;
  const std::string huge = home.root() + "/huge.par";
  // A valid entry stands before the 5 MiB of filler, yet the file is refused as a whole and not
  // read up to a limit.
  WriteText(huge, "[Parameter]\n00 = \"0001\"\n" + std::string(5 * 1024 * 1024, 'x'));
  IniObject ini;
  EXPECT_LT(ini.readFromFile(huge), 0);
  const std::string longLine = home.root() + "/long.par";
  // A comment of 1048576 characters and a value of 100000 test the length of single lines; at
  // about 1.1 MiB the file stays below the size that is refused.
  WriteText(longLine, "[Parameter]\n; " + std::string(1 << 20, 'c') + "\n00 = \"" +
                          std::string(100000, 'A') + "\"\n01=\"0002\"\n");
  ASSERT_EQ(ini.readFromFile(longLine), 0);
  std::string value;
  ASSERT_TRUE(ini.getRawString("Parameter", "00", &value));
  EXPECT_EQ(value.size(), 100000u);
  // Finding the entry after the long lines shows that the reader still recognises where the next
  // line begins.
  ASSERT_TRUE(ini.getRawString("Parameter", "01", &value));
  EXPECT_EQ(value, "0002");
}

TEST(IniObject, BinaryJunkIsReadWithoutHarm) {
  TempSettingsHome home;
  const std::string path = home.root() + "/junk.par";
  // The fixed seed produces the same junk in each run, so the round number printed on failure is
  // enough to reproduce it.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string junk(static_cast<size_t>(random() % 4000), '\0');
    for (char& c : junk) c = static_cast<char>(random() % 256);
    // Sprinkle the characters the reader looks for.
    for (size_t i = 0; i < junk.size(); i += 37) junk[i] = "[]=;\"\n\r"[random() % 7];
    // The leading line break ends whatever line the junk left open. The section header then starts
    // a line of its own and must be recognised despite everything before it.
    WriteText(path, junk + "\n[Parameter]\n00 = \"0001\"\n");
    IniObject ini;
    ASSERT_EQ(ini.readFromFile(path), 0);
    std::string value;
    ASSERT_TRUE(ini.getRawString("Parameter", "00", &value)) << round;
    EXPECT_EQ(value, "0001");
  }
}

}  // namespace
