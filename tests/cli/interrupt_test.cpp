// Ctrl+C while qvsctl talks to the sensor, and several qvsctl side by side: an interrupted
// run ends with status 130, the exchange in progress ends on the line, the port is given back,
// and a recording keeps only complete lines.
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

std::string SavedCustomerFile(const std::string& path, const std::vector<unsigned>& words) {
  for (int n = 0; n < 50; ++n) PAR_SetWord(glbParameter, n, static_cast<uint16_t>(words[n]));
  EXPECT_EQ(COM_WriteParameterToFile(path.c_str(), 50), 0);
  return path;
}

class CtlInterrupt : public CtlTest {
 protected:
  // The port is free again: another run identifies the sensor on it.
  void ExpectPortGivenBack(int port) {
    const ctl::Result r = ctl::Run({"identify", "--port", std::to_string(port)});
    EXPECT_EQ(r.status, 0) << r.err;
  }
};

TEST_F(CtlInterrupt, CtrlCDuringWriteEndsWith130AndTheSensorHoldsOneWholeRecord) {
  SimulatedSensor& sim = PlaceSensor(3, {"--pace", "--reaction-us", "1000"});
  const std::vector<unsigned> before = sim.parameterWords();
  const std::vector<unsigned> wanted = RecordWithBase(0x3000);
  ctl::Process write(
      {"write", SavedCustomerFile(PathOf("c.par"), wanted), "--port", "3", "--language", "en"});
  ASSERT_TRUE(sim.waitForLog("WP", 10));
  write.signal(SIGINT);
  const ctl::Result r = write.wait();
  EXPECT_EQ(r.status, 130);
  EXPECT_EQ(r.err, "qvsctl: Interrupted.\n");
  const std::vector<unsigned> after = sim.parameterWords();
  EXPECT_TRUE(after == before || after == wanted) << "a record mixed of old and new words";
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
  // "qvsctl values | head": the closed pipe is a failed write, not the end of the process.
  const std::string pipeline = std::string("bash -c '") + QVSCTL_PATH +
                               " values -q --port 3 | head -c 300 >/dev/null; "
                               "exit ${PIPESTATUS[0]}'";
  const int status = std::system(pipeline.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 6);
  ExpectPortGivenBack(3);
}

TEST_F(CtlInterrupt, ThreeSensorsAreWrittenSideBySide) {
  const int ports[] = {3, 4, 5};
  for (int port : ports) {
    PlaceSensor(port, {"--pace", "--ident",
                       "12345678,0815,B,230417,000" + std::to_string(port) + ",V01.07"});
  }
  const std::vector<unsigned> wanted = RecordWithBase(0x4000);
  const std::string file = SavedCustomerFile(PathOf("c.par"), wanted);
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
  SavedCustomerFile(PathOf("customer.par"), wanted);
  const std::string folder = std::filesystem::path(QVSCTL_PATH).parent_path().string();
  const std::string command =
      "cd '" + home_.root() + "' && PATH='" + folder + "':\"$PATH\" bash loop.sh >loop.out 2>&1";
  // The loop's own status is that of its last port, COM10, where nothing answers.
  const int status = std::system(command.c_str());
  SCOPED_TRACE("loop status " + std::to_string(status) + ":\n" + ctl::ReadFile(PathOf("loop.out")));
  for (auto& sensor : sensors_) EXPECT_EQ(sensor->parameterWords(), wanted);
  EXPECT_EQ(ctl::Lines(ctl::ReadFile(PathOf("loop.out"))).size(), 3u) << "one line per sensor";
}

}  // namespace
