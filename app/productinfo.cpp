#include "app/productinfo.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os/version_info.h"

char ProductVersion[256] = "";

int GetProductVersion(const char* path, char* version) {
  const std::string file = path ? std::string(path) : RunningExecutablePath();
  // 1. Size of the version information; none at all is a failure.
  uint32_t size = GetFileVersionInfoSize(file);
  if (size == 0) return 1;
  // 2. and 3. Room for it, then the information itself.
  std::vector<uint8_t> block;
  try {
    block.reserve(size);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (!GetFileVersionInfo(file, &block)) return 1;
  // 4. The root must be there.
  std::string value;
  if (!VerQueryValue(block, "\\", &value)) return 1;
  // 5. Language and code page of the first translation, as eight hexadecimal digits.
  char translation[16] = "";
  if (VerQueryValue(block, "\\VarFileInfo\\Translation", &value) && value.size() >= 4) {
    auto byte = [&](int i) { return static_cast<unsigned>(static_cast<uint8_t>(value[i])); };
    unsigned short language = static_cast<unsigned short>(byte(0) | byte(1) << 8);
    unsigned short codePage = static_cast<unsigned short>(byte(2) | byte(3) << 8);
    std::snprintf(translation, sizeof translation, "%04hX%04hX", language, codePage);
  }
  // 6. Its ProductVersion text, at most 255 characters; missing entries change nothing.
  if (translation[0] != '\0' &&
      VerQueryValue(block, std::string("\\StringFileInfo\\") + translation + "\\ProductVersion",
                    &value)) {
    size_t length = strnlen(value.c_str(), 255);
    std::memcpy(version, value.data(), length);
    version[length] = '\0';
  }
  return 0;
}
