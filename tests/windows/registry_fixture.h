// Tests that use the registry key Software\Vantrel\QVSPAR of the wine prefix's user: the key
// is removed before and after each test, and values are read and seeded through reg.exe, so
// the test sees the registry as another program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "wine_support.h"

inline const char* kSettingsKey = "HKCU\\Software\\Vantrel\\QVSPAR";

struct RegistryValue {
  std::string type;  // "REG_DWORD", "REG_SZ", ...; "" when the value does not exist
  std::string data;  // as reg.exe prints it ("0x4" for a REG_DWORD)
};

// The value `name` of the settings key, as reg.exe reports it.
inline RegistryValue QueryRegistryValue(const std::string& name) {
  // reg.exe ends with 0 (found) or 1 (no such key or value); anything else is a start of
  // reg.exe that went wrong on a loaded machine, which is tried again.
  ProgramResult result;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    result = RunWindowsProgram(std::string("reg query ") + kSettingsKey + " /v " + name);
    if (result.exitCode == 0 || result.exitCode == 1) break;
    std::fprintf(stderr, "reg query %s: exit code %d, output \"%s\"\n", name.c_str(),
                 result.exitCode, result.output.c_str());
  }
  RegistryValue value;
  if (result.exitCode != 0) return value;
  // The value's line: its name, its type and its data, separated by blanks.
  size_t at = result.output.find("    " + name + "    ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "reg query %s: no value line in \"%s\"\n", name.c_str(),
                 result.output.c_str());
    return value;
  }
  size_t line_end = result.output.find_first_of("\r\n", at);
  std::string line = result.output.substr(at, line_end - at);
  size_t type_start = line.find("REG_");
  if (type_start == std::string::npos) return value;
  size_t type_end = line.find(' ', type_start);
  value.type = line.substr(type_start, type_end - type_start);
  if (type_end != std::string::npos) {
    size_t data_start = line.find_first_not_of(' ', type_end);
    if (data_start != std::string::npos) value.data = line.substr(data_start);
  }
  return value;
}

// The number in a REG_DWORD value ("0x4"); "" when the value is missing or of another type.
inline std::string QueryRegistryNumber(const std::string& name) {
  RegistryValue value = QueryRegistryValue(name);
  return value.type == "REG_DWORD" ? value.data : std::string();
}

// Seeds a value of any type through reg.exe. True when reg.exe succeeded.
inline bool SeedRegistryValue(const std::string& name, const std::string& type,
                              const std::string& data) {
  return RunWindowsProgram(std::string("reg add ") + kSettingsKey + " /v " + name + " /t " + type +
                           " /d " + data + " /f")
             .exitCode == 0;
}

inline void DeleteSettingsKey() {
  RunWindowsProgram(std::string("reg delete ") + kSettingsKey + " /f");
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteSettingsKey(); }
  void TearDown() override { DeleteSettingsKey(); }
};
