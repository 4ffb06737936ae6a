// The scripted line: one hook table over an in-memory receive queue and a virtual clock.
#include "platform/os/serial_testing.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/os/serial.h"
#include "platform/os/serial_port_os.h"

namespace {

// State the hooks share through `line`, because the hook table holds plain functions without a
// context argument. A reply moves from `replies` to `arrived` on a write and leaves through
// ReadNow; `now` advances only in waits that run out and in Sleep.
struct LineState {
  std::deque<std::string> replies;
  std::deque<std::uint8_t> arrived;
  std::string written;
  double now = 0;
};

// The installed line.
LineState* line = nullptr;

// One fixed value is enough, since no hook looks at the handle it is given; it only has to differ
// from kNoHandle.
constexpr serial_os::Handle kLineHandle = 1;

std::string DeviceForPort(int port) {
  return "scripted:COM" + std::to_string(port);
}

ComPortDescription DescribePort(int port) {
  ComPortDescription d;
  d.device = DeviceForPort(port);
  d.present = true;
  return d;
}

int Open(const std::string&, serial_os::Handle* handle) {
  *handle = kLineHandle;
  return kSerialOk;
}

bool IsOpenOn(serial_os::Handle, const std::string&) {
  return true;
}

int Configure(serial_os::Handle, const serial_os::LineSettings&) {
  return kSerialOk;
}

void Close(serial_os::Handle) {}

// Takes at most `capacity` bytes and leaves the rest queued: with 5 arrived and room for 3 it
// returns 3, then 2, then 0.
int ReadNow(serial_os::Handle, std::uint8_t* buffer, int capacity) {
  int n = std::min<int>(capacity, static_cast<int>(line->arrived.size()));
  std::copy_n(line->arrived.begin(), n, buffer);
  line->arrived.erase(line->arrived.begin(), line->arrived.begin() + n);
  return n;
}

// Nothing more arrives while the host waits: a wait with nothing there runs out at once.
int WaitReadable(serial_os::Handle, double seconds) {
  if (!line->arrived.empty()) return 1;
  // The whole wait is charged to the virtual clock, so time-outs measured with Now() can expire. A
  // negative wait must not turn the clock back.
  line->now += std::max(seconds, 0.0);
  return 0;
}

// The sensor answers every write with its next reply.
int WriteNow(serial_os::Handle, const std::uint8_t* buffer, int count) {
  line->written.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
  // Counted per call, not per message: a command sent in two writes uses up two replies. An empty
  // reply uses its turn without any bytes arriving.
  if (!line->replies.empty()) {
    const std::string& reply = line->replies.front();
    line->arrived.insert(line->arrived.end(), reply.begin(), reply.end());
    // `reply` refers to the front element, so it is removed only after its bytes are copied.
    line->replies.pop_front();
  }
  return count;
}

int WaitWritable(serial_os::Handle, double) {
  return 1;
}

int PendingOutput(serial_os::Handle) {
  return 0;
}

int DiscardInput(serial_os::Handle) {
  // Replies still in the script are kept; only bytes already on the line are dropped.
  line->arrived.clear();
  return kSerialOk;
}

int DiscardOutput(serial_os::Handle) {
  return kSerialOk;
}

// Like a pseudo-terminal, the line has no RTS.
int SetRts(serial_os::Handle, bool) {
  return kSerialNotSupported;
}

// Like a pseudo-terminal, the line has no driver flags.
int ReadDriverFlags(serial_os::Handle, std::uint32_t*) {
  return kSerialNotSupported;
}

int WriteDriverFlags(serial_os::Handle, std::uint32_t) {
  return kSerialNotSupported;
}

void Sleep(double seconds) {
  line->now += std::max(seconds, 0.0);
}

double Now() {
  return line->now;
}

// Filled by position, so the order must match the members of Hooks. Several share a signature, and
// swapping those would still compile.
const serial_os::Hooks kLineHooks = {
    DeviceForPort,    DescribePort,  Open,
    IsOpenOn,         Configure,     Close,
    ReadNow,          WaitReadable,  WriteNow,
    WaitWritable,     PendingOutput, DiscardInput,
    DiscardOutput,    SetRts,        ReadDriverFlags,
    WriteDriverFlags, Sleep,         Now,
};

}  // namespace

ScriptedSerialLine::ScriptedSerialLine(std::vector<std::string> replies) {
  serial_os::UseHooks(nullptr);
  // The state must exist before the table is installed, since most hooks dereference `line`
  // unchecked.
  line = new LineState;
  setReplies(std::move(replies));
  serial_os::UseHooks(&kLineHooks);
}

ScriptedSerialLine::~ScriptedSerialLine() {
  // Ports are closed while `line` is still valid, in case closing calls a hook that uses it.
  serial_os::UseHooks(nullptr);
  delete line;
  line = nullptr;
}

void ScriptedSerialLine::setReplies(std::vector<std::string> replies) {
  line->replies.assign(replies.begin(), replies.end());
}

// The reference is to the live text: later writes change it, and it dangles once the line is
// destroyed.
const std::string& ScriptedSerialLine::written() const {
  return line->written;
}

void ScriptedSerialLine::clearWritten() {
  line->written.clear();
}

int ScriptedSerialLine::repliesLeft() const {
  return static_cast<int>(line->replies.size());
}

double ScriptedSerialLine::elapsed() const {
  return line->now;
}

void UseSystemDeviceTree(const std::string& sysRoot) {
#ifndef _WIN32
  serial_os::UseDeviceTree(sysRoot);
#else
  (void)sysRoot;
#endif
}
