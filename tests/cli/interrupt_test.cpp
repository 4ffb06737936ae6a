// Ctrl+C while qvsctl talks to the sensor, and several qvsctl side by side: an interrupted
// run ends with status 130, the exchange in progress ends on the line, the port is given back,
// and a recording keeps only complete lines.
#include <algorithm>
#include <cstdlib>
#include <regex>

#include "ctl_fixture.h"
#include "link/QVSB_PARDAT.h"
#include "support/sensor_records.h"

namespace {

// A record the checks pass, different for every base.
std::vector<unsigned> RecordWithBase(unsigned base) {
  return sensor_records::Plausible(base);
}

class CtlInterrupt : public CtlTest {
 protected:
  // The port is free again: another run identifies the sensor on it.
  void ExpectPortGivenBack(int port) {
    const ctl::Result r = ctl::Run({"identify", "--port", std::to_string(port)});
    EXPECT_EQ(r.status, 0) << r.err;
  }
};

TEST_F(CtlInterrupt, AnInterruptedWriteEndsByItsSignalAndTellsWhetherTheRecordWasSent) {
  struct Case {
    int signal, status;
  };
  // As shells and service managers expect: 128 and the signal's number.
  for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
    SCOPED_TRACE(c.status);
    sensors_.clear();
    SimulatedSensor& sim = PlaceSensor(3, {"--pace", "--reaction-us", "1000"});
    const std::vector<unsigned> before = sim.parameterWords();
    const std::vector<unsigned> wanted = RecordWithBase(0x3000);
    ctl::Process write({"write", ctl::SavedCustomerFile(PathOf("c.par"), wanted), "--port", "3",
                        "--language", "en", "--json"});
    ASSERT_TRUE(sim.waitForLog("WP", 10));
    write.signal(c.signal);
    const ctl::Result r = write.wait();
    EXPECT_EQ(r.status, c.status);
    const std::vector<unsigned> after = sim.parameterWords();
    EXPECT_TRUE(after == before || after == wanted) << "a record mixed of old and new words";
    // The block in progress ends on the line, so the message says it went out unverified.
    EXPECT_EQ(r.err, "qvsctl: COM3: Interrupted. Sent, not verified.\n");
    EXPECT_NE(r.out.find("\"status\":" + std::to_string(c.status) + ","), std::string::npos);
    EXPECT_NE(r.out.find("\"sent\":true"), std::string::npos) << r.out;
    ExpectPortGivenBack(3);
  }
}

TEST_F(CtlInterrupt, TerminationAndHangUpWhileWaitingForValuesEndWithTheirStatus) {
  PlaceSensor(3);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    std::filesystem::remove(PathOf("v.csv"));
    ctl::Process values({"values", "--port", "3", "-o", PathOf("v.csv")});
    ASSERT_TRUE(ctl::WaitFor([&] { return ctl::ReadFile(PathOf("v.csv")).size() > 100; }, 10));
    values.signal(signal);
    EXPECT_EQ(values.wait().status, 128 + signal);
  }
  ExpectPortGivenBack(3);
}

TEST_F(CtlInterrupt, CtrlCDuringValuesLeavesCompleteLines) {
  struct Case {
    const char* name;
    bool toFile;
  };
  PlaceSensor(3, {"--article", "61040011", "--values", "1,22,333,4444,55555"});
  const std::regex line("^ {0,5}[0-9]{1,6};[0-9]+,[0-9]{2}\r$");
  for (const Case& c : {Case{"to a file", true}, Case{"to standard output", false}}) {
    SCOPED_TRACE(c.name);
    const std::string file = PathOf("values.csv");
    std::vector<std::string> args = {"values", "--port", "3"};
    if (c.toFile) args.insert(args.end(), {"-o", file});
    ctl::Process values(args);
    auto written = [&] { return c.toFile ? ctl::ReadFile(file) : values.outSoFar(); };
    ASSERT_TRUE(ctl::WaitFor([&] { return written().size() > 2000; }, 10));
    values.signal(SIGINT);
    const ctl::Result r = values.wait();
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.err, "qvsctl: Abgebrochen.\n");
    const std::vector<std::string> lines = ctl::Lines(written());
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0], "61040011;QVS 70X-F 15 D2 QS\r");
    EXPECT_EQ(lines[1], "\r");
    for (size_t n = 2; n < lines.size(); ++n)
      ASSERT_TRUE(std::regex_match(lines[n], line)) << "line " << n << ": " << lines[n];
    EXPECT_TRUE(written().ends_with("\r\n"));
    ExpectPortGivenBack(3);
  }
}

TEST_F(CtlInterrupt, AReaderThatGoesAwayEndsTheRunWithoutKillingIt) {
  PlaceSensor(3);
  // "qvsctl values | head": the closed pipe ends the run quietly, and the port is closed.
  const std::string pipeline = std::string("bash -c '") + QVSCTL_PATH +
                               " values --port 3 2>err.txt | head -c 300 >/dev/null; "
                               "exit ${PIPESTATUS[0]}'";
  const std::string command = "cd '" + home_.root() + "' && " + pipeline;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 141);
  EXPECT_EQ(ctl::ReadFile(PathOf("err.txt")), "");
  ExpectPortGivenBack(3);
}

TEST_F(CtlInterrupt, ThreeSensorsAreWrittenSideBySide) {
  const int ports[] = {3, 4, 5};
  for (int port : ports) {
    PlaceSensor(port, {"--pace", "--ident",
                       "12345678,0815,B,230417,000" + std::to_string(port) + ",V01.07"});
  }
  const std::vector<unsigned> wanted = RecordWithBase(0x4000);
  const std::string file = ctl::SavedCustomerFile(PathOf("c.par"), wanted);
  std::vector<std::unique_ptr<ctl::Process>> runs;
  for (int port : ports)
    runs.push_back(std::make_unique<ctl::Process>(
        std::vector<std::string>{"write", file, "--json", "--port", std::to_string(port)}));
  for (size_t i = 0; i < runs.size(); ++i) {
    const ctl::Result r = runs[i]->wait();
    EXPECT_EQ(r.status, 0) << r.err;
    // Each run talked to the sensor on its own port.
    EXPECT_NE(r.out.find("\"port\":" + std::to_string(ports[i]) + ","), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"serial\":\"000" + std::to_string(ports[i]) + "\""), std::string::npos);
    EXPECT_EQ(sensors_[i]->parameterWords(), wanted);
  }
}

TEST_F(CtlInterrupt, TheReadmeLoopFlashesAndChecksEverySensorThatAnswers) {
  const int ports[] = {2, 5, 9};
  for (int port : ports) PlaceSensor(port);
  // The loop as the README shows it, run in a folder with customer.par and qvsctl on the PATH.
  const std::string readme = ctl::ReadFile(std::string(QVSPAR_SOURCE_DIR) + "/README.md");
  const size_t start = readme.find("    for n in 1 2 3 4 5 6 7 8 9 10; do\n");
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("    done\n", start);
  ASSERT_NE(end, std::string::npos);
  std::ofstream(PathOf("loop.sh")) << readme.substr(start, end + 9 - start);
  const std::vector<unsigned> wanted = RecordWithBase(0x5000);
  ctl::SavedCustomerFile(PathOf("customer.par"), wanted);
  const std::string folder = std::filesystem::path(QVSCTL_PATH).parent_path().string();
  const std::string command =
      "cd '" + home_.root() + "' && PATH='" + folder + "':\"$PATH\" bash loop.sh >loop.out 2>&1";
  // The loop's own status is that of its last port, COM10, where nothing answers.
  const int status = std::system(command.c_str());
  SCOPED_TRACE("loop status " + std::to_string(status) + ":\n" + ctl::ReadFile(PathOf("loop.out")));
  for (auto& sensor : sensors_) EXPECT_EQ(sensor->parameterWords(), wanted);
  EXPECT_EQ(ctl::Lines(ctl::ReadFile(PathOf("loop.out"))).size(), 3u) << "one line per sensor";
}

TEST_F(CtlInterrupt, TheProductionLineLoopOfTheReadmeFlashesAndVerifiesSideBySide) {
  const std::string readme = ctl::ReadFile(std::string(QVSPAR_SOURCE_DIR) + "/README.md");
  const size_t start = readme.find("    ports=$(qvsctl -q scan --all --json");
  ASSERT_NE(start, std::string::npos);
  const std::string last = "    [ \"$failed\" -eq 0 ]\n";
  const size_t end = readme.find(last, start);
  ASSERT_NE(end, std::string::npos);
  std::ofstream(PathOf("line.sh")) << readme.substr(start, end + last.size() - start);
  const std::vector<unsigned> wanted = RecordWithBase(0x6000);
  ctl::SavedCustomerFile(PathOf("customer.par"), wanted);
  const int ports[] = {2, 4, 7, 9};
  for (int port : ports)
    PlaceSensor(port, {"--pace", "--ident",
                       "12345678,0815,B,230417,000" + std::to_string(port) + ",V01.07"});
  const std::string folder = std::filesystem::path(QVSCTL_PATH).parent_path().string();
  const std::string command =
      "cd '" + home_.root() + "' && PATH='" + folder + "':\"$PATH\" bash line.sh >line.out 2>&1";
  struct Round {
    const char* name;
    long writes;  // WP per sensor
  };
  // Once flashed, a second round finds every sensor unchanged and sends nothing.
  for (const Round& round : {Round{"first", 1}, Round{"again", 0}}) {
    SCOPED_TRACE(round.name);
    for (auto& sensor : sensors_) sensor->clearLog();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ctl::ReadFile(PathOf("line.out"));
    for (auto& sensor : sensors_) {
      EXPECT_EQ(sensor->parameterWords(), wanted);
      const std::vector<std::string> log = sensor->commandLog();
      EXPECT_EQ(std::count(log.begin(), log.end(), "WP"), round.writes);
    }
  }
  // One line per sensor and round, each naming its sensor's serial number.
  const std::vector<std::string> lines = ctl::Lines(ctl::ReadFile(PathOf("flash.log")));
  EXPECT_EQ(lines.size(), 2 * std::size(ports));
  for (int port : ports) {
    const std::string serial = "\"serial\":\"000" + std::to_string(port) + "\"";
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(serial) != std::string::npos; }),
        2);
  }

  // A sensor that keeps another record makes the loop fail.
  sensors_.clear();
  PlaceSensor(3, {"--fault", "store-changed"});
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
