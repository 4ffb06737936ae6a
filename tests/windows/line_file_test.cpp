// Line files of the Windows build: lines reach the file byte for byte with their CR LF, an old
// file of a follow-on name is replaced, and a follow-on name that is a folder or a device is
// refused while the name the user chose is written as chosen.
#include "platform/os/line_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "wine_support.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WineLineFile, LinesReplaceAnOldFileByteForByte) {
  const std::string path = WindowsPath(MakeTemporaryFolder("lines")) + "\\werte_001.csv";
  std::ofstream(path, std::ios::binary) << "an old recording that is longer than the new one\r\n";
  for (LineFileTarget target : {LineFileTarget::RegularOnly, LineFileTarget::AsChosen}) {
    LineFile* file = OpenLineFile(path, target);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(WriteLineFile(file, "50000000;QVS B - Demo-Mode\r\n\r\n"));
    EXPECT_TRUE(WriteLineFile(file, "     1;1234\r\n"));
    CloseLineFile(file);
    EXPECT_EQ(Read(path), "50000000;QVS B - Demo-Mode\r\n\r\n     1;1234\r\n");
  }
}

TEST(WineLineFile, FollowOnNamesThatAreNoRegularFileAreRefused) {
  const std::string folder = WindowsPath(MakeTemporaryFolder("taken"));
  const std::string taken = folder + "\\werte_001.csv";
  std::filesystem::create_directory(taken);
  EXPECT_EQ(OpenLineFile(taken, LineFileTarget::RegularOnly), nullptr) << "a folder";
  EXPECT_EQ(OpenLineFile("NUL", LineFileTarget::RegularOnly), nullptr) << "a device";
  // A device the user chose takes the lines.
  LineFile* device = OpenLineFile("NUL", LineFileTarget::AsChosen);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(WriteLineFile(device, "     1;1234\r\n"));
  CloseLineFile(device);
}

}  // namespace
