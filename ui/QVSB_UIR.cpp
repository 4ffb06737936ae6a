/*
 * Registers both panel sets once; a static flag stops repeats.
 */
#include "ui/QVSB_UIR.h"

void UIR_InstallDefinitions() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  UiAddDefinitions(&UIR_StartPanels(), &UIR_StartMenuBars());
  // Null: this set has no menu bars.
  UiAddDefinitions(&UIR_ParaPanels(), nullptr);
}
