// Windows hooks of the serial core: COM devices opened for overlapped I/O, so that no read,
// write or wait takes longer than it is told; reads return at once with what has arrived, waits
// run through WaitCommEvent, pauses through a high-resolution waitable timer.
#ifdef _WIN32

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/serial.h"
#include "platform/os/serial_port_os.h"
#include "platform/os/serial_windows_calls.h"
#include "platform/os/serial_windows_devices.h"

// windows.h defines SETRTS and CLRRTS as macros of the same values as serial.h's escape codes;
// serial.h declares its own only where the macros do not exist, so either order compiles.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Older SDK headers lack the flag; Windows versions that do not know it refuse the timer.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace serial_os {
namespace {

const WindowsCommCalls kSystemCommCalls = {
    ::CreateFileA,     ::CloseHandle,        ::GetCommState,        ::SetCommState,
    ::SetCommTimeouts, ::SetCommMask,        ::ClearCommError,      ::ReadFile,
    ::WriteFile,       ::WaitCommEvent,      ::GetOverlappedResult, ::CancelIoEx,
    ::PurgeComm,       ::EscapeCommFunction,
};

// The device calls in use: the system's, or a test's stand-in for a driver.
const WindowsCommCalls* win = &kSystemCommCalls;

static_assert(sizeof(Handle) >= sizeof(HANDLE), "a HANDLE must fit the core's handle type");

// Events that end a wait for input: a byte, a line error or a break (the read that follows
// clears the error state, so an error does not wake the next wait again).
constexpr DWORD kWaitEvents = EV_RXCHAR | EV_ERR | EV_BREAK;
// Bound for I/O that should end at once (a read under "return at once" time-outs, a write the
// driver has been told to abort); it only guards against a driver that ignores that.
constexpr DWORD kPromptMs = 1000;
// How long closing gives a write in flight to reach the line before it is cancelled.
constexpr DWORD kCloseDrainMs = 500;
// How long a cancelled request may take to complete. A driver that never completes one (some
// clone drivers after an unplug) would otherwise hold the one thread for good; past this bound
// the port counts as failed, as on an unplug.
constexpr DWORD kCancelBoundMs = 500;
// Longest single wait: the core's cap of 1e6 s, safely below INFINITE.
constexpr DWORD kLongestWaitMs = 1000000000;
// Without a high-resolution timer Sleep() ends on a system tick; the last stretch is spun.
constexpr double kSpinSeconds = 0.002;

// What Windows keeps besides the file handle for one open device. Overlapped operations need an
// event each, and the driver writes into an operation's OVERLAPPED, event mask and bytes until
// it completes the operation, so all of them live here rather than on a caller's stack.
struct PortState {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string device;
  HANDLE readDone = nullptr;
  HANDLE waitDone = nullptr;
  HANDLE writeDone = nullptr;
  OVERLAPPED read{};
  std::vector<std::uint8_t> readBytes;
  OVERLAPPED wait{};
  DWORD waitEvents = 0;
  OVERLAPPED write{};
  std::vector<std::uint8_t> writeBytes;
  bool writing = false;
  // RTS as last set: a re-configure must not change the line (opening a device raises it).
  bool rtsOn = true;
  // A cancelled request did not complete within its bound: the port is failed, and the driver
  // may still write into this state at any time, so it is never freed.
  bool stranded = false;

  PortState() = default;
  PortState(const PortState&) = delete;
  PortState& operator=(const PortState&) = delete;
  ~PortState() {
    for (HANDLE event : {readDone, waitDone, writeDone})
      if (event) CloseHandle(event);
  }
};

// Open devices by handle. Every serial call comes from the user-interface thread, so the table
// needs no lock.
std::map<Handle, std::unique_ptr<PortState>> states;
// States of closed ports whose driver still holds a request: kept for the life of the program.
std::vector<std::unique_ptr<PortState>> strandedStates;

PortState* StateOf(Handle handle) {
  auto found = states.find(handle);
  return found == states.end() ? nullptr : found->second.get();
}

// The state of a port that can still do I/O; nullptr for an unknown or a failed one.
PortState* Usable(Handle handle) {
  PortState* s = StateOf(handle);
  return s && !s->stranded ? s : nullptr;
}

HANDLE ManualResetEvent() {
  return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

OVERLAPPED OverlappedOn(HANDLE event) {
  ResetEvent(event);
  OVERLAPPED ov{};
  ov.hEvent = event;
  return ov;
}

enum class Start { kCompleted, kPending, kFailed };

// How an overlapped call that returned `ok` started.
Start StartOf(BOOL ok) {
  if (ok) return Start::kCompleted;
  return GetLastError() == ERROR_IO_PENDING ? Start::kPending : Start::kFailed;
}

// True once the operation of `ov` has completed, waiting at most `ms` for it. The OVERLAPPED's
// status decides, as in GetOverlappedResult: its event alone proves nothing, since an earlier
// request on the same event may signal it late.
bool CompletedWithin(OVERLAPPED& ov, DWORD ms) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    if (HasOverlappedIoCompleted(&ov)) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    if (WaitForSingleObject(ov.hEvent, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0)
      return HasOverlappedIoCompleted(&ov);
    // A late signal: cleared, and the status looked at again before the next wait, so a
    // completion in between is not missed.
    if (!HasOverlappedIoCompleted(&ov)) ResetEvent(ov.hEvent);
  }
}

// Collects an operation that has completed or is about to (after a cancel or an abort), waiting
// at most kCancelBoundMs for it. An operation still running then strands the port: it counts as
// failed from now on. True unless the device failed the operation or the port is stranded
// (being cancelled is no failure).
bool Settle(PortState& s, OVERLAPPED& ov, DWORD* transferred) {
  *transferred = 0;
  if (!CompletedWithin(ov, kCancelBoundMs)) {
    s.stranded = true;
    return false;
  }
  if (win->getOverlappedResult(s.file, &ov, transferred, FALSE)) return true;
  return GetLastError() == ERROR_OPERATION_ABORTED;
}

// Gives a started operation `ms` to complete, then cancels it. As Settle.
bool FinishWithin(PortState& s, OVERLAPPED& ov, DWORD ms, DWORD* transferred) {
  if (!CompletedWithin(ov, ms)) win->cancelIoEx(s.file, &ov);
  return Settle(s, ov, transferred);
}

// Bytes the driver holds for reading and for sending; false when the device is gone. Clearing
// the error state here is what keeps line errors from stopping further I/O.
bool Queues(const PortState& s, DWORD* input, DWORD* output) {
  if (s.stranded) return false;
  DWORD errors = 0;
  COMSTAT stat{};
  if (!win->clearCommError(s.file, &errors, &stat)) return false;
  if (input) *input = stat.cbInQue;
  if (output) *output = stat.cbOutQue;
  return true;
}

// A driver that aborts I/O on line errors (fAbortOnError; some drivers apply it whatever the
// state asks for) fails every read, write and wait with ERROR_OPERATION_ABORTED until the
// error state is cleared. Such a failure costs the byte the error hit, not the port: true when
// the last call failed that way and the error state is cleared again, so the call may be
// repeated once.
bool ClearedLineError(const PortState& s) {
  if (GetLastError() != ERROR_OPERATION_ABORTED) return false;
  return Queues(s, nullptr, nullptr);
}

Start StartWrite(PortState& s, int count) {
  return StartOf(
      win->writeFile(s.file, s.writeBytes.data(), static_cast<DWORD>(count), nullptr, &s.write));
}

DWORD ToMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  // Rounded up: a wait that ends before its time would only make the core wait again.
  double ms = std::ceil(seconds * 1000.0);
  return ms >= kLongestWaitMs ? kLongestWaitMs : static_cast<DWORD>(ms);
}

// 1 when no write is in flight (collecting one that has ended), 0 while one is,
// kSerialPortError when the device failed it.
int SettleWrite(PortState& s) {
  if (!s.writing) return 1;
  DWORD written = 0;
  if (!win->getOverlappedResult(s.file, &s.write, &written, FALSE)) {
    DWORD error = GetLastError();
    if (error == ERROR_IO_INCOMPLETE) return 0;
    s.writing = false;
    // An abort comes from discarding the output, not from the device.
    return error == ERROR_OPERATION_ABORTED ? 1 : kSerialPortError;
  }
  s.writing = false;
  return 1;
}

// Ends a write in flight within `ms`, cancelling what has not gone out by then.
void EndWrite(PortState& s, DWORD ms) {
  if (!s.writing || s.stranded) return;
  DWORD written = 0;
  FinishWithin(s, s.write, ms, &written);
  // A stranded write stays in flight: its bytes must outlive it.
  if (!s.stranded) s.writing = false;
}

// Ends a pending WaitCommEvent. Setting the mask again completes it at once; the cancel is for
// a driver that does not. False when the wait did not end (the port is stranded).
bool EndWait(PortState& s) {
  win->setCommMask(s.file, kWaitEvents);
  DWORD unused = 0;
  FinishWithin(s, s.wait, kPromptMs, &unused);
  return !s.stranded;
}

int ParityOf(int parity) {
  constexpr int kParities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
  return kParities[parity];
}

// Raw binary line with the given format and no handshake of any kind: no CTS/DSR/DTR/RTS flow
// control, no XON/XOFF, no parity checking (as on POSIX, a byte with a parity error is passed
// on), no replacement of bad bytes, no discarded zero bytes, no abort of I/O on a line error.
void MakeRaw(DCB& dcb, const LineSettings& settings, bool rtsOn) {
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fTXContinueOnXoff = TRUE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = rtsOn ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  // Unused without XON/XOFF, but some drivers refuse a state whose two characters are equal.
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
  dcb.Parity = static_cast<BYTE>(ParityOf(settings.parity));
  // Five data bits with two stop bits is a format Windows refuses (it would be 1.5).
  dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
}

bool SetTimeouts(HANDLE file) {
  COMMTIMEOUTS timeouts = DeviceTimeouts();
  return win->setCommTimeouts(file, &timeouts) != 0;
}

LONGLONG TicksPerSecond() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

LONGLONG TicksNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double SecondsUntil(LONGLONG deadline) {
  return static_cast<double>(deadline - TicksNow()) / static_cast<double>(TicksPerSecond());
}

// Sleeps `seconds` on a high-resolution timer. False when it cannot be armed.
bool SleepOnTimer(HANDLE timer, double seconds) {
  LARGE_INTEGER due;
  // Negative: relative, in units of 100 ns.
  due.QuadPart = -std::max<LONGLONG>(1, static_cast<LONGLONG>(seconds * 1e7));
  if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) return false;
  return WaitForSingleObject(timer, INFINITE) == WAIT_OBJECT_0;
}

// Sleep() may end up to a system tick late, so it only sleeps while far from the deadline; the
// last stretch yields the processor until the deadline.
void SleepCoarsely(double seconds) {
  if (seconds > kSpinSeconds)
    ::Sleep(static_cast<DWORD>((seconds - kSpinSeconds) * 1000.0));
  else
    ::Sleep(0);
}

// The driver's kernel device from the serial-port list, the friendly name and maker from the
// device manager; a port in the list is there even where the name lookup does not see it.
void DescribeFromSystemLists(int port, ComPortDescription* description) {
  const std::string kernelDevice = SerialCommDevice(port);
  if (!kernelDevice.empty()) description->present = true;
  std::string friendlyName;
  DeviceManagerPort(port, &description->maker, &friendlyName);
  description->product = !friendlyName.empty() ? friendlyName : kernelDevice;
}

// The FTDI driver's device entries: one key per adapter, one per instance below it, whose
// "Device Parameters" name the COM port and hold the latency timer.
constexpr const char* kFtdiDevices = "SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS";

// Names of the subkeys of `key`.
std::vector<std::string> SubkeysOf(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

// The latency timer in ms of the FTDI adapter whose port is `comName`; -1 when no adapter of
// that driver has the port. Only read: the driver's settings are the user's to change.
int FtdiLatencyTimer(const std::string& comName) {
  HKEY devices = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFtdiDevices, 0, KEY_READ, &devices) != ERROR_SUCCESS)
    return -1;
  int latency = -1;
  for (const std::string& device : SubkeysOf(devices)) {
    HKEY instances = nullptr;
    if (RegOpenKeyExA(devices, device.c_str(), 0, KEY_READ, &instances) != ERROR_SUCCESS) continue;
    for (const std::string& instance : SubkeysOf(instances)) {
      const std::string parameters = instance + "\\Device Parameters";
      char portName[32] = {};
      DWORD size = sizeof portName;
      DWORD timer = 0, timerSize = sizeof timer;
      if (RegGetValueA(instances, parameters.c_str(), "PortName", RRF_RT_REG_SZ, nullptr, portName,
                       &size) == ERROR_SUCCESS &&
          _stricmp(portName, comName.c_str()) == 0 &&
          RegGetValueA(instances, parameters.c_str(), "LatencyTimer", RRF_RT_REG_DWORD, nullptr,
                       &timer, &timerSize) == ERROR_SUCCESS) {
        latency = static_cast<int>(timer);
      }
    }
    RegCloseKey(instances);
    if (latency >= 0) break;
  }
  RegCloseKey(devices);
  return latency;
}

}  // namespace

const WindowsCommCalls& SystemCommCalls() {
  return kSystemCommCalls;
}

void UseCommCalls(const WindowsCommCalls* calls) {
  win = calls ? calls : &kSystemCommCalls;
}

// ReadIntervalTimeout MAXDWORD with both read totals 0 is the documented "return at once with
// what the driver holds, even nothing" (a driver-side wait would block the one thread; the
// core waits through WaitCommEvent instead). Write totals 0: no write time-out, since a
// time-out would end an overlapped write with part of the bytes sent and no way to tell the
// core; the core bounds its waits for a write and cancels what has not gone out.
COMMTIMEOUTS DeviceTimeouts() {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  return timeouts;
}

std::string DeviceForPort(int port) {
  // The device namespace form is the one that also reaches COM10 and above.
  return port >= 1 ? "\\\\.\\COM" + std::to_string(port) : std::string();
}

ComPortDescription DescribePort(int port) {
  ComPortDescription description;
  description.device = DeviceForPort(port);
  char target[512];
  const std::string name = "COM" + std::to_string(port);
  description.present = port >= 1 && QueryDosDeviceA(name.c_str(), target, sizeof target) != 0;
  if (port >= 1) DescribeFromSystemLists(port, &description);
  // The driver keeps the entry of an adapter that is unplugged; its timer still applies to it.
  if (port >= 1) description.latencyTimerMs = FtdiLatencyTimer(name);
  description.latencyInDriverSettings = true;
  return description;
}

int Open(const std::string& device, Handle* handle) {
  HANDLE file = win->createFile(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0 /* exclusive */,
                                nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        return kSerialNoSuchPort;
      case ERROR_ACCESS_DENIED:  // what the system answers for a port another program holds
      case ERROR_SHARING_VIOLATION:
        return kSerialInUse;
      default:
        return kSerialOpenFailed;
    }
  }
  auto state = std::make_unique<PortState>();
  state->file = file;
  state->device = device;
  state->readDone = ManualResetEvent();
  state->waitDone = ManualResetEvent();
  state->writeDone = ManualResetEvent();
  // Bytes the line delivered before the port was opened are no answer to anything the program
  // sends; left in the queue, they would be read as the first answer. Only the queue: no read is
  // outstanding on a handle just opened (and an abort of reads there upsets wine's driver, whose
  // later reads then never complete).
  if (!state->readDone || !state->waitDone || !state->writeDone ||
      !win->purgeComm(file, PURGE_RXCLEAR)) {
    win->closeHandle(file);
    return kSerialOpenFailed;
  }
  *handle = reinterpret_cast<Handle>(file);
  states[*handle] = std::move(state);
  return kSerialOk;
}

// The driver's low-latency flag is a Linux setting; an adapter's latency timer on Windows is
// its driver's own setting, which the program does not change.
int ReadDriverFlags(Handle, std::uint32_t*) {
  return kSerialNotSupported;
}

int WriteDriverFlags(Handle, std::uint32_t) {
  return kSerialNotSupported;
}

bool IsOpenOn(Handle handle, const std::string& device) {
  // The open is exclusive, so nothing else can stand behind the name while the handle lives;
  // a removed adapter shows as a device that no longer answers.
  PortState* s = Usable(handle);
  return s && s->device == device && Queues(*s, nullptr, nullptr);
}

int Configure(Handle handle, const LineSettings& settings) {
  PortState* s = Usable(handle);
  if (!s) return kSerialOpenFailed;
  if (settings.parity < 0 || settings.parity > 4 || settings.dataBits < 5 || settings.dataBits > 8)
    return kSerialBadArgument;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!win->getCommState(s->file, &dcb)) return kSerialOpenFailed;
  MakeRaw(dcb, settings, s->rtsOn);
  if (!win->setCommState(s->file, &dcb))
    return GetLastError() == ERROR_INVALID_PARAMETER ? kSerialBadArgument : kSerialOpenFailed;
  if (!SetTimeouts(s->file) || !win->setCommMask(s->file, kWaitEvents)) return kSerialOpenFailed;
  return kSerialOk;
}

void Close(Handle handle) {
  PortState* s = StateOf(handle);
  if (!s) {
    win->closeHandle(reinterpret_cast<HANDLE>(handle));
    return;
  }
  EndWrite(*s, kCloseDrainMs);
  win->closeHandle(s->file);
  auto found = states.find(handle);
  if (s->stranded) strandedStates.push_back(std::move(found->second));
  states.erase(found);
}

Start StartRead(PortState& s, DWORD wanted) {
  s.read = OverlappedOn(s.readDone);
  return StartOf(win->readFile(s.file, s.readBytes.data(), wanted, nullptr, &s.read));
}

int ReadNow(Handle handle, std::uint8_t* buffer, int capacity) {
  PortState* s = Usable(handle);
  if (!s) return kSerialPortError;
  DWORD queued = 0;
  if (!Queues(*s, &queued, nullptr)) return kSerialPortError;
  if (queued == 0 || capacity <= 0) return 0;

  // Into the port's own buffer: a read that outlives its cancel must not write into the caller's.
  DWORD wanted = std::min<DWORD>(queued, static_cast<DWORD>(capacity));
  s->readBytes.resize(wanted);
  Start start = StartRead(*s, wanted);
  if (start == Start::kFailed && ClearedLineError(*s)) start = StartRead(*s, wanted);
  if (start == Start::kFailed) return kSerialPortError;
  DWORD got = 0;
  if (!FinishWithin(*s, s->read, kPromptMs, &got)) return kSerialPortError;
  got = std::min(got, wanted);
  std::copy_n(s->readBytes.begin(), got, buffer);
  return static_cast<int>(got);
}

int WaitReadable(Handle handle, double seconds) {
  PortState* s = Usable(handle);
  if (!s) return kSerialPortError;
  // The driver may have bytes whose event was consumed by an earlier wait.
  DWORD queued = 0;
  if (!Queues(*s, &queued, nullptr)) return kSerialPortError;
  if (queued > 0) return 1;

  s->waitEvents = 0;
  s->wait = OverlappedOn(s->waitDone);
  switch (StartOf(win->waitCommEvent(s->file, &s->waitEvents, &s->wait))) {
    case Start::kFailed:
      // After a line error a read is due: it takes what arrived around the error.
      return ClearedLineError(*s) ? 1 : kSerialPortError;
    case Start::kCompleted:
      return 1;
    case Start::kPending:
      break;
  }
  // A byte that arrived between the check and the start of the wait need not raise an event.
  bool healthy = Queues(*s, &queued, nullptr);
  if (!healthy || queued > 0) return EndWait(*s) && healthy ? 1 : kSerialPortError;

  DWORD unused = 0;
  if (CompletedWithin(s->wait, ToMilliseconds(seconds))) {
    // A removed device ends the wait with an error.
    return Settle(*s, s->wait, &unused) ? 1 : kSerialPortError;
  }
  return EndWait(*s) ? 0 : kSerialPortError;
}

int WriteNow(Handle handle, const std::uint8_t* buffer, int count) {
  PortState* s = Usable(handle);
  if (!s) return kSerialPortError;
  // One write is in flight at a time; until it ends the driver counts as full.
  int settled = SettleWrite(*s);
  if (settled < 0) return kSerialPortError;
  if (settled == 0 || count <= 0) return 0;

  // The bytes stay here until the driver is done with them, so the write can be left running.
  s->writeBytes.assign(buffer, buffer + count);
  s->write = OverlappedOn(s->writeDone);
  Start start = StartWrite(*s, count);
  if (start == Start::kFailed && ClearedLineError(*s)) {
    s->write = OverlappedOn(s->writeDone);
    start = StartWrite(*s, count);
  }
  switch (start) {
    case Start::kFailed:
      return kSerialPortError;
    case Start::kPending:
      s->writing = true;
      return count;
    case Start::kCompleted:
      break;
  }
  DWORD written = 0;
  if (!win->getOverlappedResult(s->file, &s->write, &written, FALSE)) return kSerialPortError;
  return static_cast<int>(written);
}

int WaitWritable(Handle handle, double seconds) {
  PortState* s = Usable(handle);
  if (!s) return kSerialPortError;
  if (!s->writing) return 1;
  switch (WaitForSingleObject(s->write.hEvent, ToMilliseconds(seconds))) {
    case WAIT_OBJECT_0:
      return SettleWrite(*s) < 0 ? kSerialPortError : 1;
    case WAIT_TIMEOUT:
      return 0;
    default:
      return kSerialPortError;
  }
}

int PendingOutput(Handle handle) {
  PortState* s = Usable(handle);
  if (!s || SettleWrite(*s) < 0) return kSerialPortError;
  DWORD pending = 0;
  if (!Queues(*s, nullptr, &pending)) return kSerialPortError;
  // Some drivers count only their own buffer: a write still in flight is not sent either.
  if (s->writing && pending == 0) pending = 1;
  return static_cast<int>(std::min<DWORD>(pending, INT_MAX));
}

int DiscardInput(Handle handle) {
  PortState* s = Usable(handle);
  return s && win->purgeComm(s->file, PURGE_RXCLEAR) ? kSerialOk : kSerialPortError;
}

int DiscardOutput(Handle handle) {
  PortState* s = Usable(handle);
  if (!s || !win->purgeComm(s->file, PURGE_TXABORT | PURGE_TXCLEAR)) return kSerialPortError;
  // The abort completes the write in flight; collect it so its bytes can be released.
  EndWrite(*s, kPromptMs);
  return s->stranded ? kSerialPortError : kSerialOk;
}

int SetRts(Handle handle, bool on) {
  PortState* s = Usable(handle);
  if (!s) return kSerialPortError;
  if (!win->escapeCommFunction(s->file, on ? SETRTS : CLRRTS)) return kSerialNotSupported;
  s->rtsOn = on;
  return kSerialOk;
}

void Sleep(double seconds) {
  // An absolute deadline on the performance counter: early wake-ups sleep only the rest.
  const LONGLONG deadline =
      TicksNow() + static_cast<LONGLONG>(seconds * static_cast<double>(TicksPerSecond()));
  // Windows 10 1803 and later; older versions refuse the flag and use Sleep() instead.
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  for (double left = SecondsUntil(deadline); left > 0; left = SecondsUntil(deadline)) {
    if (timer && SleepOnTimer(timer, left)) continue;
    SleepCoarsely(left);
  }
  if (timer) CloseHandle(timer);
}

}  // namespace serial_os

#endif  // _WIN32
