// Test files for the version reader: a version block assembled from entries, and a minimal
// ELF file (32 or 64 bit, either byte order) whose only sections are the section-name table
// and one section with given bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/version_block.h"

namespace synthetic_elf {

using Bytes = std::vector<uint8_t>;

// A block in the program's layout holding `entries` (query path, value bytes).
inline Bytes VersionBlock(const std::vector<std::pair<std::string, std::string>>& entries) {
  VersionBlockHeader header{};
  std::memcpy(header.magic, kVersionBlockMagic, sizeof header.magic);
  header.entryCount = static_cast<uint32_t>(entries.size());
  header.entrySize = sizeof(VersionBlockEntry);
  Bytes out(reinterpret_cast<const uint8_t*>(&header),
            reinterpret_cast<const uint8_t*>(&header) + sizeof header);
  for (const auto& [key, value] : entries) {
    VersionBlockEntry e{};
    std::memcpy(e.key, key.data(), std::min<size_t>(key.size(), kVersionKeySize));
    e.size = static_cast<uint32_t>(value.size());
    std::memcpy(e.value, value.data(), std::min<size_t>(value.size(), kVersionValueSize));
    const auto* p = reinterpret_cast<const uint8_t*>(&e);
    out.insert(out.end(), p, p + sizeof e);
  }
  return out;
}

// Root, translation 0x0409 / 0x04B0 and the given string entries of that translation.
inline Bytes EnglishBlock(const std::vector<std::pair<std::string, std::string>>& strings) {
  std::vector<std::pair<std::string, std::string>> entries = {
      {"\\", std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8)},
      {"\\VarFileInfo\\Translation", std::string("\x09\x04\xB0\x04", 4)}};
  for (const auto& [name, text] : strings)
    entries.push_back({"\\StringFileInfo\\040904B0\\" + name, text});
  return VersionBlock(entries);
}

struct Options {
  bool wide = true;  // ELF64 rather than ELF32
  bool bigEndian = false;
  std::string sectionName = ".qvspar_version";
  uint32_t sectionType = 1;  // SHT_PROGBITS
  uint64_t sizeSurplus = 0;  // section size claimed beyond its bytes
};

// The file: header, name table, section bytes, section header table (at the end).
inline Bytes Elf(const Bytes& section, const Options& o = {}) {
  Bytes out(o.wide ? 64 : 52, 0);
  auto put = [&](size_t at, uint64_t value, int width) {
    if (out.size() < at + static_cast<size_t>(width)) out.resize(at + static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) {
      int shift = o.bigEndian ? 8 * (width - 1 - i) : 8 * i;
      out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
  };
  const uint8_t ident[] = {0x7f,
                           'E',
                           'L',
                           'F',
                           static_cast<uint8_t>(o.wide ? 2 : 1),
                           static_cast<uint8_t>(o.bigEndian ? 2 : 1),
                           1};
  std::memcpy(out.data(), ident, sizeof ident);
  put(16, 2, 2);  // ET_EXEC

  const std::string names = std::string("\0.shstrtab\0", 11) + o.sectionName + '\0';
  const uint64_t namesAt = out.size();
  out.insert(out.end(), names.begin(), names.end());
  const uint64_t dataAt = out.size();
  out.insert(out.end(), section.begin(), section.end());
  while (out.size() % 8) out.push_back(0);
  const uint64_t shoff = out.size();
  const int entSize = o.wide ? 64 : 40;
  out.resize(out.size() + 3 * static_cast<size_t>(entSize), 0);

  auto header = [&](int index, uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
    size_t base = shoff + static_cast<size_t>(index * entSize);
    put(base + 0, name, 4);
    put(base + 4, type, 4);
    put(base + (o.wide ? 24 : 16), offset, o.wide ? 8 : 4);
    put(base + (o.wide ? 32 : 20), size, o.wide ? 8 : 4);
  };
  header(1, 1, 3, namesAt, names.size());  // .shstrtab, SHT_STRTAB
  header(2, 11, o.sectionType, dataAt, section.size() + o.sizeSurplus);

  put(o.wide ? 0x28 : 0x20, shoff, o.wide ? 8 : 4);  // e_shoff
  put(o.wide ? 0x3A : 0x2E, static_cast<uint64_t>(entSize), 2);
  put(o.wide ? 0x3C : 0x30, 3, 2);  // e_shnum
  put(o.wide ? 0x3E : 0x32, 1, 2);  // e_shstrndx
  return out;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace synthetic_elf
