// Every command of qvsctl on its success path, run as the real program against simulated
// sensors: the identification, the record as the window program saves and loads it, writing
// with its read-back, comparing, the factory reset and its question, and live values in the
// recording format.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <regex>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "platform/os/settings_store.h"
#include "support/sensor_records.h"

namespace {

// A record in which every word differs from its neighbours, so a shifted or swapped word shows.
std::vector<unsigned> SomeRecord() {
  // The words rise by 0x0101 from 0x1000, so both bytes change from one word to the next: word 1
  // is 0x1101, word 2 is 0x1202 and word 49 is 0x4131. A comparison thus also catches a shift by a
  // single byte.
  std::vector<unsigned> words;
  for (unsigned n = 0; n < 50; ++n) words.push_back(0x1000 + n * 0x0101);
  // In place of the 0x1909 the series would give, so that a word with its sign bit set goes
  // through every path that uses this record.
  words[9] = 0xFFFF;  // the signed word at -1
  return words;
}

// The simulator's record file: 50 hexadecimal words.
std::string SimRecordFile(const std::string& path, const std::vector<unsigned>& words) {
  // The stream closes when the function returns, so the file is complete on disk before the
  // returned path is handed to the simulator. Returning the path lets a caller write the file
  // inside the argument list of PlaceSensor.
  std::ofstream out(path);
  for (unsigned w : words) {
    // Four digits, a blank and the terminating zero take six bytes. This holds for 16-bit words; a
    // larger value would print more digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X ", w);
    out << hex;
  }
  out << "\n";
  return path;
}

// A customer file as the window program saves it.
// The words the window program's loader reads from `path` (empty when it refuses the file).
std::vector<unsigned> LoadedWords(const std::string& path) {
  // The loader leaves its result in the global glbParameter, from which the words are then picked
  // one by one, so a call replaces whatever record this test process held there. An empty vector
  // never equals a 50-word record, so a refused file fails the comparison in the caller.
  if (COM_ReadParameterFromFile(path.c_str(), 50) != 0) return {};
  std::vector<unsigned> words;
  for (int n = 0; n < 50; ++n) words.push_back(PAR_GetWord(glbParameter, n));
  return words;
}

// Parses one line of the program's --json output. A trailing newline is accepted, but anything
// else after the object is a parse error, so this also proves that the text holds a single
// document. The checks are EXPECT because ASSERT cannot be used in a function that returns a
// value; after a failure the caller gets an empty object, whose keys read as 0, false or "".
QJsonObject Json(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  EXPECT_TRUE(doc.isObject()) << line;
  return doc.object();
}

// An element that is not a number reads as 0, so words written as hexadecimal strings would not
// pass for the record.
std::vector<unsigned> JsonWords(const QJsonArray& array) {
  std::vector<unsigned> words;
  for (const QJsonValue& v : array) words.push_back(static_cast<unsigned>(v.toInt()));
  return words;
}

// Counts entries equal to the whole command text; an entry that only begins with it is not
// counted.
long Count(const std::vector<std::string>& log, const std::string& command) {
  return std::count(log.begin(), log.end(), command);
}

// The record that the dash test sends through standard input. The sensor there starts with
// SomeRecord, so finding this one in it afterwards shows that the input was really used.
std::vector<unsigned> RecordWithBaseForDash() {
  return sensor_records::Plausible(0x3300);
}

// Gives the tests that need a simulated sensor their suite name; PlaceSensor, PathOf, ports_ and
// home_ are inherited from CtlTest.
class CtlCommands : public CtlTest {};

// One sensor at number 3 gives both kinds of entry. The text form has eleven lines, ten ports and
// a closing note on the folder; the JSON form has one object per port and no note, hence ten.
TEST_F(CtlCommands, PortsListsTheTenNumbersWithTheirDevices) {
  SimulatedSensor& sim = PlaceSensor(3);
  const ctl::Result text = ctl::Run({"ports", "--language", "en"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = ctl::Lines(text.out);
  // An ASSERT, since the lines are indexed below and a shorter output would be read past its end.
  ASSERT_EQ(lines.size(), 11u) << text.out;
  EXPECT_EQ(lines[0], "COM1: Device: no link (not present)");
  EXPECT_EQ(lines[2], "COM3: Device: " + sim.devicePath());
  EXPECT_EQ(lines[9], "COM10: Device: no link (not present)");
  EXPECT_EQ(lines[10], "Only the links in this folder count: " + ports_);

  const ctl::Result json = ctl::Run({"--json", "ports"});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> objects = ctl::Lines(json.out);
  ASSERT_EQ(objects.size(), 10u);
  for (int port = 1; port <= 10; ++port) {
    // Ports count from 1 and lines from 0, so port 3 is objects[2].
    const QJsonObject o = Json(objects[port - 1]);
    EXPECT_EQ(o["port"].toInt(), port);
    EXPECT_EQ(o["present"].toBool(), port == 3);
    EXPECT_EQ(o["device"].toString().toStdString(), port == 3 ? sim.devicePath() : "");
  }
}

// The identification is set field by field in the simulator and comes back partly joined: 0815, B
// and 230417 become the batch 0815B230417. The type name is not among the fields given; the
// program has to find it from the article 61040011.
TEST_F(CtlCommands, IdentifyGivesTheIdentificationAndTypeAsTextAndJson) {
  PlaceSensor(4, {"--ident", "61040011,0815,B,230417,4711,V01.07"});
  const ctl::Result text = ctl::Run({"identify", "--port", "4"});
  ASSERT_EQ(text.status, 0) << text.err;
  // The newline belongs to the searched text, so the value must end there and a longer number that
  // begins the same way does not match.
  EXPECT_NE(text.out.find("article: 61040011\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("batch: 0815B230417\n"), std::string::npos);
  EXPECT_NE(text.out.find("type: QVS 70X-F 15 D2 QS\n"), std::string::npos);
  EXPECT_EQ(text.err, "");

  // Global options go after the command as well.
  const ctl::Result json = ctl::Run({"identify", "--json", "--port=4"});
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON results are one object per line, and a single sensor gives exactly one.
  ASSERT_EQ(ctl::Lines(json.out).size(), 1u);
  const QJsonObject o = Json(json.out);
  EXPECT_EQ(o["port"].toInt(), 4);
  EXPECT_EQ(o["article"].toString(), "61040011");
  EXPECT_EQ(o["batch"].toString(), "0815B230417");
  EXPECT_EQ(o["serial"].toString(), "4711");
  EXPECT_EQ(o["software"].toString(), "V01.07");
  EXPECT_EQ(o["type"].toString(), "QVS 70X-F 15 D2 QS");
}

TEST_F(CtlCommands, TheStoredPortIsTheDefaultAndADevicePathWinsOverThePort) {
  SimulatedSensor& sim = PlaceSensor(6);
  // Written by the test process and read by the program it starts: both use the same settings
  // store. Without a stored number the run below would have no way to know about port 6.
  ASSERT_EQ(SettingsWriteNumber("Port", 6), kSettingsOk);
  EXPECT_EQ(ctl::Run({"identify"}).status, 0);

  // The device directly, with --port naming a number that has no port at all.
  const ctl::Result direct =
      ctl::Run({"--json", "identify", "--port", "2", "--device", sim.devicePath()});
  // No sensor is placed at port 2, so success is possible only if the device path was used.
  ASSERT_EQ(direct.status, 0) << direct.err;
  const QJsonObject o = Json(direct.out);
  EXPECT_EQ(o["device"].toString().toStdString(), sim.devicePath());
  // The device path stands for the port, so a script finds the key it always reads.
  EXPECT_EQ(o["port"].toString().toStdString(), sim.devicePath());
  EXPECT_EQ(o["article"].toString(), "12345678");
}

TEST_F(CtlCommands, ScanFindsTheSensorAndStoresItsPortButNotTheChosenLanguage) {
  PlaceSensor(5);
  // Port 2 has no sensor, so the stored number must change to 5 for the test to pass. The language
  // is stored as 0 and the run is made in English, which would show if the option were saved too.
  ASSERT_EQ(SettingsWriteNumber("Port", 2), kSettingsOk);
  ASSERT_EQ(SettingsWriteNumber("Language", 0), kSettingsOk);
  const ctl::Result r = ctl::Run({"scan", "--json", "--language", "en"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Json(r.out)["port"].toInt(), 5);
  // Start values that differ from the expected 5 and 0, so a read that leaves them untouched
  // cannot look like a pass.
  int32_t port = 0, language = -1;
  EXPECT_EQ(SettingsReadNumber("Port", &port), kSettingsOk);
  EXPECT_EQ(SettingsReadNumber("Language", &language), kSettingsOk);
  EXPECT_EQ(port, 5);
  EXPECT_EQ(language, 0);
}

// The same record is read three ways, to standard output, to a file and as JSON. The first two
// must match the saved customer file byte for byte, and the file must also pass the window
// program's own loader.
TEST_F(CtlCommands, ReadGivesTheBytesTheWindowProgramSavesAndLoads) {
  const std::vector<unsigned> record = SomeRecord();
  PlaceSensor(3, {"--params-file", SimRecordFile(PathOf("sim.txt"), record)});
  const std::string saved = ctl::SavedCustomerFile(PathOf("saved.par"), record);

  const ctl::Result out = ctl::Run({"read", "--port", "3"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, ctl::ReadFile(saved));

  const ctl::Result file = ctl::Run({"read", "--port", "3", "-o", PathOf("read.par")});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(file.out, "");
  EXPECT_EQ(ctl::ReadFile(PathOf("read.par")), ctl::ReadFile(saved));
  EXPECT_EQ(LoadedWords(PathOf("read.par")), record);

  const ctl::Result json = ctl::Run({"read", "--port", "3", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // Word 9 matters here: it has to arrive as 65535. A signed -1 would turn into 0xFFFFFFFF in
  // JsonWords and differ from the 0xFFFF of the record.
  EXPECT_EQ(JsonWords(Json(json.out)["words"].toArray()), record);
}

TEST_F(CtlCommands, WriteSendsAFileTheWindowProgramSavedAndReadsItBack) {
  SimulatedSensor& sim = PlaceSensor(3);
  std::vector<unsigned> wanted = sensor_records::Plausible(0x1000);
  const std::string file = ctl::SavedCustomerFile(PathOf("customer.par"), wanted);
  // Whatever was logged before the write is dropped, so the WP and RP found below belong to this
  // run.
  sim.clearLog();

  const ctl::Result r = ctl::Run({"write", file, "--port", "3", "--language", "en"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qvsctl: COM3: Parameters written\n");
  EXPECT_EQ(sim.parameterWords(), wanted);
  // Sent, then read back: the read-back is what proves the sensor holds the file's record.
  const std::vector<std::string> log = sim.commandLog();
  // The search for RP starts at the WP found here, not at the beginning, because a read before the
  // write would prove nothing about what the sensor holds now.
  const auto wp = std::find(log.begin(), log.end(), "WP");
  ASSERT_NE(wp, log.end());
  EXPECT_NE(std::find(wp, log.end(), "RP"), log.end());

  // The sensor already holds this record from the first run. The plain command sends it all the
  // same, so "sent" is true and "unchanged" is false. The file name also stands after the options
  // here, and before them in the first run.
  const ctl::Result json = ctl::Run({"write", "--json", "--port", "3", file});
  ASSERT_EQ(json.status, 0) << json.err;
  const QJsonObject o = Json(json.out);
  EXPECT_TRUE(o["written"].toBool());
  EXPECT_TRUE(o["sent"].toBool());
  EXPECT_FALSE(o["unchanged"].toBool());
  EXPECT_TRUE(o["differences"].toArray().isEmpty());

  // -q leaves the results alone and silences everything else.
  const ctl::Result quiet = ctl::Run({"write", "-q", "--port", "3", file});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");
}

TEST_F(CtlCommands, ADashIsStandardOutputForOAndStandardInputForAFile) {
  const std::vector<unsigned> record = SomeRecord();
  SimulatedSensor& sim =
      PlaceSensor(3, {"--params-file", SimRecordFile(PathOf("sim.txt"), record)});
  const std::string saved = ctl::SavedCustomerFile(PathOf("saved.par"), record);
  const ctl::Result read = ctl::Run({"read", "--port", "3", "-o", "-"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, ctl::ReadFile(saved));
  // The relative name is looked up in the test's working directory, where a program that took the
  // dash for a file name would have left its output.
  EXPECT_FALSE(std::filesystem::exists("-"));

  // A file named "-" is reached through "./-"; "-" alone is standard input.
  const std::vector<unsigned> wanted = RecordWithBaseForDash();
  ctl::Streams input;
  // This is the path of the file whose content becomes standard input, not the content itself. The
  // same setting serves both processes below, and each reads the file from its start.
  input.input = ctl::SavedCustomerFile(PathOf("wanted.par"), wanted);
  const ctl::Result write = ctl::Process({"write", "--port", "3", "-"}, input).wait();
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_EQ(sim.parameterWords(), wanted);
  const ctl::Result compare = ctl::Process({"compare", "--port", "3", "-"}, input).wait();
  EXPECT_EQ(compare.status, 0) << compare.err;
}

// The exit status carries the result: 0 when all words agree, with no output, and 1 when some
// differ, with one line for each in rising word order.
TEST_F(CtlCommands, CompareListsTheWordsThatDiffer) {
  const std::vector<unsigned> record = SomeRecord();
  PlaceSensor(3, {"--params-file", SimRecordFile(PathOf("sim.txt"), record)});
  const ctl::Result same =
      ctl::Run({"compare", "--port", "3", ctl::SavedCustomerFile(PathOf("same.par"), record)});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "");

  std::vector<unsigned> other = record;
  // One word in the middle and the last one, so a comparison that stops early is noticed. 0x0012
  // also shows that the text keeps leading zeros; with record[17] = 0x2111 the line reads "17:
  // sensor 2111, file 0012".
  other[17] = 0x0012;
  other[49] = 0xABCD;
  const std::string file = ctl::SavedCustomerFile(PathOf("other.par"), other);
  const ctl::Result text = ctl::Run({"compare", "--port", "3", file});
  EXPECT_EQ(text.status, 1) << text.err;
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "17: sensor %04X, file 0012\n49: sensor %04X, file ABCD\n", record[17], record[49]);
  EXPECT_EQ(text.out, expected);

  const ctl::Result json = ctl::Run({"compare", "--port", "3", file, "--json"});
  EXPECT_EQ(json.status, 1);
  const QJsonObject o = Json(json.out);
  EXPECT_FALSE(o["equal"].toBool());
  const QJsonArray differences = o["differences"].toArray();
  ASSERT_EQ(differences.size(), 2);
  EXPECT_EQ(differences[0].toObject()["word"].toInt(), 17);
  // JSON gives the words as plain numbers, not hexadecimal text: 0x2111 is 8465 here and the
  // file's 0x12 is 18.
  EXPECT_EQ(differences[0].toObject()["sensor"].toInt(), int(record[17]));
  EXPECT_EQ(differences[0].toObject()["file"].toInt(), 0x12);
  EXPECT_EQ(differences[1].toObject()["word"].toInt(), 49);
}

// Runs the four combinations against one simulator. A reset must be confirmed by the option or by
// an answer on a terminal; otherwise the program ends with status 2 and the sensor never receives
// WFS.
TEST_F(CtlCommands, ResetNeedsYesOrAYesOnATerminal) {
  struct Case {
    const char* name;
    bool yesOption, terminal;
    // Used only when `terminal` is set; the other cases leave it empty.
    const char* typed;
    int status;
    long resets;
  };
  const Case cases[] = {
      {"--yes without a terminal", true, false, "", 0, 1},
      {"no --yes, no terminal", false, false, "", 2, 0},
      {"a yes on the terminal", false, true, "j\n", 0, 1},
      {"a no on the terminal", false, true, "n\n", 2, 0},
  };
  SimulatedSensor& sim = PlaceSensor(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator lives through all four cases, so without this the count of WFS would include
    // the resets of earlier ones.
    sim.clearLog();
    std::vector<std::string> args = {"reset", "--port", "3"};
    if (c.yesOption) args.push_back("--yes");
    ctl::Process process(args, c.terminal);
    // The answer is typed only after the question has appeared, which also lets its full text be
    // compared before the terminal's further output mixes in. No language is given to the run, and
    // the question comes in German, so "j" is the yes.
    if (c.terminal) {
      ASSERT_TRUE(
          ctl::WaitFor([&] { return process.errSoFar().find("[j/N]") != std::string::npos; }, 10));
      // Asked once the sensor is known: its port and serial number.
      EXPECT_EQ(process.errSoFar(),
                "COM3, Seriennummer 4711: "
                "Sollen alle Parameter auf Werkseinstellung zurückgesetzt werden? [j/N] ");
      process.answer(c.typed);
    }
    // The process has ended before the log is examined, so a late command cannot be missed.
    const ctl::Result r = process.wait();
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(Count(sim.commandLog(), "WFS"), c.resets);
    // The record after the reset is read, as the window program does.
    if (c.resets == 1) {
      EXPECT_EQ(sim.commandLog().back(), "RP");
    }
  }
}

// Raw 12345 becomes 123,45 in German and 123.45 in English; the header, the line number and the
// line ends stay the same.
TEST_F(CtlCommands, ValuesInTheRecordingFormatOfTheLanguage) {
  PlaceSensor(3, {"--article", "61040011", "--value", "12345"});
  struct Case {
    const char* language;
    const char* line;
  };
  // Each `line` is itself a format for the line number. The number field is six wide, so the five
  // blanks are right only for numbers of one digit, which the count of 3 guarantees.
  for (const Case& c : {Case{"de", "     %d;123,45\r\n"}, Case{"en", "     %d;123.45\r\n"}}) {
    SCOPED_TRACE(c.language);
    const ctl::Result r =
        ctl::Run({"values", "--count", "3", "--port", "3", "--language", c.language});
    ASSERT_EQ(r.status, 0) << r.err;
    // Article and type name, then an empty line, all with carriage return and line feed, as in the
    // file that `values -o` writes.
    std::string expected = "61040011;QVS 70X-F 15 D2 QS\r\n\r\n";
    for (int n = 1; n <= 3; ++n) {
      char line[64];
      std::snprintf(line, sizeof line, c.line, n);
      expected += line;
    }
    EXPECT_EQ(r.out, expected);
  }

  const ctl::Result json = ctl::Run({"values", "--count", "2", "--port", "3", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> objects = ctl::Lines(json.out);
  ASSERT_EQ(objects.size(), 2u);
  // The second object is taken to show that the line number counts up from 1. It carries both the
  // scaled value, 123.45, and the sensor's raw 12345.
  const QJsonObject second = Json(objects[1]);
  EXPECT_EQ(second["line"].toInt(), 2);
  EXPECT_DOUBLE_EQ(second["value"].toDouble(), 123.45);
  EXPECT_EQ(second["raw"].toInt(), 12345);
}

TEST_F(CtlCommands, ValuesForAGivenTimeEndOnTheirOwn) {
  PlaceSensor(3, {"--value", "1500"});
  // The time is measured around the whole run, including the start and end of the process. It can
  // therefore only be longer than the 0.5 s asked for, and the upper limit is wide to allow for a
  // slow machine.
  const auto start = std::chrono::steady_clock::now();
  const ctl::Result r = ctl::Run({"values", "--seconds", "0.5", "--port", "3", "--json"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GE(seconds, 0.5);
  EXPECT_LT(seconds, 5.0);
  // More than ten lines show that values came in throughout the time and not just once.
  EXPECT_GT(ctl::Lines(r.out).size(), 10u);
}

TEST_F(CtlCommands, ValuesToAFileGoOnInAFollowOnFileAfter65000) {
  PlaceSensor(3, {"--value", "1500"});
  const std::string chosen = PathOf("werte.csv");
  // Two values more than one file holds: 65000 lines go to werte.csv and the remaining two to
  // werte_001.csv, the number being put before the extension.
  const ctl::Result r = ctl::Run({"values", "--count", "65002", "--port", "3", "-o", chosen}, 240);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string header = "12345678;QVS 70X-B 2000 D0 I2QAS\r\n\r\n";
  const std::string first = ctl::ReadFile(chosen);
  // A line is a number field of 6, the semicolon, the 4 digits of 1500 and two bytes of line end,
  // together 13. Checking the size first makes the substr calls below start within the text.
  ASSERT_EQ(first.size(), header.size() + 65000 * 13) << "header and 65000 lines of 13 bytes";
  EXPECT_EQ(first.substr(0, header.size() + 13), header + "     1;1500\r\n");
  EXPECT_EQ(first.substr(first.size() - 13), " 65000;1500\r\n");
  // The follow-on file repeats the header and its line numbers begin again at 1, so it can be read
  // without the first one.
  EXPECT_EQ(ctl::ReadFile(PathOf("werte_001.csv")), header + "     1;1500\r\n     2;1500\r\n");
}

// Needs no sensor, so it is a plain test outside the fixture and brings its own temporary settings
// folder, which has to live as long as the runs below.
TEST(CtlUsage, HelpVersionAndUsageErrors) {
  TempSettingsHome home;
  const ctl::Result help = ctl::Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("130 interrupted"), std::string::npos);
  // The two blanks in front match the indented list of commands; a mention of the word in running
  // text with one blank would not do.
  for (const char* command :
       {"ports", "scan", "identify", "read", "write", "check", "compare", "reset", "values"})
    EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command;
  EXPECT_NE(help.out.find("7   the record is refused"), std::string::npos);
  const ctl::Result version = ctl::Run({"identify", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("qvsctl (QVSPAR) ") + QVSPAR_VERSION + "\n");

  // One entry for each way to go wrong: no command or an unknown one, too few or too many files, a
  // value missing or out of range (ports run from 1 to 10), options that exclude each other,
  // options that do not go with the command, and a value given to a plain flag. Each must give
  // status 2, leave standard output empty and point to the help.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"flash"},
      {"write"},
      {"compare", "a.par", "b.par"},
      {"identify", "extra"},
      {"identify", "--port", "11"},
      {"identify", "--port", "0"},
      {"identify", "--port"},
      {"identify", "--language", "fr"},
      {"identify", "--count", "3"},
      {"values", "--count", "3", "--seconds", "1"},
      {"values", "--count", "0"},
      {"values", "--seconds", "-1"},
      {"identify", "-o", "x.par"},
      {"read", "--yes"},
      {"scan", "--device", "/dev/null"},
      {"identify", "--json=1"},
      {"identify", "--frobnicate"},
      {"check"},
      {"check", "--type", "a.par"},
      {"read", "--force"},
      {"write", "--force=1", "a.par"},
      {"write", "--type", "12345678", "a.par"},
  };
  for (const std::vector<std::string>& args : wrong) {
    const ctl::Result r = ctl::Run(args);
    // Put together only for the failure message, to tell which entry of the list failed.
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_EQ(r.out, "") << joined;
    EXPECT_NE(r.err.find("'qvsctl --help'"), std::string::npos) << joined;
  }
}

// Runs each wrong command line twice. As text, the message goes to standard error behind "qvsctl:
// "; with --json the same message, without that prefix, is the "error" of an object on standard
// output. The language option has to take effect even when the command is unknown, and on either
// side of it.
TEST_F(CtlCommands, UsageErrorsAreInTheRunsLanguageAndJsonWithJson) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"flash", "--language", "de"}, "Unbekannter Befehl: flash"},
      {{"flash", "--language", "en"}, "Unknown command: flash"},
      {{"identify", "--port", "11", "--language", "en"},
       "Missing or invalid value: --port N (1-10)"},
      {{"--language", "en", "read", "--yes"},
       "The option does not go with this command: --yes (read)"},
      {{"--language", "de", "values", "--count", "2", "--seconds", "1"},
       "Nur eine dieser Optionen: --count, --seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const ctl::Result text = ctl::Run(c.args);
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, "");
    // at() throws when there is no line at all, which the test framework reports as a failure
    // instead of reading past the end.
    EXPECT_EQ(ctl::Lines(text.err).at(0), std::string("qvsctl: ") + c.error);
    std::vector<std::string> json = c.args;
    // Appended last, so the option is honoured even after the argument that causes the error.
    json.push_back("--json");
    const ctl::Result r = ctl::Run(json);
    EXPECT_EQ(r.status, 2);
    const QJsonObject o = Json(r.out);
    EXPECT_EQ(o["status"].toInt(), 2);
    EXPECT_EQ(o["error"].toString().toStdString(), c.error);
  }
}

TEST_F(CtlCommands, DoubleDashCombinedFlagsAndHelpPerCommand) {
  SimulatedSensor& sim = PlaceSensor(3);
  // A customer file whose name begins with a dash, after "--".
  const std::vector<unsigned> wanted = sensor_records::Plausible(0x3400);
  ctl::SavedCustomerFile(PathOf("-x.par"), wanted);
  // PathOf gives a path that does not begin with a dash, so the shell first changes to the folder
  // and the file can be named by its bare "-x.par". Without "--" that name would be taken for an
  // option.
  const std::string cd = "cd '" + home_.root() + "' && '" + QVSCTL_PATH + "' ";
  // std::system returns 0 here only if both the change of folder and the program succeeded.
  EXPECT_EQ(std::system((cd + "write -q --port 3 -- -x.par").c_str()), 0);
  EXPECT_EQ(sim.parameterWords(), wanted);

  // "-qv" is "-q -v": quiet wins, nothing on standard error.
  const ctl::Result combined = ctl::Run({"identify", "-qv", "--port", "3"});
  EXPECT_EQ(combined.status, 0);
  EXPECT_EQ(combined.err, "");
  EXPECT_NE(combined.out.find("serial: "), std::string::npos);

  const ctl::Result help = ctl::Run({"help", "write"});
  const ctl::Result flag = ctl::Run({"write", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, flag.out);
  // rfind with position 0 can match only at the very start, so the result 0 means that the help
  // begins with this usage line.
  EXPECT_EQ(
      help.out.rfind("Usage: qvsctl [options] write [--if-different] [--force] FILE.par\n", 0), 0u)
      << help.out;
  EXPECT_EQ(help.out.find("compare FILE.par"), std::string::npos) << "one command only";
  // Help for a command that does not exist is a usage error like the command itself.
  EXPECT_EQ(ctl::Run({"help", "flash"}).status, 2);
}

}  // namespace
