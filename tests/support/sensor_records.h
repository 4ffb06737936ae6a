// Parameter records for the simulator's record file (50 words, four hex digits each), shared by
// the end-to-end tests.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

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

}  // namespace sensor_records
