// Recording of measured values, checked by reading the files back line by line: header, value
// lines by language and decimals, CR LF line ends, follow-on files and their limit, files that
// cannot be opened or written, disks that fill up in the middle of a line, follow-on names
// taken by links or other things, and a file opened in the middle of a measurement.
#include <sys/stat.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/QVSB_RECORDING.h"
#include "start_fixture.h"
#ifndef _WIN32
#include "support/comma_locale.h"
#include "support/tiny_file_system.h"
#endif

namespace {

namespace fs = std::filesystem;
using start_test::ReadLines;
using start_test::ValueOf;

const std::string kDemoHeader = "50000000;QVS B - Demo-Mode";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RecordTest : public start_test::StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    OpenStartWindow();  // demo mode: article 50000000, "QVS B - Demo-Mode", d = 0
  }
  void TearDown() override {
    StartWindowTest::TearDown();
    STA_ZeilenProDatei = STA_ZEILEN_PRO_DATEI;
    STA_MaxFolgeDateien = STA_MAX_FOLGEDATEIEN;
  }
  std::string File(const std::string& name) const { return home_.root() + "/" + name; }

  // Records one value after the other into `path`, which can take `room` bytes, until a write
  // fails: the file then holds its header and every value line whole, none cut off.
  void RecordUntilTheDiskIsFull(const std::string& path, long long room) {
    // The file's lines as the recording writes them (the header of the demo type).
    const std::string header = STA_Kopfzeilen();
    const long long lineLength =
        static_cast<long long>(STA_Wertzeile(1, 1234, 0, glb_system.sprache).size());
    // The room must end in the middle of a line, or nothing would be cut off.
    ASSERT_NE((room - static_cast<long long>(header.size())) % lineLength, 0);
    const long long fitting = (room - static_cast<long long>(header.size())) / lineLength;

    ASSERT_TRUE(ChooseRecordingFile(path));
    ASSERT_NE(fp, nullptr);
    int written = 0;
    while (written <= fitting && SpeichereMesswert(1234, 0) == 0) ++written;
    EXPECT_EQ(written, fitting);
    EXPECT_EQ(SpeichereMesswert(1234, 0), -1) << "the disk stays full";
    STA_SchliesseAufzeichnung();

    std::string expected = header;
    for (int line = 1; line <= fitting; ++line)
      expected += STA_Wertzeile(line, 1234, 0, glb_system.sprache);
    const std::string file = FileText(path);
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "ends with \""
                                  << file.substr(file.size() > 20 ? file.size() - 20 : 0) << "\"";
  }
};

// ---- File choice ------------------------------------------------------------------------

TEST_F(RecordTest, TheSaveDialogOffersCsvFilesAndLeavesTheUserFree) {
  ASSERT_TRUE(ChooseRecordingFile(File("free.csv")));
  const PopupRequest dialog = popups_.last();
  EXPECT_EQ(dialog.kind, PopupKind::FileSelect);
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.title, "");
  // The test program has no folder "data" beside it: the user's own folder is offered.
  EXPECT_EQ(dialog.directory, home_.customerFolder());
  EXPECT_EQ(dialog.pattern, "*.csv");
  EXPECT_TRUE(dialog.freedom.createFolders);
  EXPECT_TRUE(dialog.freedom.otherExtensions);
  EXPECT_NE(fp, nullptr);
}

// ---- Value lines ------------------------------------------------------------------------

struct LineCase {
  int sprache, decimals;
  double value;
  int line;
  const char* expected;
};

TEST_F(RecordTest, ValueLinesFollowLanguageAndDecimals) {
  const LineCase cases[] = {
      {0, 2, 123.45, 17, "    17;123,45"}, {1, 2, 123.45, 17, "    17;123.45"},
      {0, 0, 1500, 1, "     1;1500"},      {1, 1, 99.5, 65000, " 65000;99.5"},
      {2, 1, 12.5, 3, "     3;12,5"},      {3, 1, 12.5, 3, "     3;12.5"},
      {7, 1, 12.5, 3, "     3;12.5"},      {0, 3, -0.25, 123456, "123456;-0,250"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string path = File("line.csv");
    ASSERT_TRUE(ChooseRecordingFile(path));
    ASSERT_NE(fp, nullptr);
    glb_system.sprache = c.sprache;
    AnzahlZeilen = c.line;
    ASSERT_EQ(SpeichereMesswert(c.value, c.decimals), 0);
    STA_SchliesseAufzeichnung();
    UiSetCtrlDimmed(panel_, STARTPANEL_SPEICHERN, false);

    bool crlf = false;
    auto lines = ReadLines(path, &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kDemoHeader);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], c.expected);
  }
}

TEST(RecordNames, SplitAtTheLastPointOfTheFileName) {
  const struct {
    const char* name;
    const char* base;
    const char* extension;
  } cases[] = {
      {"werte.csv", "werte", "csv"}, {"a.b.csv", "a.b", "csv"},          {"werte", "werte", ""},
      {".csv", "", "csv"},           {"run.d/werte", "run.d/werte", ""}, {"werte.", "werte", ""},
  };
  for (const auto& c : cases) {
    std::string base = "x", extension = "x";
    SplitFilename(c.name, &base, &extension);
    EXPECT_EQ(base, c.base) << c.name;
    EXPECT_EQ(extension, c.extension) << c.name;
  }
  char text[] = "1.5;2.25.";
  STA_ErsetzePunktDurch(text, ',');
  EXPECT_STREQ(text, "1,5;2,25,");
}

// ---- Follow-on files --------------------------------------------------------------------

TEST_F(RecordTest, The65001stValueIsLineOneOfTheFirstFollowOnFile) {
  ASSERT_TRUE(ChooseRecordingFile(File("werte.csv")));
  for (int i = 1; i <= 65001; ++i) ASSERT_EQ(SpeichereMesswert(i, 0), 0) << "value " << i;
  STA_SchliesseAufzeichnung();

  auto first = ReadLines(File("werte.csv"));
  ASSERT_EQ(first.size(), 2u + 65000u);
  EXPECT_EQ(first[0], kDemoHeader);
  EXPECT_EQ(first[2], "     1;1");
  EXPECT_EQ(first.back(), " 65000;65000");
  bool crlf = false;
  auto second = ReadLines(File("werte_001.csv"), &crlf);
  EXPECT_TRUE(crlf);
  EXPECT_EQ(second, (std::vector<std::string>{kDemoHeader, "", "     1;65001"}));
  EXPECT_FALSE(fs::exists(File("werte_002.csv")));
}

// The first follow-on file of each chosen name: "_001" before the point of the extension; a
// name without a point is followed without one, a name ending in a point keeps it.
TEST_F(RecordTest, FollowOnNamesPutTheNumberBeforeTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"werte.csv", "werte_001.csv"},
      {"a.b.csv", "a.b_001.csv"},
      {"werte", "werte_001"},
      {"werte.", "werte_001."},
      {".csv", "_001.csv"},
#ifndef _WIN32
      // A point before a backslash starts no extension: no point in the follow-on name either.
      {"a.b\\c", "a.b\\c_001"},
#endif
  };
  STA_ZeilenProDatei = 1;
  int n = 0;
  for (auto [chosen, followOn] : cases) {
    SCOPED_TRACE(chosen);
    const fs::path dir = fs::path(File("names")) / std::to_string(++n);
    fs::create_directories(dir);
    ASSERT_TRUE(ChooseRecordingFile((dir / chosen).string()));
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(SpeichereMesswert(7, 0), 0);
    STA_SchliesseAufzeichnung();
    UiSetCtrlDimmed(panel_, STARTPANEL_SPEICHERN, false);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {chosen, followOn};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(ReadLines((dir / followOn).string()), (std::vector<std::string>{kDemoHeader, ""}));
  }
}

TEST_F(RecordTest, FollowOnFilesEndAfterTheLastNumberAndNamesWithoutPointKeepNoExtension) {
  // Two lines per file and three follow-on files: the ninth value passes the limit.
  STA_ZeilenProDatei = 2;
  STA_MaxFolgeDateien = 3;
  fs::create_directories(File("run.d"));
  ASSERT_TRUE(ChooseRecordingFile(File("run.d/messung")));
  Measure([] { return false; });  // ends by itself

  EXPECT_EQ(Status(), glb_texte[152]);
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  for (const char* name :
       {"run.d/messung", "run.d/messung_001", "run.d/messung_002", "run.d/messung_003"}) {
    auto lines = ReadLines(File(name));
    ASSERT_EQ(lines.size(), 4u) << name;
    EXPECT_EQ(lines[0], kDemoHeader) << name;
    EXPECT_EQ(lines[2].substr(0, 7), "     1;") << name;
    EXPECT_EQ(lines[3].substr(0, 7), "     2;") << name;
  }
  EXPECT_FALSE(fs::exists(File("run.d/messung_004")));
}

// ---- Files that cannot be used ----------------------------------------------------------

TEST_F(RecordTest, AFileThatCannotBeOpenedLeavesTheButtonUsable) {
  ASSERT_TRUE(ChooseRecordingFile(File("missing-folder/werte.csv")));
  EXPECT_EQ(fp, nullptr);
  EXPECT_EQ(Status(), glb_texte[151]);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));

  // Cancelling the dialog changes nothing either.
  UiSetCtrlString(panel_, STARTPANEL_MELDUNG, "");
  EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_SPEICHERN));  // no scripted answer: cancelled
  EXPECT_EQ(fp, nullptr);
  EXPECT_EQ(Status(), "");
}

// Linux devices, mounts, file-size limits, links and pipes: not built for the window tests
// under wine (tests/windows/window/window_tests_main.cpp lists them).
#ifndef _WIN32
TEST_F(RecordTest, AFullDeviceEndsTheMeasurementWithTheSavingError) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  ASSERT_TRUE(ChooseRecordingFile("/dev/full"));
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  // Stopped after 1000 polls at the latest: then the error went unnoticed.
  int polls = 0;
  Measure([&] { return ++polls > 1000; });
  EXPECT_EQ(Status(), glb_texte[152]);
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_START));
}

// ---- Disks that fill up -----------------------------------------------------------------

// Files may grow to `bytes` only while it lives, as on a disk with that much room: the write
// that crosses the limit is cut short, the next one fails (tests run as root, so permissions
// cannot stop a write).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(RecordTest, ADiskThatFillsMidLineKeepsOnlyWholeLines) {
  const std::string dir = File("tiny");
  TinyFileSystem tiny(dir);
  if (!tiny.mounted()) GTEST_SKIP() << "no file system can be mounted here";
  RecordUntilTheDiskIsFull(dir + "/werte.csv", tiny.capacity());
}

TEST_F(RecordTest, AFileThatReachesItsSizeLimitMidLineKeepsOnlyWholeLines) {
  FileSizeLimit limit(1000);
  RecordUntilTheDiskIsFull(File("limit.csv"), 1000);
}

TEST_F(RecordTest, AFullDiskEndsTheMeasurementWithTheSavingErrorAndWholeLines) {
  FileSizeLimit limit(1000);
  ASSERT_TRUE(ChooseRecordingFile(File("full.csv")));
  int polls = 0;
  Measure([&] { return ++polls > 1000; });
  EXPECT_EQ(Status(), glb_texte[152]);
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  const std::string file = FileText(File("full.csv"));
  EXPECT_GT(file.size(), 900u) << "it ended because the disk was full";
  bool crlf = false;
  auto lines = ReadLines(File("full.csv"), &crlf);
  EXPECT_TRUE(crlf) << "the last line is complete";
  ASSERT_GE(lines.size(), 3u);
  char lastNumber[16];
  std::snprintf(lastNumber, sizeof lastNumber, "%6zu;", lines.size() - 2);
  EXPECT_EQ(lines.back().substr(0, 7), lastNumber);
}

// ---- Follow-on names taken by something else ----------------------------------------------

// What may already stand at the first follow-on name. A link, a folder or a pipe is neither
// written through nor replaced; the recording ends at the roll-over instead.
TEST_F(RecordTest, FollowOnFilesAreWrittenOnlyAsRegularFiles) {
  enum class Thing { OldFile, LinkToFile, LinkToNowhere, Folder, Pipe };
  const struct {
    const char* name;
    Thing thing;
    bool written;
  } cases[] = {
      {"an old file is replaced", Thing::OldFile, true},
      {"a link to a file", Thing::LinkToFile, false},
      {"a link to no file", Thing::LinkToNowhere, false},
      {"a folder", Thing::Folder, false},
      {"a pipe nobody reads", Thing::Pipe, false},
  };
  STA_ZeilenProDatei = 2;
  STA_MaxFolgeDateien = 1;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::path(File("taken")) / std::to_string(++n);
    fs::create_directories(dir);
    const std::string followOn = (dir / "werte_001.csv").string();
    const std::string other = (dir / "other.txt").string();
    std::ofstream(other, std::ios::binary) << "someone else's file\n";
    switch (c.thing) {
      case Thing::OldFile:
        std::ofstream(followOn, std::ios::binary) << "an old recording\n";
        break;
      case Thing::LinkToFile:
        fs::create_symlink(other, followOn);
        break;
      case Thing::LinkToNowhere:
        fs::create_symlink((dir / "nowhere.csv").string(), followOn);
        break;
      case Thing::Folder:
        fs::create_directory(followOn);
        break;
      case Thing::Pipe:
        ASSERT_EQ(::mkfifo(followOn.c_str(), 0600), 0);
        break;
    }

    ASSERT_TRUE(ChooseRecordingFile((dir / "werte.csv").string()));
    Measure([] { return false; });  // ends by itself at the roll-over, or after one more file
    UiSetCtrlDimmed(panel_, STARTPANEL_SPEICHERN, false);

    EXPECT_EQ(Status(), glb_texte[152]);
    EXPECT_EQ(fp, nullptr);
    EXPECT_EQ(ReadLines((dir / "werte.csv").string()).size(), 4u) << "the chosen file is full";
    EXPECT_EQ(FileText(other), "someone else's file\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere.csv"));
    if (c.written) {
      auto lines = ReadLines(followOn);
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0], kDemoHeader);
    } else {
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(followOn)));
    }
  }
}

// The user chose this name and saw it in the dialog, so a link there is written through.
TEST_F(RecordTest, AChosenLinkIsWrittenThrough) {
  const std::string target = File("target.csv");
  fs::create_symlink(target, File("chosen.csv"));
  ASSERT_TRUE(ChooseRecordingFile(File("chosen.csv")));
  ASSERT_EQ(SpeichereMesswert(7, 0), 0);
  STA_SchliesseAufzeichnung();
  EXPECT_TRUE(fs::is_symlink(File("chosen.csv")));
  EXPECT_EQ(ReadLines(target), (std::vector<std::string>{kDemoHeader, "", "     1;7"}));
}

#endif  // _WIN32

// ---- Recording during a measurement -----------------------------------------------------

TEST_F(RecordTest, AFileOpenedDuringAMeasurementStartsAtLineOneWithTheNextValue) {
  glb_system.sprache = 1;
  int passes = 0;
  bool dimmedWhileOpen = false;
  Measure([&] {
    ++passes;
    if (passes == 5) {
      EXPECT_TRUE(ChooseRecordingFile(File("later.csv")));
    }
    if (passes == 6) dimmedWhileOpen = UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN);
    return passes >= 12;
  });
  EXPECT_TRUE(dimmedWhileOpen);
  auto lines = ReadLines(File("later.csv"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], kDemoHeader);
  EXPECT_EQ(lines[1], "");
  // The values after the opening, numbered from 1 without a gap.
  ASSERT_GE(lines.size() - 2, 5u);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%6zu;", i - 1);
    EXPECT_EQ(lines[i].substr(0, 7), expected);
  }
  EXPECT_EQ(std::stod(ValueOf(lines.back())), ShownValue());
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
}

}  // namespace

// ---- On a German desktop ----------------------------------------------------------------

// The C library follows the desktop's locale once the application object has started; the
// recording must not. A hundredths sensor's values, recorded under a comma locale, come out
// byte for byte as the program's language writes them.
#ifndef _WIN32  // a generated Linux locale
class RecordOnACommaDesktop : public start_test::StartWindowTest {
 protected:
  // Raw values 123.45, 1.00 and 655.35 mm, cycled.
  std::unique_ptr<SimulatedSensor> HundredthsSensor() {
    return Sensor(1, {"--article", "61040041", "--values", "12345,100,65535"});
  }
};

TEST_F(RecordOnACommaDesktop, WritesTheSeparatorOfTheProgramsLanguageOnly) {
  ScopedCommaLocale comma;
  ASSERT_TRUE(comma.active()) << "the comma locale could not be generated (localedef, locales)";
  const struct {
    int sprache;
    const char* values[3];
  } cases[] = {
      {1, {"123.45", "1.00", "655.35"}},
      {0, {"123,45", "1,00", "655,35"}},
  };
  auto sensor = HundredthsSensor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sprache);
    glb_system.sprache = c.sprache;
    INI_LeseSprachDatei(c.sprache, glb_texte);
    OpenStartWindow();
    ASSERT_EQ(glb_vorgaben.presets.decimals, 2);
    const std::string path = home_.root() + "/comma-" + std::to_string(c.sprache) + ".csv";
    ASSERT_TRUE(ChooseRecordingFile(path));
    MeasureValues(4);

    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const int valueLines = AnzahlZeilen - 1;  // the measurement ended within the first file
    ASSERT_GE(valueLines, 4);
    // The connection's probe took values too: the cycle starts where line 1 says.
    const std::string header = "61040041;QVS 70X-F 60 D2 I2QS\r\n\r\n";
    auto startsWith = [&](int phase) {
      const std::string line1 = std::string("     1;") + c.values[phase] + "\r\n";
      return content.str().compare(header.size(), line1.size(), line1) == 0;
    };
    int phase = 0;
    while (phase < 2 && !startsWith(phase)) ++phase;
    std::string expected = header;
    for (int line = 1; line <= valueLines; ++line) {
      char number[16];
      std::snprintf(number, sizeof number, "%6d;", line);
      expected += std::string(number) + c.values[(line - 1 + phase) % 3] + "\r\n";
    }
    EXPECT_EQ(content.str(), expected);
    UiDiscardPanel(panel_);
    glb_system.start_panel = -1;
  }
}
#endif  // _WIN32
