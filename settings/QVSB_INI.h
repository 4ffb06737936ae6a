// System settings: language and COM port, kept per user in the settings store.
#pragma once

#include <cstdint>

struct QVS_SYSTEM {
  int32_t sprache;      // 0 German, 1 English ("Language")
  int32_t com_port;     // 1 = COM1 ("Port")
  int32_t start_panel;  // start window handle, -1 when it could not be loaded
  int32_t menu_bar;     // its menu bar handle
};

extern QVS_SYSTEM glb_system;

// Reads "Language" and "Port", writing the default of each value that cannot be read.
// 0, or the non-zero error of the write that failed.
int INI_ReadSystemVariables();
// Writes both values. 0, or the error of the first write that failed.
int INI_WriteSystemVariables();
