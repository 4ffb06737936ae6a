// The commissioning report: the window as it stands, printed through the print dialog or saved
// as a PDF file in the customer folder. The program and its version, date and time, the port,
// the sensor's identification, then every tab with each field's label and the value the
// window's record holds for it in the field's units (the stored value, marked, where the field
// cannot show it), then the reserved words in hexadecimal. In the window's language. The status
// line says "printed" or "saved" only when the output was made whole.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/utilities.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// A label as a person reads it: without the mnemonic marker.
std::string Plain(std::string label) {
  for (std::size_t at; (at = label.find("__")) != std::string::npos;) label.erase(at, 2);
  return label;
}

std::string Now() {
  // One thread: the C library's shared time record is safe here, on every system.
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[32] = "";
  if (local) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

template <size_t N>
std::string Field(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// Label and value of an identification field of the window.
UiDocumentRow Shown(int control) {
  const int para = B_PPAN_Panel(B_PARA);
  std::string value;
  UiGetCtrlString(para, control, &value);
  return {Plain(UiGetCtrlLabel(para, control)), value};
}

std::vector<UiDocumentRow> Header() {
  const std::string port =
      glb_demo_mode ? glb_texte[220] : "COM" + std::to_string(glb_system.com_port);
  return {
      {glb_texte[149], "QVSPAR " + B_PPAN_ProgrammVersion()},
      {glb_texte[208], Now()},
      {glb_texte[209], port},
      Shown(B_PARA_TYP),
      {glb_texte[210], Field(glb_sensorkennung.article_nr)},
      Shown(B_PARA_BATCH_NR),
      Shown(B_PARA_SERIAL_NR),
      Shown(B_PARA_SW_VERSION),
  };
}

// One tab: its title (marked when the connected type does not use it) and every field of it,
// each with the value the window's record holds for it, as the field shows it; a field hidden
// by the type or the filter and correction choice says so, a stored value the field cannot
// show is stated as stored and marked. `printed` learns which words a field stands for.
UiDocumentSection Tab(const B_PPAN_TAB& tab, const QVS_PARAMETER& window,
                      bool printed[PAR_WORD_COUNT]) {
  const int page = B_PPAN_Panel(tab.panel);
  UiDocumentSection section{UiGetPanelTitle(page), {}};
  if (UiTabGetDimmed(B_PPAN_Panel(B_PARA), B_PARA_TAB, page))
    section.heading += " (" + std::string(glb_texte[211]) + ")";
  for (const B_PPAN_FELD& field : B_PPAN_FelderDerSeite(tab.panel)) {
    std::string label = Plain(UiGetCtrlLabel(page, field.control));
    if (!UiGetCtrlVisible(page, field.control))
      label = INI_TextMitWerten(glb_texte[231], {B_PPAN_Feldname(page, field.control)});
    std::string value;
    B_PPAN_WortAlsText(field.word, PAR_GetWord(window, field.word), &value);
    section.rows.push_back({label, value});
    printed[field.word] = true;
  }
  return section;
}

UiDocument Report() {
  UiDocument document;
  document.title = glb_texte[207];
  const QVS_PARAMETER window = B_PPAN_Fensterdatensatz();
  if (std::memcmp(&window, &B_PPAN_LetzterAbgleich(), sizeof window) != 0)
    document.warnings.push_back(glb_texte[212]);
  document.header = Header();
  bool printed[PAR_WORD_COUNT] = {};
  for (const B_PPAN_TAB& tab : B_PPAN_TABS) document.sections.push_back(Tab(tab, window, printed));
  UiDocumentSection others{glb_texte[206], {}};
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    if (!printed[n])
      others.rows.push_back({B_PPAN_Wortname(n), B_PPAN_Hex(PAR_GetWord(window, n))});
  document.sections.push_back(others);
  return document;
}

// The save dialog for the PDF file, in the folder of the customer files, as for them: the user
// may move between folders but not make one, and the name gets the extension "pdf".
bool ChoosePdfFile(std::string* path) {
  const std::string directory = CustomerDataDir(GetProjectDir());
  const std::string typeList = std::string(glb_texte[262]) + " (*.pdf)";
  const FileSelectFreedom freedom{.createFolders = false, .otherExtensions = false};
  const int chosen =
      UiFileSelectPopup(directory, "*.pdf", typeList, glb_texte[261], true, path, freedom);
  // A name the dialog could not spell is refused here rather than replaced by another one.
  if (chosen == kUiFileNameUnreadable)
    UiMessagePopup(glb_texte[134], glb_texte[221], MessageIcon::Error);
  return (chosen == 1 || chosen == 2) && !path->empty();
}

}  // namespace

int B_PPAN_SaveReportAsPdf(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  B_PPAN_Status(-1);
  UiProcessDrawEvents();
  std::string path;
  if (!ChoosePdfFile(&path)) return 0;
  B_PPAN_Status(UiSavePdfDocument(path, Report()) == kUiOk ? 263 : 264);
  return 0;
}

int B_PPAN_DruckeParameter(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  B_PPAN_Status(-1);
  UiProcessDrawEvents();
  switch (UiPrintDocument(Plain(glb_texte[196]), Report())) {
    case kUiOk:
      B_PPAN_Status(213);
      break;
    case 1:  // cancelled
      break;
    case kUiNoPrinter:
      B_PPAN_Status(180);
      break;
    case kUiNotWritten:
      B_PPAN_Status(265);
      break;
    default:
      B_PPAN_Status(214);
      break;
  }
  return 0;
}
