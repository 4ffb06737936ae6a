// What an end-of-line script asks of qvsctl: every sensor found in one call, a refusal when
// another sensor is on the port, waiting for a fixture to close, no write when the sensor
// already holds the record, a trace of the line, values with their time.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <regex>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "support/port_holder.h"
#include "support/sensor_records.h"

namespace {

// A record the checks let through; records of different bases differ in every reserved word.
std::vector<unsigned> RecordWithBase(unsigned base) {
  return sensor_records::Plausible(base);
}

// A parse error is only recorded as a failure and the test goes on. The object returned is then
// empty, so a lookup gives the default, such as an empty string or 0, and not a crash.
QJsonObject Json(const std::string& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  return doc.object();
}

// The simulator takes its identity as one text of six fields separated by commas. Only the first,
// the article, and the fifth, the serial number, differ between the tests here.
std::string Ident(const std::string& article, const std::string& serial) {
  return article + ",0815,B,230417," + serial + ",V01.07";
}

// Counts entries that equal the command as a whole, so a longer entry that merely contains it does
// not count.
long Count(const std::vector<std::string>& log, const std::string& command) {
  return std::count(log.begin(), log.end(), command);
}

class CtlProduction : public CtlTest {};

TEST_F(CtlProduction, ScanAllListsEverySensorWithItsPortAndSerial) {
  const std::map<int, std::string> serials = {{2, "0002"}, {5, "0005"}, {9, "0009"}};
  for (const auto& [port, serial] : serials)
    PlaceSensor(port, {"--pace", "--ident", Ident("12345678", serial)});
  // A port where nobody answers is left out.
  SilentLine silent(home_, 4);
  const ctl::Result r = ctl::Run({"scan", "--all", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = ctl::Lines(r.out);
  // The count is checked before the map is filled: a sensor listed twice would collapse into one
  // key below and go unnoticed.
  ASSERT_EQ(lines.size(), serials.size()) << r.out;
  std::map<int, std::string> found;
  for (const std::string& line : lines) {
    const QJsonObject o = Json(line);
    // A line without a numeric port lands under key 0, which is in no expected entry, so the
    // comparison of the maps fails. The order in which the ports are listed does not matter.
    found[o["port"].toInt()] = o["serial"].toString().toStdString();
  }
  EXPECT_EQ(found, serials);

  const ctl::Result text = ctl::Run({"scan", "--all"});
  ASSERT_EQ(text.status, 0) << text.err;
  // The text form is only sampled: the port of one sensor and the serial number of another, so
  // output that stops after the first sensor fails.
  EXPECT_NE(text.out.find("port: COM5\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("serial: 0009\n"), std::string::npos) << text.out;
}

TEST_F(CtlProduction, ScanOfPortsThatAreOnlyBusyIsStatus3) {
  PlaceSensor(3);
  PlaceSensor(6);
  // Both holders live to the end of the test, so the two ports stay in use for both forms of the
  // scan.
  PortHolder first({"--com", "3"}), second({"--com", "6"});
  ASSERT_TRUE(first.holds() && second.holds());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"scan"}, std::vector<std::string>{"scan", "--all"}}) {
    SCOPED_TRACE(args.size());
    std::vector<std::string> all = args;
    // The message is compared word for word, so its language has to be fixed.
    all.insert(all.end(), {"--language", "en"});
    const ctl::Result r = ctl::Run(all);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "qvsctl: Every port that exists is in use.\n");
  }
}

TEST_F(CtlProduction, AnotherSensorThanExpectedIsRefusedAndGetsNothing) {
  SimulatedSensor& sim = PlaceSensor(3, {"--ident", Ident("12345678", "0042")});
  const std::vector<unsigned> before = sim.parameterWords();
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), RecordWithBase(0x1100));
  struct Case {
    std::vector<std::string> expect;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"--expect-serial", "0041"},
       9,
       "qvsctl: COM3: Another sensor than expected, nothing sent: serial number 0042 (expected "
       "0041)\n"},
      {{"--expect-article", "61040011"},
       9,
       "qvsctl: COM3: Another sensor than expected, nothing sent: article 12345678 (expected "
       "61040011)\n"},
      {{"--expect-serial", "0042", "--expect-article", "12345678"},
       0,
       "qvsctl: COM3: Parameters written\n"},
  };
  // The order of the cases matters: the two refusals come first, while the sensor still holds the
  // record saved in before. The last case matches on both numbers and replaces it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The log is emptied for each case, so that the count of WP below covers this run alone.
    sim.clearLog();
    std::vector<std::string> args = {"write", file, "--port", "3", "--language", "en"};
    args.insert(args.end(), c.expect.begin(), c.expect.end());
    const ctl::Result r = ctl::Run(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(Count(sim.commandLog(), "WP"), c.status == 0 ? 1 : 0);
    if (c.status != 0) {
      EXPECT_EQ(sim.parameterWords(), before);
    }
  }
}

TEST_F(CtlProduction, WaitGivesTheFixtureTimeToCloseAndThePortTimeToBeFree) {
  // No port yet: the sensor is placed while qvsctl waits.
  // -v tells when the first attempt begins.
  ctl::Process waiting({"identify", "--port", "3", "--wait", "20", "--json", "-v"});
  // The sensor is placed only once a message has appeared. Placed earlier, it could already answer
  // the first attempt, and the waiting would not be tested.
  ASSERT_TRUE(ctl::WaitFor([&] { return !waiting.errSoFar().empty(); }, 10));
  PlaceSensor(3, {"--ident", Ident("12345678", "0033")});
  const ctl::Result placed = waiting.wait();
  ASSERT_EQ(placed.status, 0) << placed.err;
  EXPECT_EQ(Json(placed.out)["serial"].toString(), "0033");

  // A port in use until its holder lets it go.
  auto holder = std::make_unique<PortHolder>(std::vector<std::string>{"--com", "3"});
  ASSERT_TRUE(holder->holds());
  ctl::Process busy({"identify", "--port", "3", "--wait", "20", "-v"});
  ASSERT_TRUE(ctl::WaitFor([&] { return !busy.errSoFar().empty(); }, 10));
  // The holder sits in a unique_ptr so that it can be ended here, in the middle of the test, while
  // the second run is already trying the port. The sensor placed above is still there to answer.
  holder.reset();
  EXPECT_EQ(busy.wait().status, 0);

  // Without a sensor the wait ends with the status of the last attempt.
  SilentLine silent(home_, 7);
  // The wait may be a fraction of a second, which keeps this case short.
  const ctl::Result none = ctl::Run({"identify", "--port", "7", "--wait", "0.5"});
  EXPECT_EQ(none.status, 4);
}

TEST_F(CtlProduction, WriteIfDifferentSendsOnlyWhenTheSensorHoldsAnotherRecord) {
  SimulatedSensor& sim = PlaceSensor(3);
  const std::vector<unsigned> wanted = RecordWithBase(0x2400);
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), wanted);
  struct Case {
    const char* name;
    long writes;
    bool unchanged;
  };
  // The second case relies on the first: the run that writes leaves the record in the sensor, and
  // the same command then finds it there.
  for (const Case& c : {Case{"another record", 1, false}, Case{"the same record", 0, true}}) {
    SCOPED_TRACE(c.name);
    sim.clearLog();
    const ctl::Result r = ctl::Run({"write", "--if-different", "--json", "--port", "3", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(sim.commandLog(), "WP"), c.writes);
    const QJsonObject o = Json(r.out);
    EXPECT_EQ(o["unchanged"].toBool(), c.unchanged);
    EXPECT_EQ(o["sent"].toBool(), !c.unchanged);
    // True in both cases, also when nothing was sent: it tells that the sensor holds the record,
    // while sent tells whether this run put it on the line.
    EXPECT_TRUE(o["written"].toBool());
    EXPECT_EQ(sim.parameterWords(), wanted);
  }
  // Still the same sensor with the record from the loop, so this run too has nothing to send. The
  // text message goes to standard error.
  const ctl::Result text =
      ctl::Run({"write", "--if-different", "--port", "3", "--language", "en", file});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.err, "qvsctl: COM3: Unchanged: the sensor already holds the file's record.\n");
}

TEST_F(CtlProduction, DoubleVerboseTracesTheBytesOnTheLineWithTheirTimes) {
  PlaceSensor(3);
  const ctl::Result r = ctl::Run({"read", "-vv", "--port", "3", "-o", PathOf("r.par")});
  ASSERT_EQ(r.status, 0) << r.err;
  // A line of the trace is the time in seconds with six decimals, the direction, the bytes in
  // hexadecimal, and the same bytes as text between bars, as in "0.001234 > 50  |P|".
  const std::regex traceLine("^ *[0-9]+\\.[0-9]{6} [<>]( [0-9A-F]{2})+  \\|.*\\|$");
  std::vector<std::string> trace;
  double last = -1;
  for (const std::string& line : ctl::Lines(r.err)) {
    // Standard error also carries messages that are not part of the trace; they are passed over.
    if (!std::regex_match(line, traceLine)) continue;
    trace.push_back(line);
    // stod skips the leading spaces and stops at the blank before the direction, so the whole line
    // can be handed to it.
    const double seconds = std::stod(line);
    EXPECT_GE(seconds, last) << line;
    last = seconds;
  }
  ASSERT_FALSE(trace.empty()) << r.err;
  // The read command goes out and its echo comes back: "R" then "P", each echoed.
  const auto has = [&](const std::string& tail) {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const std::string& l) { return l.find(tail) != std::string::npos; });
  };
  // Matches only if P went out as a transmission of its own: both bytes sent together would read
  // "> 52 50" and not contain this text.
  EXPECT_TRUE(has("> 50  |P|"));
  // Left open at the end, because more received bytes may stand on the same line after the echo.
  EXPECT_TRUE(has("< 50"));
  // One -v names the device once, and traces nothing.
  const ctl::Result once = ctl::Run({"identify", "-v", "--port", "3"});
  EXPECT_EQ(ctl::Lines(once.err).size(), 1u) << once.err;
}

TEST_F(CtlProduction, ValuesAsJsonCarryTheTimeSinceTheStart) {
  PlaceSensor(3, {"--pace", "--value", "1500"});
  const ctl::Result r = ctl::Run({"values", "--count", "20", "--json", "--port", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  double last = 0;
  for (const std::string& line : ctl::Lines(r.out)) {
    // A line without the time yields -1, which is below the starting value 0 and fails the next
    // check. Equal times are allowed.
    const double seconds = Json(line)["seconds"].toDouble(-1);
    EXPECT_GE(seconds, last) << line;
    last = seconds;
  }
  // Twenty paced values take some milliseconds of line time.
  EXPECT_GT(last, 0.0);
}

}  // namespace
