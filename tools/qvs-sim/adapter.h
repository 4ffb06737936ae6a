// What stands between the line and the host: how the received bytes of a reply are handed to
// the host once they are complete on the line.
//
// - none: each byte as soon as it is complete (the paced line itself);
// - a USB adapter with a latency timer of L ms: bytes are held in the chip until L ms have
//   passed since the first byte it holds, or until it holds 62 bytes (a full USB packet);
// - a built-in 16550 UART: a reply shorter than its receive trigger (8 bytes) is handed over
//   only after its character timeout, four character times of a quiet line after the last
//   byte plus the interrupt's service time, about 1.15 ms at 38400 baud.
//
// The model is a pure function of the times at which the bytes are complete on the line, so
// that the simulator and the benchmarks that compute a line's limits share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AdapterModel {
  enum class Kind { kNone, kLatencyTimer, kUart16550 };
  Kind kind = Kind::kNone;
  int64_t latencyNs = 0;  // kLatencyTimer: the timer

  static constexpr std::size_t kUsbPacketBytes = 62;
  static constexpr std::size_t kUartTrigger = 8;

  // Parses "ftdi:L" (L = 1 to 255 ms) or "16550". False for anything else.
  static bool Parse(const std::string& text, AdapterModel& model);

  // How many of the `count` bytes, complete on the line at `lineNs[0..count)` (ascending), the
  // host has by `nowNs`. `byteNs` is one character time.
  std::size_t handedOver(const int64_t* lineNs, std::size_t count, int64_t nowNs,
                         int64_t byteNs) const;
  // The next moment after `nowNs` at which handedOver grows, or -1 when it cannot without
  // more bytes.
  int64_t nextHandOverNs(const int64_t* lineNs, std::size_t count, int64_t nowNs,
                         int64_t byteNs) const;

  // The 16550's character timeout.
  static int64_t CharacterTimeoutNs(int64_t byteNs);
};
