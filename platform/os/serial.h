// Serial port services addressed by COM number (1 = COM1); there are no handles.
//
// Every operation comes from the one user-interface thread. Received bytes are moved into
// the layer's own receive queue; queue lengths count that queue plus what the OS still holds.
// A port error (adapter pulled, the far side of a pseudo-terminal closed) makes GetInQLen
// negative and ends every wait at once.
//
// COM numbers map to devices: when $XDG_CONFIG_HOME/Vantrel/ports/ exists, port n is what its
// symbolic link COMn points to (no link: the port cannot be opened); otherwise COM1-COM4 are
// /dev/ttyS0-3, COM5-COM8 /dev/ttyUSB0-3, COM9-COM10 /dev/ttyACM0-1. On Windows port n is COMn.
//
// A port is held exclusively while it is open: on Linux with a lock on the device that other
// serial programs honour and the terminal's exclusive mode; on Windows by the system. A device
// that another program holds cannot be opened (kSerialInUse) and is never written to.
#pragma once

#include <cstdint>
#include <string>

// Result codes shared by the serial operations.
enum SerialResult {
  kSerialOk = 0,
  kSerialNoSuchPort = -1,  // number has no device (no link, outside the table)
  kSerialOpenFailed = -2,  // device exists but cannot be opened or configured
  kSerialNotOpen = -3,     // the port is not open
  kSerialPortError = -4,   // the device reported an error or hung up
  kSerialBadArgument = -5,
  kSerialTimeout = -6,           // nothing arrived / could be sent within the time-out
  kSerialNotSupported = -7,      // the line or setting does not exist on this device
  kSerialPermissionDenied = -8,  // the user may not open the device
  kSerialInUse = -9,             // another program (or another COM number here) holds it
};

// Escape codes of ComSetEscape.
// The system's own headers on Windows define these names as macros of the same values; the
// enumeration is declared only where they do not exist yet.
#ifndef SETRTS
enum { SETRTS = 3, CLRRTS = 4 };
#endif

// Device path that COM number `port` maps to ("" when none).
std::string ComDeviceName(int port);

// What stands behind a COM number on this machine, to show the user.
struct ComPortDescription {
  std::string device;          // the device the number maps to ("" when none)
  bool present = false;        // the device exists
  std::string maker, product;  // USB adapters: from the system's device information, else ""
  std::string portsFolder;     // the ports folder when its links decide the mapping, else ""
  // USB adapters that hold short replies: the latency timer in ms as the system reports it,
  // read while the port is open with the driver's low latency where the driver has it; else -1.
  int latencyTimerMs = -1;
  // Where the timer is lowered for good: the adapter's driver settings (Windows), otherwise a
  // rule of the device manager (Linux udev).
  bool latencyInDriverSettings = false;
};
// A port that is not open here, behind a driver whose timer follows its low latency, is opened
// for a moment to read the timer as it will be in use; nothing is written to it, and a port
// another program holds is left alone.
ComPortDescription ComDescribePort(int port);

// Opens (or re-opens, re-applying the settings) `port`; deviceName "" means the default
// device of the number. 0 on success, negative on failure.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// Time-out of single reads and writes, in seconds. 0 or negative.
int SetComTime(int port, double timeoutSeconds);
// Closes the port; harmless for a port that is not open. 0 or negative.
int CloseCom(int port);
// Queues one byte (low 8 bits) for sending. 1 on success, negative on failure.
int ComWrtByte(int port, int byte);
// Queues `count` bytes for sending. Number written, negative on failure.
int ComWrt(int port, const char* buffer, int count);
// Next received byte in the low 8 bits; negative when none arrives within the time-out.
int ComRdByte(int port);
// Copies up to `count` received bytes (waiting at most the time-out for them). Number copied.
int ComRd(int port, char* buffer, int count);
// Received bytes waiting; negative on a port error or a port that is not open.
int GetInQLen(int port);
// Bytes not yet sent; 0 when all are sent; negative on a port error.
int GetOutQLen(int port);
// Discard the waiting received / unsent bytes. 0 or negative.
int FlushInQ(int port);
int FlushOutQ(int port);
// SETRTS / CLRRTS. 0, or negative where the line does not exist (a pseudo-terminal).
int ComSetEscape(int port, int code);
// Pauses the calling thread.
void Delay(double seconds);

// Other work of the calling thread that may run while a wait for received bytes has time to
// spare (the user interface's drawing). It is asked when a wait has to block and again when the
// time it named comes: `spareSeconds` is how long the missing bytes still take on the line at
// the port's rate. It returns in how many seconds (> 0) it wants to be asked again, or a
// negative value for not again in this wait. The wait stays bound to its own time limit.
using ComWaitHook = double (*)(double spareSeconds);
void ComSetWaitHook(ComWaitHook hook);

// Called with every group of bytes written to a port (`sent`) or taken from the OS, as it
// happens, for a trace of the line; nullptr (the default) for none.
using ComTraceHook = void (*)(bool sent, const std::uint8_t* bytes, int count);
void ComSetTraceHook(ComTraceHook hook);

// Waits until at least `count` bytes are queued for `port`, at most `maxSeconds`; returns as
// soon as they are there, or at once on a port error. Result: the queue length at the end
// (negative on a port error).
int ComWaitForInQ(int port, int count, double maxSeconds);
