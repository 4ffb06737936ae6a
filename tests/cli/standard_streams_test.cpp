// Only the protocol's bytes reach the sensor's line, whatever the program was started with:
// both programs, started with their standard streams closed, open the port above them. And
// what qvsctl writes to its standard output is checked: a full disk or a closed pipe is never
// a success that lost its results; the JSON it writes is valid UTF-8 whatever the file name.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "platform/os/settings_store.h"
#include "support/sensor_records.h"

namespace {

// A record the checks let through, so that a write gets as far as the line.
std::string SavedCustomerFile(const std::string& path) {
  return ctl::SavedCustomerFile(path, sensor_records::Plausible(0x2200));
}

// All three closed; standard input and error closed (the port would become 2, standard error).
const std::vector<std::vector<int>> kClosedSets = {{0, 1, 2}, {0, 2}};

class CtlStreams : public CtlTest {
 protected:
  // The sensor's log and byte count after a run of `args` with the given streams.
  struct Line {
    std::vector<std::string> commands;
    long bytes;
  };
  Line LineAfter(SimulatedSensor& sim, const std::vector<std::string>& args,
                 const ctl::Streams& streams) {
    sim.clearLog();
    const long before = sim.bytesReceived();
    ctl::Process run(args, streams);
    const ctl::Result r = run.wait();
    EXPECT_EQ(r.status, 0) << r.err;
    return {sim.commandLog(), sim.bytesReceived() - before};
  }
};

TEST_F(CtlStreams, WithItsStandardStreamsClosedQvsctlSendsOnlyTheProtocol) {
  SimulatedSensor& sim = PlaceSensor(3);
  const std::string file = SavedCustomerFile(PathOf("c.par"));
  // Each run puts text on standard output or error: the record, the messages, the trace.
  const std::vector<std::vector<std::string>> runs = {
      {"read", "--port", "3"},
      {"-v", "write", file, "--port", "3"},
      {"identify", "--json", "--port", "3", "-vv"},
  };
  for (const std::vector<std::string>& args : runs) {
    const Line usual = LineAfter(sim, args, {});
    for (const std::vector<int>& closedOnes : kClosedSets) {
      SCOPED_TRACE(args[0] + " " + args[1] + ", closed: " + std::to_string(closedOnes.size()));
      ctl::Streams careless;
      careless.closed = closedOnes;
      const Line line = LineAfter(sim, args, careless);
      EXPECT_EQ(line.commands, usual.commands);
      EXPECT_EQ(line.bytes, usual.bytes);
    }
  }
}

TEST_F(CtlStreams, WithItsStandardStreamsClosedTheWindowProgramSendsOnlyTheProtocol) {
  for (const std::vector<int>& closedOnes : kClosedSets) {
    SCOPED_TRACE("closed: " + std::to_string(closedOnes.size()));
    // A sensor of its own each time: a program ended by a signal leaves its line as it was.
    sensors_.clear();
    SimulatedSensor& sim = PlaceSensor(3);
    ASSERT_EQ(SettingsWriteNumber("Port", 3), kSettingsOk);
    ctl::Streams careless;
    careless.closed = closedOnes;
    // Qt's own messages at every step, so any of them would reach a port on 0, 1 or 2.
    careless.environment = {"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.*=true"};
    ctl::Process program(QVSPAR_PATH, {}, careless);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(sim.waitForLog("RP", 20)) << "connected and read the record";
    // Text on the line shows as commands the program never sent; the window being shown and
    // drawn after the read is when Qt says most.
    const auto onlyProtocol = [&] {
      for (const std::string& c : sim.commandLog())
        if (c != "M" && c != "RG" && c != "RP" && c != "CRCR") return false;
      return true;
    };
    EXPECT_FALSE(ctl::WaitFor([&] { return !onlyProtocol(); }, 3));
    program.signal(SIGTERM);
    program.wait(20);
    std::string log;
    for (const std::string& c : sim.commandLog()) log += c + " ";
    EXPECT_TRUE(onlyProtocol()) << log;
  }
}

TEST_F(CtlStreams, AFullDiskIsStatus6ForEveryResultAndNamesTheReason) {
  PlaceSensor(3);
  const std::string file = SavedCustomerFile(PathOf("c.par"));
  const std::vector<std::vector<std::string>> runs = {
      {"--json", "identify"},
      {"--json", "read"},
      {"--json", "write", file},
      {"--json", "reset", "--yes"},
      {"identify"},
      {"compare", file},
      {"read"},
      {"ports"},
      {"--help"},
      {"help", "write"},
      {"--version"},
      {"values", "--count", "3"},
  };
  ctl::Streams full;
  full.output = "/dev/full";
  for (std::vector<std::string> args : runs) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    args.insert(args.end(), {"--port", "3", "--language", "en"});
    if (args[0] == "--help" || args[0] == "help" || args[0] == "--version" || args[0] == "ports")
      args.resize(args[0] == "help" ? 2 : 1);
    const ctl::Result r = ctl::Process(args, full).wait();
    EXPECT_EQ(r.status, 6);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  }
}

TEST_F(CtlStreams, AReaderThatGoesAwayEndsTheRunQuietlyWith141) {
  SimulatedSensor& sim = PlaceSensor(3);
  ctl::Streams piped;
  piped.outputPipe = true;
  for (const char* format : {"--language=en", "--json"}) {
    SCOPED_TRACE(format);
    ctl::Process values({"values", "--port", "3", format}, piped);
    EXPECT_FALSE(values.readOutputLine().empty());
    values.closeOutputPipe();  // "| head -1"
    const ctl::Result r = values.wait();
    EXPECT_EQ(r.status, 141);
    EXPECT_EQ(r.err, "");
  }
  // The port was given back: the sensor answers the next run.
  EXPECT_EQ(ctl::Run({"identify", "--port", "3"}).status, 0);
  (void)sim;
}

TEST_F(CtlStreams, JsonIsValidUtf8WhateverTheFileName) {
  PlaceSensor(3);
  struct Case {
    const char* name;
    std::string bytes;  // of the file name
    QString asParsed;   // what a JSON parser reads from the output
  };
  const Case cases[] = {
      {"Latin-1 umlaut", "m\xE4ssig.par", QString::fromUtf8("m\u00E4ssig.par")},
      {"a cut sequence", "ab\xC3.par", QString::fromUtf8("ab\u00C3.par")},
      {"an overlong slash", "x\xC0\xAF.par", QString::fromUtf8("x\u00C0\u00AF.par")},
      {"UTF-8 as it is", "S\xC3\xBC\xC3\x9F.par", QString::fromUtf8("S\u00FC\u00DF.par")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = SavedCustomerFile(PathOf(c.bytes));
    const ctl::Result r = ctl::Run({"compare", "--json", "--port", "3", path});
    EXPECT_EQ(r.status, 1) << r.err;
    // Strict: the bytes are UTF-8, and the parser finds the name's characters.
    EXPECT_TRUE(QString::fromUtf8(QByteArray::fromStdString(r.out)).toUtf8().toStdString() == r.out)
        << r.out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out;
    EXPECT_EQ(doc.object()["file"].toString(),
              QString::fromStdString(home_.root() + "/") + c.asParsed);
  }
}

}  // namespace
