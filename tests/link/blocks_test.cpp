// Block transfer against the simulator: byte order, checksum, acknowledge, and records that
// change only after a complete, correct read.
#include <cstring>

#include "link/QVSB_PARDAT.h"
#include "link_fixture.h"

namespace {

using Blocks = LinkTest;

// A record whose words all differ and whose two bytes differ, so swaps and shifts show.
QVS_PARAMETER DistinctRecord() {
  QVS_PARAMETER record{};
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    PAR_SetWord(record, n, static_cast<uint16_t>(0x1234 + n * 0x0101));
  return record;
}

std::vector<unsigned> WordsOf(const QVS_PARAMETER& record) {
  std::vector<unsigned> words;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) words.push_back(PAR_GetWord(record, n));
  return words;
}

TEST(BlockSwap, ExchangesTheBytesOfEveryPair) {
  const uint8_t source[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  uint8_t target[6] = {};
  COM_swapHiLo(source, target, 6);
  const uint8_t expected[6] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
  EXPECT_EQ(std::memcmp(target, expected, 6), 0);
}

TEST_F(Blocks, ParameterWordsTravelHighByteFirstAndComeBackTheSame) {
  SimulatedSensor& sim = StartSensor(3);
  glbParameter = DistinctRecord();
  ASSERT_EQ(COM_SchreibeParameter(), 0);
  // The buffer holds the block as it went over the line: word 0 = 0x1234 as 0x12, 0x34.
  EXPECT_EQ(glb_com_puffer[0], 0x12);
  EXPECT_EQ(glb_com_puffer[1], 0x34);
  EXPECT_EQ(sim.parameterWords(), WordsOf(DistinctRecord()));
  EXPECT_EQ(sim.commandLog(), std::vector<std::string>{"WP"});

  std::memset(&glbParameter, 0, sizeof glbParameter);
  ASSERT_EQ(COM_LeseParameter(), 0);
  EXPECT_EQ(WordsOf(glbParameter), WordsOf(DistinctRecord()));
}

TEST_F(Blocks, ReadParameterGivesTheSensorRecordWithItsReservedWords) {
  SimulatedSensor& sim = StartSensor(3);
  ASSERT_EQ(COM_LeseParameter(), 0);
  EXPECT_EQ(WordsOf(glbParameter), sim.parameterWords());
  EXPECT_EQ(glbParameter.reserved_11, 0xA00B);
  EXPECT_EQ(glbParameter.av_num_meas, 3);
}

TEST_F(Blocks, DeviceDataTravelsUnchangedInBothDirections) {
  StartSensor(3, {"--article", "61030041"});
  ASSERT_EQ(COM_LeseGeraetedaten(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(glbGeraetedaten), 9), "61030041,");

  for (int i = 0; i < 100; ++i) glbGeraetedaten[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(COM_SchreibeGeraetedaten(), 0);
  std::memset(glbGeraetedaten, 0, sizeof glbGeraetedaten);
  ASSERT_EQ(COM_LeseGeraetedaten(), 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(glbGeraetedaten[i], static_cast<uint8_t>(i * 7)) << i;
}

TEST_F(Blocks, ChecksumOfAllZeroAndAllFfBlocks) {
  // The sensor answers "+" only when the checksum matches; all 0xFF sums to 25500 = 0x639C.
  StartSensor(3);
  for (uint8_t fill : {0x00, 0xFF}) {
    std::memset(glbGeraetedaten, fill, sizeof glbGeraetedaten);
    ASSERT_EQ(COM_SchreibeGeraetedaten(), 0) << int(fill);
    std::memset(glbGeraetedaten, 0x55, sizeof glbGeraetedaten);
    ASSERT_EQ(COM_LeseGeraetedaten(), 0) << int(fill);
    for (uint8_t byte : glbGeraetedaten) ASSERT_EQ(byte, fill);
  }
  // The same block sent by hand with the checksum bytes 0x63 0x9C is accepted as well.
  std::memset(glb_com_puffer, 0xFF, 100);
  ASSERT_EQ(COM_SendeBefehl("WG", "g"), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(COM_SendeByteLeseEcho(0xFF), 0);
  ASSERT_EQ(COM_SendeByteLeseEcho(0x63), 0);
  ASSERT_EQ(COM_SendeByteLeseEcho(0x9C), 0);
  ASSERT_EQ(ComWaitForInQ(3, 1, 0.5), 1);
  EXPECT_EQ(ComRdByte(3), '+');
}

TEST_F(Blocks, CalibrationRecordSwapsLikeTheParameterRecord) {
  StartSensor(3);
  ASSERT_EQ(COM_LeseKalibrierdaten(), 0);
  // The simulator's calibration word n is 0x1000 + n * 0x0103.
  EXPECT_EQ(glbKalibrierdaten[0], 0x1000);
  EXPECT_EQ(glbKalibrierdaten[49], 0x1000 + 49 * 0x0103);
  glbKalibrierdaten[5] = 0xBEEF;
  ASSERT_EQ(COM_SchreibeKalibrierdaten(), 0);
  glbKalibrierdaten[5] = 0;
  ASSERT_EQ(COM_LeseKalibrierdaten(), 0);
  EXPECT_EQ(glbKalibrierdaten[5], 0xBEEF);
}

// Each fault makes the read fail and leaves the record as it was; at the line's real speed a
// 103rd byte comes one character time after the block and must still be seen.
TEST_F(Blocks, FaultyReadsFailAndLeaveTheRecordUnchanged) {
  const std::vector<std::string> faults[] = {
      {"--fault", "long-block"},   {"--fault", "long-block", "--pace"},
      {"--fault", "bad-checksum"}, {"--fault", "short-block"},
      {"--fault", "no-echo@2"},    {"--fault", "delay-ms=800"},
  };
  for (const std::vector<std::string>& fault : faults) {
    SCOPED_TRACE(fault.size() > 2 ? fault[1] + " paced" : fault[1]);
    StartSensor(3, fault);
    glbParameter = DistinctRecord();
    EXPECT_EQ(COM_LeseParameter(), -1);
    EXPECT_EQ(WordsOf(glbParameter), WordsOf(DistinctRecord()));
    CloseCom(3);
  }
}

TEST_F(Blocks, FaultyWritesFail) {
  struct Case {
    const char* fault;
    bool stored;  // whether the sensor keeps the block all the same
  };
  const Case cases[] = {{"nak", false}, {"wrong-block-echo@50", false}, {"no-answer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    SimulatedSensor& sim = StartSensor(3, {"--fault", c.fault});
    const std::vector<unsigned> before = sim.parameterWords();
    glbParameter = DistinctRecord();
    EXPECT_EQ(COM_SchreibeParameter(), -1);
    EXPECT_EQ(sim.parameterWords(), before);
    // The write reads the record and never changes it.
    EXPECT_EQ(WordsOf(glbParameter), WordsOf(DistinctRecord()));
    CloseCom(3);
  }
}

TEST_F(Blocks, BlockLengthsOutsideTheBufferAreRefused) {
  StartSensor(3);
  EXPECT_EQ(COM_LeseBlockInPuffer(-1), -1);
  EXPECT_EQ(COM_LeseBlockInPuffer(511), -1);
  EXPECT_EQ(COM_SchreibeBlockAusPuffer(511), -1);
  EXPECT_EQ(BytesArrivingWithin(0.1), 0);
}

TEST_F(Blocks, UnplugMidBlockFailsWithinTheWaitBound) {
  SimulatedSensor& sim = StartSensor(3, {"--fault", "unplug"});
  glbParameter = DistinctRecord();
  double seconds = SecondsFor([] { EXPECT_EQ(COM_LeseParameter(), -1); });
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(WordsOf(glbParameter), WordsOf(DistinctRecord()));
  EXPECT_TRUE(sim.waitForExit(2.0));
  // The line stays dead: the next read fails at once instead of waiting.
  seconds = SecondsFor([] { EXPECT_EQ(COM_LeseParameter(), -1); });
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
