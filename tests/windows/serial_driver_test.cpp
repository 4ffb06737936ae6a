// The Windows serial hooks against a stand-in driver (the device calls of
// platform/os/serial_windows_calls.h), fed the results real drivers give: a USB adapter pulled out
// (ERROR_BAD_COMMAND, ERROR_ACCESS_DENIED, ERROR_OPERATION_ABORTED, ERROR_GEN_FAILURE,
// ERROR_DEVICE_REMOVED from ReadFile, WaitCommEvent and ClearCommError), a line error under a
// driver that aborts I/O on errors whatever the device state asks, a port another program
// holds, the names of COM10 and above, bytes that arrived before the port was opened, and a
// driver that after an unplug neither completes nor cancels a request. The stand-in answers
// like an echoing sensor: every byte written comes back, and "M" is followed by the value text
// "04D2".
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "link/QVSB_COM.h"
#include "platform/os/serial.h"
#include "platform/os/serial_windows_calls.h"
#include "settings/QVSB_INI.h"

namespace {

using serial_os::WindowsCommCalls;

HANDLE const kDevice = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5E51A1));

// What the stand-in driver holds and how it misbehaves.
// The pull during a wait comes from a second thread, hence the two atomic fields.
struct Driver {
  std::string openedName;
  DWORD openError = 0;                // CreateFile fails with this
  std::atomic<DWORD> pulledError{0};  // from now on every call on the device fails with this
  bool lineErrorOnNextIo = false;     // the next read, write or wait meets a framing error
  bool aborting = false;              // I/O is aborted until the error state is cleared
  DWORD lineErrors = 0;               // what ClearCommError reports next
  std::string held;                   // bytes received, not yet read
  std::string arriveOnWait;           // bytes that arrive as soon as a wait starts
  std::string written;
  std::atomic<OVERLAPPED*> pendingWait{nullptr};
  // The driver no longer completes a request, not even when it is cancelled: reads stay
  // pending, setting the mask and CancelIoEx end nothing (closing the handle still does).
  bool stuck = false;
  OVERLAPPED* pendingRead = nullptr;
  bool purgeFails = false;
  DWORD purgedFlags = 0;
  int closes = 0;
  DCB dcb{};
  COMMTIMEOUTS timeouts{};

  void reset() {
    openedName.clear();
    openError = 0;
    pulledError = 0;
    lineErrorOnNextIo = aborting = false;
    lineErrors = 0;
    held.clear();
    arriveOnWait.clear();
    written.clear();
    pendingWait = nullptr;
    stuck = false;
    pendingRead = nullptr;
    purgeFails = false;
    purgedFlags = 0;
    closes = 0;
    dcb = DCB{};
    timeouts = COMMTIMEOUTS{};
  }
};
Driver driver;

// Completes an overlapped operation with `error` (0: success) and `transferred` bytes.
void Complete(OVERLAPPED* ov, DWORD error, DWORD transferred) {
  ov->Internal = error;
  ov->InternalHigh = transferred;
  SetEvent(ov->hEvent);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// True (with the error set) when a read, write or wait has to fail now.
bool IoFails(DWORD* error) {
  if (driver.pulledError) return *error = driver.pulledError, true;
  if (driver.lineErrorOnNextIo) {
    driver.lineErrorOnNextIo = false;
    driver.aborting = true;
    driver.lineErrors |= CE_FRAME;
  }
  if (driver.aborting) return *error = ERROR_OPERATION_ABORTED, true;
  return false;
}

// The pending wait ends: with a byte event, or with the device's error after a pull.
void EndPendingWait(DWORD error) {
  OVERLAPPED* ov = driver.pendingWait.exchange(nullptr);
  if (ov) Complete(ov, error, 0);
}

void Arrive(const std::string& bytes) {
  driver.held += bytes;
  EndPendingWait(0);
}

HANDLE WINAPI CreateFileStandIn(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                HANDLE) {
  driver.openedName = name;
  if (driver.openError) {
    SetLastError(driver.openError);
    return INVALID_HANDLE_VALUE;
  }
  return kDevice;
}

// Closing ends every request still pending, writing into its OVERLAPPED as a driver does.
BOOL WINAPI CloseHandleStandIn(HANDLE) {
  ++driver.closes;
  EndPendingWait(ERROR_OPERATION_ABORTED);
  if (driver.pendingRead)
    Complete(std::exchange(driver.pendingRead, nullptr), ERROR_OPERATION_ABORTED, 0);
  return TRUE;
}

BOOL WINAPI GetCommStateStandIn(HANDLE, LPDCB dcb) {
  if (driver.pulledError) return Fail(driver.pulledError);
  *dcb = driver.dcb;
  return TRUE;
}

BOOL WINAPI SetCommStateStandIn(HANDLE, LPDCB dcb) {
  if (driver.pulledError) return Fail(driver.pulledError);
  driver.dcb = *dcb;
  return TRUE;
}

BOOL WINAPI SetCommTimeoutsStandIn(HANDLE, LPCOMMTIMEOUTS timeouts) {
  if (driver.pulledError) return Fail(driver.pulledError);
  driver.timeouts = *timeouts;
  return TRUE;
}

// Setting the mask ends a pending wait, as the documentation of WaitCommEvent says.
BOOL WINAPI SetCommMaskStandIn(HANDLE, DWORD) {
  if (driver.pulledError) return Fail(driver.pulledError);
  if (!driver.stuck) EndPendingWait(0);
  return TRUE;
}

BOOL WINAPI ClearCommErrorStandIn(HANDLE, LPDWORD errors, LPCOMSTAT stat) {
  if (driver.pulledError) return Fail(driver.pulledError);
  driver.aborting = false;
  if (errors) *errors = driver.lineErrors;
  driver.lineErrors = 0;
  if (stat) {
    *stat = COMSTAT{};
    stat->cbInQue = static_cast<DWORD>(driver.held.size());
  }
  return TRUE;
}

BOOL WINAPI ReadFileStandIn(HANDLE, LPVOID buffer, DWORD wanted, LPDWORD, LPOVERLAPPED ov) {
  DWORD error = 0;
  if (IoFails(&error)) return Fail(error);
  if (driver.stuck) {
    ResetEvent(ov->hEvent);
    ov->Internal = STATUS_PENDING;
    driver.pendingRead = ov;
    return Fail(ERROR_IO_PENDING);
  }
  const DWORD n = std::min<DWORD>(wanted, static_cast<DWORD>(driver.held.size()));
  driver.held.copy(static_cast<char*>(buffer), n);
  driver.held.erase(0, n);
  Complete(ov, 0, n);
  return TRUE;
}

// Echoes every byte; "M" is answered with a value text as well.
BOOL WINAPI WriteFileStandIn(HANDLE, LPCVOID buffer, DWORD count, LPDWORD, LPOVERLAPPED ov) {
  DWORD error = 0;
  if (IoFails(&error)) return Fail(error);
  const std::string bytes(static_cast<const char*>(buffer), count);
  driver.written += bytes;
  Complete(ov, 0, count);
  Arrive(bytes == "M" ? "M04D2" : bytes);
  return TRUE;
}

BOOL WINAPI WaitCommEventStandIn(HANDLE, LPDWORD events, LPOVERLAPPED ov) {
  DWORD error = 0;
  if (IoFails(&error)) return Fail(error);
  driver.held += driver.arriveOnWait;
  driver.arriveOnWait.clear();
  if (!driver.held.empty()) {
    *events = EV_RXCHAR;
    Complete(ov, 0, 0);
    return TRUE;
  }
  ResetEvent(ov->hEvent);
  ov->Internal = STATUS_PENDING;
  driver.pendingWait = ov;
  return Fail(ERROR_IO_PENDING);
}

// Told to wait, it waits for the request to complete, as long as that takes.
BOOL WINAPI GetOverlappedResultStandIn(HANDLE, LPOVERLAPPED ov, LPDWORD transferred, BOOL wait) {
  const bool pending = ov == driver.pendingWait || ov == driver.pendingRead;
  if (pending && wait) WaitForSingleObject(ov->hEvent, INFINITE);
  *transferred = static_cast<DWORD>(ov->InternalHigh);
  if (pending && !wait) return Fail(ERROR_IO_INCOMPLETE);
  return ov->Internal == 0 ? TRUE : Fail(static_cast<DWORD>(ov->Internal));
}

BOOL WINAPI CancelIoExStandIn(HANDLE, LPOVERLAPPED ov) {
  if (driver.stuck) return TRUE;  // accepted, and never completed
  if (ov == driver.pendingWait) EndPendingWait(ERROR_OPERATION_ABORTED);
  return TRUE;
}

BOOL WINAPI PurgeCommStandIn(HANDLE, DWORD flags) {
  if (driver.pulledError) return Fail(driver.pulledError);
  if (driver.purgeFails) return Fail(ERROR_GEN_FAILURE);
  driver.purgedFlags |= flags;
  if (flags & PURGE_RXCLEAR) driver.held.clear();
  return TRUE;
}

BOOL WINAPI EscapeCommFunctionStandIn(HANDLE, DWORD) {
  return driver.pulledError ? Fail(driver.pulledError) : TRUE;
}

const WindowsCommCalls kStandIn = {
    CreateFileStandIn,          CloseHandleStandIn,
    GetCommStateStandIn,        SetCommStateStandIn,
    SetCommTimeoutsStandIn,     SetCommMaskStandIn,
    ClearCommErrorStandIn,      ReadFileStandIn,
    WriteFileStandIn,           WaitCommEventStandIn,
    GetOverlappedResultStandIn, CancelIoExStandIn,
    PurgeCommStandIn,           EscapeCommFunctionStandIn,
};

constexpr int kPort = 4;

class DriverResults : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.reset();
    serial_os::UseCommCalls(&kStandIn);
    glb_system.com_port = kPort;
  }
  void TearDown() override {
    for (int port = 1; port <= 12; ++port) CloseCom(port);
    serial_os::UseCommCalls(nullptr);
  }
  static int Open(int port = kPort) {
    return OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                         COM_INQ_SIZE, COM_OUTQ_SIZE);
  }
  static double SecondsOf(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(DriverResults, EveryPortIsOpenedByItsDeviceNamespaceName) {
  for (int port : {1, 9, 10, 11, 42}) {
    SCOPED_TRACE(port);
    ASSERT_EQ(Open(port), kSerialOk);
    EXPECT_EQ(driver.openedName, "\\\\.\\COM" + std::to_string(port));
    CloseCom(port);
  }
}

TEST_F(DriverResults, OpenFailuresNameTheirCause) {
  const struct {
    DWORD error;
    int result;
  } cases[] = {
      {ERROR_ACCESS_DENIED, kSerialInUse},  // what Windows answers for a port another program holds
      {ERROR_SHARING_VIOLATION, kSerialInUse},   {ERROR_FILE_NOT_FOUND, kSerialNoSuchPort},
      {ERROR_PATH_NOT_FOUND, kSerialNoSuchPort}, {ERROR_GEN_FAILURE, kSerialOpenFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    driver.openError = c.error;
    EXPECT_EQ(Open(), c.result);
    EXPECT_LT(GetInQLen(kPort), 0) << "a failed open leaves the port closed";
    EXPECT_TRUE(driver.written.empty()) << "nothing is written to a port that did not open";
  }
}

// Raw 38400 8N1 without any handshake, no abort on errors, reads that return at once.
TEST_F(DriverResults, OpeningAppliesARawLineAndReadsThatReturnAtOnce) {
  ASSERT_EQ(Open(), kSerialOk);
  EXPECT_EQ(driver.dcb.BaudRate, 38400u);
  EXPECT_EQ(driver.dcb.ByteSize, 8);
  EXPECT_EQ(driver.dcb.Parity, NOPARITY);
  EXPECT_EQ(driver.dcb.StopBits, ONESTOPBIT);
  EXPECT_TRUE(driver.dcb.fBinary);
  EXPECT_FALSE(driver.dcb.fAbortOnError);
  EXPECT_FALSE(driver.dcb.fOutxCtsFlow || driver.dcb.fOutxDsrFlow || driver.dcb.fOutX ||
               driver.dcb.fInX || driver.dcb.fNull || driver.dcb.fErrorChar);
  EXPECT_EQ(driver.timeouts.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(driver.timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(driver.timeouts.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(driver.timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(driver.timeouts.WriteTotalTimeoutConstant, 0u);
  int value = 0;
  EXPECT_EQ(COM_ReadValue('M', &value), 0);
  EXPECT_EQ(value, 0x04D2);
}

// A pulled adapter, whichever error its driver gives and wherever it meets the layer: the
// port reports an error at once (no wait runs out its time), the value read fails, nothing
// is written any more, and once the adapter is back a re-open works.
TEST_F(DriverResults, APulledAdapterIsAPortErrorWhateverItsDriverSays) {
  const DWORD errors[] = {ERROR_BAD_COMMAND, ERROR_ACCESS_DENIED, ERROR_OPERATION_ABORTED,
                          ERROR_GEN_FAILURE, ERROR_DEVICE_REMOVED};
  enum class When { BetweenCalls, DuringAWait };
  for (DWORD error : errors) {
    for (When when : {When::BetweenCalls, When::DuringAWait}) {
      SCOPED_TRACE(testing::Message()
                   << "error " << error
                   << (when == When::DuringAWait ? " during a wait" : " between calls"));
      driver.pulledError = 0;
      ASSERT_EQ(Open(), kSerialOk);
      int value = 0;
      ASSERT_EQ(COM_ReadValue('M', &value), 0);
      double seconds = 0;
      if (when == When::BetweenCalls) {
        driver.pulledError = error;
        seconds = SecondsOf([&] { EXPECT_LT(COM_ReadValue('M', &value), 0); });
      } else {
        // The wait for an answer is pending when the driver ends it with the error.
        seconds = SecondsOf([&] {
          ASSERT_EQ(ComWrtByte(kPort, 'S'), 1);
          ASSERT_EQ(ComRdByte(kPort), 'S');
          std::thread pull([error] {
            while (!driver.pendingWait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver.pulledError = error;
            EndPendingWait(error);
          });
          EXPECT_LT(ComWaitForInQ(kPort, 1, 5.0), 0);
          pull.join();
        });
      }
      EXPECT_LT(seconds, 2.0) << "the error ends the wait";
      EXPECT_LT(GetInQLen(kPort), 0);
      const std::size_t before = driver.written.size();
      EXPECT_LT(ComWrtByte(kPort, 'M'), 0);
      EXPECT_EQ(driver.written.size(), before);
      driver.pulledError = 0;
      ASSERT_EQ(Open(), kSerialOk) << "plugged in again";
      ASSERT_EQ(COM_ReadValue('M', &value), 0);
      EXPECT_EQ(value, 0x04D2);
      CloseCom(kPort);
    }
  }
}

// A framing error under a driver that aborts I/O on line errors: each of read, wait and write
// meets the abort once; the error state is cleared, the call goes on, and every byte that
// arrived is still read.
TEST_F(DriverResults, ALineErrorIsClearedAndCostsNoByte) {
  ASSERT_EQ(Open(), kSerialOk);
  for (const char* where : {"read", "wait", "write"}) {
    SCOPED_TRACE(where);
    const std::string w = where;
    if (w == "read") {
      Arrive("ABC");
      driver.lineErrorOnNextIo = true;
      EXPECT_EQ(ComWaitForInQ(kPort, 3, 1.0), 3);
      char text[4] = {};
      EXPECT_EQ(ComRd(kPort, text, 3), 3);
      EXPECT_EQ(std::string(text), "ABC");
    } else if (w == "wait") {
      driver.lineErrorOnNextIo = true;
      driver.arriveOnWait = "D";
      EXPECT_EQ(ComWaitForInQ(kPort, 1, 2.0), 1);
      EXPECT_EQ(ComRdByte(kPort), 'D');
    } else {
      driver.lineErrorOnNextIo = true;
      int value = 0;
      EXPECT_EQ(COM_ReadValue('M', &value), 0) << "the command byte went out after the clear";
      EXPECT_EQ(value, 0x04D2);
    }
    EXPECT_FALSE(driver.aborting) << "the error state was cleared";
    EXPECT_GE(GetInQLen(kPort), 0) << "the port is still healthy";
  }
}

// Bytes on the line before the program opened the port (a sensor talking to a previous
// program, noise at plugging in) are not taken as the answer to the first command.
TEST_F(DriverResults, BytesFromBeforeTheOpenAreNotReadAsAnswers) {
  driver.held = "R0815,QVS70X\r";
  ASSERT_EQ(Open(), kSerialOk);
  EXPECT_TRUE(driver.purgedFlags & PURGE_RXCLEAR);
  EXPECT_EQ(GetInQLen(kPort), 0);
  int value = 0;
  EXPECT_EQ(COM_ReadValue('M', &value), 0);
  EXPECT_EQ(value, 0x04D2);

  // Opening the open port again keeps it, and what it has received since.
  Arrive("Z");
  ASSERT_EQ(Open(), kSerialOk);
  EXPECT_EQ(ComRdByte(kPort), 'Z');
}

TEST_F(DriverResults, APortWhoseQueueCannotBePurgedDoesNotOpen) {
  driver.purgeFails = true;
  EXPECT_EQ(Open(), kSerialOpenFailed);
  EXPECT_EQ(driver.closes, 1) << "the device is closed again";
  EXPECT_LT(GetInQLen(kPort), 0);
  EXPECT_TRUE(driver.written.empty());
}

// Runs `action` on a thread of its own and gives it `seconds`: a call that never returns fails
// the test program instead of freezing it.
void WithinOrAbort(double seconds, const std::function<void()>& action) {
  std::packaged_task<void()> task(action);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
    ADD_FAILURE() << "the call did not return within " << seconds << " s";
    std::fflush(stdout);
    std::_Exit(1);
  }
  runner.join();
  done.get();
}

// A driver that after an unplug never completes a cancelled request: the wait for it is
// bounded, the port then counts as failed as on an unplug (nothing more is sent), and a
// re-open once the adapter works again finds a healthy port. Closing the failed port lets the
// driver end the request into memory that is still the layer's.
TEST_F(DriverResults, ARequestThatOutlivesItsCancelFailsThePort) {
  enum class Stuck { kWaitForAnswer, kRead };
  for (Stuck stuck : {Stuck::kWaitForAnswer, Stuck::kRead}) {
    SCOPED_TRACE(stuck == Stuck::kRead ? "a read" : "a wait for an answer");
    driver.reset();
    ASSERT_EQ(Open(), kSerialOk);
    int value = 0;
    ASSERT_EQ(COM_ReadValue('M', &value), 0);
    driver.stuck = true;
    WithinOrAbort(60.0, [&] {
      if (stuck == Stuck::kRead) {
        driver.held = "ABC";
        EXPECT_LT(ComWaitForInQ(kPort, 3, 1.0), 0);
      } else {
        EXPECT_LT(ComWaitForInQ(kPort, 1, 0.2), 0);
      }
    });
    EXPECT_LT(GetInQLen(kPort), 0) << "the port counts as failed";
    const std::size_t before = driver.written.size();
    EXPECT_LT(ComWrtByte(kPort, 'M'), 0);
    EXPECT_EQ(driver.written.size(), before) << "nothing is sent to a failed port";

    driver.stuck = false;
    driver.held.clear();
    ASSERT_EQ(Open(), kSerialOk) << "the adapter works again";
    EXPECT_EQ(driver.pendingRead, nullptr);
    EXPECT_EQ(driver.pendingWait.load(), nullptr) << "closing the failed port ended its request";
    ASSERT_EQ(COM_ReadValue('M', &value), 0);
    EXPECT_EQ(value, 0x04D2);
    CloseCom(kPort);
  }
}

}  // namespace

namespace {

// The serial-port list of the system, as a driver fills it: kernel device -> port name.
class SerialCommEntry {
 public:
  SerialCommEntry(const char* kernelDevice, const char* port) : name_(kernelDevice) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                    REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (!key) return;
    ok_ = RegSetValueExA(key, kernelDevice, 0, REG_SZ, reinterpret_cast<const BYTE*>(port),
                         static_cast<DWORD>(std::strlen(port) + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  ~SerialCommEntry() {
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", name_.c_str());
  }
  bool ok() const { return ok_; }

 private:
  std::string name_;
  bool ok_ = false;
};

TEST(PortDescription, NamesTheDriversDeviceFromTheSystemsSerialPortList) {
  SerialCommEntry adapter("\\Device\\VCP0", "COM7");
  ASSERT_TRUE(adapter.ok());
  const ComPortDescription listed = ComDescribePort(7);
  EXPECT_EQ(listed.device, "\\\\.\\COM7");
  EXPECT_TRUE(listed.present);
  EXPECT_EQ(listed.product, "\\Device\\VCP0");
  EXPECT_TRUE(listed.portsFolder.empty());

  const ComPortDescription absent = ComDescribePort(8);
  EXPECT_EQ(absent.device, "\\\\.\\COM8");
  EXPECT_FALSE(absent.present);
  EXPECT_EQ(absent.product, "");
}

}  // namespace
