#include "common/QVSB_PROG.h"

#include <climits>
#include <cmath>

#include "platform/gui/ui_runtime.h"

void PRG_ScaleToScreen(int panel, int percent) {
  // 1. Sizes of screen and window.
  int screenHeight = 0, screenWidth = 0, height = 0, width = 0;
  UiGetScreenSize(&screenHeight, &screenWidth);
  // A window that cannot be measured is left as it is rather than sized from nothing.
  if (UiGetPanelSize(panel, &height, &width) != kUiOk || height <= 0 || width <= 0) return;
  // 2. and 3. The tighter of the two factors; the width's when they cannot be compared.
  double byHeight = static_cast<double>(screenHeight) / height * percent / 100;
  double byWidth = static_cast<double>(screenWidth) / width * percent / 100;
  double factor = byHeight < byWidth ? byHeight : byWidth;
  if (!std::isfinite(factor) || factor <= 0 || factor * height > INT_MAX ||
      factor * width > INT_MAX)
    return;
  // 4. New size, truncated.
  int newHeight = static_cast<int>(factor * height);
  int newWidth = static_cast<int>(factor * width);
  // 6. Height, width, left and top, in this order.
  UiSetPanelHeight(panel, newHeight);
  UiSetPanelWidth(panel, newWidth);
  // 5. Centred with integer divisions, by the size the window took: one whose controls need
  // more room than its share keeps that room, and where it is larger than the screen its top
  // left corner stays on the screen, with the title bar and menu.
  UiGetPanelSize(panel, &newHeight, &newWidth);
  int left = (screenWidth - newWidth) / 2;
  int top = (screenHeight - newHeight) / 2;
  UiSetPanelLeft(panel, left < 0 ? 0 : left);
  UiSetPanelTop(panel, top < 0 ? 0 : top);
}

int PRG_Button_SchliesseFenster(int /*panel*/, int /*control*/, int event, int /*eventData1*/,
                                int /*eventData2*/) {
  if (event == EVENT_COMMIT) UiRemovePopup();
  return 0;
}
