// A sensor lost in the middle of an action: after the fall-back to demo mode every field that
// names the device, in the parameter window and in the start window, shows the demo device.
#include <algorithm>
#include <string>

#include "params/QVSB_PPAN_intern.h"
#include "start_fixture.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

// A type that is not the demo type and lacks tabs the demo type has (no input).
const QVS_PRODUCT& TypeWithoutInput() {
  for (int row = 1; row < PD_PRODUCT_COUNT; ++row)
    if (glb_product_list[row].presets.has_input == 0) return glb_product_list[row];
  ADD_FAILURE() << "no device type without input";
  return glb_product_list[0];
}

class DemoFallBack : public start_test::StartWindowTest {
 protected:
  std::string Text(int panel, int control) const {
    std::string text;
    UiGetCtrlString(panel, control, &text);
    return text;
  }
  static int Para() { return B_PPAN_Panel(B_PARA); }
};

TEST_F(DemoFallBack, ASensorLostDuringASendLeavesOnlyTheDemoDeviceOnScreen) {
  const QVS_PRODUCT& type = TypeWithoutInput();
  // Blocks read: device data and record at start-up, again when the parameter window opens;
  // the send's own reading of the device data is cut off and the line hangs up.
  auto sensor = Sensor(1, {"--article", type.article_nr, "--fault", "unplug@5"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_TRUE(UiTestOperate(panel_, STARTPANEL_PARAMETER));
  ASSERT_GT(Para(), 0);
  ASSERT_EQ(glb_demo_mode, 0);
  EXPECT_EQ(Text(Para(), B_PARA_TYP), type.type_name);
  EXPECT_NE(Text(Para(), B_PARA_SERIAL_NR), "");
  EXPECT_TRUE(UiTabGetDimmed(Para(), B_PARA_TAB, B_PPAN_Panel(INPUT)));
  EXPECT_NE(Text(panel_, STARTPANEL_MELDUNG), "");  // connected through COM1
  popups_.clear();

  ASSERT_TRUE(UiTestOperate(Para(), B_PARA_UEBERTRAGEN));
  ASSERT_EQ(glb_demo_mode, 1);
  ASSERT_GE(popups_.seen().size(), 1u);
  EXPECT_EQ(popups_.seen().front().title, glb_texte[133]);
  EXPECT_EQ(Text(Para(), B_PARA_STATUS), glb_texte[165]);
  // What the parameter window says about the device.
  EXPECT_EQ(Text(Para(), B_PARA_TYP), "QVS B - Demo-Mode");
  for (int control : {B_PARA_BATCH_NR, B_PARA_SERIAL_NR, B_PARA_SW_VERSION})
    EXPECT_EQ(Text(Para(), control), "") << control;
  // The demo type's checks cover every tab; so every tab is open.
  for (const B_PPAN_TAB& tab : B_PPAN_TABS)
    EXPECT_FALSE(UiTabGetDimmed(Para(), B_PARA_TAB, B_PPAN_Panel(tab.panel))) << tab.panel;
  // The start window, behind it, no longer names the lost sensor or its port.
  EXPECT_EQ(Text(panel_, STARTPANEL_TYP), "QVS B - Demo-Mode");
  EXPECT_EQ(Text(panel_, STARTPANEL_MELDUNG), "");

  B_PPAN_ParametrierungBeenden(Para(), 0, EVENT_COMMIT, 0, 0);
  EXPECT_EQ(Text(panel_, STARTPANEL_TYP), "QVS B - Demo-Mode");
  EXPECT_EQ(Text(panel_, STARTPANEL_MELDUNG), "");
}

}  // namespace
