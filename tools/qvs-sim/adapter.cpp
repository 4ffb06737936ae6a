#include "adapter.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Time the host's driver takes to answer the UART's interrupt.
constexpr int64_t kInterruptServiceNs = 100'000;

}  // namespace

bool AdapterModel::Parse(const std::string& text, AdapterModel& model) {
  if (text == "16550") {
    model = AdapterModel{Kind::kUart16550, 0};
    return true;
  }
  const std::string prefix = "ftdi:";
  if (text.rfind(prefix, 0) != 0) return false;
  const std::string number = text.substr(prefix.size());
  char* end = nullptr;
  errno = 0;
  const long ms = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0' || errno != 0 || ms < 1 || ms > 255) return false;
  model = AdapterModel{Kind::kLatencyTimer, ms * 1'000'000LL};
  return true;
}

int64_t AdapterModel::CharacterTimeoutNs(int64_t byteNs) {
  return 4 * byteNs + kInterruptServiceNs;
}

namespace {

// When the first batch of `lineNs[0..count)` (count > 0) reaches the host, and how many bytes it
// holds.
int64_t FirstBatch(const AdapterModel& m, const int64_t* lineNs, std::size_t count, int64_t byteNs,
                   std::size_t* size) {
  switch (m.kind) {
    case AdapterModel::Kind::kNone:
      *size = 1;
      return lineNs[0];
    case AdapterModel::Kind::kLatencyTimer: {
      // The timer runs from the first byte held; a full packet goes at once.
      const int64_t timer = lineNs[0] + m.latencyNs;
      std::size_t n = 0;
      while (n < count && n < AdapterModel::kUsbPacketBytes && lineNs[n] <= timer) ++n;
      *size = n;
      return n == AdapterModel::kUsbPacketBytes ? lineNs[n - 1] : timer;
    }
    case AdapterModel::Kind::kUart16550: {
      // The FIFO fills while the bytes follow each other closer than the timeout; the trigger
      // level hands the bytes over at once, a quiet line after the timeout.
      const int64_t timeout = AdapterModel::CharacterTimeoutNs(byteNs);
      std::size_t n = 1;
      while (n < count && n < AdapterModel::kUartTrigger && lineNs[n] <= lineNs[n - 1] + timeout)
        ++n;
      *size = n;
      return n == AdapterModel::kUartTrigger ? lineNs[n - 1] : lineNs[n - 1] + timeout;
    }
  }
  *size = 1;
  return lineNs[0];
}

}  // namespace

std::size_t AdapterModel::handedOver(const int64_t* lineNs, std::size_t count, int64_t nowNs,
                                     int64_t byteNs) const {
  std::size_t done = 0;
  while (done < count) {
    std::size_t size = 0;
    if (FirstBatch(*this, lineNs + done, count - done, byteNs, &size) > nowNs) break;
    done += size;
  }
  return done;
}

int64_t AdapterModel::nextHandOverNs(const int64_t* lineNs, std::size_t count, int64_t nowNs,
                                     int64_t byteNs) const {
  std::size_t done = 0;
  while (done < count) {
    std::size_t size = 0;
    const int64_t at = FirstBatch(*this, lineNs + done, count - done, byteNs, &size);
    if (at > nowNs) return at;
    done += size;
  }
  return -1;
}
