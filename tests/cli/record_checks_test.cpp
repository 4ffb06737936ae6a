// qvsctl and the record's rules: write refuses what the checks or the type's limits refuse and
// sends nothing unless --force, check judges a file without sending, and --json names every
// word by its field. The simulator plays the type of the table's second row (100 to 2000 mm,
// no decimals, without output Q3).
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string>
#include <vector>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "support/sensor_records.h"

namespace {

// Text that is not a JSON object is recorded as a failure and gives an empty object, so the
// lookups that follow return defaults.
QJsonObject Json(const std::string& line) {
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
  EXPECT_TRUE(doc.isObject()) << line;
  return doc.object();
}

// Looks at the log since it was last cleared, so a test calls clearLog before the run it wants to
// judge.
bool Sent(const SimulatedSensor& sim) {
  const std::vector<std::string> log = sim.commandLog();
  return std::find(log.begin(), log.end(), "WP") != log.end();
}

// Q1's lower switch point above the upper one, analog minimum equal to the maximum, a filter
// that does not exist.
std::vector<unsigned> Implausible() {
  // Starts from a record that passes, so that each finding comes from a word changed below.
  std::vector<unsigned> words = sensor_records::Plausible(0x100);
  // Words 19 and 20 are Q1's lower and upper switch point: 900 above 800 breaks their order,
  // though both values lie within 100 to 2000 mm.
  words[19] = 900;
  words[20] = 800;
  // Words 16 and 17 are the two ends of the analog output; equal values leave no span between
  // them.
  words[16] = words[17] = 700;
  words[1] = 7;
  return words;
}

// Q1's switch points at 11000 and 12000 mm on a 2000 mm type.
std::vector<unsigned> BeyondTheType() {
  std::vector<unsigned> words = sensor_records::Plausible(0x100);
  // The lower point stays below the upper one, so the order is right and only the limits of the
  // type are broken, once for each word.
  words[19] = 11000;
  words[20] = 12000;
  return words;
}

class CtlRecordChecks : public CtlTest {};

TEST_F(CtlRecordChecks, WriteRefusesWithStatus7AndSendsNothing) {
  struct Case {
    const char* name;
    std::vector<unsigned> words;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"implausible",
       Implausible(),
       {"Output Q1 \u2013 Upper switch point: Lower switch point must not be greater than upper "
        "switch point!",
        "Analog output \u2013 Position min. value: Position min. value must not be the same as "
        "max. "
        "value!",
        "Application \u2013 Measure filter: 7 is none of the field's items."}},
      {"beyond the type",
       BeyondTheType(),
       {"Output Q1 \u2013 Lower switch point: 11000 mm does not fit, allowed are 100 mm to 2000 "
        "mm.",
        "Output Q1 \u2013 Upper switch point: 12000 mm does not fit, allowed are 100 mm to 2000 "
        "mm."}},
  };
  SimulatedSensor& sim = PlaceSensor(3);
  // Taken once for all cases: as every one of them is refused, the sensor must still hold this
  // record after the last.
  const std::vector<unsigned> before = sim.parameterWords();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = ctl::SavedCustomerFile(PathOf("refused.par"), c.words);
    sim.clearLog();
    const ctl::Result r = ctl::Run({"write", file, "--port", "3", "--language", "en"});
    EXPECT_EQ(r.status, 7) << r.err;
    // The findings go to standard output and the verdict to standard error. The lines are compared
    // in full and in order, so an additional finding fails as well.
    EXPECT_EQ(ctl::Lines(r.out), c.lines);
    EXPECT_EQ(r.err, "qvsctl: Record refused, nothing sent (--force sends it anyway).\n");
    EXPECT_FALSE(Sent(sim));
    EXPECT_EQ(sim.parameterWords(), before);
  }

  const ctl::Result json = ctl::Run(
      {"write", "--json", "--port", "3", ctl::SavedCustomerFile(PathOf("j.par"), Implausible())});
  EXPECT_EQ(json.status, 7);
  // With --json a refused write gives two objects, each on its own line: first the findings, then
  // the closing one with the status.
  const QJsonObject o = Json(ctl::Lines(json.out).at(0));
  EXPECT_FALSE(o["written"].toBool());
  const QJsonArray findings = o["findings"].toArray();
  // Asserted before the entries are read by index. They come in the order of the text lines above:
  // switch point, analog output, filter.
  ASSERT_EQ(findings.size(), 3);
  EXPECT_EQ(findings[0].toObject()["field"].toString(), "q1_up_sw_point");
  EXPECT_EQ(findings[2].toObject()["field"].toString(), "measure_filter");
  EXPECT_EQ(Json(ctl::Lines(json.out).at(1))["status"].toInt(), 7);
  // The log was last cleared before the final case of the loop, so this covers that run and the
  // JSON run together.
  EXPECT_FALSE(Sent(sim));
}

TEST_F(CtlRecordChecks, ForceSendsARefusedRecordAndSaysSo) {
  SimulatedSensor& sim = PlaceSensor(3);
  const std::vector<unsigned> words = BeyondTheType();
  const std::string file = ctl::SavedCustomerFile(PathOf("forced.par"), words);
  sim.clearLog();
  const ctl::Result r = ctl::Run({"write", "--force", file, "--port", "3", "--language", "en"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Sent(sim));
  // The simulator stores the words as they come, so 11000 and 12000 arrive unaltered and are not
  // cut to the type's limits.
  EXPECT_EQ(sim.parameterWords(), words);
  // With --force the findings move to standard error, as a warning beside a write that succeeds,
  // and standard output stays empty.
  EXPECT_NE(r.err.find("12000 mm does not fit"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Record sent despite the refusal (--force)."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("COM3: Parameters written\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CtlRecordChecks, CheckJudgesAFileWithoutSending) {
  const std::string good = ctl::SavedCustomerFile(PathOf("good.par"), sensor_records::Plausible(7));
  const std::string bad = ctl::SavedCustomerFile(PathOf("bad.par"), BeyondTheType());
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // the first line of standard output
  };
  // Without a sensor: the type given by its article number (the table's second row).
  const Case withoutSensor[] = {
      {{"check", good, "--type", "12345678"},
       0,
       "The record passes the checks and the limits of the type."},
      {{"check", bad, "--type", "12345678"}, 7, "Output Q1 \u2013 Lower switch point: 11000 mm"},
      {{"check", bad, "--type", "98765432"}, 2, ""},
      {{"check", bad, "--port", "3"}, 3, ""},  // no sensor at the port and no --type
      {{"check", "--force", bad, "--type", "12345678"}, 2, ""},
  };
  // These runs must come before the sensor is placed below, because the case with --port 3 expects
  // status 3 from a port that is not there. Status 2 stands for calls refused as such: an article
  // number that is not in the table, or --force together with check.
  for (const Case& c : withoutSensor) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--language", "en"});
    const ctl::Result r = ctl::Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
  // With one: its type, and nothing is sent.
  SimulatedSensor& sim = PlaceSensor(3);
  sim.clearLog();
  // Without --type the limits come from the sensor at the port. German is asked for here, so the
  // findings are checked in a second language too.
  const ctl::Result r = ctl::Run({"check", bad, "--port", "3", "--language", "de"});
  EXPECT_EQ(r.status, 7);
  // The second line is the upper switch point; the first is the finding for the lower one, as in
  // the English case.
  EXPECT_EQ(ctl::Lines(r.out).at(1),
            "Ausgang Q1 \u2013 Oberer Schaltpunkt: 12000 mm passt nicht, erlaubt sind 100 mm bis "
            "2000 mm.");
  EXPECT_FALSE(Sent(sim));
}

TEST_F(CtlRecordChecks, JsonNamesEveryWordByItsField) {
  const std::vector<unsigned> record = sensor_records::Plausible(0x30);
  {
    // The inner block closes the file, and so flushes it, before the simulator is started with it.
    // The words are written in hexadecimal without a prefix, so 48 stands there as 30.
    std::ofstream out(PathOf("sim.txt"));
    for (unsigned w : record) out << std::hex << w << " ";
  }
  PlaceSensor(3, {"--params-file", PathOf("sim.txt")});
  const ctl::Result read = ctl::Run({"read", "--json", "--port", "3"});
  ASSERT_EQ(read.status, 0) << read.err;
  const QJsonArray fields = Json(read.out)["fields"].toArray();
  // Every word has an entry, the reserved ones included, so an index into the array is also the
  // number of the word.
  ASSERT_EQ(fields.size(), 50);
  const QJsonObject q1Up = fields[20].toObject();
  EXPECT_EQ(q1Up["word"].toInt(), 20);
  EXPECT_EQ(q1Up["field"].toString(), "q1_up_sw_point");
  EXPECT_EQ(q1Up["value"].toInt(), int(record[20]));
  EXPECT_EQ(q1Up["unit"].toString(), "mm");
  // Word 9 is signed: 0xFFFE in the record has to appear as -2, not as 65534.
  EXPECT_EQ(fields[9].toObject()["value"].toInt(), int(static_cast<int16_t>(record[9])));
  EXPECT_EQ(fields[40].toObject()["field"].toString(), "q1_awt");
  EXPECT_EQ(fields[40].toObject()["unit"].toString(), "");
  // A reserved word has no name of its own and is named by its number.
  EXPECT_EQ(fields[45].toObject()["field"].toString(), "reserved_45");

  std::vector<unsigned> other = record;
  // One word raised by 1 is enough for a difference, and the other 49 must not be reported.
  other[24] = record[24] + 1;
  const ctl::Result compare = ctl::Run(
      {"compare", "--json", "--port", "3", ctl::SavedCustomerFile(PathOf("o.par"), other)});
  // Status 1 means that the records differ; the comparison itself went well.
  EXPECT_EQ(compare.status, 1) << compare.err;
  const QJsonArray differences = Json(compare.out)["differences"].toArray();
  ASSERT_EQ(differences.size(), 1);
  const QJsonObject d = differences[0].toObject();
  EXPECT_EQ(d["field"].toString(), "q2_up_sw_point");
  EXPECT_EQ(d["unit"].toString(), "mm");
  // The two sides must not be swapped: the sensor still has the original word, and the file the
  // one raised by 1.
  EXPECT_EQ(d["sensor_value"].toInt(), int(record[24]));
  EXPECT_EQ(d["file_value"].toInt(), int(other[24]));
}

}  // namespace
