// qvsctl's failures and their exit statuses: no sensor, a port that cannot be opened or is
// held by another program (both ways), transfers that fail (faults of the simulator and a
// sensor unplugged while its record is written), damaged customer files and output files that
// cannot be written. Messages go to standard error in the chosen language.
#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "platform/os/serial.h"
#include "support/port_holder.h"
#include "support/sensor_records.h"

namespace {

std::vector<unsigned> SomeRecord() {
  std::vector<unsigned> words;
  for (unsigned n = 0; n < 50; ++n) words.push_back(0x2000 + n * 3);
  return words;
}

// A record that passes the checks, so a write gets as far as sending it.
std::vector<unsigned> SendableRecord() {
  return sensor_records::Plausible(0x2000);
}

std::string SavedCustomerFile(const std::string& path, const std::vector<unsigned>& words) {
  for (int n = 0; n < 50; ++n) PAR_SetWord(glbParameter, n, static_cast<uint16_t>(words[n]));
  EXPECT_EQ(COM_WriteParameterToFile(path.c_str(), 50), 0);
  return path;
}

class CtlFailures : public CtlTest {
 protected:
  std::vector<std::string> With(std::vector<std::string> args, const std::string& file) {
    for (std::string& a : args)
      if (a == "FILE") a = file;
    return args;
  }
};

TEST_F(CtlFailures, NoSensorIsStatus4ForEveryCommandAndNeverDemoMode) {
  SilentLine line(home_, 3);
  const std::string file = SavedCustomerFile(PathOf("c.par"), SomeRecord());
  const std::vector<std::vector<std::string>> commands = {
      {"identify"},        {"read", "-o", "OUT"}, {"write", "FILE"},
      {"compare", "FILE"}, {"reset", "--yes"},    {"values", "-o", "OUT"},
  };
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args[0]);
    for (std::string& a : args)
      if (a == "OUT") a = PathOf("out.txt");
    args = With(args, file);
    args.insert(args.end(), {"--port", "3", "--language", "en"});
    const ctl::Result r = ctl::Run(args);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "qvsctl: COM3: Unable to connect to QVS.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(PathOf("out.txt")));
  }
  const ctl::Result scan = ctl::Run({"scan", "--language", "en", "--json"});
  EXPECT_EQ(scan.status, 4);
  EXPECT_EQ(scan.err, "qvsctl: Device not found!\n");
  EXPECT_EQ(scan.out, "{\"status\":4,\"error\":\"Device not found!\"}\n");
}

TEST_F(CtlFailures, AnUnknownDeviceIsNamedAndQuietSilencesEveryMessage) {
  PlaceSensor(3, {"--article", "99999999"});
  const ctl::Result r = ctl::Run({"identify", "--port", "3", "--language", "en"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err,
            "qvsctl: Unknown device!: 99999999\n"
            "qvsctl: COM3: Unable to connect to QVS.\n");
  const ctl::Result quiet = ctl::Run({"identify", "--port", "3", "-q"});
  EXPECT_EQ(quiet.status, 4);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");
}

TEST_F(CtlFailures, APortThatCannotBeOpenedOrIsHeldIsStatus3AndGetsNoByte) {
  const ctl::Result missing = ctl::Run({"identify", "--port", "7", "--language", "en"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "qvsctl: COM7: Unable to open COM-Port. No such device.\n");

  SimulatedSensor& sim = PlaceSensor(3);
  PortHolder holder({"--com", "3"});
  ASSERT_TRUE(holder.holds());
  const ctl::Result held = ctl::Run({"identify", "--port", "3"});
  EXPECT_EQ(held.status, 3);
  EXPECT_EQ(held.err,
            "qvsctl: COM3: COM-Port kann nicht geöffnet werden. Wird von einem anderen Programm "
            "verwendet.\n");
  EXPECT_EQ(sim.bytesReceived(), 0);
}

TEST_F(CtlFailures, APortItHoldsIsInUseForOtherPrograms) {
  PlaceSensor(3);
  ctl::Process values({"values", "--port", "3", "--json"});
  ASSERT_TRUE(ctl::WaitFor([&] { return !values.outSoFar().empty(); }, 10));
  EXPECT_EQ(PortHolder({"--com", "3"}).openResult(), kSerialInUse);
  values.signal(SIGINT);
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
  const Case cases[] = {
      {"read: wrong checksum", {"read"}, "bad-checksum@2", "Error while reading parameters"},
      {"compare: a 103rd byte",
       {"compare", "FILE"},
       "long-block@2",
       "Error while reading parameters"},
      {"write: refused block", {"write", "FILE"}, "nak", "Error while writing parameters"},
      {"write: no answer letter", {"write", "FILE"}, "no-answer", "Error while writing parameters"},
      {"reset: no answer letter",
       {"reset", "--yes"},
       "no-answer",
       "Error while writing parameters"},
      {"values: a fifth byte",
       {"values", "--count", "5"},
       "value-5-bytes@3",
       "Measurement value received incomplete."},
  };
  const std::string file = SavedCustomerFile(PathOf("c.par"), SendableRecord());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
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

TEST_F(CtlFailures, ASensorUnpluggedDuringWriteKeepsItsRecordAndTheFailureIsReported) {
  // Paced, with a reaction time, so that the block takes long enough to pull the plug in it.
  SimulatedSensor& sim = PlaceSensor(3, {"--pace", "--reaction-us", "1000"});
  const std::vector<unsigned> before = sim.parameterWords();
  ASSERT_EQ(before.size(), 50u);
  const std::string file = SavedCustomerFile(PathOf("c.par"), SendableRecord());
  ctl::Process write({"write", file, "--port", "3", "--language", "en"});
  ASSERT_TRUE(sim.waitForLog("WP", 10));
  sim.unplug();
  const ctl::Result r = write.wait();
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err, "qvsctl: COM3: Error while writing parameters\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(sim.parameterWords(), before);
}

TEST_F(CtlFailures, ADamagedCustomerFileIsStatus6BeforeAnyByteIsSent) {
  SimulatedSensor& sim = PlaceSensor(3);
  std::string whole = ctl::ReadFile(SavedCustomerFile(PathOf("whole.par"), SomeRecord()));
  auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
    std::string text = whole;
    text.replace(text.find(from), from.size(), to);
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  };
  const std::string files[] = {
      PathOf("missing.par"),
      variant("key17.par", "17 = ", "x7 = "),
      variant("nonhex.par", "\"2069\"", "\"XYZ\""),
      variant("section.par", "[Parameter]", "[Other]"),
      home_.root(),  // a folder
  };
  for (const std::string& file : files) {
    for (const char* command : {"write", "compare"}) {
      SCOPED_TRACE(file + " " + command);
      const ctl::Result r = ctl::Run({command, file, "--port", "3", "--language", "en"});
      EXPECT_EQ(r.status, 6);
      EXPECT_EQ(r.err, "qvsctl: " + file + ": Error while loading parameters.\n");
    }
  }
  EXPECT_EQ(sim.bytesReceived(), 0);
}

TEST_F(CtlFailures, AnOutputFileThatCannotBeWrittenIsStatus6) {
  PlaceSensor(3);
  const std::string nowhere = PathOf("no-such-folder/x");
  const ctl::Result read = ctl::Run({"read", "-o", nowhere, "--port", "3", "--language", "en"});
  EXPECT_EQ(read.status, 6);
  EXPECT_EQ(read.err, "qvsctl: " + nowhere + ": Error while saving parameters.\n");
  const ctl::Result values = ctl::Run({"values", "-o", nowhere, "--port", "3", "--language", "en"});
  EXPECT_EQ(values.status, 6);
  EXPECT_EQ(values.err, "qvsctl: " + nowhere + ": File couldn't be opened\n");
}

}  // namespace
