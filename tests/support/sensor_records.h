// Parameter records for the simulator's record file (50 words, four hex digits each), shared by
// the end-to-end tests, and records that the checks and a type's limits accept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"

namespace sensor_records {

// Demo-like record with Q1's upper switch point (word 20) at 100, below the lower one (150):
// the first send of it is refused.
inline std::string Q1UpperBelowLower() {
  unsigned words[50] = {};
  const std::pair<int, unsigned> set[] = {
      {2, 3},    {6, 2000},  {7, 150}, {10, 1000}, {12, 1000}, {16, 150}, {17, 2000},
      {19, 150}, {20, 100},  {21, 10}, {23, 150},  {24, 1000}, {25, 10},  {31, 2},
      {36, 150}, {37, 1000}, {38, 10}, {40, 3},    {41, 3},    {42, 3},   {45, 0xA02D}};
  for (auto [n, v] : set) words[n] = v;
  std::string text;
  char hex[8];
  for (unsigned w : words) {
    std::snprintf(hex, sizeof hex, "%04X ", w);
    text += hex;
  }
  return text + "\n";
}

// A record that passes the checks and the limits of `presets` (by default those of the
// simulator's own article, the table's second row), in which words differ from their neighbours
// and records of different `base` differ in every shown word, so a lost or shifted word shows.
// What each word may hold and which rules it must pass come from the record's model.
inline std::vector<unsigned> Plausible(unsigned base,
                                       const QVS_PRESETS& presets = glb_product_list[1].presets) {
  std::vector<unsigned> words;
  const unsigned step = base % 16;
  for (const RecordWord& w : REC_WORDS) {
    const unsigned n = static_cast<unsigned>(w.number);
    const RecordItems items = REC_Items(w, presets);
    long minimum = 0, maximum = 0;
    switch (w.kind) {
      case WordKind::Reserved:
        words.push_back((base + n * 0x0101) & 0xFFFF);
        break;
      case WordKind::Distance:
        // Rising with the word number: every upper switch point lies above its lower one.
        REC_Limits(w, presets, &minimum, &maximum);
        words.push_back(static_cast<unsigned>(minimum) + 20 * n + step);
        break;
      case WordKind::SignedDistance:
        words.push_back(static_cast<uint16_t>(-static_cast<int>(20 * n + step)));
        break;
      case WordKind::Count:
        words.push_back(1 + (n + base) % static_cast<unsigned>(w.maximum));
        break;
      case WordKind::Choice:
      case WordKind::Switch:
        words.push_back(items.items[(n + base) % items.count].value);
        break;
    }
  }
  // Where a plausibility rule refuses the pattern, its two words change places (or differ).
  for (int pass = 0; pass < 4; ++pass) {
    QVS_PARAMETER record{};
    for (int n = 0; n < PAR_WORD_COUNT; ++n)
      PAR_SetWord(record, n, static_cast<uint16_t>(words[n]));
    bool refused = false;
    for (const RecordRule& rule : REC_RULES) {
      if (!REC_RuleRefuses(rule, record, presets)) continue;
      refused = true;
      if (rule.kind == RuleKind::Equal)
        words[rule.first] += 1;
      else
        std::swap(words[rule.first], words[rule.second]);
    }
    if (!refused) break;
  }
  return words;
}

}  // namespace sensor_records
