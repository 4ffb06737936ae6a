// Per-user settings store: 32-bit number values under the key Software\Vantrel\QVSPAR.
// On Linux the file $XDG_CONFIG_HOME/Vantrel/QVSPAR.conf, on Windows the registry key
// HKEY_CURRENT_USER\Software\Vantrel\QVSPAR with REG_DWORD values.
// Each call is complete in itself: it opens the store, works and closes it again.
#pragma once

#include <cstdint>
#include <string>

enum SettingsResult {
  kSettingsOk = 0,
  kSettingsMissing = -1,     // no such value, or no store at all
  kSettingsWrongType = -2,   // the value is not a 32-bit number
  kSettingsNoAccess = -3,    // the store cannot be read
  kSettingsCannotOpen = -4,  // the key cannot be created or opened for writing
  kSettingsCannotSet = -5,   // the value could not be set
  kSettingsTooLarge = -6,    // the store's file is larger than kSettingsMaxFileSize; left alone
};

// The largest settings file that is read (Linux): room for any number of comments.
constexpr long kSettingsMaxFileSize = 1024L * 1024L;

// Where the store lives, for messages: the file's path on Linux, the registry key on Windows.
std::string SettingsLocation();

// Reads the number value `name`. 0 and *value set on success, a negative SettingsResult otherwise.
int SettingsReadNumber(const char* name, int32_t* value);
// Writes the number value `name`, creating the key. 0 on success, kSettingsCannotOpen,
// kSettingsCannotSet or kSettingsTooLarge otherwise.
int SettingsWriteNumber(const char* name, int32_t value);
