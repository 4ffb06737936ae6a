#include "settings/QVSB_INI.h"

#include "platform/os/settings_store.h"

QVS_SYSTEM glb_system = {0, 1, -1, 0};

namespace {

// Reads one stored number; a value that cannot be read takes its default, which is stored.
// 0, or the error of that write.
int ReadOrSetDefault(const char* name, int32_t defaultValue, int32_t* field) {
  int32_t stored = 0;
  if (SettingsReadNumber(name, &stored) == kSettingsOk) {
    *field = stored;
    return 0;
  }
  *field = defaultValue;
  return SettingsWriteNumber(name, defaultValue);
}

}  // namespace

int INI_ReadSystemVariables() {
  int error = ReadOrSetDefault("Language", 0, &glb_system.sprache);
  if (error != 0) return error;
  return ReadOrSetDefault("Port", 1, &glb_system.com_port);
}

int INI_WriteSystemVariables() {
  int error = SettingsWriteNumber("Language", glb_system.sprache);
  if (error != 0) return error;
  return SettingsWriteNumber("Port", glb_system.com_port);
}
