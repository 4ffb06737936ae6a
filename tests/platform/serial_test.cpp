// Serial port layer on real pseudo-terminals placed at COM numbers through a private ports
// folder: mapping, opening, queues, flushes, echo round trips, waits and hang-ups.
#include "platform/os/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/serial_port_os.h"
#include "platform/os/serial_testing.h"
#include "support/port_holder.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The master side of a fresh pseudo-terminal; the slave is what the serial layer opens.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = ptsname(master_);
  }
  ~PseudoTerminal() { closeMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& slave() const { return slave_; }
  int master() const { return master_; }
  // Sends bytes to the host.
  void send(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the host sent within `seconds`.
  std::string received(double seconds) const {
    std::string got;
    Clock::time_point start = Clock::now();
    while (SecondsSince(start) < seconds) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
      char buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // The far side goes away, as when a cable is pulled.
  void closeMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

// Plays a device that echoes every byte it receives, on its own thread.
class EchoThread {
 public:
  explicit EchoThread(int master) : thread_([this, master] { run(master); }) {}
  ~EchoThread() {
    stop_ = true;
    thread_.join();
  }

 private:
  void run(int master) {
    while (!stop_) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      if (!(p.revents & POLLIN)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no slave open yet
        continue;
      }
      char buffer[256];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) (void)!write(master, buffer, static_cast<std::size_t>(n));
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs `action` on another thread after `seconds`.
class Later {
 public:
  Later(double seconds, std::function<void()> action)
      : thread_([seconds, action] {
          std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
          action();
        }) {}
  ~Later() { thread_.join(); }

 private:
  std::thread thread_;
};

int OpenFileCount() {
  int count = 0;
  for ([[maybe_unused]] auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

constexpr int kPort = 3;

class SerialTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int port : {1, 2, kPort, 4, 200}) CloseCom(port);
  }
  // Opens `port` with the sensor's line settings.
  static int OpenSensorLine(int port, int queueSize = 2047) {
    return OpenComConfig(port, "", 38400, 0, 8, 1, queueSize, 2048);
  }
  // A pseudo-terminal linked at kPort and opened there.
  void OpenPtyAtPort() {
    home_.linkPort(kPort, pty_.slave());
    ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  }

  TempSettingsHome home_;
  PseudoTerminal pty_;
};

// ---- COM number to device ----

TEST_F(SerialTest, WithoutPortsFolderTheDefaultTableNamesTheDevices) {
  const struct {
    int port;
    const char* device;
  } cases[] = {
      {1, "/dev/ttyS0"},
      {4, "/dev/ttyS3"},
      {5, "/dev/ttyUSB0"},
      {8, "/dev/ttyUSB3"},
      {9, "/dev/ttyACM0"},
      {10, "/dev/ttyACM1"},
      {11, ""},
      {0, ""},
      {-1, ""},
      {100000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ComDeviceName(c.port), c.device) << "COM" << c.port;
}

TEST_F(SerialTest, WithPortsFolderOnlyLinkedNumbersExist) {
  std::string folder = home_.makePortsFolder();
  home_.linkPort(kPort, pty_.slave());
  home_.linkPort(200, pty_.slave());
  fs::create_symlink("../../elsewhere/ttyX", fs::path(folder) / "COM7");

  EXPECT_EQ(ComDeviceName(kPort), pty_.slave());
  EXPECT_EQ(ComDeviceName(200), pty_.slave());
  EXPECT_EQ(ComDeviceName(1), "");  // the default table no longer applies
  EXPECT_EQ(ComDeviceName(7), folder + "/../../elsewhere/ttyX");  // relative to the folder

  EXPECT_EQ(OpenSensorLine(1), kSerialNoSuchPort);
  EXPECT_EQ(OpenSensorLine(7), kSerialNoSuchPort);  // dangling link
  EXPECT_EQ(OpenSensorLine(200), kSerialOk);
}

TEST_F(SerialTest, PortsFolderDefaultsToDotConfigInHome) {
  unsetenv("XDG_CONFIG_HOME");  // restored by the settings home
  fs::path folder = fs::path(home_.root()) / ".config/Vantrel/ports";
  fs::create_directories(folder);
  fs::create_symlink(pty_.slave(), folder / "COM2");
  EXPECT_EQ(ComDeviceName(2), pty_.slave());
  EXPECT_EQ(ComDeviceName(1), "");
}

TEST_F(SerialTest, ALinkToSomethingThatIsNoTerminalCannotBeOpened) {
  std::string file = home_.root() + "/plain-file";
  std::ofstream(file) << "x";
  home_.linkPort(kPort, file);
  EXPECT_EQ(OpenSensorLine(kPort), kSerialOpenFailed);
  EXPECT_EQ(GetInQLen(kPort), kSerialNotOpen);
}

// ---- What a COM number is on this machine ----

TEST_F(SerialTest, ADescriptionNamesTheDeviceWhetherItIsThereAndWhoseLinksCount) {
  // Without a ports folder the default table applies and no folder is named.
  ComPortDescription fromTable = ComDescribePort(5);
  EXPECT_EQ(fromTable.device, "/dev/ttyUSB0");
  EXPECT_EQ(fromTable.portsFolder, "");

  const std::string folder = home_.makePortsFolder();
  home_.linkPort(kPort, pty_.slave());
  home_.linkPort(4, home_.root() + "/unplugged-adapter");
  const struct {
    int port;
    std::string device;
    bool present;
  } cases[] = {
      {kPort, pty_.slave(), true},                      // the simulator's or an adapter's terminal
      {4, home_.root() + "/unplugged-adapter", false},  // a link to nothing
      {1, "", false},                                   // no link: no port, whatever /dev holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("COM" + std::to_string(c.port));
    const ComPortDescription d = ComDescribePort(c.port);
    EXPECT_EQ(d.device, c.device);
    EXPECT_EQ(d.present, c.present);
    EXPECT_EQ(d.portsFolder, folder);
    // A pseudo-terminal is no USB adapter: it has no maker and no product.
    EXPECT_EQ(d.maker, "");
    EXPECT_EQ(d.product, "");
  }
}

TEST_F(SerialTest, AUsbAdapterIsNamedByTheMakerAndProductOfItsUsbDevice) {
  // A device tree as the kernel shows it: the terminal's interface below its USB device.
  const std::string sys = home_.root() + "/sys";
  const std::string usb = sys + "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
  fs::create_directories(usb + "/1-2:1.0/ttyUSB0");
  fs::create_directories(sys + "/class/tty/ttyUSB0");
  fs::create_directories(sys + "/devices/platform/serial8250/tty/ttyS0");
  fs::create_directories(sys + "/class/tty/ttyS0");
  fs::create_symlink(usb + "/1-2:1.0/ttyUSB0", sys + "/class/tty/ttyUSB0/device");
  fs::create_symlink(sys + "/devices/platform/serial8250/tty/ttyS0",
                     sys + "/class/tty/ttyS0/device");
  std::ofstream(usb + "/idVendor") << "0403\n";
  std::ofstream(usb + "/idProduct") << "6001\n";
  std::ofstream(usb + "/manufacturer") << "FTDI\n";
  std::ofstream(usb + "/product") << "FT232R USB UART\n";
  // The device nodes, reached through a link as /dev/serial/by-id does.
  fs::create_directories(home_.root() + "/dev");
  std::ofstream(home_.root() + "/dev/ttyUSB0");
  std::ofstream(home_.root() + "/dev/ttyS0");
  fs::create_symlink(home_.root() + "/dev/ttyUSB0", home_.root() + "/usb-FTDI-if00-port0");

  std::string maker, product;
  serial_os::DescribeUsbAdapter(sys, home_.root() + "/usb-FTDI-if00-port0", &maker, &product);
  EXPECT_EQ(maker, "FTDI");
  EXPECT_EQ(product, "FT232R USB UART");

  // Without texts the ids stand in; a built-in port has no USB device above it.
  fs::remove(usb + "/manufacturer");
  fs::remove(usb + "/product");
  maker.clear(), product.clear();
  serial_os::DescribeUsbAdapter(sys, home_.root() + "/dev/ttyUSB0", &maker, &product);
  EXPECT_EQ(maker, "0403");
  EXPECT_EQ(product, "6001");
  maker.clear(), product.clear();
  serial_os::DescribeUsbAdapter(sys, home_.root() + "/dev/ttyS0", &maker, &product);
  EXPECT_EQ(maker, "");
  EXPECT_EQ(product, "");
}

// ---- Exclusive use and why a port does not open ----

TEST_F(SerialTest, APortHeldByAnotherProcessIsInUseAndReceivesNothing) {
  home_.linkPort(kPort, pty_.slave());
  {
    PortHolder other({"--com", std::to_string(kPort)});
    ASSERT_TRUE(other.holds()) << "the other process could not open the port: "
                               << other.openResult();
    // Root is not kept out of an exclusive terminal by the kernel; the layer keeps itself out.
    EXPECT_EQ(OpenSensorLine(kPort), kSerialInUse);
    EXPECT_EQ(GetInQLen(kPort), kSerialNotOpen);
    EXPECT_LT(ComWrtByte(kPort, 'M'), 0);
    EXPECT_EQ(pty_.received(0.1), "");
  }
  // Once the other process let go, the port is free again; closing gives it up for the next.
  ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  CloseCom(kPort);
  PortHolder next({"--com", std::to_string(kPort)});
  EXPECT_TRUE(next.holds()) << next.openResult();
}

TEST_F(SerialTest, APortIsNeverOpenedAsAStandardStream) {
  home_.linkPort(kPort, pty_.slave());
  // Standard input closed: the lowest free descriptor is 0.
  const int savedInput = dup(STDIN_FILENO);
  ASSERT_GE(savedInput, 0);
  close(STDIN_FILENO);
  const int opened = OpenSensorLine(kPort);
  const bool stdinStillFree = fcntl(STDIN_FILENO, F_GETFD) == -1;
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  ASSERT_EQ(opened, kSerialOk);
  EXPECT_TRUE(stdinStillFree) << "the port took descriptor 0";
  // The port works where it was put.
  EXPECT_EQ(ComWrtByte(kPort, 'M'), 1);
  EXPECT_EQ(pty_.received(1.0), "M");
}

TEST_F(SerialTest, AnOpenPortKeepsOtherProcessesOut) {
  OpenPtyAtPort();
  PortHolder other({"--com", std::to_string(kPort)});
  EXPECT_EQ(other.openResult(), kSerialInUse);
  // Our own re-open with new settings still works.
  EXPECT_EQ(OpenSensorLine(kPort), kSerialOk);
}

TEST_F(SerialTest, ATerminalMadeExclusiveByAnotherProgramIsInUse) {
  // A program that uses only the terminal's exclusive mode, without the lock.
  int fd = open(pty_.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);
  home_.linkPort(kPort, pty_.slave());
  EXPECT_EQ(OpenSensorLine(kPort), kSerialInUse);
  ioctl(fd, TIOCNXCL);
  close(fd);
  EXPECT_EQ(OpenSensorLine(kPort), kSerialOk);
}

TEST_F(SerialTest, ADeviceTheUserMayNotOpenIsRefusedPermission) {
  // The pseudo-terminal belongs to root with mode 0620; an unprivileged user may not open it.
  PortHolder nobody({"--as-user", "nobody", "--device", pty_.slave()});
  if (nobody.openResult() == 1000) GTEST_SKIP() << "cannot run a process as the user nobody";
  EXPECT_EQ(nobody.openResult(), kSerialPermissionDenied);
}

// ---- Opening ----

TEST_F(SerialTest, OpenSetsRawLineWithoutHandshake) {
  OpenPtyAtPort();
  int fd = open(pty_.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios t;
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_NE(t.c_cflag & CREAD, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
}

TEST_F(SerialTest, LineSettingsAreCheckedAndAFailedOpenLeavesThePortClosed) {
  home_.linkPort(kPort, pty_.slave());
  const struct {
    long baud;
    int parity, dataBits, stopBits;
    int expected;
  } cases[] = {
      {9600, 0, 8, 1, kSerialOk},           {19200, 2, 7, 1, kSerialOk},
      {57600, 1, 8, 2, kSerialOk},          {115200, 0, 8, 1, kSerialOk},
      {38400, 0, 8, 1, kSerialOk},          {12345, 0, 8, 1, kSerialBadArgument},
      {0, 0, 8, 1, kSerialBadArgument},     {38400, 5, 8, 1, kSerialBadArgument},
      {38400, 0, 9, 1, kSerialBadArgument}, {38400, 0, 4, 1, kSerialBadArgument},
      {38400, 0, 8, 3, kSerialBadArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " " << c.parity << c.dataBits << c.stopBits);
    EXPECT_EQ(OpenComConfig(kPort, "", c.baud, c.parity, c.dataBits, c.stopBits, 2047, 2048),
              c.expected);
    EXPECT_EQ(GetInQLen(kPort), c.expected == kSerialOk ? 0 : kSerialNotOpen);
  }
}

TEST_F(SerialTest, ReopeningTheSameDeviceKeepsItsDescriptorAndQueue) {
  OpenPtyAtPort();
  pty_.send("ab");
  ASSERT_EQ(ComWaitForInQ(kPort, 2, 0.5), 2);
  int files = OpenFileCount();

  EXPECT_EQ(OpenSensorLine(kPort), kSerialOk);
  EXPECT_EQ(OpenFileCount(), files);
  EXPECT_EQ(GetInQLen(kPort), 2);
}

TEST_F(SerialTest, ReopeningAfterTheLinkMovedSwitchesToTheNewDevice) {
  OpenPtyAtPort();
  int files = OpenFileCount();
  PseudoTerminal other;
  home_.linkPort(kPort, other.slave());

  ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  EXPECT_EQ(OpenFileCount(), files + 1);  // the new master; the old slave was closed
  EXPECT_EQ(ComWrt(kPort, "x", 1), 1);
  EXPECT_EQ(other.received(0.1), "x");
  EXPECT_EQ(pty_.received(0.05), "");
}

// ---- Low latency of the driver ----

// A driver with serial flags below the real OS hooks: what it answers, what was written to it.
struct FakeDriver {
  int readResult = kSerialOk;
  std::uint32_t flags = 0;
  int writeResult = kSerialOk;
  std::vector<std::uint32_t> written;
  int reads = 0;
  // Where the driver reports its latency timer, as the USB adapter's driver does: 1 ms while
  // low latency is on, its own 16 ms otherwise ("" for none).
  std::string latencyFile;
};
FakeDriver* driver = nullptr;

int FakeReadDriverFlags(serial_os::Handle, std::uint32_t* flags) {
  ++driver->reads;
  if (driver->readResult == kSerialOk) *flags = driver->flags;
  return driver->readResult;
}

int FakeWriteDriverFlags(serial_os::Handle, std::uint32_t flags) {
  driver->written.push_back(flags);
  if (driver->writeResult == kSerialOk) driver->flags = flags;
  if (driver->writeResult == kSerialOk && !driver->latencyFile.empty())
    std::ofstream(driver->latencyFile) << ((flags & serial_os::kLowLatencyFlag) ? "1\n" : "16\n");
  return driver->writeResult;
}

double SteadyNow() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The OS hooks with the driver flags of `fake`, for as long as it lives.
class DriverFlagsTest : public SerialTest {
 protected:
  void SetUp() override {
    driver = &fake_;
    serial_os::UseHooks(&kHooks);
  }
  void TearDown() override {
    SerialTest::TearDown();
    serial_os::UseHooks(nullptr);
    driver = nullptr;
  }
  // One byte each way through the open port: the line works.
  void ExpectTheLineWorks() {
    EchoThread echo(pty_.master());
    ASSERT_EQ(ComWrtByte(kPort, 'M'), 1);
    EXPECT_EQ(ComRdByte(kPort), 'M');
  }

  FakeDriver fake_;
  static constexpr serial_os::Hooks kHooks = {
      serial_os::DeviceForPort, serial_os::DescribePort,  serial_os::Open,
      serial_os::IsOpenOn,      serial_os::Configure,     serial_os::Close,
      serial_os::ReadNow,       serial_os::WaitReadable,  serial_os::WriteNow,
      serial_os::WaitWritable,  serial_os::PendingOutput, serial_os::DiscardInput,
      serial_os::DiscardOutput, serial_os::SetRts,        FakeReadDriverFlags,
      FakeWriteDriverFlags,     serial_os::Sleep,         SteadyNow,
  };
};

TEST_F(DriverFlagsTest, OpeningAsksForLowLatencyAndClosingWritesBackTheFlagsAsRead) {
  constexpr std::uint32_t kAsRead = 0x10000040;  // flags of the driver's own, kept as they are
  fake_.flags = kAsRead;
  OpenPtyAtPort();
  ASSERT_EQ(fake_.written, std::vector<std::uint32_t>{kAsRead | serial_os::kLowLatencyFlag});
  ExpectTheLineWorks();

  // A re-open keeps the descriptor: nothing is asked again, and the flags as read stay.
  ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  EXPECT_EQ(fake_.reads, 1);
  EXPECT_EQ(CloseCom(kPort), kSerialOk);
  EXPECT_EQ(fake_.written,
            (std::vector<std::uint32_t>{kAsRead | serial_os::kLowLatencyFlag, kAsRead}));
  EXPECT_EQ(fake_.flags, kAsRead);
}

TEST_F(DriverFlagsTest, ARefusingDriverLeavesTheOpenWorkingAndNothingToRestore) {
  const struct {
    const char* what;
    int readResult;
    std::uint32_t flags;
    int writeResult;
    std::size_t writesAtOpen;
  } cases[] = {
      {"no serial flags (a pseudo-terminal)", kSerialNotSupported, 0, kSerialOk, 0},
      {"the setting refused", kSerialOk, 0x40, kSerialNotSupported, 1},
      {"low latency already on", kSerialOk, 0x40 | serial_os::kLowLatencyFlag, kSerialOk, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_ = FakeDriver{c.readResult, c.flags, c.writeResult, {}, 0, ""};
    OpenPtyAtPort();
    EXPECT_EQ(fake_.written.size(), c.writesAtOpen);
    ExpectTheLineWorks();
    CloseCom(kPort);
    EXPECT_EQ(fake_.written.size(), c.writesAtOpen) << "written back at close";
    EXPECT_EQ(fake_.flags, c.flags);
  }
}

TEST_F(DriverFlagsTest, AfterAHangUpClosingStillTriesToWriteTheFlagsBack) {
  fake_.flags = 0x40;
  OpenPtyAtPort();
  pty_.closeMaster();
  EXPECT_LT(GetInQLen(kPort), 0);
  CloseCom(kPort);
  EXPECT_EQ(fake_.written, (std::vector<std::uint32_t>{0x40 | serial_os::kLowLatencyFlag, 0x40}));
}

// The latency timer of a port that is not open here is read as it will be in use: while the
// port is open for a moment with low latency, which is undone again.
TEST_F(DriverFlagsTest, ADescriptionReadsTheLatencyTimerWithLowLatencyOnAndUndoesIt) {
  const std::string sys = home_.root() + "/sys";
  const std::string name = fs::path(pty_.slave()).filename();
  fs::create_directories(sys + "/class/tty/" + name + "/device");
  fake_.latencyFile = sys + "/class/tty/" + name + "/device/latency_timer";
  std::ofstream(fake_.latencyFile) << "16\n";
  home_.linkPort(kPort, pty_.slave());
  UseSystemDeviceTree(sys);

  const ComPortDescription d = ComDescribePort(kPort);
  UseSystemDeviceTree("");
  EXPECT_EQ(d.latencyTimerMs, 1);
  EXPECT_FALSE(d.latencyInDriverSettings);
  EXPECT_EQ(fake_.written, (std::vector<std::uint32_t>{serial_os::kLowLatencyFlag, 0}));
  EXPECT_EQ(GetInQLen(kPort), kSerialNotOpen);
  EXPECT_EQ(pty_.received(0.05), "");
  // Without a timer in the tree the port is not opened to be described.
  fake_.written.clear();
  fs::remove(fake_.latencyFile);
  UseSystemDeviceTree(sys);
  EXPECT_EQ(ComDescribePort(kPort).latencyTimerMs, -1);
  UseSystemDeviceTree("");
  EXPECT_TRUE(fake_.written.empty());
}

TEST_F(SerialTest, APseudoTerminalHasNoDriverFlagsToChange) {
  serial_os::Handle handle = serial_os::kNoHandle;
  ASSERT_EQ(serial_os::Open(pty_.slave(), &handle), kSerialOk);
  std::uint32_t flags = 0;
  EXPECT_EQ(serial_os::ReadDriverFlags(handle, &flags), kSerialNotSupported);
  EXPECT_EQ(serial_os::WriteDriverFlags(handle, serial_os::kLowLatencyFlag), kSerialNotSupported);
  serial_os::Close(handle);
  // And the port opens on it as before.
  OpenPtyAtPort();
  EXPECT_EQ(ComWrt(kPort, "x", 1), 1);
  EXPECT_EQ(pty_.received(0.1), "x");
}

TEST_F(SerialTest, EveryOperationOnAPortThatIsNotOpenSaysSo) {
  char buffer[4];
  const std::vector<std::pair<const char*, std::function<int()>>> operations = {
      {"SetComTime", [] { return SetComTime(kPort, 1.0); }},
      {"ComWrtByte", [] { return ComWrtByte(kPort, 'M'); }},
      {"ComWrt", [] { return ComWrt(kPort, "RG", 2); }},
      {"ComRdByte", [] { return ComRdByte(kPort); }},
      {"ComRd", [&buffer] { return ComRd(kPort, buffer, 4); }},
      {"GetInQLen", [] { return GetInQLen(kPort); }},
      {"GetOutQLen", [] { return GetOutQLen(kPort); }},
      {"FlushInQ", [] { return FlushInQ(kPort); }},
      {"FlushOutQ", [] { return FlushOutQ(kPort); }},
      {"ComSetEscape", [] { return ComSetEscape(kPort, SETRTS); }},
      {"ComWaitForInQ", [] { return ComWaitForInQ(kPort, 1, 0.5); }},
  };
  for (const auto& [name, operation] : operations) EXPECT_EQ(operation(), kSerialNotOpen) << name;
  EXPECT_EQ(CloseCom(kPort), kSerialOk);  // closing a closed port is harmless
}

// ---- Data through the line ----

TEST_F(SerialTest, EveryByteValueMakesTheEchoRoundTripUnchanged) {
  OpenPtyAtPort();
  EchoThread echo(pty_.master());
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));

  ASSERT_EQ(ComWrt(kPort, all.data(), 256), 256);
  ASSERT_EQ(ComWaitForInQ(kPort, 256, 1.0), 256);
  std::string back(256, '\0');
  ASSERT_EQ(ComRd(kPort, back.data(), 256), 256);
  EXPECT_EQ(back, all);
  EXPECT_EQ(GetInQLen(kPort), 0);
}

TEST_F(SerialTest, SingleBytesTravelAsTheirLowEightBits) {
  OpenPtyAtPort();
  EchoThread echo(pty_.master());
  for (int value : {0x00, 0x0D, 0x11, 0x13, 0x7F, 0x80, 0x1FF}) {
    EXPECT_EQ(ComWrtByte(kPort, value), 1);
    EXPECT_EQ(GetOutQLen(kPort), 0);
    ASSERT_EQ(ComWaitForInQ(kPort, 1, 0.5), 1);
    EXPECT_EQ(ComRdByte(kPort), value & 0xFF);
  }
}

TEST_F(SerialTest, BytesBeyondTheReceiveQueueSizeAreDropped) {
  home_.linkPort(kPort, pty_.slave());
  ASSERT_EQ(OpenSensorLine(kPort, 16), kSerialOk);
  ASSERT_EQ(SetComTime(kPort, 0.05), kSerialOk);
  std::string sent;
  for (int i = 0; i < 40; ++i) sent.push_back(static_cast<char>('A' + i));
  pty_.send(sent);

  EXPECT_EQ(ComWaitForInQ(kPort, 40, 0.2), 16);
  char got[40];
  ASSERT_EQ(ComRd(kPort, got, 40), 16);
  EXPECT_EQ(std::string(got, 16), sent.substr(0, 16));
}

TEST_F(SerialTest, ReadsWaitAtMostTheTimeOut) {
  OpenPtyAtPort();
  ASSERT_EQ(SetComTime(kPort, 0.1), kSerialOk);
  EXPECT_EQ(SetComTime(kPort, -1.0), kSerialBadArgument);

  Clock::time_point start = Clock::now();
  EXPECT_LT(ComRdByte(kPort), 0);
  EXPECT_GE(SecondsSince(start), 0.09);
  EXPECT_LT(SecondsSince(start), 1.0);

  pty_.send("xy");
  char got[4];
  ASSERT_EQ(ComRd(kPort, got, 4), 2);  // fewer than asked: what came within the time-out
  EXPECT_EQ(std::string(got, 2), "xy");
}

TEST_F(SerialTest, FlushInQDiscardsOwnQueueAndWhatTheSystemHolds) {
  OpenPtyAtPort();
  pty_.send("abc");
  ASSERT_EQ(ComWaitForInQ(kPort, 3, 0.5), 3);
  pty_.send("def");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // arrived, not yet drained

  EXPECT_EQ(FlushInQ(kPort), kSerialOk);
  EXPECT_EQ(GetInQLen(kPort), 0);
  EXPECT_EQ(FlushOutQ(kPort), kSerialOk);
  EXPECT_EQ(GetOutQLen(kPort), 0);
}

TEST_F(SerialTest, RtsIsRefusedOnAPseudoTerminalWithoutHarmingThePort) {
  OpenPtyAtPort();
  EXPECT_LT(ComSetEscape(kPort, SETRTS), 0);
  EXPECT_LT(ComSetEscape(kPort, CLRRTS), 0);
  EXPECT_EQ(ComSetEscape(kPort, 99), kSerialBadArgument);
  EXPECT_EQ(GetInQLen(kPort), 0);
  EXPECT_EQ(GetOutQLen(kPort), 0);
}

// ---- Waiting for received bytes ----

TEST_F(SerialTest, WaitReturnsAsSoonAsTheBytesAreThere) {
  OpenPtyAtPort();
  Later reply(0.02, [this] { pty_.send("123"); });
  Clock::time_point start = Clock::now();
  EXPECT_EQ(ComWaitForInQ(kPort, 3, 0.5), 3);
  EXPECT_LT(SecondsSince(start), 0.3);
}

TEST_F(SerialTest, WaitRunsToItsBoundWhenTooFewBytesArrive) {
  OpenPtyAtPort();
  pty_.send("12");
  Clock::time_point start = Clock::now();
  EXPECT_EQ(ComWaitForInQ(kPort, 4, 0.2), 2);
  double waited = SecondsSince(start);
  EXPECT_GE(waited, 0.19);
  EXPECT_LT(waited, 1.0);

  start = Clock::now();
  EXPECT_EQ(ComWaitForInQ(kPort, 0, 5.0), 2);  // nothing to wait for
  EXPECT_LT(SecondsSince(start), 0.1);
}

TEST_F(SerialTest, HangUpMakesQueueLengthsNegativeAndEndsEveryWait) {
  OpenPtyAtPort();
  Later unplug(0.05, [this] { pty_.closeMaster(); });
  Clock::time_point start = Clock::now();
  EXPECT_LT(ComWaitForInQ(kPort, 1, 2.0), 0);
  EXPECT_LT(SecondsSince(start), 1.0);

  // The error stays until the port is closed or opened again.
  start = Clock::now();
  EXPECT_LT(ComWaitForInQ(kPort, 1, 2.0), 0);
  EXPECT_LT(SecondsSince(start), 0.1);
  EXPECT_LT(GetInQLen(kPort), 0);
  EXPECT_LT(GetOutQLen(kPort), 0);
  EXPECT_LT(ComWrtByte(kPort, 'M'), 0);
  EXPECT_LT(ComRdByte(kPort), 0);
}

TEST_F(SerialTest, APortInErrorOpensAfreshOnANewDevice) {
  OpenPtyAtPort();
  pty_.closeMaster();
  ASSERT_LT(GetInQLen(kPort), 0);

  PseudoTerminal replacement;
  home_.linkPort(kPort, replacement.slave());
  ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  EXPECT_EQ(GetInQLen(kPort), 0);
  replacement.send("ok");
  EXPECT_EQ(ComWaitForInQ(kPort, 2, 0.5), 2);
}

TEST_F(SerialTest, GetOutQLenSeesAHangUpWithoutReading) {
  OpenPtyAtPort();
  pty_.closeMaster();
  EXPECT_LT(GetOutQLen(kPort), 0);
}

// ---- The scripted line of fuzzing and answer tests ----

TEST_F(SerialTest, AScriptedLineAnswersEveryWriteInTurnAndItsWaitsCostNoRealTime) {
  OpenPtyAtPort();
  const Clock::time_point start = Clock::now();
  {
    ScriptedSerialLine line({"ab", "", "c"});
    // Installing the line closed the ports of the OS.
    EXPECT_EQ(GetInQLen(kPort), kSerialNotOpen);
    ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
    ASSERT_EQ(SetComTime(kPort, 1.0), kSerialOk);

    ASSERT_EQ(ComWrtByte(kPort, 'x'), 1);
    char got[2] = {};
    EXPECT_EQ(GetInQLen(kPort), 2);
    ASSERT_EQ(ComRd(kPort, got, 2), 2);
    EXPECT_EQ(std::string(got, 2), "ab");

    ASSERT_EQ(ComWrtByte(kPort, 'y'), 1);  // answered by nothing
    EXPECT_EQ(ComWaitForInQ(kPort, 1, 0.5), 0);
    EXPECT_NEAR(line.elapsed(), 0.5, 1e-9);
    Delay(100);
    EXPECT_NEAR(line.elapsed(), 100.5, 1e-9);

    ASSERT_EQ(ComWrt(kPort, "zz", 2), 2);
    EXPECT_EQ(ComRdByte(kPort), 'c');
    EXPECT_EQ(line.repliesLeft(), 0);
    ASSERT_EQ(ComWrtByte(kPort, 'w'), 1);  // the script is used up: silence
    EXPECT_EQ(ComRdByte(kPort), kSerialTimeout);
    EXPECT_NEAR(line.elapsed(), 101.5, 1e-9);
    EXPECT_EQ(line.written(), "xyzzw");
  }
  EXPECT_LT(SecondsSince(start), 0.5);

  // The OS is back: the pseudo-terminal opens and carries bytes again.
  ASSERT_EQ(OpenSensorLine(kPort), kSerialOk);
  ASSERT_EQ(ComWrtByte(kPort, 'q'), 1);
  EXPECT_EQ(pty_.received(0.5), "q");
}

// ---- Pauses ----

TEST(SerialDelay, PausesAtLeastTheGivenTime) {
  TempSettingsHome home;
  for (double seconds : {0.001, 0.02}) {
    Clock::time_point start = Clock::now();
    Delay(seconds);
    double slept = SecondsSince(start);
    EXPECT_GE(slept, seconds);
    EXPECT_LT(slept, seconds + 0.5);
  }
}

}  // namespace
