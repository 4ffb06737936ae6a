// INI object. The input, split at 0xFF bytes, is a list of section, key and value fields.
// Every entry the object accepts is found after writing the object to a file and reading
// that file back, with the value it had in memory; the input itself, read as a file, is
// accepted whatever it holds.
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/os/ini_object.h"

namespace {

constexpr char kFieldEnd = '\xFF';

std::vector<std::string> Fields(const std::string& input) {
  std::vector<std::string> fields(1);
  for (char c : input) {
    if (c == kFieldEnd) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

struct Name {
  std::string section, key;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  IniObject written;
  std::vector<Name> accepted;
  const std::vector<std::string> fields = Fields(input);
  for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
    if (written.putString(fields[i], fields[i + 1], fields[i + 2]) == 0)
      accepted.push_back({fields[i], fields[i + 1]});
  }

  const std::string path = FuzzHome() + "/object.ini";
  FUZZ_CHECK(written.writeToFile(path) == 0);
  IniObject reread;
  FUZZ_CHECK(reread.readFromFile(path) == 0);
  for (const Name& name : accepted) {
    std::string inMemory, fromFile;
    FUZZ_CHECK(written.getRawString(name.section, name.key, &inMemory));
    FUZZ_CHECK(reread.getRawString(name.section, name.key, &fromFile));
    FUZZ_CHECK(fromFile == inMemory);
  }

  IniObject raw;
  FUZZ_CHECK(raw.readFromFile(FuzzWriteFile("raw.ini", data, size)) == 0);
  for (const Name& name : accepted) raw.getRawString(name.section, name.key, nullptr);
  return 0;
}
