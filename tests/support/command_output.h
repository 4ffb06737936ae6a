// The standard output of a shell command line, for tests that read a file back through a tool
// (pdftotext, pdfinfo).
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace test_support {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
    out.append(buffer.data(), n);
  return out;
}

}  // namespace test_support
