// Demo mode: the built-in demo device type and parameter record stand in for a sensor.
#include <cstdio>
#include <cstring>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/os/user_notices.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

int glb_demo_mode = 0;

int COM_ChangeToDemo() {
  // 1. The warning; the switch continues when the user has closed it.
  std::snprintf(glb_tmp_buffer, sizeof glb_tmp_buffer, "%s", glb_texte[132]);
  UiMessagePopup(glb_texte[133], glb_tmp_buffer, MessageIcon::Warning);
  // 2.-3. Demo flag and port 1, in memory only; an open port stays open.
  glb_demo_mode = 1;
  glb_system.com_port = 1;
  // 4. The demo record, whole.
  std::memcpy(&glbParameter, &glbParameterDemo, sizeof glbParameter);
  // 5. The demo identification: its article number only.
  std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  std::snprintf(glb_sensorkennung.article_nr, sizeof glb_sensorkennung.article_nr, "%s",
                PD_DEMO_ARTICLE_NR);
  // 6.-7. The demo device type, reported like an unknown device if it were missing.
  if (PD_GetVorgaben() == 0) return 0;
  std::snprintf(glb_tmp_buffer, sizeof glb_tmp_buffer, "%s: %s", glb_texte[137],
                PD_DEMO_ARTICLE_NR);
  UiMessagePopup(glb_texte[134], glb_tmp_buffer, MessageIcon::Error);
  return 1;
}
