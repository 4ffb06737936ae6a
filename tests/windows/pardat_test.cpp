// Customer parameter files written and read by the Windows build: CR LF line ends and quoted
// values byte for byte (no text-mode translation anywhere), round trips of every word, and the
// tolerant reader's result codes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "link/QVSB_PARDAT.h"
#include "wine_support.h"

namespace {

// Checks saving and loading of parameter files through real files in a temporary folder made for
// each test. The save and load calls take only a path and a word count, so the record itself
// travels through the global glbParameter: a test fills it before saving and clears it before a
// load that should succeed. Files are written and read back in binary mode, so the bytes compared
// are the bytes on disk.
class WineParameterFile : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = WindowsPath(MakeTemporaryFolder("par")); }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  std::string Write(const std::string& name, const std::string& content) const {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to the reader.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string folder_;
};

QVS_PARAMETER FullRecord() {
  QVS_PARAMETER record{};
  // Each word differs from its neighbours (F00D, ECEC, ...), so a word stored under the wrong
  // number shows up in the comparison.
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(record, n, static_cast<uint16_t>(0xF00D - n * 0x0321));
  return record;
}

TEST_F(WineParameterFile, DemoRecordIsSavedWithCrLfAndQuotedWords) {
  glbParameter = glbParameterDemo;
  ASSERT_EQ(COM_WriteParameterToFile(Path("demo.par").c_str(), 50), 0);
  const std::string file = Read(Path("demo.par"));
  // 13 bytes of header, 50 lines of 13 bytes and a final empty line of 2: 13 + 650 + 2 = 665.
  EXPECT_EQ(file.size(), 665u);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(file.rfind("[Parameter]\r\n00 = \"0000\"\r\n01 = \"0000\"\r\n02 = \"0003\"\r\n", 0),
            0u);
  EXPECT_NE(file.find("\r\n06 = \"07D0\"\r\n"), std::string::npos);
  const std::string end = "\r\n49 = \"0000\"\r\n\r\n";
  EXPECT_EQ(file.substr(file.size() - end.size()), end);
  // Every line break is a CR LF.
  size_t lone = 0;
  for (size_t i = 0; i < file.size(); ++i)
    if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r')) ++lone;
  EXPECT_EQ(lone, 0u);
}

TEST_F(WineParameterFile, EveryWordSurvivesSavingAndLoading) {
  const QVS_PARAMETER record = FullRecord();
  glbParameter = record;
  ASSERT_EQ(COM_WriteParameterToFile(Path("trip.par").c_str(), 50), 0);
  // Saving again replaces the old file.
  ASSERT_EQ(COM_WriteParameterToFile(Path("trip.par").c_str(), 50), 0);
  // Without this, a load that stored nothing would still compare equal.
  std::memset(&glbParameter, 0, sizeof glbParameter);
  ASSERT_EQ(COM_ReadParameterFromFile(Path("trip.par").c_str(), 50), 0);
  EXPECT_EQ(std::memcmp(&glbParameter, &record, sizeof record), 0);
}

TEST_F(WineParameterFile, ReaderIsTolerantAndReportsWhatIsWrong) {
  std::string loose = "; written by hand\n[ parameter ]\n";
  // Gives lines such as 07=001F, without blanks or quotes and ending in a bare LF.
  for (int n = 0; n < 50; ++n) loose += (n < 10 ? "0" : "") + std::to_string(n) + "=00" + "1F\n";
  struct Case {
    std::string name, content;
    int result;
  } cases[] = {
      {"loose.par", loose, 0},
      {"nokey.par", "[Parameter]\r\n00 = \"0001\"\r\n", -3},
      {"nohex.par", "[Parameter]\r\n00 = \"XYZ\"\r\n", -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&glbParameter, 0, sizeof glbParameter);
    // In nohex.par word 01 is missing too, yet the bad value of word 00 decides the result.
    EXPECT_EQ(COM_ReadParameterFromFile(Write(c.name, c.content).c_str(), 50), c.result);
  }
  EXPECT_EQ(COM_ReadParameterFromFile(Path("missing.par").c_str(), 50), -2);
  EXPECT_EQ(COM_ReadParameterFromFile(folder_.c_str(), 50), -2) << "a folder is no file";
}

TEST_F(WineParameterFile, SaveIntoAMissingFolderFailsAndLeavesNoFile) {
  glbParameter = glbParameterDemo;
  const std::string path = Path("absent\\demo.par");
  EXPECT_EQ(COM_WriteParameterToFile(path.c_str(), 50), -4);
  EXPECT_FALSE(std::ifstream(path).good());
}

}  // namespace
