// A field of the parameter window that cannot take what the user typed keeps the focus with
// its text selected (the run-time refuses the key or press); the status line says which field
// it is, what it holds and what it allows, so a refused Send or Tab is never silent.
#include <string>

#include "params/QVSB_PPAN.h"
#include "params/QVSB_PPAN_intern.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

void MeldeAbgelehntenText(const UiRefusedText& refused) {
  const int para = B_PPAN_Panel(B_PARA);
  if (para <= 0) return;
  const std::string field = B_PPAN_Feldname(refused.panel, refused.control);
  const std::string text =
      refused.minimum.empty()
          ? INI_TextMitWerten(glb_texte[269], {field, refused.typed})
          : INI_TextMitWerten(glb_texte[268],
                              {field, refused.typed, refused.minimum, refused.maximum});
  UiSetCtrlString(para, B_PARA_STATUS, text);
}

}  // namespace

void B_PPAN_MeldeAbgelehnteEingaben() {
  UiSetRefusedTextNotice(MeldeAbgelehntenText);
}
