// Every fault the simulator can inject, against each exchange the program makes with a sensor,
// on a line paced at 38400 baud: connecting to an awake sensor and to one that must be woken,
// reading the parameter record, writing it, and requesting a live value. Each case checks the
// result code, that a failed read leaves its record as it was, that a write is reported as
// done exactly when the sensor took it, and that the next exchange succeeds once the sensor
// has got over the broken one. One test per case, so the cases run side by side.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link_fixture.h"
#include "platform/gui/ui_runtime.h"
#include "support/scripted_popups.h"

namespace {

enum class Exchange { ConnectAwake, ConnectAsleep, ReadRecord, WriteRecord, LiveValue };

// The columns of the matrix: one result per exchange. Connecting gives 0 or 1, the record
// transfers 0 or -1, the value request 0, -1, -2 or -3.
struct FaultRow {
  const char* name;
  const char* fault;  // the simulator's --fault argument
  int lateMs;         // how long the sensor may still be answering the broken exchange
  int connectAwake, connectAsleep, readRecord, writeRecord, liveValue;
};

// A sensor that does not answer "M" is woken and identified from its wake-up answer, so a
// broken probe costs the awake sensor nothing. Faults of exchanges that are not made (an
// acknowledge in a read, a block in a value request) change nothing.
// clang-format off
const FaultRow kFaults[] = {
    // name             fault                   late  awake asleep   read  write  value
    {"NoEcho",           "no-echo",                 0,     0,     1,    -1,    -1,    -1},
    {"WrongEcho",        "wrong-echo",              0,     0,     1,    -1,    -1,    -1},
    {"LateEcho",         "echo-delay-ms=2000",   2000,     1,     1,    -1,    -1,    -1},
    {"WrongBlockEcho",   "wrong-block-echo",        0,     0,     0,     0,    -1,     0},
    {"NoAnswer",         "no-answer",               0,     0,     1,     0,    -1,     0},
    {"WrongAnswer",      "wrong-answer",            0,     0,     1,     0,    -1,     0},
    {"ShortBlock",       "short-block",             0,     1,     0,    -1,     0,     0},
    {"LongBlock",        "long-block",              0,     1,     0,    -1,     0,     0},
    {"BadChecksum",      "bad-checksum",            0,     1,     0,    -1,     0,     0},
    {"Nak",              "nak",                     0,     0,     0,     0,    -1,     0},
    {"Value5Bytes",      "value-5-bytes",           0,     0,     0,     0,     0,    -2},
    {"ValueNonHex",      "value-nonhex=G001",       0,     0,     0,     0,     0,    -3},
    {"ValueEchoWrong",   "value-echo-wrong",        0,     0,     0,     0,     0,     0},
    {"ValueFinalWrong",  "value-final-wrong",       0,     0,     0,     0,     0,     0},
    {"LateAnswer",       "delay-ms=2000",        2000,     1,     1,    -1,    -1,    -2},
    {"Unplug",           "unplug",                  0,     1,     0,    -1,     0,     0},
    {"Id35",             "id-35",                   0,     0,     1,     0,     0,     0},
    {"Id37",             "id-37",                   0,     0,     1,     0,     0,     0},
    {"IdNoCommas",       "id-no-commas",            0,     0,     1,     0,     0,     0},
};
// clang-format on

struct FaultCase {
  FaultRow row;
  Exchange exchange;
  int expected;
};

std::vector<FaultCase> AllCases() {
  std::vector<FaultCase> cases;
  for (const FaultRow& row : kFaults) {
    cases.push_back({row, Exchange::ConnectAwake, row.connectAwake});
    cases.push_back({row, Exchange::ConnectAsleep, row.connectAsleep});
    cases.push_back({row, Exchange::ReadRecord, row.readRecord});
    cases.push_back({row, Exchange::WriteRecord, row.writeRecord});
    cases.push_back({row, Exchange::LiveValue, row.liveValue});
  }
  return cases;
}

const char* ExchangeName(Exchange exchange) {
  static const char* const kNames[] = {"ConnectAwake", "ConnectAsleep", "ReadRecord", "WriteRecord",
                                       "LiveValue"};
  return kNames[static_cast<int>(exchange)];
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
  return std::string(info.param.row.name) + "_" + ExchangeName(info.param.exchange);
}

// How a case shows in reports: the fault as given to the simulator, and the exchange.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.row.fault << " " << ExchangeName(c.exchange);
}

// A record whose words all differ from the simulator's, so a change shows.
QVS_PARAMETER DistinctRecord() {
  QVS_PARAMETER record{};
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(record, n, static_cast<uint16_t>(0x4321 + n * 0x0203));
  return record;
}

std::vector<unsigned> WordsOf(const QVS_PARAMETER& record) {
  std::vector<unsigned> words;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) words.push_back(PAR_GetWord(record, n));
  return words;
}

constexpr int kPort = 3;
constexpr int kUntouched = 4711;

class FaultMatrix : public LinkTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    StartUiRunTime();
    std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  }

  // Places the sensor; for the record and value exchanges its port is opened as after a
  // connection, a connection opens it itself.
  void PlaceSensor(const FaultCase& c) {
    std::vector<std::string> args = {"--pace", "--fault", c.row.fault};
    if (c.exchange == Exchange::ConnectAsleep) args.push_back("--asleep");
    if (c.exchange == Exchange::ConnectAwake || c.exchange == Exchange::ConnectAsleep) {
      sim_ = std::make_unique<SimulatedSensor>(ports_, kPort, args);
      ASSERT_TRUE(sim_->running());
      glb_system.com_port = kPort;
    } else {
      StartSensor(kPort, args);
    }
  }

  // Runs the exchange and checks what it left behind. The result code.
  int Run(Exchange exchange) {
    switch (exchange) {
      case Exchange::ConnectAwake:
      case Exchange::ConnectAsleep:
        return Connect();
      case Exchange::ReadRecord:
        return ReadRecord();
      case Exchange::WriteRecord:
        return WriteRecord();
      case Exchange::LiveValue:
        return LiveValue();
    }
    return -100;
  }

  int Connect() {
    std::memset(glbGeraetedaten, 0xA5, sizeof glbGeraetedaten);
    const int result = COM_Connect();
    if (result == 0) {
      EXPECT_STREQ(glb_sensorkennung.article_nr, "12345678");
      EXPECT_GE(GetInQLen(kPort), 0) << "the port stays open";
    } else {
      EXPECT_STREQ(glb_sensorkennung.article_nr, "") << "no identification is kept";
      EXPECT_LT(GetInQLen(kPort), 0) << "the port is closed";
      const uint8_t* data = glbGeraetedaten;
      EXPECT_EQ(std::count(data, data + sizeof glbGeraetedaten, 0xA5), 100)
          << "device data changed";
    }
    EXPECT_FALSE(UiGetWaitCursor());
    EXPECT_TRUE(popups_.seen().empty());
    return result;
  }

  int ReadRecord() {
    glbParameter = DistinctRecord();
    const int result = COM_LeseParameter();
    if (result == 0) {
      EXPECT_EQ(WordsOf(glbParameter), sim_->parameterWords());
    } else {
      EXPECT_EQ(WordsOf(glbParameter), WordsOf(DistinctRecord())) << "a failed read changed it";
    }
    return result;
  }

  int WriteRecord() {
    // Each write sends another record, so the second one shows as well.
    QVS_PARAMETER record = DistinctRecord();
    PAR_SetWord(record, 0, static_cast<uint16_t>(++writes_));
    glbParameter = record;
    const std::vector<unsigned> before = sim_->parameterWords();
    const int result = COM_SchreibeParameter();
    const std::vector<unsigned> after = sim_->parameterWords();
    EXPECT_EQ(result == 0, after == WordsOf(record))
        << "reported " << (result == 0 ? "done" : "failed");
    if (result != 0) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(WordsOf(glbParameter), WordsOf(record)) << "a write never changes the record";
    return result;
  }

  int LiveValue() {
    int value = kUntouched;
    const int result = COM_ReadValue('M', &value);
    if (result == 0) {
      EXPECT_GE(value, 0);
      EXPECT_LE(value, 0xFFFF);
    } else {
      EXPECT_EQ(value, kUntouched) << "a failed request wrote the value";
    }
    return result;
  }

  ScriptedPopups popups_;
  int writes_ = 0;
};

TEST_P(FaultMatrix, ResultRecordAndTheNextExchange) {
  const FaultCase& c = GetParam();
  PlaceSensor(c);
  if (HasFatalFailure()) return;
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(c.exchange), c.expected);

  // A fault that did not break the exchange may still be waiting for its occasion.
  if (c.expected == 0) return;
  if (std::string(c.row.fault) == "unplug") {
    // The sensor is gone: the next exchange fails at once instead of waiting.
    ASSERT_TRUE(sim_->waitForExit(2.0));
    const double seconds = SecondsFor([&] { EXPECT_NE(Run(c.exchange), 0); });
    EXPECT_LT(seconds, 1.5);
    return;
  }
  // The next exchange comes once a late answer is in and the sensor has given up on a block or
  // value it was still waiting for (a quarter of a second without a byte).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::this_thread::sleep_until(begin + std::chrono::milliseconds(c.row.lateMs + 600));
  EXPECT_EQ(Run(c.exchange), 0) << "the exchange after the fault";
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultMatrix, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
