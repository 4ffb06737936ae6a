// Recording figures: the cost of formatting one value line without the C library's locale
// (FormatFixed) against the C library's "%.*f", and the rate at which SpeichereMesswert writes
// value lines (each flushed) into a file, with the ratio to the line's 640 values per second.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

#include "app/QVSB_STAR.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kLines = 1000000;

// Nanoseconds per value line formatted with `format`; `sink` keeps the work from being dropped.
template <typename Format>
double NanosecondsPerLine(Format format, std::size_t* sink) {
  char line[512];
  const auto start = Clock::now();
  for (int i = 0; i < kLines; ++i) *sink += format(line, sizeof line, i, (i % 65536) / 100.0);
  return Since(start) / kLines * 1e9;
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "C");
  std::size_t sink = 0;
  const double printfNs = NanosecondsPerLine(
      [](char* line, std::size_t size, int n, double v) {
        return std::snprintf(line, size, "%6d;%.*f\r\n", n, 2, v);
      },
      &sink);
  const double fixedNs = NanosecondsPerLine(
      [](char* line, std::size_t size, int n, double v) {
        return std::snprintf(line, size, "%6d;%s\r\n", n, FormatFixed(v, 2).c_str());
      },
      &sink);
  std::printf("%-48s %8.1f ns\n", "value line with \"%.*f\" (C locale)", printfNs);
  std::printf("%-48s %8.1f ns   ratio to \"%%.*f\" %5.2f\n", "value line with FormatFixed", fixedNs,
              fixedNs / printfNs);

  TempSettingsHome home;
  const std::string path = home.root() + "/bench.csv";
  fp = OpenLineFile(path, LineFileTarget::AsChosen);
  if (fp == nullptr) {
    std::printf("no recording file\n");
    return 1;
  }
  glb_system.sprache = 0;
  AnzahlZeilen = 1;
  AnzahlDateien = 0;
  constexpr int kValues = 200000;
  const auto start = Clock::now();
  // Within the first file: a follow-on file would need a chosen name.
  for (int i = 0; i < kValues && AnzahlZeilen < STA_ZEILEN_PRO_DATEI; ++i)
    SpeichereMesswert((i % 65536) / 100.0, 2);
  const double seconds = Since(start);
  const int written = AnzahlZeilen - 1;
  STA_SchliesseAufzeichnung();
  std::printf("%-48s %8.0f /s   ratio to the line's 640 /s %8.0f   (%d lines, %zu)\n",
              "value lines written (each whole, at once)", written / seconds,
              written / seconds / 640, written, sink % 10);
  return 0;
}
