/*
 * Moves fuzz inputs to and from disk inside one temporary home, built on the first FuzzHome()
 * call, and aborts when a check fails.
 */
#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/temp_home.h"

void FuzzPropertyFailed(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
  std::abort();
}

const std::string& FuzzHome() {
  static const TempSettingsHome home;
  return home.root();
}

// A folder within `name` must already exist, or the open fails and the check aborts.
std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzHome() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so a late write error still shows in good().
  out.close();
  FUZZ_CHECK(out.good());
  return path;
}

std::string FuzzReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
