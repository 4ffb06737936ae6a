// Serial core: the port table by COM number, the layer's own receive queues, time-outs and the
// waiting rule. Everything OS specific goes through the hooks of serial_port_os.h.
#include "platform/os/serial.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>

#include "platform/os/serial_port_os.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const serial_os::Hooks kSystemHooks = {
    serial_os::DeviceForPort,    serial_os::DescribePort,  serial_os::Open,
    serial_os::IsOpenOn,         serial_os::Configure,     serial_os::Close,
    serial_os::ReadNow,          serial_os::WaitReadable,  serial_os::WriteNow,
    serial_os::WaitWritable,     serial_os::PendingOutput, serial_os::DiscardInput,
    serial_os::DiscardOutput,    serial_os::SetRts,        serial_os::ReadDriverFlags,
    serial_os::WriteDriverFlags, serial_os::Sleep,         SteadySeconds,
};

// What moves the bytes: the OS, or a scripted line that a test installed.
const serial_os::Hooks* os = &kSystemHooks;

// A deadline in seconds on the hooks' clock.
using Deadline = double;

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
  // The driver's flags as they were before low latency was asked for; written back at close.
  bool driverFlagsChanged = false;
  std::uint32_t driverFlagsAsRead = 0;
};

std::array<Port, kMaxComPort + 1> ports;  // index = COM number; 0 unused
ComWaitHook waitHook = nullptr;
ComTraceHook traceHook = nullptr;

bool InRange(int port) {
  return port >= 1 && port <= kMaxComPort;
}

// The open port with this number, or nullptr.
Port* OpenPort(int port) {
  if (!InRange(port) || ports[port].handle == serial_os::kNoHandle) return nullptr;
  return &ports[port];
}

// Asks the driver to hand received bytes over at once: a USB adapter otherwise holds a short
// reply for its latency timer (16 ms), which would set the pace of every echoed byte. Drivers
// without the setting (pseudo-terminals) or that refuse it leave the port as it was, silently.
void AskForLowLatency(Port& p) {
  std::uint32_t flags = 0;
  if (os->readDriverFlags(p.handle, &flags) != kSerialOk) return;
  if ((flags & serial_os::kLowLatencyFlag) != 0) return;  // nothing to change, nothing to undo
  if (os->writeDriverFlags(p.handle, flags | serial_os::kLowLatencyFlag) != kSerialOk) return;
  p.driverFlagsChanged = true;
  p.driverFlagsAsRead = flags;
}

void ClosePort(Port& p) {
  if (p.handle != serial_os::kNoHandle) {
    // Exactly the flags as read; after an unplug this fails, and there is nothing left to undo.
    if (p.driverFlagsChanged) os->writeDriverFlags(p.handle, p.driverFlagsAsRead);
    os->close(p.handle);
  }
  p = Port{};
}

int Fail(Port& p) {
  p.failed = true;
  return kSerialPortError;
}

double SecondsUntil(Deadline deadline) {
  return deadline - os->now();
}

// Deadlines are capped so that absurd time-outs (NaN, negative, huge) stay well defined.
Deadline DeadlineAfter(double seconds) {
  constexpr double kLongest = 1e6;
  if (!(seconds > 0)) seconds = 0;
  if (seconds > kLongest) seconds = kLongest;
  return os->now() + seconds;
}

// Moves every byte the OS holds into the own queue. Queue length, or kSerialPortError.
int Drain(Port& p) {
  if (p.failed) return kSerialPortError;
  std::uint8_t chunk[kReadChunk];
  for (;;) {
    int n = os->readNow(p.handle, chunk, kReadChunk);
    if (n < 0) return Fail(p);
    if (n == 0) break;
    // A full queue drops the surplus, as a full UART buffer does; reading it out anyway keeps
    // the descriptor quiet so that waits do not spin.
    std::size_t room = p.capacity > p.received.size() ? p.capacity - p.received.size() : 0;
    p.received.insert(p.received.end(), chunk, chunk + std::min<std::size_t>(room, n));
    if (traceHook != nullptr) traceHook(false, chunk, n);
    // A read that did not fill the chunk took all there was; asking again costs a call.
    if (n < kReadChunk) break;
  }
  return static_cast<int>(p.received.size());
}

// Waits until `count` bytes are queued or the deadline passes. Queue length or kSerialPortError.
// While the missing bytes are still on their way, the wait hook may use the time.
int WaitForQueued(Port& p, int count, Deadline deadline) {
  // Without a hook nothing is asked, and the wait blocks on the line up to its deadline.
  const Deadline never = std::numeric_limits<Deadline>::infinity();
  Deadline askHook = waitHook != nullptr ? os->now() : never;
  for (;;) {
    int queued = Drain(p);
    if (queued < 0 || queued >= count) return queued;
    if (waitHook != nullptr && os->now() >= askHook) {
      // What arrives meanwhile ends the wait below at once.
      const double spare = std::min((count - queued) * p.byteSeconds, SecondsUntil(deadline));
      const double again = waitHook(spare);
      askHook = again < 0 ? never : DeadlineAfter(again);
    }
    double remaining = SecondsUntil(std::min(deadline, askHook));
    if (remaining <= 0) {
      if (os->now() >= deadline) return queued;
      continue;
    }
    if (os->waitReadable(p.handle, remaining) < 0) return Fail(p);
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
  const Deadline deadline = DeadlineAfter(p.timeout);
  int done = 0;
  while (done < count) {
    int n = os->writeNow(p.handle, data + done, count - done);
    if (n < 0) return Fail(p);
    if (traceHook != nullptr && n > 0) traceHook(true, data + done, n);
    done += n;
    if (done == count) break;
    double remaining = SecondsUntil(deadline);
    if (remaining <= 0) break;
    int ready = os->waitWritable(p.handle, remaining);
    if (ready < 0) return Fail(p);
  }
  return (done > 0 || count == 0) ? done : kSerialTimeout;
}

bool ValidLine(const serial_os::LineSettings& s) {
  return s.baudRate > 0 && s.parity >= 0 && s.parity <= 4 && s.dataBits >= 5 && s.dataBits <= 8 &&
         (s.stopBits == 1 || s.stopBits == 2);
}

}  // namespace

void serial_os::UseHooks(const Hooks* hooks) {
  for (Port& p : ports)
    if (p.handle != serial_os::kNoHandle) ClosePort(p);
  os = hooks ? hooks : &kSystemHooks;
}

std::string ComDeviceName(int port) {
  return InRange(port) ? os->deviceForPort(port) : std::string();
}

ComPortDescription ComDescribePort(int port) {
  if (!InRange(port)) return ComPortDescription{};
  const ComPortDescription description = os->describePort(port);
  // Where the timer changes with the driver's low latency, it is read as it is while in use.
  if (description.latencyTimerMs < 0 || description.latencyInDriverSettings ||
      !description.present || OpenPort(port) != nullptr)
    return description;
  Port probe;
  if (os->open(description.device, &probe.handle) != kSerialOk) return description;
  AskForLowLatency(probe);
  const ComPortDescription inUse = os->describePort(port);
  ClosePort(probe);
  return inUse;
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
              os->isOpenOn(p.handle, device);
  if (!keep) {
    ClosePort(p);
    serial_os::Handle handle;
    int opened = os->open(device, &handle);
    if (opened != kSerialOk) return opened;
    p.handle = handle;
    p.device = device;
    // Only a fresh open asks: a kept descriptor already has it, and its flags as read stay.
    AskForLowLatency(p);
  }

  int configured = os->configure(p.handle, line);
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
  int pending = os->pendingOutput(p->handle);
  return pending < 0 ? Fail(*p) : pending;
}

int FlushInQ(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  p->received.clear();
  if (p->failed) return kSerialPortError;
  return os->discardInput(p->handle) == kSerialOk ? kSerialOk : Fail(*p);
}

int FlushOutQ(int port) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (p->failed) return kSerialPortError;
  return os->discardOutput(p->handle) == kSerialOk ? kSerialOk : Fail(*p);
}

int ComSetEscape(int port, int code) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  if (code != SETRTS && code != CLRRTS) return kSerialBadArgument;
  if (p->failed) return kSerialPortError;
  // A missing RTS line (a pseudo-terminal) is reported but is no port error.
  return os->setRts(p->handle, code == SETRTS);
}

void Delay(double seconds) {
  if (seconds > 0) os->sleep(std::min(seconds, 1e6));
}

void ComSetWaitHook(ComWaitHook hook) {
  waitHook = hook;
}

void ComSetTraceHook(ComTraceHook hook) {
  traceHook = hook;
}

int ComWaitForInQ(int port, int count, double maxSeconds) {
  Port* p = OpenPort(port);
  if (!p) return kSerialNotOpen;
  return WaitForQueued(*p, count, DeadlineAfter(maxSeconds));
}
