// Connection against the simulator: probe and wake-up paths, the identification layout, the
// unknown-device message, and the port search with its stored setting.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/QVSB_PRODUCTS.h"
#include "link_fixture.h"
#include "platform/gui/ui_runtime.h"
#include "support/scripted_popups.h"
#include "ui/QVSB_LANG.h"

namespace {

// Drives COM_Connect and COM_ConnectToQVS against simulated sensors and checks what they leave
// behind: the result code, the identification and presets in the globals, the port open or closed,
// the popups, and the commands the sensor logged. A test puts a sensor at a numbered port and sets
// glb_system.com_port before it connects, because the connection reads its port from there. SetUp
// clears the identification, so an empty article number after a failed attempt proves that nothing
// was stored.
class Connect : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    StartUiRunTime();
    glb_system.sprache = 1;
    INI_LeseSprachDatei(1, glb_texte);
    std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  }

  // Places a sensor at `port` without opening it: COM_Connect opens it itself.
  SimulatedSensor& PlaceSensor(int port, const std::vector<std::string>& args = {}) {
    // Held by pointer, so a reference returned earlier stays valid when a second sensor makes the
    // vector grow.
    sensors_.push_back(std::make_unique<SimulatedSensor>(ports_, port, args));
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(sensors_.back()->running());
    return *sensors_.back();
  }

  // Reads in binary mode so that two calls can be compared byte for byte; a file that cannot be
  // opened gives an empty string.
  std::string SettingsText() const {
    std::ifstream in(home_.settingsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ScriptedPopups popups_;
  // Destroyed before the members of LinkTest, so the simulators end while home_ still exists, and
  // after TearDown has closed the ports.
  std::vector<std::unique_ptr<SimulatedSensor>> sensors_;
};

TEST_F(Connect, AwakeSensorIsIdentifiedFromItsDeviceDataWithoutWakeUp) {
  SimulatedSensor& sim = PlaceSensor(2);
  glb_system.com_port = 2;
  ASSERT_EQ(COM_Connect(), 0);
  // The exact log also rules out the wake-up command CRCR: the probe M was answered, so RG follows
  // at once.
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"M", "RG"}));
  EXPECT_STREQ(glb_sensorkennung.article_nr, "12345678");
  EXPECT_STREQ(glb_vorgaben.type_name, glb_product_list[1].type_name);
  EXPECT_EQ(
      std::memcmp(&glb_vorgaben.presets, &glb_product_list[1].presets, sizeof glb_vorgaben.presets),
      0);
  // The port stays open for the exchanges that follow, and the wait cursor is off again.
  EXPECT_GE(GetInQLen(2), 0);
  // Succeeds only if the connection left the port open and ready, since nothing here opens it.
  EXPECT_EQ(COM_LeseParameter(), 0);
  EXPECT_FALSE(UiGetWaitCursor());
  EXPECT_EQ(popups_.seen().size(), 0u);
}

TEST_F(Connect, IdentificationFieldsAreCopiedAsTheyArrive) {
  // Fields of 8, 4, 1, 6, 4 and 6 characters, some with leading zeros: reading at fixed columns or
  // converting to numbers would show as a difference.
  const std::string ident = "61030041,B7X2,Q,000123,0042,V1.2.3";
  for (bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "wake-up" : "device data");
    std::vector<std::string> args = {"--ident", ident};
    if (asleep) args.push_back("--asleep");
    // Ends the previous simulator before the next one takes port 2.
    sensors_.clear();
    SimulatedSensor& sim = PlaceSensor(2, args);
    glb_system.com_port = 2;
    ASSERT_EQ(COM_Connect(), 0);
    EXPECT_STREQ(glb_sensorkennung.article_nr, "61030041");
    EXPECT_STREQ(glb_sensorkennung.batch_1, "B7X2");
    EXPECT_STREQ(glb_sensorkennung.batch_2, "Q");
    EXPECT_STREQ(glb_sensorkennung.batch_3, "000123");
    EXPECT_STREQ(glb_sensorkennung.serial_nr, "0042");
    EXPECT_STREQ(glb_sensorkennung.sw_version, "V1.2.3");
    EXPECT_STREQ(glb_vorgaben.type_name, "QVS 70X-P 600 D1 I2QA");
    const std::vector<std::string> log = sim.commandLog();
    // The two paths must give the same fields and differ in the wake-up, sent once to a sleeping
    // sensor and not at all to an awake one.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CRCR"), asleep ? 1 : 0);
  }
}

TEST_F(Connect, BrokenWakeUpAnswersFailSilentlyAndCloseThePort) {
  struct Case {
    const char* fault;
    bool paced;  // at the line's real speed a surplus byte must still be seen
  } cases[] = {{"id-35", false},
               {"id-37", false},
               {"id-37", true},
               {"id-no-commas", false},
               {"no-answer", false}};
  for (const Case& c : cases) {
    const char* fault = c.fault;
    SCOPED_TRACE(std::string(fault) + (c.paced ? " paced" : ""));
    sensors_.clear();
    // Starting asleep leaves the probe unanswered, which forces the wake-up path where these
    // faults strike.
    std::vector<std::string> options = {"--asleep", "--fault", fault};
    if (c.paced) options.push_back("--pace");
    PlaceSensor(2, options);
    glb_system.com_port = 2;
    EXPECT_EQ(COM_Connect(), 1);
    EXPECT_EQ(popups_.seen().size(), 0u);
    // GetInQLen gives a negative value for a port that is not open, which makes it the open/closed
    // check throughout these tests.
    EXPECT_LT(GetInQLen(2), 0) << "the port is closed";
    EXPECT_STREQ(glb_sensorkennung.article_nr, "");
    EXPECT_FALSE(UiGetWaitCursor());
  }
}

TEST_F(Connect, DeviceDataWithoutCommasFailsSilently) {
  // The article number is the one identified successfully above, so the separators are what makes
  // this fail.
  PlaceSensor(2, {"--ident", "12345678;B7X2;Q;000123;0042;V1.2.3"});
  glb_system.com_port = 2;
  EXPECT_EQ(COM_Connect(), 1);
  EXPECT_EQ(popups_.seen().size(), 0u);
}

TEST_F(Connect, PortWithoutSensorOrDeviceFails) {
  glb_system.com_port = 4;  // no link at all: cannot be opened
  // Must run before SilentLine is created, otherwise port 4 could be opened and this case would
  // not be covered.
  EXPECT_EQ(COM_Connect(), 1);
  SilentLine silent(home_, 4);  // opens, but nothing answers: probe and wake-up time out
  const double seconds = SecondsFor([] { EXPECT_EQ(COM_Connect(), 1); });
  // The lower bound shows that the attempt really waited for answers and did not fail on opening
  // the port, as the first one did.
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(GetInQLen(4), 0) << "the port is closed";
  EXPECT_EQ(popups_.seen().size(), 0u);
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(Connect, UnknownDeviceIsReportedWithItsArticleNumber) {
  struct Case {
    const char* article;
    int language;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"99999999", 1, "Error!", "Unknown device!: 99999999"},
      {"01234567", 1, "Error!", "Unknown device!: 01234567"},  // normalised to 1234567
      {"1234567X", 0, "Fehler!", "Unbekannter Gerätetyp!: 1234567X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    sensors_.clear();
    popups_.clear();
    // The message texts come from glb_texte, so the language has to be loaded before the
    // connection reports anything.
    INI_LeseSprachDatei(c.language, glb_texte);
    PlaceSensor(2, {"--article", c.article});
    glb_system.com_port = 2;
    EXPECT_EQ(COM_Connect(), 1);
    // Fatal on a mismatch, because the checks below read the last popup.
    ASSERT_EQ(popups_.count(PopupKind::Message), 1);
    EXPECT_EQ(popups_.last().title, c.title);
    // The number appears as the sensor sent it: 01234567 keeps its leading zero in the message
    // although the lookup drops it.
    EXPECT_EQ(popups_.last().text, c.text);
    EXPECT_STREQ(glb_tmp_buffer, c.text);
    EXPECT_LT(GetInQLen(2), 0) << "the port is closed";
  }
}

TEST_F(Connect, UnknownDeviceOnTheConfiguredPortIsReportedAgainByTheScan) {
  PlaceSensor(2, {"--article", "99999999"});
  glb_system.com_port = 2;
  EXPECT_EQ(COM_ConnectToQVS(), 1);
  // One message from the attempt on configured port 2, the second when the scan comes past port 2
  // again.
  EXPECT_EQ(popups_.count(PopupKind::Message), 2);
  // No port was accepted, so the number stays at the last one the scan tried.
  EXPECT_EQ(glb_system.com_port, 10);
}

TEST_F(Connect, ScanStoresThePortItFound) {
  glb_system.com_port = 5;
  // Puts port 5 into the settings file, so that reading 3 at the end proves the scan replaced it.
  ASSERT_EQ(INI_WriteSystemVariables(), 0);
  SimulatedSensor& sim = PlaceSensor(3);
  SimulatedSensor& later = PlaceSensor(6);  // the scan goes upwards and stops at the first
  EXPECT_EQ(COM_ConnectToQVS(), 0);
  EXPECT_EQ(glb_system.com_port, 3);
  EXPECT_GE(GetInQLen(3), 0);
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"M", "RG"}));
  EXPECT_TRUE(later.commandLog().empty());
  // The next start reads port 3.
  glb_system.com_port = 0;
  // com_port was set to 0 just before, so the 3 expected below has to come from the file.
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.com_port, 3);
}

TEST_F(Connect, ConfiguredPortIsUsedDirectlyAndNotStoredAgain) {
  glb_system.com_port = 3;
  ASSERT_EQ(INI_WriteSystemVariables(), 0);
  // Storing 3 over a file that already says 3 would go unnoticed; with the file deleted, a store
  // would create it again.
  std::filesystem::remove(home_.settingsFile());
  PlaceSensor(3);
  EXPECT_EQ(COM_ConnectToQVS(), 0);
  EXPECT_EQ(glb_system.com_port, 3);
  EXPECT_FALSE(std::filesystem::exists(home_.settingsFile())) << "nothing was stored";
}

TEST_F(Connect, NothingAnywhereLeavesPort10InMemoryAndTheSettingUnchanged) {
  glb_system.com_port = 4;
  ASSERT_EQ(INI_WriteSystemVariables(), 0);
  const std::string stored = SettingsText();
  // Makes the scan pass a port that opens and stays silent, besides those that cannot be opened.
  SilentLine silent(home_, 7);  // one port that opens but has no sensor
  EXPECT_EQ(COM_ConnectToQVS(), 1);
  EXPECT_EQ(glb_system.com_port, 10);
  // Memory says 10 while the file still says 4, so the next start tries the configured port again.
  EXPECT_EQ(SettingsText(), stored);
  EXPECT_EQ(popups_.seen().size(), 0u);
}

TEST_F(Connect, ReconnectOnAnOpenPortOpensItAgain) {
  SimulatedSensor& sim = PlaceSensor(2);
  glb_system.com_port = 2;
  ASSERT_EQ(COM_Connect(), 0);
  ASSERT_EQ(COM_Connect(), 0);
  // The second call does not reuse the first result: it goes through probe and device data once
  // more.
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"M", "RG", "M", "RG"}));
}

TEST_F(Connect, UnpluggedSensorMakesTheNextAttemptFailCleanly) {
  SimulatedSensor& sim = PlaceSensor(2, {"--fault", "unplug@2"});
  glb_system.com_port = 2;
  ASSERT_EQ(COM_Connect(), 0);         // the first block (RG) is whole
  EXPECT_EQ(COM_LeseParameter(), -1);  // the second is cut off, then the line hangs up
  // The attempt below is timed, so the simulator must be gone first; otherwise it could still meet
  // a sensor that is about to end.
  ASSERT_TRUE(sim.waitForExit(2.0));
  double seconds = SecondsFor([] { EXPECT_EQ(COM_Connect(), 1); });
  EXPECT_LT(seconds, 1.5);
  EXPECT_LT(GetInQLen(2), 0);
  EXPECT_FALSE(UiGetWaitCursor());
  EXPECT_EQ(popups_.seen().size(), 0u);
}

}  // namespace
