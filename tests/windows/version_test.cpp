// The version resource read back through the system's version functions: the test program
// carries the program's resource, any other file has none.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/productinfo.h"
#include "platform/os/version_info.h"
#include "wine_support.h"

namespace {

TEST(WineVersion, OwnResourceGivesTheProductVersion) {
  // The filler differs from the expected version, so a call that returns 0 without writing the
  // buffer fails the comparison.
  char version[256] = "unchanged";
  ASSERT_EQ(GetProductVersion(nullptr, version), 0);
  EXPECT_STREQ(version, QVSPAR_VERSION);
  // Named explicitly, the running program gives the same.
  const std::string self = RunningExecutablePath();
  ASSERT_FALSE(self.empty());
  char named[256] = "";
  ASSERT_EQ(GetProductVersion(self.c_str(), named), 0);
  EXPECT_STREQ(named, QVSPAR_VERSION);
}

TEST(WineVersion, TranslationAndFixedPartAreThere) {
  std::vector<uint8_t> block;
  ASSERT_TRUE(GetFileVersionInfo(RunningExecutablePath(), &block));
  std::string value;
  ASSERT_TRUE(VerQueryValue(block, "\\VarFileInfo\\Translation", &value));
  ASSERT_EQ(value.size(), 4u);
  // The four bytes are two little-endian words: 09 04 reads as 0x0409 and B0 04 as 0x04B0. Written
  // one after the other they give 040904B0, the name of the string table in the queries below.
  EXPECT_EQ(value, std::string("\x09\x04\xB0\x04", 4));  // 0x0409, 0x04B0
  ASSERT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\ProductName", &value));
  EXPECT_EQ(value, "QVSPAR");
  EXPECT_FALSE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\NoSuchEntry", &value));
}

TEST(WineVersion, FilesWithoutAResourceHaveNoVersion) {
  const std::string text = WindowsPath(MakeTemporaryFolder("version")) + "\\plain.txt";
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // it is read below.
  std::ofstream(text) << "no program at all";
  const std::string native = WindowsPath(NativeSimulatorPath());
  for (const std::string& path : {text, native, std::string("Z:\\no\\such\\file.exe")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(GetFileVersionInfoSize(path), 0u);
    char version[256] = "unchanged";
    // A text file, a native program and a path that does not exist fail alike: 1 is returned and
    // the buffer keeps its text.
    EXPECT_EQ(GetProductVersion(path.c_str(), version), 1);
    EXPECT_STREQ(version, "unchanged");
  }
}

}  // namespace
