// The serial layer's Windows form (overlapped I/O on COM devices) under wine, against the
// simulator: port names up to COM10 and beyond, re-opening, queue lengths, reads, flushes and
// the unsent queue.
#include "platform/os/serial.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "wine_support.h"

namespace {

class WineSerial : public ::testing::Test {
 protected:
  void SetUp() override { RemoveComLinks(1, 12); }
  void TearDown() override {
    for (int port = 1; port <= 12; ++port) CloseCom(port);
    sim_.reset();
  }
  WineSimulatedSensor& Place(int port, const std::vector<std::string>& args = {}) {
    sim_ = std::make_unique<WineSimulatedSensor>(port, args);
    EXPECT_TRUE(sim_->running());
    return *sim_;
  }
  static int Open(int port) {
    return OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                         COM_INQ_SIZE, COM_OUTQ_SIZE);
  }
  // Sends "M" and waits for its echo and the four value digits.
  static int AskForAValue(int port) {
    if (ComWrtByte(port, 'M') != 1) return -1;
    return ComWaitForInQ(port, 5, 2.0);
  }
  std::unique_ptr<WineSimulatedSensor> sim_;
};

TEST_F(WineSerial, PortNamesReachTwoDigitNumbers) {
  EXPECT_EQ(ComDeviceName(3), "\\\\.\\COM3");
  EXPECT_EQ(ComDeviceName(10), "\\\\.\\COM10");
  for (int port : {2, 10, 12}) {
    SCOPED_TRACE(port);
    Place(port, {"--value", "1234"});
    ASSERT_EQ(Open(port), kSerialOk);
    ASSERT_EQ(AskForAValue(port), 5);
    char answer[6] = {};
    EXPECT_EQ(ComRd(port, answer, 5), 5);
    EXPECT_EQ(std::string(answer), "M04D2");
    CloseCom(port);
  }
}

TEST_F(WineSerial, MissingPortCannotBeOpened) {
  EXPECT_EQ(Open(5), kSerialNoSuchPort);
  EXPECT_LT(GetInQLen(5), 0);
}

TEST_F(WineSerial, QueuesCountReadAndDiscardWhatArrived) {
  Place(3, {"--value", "65535"});
  ASSERT_EQ(Open(3), kSerialOk);
  ASSERT_EQ(AskForAValue(3), 5);
  EXPECT_EQ(GetInQLen(3), 5);
  EXPECT_EQ(ComRdByte(3), 'M');
  EXPECT_EQ(GetInQLen(3), 4);
  // Re-opening applies the settings again and keeps what has arrived.
  ASSERT_EQ(Open(3), kSerialOk);
  EXPECT_EQ(GetInQLen(3), 4);
  EXPECT_EQ(FlushInQ(3), kSerialOk);
  EXPECT_EQ(GetInQLen(3), 0);
  // Nothing arrives unasked; the written byte has left the unsent queue.
  EXPECT_EQ(ComWaitForInQ(3, 1, 0.2), 0);
  ASSERT_EQ(AskForAValue(3), 5);
  EXPECT_EQ(GetOutQLen(3), 0);
  char answer[8] = {};
  EXPECT_EQ(ComRd(3, answer, 8), 5) << "copies what is there after the time-out";
  EXPECT_EQ(std::string(answer), "MFFFF");
}

TEST_F(WineSerial, ClosedPortIsNotOpen) {
  Place(3);
  ASSERT_EQ(Open(3), kSerialOk);
  EXPECT_EQ(CloseCom(3), kSerialOk);
  EXPECT_EQ(GetInQLen(3), kSerialNotOpen);
  EXPECT_EQ(ComWrtByte(3, 'M'), kSerialNotOpen);
  EXPECT_EQ(CloseCom(3), kSerialOk) << "closing twice is harmless";
}

// An FTDI adapter's latency timer, read from its driver's device entry whose PortName is the
// chosen port: a fake entry in the prefix's registry, for a simulator at COM4.
TEST_F(WineSerial, TheLatencyTimerOfAnAdapterComesFromItsDriverEntry) {
  const std::string entry =
      "HKLM\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+A1B2C3DA\\0000\\"
      "Device Parameters";
  ASSERT_EQ(
      RunWindowsProgram("reg add \"" + entry + "\" /v PortName /t REG_SZ /d COM4 /f").exitCode, 0);
  ASSERT_EQ(
      RunWindowsProgram("reg add \"" + entry + "\" /v LatencyTimer /t REG_DWORD /d 16 /f").exitCode,
      0);
  WineSimulatedSensor adapter(4);
  WineSimulatedSensor builtIn(2);
  ASSERT_TRUE(adapter.running() && builtIn.running());

  const ComPortDescription withTimer = ComDescribePort(4);
  const ComPortDescription without = ComDescribePort(2);
  RunWindowsProgram("reg delete HKLM\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS /f");
  EXPECT_EQ(withTimer.latencyTimerMs, 16);
  EXPECT_TRUE(withTimer.latencyInDriverSettings);
  EXPECT_EQ(without.latencyTimerMs, -1);
  // Describing holds neither port.
  EXPECT_EQ(Open(4), kSerialOk);
  EXPECT_EQ(Open(2), kSerialOk);
}

}  // namespace
