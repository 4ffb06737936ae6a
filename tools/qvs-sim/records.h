// The sensor's three 100-byte records (device data, parameters, calibration), the factory
// parameter record, the live value source, and their encoding as blocks on the wire.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kBlockSize = 100;
constexpr size_t kWordCount = kBlockSize / 2;
constexpr size_t kIdentLength = 34;

using Block = std::array<uint8_t, kBlockSize>;
using Words = std::array<uint16_t, kWordCount>;

// The demo record with distinct non-zero reserved words (those the record model marks).
Words BuiltInStartParameters();

// Device data: the identification text, then non-zero filler.
Block MakeDeviceData(const std::string& ident);
// A fixed calibration pattern.
Words MakeCalibration();

// Words as they travel: each one high byte first.
Block WordsToBlock(const Words& words);
Words BlockToWords(const Block& block);
// 16-bit sum of the data bytes.
uint16_t BlockChecksum(const uint8_t* data, size_t count);

// Live values: a constant, a cycled list, or a slow ramp within 100..2000.
class ValueSource {
 public:
  ValueSource(std::vector<uint16_t> values, bool cycle);
  // The next value to report.
  uint16_t next();

 private:
  std::vector<uint16_t> values_;
  bool cycle_;
  size_t index_ = 0;
  uint16_t ramp_ = 100;
};
