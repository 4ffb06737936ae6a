// Version information of an executable file: on Windows its version resource, on Linux the
// block that our build places in the ELF section ".qvspar_version". Any other file has none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Size of the version information of `path` in bytes; 0 when it has none or cannot be read.
uint32_t GetFileVersionInfoSize(const std::string& path);
// Reads the version information into `block`. true on success.
bool GetFileVersionInfo(const std::string& path, std::vector<uint8_t>* block);
// Looks up `subBlock` ("\\", "\\VarFileInfo\\Translation",
// "\\StringFileInfo\\040904B0\\ProductVersion"). For the translation table *value holds the 4 raw
// bytes (little endian); for strings the text.
bool VerQueryValue(const std::vector<uint8_t>& block, const std::string& subBlock,
                   std::string* value);
// Path of the running executable.
std::string RunningExecutablePath();
