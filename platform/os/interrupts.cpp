// POSIX: signal handlers without SA_RESTART, so a read waiting for the user's answer ends at
// Ctrl+C; the serial layer's waits go on after such a signal on their own. Windows: the
// console's control handler.
#include "platform/os/interrupts.h"

#include <atomic>
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Written by the handler, which may run on another thread (Windows) or between any two
// instructions (POSIX): lock-free atomic.
std::atomic<bool> requested{false};
std::atomic<int> request_kind{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

#ifdef _WIN32
// The console's events as the signal numbers a shell would report for them.
BOOL WINAPI OnConsoleControl(DWORD event) {
  int kind = 2;  // Ctrl+C and Ctrl+Break: an interrupt
  if (event == CTRL_CLOSE_EVENT) kind = 1;
  if (event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) kind = 15;
  int none = 0;
  request_kind.compare_exchange_strong(none, kind);
  requested = true;
  return TRUE;
}
#else
void OnSignal(int signal) {
  int none = 0;
  request_kind.compare_exchange_strong(none, signal);
  requested = true;
}
#endif

}  // namespace

void InstallInterruptFlag() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A reader that went away ("qvsctl values | head") shows as a failed write, not as the end
  // of the process, so the port is still closed properly.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

bool InterruptRequested() {
  return requested;
}

int InterruptSignal() {
  return request_kind;
}

bool StandardInputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) == 1;
#endif
}

bool ReadStandardInputLine(std::string* line) {
  line->clear();
#ifdef _WIN32
  return static_cast<bool>(std::getline(std::cin, *line)) && !requested;
#else
  // One byte at a time: nothing beyond the line is taken from the input.
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR && !requested) continue;
    if (n <= 0 || requested) return false;
    if (c == '\n') return true;
    if (c != '\r') *line += c;
  }
#endif
}
