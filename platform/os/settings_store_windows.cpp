// The Windows form of the settings store: REG_DWORD values under
// HKEY_CURRENT_USER\Software\Vantrel\QVSPAR, through the registry functions themselves, so that
// the value's type and size are checked exactly and every call opens and closes the key.
#ifdef _WIN32

#include "platform/os/settings_store.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

constexpr const char* kKey = "Software\\Vantrel\\QVSPAR";

// Closes the key when the call that opened it ends.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string SettingsLocation() {
  return std::string("HKEY_CURRENT_USER\\") + kKey;
}

int SettingsReadNumber(const char* name, int32_t* value) {
  OpenKey key;
  LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, key.out());
  if (opened == ERROR_FILE_NOT_FOUND) return kSettingsMissing;
  if (opened != ERROR_SUCCESS) return kSettingsNoAccess;

  // First the type and size alone, so a value of another type is never copied anywhere.
  DWORD type = 0, size = 0;
  LONG queried = RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size);
  if (queried == ERROR_FILE_NOT_FOUND) return kSettingsMissing;
  if (queried != ERROR_SUCCESS) return kSettingsNoAccess;
  if (type != REG_DWORD || size != sizeof(DWORD)) return kSettingsWrongType;

  DWORD number = 0;
  size = sizeof number;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
      ERROR_SUCCESS)
    return kSettingsNoAccess;
  // The value may have been replaced between the two queries.
  if (type != REG_DWORD || size != sizeof number) return kSettingsWrongType;
  *value = static_cast<int32_t>(number);
  return kSettingsOk;
}

int SettingsWriteNumber(const char* name, int32_t value) {
  OpenKey key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, key.out(), nullptr) != ERROR_SUCCESS)
    return kSettingsCannotOpen;
  const DWORD number = static_cast<DWORD>(value);
  if (RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                     sizeof number) != ERROR_SUCCESS)
    return kSettingsCannotSet;
  return kSettingsOk;
}

#endif  // _WIN32
