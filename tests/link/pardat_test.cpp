// Customer parameter files: the exact layout, round trips, the tolerant reader and its
// result codes, and saves that fail without harming an old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "link/QVSB_PARDAT.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The file saved from the demo record, byte for byte.
const char kDemoFile[] =
    "[Parameter]\r\n"
    "00 = \"0000\"\r\n"
    "01 = \"0000\"\r\n"
    "02 = \"0003\"\r\n"
    "03 = \"0000\"\r\n"
    "04 = \"0000\"\r\n"
    "05 = \"0000\"\r\n"
    "06 = \"07D0\"\r\n"
    "07 = \"0096\"\r\n"
    "08 = \"0000\"\r\n"
    "09 = \"0000\"\r\n"
    "10 = \"03E8\"\r\n"
    "11 = \"0000\"\r\n"
    "12 = \"03E8\"\r\n"
    "13 = \"0000\"\r\n"
    "14 = \"0000\"\r\n"
    "15 = \"0000\"\r\n"
    "16 = \"0096\"\r\n"
    "17 = \"07D0\"\r\n"
    "18 = \"0000\"\r\n"
    "19 = \"0096\"\r\n"
    "20 = \"03E8\"\r\n"
    "21 = \"000A\"\r\n"
    "22 = \"0000\"\r\n"
    "23 = \"0096\"\r\n"
    "24 = \"03E8\"\r\n"
    "25 = \"000A\"\r\n"
    "26 = \"0000\"\r\n"
    "27 = \"0000\"\r\n"
    "28 = \"0000\"\r\n"
    "29 = \"0000\"\r\n"
    "30 = \"0000\"\r\n"
    "31 = \"0002\"\r\n"
    "32 = \"0000\"\r\n"
    "33 = \"0000\"\r\n"
    "34 = \"0000\"\r\n"
    "35 = \"0000\"\r\n"
    "36 = \"0096\"\r\n"
    "37 = \"03E8\"\r\n"
    "38 = \"000A\"\r\n"
    "39 = \"0000\"\r\n"
    "40 = \"0003\"\r\n"
    "41 = \"0003\"\r\n"
    "42 = \"0003\"\r\n"
    "43 = \"0000\"\r\n"
    "44 = \"0000\"\r\n"
    "45 = \"0000\"\r\n"
    "46 = \"0000\"\r\n"
    "47 = \"0000\"\r\n"
    "48 = \"0000\"\r\n"
    "49 = \"0000\"\r\n"
    "\r\n";

// Saves and loads parameter files in a private folder, with the global glbParameter as source of a
// save and target of a load. Most loading tests first set it to FullRecord, whose words differ
// from the demo file's, so a word the reader did not touch can be told from one it loaded. Files
// with faults are made by editing one line of kDemoFile, which keeps the rest valid and ties the
// result code to that line.
class ParameterFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return home_.root() + "/" + name; }
  std::string Write(const std::string& name, const std::string& content) const {
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is handed on. Binary mode keeps the line ends as given.
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }
  // A missing file reads as an empty string, which a comparison with expected content then
  // reports.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TempSettingsHome home_;
};

// A record with every word set, the reserved ones included, and both bytes of each differing.
QVS_PARAMETER FullRecord() {
  QVS_PARAMETER record{};
  // Runs from 0xF00D at word 0 down to 0x56BC at word 49 (61453 - 49 * 801 = 22204), so no word
  // wraps around or becomes zero.
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(record, n, static_cast<uint16_t>(0xF00D - n * 0x0321));
  return record;
}

// Compares the raw bytes, so the reserved words count as well.
bool SameRecord(const QVS_PARAMETER& a, const QVS_PARAMETER& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ParameterRecord, WordsAreAddressedByTheirOffset) {
  QVS_PARAMETER record{};
  PAR_SetWord(record, 9, 0xFF83);
  // 0xFF83 is 65411, and as a signed 16-bit number 65411 - 65536 = -125.
  EXPECT_EQ(record.offset_val, -125);
  PAR_SetWord(record, 49, 0xABCD);
  // The reserved block begins at word 43, so word 49 is its element 6.
  EXPECT_EQ(record.reserved_43_49[6], 0xABCD);
  record.q3_awt = 77;
  EXPECT_EQ(PAR_GetWord(record, 42), 77);
  // Byte 80 is word 40, at two bytes a word.
  EXPECT_EQ(offsetof(QVS_PARAMETER, q1_awt), 80u);
}

TEST(ParameterRecord, DemoRecordHoldsTheListedValues) {
  const std::pair<int, uint16_t> listed[] = {
      {2, 3},    {6, 2000},  {7, 150}, {10, 1000}, {12, 1000}, {16, 150}, {17, 2000},
      {19, 150}, {20, 1000}, {21, 10}, {23, 150},  {24, 1000}, {25, 10},  {31, 2},
      {36, 150}, {37, 1000}, {38, 10}, {40, 3},    {41, 3},    {42, 3}};
  // Starts from zero, so the comparison also requires the words that are not listed to be zero in
  // the demo record.
  QVS_PARAMETER expected{};
  for (auto [word, value] : listed) PAR_SetWord(expected, word, value);
  EXPECT_TRUE(SameRecord(glbParameterDemo, expected));
}

TEST_F(ParameterFile, DemoRecordIsSavedByteForByte) {
  glbParameter = glbParameterDemo;
  ASSERT_EQ(COM_WriteParameterToFile(Path("demo.par").c_str(), 50), 0);
  const std::string file = Read(Path("demo.par"));
  // 13 bytes for the section line, 50 entries of 13 bytes and 2 for the closing blank line: 13 +
  // 650 + 2 = 665.
  EXPECT_EQ(file.size(), 665u);
  EXPECT_EQ(file, kDemoFile);
}

TEST_F(ParameterFile, RecordsSurviveSavingAndLoading) {
  for (const QVS_PARAMETER& record : {glbParameterDemo, FullRecord()}) {
    glbParameter = record;
    ASSERT_EQ(COM_WriteParameterToFile(Path("trip.par").c_str(), 50), 0);
    EXPECT_EQ(Read(Path("trip.par")).size(), 665u);
    // Wipes the record between save and load; without this the comparison would pass even if the
    // reader did nothing.
    std::memset(&glbParameter, 0, sizeof glbParameter);
    ASSERT_EQ(COM_ReadParameterFromFile(Path("trip.par").c_str(), 50), 0);
    EXPECT_TRUE(SameRecord(glbParameter, record));
  }
}

TEST_F(ParameterFile, SignedAndLargeWordsAreWrittenAsTheir16Bits) {
  glbParameter = glbParameterDemo;
  glbParameter.range_up = 32767;
  glbParameter.offset_val = -1;
  ASSERT_EQ(COM_WriteParameterToFile(Path("s.par").c_str(), 50), 0);
  const std::string file = Read(Path("s.par"));
  // Word 6 is range_up and word 9 is offset_val: 32767 becomes 7FFF and -1 becomes FFFF.
  EXPECT_NE(file.find("06 = \"7FFF\"\r\n"), std::string::npos);
  EXPECT_NE(file.find("09 = \"FFFF\"\r\n"), std::string::npos);
  // The demo values 2000 and 0 replace the two special ones, so they can return only through the
  // file.
  glbParameter = glbParameterDemo;
  ASSERT_EQ(COM_ReadParameterFromFile(Path("s.par").c_str(), 50), 0);
  EXPECT_EQ(glbParameter.offset_val, -1);
  EXPECT_EQ(glbParameter.range_up, 32767);
}

TEST_F(ParameterFile, MissingKeyLoadsTheWordsBeforeItAndFails) {
  std::string text = kDemoFile;
  const size_t line = text.find("17 = ");
  // Counts up to and including the newline, so the whole line goes and no blank line stays in its
  // place.
  text.erase(line, text.find("\n", line) + 1 - line);
  const std::string path = Write("missing17.par", text);
  glbParameter = FullRecord();
  EXPECT_EQ(COM_ReadParameterFromFile(path.c_str(), 50), -3);
  for (int n = 0; n < PAR_WORD_COUNT; ++n) {
    // Words 0 to 16 come from the file, while 17 and later keep what was in memory: the reader
    // stores as it goes and stops at the gap without undoing anything. The conditional yields a
    // temporary record, which the const reference keeps alive for this pass.
    const QVS_PARAMETER& source = n < 17 ? glbParameterDemo : FullRecord();
    EXPECT_EQ(PAR_GetWord(glbParameter, n), PAR_GetWord(source, n)) << n;
  }
}

// Hand-written files: what the reader accepts besides the written layout.
TEST_F(ParameterFile, TolerantReaderAcceptsHandWrittenEntries) {
  struct Case {
    const char* name;
    const char* word17Line;
    uint16_t expected;
  };
  const Case cases[] = {
      {"no quotes, no blanks", "17=12", 0x0012},
      {"lower case", "17 = \"00ff\"", 0x00FF},
      {"prefix", "17 = \"0x1A\"", 0x001A},
      {"prefix and four digits", "17 = 0x0012", 0x0012},
      {"blanks around the key", "  17   =   \"BEEF\"  ", 0xBEEF},
      {"text after the digits", "17 = 12kg", 0x0012},
      {"bare prefix: its 0 is the number", "17 = 0x", 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = kDemoFile;
    const size_t line = text.find("17 = ");
    // Replaces the text up to the line end but not the line end itself, so the entry for word 18
    // stays on its own line.
    text.replace(line, text.find("\r\n", line) - line, c.word17Line);
    const std::string path = Write("hand.par", text);
    glbParameter = FullRecord();
    ASSERT_EQ(COM_ReadParameterFromFile(path.c_str(), 50), 0);
    // analog_pos_max is word 17. Digits are hexadecimal with or without a prefix, so 17=12 gives
    // 0x12, which is 18, and 12kg stops at the k with the same result.
    EXPECT_EQ(glbParameter.analog_pos_max, c.expected);
    // The neighbour, word 16, still loads its 0096 (150), so the odd line did not disturb the
    // entry before it.
    EXPECT_EQ(glbParameter.analog_pos_min, 150);
  }
}

// Files as editors on other systems save them: a byte order mark in front, lines ending in LF
// or in CR alone. Each reads as the file the program writes.
TEST_F(ParameterFile, ByteOrderMarkAndEveryKindOfLineEndAreRead) {
  auto withLineEnds = [](const std::string& lineEnd) {
    std::string text = kDemoFile;
    // Goes on searching behind the inserted line end, whose length differs from the two characters
    // it replaces.
    for (size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + lineEnd.size()))
      text.replace(at, 2, lineEnd);
    return text;
  };
  const std::string bom = "\xEF\xBB\xBF";
  // Ends in two newlines, one of entry 49 and one of the blank line; the last case cuts off both,
  // so the final entry stops at the end of the file.
  const std::string lf = withLineEnds("\n");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"byte order mark", bom + kDemoFile},
      {"LF", lf},
      {"CR alone", withLineEnds("\r")},
      {"byte order mark and CR alone", bom + withLineEnds("\r")},
      {"byte order mark and LF, none after the last entry", bom + lf.substr(0, lf.size() - 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("other.par", c.text);
    glbParameter = FullRecord();
    ASSERT_EQ(COM_ReadParameterFromFile(path.c_str(), 50), 0);
    EXPECT_TRUE(SameRecord(glbParameter, glbParameterDemo));
  }
  // Written again, it is the program's own layout.
  ASSERT_EQ(COM_WriteParameterToFile(Path("again.par").c_str(), 50), 0);
  EXPECT_EQ(Read(Path("again.par")), kDemoFile);
}

TEST_F(ParameterFile, SectionNameCaseOrderOtherSectionsAndCommentsDoNotMatter) {
  // The 00 under [Other] is a decoy: word 0 would become FFFF if the reader ignored sections.
  std::string text = "; saved by hand\r\n[Other]\r\n00 = \"FFFF\"\r\n[ PARAMETER ]\n";
  // Adding 100 and dropping the first character pads the key to two digits, so 7 becomes 107 and
  // then 07. The value is the same number in decimal digits, which the reader takes as
  // hexadecimal: entry 49 loads as 0x49, which is 73.
  for (int n = 49; n >= 0; --n)
    text += std::to_string(100 + n).substr(1) + " = \"" + std::to_string(n) + "\"\n";
  const std::string path = Write("upper.par", text);
  ASSERT_EQ(COM_ReadParameterFromFile(path.c_str(), 50), 0);
  EXPECT_EQ(PAR_GetWord(glbParameter, 0), 0x0);
  EXPECT_EQ(PAR_GetWord(glbParameter, 49), 0x49);
}

TEST_F(ParameterFile, BadValuesFailAtTheirWord) {
  // No digit at all, and values of more than four digits: these are refused, not cut to 16
  // bits, even when only leading zeros make them long; an over-long value is one of them.
  const std::string values[] = {"XYZ",   "\"\"",   "-1",      "12345",
                                "1FFFF", "000012", "0x00012", std::string(1 << 20, '0') + "1"};
  for (const std::string& value : values) {
    // Shortens the label, since the last value is over a million characters long.
    SCOPED_TRACE(value.substr(0, 12));
    std::string text = kDemoFile;
    const size_t line = text.find("20 = ");
    text.replace(line, text.find("\r\n", line) - line, std::string("20 = ") + value);
    const std::string path = Write("bad.par", text);
    glbParameter = FullRecord();
    // A key that is present with a bad value gives -4, unlike a missing key, which gives -3. A
    // prefix does not count towards the four digits: 0x00012 fails for its five digits after the
    // x.
    EXPECT_EQ(COM_ReadParameterFromFile(path.c_str(), 50), -4);
    EXPECT_EQ(PAR_GetWord(glbParameter, 19), 150) << "words before it are loaded";
    // The word keeps its old 0xB179 from FullRecord; neither the file's bad value nor a zero is
    // stored.
    EXPECT_EQ(PAR_GetWord(glbParameter, 20), PAR_GetWord(FullRecord(), 20)) << "it is not";
  }
}

TEST_F(ParameterFile, UnreadableFilesGiveAClearCode) {
  glbParameter = FullRecord();
  EXPECT_EQ(COM_ReadParameterFromFile(Path("does-not-exist.par").c_str(), 50), -2);
  // A folder instead of a file gives the same code as a missing one.
  EXPECT_EQ(COM_ReadParameterFromFile(home_.root().c_str(), 50), -2);
  // Binary junk is no parameter file: its section is missing.
  std::string junk;
  // 37 is odd, so the products run through all 256 byte values, zero bytes included, and repeat
  // that 16 times.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) & 0xFF);
  EXPECT_EQ(COM_ReadParameterFromFile(Write("junk.par", junk).c_str(), 50), -3);
  // A huge file is refused before it is parsed.
  std::string huge = kDemoFile;
  // The text in front is the complete valid demo file, so the size alone accounts for the refusal.
  huge += std::string(8 * 1024 * 1024, ';');
  EXPECT_EQ(COM_ReadParameterFromFile(Write("huge.par", huge).c_str(), 50), -2);
  // Holds after all four attempts: these failures come before any word is stored.
  EXPECT_TRUE(SameRecord(glbParameter, FullRecord()));
}

TEST_F(ParameterFile, SaveIntoAMissingFolderFails) {
  glbParameter = glbParameterDemo;
  // For a save, -4 means the file could not be written; the same number from the reader stands for
  // a bad value.
  EXPECT_EQ(COM_WriteParameterToFile(Path("no-such-folder/p.par").c_str(), 50), -4);
  EXPECT_FALSE(fs::exists(Path("no-such-folder")));
}

TEST_F(ParameterFile, FailedSaveKeepsTheOldFile) {
  glbParameter = glbParameterDemo;
  ASSERT_EQ(COM_WriteParameterToFile(Path("keep.par").c_str(), 50), 0);
  // Files may grow to 100 bytes only (tests run as root, so permissions cannot stop a write).
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Lowers the soft limit and leaves the hard one, so that the old value can be set again
  // afterwards. A full save needs 665 bytes and therefore fails part of the way.
  small.rlim_cur = 100;
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead, so this must come before the limit is set.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  // Differs from the saved record, so a file that was overwritten would not match the old content.
  glbParameter = FullRecord();
  const int result = COM_WriteParameterToFile(Path("keep.par").c_str(), 50);
  // Lifted before any check runs, because the limit applies to the whole process and would also
  // hit files the test program writes itself. The signal handler comes back after that, once the
  // limit can no longer trigger it.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(result, -4);
  EXPECT_EQ(Read(Path("keep.par")), kDemoFile);
  // No temporary file is left beside it.
  int files = 0;
  // Adds 1 for a regular file and 0 for anything else, so the expected total of 1 is keep.par
  // alone.
  for (const auto& entry : fs::directory_iterator(home_.root())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(ParameterFile, CountsBeyondTheRecordAreRefused) {
  glbParameter = glbParameterDemo;
  // The record has 50 words, numbered 0 to 49, so 51 is the first count past its end. It is
  // refused before a file is created.
  EXPECT_EQ(COM_WriteParameterToFile(Path("c.par").c_str(), 51), -3);
  EXPECT_FALSE(fs::exists(Path("c.par")));
  const std::string path = Write("ok.par", kDemoFile);
  // The file itself loads with a count of 50, so the count is what makes this call fail.
  EXPECT_EQ(COM_ReadParameterFromFile(path.c_str(), 51), -3);
}

}  // namespace
