/*
 * Composes a numbered message in g_message and shows it in a popup whose title and icon follow
 * isError.
 */
#include "common/QVSB_ERR.h"

#include <cstdio>
#include <string>

#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"

namespace {

// The message buffer, composed anew for every message.
std::string g_message;

// A null table entry becomes "", since a std::string must not be built from null.
const char* Text(int number) {
  return glb_texte[number] ? glb_texte[number] : "";
}

}  // namespace

void ERR_Fehlertextanzeige(uint32_t errorNumber, int isError, const char* message) {
  // Eight hex digits and the terminator: 31 gives "0000001F".
  char number[9];
  std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(errorNumber));
  g_message =
      std::string(Text(135)) + " " + number + " " + Text(136) + "\n" + (message ? message : "");
  UiMessagePopup(isError != 0 ? Text(134) : Text(133), g_message,
                 isError != 0 ? MessageIcon::Error : MessageIcon::Warning);
}
