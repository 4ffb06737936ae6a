// What the parameter window benchmarks open it in: the user interface offscreen with the
// program's window definitions, a stand-in start window and the parameter window's callbacks.
#pragma once

#include <cstdlib>
#include <vector>

#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_UIR.h"

// A plain window in place of the start window, which the parameter window expects to exist.
inline const std::vector<PanelDef>& StandInStart() {
  static const std::vector<PanelDef> panels = {{.resourceId = 990,
                                                .constant = "STANDIN",
                                                .title = "Start",
                                                .height = 100,
                                                .width = 200,
                                                .closeControl = 0,
                                                .callback = nullptr,
                                                .controls = {}}};
  return panels;
}

// Starts the user interface for the benchmark named `name` (kept for the program's lifetime)
// with the parameter window's definitions and callbacks.
inline void StartParaWindowUi(char* name) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static char* argv[] = {name, nullptr};
  UiInit(1, argv);
  UIR_InstallDefinitions();
  UiAddDefinitions(&StandInStart(), nullptr);
  B_PPAN_RegisterCallbacks();
}
