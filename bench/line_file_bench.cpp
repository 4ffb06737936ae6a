// Writing recording lines: the line file (each line one write to the system, cut back when a
// write fails part way) next to stdio with a flush after every line, which hands each line to
// the system as well but cannot undo a part of one, and next to fully buffered stdio, which
// keeps lines in memory and notices a full disk only long after the value.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/line_file.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 200000;

std::string Line(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%6d;%d\r\n", n, 1000 + n % 997);
  return text;
}

// Best of three runs, in microseconds per line.
double MicrosecondsPerLine(const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best / kLines * 1e6;
}

}  // namespace

int main() {
  TempSettingsHome home;
  const std::string path = home.root() + "/bench.csv";

  const double lineFile = MicrosecondsPerLine([&] {
    LineFile* file = OpenLineFile(path, LineFileTarget::RegularOnly);
    for (int n = 1; n <= kLines; ++n) WriteLineFile(file, Line(n));
    CloseLineFile(file);
  });
  const double flushed = MicrosecondsPerLine([&] {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int n = 1; n <= kLines; ++n) {
      std::fputs(Line(n).c_str(), file);
      std::fflush(file);
    }
    std::fclose(file);
  });
  const double buffered = MicrosecondsPerLine([&] {
    FILE* file = std::fopen(path.c_str(), "wb");
    for (int n = 1; n <= kLines; ++n) std::fputs(Line(n).c_str(), file);
    std::fclose(file);
  });

  std::printf("%-44s %8.3f us per line\n", "line file, whole lines or none", lineFile);
  std::printf("%-44s %8.3f us per line   (line file / this: %.2f)\n",
              "stdio, flushed after every line", flushed, lineFile / flushed);
  std::printf("%-44s %8.3f us per line   (line file / this: %.2f)\n", "stdio, buffered", buffered,
              lineFile / buffered);
  std::printf("%-44s %8.0f lines per second\n", "line file rate", 1e6 / lineFile);
  return 0;
}
