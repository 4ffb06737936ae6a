// Shared between the parts of the parameter window module; not for other modules.
#pragma once

#include <cstdint>

#include "link/QVSB_PRODUCTS.h"

// One sheet of the tab control, in sheet order: its panel constant, the catalogue text of its
// label, the preset that enables it and the check that runs when the user leaves it.
struct B_PPAN_TAB {
  int panel;
  int title_text;
  int32_t QVS_PRESETS::*enabled;
  int (*check)();
};
constexpr int B_PPAN_TAB_COUNT = 8;
extern const B_PPAN_TAB B_PPAN_TABS[B_PPAN_TAB_COUNT];
// Where the handle of the window (B_PARA) or of a page is kept, by its panel constant; null for
// other constants (QVSB_PPAN_pages.cpp).
int* B_PPAN_PanelHandleSlot(int panelConstant);

// A list refilled from the catalogue no longer holds the extra item that showed an unknown
// stored value; forgets it.
void B_PPAN_VergissZusatzeintrag(int panel, int control);
// Freshly loaded panels hold no extra items; forgets all of them.
void B_PPAN_VergissAlleZusatzeintraege();
