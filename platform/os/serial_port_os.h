// Private hooks between the serial core (serial.cpp) and the one file per OS that moves the
// bytes (serial_posix.cpp, serial_windows.cpp). The core owns the port table,
// the receive queues, the time-outs and the waiting rules; an OS file only opens, configures,
// reads, writes, flushes and sets lines of one device, never blocking longer than it is told.
// Results are SerialResult codes (platform/serial.h) unless a count is stated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/serial.h"

namespace serial_os {

// An open device: a file descriptor on POSIX, a HANDLE value on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

struct LineSettings {
  long baudRate;
  int parity;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int dataBits;
  int stopBits;
};

// Device that COM number `port` maps to on this OS ("" when none).
std::string DeviceForPort(int port);
// The device of `port`, whether it is there, and what the system knows about it.
ComPortDescription DescribePort(int port);
#ifndef _WIN32
// Maker and product of the USB adapter that the terminal `device` belongs to, from the device
// tree below `sysRoot` ("/sys"); unchanged for terminals that are no USB adapter.
void DescribeUsbAdapter(const std::string& sysRoot, const std::string& device, std::string* maker,
                        std::string* product);
// The latency timer in ms of the USB adapter that the terminal `device` belongs to, from the
// device tree below `sysRoot`; -1 for terminals without one.
int LatencyTimerOf(const std::string& sysRoot, const std::string& device);
// The device tree that port descriptions read: "/sys", or a tree of a test's own ("" for /sys).
void UseDeviceTree(const std::string& sysRoot);
#endif

// Opens `device` without blocking and for exclusive use; kSerialOk with *handle set,
// kSerialNoSuchPort when the device does not exist, kSerialPermissionDenied, kSerialInUse
// when another program holds it, kSerialOpenFailed otherwise.
int Open(const std::string& device, Handle* handle);
// True when `handle` is a healthy open descriptor of `device` (so a re-open may keep it).
bool IsOpenOn(Handle handle, const std::string& device);
// Applies raw mode with the line settings and no handshake. kSerialOk, kSerialBadArgument
// (a rate or format the device cannot do) or kSerialOpenFailed.
int Configure(Handle handle, const LineSettings& settings);
// Closes the device (nothing to report).
void Close(Handle handle);

// Reads what has arrived without waiting. Bytes read (0 when none), kSerialPortError.
int ReadNow(Handle handle, std::uint8_t* buffer, int capacity);
// Waits at most `seconds` for bytes or a line event. 1 when a read is due, 0 on time-out,
// kSerialPortError.
int WaitReadable(Handle handle, double seconds);
// Writes what the OS accepts without waiting. Bytes accepted (0 when its buffer is full),
// kSerialPortError.
int WriteNow(Handle handle, const std::uint8_t* buffer, int count);
// Waits at most `seconds` until a write can proceed. 1 ready, 0 time-out, kSerialPortError.
int WaitWritable(Handle handle, double seconds);
// Bytes the OS has not yet sent, or kSerialPortError when the line hung up.
int PendingOutput(Handle handle);

// Discard what the OS holds for receiving / sending. kSerialOk or kSerialPortError.
int DiscardInput(Handle handle);
int DiscardOutput(Handle handle);
// Sets or clears RTS. kSerialOk, or kSerialNotSupported where the line does not exist.
int SetRts(Handle handle, bool on);

// The driver's serial flags of the device (Linux: the flags of its serial_struct). Reads them:
// kSerialOk with *flags set, kSerialNotSupported where the driver has none (a pseudo-terminal,
// a device that is no serial port, another OS) or refuses.
int ReadDriverFlags(Handle handle, std::uint32_t* flags);
// Writes them, the driver's other settings unchanged. kSerialOk, or kSerialNotSupported when
// the driver refuses.
int WriteDriverFlags(Handle handle, std::uint32_t flags);
// The flag that asks the driver to hand received bytes over at once instead of holding them
// (a USB adapter's latency timer then runs at its shortest): ASYNC_LOW_LATENCY.
inline constexpr std::uint32_t kLowLatencyFlag = 1u << 13;

// Pauses the calling thread for `seconds` (0 to 1e6), precisely (absolute monotonic deadline).
void Sleep(double seconds);

// The hooks as the core calls them. The core measures its time-outs with `now` (seconds on a
// monotonic clock); for the OS that is the steady clock. A scripted line for tests and fuzzing
// (serial_testing.h) stands in for the whole table, so that its time can be virtual.
struct Hooks {
  std::string (*deviceForPort)(int port);
  ComPortDescription (*describePort)(int port);
  int (*open)(const std::string& device, Handle* handle);
  bool (*isOpenOn)(Handle handle, const std::string& device);
  int (*configure)(Handle handle, const LineSettings& settings);
  void (*close)(Handle handle);
  int (*readNow)(Handle handle, std::uint8_t* buffer, int capacity);
  int (*waitReadable)(Handle handle, double seconds);
  int (*writeNow)(Handle handle, const std::uint8_t* buffer, int count);
  int (*waitWritable)(Handle handle, double seconds);
  int (*pendingOutput)(Handle handle);
  int (*discardInput)(Handle handle);
  int (*discardOutput)(Handle handle);
  int (*setRts)(Handle handle, bool on);
  int (*readDriverFlags)(Handle handle, std::uint32_t* flags);
  int (*writeDriverFlags)(Handle handle, std::uint32_t flags);
  void (*sleep)(double seconds);
  double (*now)();
};

// Closes every port and makes the core use `hooks` from now on (nullptr: the OS again).
void UseHooks(const Hooks* hooks);

}  // namespace serial_os
