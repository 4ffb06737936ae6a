// The display-free core on its own: a program that links only the sensor library (no window
// system, no user-interface run-time) connects to a sensor, identifies it, reads and writes its
// record and a customer file, and hears the link's messages through its own notice hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/os/serial.h"
#include "platform/os/user_notices.h"
#include "settings/QVSB_INI.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"

namespace {

struct Notice {
  std::string title, text;
};

class DisplayFreeCore : public ::testing::Test {
 protected:
  void SetUp() override {
    ports_ = home_.makePortsFolder();
    UiSetNoticeHooks(
        UserNoticeHooks{[this](const std::string& title, const std::string& text, MessageIcon) {
                          notices_.push_back({title, text});
                        },
                        [this](bool on) { waitCursorSwitches_.push_back(on); }, nullptr});
    ASSERT_EQ(INI_ReadSystemVariables(), 0);
    INI_LeseSprachDatei(1, glb_texte);
  }
  void TearDown() override {
    for (int port = 1; port <= 10; ++port) CloseCom(port);
    UiSetNoticeHooks({});
    glb_demo_mode = 0;
  }

  std::vector<unsigned> RecordWords() const {
    std::vector<unsigned> words;
    for (int n = 0; n < PAR_WORD_COUNT; ++n) words.push_back(PAR_GetWord(glbParameter, n));
    return words;
  }

  TempSettingsHome home_;
  std::string ports_;
  std::vector<Notice> notices_;
  std::vector<bool> waitCursorSwitches_;
};

TEST_F(DisplayFreeCore, ConnectsIdentifiesAndReadsTheRecordWithoutAnyWindow) {
  SimulatedSensor sim(ports_, 1, {"--article", "12345678"});
  ASSERT_TRUE(sim.running());
  glb_system.com_port = 1;

  ASSERT_EQ(COM_ConnectToQVS(), 0);
  EXPECT_STREQ(glb_sensorkennung.article_nr, "12345678");
  EXPECT_STRNE(glb_vorgaben.type_name, "");
  ASSERT_EQ(COM_LeseParameter(), 0);
  EXPECT_EQ(RecordWords(), sim.parameterWords());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DisplayFreeCore, WritesTheRecordAndACustomerFileThatLoadsBackTheSame) {
  SimulatedSensor sim(ports_, 2, {});
  ASSERT_TRUE(sim.running());
  glb_system.com_port = 2;
  ASSERT_EQ(COM_ConnectToQVS(), 0);
  ASSERT_EQ(COM_LeseParameter(), 0);

  glbParameter.q1_lo_sw_point = 0x0123;
  ASSERT_EQ(COM_SchreibeParameter(), 0);
  EXPECT_EQ(sim.parameterWords()[19], 0x0123u);

  const std::string file = (std::filesystem::path(home_.root()) / "sensor.par").string();
  ASSERT_EQ(COM_WriteParameterToFile(file.c_str(), PAR_WORD_COUNT), 0);
  const std::vector<unsigned> written = RecordWords();
  glbParameter = glbParameterDemo;
  ASSERT_EQ(COM_ReadParameterFromFile(file.c_str(), PAR_WORD_COUNT), 0);
  EXPECT_EQ(RecordWords(), written);
}

TEST_F(DisplayFreeCore, NoSensorReachesTheProgramThroughItsNoticeHooks) {
  // An empty ports folder: no COM number has a device, so the search finds nothing.
  EXPECT_NE(COM_ConnectToQVS(), 0);
  COM_ChangeToDemo();
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back().title, glb_texte[133]);
  // The wait cursor of the search is switched off again.
  ASSERT_FALSE(waitCursorSwitches_.empty());
  EXPECT_FALSE(waitCursorSwitches_.back());
}

}  // namespace
