// The program's window definitions (start window, menu bar, dialogs, parameter window and
// its tab panels), made loadable by resource number.
#pragma once

#include <vector>

#include "platform/gui/ui_definitions.h"

// Panels and menu bar of the start window and its dialogs.
const std::vector<PanelDef>& UIR_StartPanels();
const std::vector<MenuBarDef>& UIR_StartMenuBars();
// The parameter window and its eight tab panels.
const std::vector<PanelDef>& UIR_ParaPanels();

// Hands all definitions to the run-time. Call once after UiInit.
void UIR_InstallDefinitions();
