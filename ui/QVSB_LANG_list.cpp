// The language list of the language dialog, filled from the names of the catalogues. Apart
// from the catalogues, which programs without windows use as well.
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"

void INI_GetSprachen(int panel, int control) {
  UiClearList(panel, control);
  for (const QVS_SPRACHE& sprache : glb_sprachtabelle)
    UiInsertListItem(panel, control, -1, sprache.name, sprache.index);
}
