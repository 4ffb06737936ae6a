/*
 * Builds the sensor's start records, converts between 16-bit words and bytes, and supplies the
 * live values. Words travel high byte first, and WordsToBlock and BlockToWords must agree on that,
 * or a record written by the host would read back changed.
 */
#include "records.h"

#include <utility>

// Only the header-only table of the record's model: which words are reserved.
#include "link/QVSB_RECORD.h"

Words BuiltInStartParameters() {
  Words w{};
  // The demo record.
  const std::pair<int, uint16_t> demo[] = {
      {2, 3},    {6, 2000},  {7, 150}, {10, 1000}, {12, 1000}, {16, 150}, {17, 2000},
      {19, 150}, {20, 1000}, {21, 10}, {23, 150},  {24, 1000}, {25, 10},  {31, 2},
      {36, 150}, {37, 1000}, {38, 10}, {40, 3},    {41, 3},    {42, 3},
  };
  for (auto [word, value] : demo) w[word] = value;
  // Reserved words get values whose two bytes differ, so a lost or swapped word shows; word 31
  // keeps the demo record's value.
  for (int word = 0; word < static_cast<int>(kWordCount); ++word)
    if (REC_IsReserved(word) && w[word] == 0) w[word] = static_cast<uint16_t>(0xA000 + word);
  return w;
}

Block MakeDeviceData(const std::string& ident) {
  Block b{};
  // Bytes after the identification get 0x80 plus their position, so byte 34 is 0xA2 and a shifted
  // block is noticeable.
  for (size_t i = 0; i < kBlockSize; ++i)
    b[i] = i < ident.size() && i < kIdentLength ? static_cast<uint8_t>(ident[i])
                                                : static_cast<uint8_t>(0x80 + i);
  return b;
}

Words MakeCalibration() {
  Words w{};
  // The step 0x0103 changes both bytes from word to word: 0x1000, 0x1103, 0x1206.
  for (size_t i = 0; i < kWordCount; ++i) w[i] = static_cast<uint16_t>(0x1000 + i * 0x0103);
  return w;
}

Block WordsToBlock(const Words& words) {
  Block b{};
  for (size_t i = 0; i < kWordCount; ++i) {
    b[2 * i] = static_cast<uint8_t>(words[i] >> 8);
    b[2 * i + 1] = static_cast<uint8_t>(words[i] & 0xFF);
  }
  return b;
}

Words BlockToWords(const Block& block) {
  Words w{};
  for (size_t i = 0; i < kWordCount; ++i)
    w[i] = static_cast<uint16_t>(block[2 * i] << 8 | block[2 * i + 1]);
  return w;
}

uint16_t BlockChecksum(const uint8_t* data, size_t count) {
  uint16_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + data[i]);
  // The sum is kept modulo 65536, and an empty range gives 0.
  return sum;
}

ValueSource::ValueSource(std::vector<uint16_t> values, bool cycle)
    : values_(std::move(values)), cycle_(cycle) {}

uint16_t ValueSource::next() {
  if (!values_.empty()) {
    uint16_t v = values_[index_];
    // Without cycling the index stays put, so the same entry is returned again.
    if (cycle_) index_ = (index_ + 1) % values_.size();
    return v;
  }
  uint16_t v = ramp_;
  // From 100 the ramp climbs by 7 to 1997; 2004 would pass 2000, so 100 follows.
  ramp_ = static_cast<uint16_t>(ramp_ + 7 > 2000 ? 100 : ramp_ + 7);
  return v;
}
