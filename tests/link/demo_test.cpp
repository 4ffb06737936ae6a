// Demo mode: the switch replaces record, identification and presets, sets the flag and the
// port number, and warns in the active language.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link_fixture.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/scripted_popups.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"

namespace {

// Fills the link's globals with recognisable leftovers, calls COM_ChangeToDemo and checks that
// none of them survive. The leftovers matter: with zeroed globals, a field the switch forgot to
// clear would look the same as one it cleared. The class does not build on LinkTest, so a test
// that needs a port creates the ports folder and closes the port itself.
class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    StartUiRunTime();
    glb_demo_mode = 0;
    glb_system.com_port = 7;
    // Traces of an earlier sensor that the switch must replace.
    std::memset(&glbParameter, 0x5A, sizeof glbParameter);
    std::memset(&glb_sensorkennung, 'x', sizeof glb_sensorkennung);
    // Ends the run of fill bytes, which makes sw_version the string "xxxxxx".
    glb_sensorkennung.sw_version[6] = '\0';
    std::memset(&glb_vorgaben, 0x11, sizeof glb_vorgaben);
  }
  TempSettingsHome home_;
  ScriptedPopups popups_;
};

TEST_F(Demo, SwitchReplacesRecordIdentificationAndPresets) {
  INI_LeseSprachDatei(1, glb_texte);
  ASSERT_EQ(COM_ChangeToDemo(), 0);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_EQ(std::memcmp(&glbParameter, &glbParameterDemo, sizeof glbParameter), 0);
  EXPECT_STREQ(glb_sensorkennung.article_nr, "50000000");
  for (const char* field :
       {glb_sensorkennung.batch_1, glb_sensorkennung.batch_2, glb_sensorkennung.batch_3,
        glb_sensorkennung.serial_nr, glb_sensorkennung.sw_version}) {
    // The fill left an x at the start of these fields, so an empty string proves they were cleared
    // and not just left alone.
    EXPECT_STREQ(field, "");
  }
  EXPECT_STREQ(glb_vorgaben.article_nr, "50000000");
  EXPECT_STREQ(glb_vorgaben.type_name, "QVS B - Demo-Mode");
  // Entry 0 of the product list supplies the presets of the demo device.
  EXPECT_EQ(
      std::memcmp(&glb_vorgaben.presets, &glb_product_list[0].presets, sizeof glb_vorgaben.presets),
      0);
  // Port 1 lives in memory only.
  EXPECT_FALSE(std::filesystem::exists(home_.settingsFile()));
}

TEST_F(Demo, WarningComesFirstAndAnOpenPortStaysOpen) {
  INI_LeseSprachDatei(1, glb_texte);
  // Has to exist before SilentLine places its port there.
  home_.makePortsFolder();
  SilentLine line(home_, 7);
  ASSERT_EQ(OpenComConfig(7, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS, COM_INQ_SIZE,
                          COM_OUTQ_SIZE),
            0);
  // What the system looks like while the user reads the warning: nothing switched yet.
  int demoMode = -1, port = -1;
  bool recordKept = false;
  // Runs inside COM_ChangeToDemo at the moment the warning appears, and copies the state into the
  // locals above for checking afterwards.
  UiSetPopupHandler([&](const PopupRequest&) {
    demoMode = glb_demo_mode;
    port = glb_system.com_port;
    // SetUp filled the record with 0x5A bytes, so a 16-bit word still reads 0x5A5A as long as the
    // demo record has not been copied in.
    recordKept = glbParameter.measure_mode == 0x5A5A;
    return PopupAnswer{};
  });
  ASSERT_EQ(COM_ChangeToDemo(), 0);
  // The locals start at -1, so this also fails if the warning was not shown at all.
  EXPECT_EQ(demoMode, 0);
  EXPECT_EQ(port, 7);
  EXPECT_TRUE(recordKept);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_GE(GetInQLen(7), 0) << "the port of the lost sensor is not closed";
  CloseCom(7);
}

TEST_F(Demo, WarningIsShownInTheActiveLanguage) {
  struct Case {
    int language;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {1, "Warning!", "Unable to find sensor .\nProgram starts in Demo-Mode."},
      {0, "Warnung!", "Kein Sensor gefunden.\nProgramm wird im Demo-Modus gestartet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Drops the popup of the previous language, so that the count of one below belongs to this
    // case.
    popups_.clear();
    INI_LeseSprachDatei(c.language, glb_texte);
    ASSERT_EQ(COM_ChangeToDemo(), 0);
    ASSERT_EQ(popups_.seen().size(), 1u);
    EXPECT_EQ(popups_.last().kind, PopupKind::Message);
    EXPECT_EQ(popups_.last().title, c.title);
    EXPECT_EQ(popups_.last().text, c.text);
  }
}

}  // namespace
