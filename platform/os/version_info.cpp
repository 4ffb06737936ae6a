/*
 * Reads an executable's version data through four functions with one implementation per platform.
 * On Windows they wrap the system's own calls. Elsewhere ElfFile finds the version section by
 * name, its bytes are copied into the caller's block, and VerQueryValue then searches that block
 * alone, without the file. There the size query and the copy each open the file and search it
 * anew, so neither needs the other to have run.
 */
#include "platform/os/version_info.h"

#ifdef _WIN32

#include <windows.h>
#include <winver.h>

#include <cstring>

// The system's headers map these names to their ...A or ...W forms by macro; our wrappers of
// the same names (and every caller, which does not see those headers) mean the functions above.
#undef GetFileVersionInfoSize
#undef GetFileVersionInfo
#undef VerQueryValue

uint32_t GetFileVersionInfoSize(const std::string& path) {
  DWORD handle = 0;
  return GetFileVersionInfoSizeA(path.c_str(), &handle);
}

bool GetFileVersionInfo(const std::string& path, std::vector<uint8_t>* block) {
  uint32_t size = GetFileVersionInfoSize(path);
  if (size == 0) return false;
  block->assign(size, 0);
  return GetFileVersionInfoA(path.c_str(), 0, size, block->data()) != 0;
}

bool VerQueryValue(const std::vector<uint8_t>& block, const std::string& subBlock,
                   std::string* value) {
  void* data = nullptr;
  UINT length = 0;
  // `data` points into `block`, so both branches below copy the bytes out and *value outlives the
  // block.
  if (block.empty() || !VerQueryValueA(block.data(), subBlock.c_str(), &data, &length) ||
      data == nullptr)
    return false;
  if (subBlock.rfind("\\StringFileInfo\\", 0) == 0) {
    // Text lengths count characters including the terminator.
    const char* text = static_cast<const char*>(data);
    *value = std::string(text, strnlen(text, length));
  } else {
    *value = std::string(static_cast<const char*>(data), length);
  }
  return true;
}

std::string RunningExecutablePath() {
  char buffer[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, n);
}

#else

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/os/version_block.h"

namespace {

// A version block larger than this is not ours.
constexpr uint64_t kMaxBlockSize = 1024 * 1024;

// The parts of an ELF file that locate one section, read with bounds checks throughout.
class ElfFile {
 public:
  // After an early return size_ is still 0, which makes every later read() fail, so a file that
  // cannot be opened ends as a section not found.
  explicit ElfFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    file_.open(path, std::ios::binary);
    if (!file_) return;
    file_.seekg(0, std::ios::end);
    std::streamoff end = file_.tellg();
    if (end <= 0) return;
    size_ = static_cast<uint64_t>(end);
  }

  // Finds the section `name`; true with its file offset and size.
  bool findSection(const char* name, uint64_t* offset, uint64_t* size) {
    uint8_t ident[16];
    if (!read(0, ident, sizeof ident) || std::memcmp(ident,
                                                     "\x7f"
                                                     "ELF",
                                                     4) != 0)
      return false;
    if (ident[4] != 1 && ident[4] != 2) return false;  // 32 / 64 bit
    if (ident[5] != 1 && ident[5] != 2) return false;  // little / big endian
    // Both are set before the first word() call, which takes its byte order from big_; wide_
    // selects the 32-bit or 64-bit field positions.
    wide_ = ident[4] == 2;
    big_ = ident[5] == 2;

    uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    if (!word(wide_ ? 0x28 : 0x20, wide_ ? 8 : 4, &shoff) ||
        !word(wide_ ? 0x3A : 0x2E, 2, &shentsize) || !word(wide_ ? 0x3C : 0x30, 2, &shnum) ||
        !word(wide_ ? 0x3E : 0x32, 2, &shstrndx))
      return false;
    // Entries larger than the 64 or 40 bytes needed are accepted, since the size serves as the
    // stride between entries. Refusing smaller ones also rules out a division by zero below.
    if (shoff == 0 || shentsize < (wide_ ? 64u : 40u)) return false;
    // sectionField() computes from these two members, so they must be set before its first use.
    shoff_ = shoff;
    shentsize_ = shentsize;
    // Many sections: the real count and string-table index sit in section 0.
    if (shnum == 0 && !sectionField(0, kSize, &shnum)) return false;
    if (shstrndx == 0xFFFF && !sectionField(0, kLink, &shstrndx)) return false;
    // The whole section table must lie inside the file: a cut file is a damaged one.
    if (shnum == 0 || shstrndx >= shnum || shoff > size_ || shnum > (size_ - shoff) / shentsize)
      return false;

    uint64_t strOffset = 0, strSize = 0;
    if (!sectionField(shstrndx, kOffset, &strOffset) || !sectionField(shstrndx, kSize, &strSize))
      return false;
    // The terminating NUL is compared too, so a longer name with the same beginning does not
    // match: .qvspar_version takes 16 bytes, and .qvspar_version2 differs in the last of them.
    const size_t nameLength = std::strlen(name) + 1;
    std::vector<char> candidate(nameLength);
    // Entry 0 of a section table is reserved and names no section.
    for (uint64_t i = 1; i < shnum; ++i) {
      uint64_t nameOffset = 0, type = 0;
      if (!sectionField(i, kName, &nameOffset) || !sectionField(i, kType, &type)) return false;
      if (nameOffset >= strSize || strSize - nameOffset < nameLength) continue;
      if (!read(strOffset + nameOffset, candidate.data(), nameLength)) continue;
      if (std::memcmp(candidate.data(), name, nameLength) != 0) continue;
      if (type == 8) return false;  // SHT_NOBITS: no bytes in the file
      return sectionField(i, kOffset, offset) && sectionField(i, kSize, size) && *offset <= size_ &&
             *size <= size_ - *offset;
    }
    return false;
  }

  bool read(uint64_t offset, void* out, uint64_t count) {
    // Compared by subtraction because offset + count could wrap around. With size_ 100 and offset
    // 90, a count of 10 passes and 11 is refused.
    if (size_ == 0 || offset > size_ || count > size_ - offset) return false;
    // Clears the flags a short read may have left, which would make this read fail too.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<uint64_t>(file_.gcount()) == count;
  }

 private:
  enum Field { kName, kType, kOffset, kSize, kLink };

  // Reads an unsigned field of `width` bytes at `offset` in the file's byte order.
  bool word(uint64_t offset, int width, uint64_t* value) {
    uint8_t bytes[8];
    if (!read(offset, bytes, static_cast<uint64_t>(width))) return false;
    *value = 0;
    for (int i = 0; i < width; ++i) {
      // The bytes 01 02 with width 2 get the shifts 8 and 0 in a big-endian file, giving 0x0102,
      // and 0 and 8 in a little-endian one, giving 0x0201.
      int shift = big_ ? 8 * (width - 1 - i) : 8 * i;
      *value |= static_cast<uint64_t>(bytes[i]) << shift;
    }
    return true;
  }

  bool sectionField(uint64_t index, Field field, uint64_t* value) {
    // Offsets and widths of the fields in Elf32_Shdr and Elf64_Shdr.
    static const int kOffset32[] = {0, 4, 16, 20, 24};
    static const int kOffset64[] = {0, 4, 24, 32, 40};
    static const int kWidth32[] = {4, 4, 4, 4, 4};
    static const int kWidth64[] = {4, 4, 8, 8, 4};
    // Refuses an index whose entry position would overflow 64 bits; word() then checks the
    // position against the file size.
    if (index > (UINT64_MAX - shoff_) / shentsize_) return false;
    uint64_t base = shoff_ + index * shentsize_;
    return word(base + static_cast<uint64_t>(wide_ ? kOffset64[field] : kOffset32[field]),
                wide_ ? kWidth64[field] : kWidth32[field], value);
  }

  std::ifstream file_;
  uint64_t size_ = 0;
  bool wide_ = false, big_ = false;
  uint64_t shoff_ = 0, shentsize_ = 1;
};

// Assembled byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// true when `block` starts with a header whose entries all lie inside it.
bool ValidBlock(const std::vector<uint8_t>& block, uint32_t* count) {
  if (block.size() < sizeof(VersionBlockHeader) ||
      std::memcmp(block.data(), kVersionBlockMagic, sizeof kVersionBlockMagic) != 0)
    return false;
  *count = LittleEndian32(block.data() + 8);
  uint32_t entrySize = LittleEndian32(block.data() + 12);
  // The size test comes first, so the division is by 192. A block of 400 bytes leaves 384 after
  // the 16-byte header and holds at most 2 entries.
  return entrySize == sizeof(VersionBlockEntry) &&
         *count <= (block.size() - sizeof(VersionBlockHeader)) / entrySize;
}

}  // namespace

uint32_t GetFileVersionInfoSize(const std::string& path) {
  ElfFile elf(path);
  uint64_t offset = 0, size = 0;
  if (!elf.findSection(kVersionSectionName, &offset, &size)) return 0;
  // The upper limit also keeps the conversion to 32 bits lossless.
  if (size < sizeof(VersionBlockHeader) || size > kMaxBlockSize) return 0;
  return static_cast<uint32_t>(size);
}

bool GetFileVersionInfo(const std::string& path, std::vector<uint8_t>* block) {
  ElfFile elf(path);
  uint64_t offset = 0, size = 0;
  if (!elf.findSection(kVersionSectionName, &offset, &size)) return false;
  if (size < sizeof(VersionBlockHeader) || size > kMaxBlockSize) return false;
  block->assign(size, 0);
  return elf.read(offset, block->data(), size);
}

bool VerQueryValue(const std::vector<uint8_t>& block, const std::string& subBlock,
                   std::string* value) {
  uint32_t count = 0;
  if (!ValidBlock(block, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = block.data() + sizeof(VersionBlockHeader) +
                           static_cast<size_t>(i) * sizeof(VersionBlockEntry);
    const char* key = reinterpret_cast<const char*>(entry);
    // strnlen stops at 64, so a key that fills its field needs no NUL. Without equal lengths, the
    // query for a single backslash would match every longer key that starts with one.
    if (strnlen(key, kVersionKeySize) != subBlock.size() ||
        std::memcmp(key, subBlock.data(), subBlock.size()) != 0)
      continue;
    uint32_t used = LittleEndian32(entry + kVersionKeySize);
    // A larger count would run past this entry's value field, into the next entry or beyond the
    // block.
    if (used > kVersionValueSize) return false;
    const char* data = reinterpret_cast<const char*>(entry + kVersionKeySize + 4);
    *value = std::string(data, used);
    return true;
  }
  return false;
}

std::string RunningExecutablePath() {
  std::error_code ec;
  // The kernel provides this link to the running program's file; if it cannot be read, the result
  // is an empty string.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

#endif
