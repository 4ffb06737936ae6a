// Direct checks of the sensor simulator from the host side, through a plain raw descriptor on
// the linked pseudo-terminal: the protocol the link tests rely on, and a few of its faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/QVSB_RECORD.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

// A host port opened the plain way: raw, no echo, no waiting on modem lines.
class RawPort {
 public:
  explicit RawPort(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~RawPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Bytes that arrive until `count` are there, or no byte came for `quietSeconds`.
  std::string read(size_t count, double quietSeconds = 0.3) {
    std::string got;
    hungUp_ = false;
    while (got.size() < count) {
      pollfd pfd{fd_, POLLIN, 0};
      if (poll(&pfd, 1, static_cast<int>(quietSeconds * 1000)) <= 0) break;
      char buffer[512];
      ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) {
        hungUp_ = (pfd.revents & POLLHUP) || n == 0 || errno == EIO;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Everything that arrives until the line has been quiet for `quietSeconds`.
  std::string readAll(double quietSeconds = 0.15) { return read(SIZE_MAX, quietSeconds); }
  bool hungUp() const { return hungUp_; }

  // Sends a command the way the host does: each byte after the echo of the previous one.
  std::string command(const std::string& text) {
    std::string echoes;
    for (char c : text) {
      write(std::string(1, c));
      echoes += read(1);
    }
    return echoes;
  }

 private:
  int fd_ = -1;
  bool hungUp_ = false;
};

uint16_t Sum(const std::string& bytes, size_t count) {
  uint16_t sum = 0;
  for (size_t i = 0; i < count && i < bytes.size(); ++i)
    sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(bytes[i]));
  return sum;
}

uint16_t Word(const std::string& block, size_t n) {
  return static_cast<uint16_t>(static_cast<uint8_t>(block[2 * n]) << 8 |
                               static_cast<uint8_t>(block[2 * n + 1]));
}

bool IsUpperHex(const std::string& text) {
  return text.size() == 4 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class SimSelfTest : public ::testing::Test {
 protected:
  // Starts a simulator at COM3 with `args` and opens the host side of it.
  void start(const std::vector<std::string>& args = {}) {
    sim_ = std::make_unique<SimulatedSensor>(home_.makePortsFolder(), 3, args);
    ASSERT_TRUE(sim_->running());
    port_ = std::make_unique<RawPort>(sim_->linkPath());
    ASSERT_TRUE(port_->isOpen());
  }

  TempSettingsHome home_;
  std::unique_ptr<SimulatedSensor> sim_;
  std::unique_ptr<RawPort> port_;
};

TEST_F(SimSelfTest, LiveValuesFollowTheValueOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> answers;  // "" = any four upper-case hex digits of 100..2000
  };
  const Case cases[] = {
      {{"--value", "255"}, {"00FF", "00FF", "00FF"}},
      {{"--values", "10,20,48879"}, {"000A", "0014", "BEEF", "000A"}},
      {{}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    start(c.args);
    for (const std::string& expected : c.answers) {
      ASSERT_EQ(port_->command("M"), "M");
      std::string value = port_->read(5);  // a fifth byte would be a fault
      ASSERT_TRUE(IsUpperHex(value)) << value;
      if (!expected.empty()) {
        EXPECT_EQ(value, expected);
      } else {
        unsigned v = std::stoul(value, nullptr, 16);
        EXPECT_TRUE(v >= 100 && v <= 2000) << v;
      }
    }
    EXPECT_EQ(sim_->commandLog(), std::vector<std::string>(c.answers.size(), "M"));
  }
}

TEST_F(SimSelfTest, ReadBlocksCarryTheRecordsWithTheirChecksum) {
  start({"--article", "40123456"});
  ASSERT_EQ(port_->command("RG"), "RG");
  std::string device = port_->read(103);
  ASSERT_EQ(device.size(), 102u);
  EXPECT_EQ(device.substr(0, 9), "40123456,");
  EXPECT_EQ(device.substr(0, 34).size(), 34u);
  EXPECT_EQ(Word(device, 50), Sum(device, 100));

  ASSERT_EQ(port_->command("RP"), "RP");
  std::string params = port_->read(103);
  ASSERT_EQ(params.size(), 102u);
  EXPECT_EQ(Word(params, 50), Sum(params, 100));
  // High byte first; the demo values, and reserved words that are not zero.
  std::vector<unsigned> stored = sim_->parameterWords();
  ASSERT_EQ(stored.size(), 50u);
  for (size_t n = 0; n < 50; ++n) EXPECT_EQ(Word(params, n), stored[n]) << "word " << n;
  EXPECT_EQ(Word(params, 6), 2000);
  EXPECT_EQ(Word(params, 31), 2);
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    if (REC_IsReserved(n)) {
      EXPECT_NE(Word(params, n), 0) << "reserved word " << n;
    }
  EXPECT_EQ(sim_->commandLog(), (std::vector<std::string>{"RG", "RP"}));
}

TEST_F(SimSelfTest, WrittenParameterBlockIsStoredOnlyWithItsChecksum) {
  start();
  const std::vector<unsigned> before = sim_->parameterWords();
  ASSERT_EQ(before.size(), 50u);
  struct Case {
    int checksumError;
    char acknowledge;
  };
  for (Case c : {Case{1, '-'}, Case{0, '+'}}) {
    ASSERT_EQ(port_->command("WP"), "WP");
    ASSERT_EQ(port_->read(1), "p");
    std::string block;
    for (int n = 0; n < 50; ++n) block += {static_cast<char>(0x12), static_cast<char>(n)};
    uint16_t sum = static_cast<uint16_t>(Sum(block, 100) + c.checksumError);
    block += {static_cast<char>(sum >> 8), static_cast<char>(sum & 0xFF)};
    EXPECT_EQ(port_->command(block), block);  // every byte echoed
    EXPECT_EQ(port_->read(2), std::string(1, c.acknowledge));
    std::vector<unsigned> words = sim_->parameterWords();
    ASSERT_EQ(words.size(), 50u);
    EXPECT_EQ(words[7], c.acknowledge == '+' ? 0x1207u : before[7]);
  }
  // The factory reset brings the start record back.
  ASSERT_EQ(port_->command("WFS"), "WFS");
  EXPECT_EQ(port_->read(2), "s");
  EXPECT_EQ(sim_->parameterWords(), before);
}

TEST_F(SimSelfTest, AsleepSensorIgnoresEverythingUntilTheZeroByte) {
  start({"--asleep", "--article", "40123456"});
  port_->write("M");
  EXPECT_EQ(port_->readAll(), "");
  port_->write("\r");
  EXPECT_EQ(port_->readAll(), "");
  port_->write(std::string(1, '\0'));
  EXPECT_EQ(port_->readAll(), "");
  ASSERT_EQ(port_->command("\r\r"), "\r\r");
  std::string answer = port_->read(40);
  ASSERT_EQ(answer.size(), 38u);
  EXPECT_EQ(answer.substr(0, 2), "\r\n");
  const std::string ident = answer.substr(2, 34);
  EXPECT_EQ(ident.substr(0, 8), "40123456");
  for (size_t comma : {8, 13, 15, 22, 27}) EXPECT_EQ(ident[comma], ',') << comma;
  EXPECT_EQ(sim_->commandLog(), std::vector<std::string>{"CRCR"});
}

TEST_F(SimSelfTest, FaultsChangeTheReplyOfTheirOccurrenceOnly) {
  struct Case {
    std::string fault;
    std::string command;
    std::string replyStart;  // what the host sees first at the fault's occurrence
    size_t replyBytes;       // all it sees then
    size_t soundBytes;       // all it sees for the same command at the next occurrence
  };
  const Case cases[] = {
      {"no-echo", "M", "1234", 4, 5},
      {"wrong-echo", "M", "m1234", 5, 5},
      {"no-echo@2", "RP", "R", 103, 104},
      {"value-5-bytes", "M", "M1234\r", 6, 5},
      {"short-block", "RP", "RP", 103, 104},
      {"long-block", "RK", "RK", 105, 104},
      {"no-answer", "WFS", "WFS", 3, 4},
      {"wrong-answer", "WFS", "WFSt", 4, 4},
      {"id-35", "\r\r", "\r\r\r\n40123456,", 39, 40},
      {"id-37", "\r\r", "\r\r\r\n40123456,", 41, 40},
      {"id-no-commas", "\r\r", "\r\r\r\n40123456;", 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    start({"--value", "4660", "--article", "40123456", "--fault", c.fault});
    for (bool faulty : {true, false}) {
      // Byte by byte as the host sends them, without waiting for the echoes.
      for (char b : c.command) {
        port_->write(std::string(1, b));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      std::string reply = port_->readAll();
      EXPECT_EQ(reply.size(), faulty ? c.replyBytes : c.soundBytes);
      const std::string& start = faulty ? c.replyStart : c.command;
      EXPECT_EQ(reply.substr(0, start.size()), start);
    }
  }
}

TEST_F(SimSelfTest, BadChecksumAndValueFaults) {
  start({"--fault", "bad-checksum@always", "--fault", "value-nonhex", "--fault", "value-echo-wrong",
         "--fault", "value-final-wrong@2"});
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(port_->command("RP"), "RP");
    std::string block = port_->read(103);
    ASSERT_EQ(block.size(), 102u);
    EXPECT_EQ(Word(block, 50), Sum(block, 100) + 1);
  }
  ASSERT_EQ(port_->command("M"), "M");
  EXPECT_EQ(port_->read(5), "00G1");
  ASSERT_EQ(port_->command("L"), "L");
  ASSERT_EQ(port_->read(1), "l");
  port_->write("1A2B");
  EXPECT_EQ(port_->read(6), "1A2Cl");
  ASSERT_EQ(port_->command("A"), "A");
  ASSERT_EQ(port_->read(1), "a");
  port_->write("0000");
  EXPECT_EQ(port_->read(6), "0000l");
}

TEST_F(SimSelfTest, DelayedAnswerAndRefusedBlock) {
  start({"--fault", "delay-ms=400@2", "--fault", "nak"});
  const std::vector<unsigned> before = sim_->parameterWords();
  // The first command is answered at once, the second one 0.4 s late.
  ASSERT_EQ(port_->command("M"), "M");
  EXPECT_EQ(port_->read(4, 0.2).size(), 4u);
  ASSERT_EQ(port_->command("M"), "M");
  EXPECT_EQ(port_->read(4, 0.2), "");
  EXPECT_EQ(port_->read(4, 0.5).size(), 4u);
  // A correct block refused with "-" is not stored; the next one is.
  std::string block(100, '\x11');
  uint16_t sum = Sum(block, 100);
  block += {static_cast<char>(sum >> 8), static_cast<char>(sum & 0xFF)};
  for (char acknowledge : {'-', '+'}) {
    ASSERT_EQ(port_->command("WP"), "WP");
    ASSERT_EQ(port_->read(1), "p");
    EXPECT_EQ(port_->command(block), block);
    EXPECT_EQ(port_->read(2), std::string(1, acknowledge));
  }
  std::vector<unsigned> after = sim_->parameterWords();
  ASSERT_EQ(after.size(), 50u);
  EXPECT_NE(after, before);
  EXPECT_EQ(after[0], 0x1111u);
}

TEST_F(SimSelfTest, GarbageNeverStopsTheSimulator) {
  start({"--value", "4660"});
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;  // includes "WP", "L" and CR: block and value states
    garbage += static_cast<char>(x >> 16);
  }
  garbage += "WPL\r";
  port_->write(garbage);
  port_->readAll(0.4);
  // A broken-off block or value text is given up; then commands work again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  port_->readAll();
  ASSERT_EQ(port_->command("M"), "M");
  EXPECT_EQ(port_->read(5), "1234");
  ASSERT_TRUE(sim_->running());
}

TEST_F(SimSelfTest, UnplugFaultHangsUpMidBlock) {
  start({"--fault", "unplug"});
  ASSERT_EQ(port_->command("RP"), "RP");
  std::string partial = port_->read(102, 1.0);
  EXPECT_GT(partial.size(), 0u);
  EXPECT_LT(partial.size(), 102u);
  // After the partial block the line hangs up and the simulator ends, taking its link along.
  port_->read(1, 1.0);
  EXPECT_TRUE(port_->hungUp());
  EXPECT_TRUE(sim_->waitForExit(2.0));
  EXPECT_FALSE(std::filesystem::is_symlink(sim_->linkPath()));
}

TEST_F(SimSelfTest, UnplugFromTheFixtureHangsUpAtOnce) {
  start();
  ASSERT_EQ(port_->command("M"), "M");
  port_->read(4);
  sim_->unplug();
  EXPECT_FALSE(sim_->running());
  port_->read(1, 1.0);
  EXPECT_TRUE(port_->hungUp());
  EXPECT_FALSE(std::filesystem::is_symlink(sim_->linkPath()));
}

TEST_F(SimSelfTest, HostReopeningThePortKeepsTheSimulatorAnswering) {
  start();
  port_.reset();
  port_ = std::make_unique<RawPort>(sim_->linkPath());
  ASSERT_EQ(port_->command("M"), "M");
  EXPECT_TRUE(IsUpperHex(port_->read(5)));
}

TEST_F(SimSelfTest, PacedBlockTakesItsLineTime) {
  start({"--pace"});
  ASSERT_EQ(port_->command("R"), "R");
  // The clock starts before the last command byte goes out, so no byte of the answer can be
  // on its way already: the echo of "P" and the 102 block bytes still have to cross the line.
  auto begin = Clock::now();
  port_->write("P");
  std::string answer = port_->read(1 + 102, 1.0);
  auto elapsed = Clock::now() - begin;
  ASSERT_EQ(answer.size(), 103u);
  EXPECT_EQ(answer[0], 'P');
  // 103 bytes of 10 bits at 38400 baud occupy the line for 26.8 ms at the least.
  EXPECT_GE(elapsed, std::chrono::nanoseconds(103LL * 10 * 1'000'000'000 / 38400));
}

// Groups of bytes as the host receives them, each with its milliseconds since `begin`.
struct Arrival {
  double ms;
  size_t bytes;
};

std::vector<Arrival> ArrivalsOf(int fd, size_t count, Clock::time_point begin) {
  std::vector<Arrival> arrivals;
  size_t total = 0;
  while (total < count) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 500) <= 0) break;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    char buffer[512];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    arrivals.push_back({ms, static_cast<size_t>(n)});
    total += static_cast<size_t>(n);
  }
  return arrivals;
}

// The adapters hand a live value (the echo of "M" and four digits, back to back on the line)
// to the host as they hold it: a latency timer from the first byte held, a UART's character
// timeout after the last. Only lower bounds are exact; a busy machine can only make it later.
TEST_F(SimSelfTest, AdaptersHoldALiveValueForTheirTime) {
  const struct {
    const char* adapter;
    double firstByteNotBeforeMs, lastByteByMs;
    size_t firstGroup;  // bytes that come with the first one
  } cases[] = {
      {nullptr, 0.4, 10, 1},     // the paced line: every byte after its line time, 0.52 ms on
      {"ftdi:16", 16.0, 40, 5},  // one USB packet 16 ms after the echo
      {"ftdi:1", 1.4, 12, 4},    // the echo and three digits; the last one a timer later
      {"16550", 2.5, 12, 5},     // all five one character timeout after the last digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter ? c.adapter : "paced line");
    std::vector<std::string> args = {"--pace", "--value", "1234"};
    if (c.adapter) args.insert(args.end(), {"--adapter", c.adapter});
    start(args);
    const auto begin = Clock::now();
    port_->write("M");
    const std::vector<Arrival> arrivals = ArrivalsOf(port_->fd(), 5, begin);
    ASSERT_FALSE(arrivals.empty());
    size_t total = 0;
    for (const Arrival& a : arrivals) total += a.bytes;
    EXPECT_EQ(total, 5u);
    EXPECT_GE(arrivals.front().ms, c.firstByteNotBeforeMs);
    EXPECT_LE(arrivals.back().ms, c.lastByteByMs);
    EXPECT_GE(arrivals.front().bytes, c.firstGroup);
  }
}

// A latency timer holds at most one USB packet: 62 bytes of a block go as soon as they are
// held, the rest after the timer.
TEST_F(SimSelfTest, ALatencyTimerHandsOverAFullPacketAtOnce) {
  start({"--pace", "--adapter", "ftdi:40"});
  port_->write("R");
  ASSERT_EQ(port_->read(1, 1.0), "R");
  const auto begin = Clock::now();
  port_->write("P");
  // The echo of "P" and 102 block bytes; the first 62 are complete 62 character times after
  // the "P" left (16.4 ms), long before the timer.
  const std::vector<Arrival> arrivals = ArrivalsOf(port_->fd(), 103, begin);
  ASSERT_FALSE(arrivals.empty());
  size_t byPacket = 0, total = 0;
  double lastMs = 0;
  for (const Arrival& a : arrivals) {
    if (a.ms < 40) byPacket += a.bytes;
    if (total < 62 && total + a.bytes >= 62) {
      EXPECT_GE(a.ms, 15.0) << "the packet came early";
    }
    total += a.bytes;
    lastMs = a.ms;
  }
  EXPECT_EQ(total, 103u);
  EXPECT_EQ(byPacket, 62u);
  // The other 41 wait for the timer that started with the first of them.
  EXPECT_GE(lastMs, 16.4 + 40);
}

}  // namespace
