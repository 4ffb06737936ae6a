// The start window as the measurement benchmarks open and close it, and the process's CPU time
// their figures are taken with.
#pragma once

#include <sys/resource.h>

#include "app/QVSB_STAR.h"
#include "common/QVSB_PROG.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"

// User and system CPU seconds of this process so far.
inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
         u.ru_stime.tv_usec / 1e6;
}

// Connects to the sensor (or falls back to demo mode) and opens the start window.
inline void OpenStartWindow() {
  glb_system.start_panel = -1;
  STA_VerbindeOderDemo();
  STA_OeffneStartPanel(0, -1, &glb_system.start_panel, 0);
  PRG_SkaliereMesswertAnzeigen();
}

// Ends any recording, discards the start window and closes every port.
inline void CloseStartWindow() {
  STA_SchliesseAufzeichnung();
  UiDiscardPanel(glb_system.start_panel);
  glb_system.start_panel = -1;
  for (int port = 1; port <= 10; ++port) CloseCom(port);
}
