// POSIX hooks of the serial core: terminal devices in raw mode through termios, opened
// non-blocking; waits through ppoll, pauses through clock_nanosleep on the monotonic clock.
#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/serial.h>
#include <sys/prctl.h>
#endif
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/os/serial.h"
#include "platform/os/serial_port_os.h"

namespace serial_os {
namespace {

struct DefaultDevices {
  int firstPort, lastPort;
  const char* prefix;  // + index from 0
};

// The COM numbers used when there is no ports folder.
constexpr DefaultDevices kDefaultDevices[] = {
    {1, 4, "/dev/ttyS"},
    {5, 8, "/dev/ttyUSB"},
    {9, 10, "/dev/ttyACM"},
};

struct BaudRate {
  long rate;
  speed_t speed;
};

constexpr BaudRate kBaudRates[] = {
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

int Fd(Handle handle) {
  return static_cast<int>(handle);
}

// $XDG_CONFIG_HOME/Vantrel/ports ("" when neither XDG_CONFIG_HOME nor HOME is usable).
std::string PortsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/Vantrel/ports";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.config/Vantrel/ports";
  return "";
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Target of the link COMn in `folder` ("" when there is none), made absolute.
std::string LinkedDevice(const std::string& folder, int port) {
  std::string link = folder + "/COM" + std::to_string(port);
  char target[PATH_MAX];
  ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return "";
  std::string device(target, static_cast<std::size_t>(length));
  return device[0] == '/' ? device : folder + "/" + device;
}

std::string DefaultDevice(int port) {
  for (const DefaultDevices& d : kDefaultDevices)
    if (port >= d.firstPort && port <= d.lastPort)
      return d.prefix + std::to_string(port - d.firstPort);
  return "";
}

bool SpeedOf(long rate, speed_t* speed) {
  for (const BaudRate& b : kBaudRates)
    if (b.rate == rate) return *speed = b.speed, true;
  return false;
}

timespec ToTimespec(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  if (ts.tv_nsec >= 1000000000L) ts.tv_sec += 1, ts.tv_nsec -= 1000000000L;
  return ts;
}

constexpr short kLineEvents = POLLHUP | POLLERR | POLLNVAL;

// Polls for `events`. 1 ready, 0 time-out (or a signal), kSerialPortError on a line event.
int PollFor(Handle handle, short events, double seconds) {
  pollfd p{Fd(handle), events, 0};
  timespec ts = ToTimespec(seconds);
  int r = ppoll(&p, 1, &ts, nullptr);
  if (r < 0) return errno == EINTR ? 0 : kSerialPortError;
  if (r == 0) return 0;
  // A hang-up leaves nothing worth reading: the kernel discards what was not read.
  if (p.revents & kLineEvents) return kSerialPortError;
  return 1;
}

bool LineHungUp(Handle handle) {
  return PollFor(handle, 0, 0) < 0;
}

int OpenErrorResult(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return kSerialNoSuchPort;
    case EACCES:
    case EPERM:
      return kSerialPermissionDenied;
    case EBUSY:  // the terminal is in exclusive mode for another program
      return kSerialInUse;
    default:
      return kSerialOpenFailed;
  }
}

// Holds the device the usual ways: the lock that other serial programs honour, and the
// terminal's exclusive mode, which keeps later openers out. The kernel does not keep root out
// of an exclusive terminal, so a terminal that another holder already made exclusive counts as
// taken as well. False when the device is taken.
bool TakeExclusively(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  int exclusive = 0;
  if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) return false;
  // Devices without the terminal ioctls are refused later, by the line configuration.
  ioctl(fd, TIOCEXCL);
  return true;
}

// First line of a small sysfs attribute file ("" when there is none).
std::string ReadAttribute(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The device tree that descriptions read.
std::string deviceTree = "/sys";

// The terminal's name in the device tree ("ttyUSB0" for /dev/ttyUSB0 or a link to it).
std::string TerminalName(const std::string& device) {
  std::string node = RealPath(device);
  return node.substr(node.find_last_of('/') + 1);
}

}  // namespace

void UseDeviceTree(const std::string& sysRoot) {
  deviceTree = sysRoot.empty() ? "/sys" : sysRoot;
}

int LatencyTimerOf(const std::string& sysRoot, const std::string& device) {
  const std::string name = TerminalName(device);
  if (name.empty()) return -1;
  // The adapter's driver offers the attribute on the terminal's device (usb-serial port).
  const std::string text = ReadAttribute(sysRoot + "/class/tty/" + name + "/device/latency_timer");
  char* end = nullptr;
  const long ms = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || ms < 0 || ms > 255) return -1;
  return static_cast<int>(ms);
}

void DescribeUsbAdapter(const std::string& sysRoot, const std::string& device, std::string* maker,
                        std::string* product) {
  const std::string name = TerminalName(device);
  if (name.empty()) return;
  std::string dir = RealPath(sysRoot + "/class/tty/" + name + "/device");
  const std::string devices = RealPath(sysRoot + "/devices");
  if (dir.empty() || devices.empty()) return;
  // The terminal's interface sits below the USB device, the first ancestor with a vendor id.
  while (dir.size() > devices.size() && dir.rfind(devices, 0) == 0) {
    if (!ReadAttribute(dir + "/idVendor").empty()) {
      *maker = ReadAttribute(dir + "/manufacturer");
      *product = ReadAttribute(dir + "/product");
      if (maker->empty()) *maker = ReadAttribute(dir + "/idVendor");
      if (product->empty()) *product = ReadAttribute(dir + "/idProduct");
      return;
    }
    dir.erase(dir.find_last_of('/'));
  }
}

ComPortDescription DescribePort(int port) {
  ComPortDescription description;
  std::string folder = PortsFolder();
  if (IsFolder(folder)) description.portsFolder = folder;
  description.device = DeviceForPort(port);
  struct stat st;
  description.present = !description.device.empty() && stat(description.device.c_str(), &st) == 0 &&
                        S_ISCHR(st.st_mode);
  if (description.present) {
    DescribeUsbAdapter(deviceTree, description.device, &description.maker, &description.product);
    description.latencyTimerMs = LatencyTimerOf(deviceTree, description.device);
  }
  return description;
}

std::string DeviceForPort(int port) {
  std::string folder = PortsFolder();
  if (IsFolder(folder)) return LinkedDevice(folder, port);
  return DefaultDevice(port);
}

// A descriptor above the standard streams for `fd`, which is given up: a port opened as 0, 1
// or 2 would take whatever the program or a library writes to standard output or error.
int AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  close(fd);
  errno = error;
  return moved;
}

int Open(const std::string& device, Handle* handle) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) fd = AboveStandardStreams(fd);
  if (fd < 0) return OpenErrorResult(errno);
  // Nothing is ever written to a port that another program holds.
  if (!TakeExclusively(fd)) {
    close(fd);
    return kSerialInUse;
  }
  *handle = fd;
  return kSerialOk;
}

bool IsOpenOn(Handle handle, const std::string& device) {
  struct stat open, named;
  if (fstat(Fd(handle), &open) != 0 || stat(device.c_str(), &named) != 0) return false;
  bool same =
      open.st_dev == named.st_dev && open.st_ino == named.st_ino && open.st_rdev == named.st_rdev;
  return same && !LineHungUp(handle);
}

int Configure(Handle handle, const LineSettings& settings) {
  termios t;
  if (tcgetattr(Fd(handle), &t) != 0) return kSerialOpenFailed;
  speed_t speed;
  if (!SpeedOf(settings.baudRate, &speed)) return kSerialBadArgument;

  cfmakeraw(&t);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
  t.c_cflag &= ~CMSPAR;
#endif
  t.c_cflag |= CLOCAL | CREAD;
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= kSizes[settings.dataBits - 5];
  if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
  switch (settings.parity) {
    case 0:
      break;
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
#ifdef CMSPAR
    case 3:
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
#endif
    default:
      return kSerialBadArgument;
  }
  // VMIN 1: with VMIN 0 a raw read returns 0 for "nothing there", which could not be told
  // from the 0 of a hang-up; the descriptor is non-blocking, so reads never wait anyway.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return tcsetattr(Fd(handle), TCSANOW, &t) == 0 ? kSerialOk : kSerialOpenFailed;
}

void Close(Handle handle) {
  // The exclusive mode belongs to the terminal, not to the descriptor: it would outlive this
  // close while anything else keeps the terminal open (the simulator holds its slave side).
  ioctl(Fd(handle), TIOCNXCL);
  close(Fd(handle));  // releases the lock
}

int ReadNow(Handle handle, std::uint8_t* buffer, int capacity) {
  ssize_t n = read(Fd(handle), buffer, static_cast<std::size_t>(capacity));
  if (n > 0) return static_cast<int>(n);
  // End of file is a hung-up line; a pseudo-terminal whose master closed answers EIO.
  if (n == 0) return kSerialPortError;
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : kSerialPortError;
}

int WaitReadable(Handle handle, double seconds) {
#ifdef PR_SET_TIMERSLACK
  // A quiet-line check waits a fraction of a millisecond; the default slack of 50 us would
  // lengthen every such wait by that much. The slack belongs to the thread: set once per thread.
  thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
  (void)precise;
#endif
  return PollFor(handle, POLLIN, seconds);
}

int WriteNow(Handle handle, const std::uint8_t* buffer, int count) {
  ssize_t n = write(Fd(handle), buffer, static_cast<std::size_t>(count));
  if (n >= 0) return static_cast<int>(n);
  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : kSerialPortError;
}

int WaitWritable(Handle handle, double seconds) {
  return PollFor(handle, POLLOUT, seconds);
}

int PendingOutput(Handle handle) {
  if (LineHungUp(handle)) return kSerialPortError;
  int pending = 0;
  if (ioctl(Fd(handle), TIOCOUTQ, &pending) != 0) return kSerialPortError;
  return pending;
}

int DiscardInput(Handle handle) {
  return tcflush(Fd(handle), TCIFLUSH) == 0 ? kSerialOk : kSerialPortError;
}

int DiscardOutput(Handle handle) {
  return tcflush(Fd(handle), TCOFLUSH) == 0 ? kSerialOk : kSerialPortError;
}

int SetRts(Handle handle, bool on) {
  int bits = TIOCM_RTS;
  return ioctl(Fd(handle), on ? TIOCMBIS : TIOCMBIC, &bits) == 0 ? kSerialOk : kSerialNotSupported;
}

#ifdef __linux__
static_assert(kLowLatencyFlag == ASYNC_LOW_LATENCY);

int ReadDriverFlags(Handle handle, std::uint32_t* flags) {
  serial_struct info{};
  // Pseudo-terminals and other drivers answer ENOTTY or EINVAL.
  if (ioctl(Fd(handle), TIOCGSERIAL, &info) != 0) return kSerialNotSupported;
  *flags = static_cast<std::uint32_t>(info.flags);
  return kSerialOk;
}

int WriteDriverFlags(Handle handle, std::uint32_t flags) {
  // Everything else of the driver's settings is written back as it is now.
  serial_struct info{};
  if (ioctl(Fd(handle), TIOCGSERIAL, &info) != 0) return kSerialNotSupported;
  info.flags = static_cast<int>(flags);
  return ioctl(Fd(handle), TIOCSSERIAL, &info) == 0 ? kSerialOk : kSerialNotSupported;
}
#else
int ReadDriverFlags(Handle, std::uint32_t*) {
  return kSerialNotSupported;
}

int WriteDriverFlags(Handle, std::uint32_t) {
  return kSerialNotSupported;
}
#endif

void Sleep(double seconds) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  timespec span = ToTimespec(seconds);
  deadline.tv_sec += span.tv_sec;
  deadline.tv_nsec += span.tv_nsec;
  if (deadline.tv_nsec >= 1000000000L) deadline.tv_sec += 1, deadline.tv_nsec -= 1000000000L;
  // The absolute deadline makes a restart after a signal sleep only the rest.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace serial_os

#endif  // _WIN32
