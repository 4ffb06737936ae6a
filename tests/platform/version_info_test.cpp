// Version block: read from the built program, absent from every other file, and never a
// crash on files that are not what they claim to be.
#include "platform/os/version_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/synthetic_elf.h"
#include "support/temp_home.h"

namespace se = synthetic_elf;

namespace {

// The result of the lookup is dropped on purpose: the preset text keeps a lookup that writes
// nothing apart from one that found an empty value.
std::string Query(const std::vector<uint8_t>& block, const std::string& path) {
  std::string value = "<none>";
  VerQueryValue(block, path, &value);
  return value;
}

TEST(VersionInfo, TheProgramCarriesItsVersionBlock) {
  TempSettingsHome home;
  ASSERT_GT(GetFileVersionInfoSize(QVSPAR_PATH), 0u);
  std::vector<uint8_t> block;
  ASSERT_TRUE(GetFileVersionInfo(QVSPAR_PATH, &block));
  EXPECT_EQ(block.size(), GetFileVersionInfoSize(QVSPAR_PATH));
  std::string value;
  EXPECT_TRUE(VerQueryValue(block, "\\", &value));
  // Two 16-bit words, low byte first: 0x0409 and 0x04B0. Together they spell the 040904B0 in the
  // string paths below.
  EXPECT_EQ(Query(block, "\\VarFileInfo\\Translation"), std::string("\x09\x04\xB0\x04", 4));
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\ProductVersion"), QVSPAR_VERSION);
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\ProductName"), "QVSPAR");
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\CompanyName"), "Vantrel");
  // rfind with start position 0 can only match at the beginning, so this is a prefix test: the
  // file version may carry more text after the program version.
  EXPECT_EQ(Query(block, "\\StringFileInfo\\040904B0\\FileVersion").rfind(QVSPAR_VERSION, 0), 0u);
  EXPECT_FALSE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\Comments", &value));
  // The path of the string table itself names no value; only the full path of an entry does.
  EXPECT_FALSE(VerQueryValue(block, "\\StringFileInfo\\040904B0", &value));
}

TEST(VersionInfo, SyntheticBlocksAreFoundInEveryElfFlavour) {
  TempSettingsHome home;
  const auto block = se::EnglishBlock({{"ProductVersion", "9.8.7"}});
  // Four files, 64 and 32 bit in both byte orders, written over each other at one path. The block
  // must come back byte for byte in each, so the byte order of the ELF file does not touch its
  // contents.
  for (bool wide : {true, false}) {
    for (bool big : {false, true}) {
      const std::string path = home.root() + "/elf";
      se::WriteFile(path, se::Elf(block, {.wide = wide, .bigEndian = big}));
      ASSERT_EQ(GetFileVersionInfoSize(path), block.size()) << wide << big;
      std::vector<uint8_t> read;
      ASSERT_TRUE(GetFileVersionInfo(path, &read));
      EXPECT_EQ(read, block);
      EXPECT_EQ(Query(read, "\\StringFileInfo\\040904B0\\ProductVersion"), "9.8.7");
    }
  }
}

TEST(VersionInfo, FilesWithoutVersionInformationHaveNone) {
  TempSettingsHome home;
  const std::string dir = home.root();
  const auto block = se::EnglishBlock({{"ProductVersion", "1.2.3"}});
  se::WriteFile(dir + "/empty", {});
  se::WriteFile(dir + "/text", {'h', 'e', 'l', 'l', 'o'});
  // The block in this file is valid; only the section name differs, so the name must decide.
  se::WriteFile(dir + "/other-section", se::Elf(block, {.sectionName = ".data"}));
  // Section type 8 is SHT_NOBITS, which by the ELF format occupies no bytes in the file, so there
  // is nothing to read whatever its size says.
  se::WriteFile(dir + "/nobits", se::Elf(block, {.sectionType = 8}));
  se::WriteFile(dir + "/truncated-section", se::Elf(block, {.sizeSurplus = 4096}));
  se::WriteFile(dir + "/tiny-block", se::Elf({'Q', 'V'}));
  auto header = se::Elf(block);
  // 40 bytes keep the ELF magic but are shorter than a full header, which takes 52 bytes in 32 bit
  // and 64 in 64 bit.
  header.resize(40);
  se::WriteFile(dir + "/truncated-header", header);
  const std::string files[] = {
      "/bin/true",
      dir + "/missing",
      dir,
      dir + "/empty",
      dir + "/text",
      dir + "/other-section",
      dir + "/nobits",
      dir + "/truncated-section",
      dir + "/tiny-block",
      dir + "/truncated-header",
      "",
  };
  for (const std::string& file : files) {
    EXPECT_EQ(GetFileVersionInfoSize(file), 0u) << file;
    std::vector<uint8_t> read;
    EXPECT_FALSE(GetFileVersionInfo(file, &read)) << file;
  }
}

TEST(VersionInfo, DamagedElfFilesNeverCrashTheReader) {
  TempSettingsHome home;
  const std::string path = home.root() + "/damaged";
  const auto good = se::Elf(se::EnglishBlock({{"ProductVersion", "1.0"}}), {.wide = true});
  // Every truncation loses the section table at the end of the file.
  for (size_t n = 0; n < good.size(); n += 3) {
    se::WriteFile(path, se::Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_EQ(GetFileVersionInfoSize(path), 0u) << n;
  }
  // Random damage: whatever is found must lie inside the file.
  std::mt19937 random(11);
  // The fixed seed gives the same damage on every run, so the round number in a failure message is
  // enough to reproduce it.
  for (int round = 0; round < 400; ++round) {
    se::Bytes bad = good;
    for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = static_cast<uint8_t>(random());
    se::WriteFile(path, bad);
    uint32_t size = GetFileVersionInfoSize(path);
    // Zero is allowed as well as a size: the four bytes may hit the headers, the block or nothing
    // that matters.
    ASSERT_LE(size, bad.size()) << round;
    std::vector<uint8_t> block;
    // A block can be read whole while its entries are damaged, so the lookup has to withstand it
    // too. The value starts empty, so a lookup that fails without writing passes the size check.
    if (GetFileVersionInfo(path, &block)) {
      std::string value;
      VerQueryValue(block, "\\StringFileInfo\\040904B0\\ProductVersion", &value);
      ASSERT_LE(value.size(), block.size());
    }
  }
}

TEST(VersionInfo, QueriesRefuseBlocksThatAreNotOurs) {
  TempSettingsHome home;
  auto block = se::EnglishBlock({{"ProductVersion", "1.0"}});
  std::string value;
  EXPECT_FALSE(VerQueryValue({}, "\\", &value));
  auto badMagic = block;
  // Each case below damages one byte in its own copy. The untouched block is queried at the end,
  // which shows that the refusals come from that byte.
  badMagic[0] = 'X';
  EXPECT_FALSE(VerQueryValue(badMagic, "\\", &value));
  // An entry count beyond the block's end.
  auto tooMany = block;
  tooMany[8] = 200;
  EXPECT_FALSE(VerQueryValue(tooMany, "\\", &value));
  // A value size beyond its field.
  auto oversized = block;
  // The offset skips the header, two whole entries and the key of the third, landing on the first
  // byte of that entry's value size. The "1.0" stored there is 3 bytes long, and 200 claims far
  // more.
  oversized[sizeof(VersionBlockHeader) + 2 * sizeof(VersionBlockEntry) + kVersionKeySize] = 200;
  EXPECT_FALSE(VerQueryValue(oversized, "\\StringFileInfo\\040904B0\\ProductVersion", &value));
  EXPECT_TRUE(VerQueryValue(block, "\\StringFileInfo\\040904B0\\ProductVersion", &value));
  EXPECT_EQ(value, "1.0");
}

TEST(VersionInfo, RunningExecutablePathIsThisTestProgram) {
  TempSettingsHome home;
  const std::string self = RunningExecutablePath();
  EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
  // This depends on the name of the test executable; renaming it means changing the text here.
  EXPECT_NE(self.find("test_platform"), std::string::npos) << self;
}

}  // namespace
