// The parameter window: tabs, record and controls, plausibility checks, file and sensor actions.
#pragma once

// Builds and shows the parameter window (the caller has hidden the start window).
void B_PPAN_OeffneParaPanel();
// Registers the window's callbacks by the names its definitions use.
void B_PPAN_RegisterCallbacks();
