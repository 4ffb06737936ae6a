// Comparing the window with the sensor's record or with a customer parameter file: what a send
// would change, one line per differing word, in a message box. The other side is read into a
// record of its own; the window, glbParameter, the sensor and the file stay as they are.
#include <cstdio>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// Texts of one kind of comparison: dialog title, "no differences", count line, one line.
struct CompareTexts {
  int title, none, count, line;
};
constexpr CompareTexts kWithSensor = {197, 199, 201, 203};
constexpr CompareTexts kWithFile = {198, 200, 202, 204};

void ShowDifferences(const CompareTexts& texts, const QVS_PARAMETER& other) {
  const std::vector<std::string> lines =
      B_PPAN_Unterschiede(B_PPAN_Fensterdatensatz(), other, texts.line);
  if (lines.empty()) {
    UiMessagePopup(glb_texte[texts.title], glb_texte[texts.none]);
    return;
  }
  std::string message =
      INI_TextMitWerten(glb_texte[texts.count], {std::to_string(lines.size())}) + "\n";
  for (const std::string& line : lines) message += "\n" + line;
  // However many lines, the box fits the screen; the list scrolls and can be copied.
  UiListPopup(glb_texte[texts.title], message, glb_texte[270]);
}

}  // namespace

std::string B_PPAN_Hex(uint16_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(word));
  return text;
}

// The number as the file's keys write it, and in hexadecimal.
std::string B_PPAN_Wortname(int n) {
  char number[16];
  std::snprintf(number, sizeof number, "%d (0x%02X)", n, static_cast<unsigned>(n));
  return INI_TextMitWerten(glb_texte[205], {number});
}

QVS_PARAMETER B_PPAN_Fensterdatensatz() {
  QVS_PARAMETER record = glbParameter;
  B_PPAN_UebernehmeParameterIn(&record);
  return record;
}

std::vector<std::string> B_PPAN_Unterschiede(const QVS_PARAMETER& window,
                                             const QVS_PARAMETER& other, int otherText) {
  std::vector<std::string> lines;
  bool listed[PAR_WORD_COUNT] = {};
  // The fields tab by tab, as a person finds them in the window.
  for (const B_PPAN_TAB& tab : B_PPAN_TABS) {
    const std::string title = UiGetPanelTitle(B_PPAN_Panel(tab.panel));
    for (const B_PPAN_FELD& field : B_PPAN_FelderDerSeite(tab.panel)) {
      const uint16_t mine = PAR_GetWord(window, field.word);
      const uint16_t theirs = PAR_GetWord(other, field.word);
      std::string mineText, theirsText;
      // A value the field cannot show is listed by its word below.
      if (!B_PPAN_WortAlsText(field.word, mine, &mineText) ||
          !B_PPAN_WortAlsText(field.word, theirs, &theirsText))
        continue;
      listed[field.word] = true;
      if (mine == theirs) continue;
      const std::string label = B_PPAN_Feldname(B_PPAN_Panel(field.panel), field.control);
      lines.push_back(
          INI_TextMitWerten(glb_texte[otherText], {title, label, mineText, theirsText}));
    }
  }
  // Reserved words and values that no field can show.
  for (int n = 0; n < PAR_WORD_COUNT; ++n) {
    const uint16_t mine = PAR_GetWord(window, n), theirs = PAR_GetWord(other, n);
    if (listed[n] || mine == theirs) continue;
    lines.push_back(INI_TextMitWerten(
        glb_texte[otherText],
        {glb_texte[206], B_PPAN_Wortname(n), B_PPAN_Hex(mine), B_PPAN_Hex(theirs)}));
  }
  return lines;
}

int B_PPAN_VergleicheMitQVS(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // In demo mode the demo device holds what was last read from or sent to it.
  QVS_PARAMETER sensor = B_PPAN_LetzterAbgleich();
  {
    B_PPAN_WaitCursor wait;
    B_PPAN_Status(-1);
    UiProcessDrawEvents();
    if (!glb_demo_mode) {
      // The same exchange as reading, into a record of its own. A failure does not fall back
      // to demo mode: that would replace the record and the device type under the window.
      int r = COM_ConnectToQVS();
      if (r == 0) r = COM_LeseParameterIn(&sensor);
      if (r != 0) {
        B_PPAN_Status(164);
        return 0;
      }
    }
    // Nothing was taken over: the status line does not say "Parameters read".
  }
  ShowDifferences(kWithSensor, sensor);
  return 0;
}

int B_PPAN_VergleicheMitDatei(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  B_PPAN_Status(-1);
  UiProcessDrawEvents();
  std::string path;
  if (!B_PPAN_WaehleDatei(false, &path)) return 0;
  QVS_PARAMETER file = glbParameter;
  if (COM_ReadParameterFromFileIn(path.c_str(), PAR_WORD_COUNT, &file) != 0) {
    B_PPAN_Status(160);
    return 0;
  }
  ShowDifferences(kWithFile, file);
  return 0;
}
