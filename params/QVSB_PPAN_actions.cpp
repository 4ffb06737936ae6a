// Parameter actions of the window's buttons: load and save customer parameter files, read
// from and send to the sensor, factory settings. Each reports its outcome in B_PARA_STATUS.
#include <string>

#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/utilities.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

constexpr const char* kExtension = "par";

using WaitCursor = B_PPAN_WaitCursor;

void Status(int text) {
  B_PPAN_Status(text);
}

void ClearStatus() {
  B_PPAN_Status(-1);
}

bool SelectFile(bool save, std::string* path) {
  return B_PPAN_WaehleDatei(save, path);
}

// After a fall-back in the middle of an action every field that names the device shows the
// demo device, and the demo type's tabs are open, as its checks apply to all of them. The
// values stay as the user edited them: decimals and limits are not touched here.
void ZeigeDemoGeraet() {
  B_PPAN_ZeigeSensorkenung();
  B_PPAN_EnableDisableTabs();
  B_PPAN_HideControls();
  PRG_ZeigeDemoGeraet();
}

// Switches to demo mode after a failed connection or transfer. 0 when the switch succeeded.
int FallBackToDemo() {
  const int r = COM_ChangeToDemo();
  ZeigeDemoGeraet();
  return r;
}

// Connects and reads the sensor's record; a failure switches to demo mode. 0 on success.
int ConnectAndRead() {
  int r = COM_ConnectToQVS();
  if (r == 0) r = COM_LeseParameter();
  if (r != 0) r = FallBackToDemo();
  return r;
}

void ShowLoadedRecord() {
  B_PPAN_ZeigeParameter();
  B_PPAN_ZeigeFilterControls(glbParameter.measure_filter);
  B_PPAN_ZeigeDistanceControls(glbParameter.dist_corr);
}

}  // namespace

B_PPAN_WaitCursor::B_PPAN_WaitCursor() {
  UiSetWaitCursor(true);
}

B_PPAN_WaitCursor::~B_PPAN_WaitCursor() {
  UiSetWaitCursor(false);
}

void B_PPAN_Status(int text) {
  UiSetCtrlString(B_PPAN_Panel(B_PARA), B_PARA_STATUS, text < 0 ? "" : glb_texte[text]);
}

// The file dialog in the folder for customer files ("data" beside the program, or the user's
// own): the user may move between folders but not make one, and only parameter files can be
// chosen.
bool B_PPAN_WaehleDatei(bool save, std::string* path) {
  const std::string directory = CustomerDataDir(GetProjectDir());
  const std::string pattern = std::string("*.") + kExtension;
  const std::string typeList = std::string(glb_texte[155]) + " (*." + kExtension + ")";
  const std::string title = glb_texte[save ? 153 : 154];
  const FileSelectFreedom freedom{.createFolders = false, .otherExtensions = false};
  const int chosen = UiFileSelectPopup(directory, pattern, typeList, title, save, path, freedom);
  // A name the dialog could not spell is refused here rather than replaced by another one.
  if (chosen == kUiFileNameUnreadable)
    UiMessagePopup(glb_texte[134], glb_texte[221], MessageIcon::Error);
  return (chosen == 1 || chosen == 2) && !path->empty();
}

int B_PPAN_SpeichereParameterInDatei(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  ClearStatus();
  UiProcessDrawEvents();
  if (B_PPAN_PruefeParameter() != 0 || B_PPAN_PruefeWertebereiche() != 0) return 0;
  B_PPAN_UebernehmeParameter();
  std::string path;
  if (!SelectFile(true, &path)) return 0;
  Status(COM_WriteParameterToFile(path.c_str(), PAR_WORD_COUNT) == 0 ? 157 : 158);
  return 0;
}

int B_PPAN_LadeParameterVonDatei(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  ClearStatus();
  UiProcessDrawEvents();
  std::string path;
  if (!SelectFile(false, &path)) return 0;
  if (COM_ReadParameterFromFile(path.c_str(), PAR_WORD_COUNT) != 0) {
    Status(160);
    return 0;
  }
  Status(159);
  ShowLoadedRecord();
  return 0;
}

int B_PPAN_LiesParameterVonQVS(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  WaitCursor wait;
  ClearStatus();
  UiProcessDrawEvents();
  if (glb_demo_mode) {
    Status(163);
    UiProcessDrawEvents();
    return 0;
  }
  const int r = ConnectAndRead();
  Status(r == 0 ? 163 : 164);
  if (r != 0) return 0;
  B_PPAN_AktualisiereParaPanel();
  B_PPAN_MerkeAbgleich();
  UiProcessDrawEvents();
  return 0;
}

int B_PPAN_SendeParameterAnQVS(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  ClearStatus();
  UiProcessDrawEvents();
  WaitCursor wait;
  // Reading first keeps the sensor's own reserved words under the edited ones.
  int r = 0;
  if (!glb_demo_mode) {
    r = ConnectAndRead();
    UiProcessDrawEvents();
  }
  if (B_PPAN_PruefeParameter() != 0 || B_PPAN_PruefeWertebereiche() != 0) return 0;
  B_PPAN_UebernehmeParameter();
  if (!glb_demo_mode) {
    B_PPAN_AktualisiereParaPanel();
    if (r == 0) r = COM_SchreibeParameter();
    Status(r == 0 ? 165 : 166);
    if (r == 0) B_PPAN_MerkeAbgleich();
  } else {
    Status(165);
    B_PPAN_MerkeAbgleich();  // what the demo device now holds
  }
  UiSetWaitCursor(false);
  UiProcessDrawEvents();
  return 0;
}

int B_PPAN_FactorySettings(int, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  ClearStatus();
  WaitCursor wait;
  UiProcessDrawEvents();
  if (UiConfirmPopup("", glb_texte[167]) != 1) return 0;
  if (glb_demo_mode) {
    Status(165);
    UiSetWaitCursor(false);
    UiProcessDrawEvents();
    return 0;
  }
  int r = COM_ConnectToQVS();
  if (r == 0) r = COM_SchreibeFactorySettings();
  if (r == 0) r = COM_LeseParameter();
  if (r != 0) r = FallBackToDemo();
  Status(r == 0 ? 163 : 164);
  if (r != 0) return 0;
  B_PPAN_AktualisiereParaPanel();
  B_PPAN_MerkeAbgleich();
  UiSetWaitCursor(false);
  UiProcessDrawEvents();
  return 0;
}
