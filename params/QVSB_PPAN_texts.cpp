// Texts of the parameter window from the active catalogue, and the identification fields.
#include <cstring>
#include <string>

#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// The window's own elements: panel titles (control 0), identification labels, buttons. The
// fields' labels and list items come from the record's model.
struct TextRow {
  int panel;
  int control;
  int text;
};
constexpr TextRow kTexts[] = {
    {B_PARA, 0, 0},
    {B_PARA, B_PARA_TYP, 1},
    {B_PARA, B_PARA_BATCH_NR, 2},
    {B_PARA, B_PARA_SERIAL_NR, 83},
    {B_PARA, B_PARA_SW_VERSION, 3},
    {B_PARA, B_PARA_LADEN, 4},
    {B_PARA, B_PARA_SPEICHERN, 5},
    {B_PARA, B_PARA_LESEN, 6},
    {B_PARA, B_PARA_UEBERTRAGEN, 7},
    {B_PARA, B_PARA_ENDE, 8},
    {B_PARA, B_PARA_FAC, 84},
    {B_PARA, B_PARA_VERGLEICH_QVS, 194},
    {B_PARA, B_PARA_VERGLEICH_DATEI, 195},
    {B_PARA, B_PARA_DRUCKEN, 196},
    {B_PARA, B_PARA_PDF, 260},
};

// A fixed-size identification text, safe even without its terminating zero.
template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// Lists whose items are catalogue texts are refilled in the active language; lists of plain
// numbers (baud rate, address, center-value count) keep the items of their definitions.
bool HasCatalogueItems(const RecordItems& items) {
  for (int i = 0; i < items.count; ++i)
    if (items.items[i].text >= 0) return true;
  return false;
}

void RefillList(int panel, int control, const RecordItems& list) {
  UiClearList(panel, control);
  B_PPAN_VergissZusatzeintrag(panel, control);
  for (int i = 0; i < list.count; ++i)
    UiInsertListItem(panel, control, -1, glb_texte[list.items[i].text], list.items[i].value);
}

// The text of the switch position that stands for `value`.
const char* SwitchText(const RecordWord& word, uint16_t value) {
  for (int i = 0; i < word.itemsA.count; ++i)
    if (word.itemsA.items[i].value == value) return glb_texte[word.itemsA.items[i].text];
  return "";
}

void FieldTexts(const B_PPAN_FELD& field) {
  const RecordWord& word = REC_WORDS[field.word];
  const int panel = B_PPAN_Panel(field.panel);
  UiSetCtrlLabel(panel, field.control, glb_texte[word.label]);
  if (word.kind == WordKind::Switch) {
    UiSetSwitchTexts(panel, field.control, SwitchText(word, 1), SwitchText(word, 0));
    return;
  }
  const RecordItems items = REC_Items(word, glb_vorgaben.presets);
  if (HasCatalogueItems(items)) RefillList(panel, field.control, items);
}

}  // namespace

void B_PPAN_AendereParaPanelTexte() {
  for (const TextRow& row : kTexts) {
    const int panel = B_PPAN_Panel(row.panel);
    if (row.control == 0)
      UiSetPanelTitle(panel, glb_texte[row.text]);
    else
      UiSetCtrlLabel(panel, row.control, glb_texte[row.text]);
  }
  for (const B_PPAN_TAB& tab : B_PPAN_TABS) {
    UiSetPanelTitle(B_PPAN_Panel(tab.panel), glb_texte[tab.title_text]);
    for (const B_PPAN_FELD& field : B_PPAN_FelderDerSeite(tab.panel)) FieldTexts(field);
  }
  UiSetCtrlAccessibleName(B_PPAN_Panel(B_PARA), B_PARA_STATUS, glb_texte[223]);
}

void B_PPAN_ZeigeSensorkenung() {
  const int para = B_PPAN_Panel(B_PARA);
  UiSetCtrlString(para, B_PARA_BATCH_NR,
                  Field(glb_sensorkennung.batch_1) + Field(glb_sensorkennung.batch_2) +
                      Field(glb_sensorkennung.batch_3));
  UiSetCtrlString(para, B_PARA_SERIAL_NR, Field(glb_sensorkennung.serial_nr));
  UiSetCtrlString(para, B_PARA_SW_VERSION, Field(glb_sensorkennung.sw_version));
  UiSetCtrlString(para, B_PARA_TYP, Field(glb_vorgaben.type_name));
}
