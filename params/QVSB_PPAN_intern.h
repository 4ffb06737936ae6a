// Shared between the parts of the parameter window module; not for other modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "ui/QVSB_UIR_PARA.h"

// One sheet of the tab control, in sheet order: its panel constant, the catalogue text of its
// label, the preset that enables it and the check that runs when the user leaves it.
struct B_PPAN_TAB {
  int panel;
  int title_text;
  int32_t QVS_PRESETS::*enabled;
  int (*check)();
};
constexpr int B_PPAN_TAB_COUNT = static_cast<int>(std::size(REC_TABS));

// The tab panel that shows the words of a tab of the record's model; 0 for RecordTab::None.
constexpr int B_PPAN_PanelOfTab(RecordTab tab) {
  switch (tab) {
    case RecordTab::OutputQ1:
      return OUTPUT_Q1;
    case RecordTab::OutputQ2:
      return OUTPUT_Q2;
    case RecordTab::OutputQ3:
      return OUTPUT_Q3;
    case RecordTab::Input:
      return INPUT;
    case RecordTab::Analog:
      return ANALOG;
    case RecordTab::Serial:
      return SERIAL;
    case RecordTab::Application:
      return APPLI;
    case RecordTab::Settings:
      return SETTINGS;
    case RecordTab::None:
      return 0;
  }
  return 0;
}
extern const B_PPAN_TAB B_PPAN_TABS[B_PPAN_TAB_COUNT];  // QVSB_PPAN_pages.cpp
// Where the handle of the window (B_PARA) or of a page is kept, by its panel constant; null for
// other constants (QVSB_PPAN_pages.cpp).
int* B_PPAN_PanelHandleSlot(int panelConstant);

// A list refilled from the catalogue no longer holds the extra item that showed an unknown
// stored value; forgets it.
void B_PPAN_VergissZusatzeintrag(int panel, int control);
// Freshly loaded panels hold no extra items; forgets all of them.
void B_PPAN_VergissAlleZusatzeintraege();

// Helpers of the parameter actions (QVSB_PPAN_actions.cpp).
// Keeps the wait cursor on for the life of the object, so no exit path leaves it behind.
class B_PPAN_WaitCursor {
 public:
  B_PPAN_WaitCursor();
  ~B_PPAN_WaitCursor();
  B_PPAN_WaitCursor(const B_PPAN_WaitCursor&) = delete;
  B_PPAN_WaitCursor& operator=(const B_PPAN_WaitCursor&) = delete;
};
// Puts catalogue text `text` into the status line; -1 empties it.
void B_PPAN_Status(int text);
// The file dialog for customer parameter files. true with a path, false cancelled.
bool B_PPAN_WaehleDatei(bool save, std::string* path);

// Helpers of comparing and the report (QVSB_PPAN_compare.cpp).
// A word as four hexadecimal digits ("0x03E8").
std::string B_PPAN_Hex(uint16_t word);
// "Word 11 (0x0B)" in the active language.
std::string B_PPAN_Wortname(int n);
// The window's record: glbParameter with the controls taken over as a save or send would.
QVS_PARAMETER B_PPAN_Fensterdatensatz();
