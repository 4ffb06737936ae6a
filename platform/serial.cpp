// Serial core: the port table by COM number, the layer's own receive queues, time-outs and the
// waiting rule. Everything OS specific goes through the hooks of serial_port_os.h.
#include "platform/serial.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>

#include "platform/serial_port_os.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxComPort = 256;
constexpr int kDefaultQueueSize = 512;   // used when the caller asks for no size
constexpr double kDefaultTimeout = 1.0;  // until SetComTime says otherwise
constexpr int kReadChunk = 512;

struct Port {
  serial_os::Handle handle = serial_os::kNoHandle;
  std::string device;
  std::deque<std::uint8_t> received;
  std::size_t capacity = kDefaultQueueSize;
  double timeout = kDefaultTimeout;
  double byteSeconds = 0;  // one character on the line: start, data, parity and stop bits
  // Latched at the first error the device reports; only closing or re-opening clears it.
  bool failed = false;
};

std::array<Port, kMaxComPort + 1> ports;  // index = COM number; 0 unused
ComWaitHook waitHook = nullptr;

bool InRange(int port) {
  return port >= 1 && port <= kMaxComPort;
}

// The open port with this number, or nullptr.
Port* OpenPort(int port) {
  if (!InRange(port) || ports[port].handle == serial_os::kNoHandle) return nullptr;
  return &ports[port];
}

void ClosePort(Port& p) {
  if (p.handle != serial_os::kNoHandle) serial_os::Close(p.handle);
  p = Port{};
}

int Fail(Port& p) {
  p.failed = true;
  return kSerialPortError;
}

double SecondsUntil(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

// Deadlines are capped so that absurd time-outs (NaN, negative, huge) stay well defined.
Clock::time_point DeadlineAfter(double seconds) {
  constexpr double kLongest = 1e6;
  if (!(seconds > 0)) seconds = 0;
  if (seconds > kLongest) seconds = kLongest;
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Moves every byte the OS holds into the own queue. Queue length, or kSerialPortError.
int Drain(Port& p) {
  if (p.failed) return kSerialPortError;
  std::uint8_t chunk[kReadChunk];
  for (;;) {
    int n = serial_os::ReadNow(p.handle, chunk, kReadChunk);
    if (n < 0) return Fail(p);
    if (n == 0) break;
    // A full queue drops the surplus, as a full UART buffer does; reading it out anyway keeps
    // the descriptor quiet so that waits do not spin.
    std::size_t room = p.capacity > p.received.size() ? p.capacity - p.received.size() : 0;
    p.received.insert(p.received.end(), chunk, chunk + std::min<std::size_t>(room, n));
    // A read that did not fill the chunk took all there was; asking again costs a call.
    if (n < kReadChunk) break;
  }
  return static_cast<int>(p.received.size());
}

// Waits until `count` bytes are queued or the deadline passes. Queue length or kSerialPortError.
// While the missing bytes are still on their way, the wait hook may use the time.
int WaitForQueued(Port& p, int count, Clock::time_point deadline) {
  Clock::time_point askHook = Clock::now();
  for (;;) {
    int queued = Drain(p);
    if (queued < 0 || queued >= count) return queued;
    if (waitHook != nullptr && Clock::now() >= askHook) {
      // What arrives meanwhile ends the wait below at once.
      const double spare = std::min((count - queued) * p.byteSeconds, SecondsUntil(deadline));
      const double again = waitHook(spare);
      askHook = again < 0 ? Clock::time_point::max() : DeadlineAfter(again);
    }
    double remaining = SecondsUntil(std::min(deadline, askHook));
    if (remaining <= 0) {
      if (Clock::now() >= deadline) return queued;
      continue;
    }
    if (serial_os::WaitReadable(p.handle, remaining) < 0) return Fail(p);
  }
}

double ByteSeconds(const serial_os::LineSettings& s) {
  const int bits = 1 + s.dataBits + (s.parity != 0 ? 1 : 0) + s.stopBits;
  return static_cast<double>(bits) / static_cast<double>(s.baudRate);
}

// Writes all bytes within the port's time-out. Bytes written (maybe fewer), kSerialTimeout
// when none could be written, kSerialPortError.
int WriteAll(Port& p, const std::uint8_t* data, int count) {
  if (p.failed) return kSerialPortError;
  Clock::time_point deadline = DeadlineAfter(p.timeout);
  int done = 0;
  while (done < count) {
    int n = serial_os::WriteNow(p.handle, data + done, count - done);
    if (n < 0) return Fail(p);
    done += n;
    if (done == count) break;
    double remaining = SecondsUntil(deadline);
    if (remaining <= 0) break;
    int ready = serial_os::WaitWritable(p.handle, remaining);
    if (ready < 0) return Fail(p);
  }
  return (done > 0 || count == 0) ? done : kSerialTimeout;
}

bool ValidLine(const serial_os::LineSettings& s) {
  return s.baudRate > 0 && s.parity >= 0 && s.parity <= 4 && s.dataBits >= 5 && s.dataBits <= 8 &&
         (s.stopBits == 1 || s.stopBits == 2);
}

}  // namespace

std::string ComDeviceName(int port) {
  return InRange(port) ? serial_os::DeviceForPort(port) : std::string();
}

ComPortDescription ComDescribePort(int port) {
  return InRange(port) ? serial_os::DescribePort(port) : ComPortDescription{};
}

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/) {
  if (!InRange(port)) return kSerialNoSuchPort;
  Port& p = ports[port];
  // A failed open, whatever its cause, leaves the port closed.
  const serial_os::LineSettings line{baudRate, parity, dataBits, stopBits};
  if (!ValidLine(line)) {
    ClosePort(p);
    return kSerialBadArgument;
  }
  std::string device = (deviceName && *deviceName) ? std::string(deviceName) : ComDeviceName(port);
  if (device.empty()) {
    ClosePort(p);
    return kSerialNoSuchPort;
  }

  // Re-opening the same healthy device keeps its descriptor (and what it has received).
  bool keep = p.handle != serial_os::kNoHandle && !p.failed && p.device == device &&
              serial_os::IsOpenOn(p.handle, device);
  if (!keep) {
    ClosePort(p);
    serial_os::Handle handle;
    int opened = serial_os::Open(device, &handle);
    if (opened != kSerialOk) return opened;
    p.handle = handle;
    p.device = device;
  }

  int configured = serial_os::Configure(p.handle, line);
  if (configured != kSerialOk) {
    ClosePort(p);
    return configured == kSerialBadArgument ? kSerialBadArgument : kSerialOpenFailed;
  }
  p.byteSeconds = ByteSeconds(line);
  p.capacity = inputQueueSize > 0 ? static_cast<std::size_t>(inputQueueSize) : kDefaultQueueSize;
  if (p.received.size() > p.capacity) p.received.resize(p.capacity);
  return kSerialOk;
}

int SetComTime(int port, double timeoutSeconds) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (!(timeoutSeconds >= 0)) return kSerialBadArgument;
  p->timeout = timeoutSeconds;
  return kSerialOk;
}

int CloseCom(int port) {
  if (!InRange(port)) return kSerialNoSuchPort;
  ClosePort(ports[port]);
  return kSerialOk;
}

int ComWrtByte(int port, int byte) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  const std::uint8_t data = static_cast<std::uint8_t>(byte & 0xFF);
  int written = WriteAll(*p, &data, 1);
  return written == 0 ? kSerialTimeout : written;
}

int ComWrt(int port, const char* buffer, int count) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (count < 0 || (count > 0 && !buffer)) return kSerialBadArgument;
  return WriteAll(*p, reinterpret_cast<const std::uint8_t*>(buffer), count);
}

int ComRdByte(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  // What the own queue already holds is handed out without asking the OS again.
  int queued = !p->failed && !p->received.empty() ? static_cast<int>(p->received.size())
                                                  : WaitForQueued(*p, 1, DeadlineAfter(p->timeout));
  if (queued < 0) return queued;
  if (queued == 0) return kSerialTimeout;
  int byte = p->received.front();
  p->received.pop_front();
  return byte;
}

int ComRd(int port, char* buffer, int count) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (count < 0 || (count > 0 && !buffer)) return kSerialBadArgument;
  int queued = !p->failed && p->received.size() >= static_cast<std::size_t>(count)
                   ? static_cast<int>(p->received.size())
                   : WaitForQueued(*p, count, DeadlineAfter(p->timeout));
  if (queued < 0) return queued;
  int copied = std::min(queued, count);
  std::copy_n(p->received.begin(), copied, buffer);
  p->received.erase(p->received.begin(), p->received.begin() + copied);
  return copied;
}

int GetInQLen(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  return Drain(*p);
}

int GetOutQLen(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (p->failed) return kSerialPortError;
  int pending = serial_os::PendingOutput(p->handle);
  return pending < 0 ? Fail(*p) : pending;
}

int FlushInQ(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  p->received.clear();
  if (p->failed) return kSerialPortError;
  return serial_os::DiscardInput(p->handle) == kSerialOk ? kSerialOk : Fail(*p);
}

int FlushOutQ(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (p->failed) return kSerialPortError;
  return serial_os::DiscardOutput(p->handle) == kSerialOk ? kSerialOk : Fail(*p);
}

int ComSetEscape(int port, int code) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (code != SETRTS && code != CLRRTS) return kSerialBadArgument;
  if (p->failed) return kSerialPortError;
  // A missing RTS line (a pseudo-terminal) is reported but is no port error.
  return serial_os::SetRts(p->handle, code == SETRTS);
}

void Delay(double seconds) {
  if (seconds > 0) serial_os::Sleep(std::min(seconds, 1e6));
}

void ComSetWaitHook(ComWaitHook hook) {
  waitHook = hook;
}

int ComWaitForInQ(int port, int count, double maxSeconds) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  return WaitForQueued(*p, count, DeadlineAfter(maxSeconds));
}
