// Recording of measured values from the start window: the save button chooses and opens the
// file; the file format and the follow-on files are those of link/QVSB_RECORDING.
#include <string>

#include "app/QVSB_STAR.h"
#include "link/QVSB_RECORDING.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/utilities.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_START.h"

int STA_Speichern(int panel, int, int event, int, int) {
  if (event != EVENT_COMMIT) return 0;
  std::string path;
  // Offered where customer files go too: beside a portable program, else the user's own folder.
  const std::string directory = CustomerDataDir(GetProjectDir());
  const int chosen = UiFileSelectPopup(directory, "*.csv", "*.csv", "", true, &path);
  if (chosen == kUiFileNameUnreadable)
    UiMessagePopup(glb_texte[134], glb_texte[221], MessageIcon::Error);
  if (chosen != 1 && chosen != 2) return 0;

  if (STA_OeffneAufzeichnung(path) != 0) {
    UiSetCtrlString(panel, STARTPANEL_MELDUNG, glb_texte[151]);
    return 0;
  }
  UiSetCtrlDimmed(panel, STARTPANEL_SPEICHERN, true);
  return 0;
}
