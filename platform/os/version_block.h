// Layout of the version block that the build places in the ELF section ".qvspar_version" of
// the program (Linux). A header, then fixed-size entries, each a query path and its value:
// "\\" (fixed info: four 16-bit version numbers), "\\VarFileInfo\\Translation" (language and
// code page, 4 bytes) and "\\StringFileInfo\\040904B0\\<name>" (texts). All numbers are
// little endian; keys and texts are NUL-padded.
#pragma once

#include <cstdint>

constexpr char kVersionSectionName[] = ".qvspar_version";
constexpr char kVersionBlockMagic[8] = {'Q', 'V', 'S', 'V', 'E', 'R', '1', '\0'};
constexpr uint32_t kVersionKeySize = 64;
constexpr uint32_t kVersionValueSize = 124;

struct VersionBlockEntry {
  char key[kVersionKeySize];
  uint32_t size;  // bytes of value in use
  char value[kVersionValueSize];
};

struct VersionBlockHeader {
  char magic[8];
  uint32_t entryCount;
  uint32_t entrySize;  // sizeof(VersionBlockEntry)
};

static_assert(sizeof(VersionBlockEntry) == 192);
static_assert(sizeof(VersionBlockHeader) == 16);
