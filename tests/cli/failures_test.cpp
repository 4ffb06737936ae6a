// qvsctl's failures and their exit statuses: no sensor, a port that cannot be opened or is
// held by another program (both ways), transfers that fail (faults of the simulator and a
// sensor unplugged while its record is written), damaged customer files and output files that
// cannot be written. Messages go to standard error in the chosen language.
#include <algorithm>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "platform/os/serial.h"
#include "support/port_holder.h"
#include "support/sensor_records.h"

namespace {

// A record that passes the checks, so a write gets as far as sending it.
std::vector<unsigned> SendableRecord() {
  return sensor_records::Plausible(0x2000);
}

class CtlFailures : public CtlTest {
 protected:
  // Tables of cases are written before the customer file's path is known, so they carry the word
  // FILE. The arguments come in by value: the table keeps its placeholder and only the copy gets
  // the path. An argument is replaced only when it equals FILE as a whole.
  std::vector<std::string> With(std::vector<std::string> args, const std::string& file) {
    for (std::string& a : args)
      if (a == "FILE") a = file;
    return args;
  }
};

TEST_F(CtlFailures, NoSensorIsStatus4ForEveryCommandAndNeverDemoMode) {
  SilentLine line(home_, 3);
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), SendableRecord());
  const std::vector<std::vector<std::string>> commands = {
      {"identify"},        {"read", "-o", "OUT"}, {"write", "FILE"},
      {"compare", "FILE"}, {"reset", "--yes"},    {"values", "-o", "OUT"},
  };
  // A copy for each round, since the placeholders are replaced and options appended in it.
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args[0]);
    for (std::string& a : args)
      if (a == "OUT") a = PathOf("out.txt");
    args = With(args, file);
    // The language is pinned because the messages are compared word for word.
    args.insert(args.end(), {"--port", "3", "--language", "en"});
    const ctl::Result r = ctl::Run(args);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "qvsctl: COM3: Unable to connect to QVS.\n");
    // An empty standard output is what rules out demo data: read and values would otherwise print
    // or save something here.
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.txt")));
  }
  // Without a port there is no COM prefix in the message. With --json the failure appears twice:
  // as plain text on standard error and as an object on standard output.
  const ctl::Result scan = ctl::Run({"scan", "--language", "en", "--json"});
  EXPECT_EQ(scan.status, 4);
  EXPECT_EQ(scan.err, "qvsctl: Device not found!\n");
  EXPECT_EQ(scan.out, "{\"status\":4,\"error\":\"Device not found!\"}\n");
}

TEST_F(CtlFailures, AnUnknownArticleIsStatus8AndNamedInTheMessageAndTheJson) {
  SimulatedSensor& sim = PlaceSensor(3, {"--article", "99999999"});
  const ctl::Result r = ctl::Run({"identify", "--port", "3", "--language", "en"});
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.err, "qvsctl: COM3: Unknown device!: 99999999\n");
  const ctl::Result json = ctl::Run({"identify", "--port", "3", "--json", "--language", "en"});
  EXPECT_EQ(json.status, 8);
  EXPECT_EQ(
      json.out,
      "{\"status\":8,\"error\":\"COM3: Unknown device!: 99999999\",\"article\":\"99999999\"}\n");
  // A write to such a sensor sends nothing.
  sim.clearLog();
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), SendableRecord());
  EXPECT_EQ(ctl::Run({"write", file, "--port", "3"}).status, 8);
  const std::vector<std::string> log = sim.commandLog();
  // The article has to be asked for before status 8 can be given, so some traffic is expected.
  // Only WP, the entry a parameter write leaves in the log, must be missing.
  EXPECT_EQ(std::count(log.begin(), log.end(), "WP"), 0);
  // With -q the exit status is the only sign of the failure.
  const ctl::Result quiet = ctl::Run({"identify", "--port", "3", "-q"});
  EXPECT_EQ(quiet.status, 8);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");
}

TEST_F(CtlFailures, APortThatCannotBeOpenedOrIsHeldIsStatus3AndGetsNoByte) {
  const ctl::Result missing = ctl::Run({"identify", "--port", "7", "--language", "en"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "qvsctl: COM7: Unable to open COM-Port. No such device.\n");

  SimulatedSensor& sim = PlaceSensor(3);
  PortHolder holder({"--com", "3"});
  // Without a holder that really has the port, the run below would simply reach the sensor, so the
  // test stops here.
  ASSERT_TRUE(holder.holds());
  // No --language this time: the message is expected in German.
  const ctl::Result held = ctl::Run({"identify", "--port", "3"});
  EXPECT_EQ(held.status, 3);
  EXPECT_EQ(held.err,
            "qvsctl: COM3: COM-Port kann nicht geöffnet werden. Wird von einem anderen Programm "
            "verwendet.\n");
  EXPECT_EQ(sim.bytesReceived(), 0);
}

TEST_F(CtlFailures, APortItHoldsIsInUseForOtherPrograms) {
  PlaceSensor(3);
  // Without --count the command goes on measuring until it is stopped, which keeps the port held
  // while the test tries it from outside.
  ctl::Process values({"values", "--port", "3", "--json"});
  // The first output proves that the port is already open. Trying earlier, the holder could get
  // the port first.
  ASSERT_TRUE(ctl::WaitFor([&] { return !values.outSoFar().empty(); }, 10));
  EXPECT_EQ(PortHolder({"--com", "3"}).openResult(), kSerialInUse);
  values.signal(SIGINT);
  // 130 is 128 + 2, the number of SIGINT. Process::wait() gives -1 for a process that a signal
  // ended, so 130 also shows that qvsctl handled the interrupt and exited by itself.
  EXPECT_EQ(values.wait().status, 130);
  // Given back at its end.
  EXPECT_TRUE(PortHolder({"--com", "3"}).holds());
}

TEST_F(CtlFailures, AFailedTransferIsStatus5AndAWriteThatFailedLeavesTheOldRecord) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* fault;
    const char* message;
  };
  // The first block read and the first value request belong to the connection: the faults
  // hit the command's own exchange.
  const char* notSent =
      "Error while writing parameters Not sent: the sensor keeps its parameter record.";
  // The same fault reads differently by command: with no-answer, write adds what became of the
  // record, while reset gives the bare message.
  const Case cases[] = {
      {"read: wrong checksum", {"read"}, "bad-checksum@2", "Error while reading parameters"},
      {"compare: a 103rd byte",
       {"compare", "FILE"},
       "long-block@2",
       "Error while reading parameters"},
      {"write: refused block", {"write", "FILE"}, "nak", notSent},
      {"write: no answer letter", {"write", "FILE"}, "no-answer", notSent},
      {"write: a block byte echoed wrongly", {"write", "FILE"}, "wrong-block-echo@40", notSent},
      {"reset: no answer letter",
       {"reset", "--yes"},
       "no-answer",
       "Error while writing parameters"},
      {"values: a fifth byte",
       {"values", "--count", "5"},
       "value-5-bytes@3",
       "Measurement value received incomplete."},
  };
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), SendableRecord());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator of the round before must be gone before another takes COM3, and a fault is set
    // only when a simulator starts. This also ends the life of the earlier `sim` reference.
    sensors_.clear();
    SimulatedSensor& sim = PlaceSensor(3, {"--fault", c.fault});
    const std::vector<unsigned> before = sim.parameterWords();
    std::vector<std::string> args = With(c.args, file);
    args.insert(args.end(), {"--port", "3", "--language", "en"});
    const ctl::Result r = ctl::Run(args);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.err, std::string("qvsctl: COM3: ") + c.message + "\n");
    EXPECT_EQ(sim.parameterWords(), before);
  }
}

// What a write left in the sensor has a status of its own: sent but not verified (the
// read-back failed in every way it can), sent and read back but different.
TEST_F(CtlFailures, AWriteThatWasSentTellsWhetherItWasVerified) {
  struct Case {
    const char* name;
    std::vector<std::string> simArgs;
    int status;
    const char* message;
  };
  // The connection reads the device data (RG, the first block); the read-back is the second.
  const char* unverified = "Error while reading parameters Sent, not verified.";
  const Case cases[] = {
      {"read-back with a bad checksum", {"--fault", "bad-checksum@2"}, 10, unverified},
      {"read-back too short", {"--fault", "short-block@2"}, 10, unverified},
      {"unplugged in the read-back", {"--fault", "unplug@2"}, 10, unverified},
      {"the acknowledge lost",
       {"--fault", "no-ack"},
       10,
       "Error while writing parameters Sent, not verified."},
      {"stored otherwise",
       {"--fault", "store-changed"},
       11,
       "Sent and read back: the sensor's record differs from the file."},
  };
  const std::vector<unsigned> wanted = SendableRecord();
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), wanted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sensors_.clear();
    SimulatedSensor& sim = PlaceSensor(3, c.simArgs);
    const ctl::Result r = ctl::Run({"write", file, "--port", "3", "--language", "en"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, std::string("qvsctl: COM3: ") + c.message + "\n");
    // Status 10 covers a record that arrived whole but could not be confirmed, so the simulator
    // must hold the file's words even after the error. Status 11 means that the read-back worked
    // and showed other words.
    if (c.status == 10) {
      EXPECT_EQ(sim.parameterWords(), wanted) << "the sensor did take it";
    } else {
      EXPECT_NE(sim.parameterWords(), wanted);
    }
  }
  // The counterpart with a sensor that has no fault: status 0 and "sent":true.
  sensors_.clear();
  PlaceSensor(3);
  const ctl::Result json = ctl::Run({"write", file, "--port", "3", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"sent\":true"), std::string::npos) << json.out;
}

TEST_F(CtlFailures, ASensorUnpluggedDuringWriteKeepsItsRecordAndTheFailureIsReported) {
  // Paced, with a reaction time, so that the block takes long enough to pull the plug in it.
  SimulatedSensor& sim = PlaceSensor(3, {"--pace", "--reaction-us", "1000"});
  const std::vector<unsigned> before = sim.parameterWords();
  // An empty record would also equal an empty one at the end, and the last comparison would then
  // prove nothing.
  ASSERT_EQ(before.size(), 50u);
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), SendableRecord());
  // A Process instead of Run(), which returns only after the end: the plug has to be pulled while
  // the command is running.
  ctl::Process write({"write", file, "--port", "3", "--language", "en", "--json"});
  // Pulled before WP, the plug would break the connection and not the write.
  ASSERT_TRUE(sim.waitForLog("WP", 10));
  sim.unplug();
  const ctl::Result r = write.wait();
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err,
            "qvsctl: COM3: Error while writing parameters Not sent: the sensor keeps its "
            "parameter record.\n");
  EXPECT_NE(r.out.find("\"sent\":false"), std::string::npos) << r.out;
  EXPECT_EQ(sim.parameterWords(), before);
}

TEST_F(CtlFailures, ADamagedCustomerFileIsStatus6BeforeAnyByteIsSent) {
  SimulatedSensor& sim = PlaceSensor(3);
  std::string whole = ctl::ReadFile(ctl::SavedCustomerFile(PathOf("whole.par"), SendableRecord()));
  // Damages the first place where `from` occurs. If it does not occur, find() gives npos and
  // replace() throws, so an undamaged copy can't slip through. The temporary stream is closed at
  // the end of its statement, and the file is complete when its path is returned.
  auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  };
  const std::string files[] = {
      PathOf("missing.par"),
      variant("key17.par", "17 = ", "x7 = "),
      variant("nonhex.par", "17 = \"", "17 = \"XYZ"),
      variant("section.par", "[Parameter]", "[Other]"),
      home_.root(),  // a folder
  };
  for (const std::string& file : files) {
    for (const char* command : {"write", "compare"}) {
      SCOPED_TRACE(file + " " + command);
      const ctl::Result r = ctl::Run({command, file, "--port", "3", "--language", "en"});
      EXPECT_EQ(r.status, 6);
      // The system's reason where it gives one.
      const std::string reason =
          file == PathOf("missing.par") ? " (No such file or directory)" : "";
      // The message names the file and not COM3.
      EXPECT_EQ(r.err, "qvsctl: " + file + ": Error while loading parameters." + reason + "\n");
    }
  }
  // Checked once after the loops, this covers all ten runs: five files with two commands each.
  EXPECT_EQ(sim.bytesReceived(), 0);
}

TEST_F(CtlFailures, AnOutputFileThatCannotBeWrittenIsStatus6) {
  PlaceSensor(3);
  // A missing folder makes the open fail for every user, root included, which file permissions
  // would not.
  const std::string nowhere = PathOf("no-such-folder/x");
  const ctl::Result read = ctl::Run({"read", "-o", nowhere, "--port", "3", "--language", "en"});
  EXPECT_EQ(read.status, 6);
  EXPECT_EQ(read.err, "qvsctl: " + nowhere +
                          ": Error while saving parameters. (No such file or directory)\n");
  // No --count here either: if the failed open did not end the command, Run() would kill it after
  // 60 seconds and the status would be -1.
  const ctl::Result values = ctl::Run({"values", "-o", nowhere, "--port", "3", "--language", "en"});
  EXPECT_EQ(values.status, 6);
  EXPECT_EQ(values.err, "qvsctl: " + nowhere + ": File couldn't be opened\n");
}

}  // namespace
