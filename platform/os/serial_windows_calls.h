// The Win32 calls through which the Windows serial hooks (serial_windows.cpp) reach a COM
// device, as a table, so that tests can stand in for a driver and give the results real drivers
// give: a USB adapter pulled out in the middle of a read, a line error under a driver that
// aborts I/O on errors, a port that another program holds. Only the calls on the device are
// here; events, timers and waits on events stay the system's own.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace serial_os {

struct WindowsCommCalls {
  decltype(&::CreateFileA) createFile;
  decltype(&::CloseHandle) closeHandle;
  decltype(&::GetCommState) getCommState;
  decltype(&::SetCommState) setCommState;
  decltype(&::SetCommTimeouts) setCommTimeouts;
  decltype(&::SetCommMask) setCommMask;
  decltype(&::ClearCommError) clearCommError;
  decltype(&::ReadFile) readFile;
  decltype(&::WriteFile) writeFile;
  decltype(&::WaitCommEvent) waitCommEvent;
  decltype(&::GetOverlappedResult) getOverlappedResult;
  decltype(&::CancelIoEx) cancelIoEx;
  decltype(&::PurgeComm) purgeComm;
  decltype(&::EscapeCommFunction) escapeCommFunction;
};

// The system's own calls.
const WindowsCommCalls& SystemCommCalls();
// Makes the serial hooks use `calls` from now on (nullptr: the system's again). Close every
// port before switching.
void UseCommCalls(const WindowsCommCalls* calls);

// The time-outs every opened device gets: reads return at once with what has arrived, writes
// have no time-out of their own (every wait for them is bounded by the hooks).
COMMTIMEOUTS DeviceTimeouts();

}  // namespace serial_os

#endif  // _WIN32
