// The sensor link built for Windows, against the native simulator on wine's COM ports:
// connection with identification and wake-up, the port scan, parameter records read and
// written byte for byte, a live value, a missing answer and a pulled cable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "registry_fixture.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"
#include "ui_seam.h"
#include "wine_support.h"

namespace {

class WineLink : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // Only the links of this test's simulators are ports; all else is a missing port.
    RemoveComLinks(1, 10);
    ForgetRecordedUi();
    glb_demo_mode = 0;
    glb_system.com_port = 1;
    glb_system.sprache = 1;
    INI_LeseSprachDatei(1, glb_texte);
    std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  }
  void TearDown() override {
    for (int port = 1; port <= 10; ++port) CloseCom(port);
    sensors_.clear();
    RegistryTest::TearDown();
  }

  WineSimulatedSensor& Place(int port, const std::vector<std::string>& args = {}) {
    sensors_.push_back(std::make_unique<WineSimulatedSensor>(port, args));
    EXPECT_TRUE(sensors_.back()->running()) << "simulator at COM" << port;
    return *sensors_.back();
  }

  // A sensor at `port`, which is the link's port, opened with the connection's line settings.
  WineSimulatedSensor& Opened(int port, const std::vector<std::string>& args = {}) {
    WineSimulatedSensor& sim = Place(port, args);
    glb_system.com_port = port;
    EXPECT_EQ(OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                            COM_INQ_SIZE, COM_OUTQ_SIZE),
              0);
    SetComTime(port, COM_TIMEOUT);
    return sim;
  }

  static std::vector<unsigned> WordsOf(const QVS_PARAMETER& record) {
    std::vector<unsigned> words;
    for (int n = 0; n < PAR_WORD_COUNT; ++n) words.push_back(PAR_GetWord(record, n));
    return words;
  }

  std::vector<std::unique_ptr<WineSimulatedSensor>> sensors_;
};

TEST_F(WineLink, SensorIsIdentifiedAwakeAndAfterTheWakeUp) {
  const std::string ident = "61030041,B7X2,Q,000123,0042,V1.2.3";
  for (bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "wake-up" : "device data");
    sensors_.clear();
    std::vector<std::string> args = {"--ident", ident};
    if (asleep) args.push_back("--asleep");
    WineSimulatedSensor& sim = Place(3, args);
    glb_system.com_port = 3;
    ASSERT_EQ(COM_Connect(), 0);
    EXPECT_STREQ(glb_sensorkennung.article_nr, "61030041");
    EXPECT_STREQ(glb_sensorkennung.batch_1, "B7X2");
    EXPECT_STREQ(glb_sensorkennung.batch_3, "000123");
    EXPECT_STREQ(glb_sensorkennung.serial_nr, "0042");
    EXPECT_STREQ(glb_sensorkennung.sw_version, "V1.2.3");
    EXPECT_STREQ(glb_vorgaben.type_name, "QVS 70X-P 600 D1 I2QA");
    const std::vector<std::string> log = sim.commandLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(std::count(log.begin(), log.end(), "CRCR"), asleep ? 1 : 0);
    EXPECT_EQ(log.back(), asleep ? "CRCR" : "RG");
    EXPECT_FALSE(UiGetWaitCursor());
    EXPECT_TRUE(RecordedMessages().empty());
    CloseCom(3);
  }
}

TEST_F(WineLink, ScanFindsTheSensorOnAnotherPortAndStoresIt) {
  // COM10, the last port of the scan, needs the device namespace form of its name.
  for (int port : {4, 10}) {
    SCOPED_TRACE(port);
    sensors_.clear();
    DeleteSettingsKey();
    WineSimulatedSensor& sim = Place(port);
    glb_system.com_port = 2;  // no device there
    ASSERT_EQ(COM_ConnectToQVS(), 0);
    EXPECT_EQ(glb_system.com_port, port);
    EXPECT_STREQ(glb_sensorkennung.article_nr, "12345678");
    EXPECT_EQ(sim.commandLog().back(), "RG");
    // The found port is stored in the registry, as a number, with the language beside it.
    char stored[16];
    std::snprintf(stored, sizeof stored, "0x%x", port);
    EXPECT_EQ(QueryRegistryNumber("Port"), stored);
    EXPECT_EQ(QueryRegistryNumber("Language"), "0x1");
    CloseCom(port);
  }
}

TEST_F(WineLink, NoSensorAnywhereFailsWithoutAMessage) {
  glb_system.com_port = 3;
  EXPECT_EQ(COM_ConnectToQVS(), 1);
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_FALSE(UiGetWaitCursor());
  EXPECT_EQ(QueryRegistryNumber("Port"), "") << "nothing is stored";
}

TEST_F(WineLink, ParameterRecordsTravelByteForByte) {
  WineSimulatedSensor& sim = Opened(3);
  ASSERT_EQ(COM_LeseParameter(), 0);
  const std::vector<unsigned> read = WordsOf(glbParameter);
  EXPECT_EQ(read, sim.parameterWords());

  // Every word changed, both bytes differing, the reserved words and the signed word included.
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(glbParameter, n, static_cast<uint16_t>(0xF00D - n * 0x0321));
  const std::vector<unsigned> sent = WordsOf(glbParameter);
  ASSERT_EQ(COM_SchreibeParameter(), 0);
  EXPECT_EQ(sim.parameterWords(), sent);
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"RP", "WP"}));

  std::memset(&glbParameter, 0, sizeof glbParameter);
  ASSERT_EQ(COM_LeseParameter(), 0);
  EXPECT_EQ(WordsOf(glbParameter), sent);
}

TEST_F(WineLink, RefusedOrDamagedBlocksLeaveBothSidesUnchanged) {
  // Refused, or without its answer letter, a written block is not stored; a read block with
  // a wrong checksum is not taken.
  for (const char* fault : {"nak", "no-answer", "bad-checksum"}) {
    SCOPED_TRACE(fault);
    sensors_.clear();
    CloseCom(3);
    WineSimulatedSensor& sim = Opened(3, {"--fault", fault});
    const std::vector<unsigned> before = sim.parameterWords();
    QVS_PARAMETER mine{};
    for (int n = 0; n < PAR_WORD_COUNT; ++n) PAR_SetWord(mine, n, static_cast<uint16_t>(n + 1));
    glbParameter = mine;
    if (std::string(fault) == "bad-checksum")
      EXPECT_EQ(COM_LeseParameter(), -1);
    else
      EXPECT_EQ(COM_SchreibeParameter(), -1);
    EXPECT_EQ(sim.parameterWords(), before);
    EXPECT_EQ(WordsOf(glbParameter), WordsOf(mine));
  }
}

TEST_F(WineLink, LiveValuesArriveAsSent) {
  Opened(3, {"--values", "0,1234,65535"});
  int value = -1;
  for (int expected : {0, 1234, 65535}) {
    ASSERT_EQ(COM_ReadValue('M', &value), 0);
    EXPECT_EQ(value, expected);
  }
}

TEST_F(WineLink, MissingOrFaultyAnswersGiveTheirCodes) {
  struct Case {
    const char* fault;
    int result;
  } cases[] = {{"delay-ms=800", -2}, {"no-echo", -1}, {"value-nonhex=GHIJ", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    sensors_.clear();
    CloseCom(3);
    Opened(3, {"--fault", c.fault});
    int value = 4711;
    EXPECT_EQ(COM_ReadValue('M', &value), c.result);
    EXPECT_EQ(value, 4711);
  }
}

TEST_F(WineLink, PulledCableFailsTheReadAndEveryLaterAttempt) {
  WineSimulatedSensor& sim = Opened(3, {"--fault", "unplug"});
  const QVS_PARAMETER before = glbParameter;
  EXPECT_EQ(COM_LeseParameter(), -1);  // the block stops after 40 bytes, then the line is gone
  EXPECT_EQ(std::memcmp(&glbParameter, &before, sizeof before), 0);
  ASSERT_TRUE(sim.waitForExit(3.0));
  EXPECT_LT(GetInQLen(3), 0) << "a port error, not an empty queue";
  EXPECT_EQ(COM_LeseParameter(), -1);
  EXPECT_EQ(COM_Connect(), 1);
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(WineLink, UnpluggedPortIsAPortErrorAtOnce) {
  WineSimulatedSensor& sim = Opened(5);
  ASSERT_GE(GetInQLen(5), 0);
  sim.unplug();
  EXPECT_LT(GetInQLen(5), 0);
  EXPECT_LT(ComWaitForInQ(5, 1, 0.5), 0);
  int value = 0;
  EXPECT_LT(COM_ReadValue('M', &value), 0);
}

TEST_F(WineLink, DemoModeWarnsInTheActiveLanguageAndResetsThePort) {
  glb_system.com_port = 7;
  EXPECT_EQ(COM_ChangeToDemo(), 0);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(glb_system.com_port, 1);
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].title, glb_texte[133]);
  EXPECT_EQ(WordsOf(glbParameter), WordsOf(glbParameterDemo));
}

}  // namespace
