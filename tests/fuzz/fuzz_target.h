// What every fuzz target shares: the entry point that libFuzzer calls (and the corpus replay
// of the ordinary suite), a property check that stops the run with its reason, and a private
// settings home for the files a target writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Reports the property that does not hold and aborts: a crash for libFuzzer, a failed case
// for the corpus replay.
[[noreturn]] void FuzzPropertyFailed(const char* property, const char* file, int line);
#define FUZZ_CHECK(property) \
  ((property) ? static_cast<void>(0) : FuzzPropertyFailed(#property, __FILE__, __LINE__))

// The process's own temporary folder, which is also its XDG_CONFIG_HOME and HOME, so that no
// input reaches a real user's settings or devices. Removed at exit.
const std::string& FuzzHome();
// Writes `size` bytes into the file `name` of FuzzHome() and returns its path.
std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// The whole content of a file ("" when it cannot be read).
std::string FuzzReadFile(const std::string& path);
