// The deferred focus of the parameter window: a check that refuses a value asks for the focus on
// the field concerned, and the window's timer gives it on its next tick, after the event that
// ran the check.
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "ui/QVSB_UIR_PARA.h"

int my_panel = 0;
int my_control = 0;

void MySetActiveCtrl(int panel, int control) {
  my_panel = panel;
  my_control = control;
  UiPostTabKey();
  UiResetTimer(glb_ppan.para, B_PARA_CTRL_TIMER);
  UiSetTimerEnabled(glb_ppan.para, B_PARA_CTRL_TIMER, true);
}

int my_set_active_ctrl_timer(int panel, int control, int event, int, int) {
  if (event != EVENT_TIMER_TICK) return 0;
  if (my_panel > 0) UiSetActiveCtrl(my_panel, my_control);
  my_panel = 0;
  my_control = 0;
  UiSetTimerEnabled(panel, control, false);
  return 0;
}
