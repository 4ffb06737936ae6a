// Echoed command transport against the simulator: echo and answer rules, discarded stale
// bytes, and what a missing or wrong byte does to the rest of the command.
#include "link_fixture.h"

namespace {

using Transport = LinkTest;

TEST_F(Transport, CommandWithAnswerLetterSucceedsAndIsSeenWhole) {
  SimulatedSensor& sim = StartSensor(3);
  double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeBefehl("WFS", "s"), 0); });
  EXPECT_EQ(sim.commandLog(), std::vector<std::string>{"WFS"});
  // Two byte pauses of 0.1 s between three command bytes.
  EXPECT_GE(seconds, 0.2);
  // The answer letter was consumed: nothing is left over.
  EXPECT_EQ(GetInQLen(3), 0);
}

TEST_F(Transport, EmptyAnswerReturnsRightAfterTheEchoLeavingTheDataQueued) {
  StartSensor(3, {"--value", "255"});
  // One byte, so no byte pause at all: a pause after the last byte would cost 0.1 s here.
  const double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeBefehl("M", ""), 0); });
  EXPECT_LT(seconds, COM_BYTE_PAUSE);
  // The four value digits that follow the echo are still there for the caller.
  EXPECT_EQ(ComWaitForInQ(3, 4, 0.5), 4);
  char text[5] = {};
  ASSERT_EQ(ComRd(3, text, 4), 4);
  EXPECT_STREQ(text, "00FF");
}

TEST_F(Transport, SingleByteEchoIsChecked) {
  StartSensor(3);
  // An unknown byte is echoed by the sensor as it is.
  EXPECT_EQ(COM_SendeByteLeseEcho('#'), 0);
  // Only the low eight bits are sent and compared.
  EXPECT_EQ(COM_SendeByteLeseEcho(0x100 | '#'), 0);
}

TEST_F(Transport, StaleBytesBeforeACommandAreDiscarded) {
  StartSensor(3, {"--value", "4660"});
  // A whole value exchange that nobody read: echo "M" and four digits wait in the queue.
  ASSERT_EQ(ComWrtByte(3, 'M'), 1);
  ASSERT_EQ(ComWaitForInQ(3, 5, 1.0), 5);
  int value = 0;
  EXPECT_EQ(COM_ReadValue('M', &value), 0);
  EXPECT_EQ(value, 4660);
}

TEST_F(Transport, WrongFirstEchoEndsTheCommandBeforeItsSecondByte) {
  SimulatedSensor& sim = StartSensor(3, {"--fault", "wrong-echo@1"});
  EXPECT_EQ(COM_SendeBefehl("WFS", "s"), -1);
  // Had "F" and "S" followed, the sensor would have seen a factory reset.
  EXPECT_EQ(BytesArrivingWithin(0.3), 0);
  EXPECT_EQ(COM_SendeBefehl("M", ""), 0);
  EXPECT_TRUE(sim.waitForLog("M", 1.0));
  EXPECT_EQ(sim.commandLog(), std::vector<std::string>{"M"});
}

TEST_F(Transport, MissingEchoFailsAfterTheWaitWithoutSendingMore) {
  SimulatedSensor& sim = StartSensor(3, {"--fault", "no-echo@1"});
  double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeBefehl("WP", "p"), -1); });
  EXPECT_GE(seconds, 0.45);
  EXPECT_LT(seconds, 2.0);
  EXPECT_TRUE(sim.commandLog().empty());
}

TEST_F(Transport, EchoesWithoutAnswerFailWithMinusTwoAfterAboutHalfASecond) {
  StartSensor(3, {"--fault", "no-answer"});
  double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeBefehl("WFS", "s"), -2); });
  // 0.2 s of byte pauses plus the full wait for the answer.
  EXPECT_GE(seconds, 0.2 + 0.45);
  EXPECT_LT(seconds, 2.5);
}

TEST_F(Transport, WrongAnswerLetterFailsWithMinusTwo) {
  StartSensor(3, {"--fault", "wrong-answer"});
  EXPECT_EQ(COM_SendeBefehl("WFS", "s"), -2);
}

TEST_F(Transport, LateEchoCountsAsMissingAndIsDiscardedByTheNextCommand) {
  StartSensor(3, {"--fault", "echo-delay-ms=700@1", "--value", "77"});
  EXPECT_EQ(COM_SendeBefehl("M", ""), -1);
  // Let the late echo and its value arrive; the next command starts clean all the same.
  ComWaitForInQ(3, 5, 1.5);
  int value = 0;
  EXPECT_EQ(COM_ReadValue('M', &value), 0);
  EXPECT_EQ(value, 77);
}

TEST_F(Transport, EveryByteTravelsOnTheConfiguredPort) {
  // Two sensors; the link talks only to the one of glb_system.com_port.
  SimulatedSensor other(ports_, 5);
  ASSERT_TRUE(other.running());
  SimulatedSensor& sim = StartSensor(3);
  EXPECT_EQ(COM_SendeBefehl("WFS", "s"), 0);
  EXPECT_EQ(sim.commandLog(), std::vector<std::string>{"WFS"});
  EXPECT_TRUE(other.commandLog().empty());
}

TEST_F(Transport, HungUpLineFailsAtOnceInsteadOfWaiting) {
  SimulatedSensor& sim = StartSensor(3);
  ASSERT_EQ(COM_SendeByteLeseEcho('#'), 0);
  sim.unplug();
  // The first command byte finds no echo: the usual code of a failed echo.
  double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeBefehl("WFS", "s"), -1); });
  EXPECT_LT(seconds, 1.5);
}

}  // namespace
