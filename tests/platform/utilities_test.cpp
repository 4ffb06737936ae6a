// Utilities: path splitting and joining, the program folder, random numbers, documents.
#include "platform/os/utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/ui_runtime.h"
#include "platform/os/version_info.h"
#include "support/comma_locale.h"
#include "support/temp_home.h"

namespace {

TEST(Utilities, SplitPathGivesDirectoryWithSeparatorAndFileName) {
  TempSettingsHome home;
  struct Case {
    const char *path, *directory, *file;
  } cases[] = {
      {"/opt/qvspar/data/kunde.par", "/opt/qvspar/data/", "kunde.par"},
      {"kunde.par", "", "kunde.par"},
      {"/opt/qvspar/data/", "/opt/qvspar/data/", ""},
      {"/kunde.par", "/", "kunde.par"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // The drive starts as "x" so that the check proves SplitPath writes an empty drive, not merely
    // that it left the argument alone.
    std::string drive = "x", directory, file;
    SplitPath(c.path, &drive, &directory, &file);
    EXPECT_EQ(drive, "") << c.path;
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

TEST(Utilities, MakePathnameJoinsWithExactlyOneSeparator) {
  TempSettingsHome home;
  EXPECT_EQ(MakePathname("/opt/qvspar", "data"), "/opt/qvspar/data");
  EXPECT_EQ(MakePathname("/opt/qvspar/", "data"), "/opt/qvspar/data");
  // Separators on both sides of the joint collapse into one, however many there are. An empty
  // directory, as in the last case, adds none: a leading slash there would turn the relative name
  // "data" into an absolute path.
  EXPECT_EQ(MakePathname("/opt/qvspar//", "/data"), "/opt/qvspar/data");
  EXPECT_EQ(MakePathname("/", "data"), "/data");
  EXPECT_EQ(MakePathname("", "data"), "data");
}

TEST(Utilities, ProjectDirIsTheFolderOfTheRunningProgram) {
  TempSettingsHome home;
  const std::string dir = GetProjectDir();
  EXPECT_EQ(dir, std::filesystem::path(RunningExecutablePath()).parent_path().string());
  // No slash at the end, unlike the directory SplitPath gives, so a file name has to be joined on
  // with a separator.
  EXPECT_NE(dir.back(), '/');
}

TEST(Utilities, RandomStaysInsideTheHalfOpenRange) {
  TempSettingsHome home;
  // Both start values lie outside the range on the wrong side, so the first draw replaces them
  // both.
  double lowest = 1e9, highest = -1e9;
  for (int i = 0; i < 20000; ++i) {
    double v = Random(150.0, 2000.0);
    ASSERT_GE(v, 150.0);
    ASSERT_LT(v, 2000.0);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Spread over the range, not stuck.
  EXPECT_LT(lowest, 250.0);
  // Each outer band is 100 wide in a range of 1850, about 5 percent. With 20000 even draws,
  // missing one of them by chance is practically impossible.
  EXPECT_GT(highest, 1900.0);
  // A range one step wide still excludes its upper end.
  const double low = 1.0, high = std::nextafter(1.0, 2.0);
  // nextafter gives the very next double above 1.0, so low is the only value in the range. Scaling
  // a random fraction to this width can round up to high, which is the case this loop catches.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random(low, high), low);
  // An empty range has no value below its upper end; the common bound comes back instead.
  EXPECT_EQ(Random(5.0, 5.0), 5.0);
}

TEST(Utilities, CustomerFilesGoBesideTheProgramWhenPossibleElseToTheUsersFolder) {
  TempSettingsHome home;
  namespace fs = std::filesystem;
  const std::string perUser = home.dataHome() + "/Vantrel/QVSPAR/data";
  const std::string portable = home.root() + "/portable";
  fs::create_directories(portable + "/data");
  const std::string installed = home.root() + "/usr/bin";
  fs::create_directories(installed);
  const std::string odd = home.root() + "/odd";
  fs::create_directories(odd);
  // An entry named "data" exists here but is a regular file, so a test for mere existence would
  // choose it wrongly. The temporary stream closes at the end of the statement, so the file is
  // complete before the loop runs.
  std::ofstream(odd + "/data") << "a file, not a folder";

  const struct {
    std::string programDir;
    std::string expected;
  } cases[] = {
      {portable, portable + "/data"},
      {installed, perUser},
      {odd, perUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programDir);
    EXPECT_EQ(CustomerDataDir(c.programDir), c.expected);
  }
  // Nothing above created this folder directly; the calls that fell back to it did.
  EXPECT_TRUE(fs::is_directory(perUser));  // made on first use

  // Without XDG_DATA_HOME the folder lies in ~/.local/share.
  unsetenv("XDG_DATA_HOME");  // restored by the settings home
  EXPECT_EQ(CustomerDataDir(installed), home.root() + "/.local/share/Vantrel/QVSPAR/data");
}

TEST(Utilities, OpenDocumentRefusesAMissingFile) {
  TempSettingsHome home;
  EXPECT_FALSE(OpenDocument("/nonexistent/ProductList.html"));
  EXPECT_FALSE(OpenDocument(""));
}

}  // namespace

// Numbers written as text are the same on every desktop: under a locale with a decimal comma
// the C library's own conversion changes, FormatFixed does not.
TEST(Utilities, FormatFixedWritesAPointWhateverTheLocale) {
  // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12 and
  // 0.38. A negative count of decimals acts as zero, and 12.5 is again a tie, giving 12. 99.96
  // carries into a new digit, and 1e20 is beyond any 64-bit integer.
  const struct {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {123.45, 2, "123.45"}, {1500, 0, "1500"},    {4.35, 2, "4.35"},
      {-5.5, 1, "-5.5"},     {0.125, 2, "0.12"},   {0.375, 2, "0.38"},
      {655.35, 2, "655.35"}, {-0.25, 3, "-0.250"}, {99.96, 1, "100.0"},
      {12.5, -1, "12"},      {65535, 0, "65535"},  {1e20, 1, "100000000000000000000.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value;

  ScopedCommaLocale comma;
  // Without the locale the second pass would only repeat the first and prove nothing, so its
  // absence fails the test.
  ASSERT_TRUE(comma.active()) << "the comma locale could not be generated (localedef, locales)";
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected) << c.value;
}
