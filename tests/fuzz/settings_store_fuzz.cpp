// Settings store. The input is the settings file. Whatever it holds, reading a value gives a
// defined result, a write of one value succeeds and reads back as written, and a file that
// could be read keeps the other value as it was.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/os/settings_store.h"

namespace {

struct Reading {
  int result;
  int32_t value;
  bool operator==(const Reading& other) const {
    return result == other.result && (result != kSettingsOk || value == other.value);
  }
};

Reading Read(const char* name) {
  Reading r{0, 0};
  r.result = SettingsReadNumber(name, &r.value);
  return r;
}

bool Defined(const Reading& r) {
  return r.result == kSettingsOk || r.result == kSettingsMissing ||
         r.result == kSettingsWrongType || r.result == kSettingsNoAccess;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // FuzzHome() is XDG_CONFIG_HOME/.. : the store is config/Vantrel/QVSPAR.conf below it.
  const std::string folder = FuzzHome() + "/config/Vantrel";
  std::filesystem::create_directories(folder);
  FuzzWriteFile("config/Vantrel/QVSPAR.conf", data, size);

  const Reading language = Read("Language");
  const Reading port = Read("Port");
  FUZZ_CHECK(Defined(language) && Defined(port));
  // A file is readable or not as a whole.
  FUZZ_CHECK((language.result == kSettingsNoAccess) == (port.result == kSettingsNoAccess));

  const int32_t changed = language.result == kSettingsOk ? language.value ^ 0x5A5A : 7;
  FUZZ_CHECK(SettingsWriteNumber("Language", changed) == kSettingsOk);
  FUZZ_CHECK((Read("Language") == Reading{kSettingsOk, changed}));
  if (port.result != kSettingsNoAccess) {
    FUZZ_CHECK(Read("Port") == port);
  } else {
    // An unreadable file was started afresh.
    FUZZ_CHECK(Read("Port").result == kSettingsMissing);
  }
  return 0;
}
