// Echo round trip of one byte through a pseudo-terminal whose master echoes every byte:
// waiting on the port (ComWaitForInQ) against polling the queue with 1 ms pauses.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/os/serial.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPort = 1;

// Echoes every byte that reaches the master side until stopped.
class EchoDevice {
 public:
  EchoDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) std::abort();
    slave_ = ptsname(master_);
    thread_ = std::thread([this] { run(); });
  }
  ~EchoDevice() {
    stop_ = true;
    thread_.join();
    close(master_);
  }
  const std::string& slave() const { return slave_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      if (!(p.revents & POLLIN)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      char buffer[64];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) (void)!write(master_, buffer, static_cast<std::size_t>(n));
    }
  }
  int master_ = -1;
  std::string slave_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Waits as the sensor link did originally: look at the queue, pause 1 ms, at most 500 times.
int WaitWithPauses(int count) {
  for (int left = 500; GetInQLen(kPort) < count && left > 0; --left) Delay(0.001);
  return GetInQLen(kPort);
}

int WaitOnPort(int count) {
  return ComWaitForInQ(kPort, count, 0.5);
}

// Mean seconds per echoed byte over `rounds` round trips; negative when an echo was lost.
double SecondsPerEcho(int (*wait)(int), int rounds) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    ComWrtByte(kPort, i & 0xFF);
    if (wait(1) < 1 || ComRdByte(kPort) != (i & 0xFF)) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

}  // namespace

int main() {
  TempSettingsHome home;
  EchoDevice device;
  home.linkPort(kPort, device.slave());
  if (OpenComConfig(kPort, "", 38400, 0, 8, 1, 2047, 2048) != kSerialOk) {
    std::fprintf(stderr, "cannot open the pseudo-terminal at COM%d\n", kPort);
    return 1;
  }
  SetComTime(kPort, 1.0);

  SecondsPerEcho(WaitOnPort, 200);  // warm up the echo thread and the caches
  double onPort = SecondsPerEcho(WaitOnPort, 5000);
  double withPauses = SecondsPerEcho(WaitWithPauses, 300);
  CloseCom(kPort);
  if (onPort < 0 || withPauses < 0) {
    std::fprintf(stderr, "an echo was lost\n");
    return 1;
  }

  std::printf("serial echo round trip, one byte through a pseudo-terminal\n");
  std::printf("  wait on the port (ComWaitForInQ): %9.1f us per byte\n", onPort * 1e6);
  std::printf("  poll with 1 ms pauses:            %9.1f us per byte\n", withPauses * 1e6);
  std::printf("  ratio pauses / wait on port:      %9.1f\n", withPauses / onPort);
  return 0;
}
