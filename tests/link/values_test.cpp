// Value commands against the simulator: live value requests, laser and analog values, and
// the factory reset.
#include <fstream>
#include <string>

#include "link/QVSB_PARDAT.h"
#include "link_fixture.h"

namespace {

using Values = LinkTest;

TEST_F(Values, ValueTextsOfEitherCaseAreRead) {
  struct Case {
    std::vector<std::string> args;
    int expected;
  };
  const Case cases[] = {
      {{"--value", "255"}, 255},                // "00FF"
      {{"--fault", "value-nonhex=00ff"}, 255},  // lower case
      {{"--value", "65535"}, 65535},
      {{"--value", "0"}, 0},
      {{"--fault", "value-nonhex=12G4"}, 0x12},  // digits up to the first other character
      {{"--fault", "value-nonhex= 0x7"}, 7},     // white space and prefix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    StartSensor(3, c.args);
    int value = -1;
    EXPECT_EQ(COM_ReadValue('M', &value), 0);
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(Values, SelectorsSTAndMAreSentAsTheirCommand) {
  SimulatedSensor& sim = StartSensor(3, {"--value", "1234"});
  int value = 0;
  for (char selector : {'S', 'T', 'M'}) {
    value = 0;
    EXPECT_EQ(COM_ReadValue(selector, &value), 0);
    EXPECT_EQ(value, 1234);
  }
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"S", "T", "M"}));
}

// At the line's real speed (paced) a fifth byte comes one character time after the fourth
// digit, and the request it belongs to must fail, not the next one.
TEST_F(Values, FaultyValueAnswersGiveTheirCodeAndLeaveTheValue) {
  struct Case {
    const char* fault;
    bool paced;
    int result;
  };
  const Case cases[] = {
      {"value-5-bytes", false, -2},     {"value-5-bytes", true, -2},
      {"value-nonhex=G001", false, -3}, {"value-nonhex=GHIJ", false, -3},
      {"delay-ms=800", false, -2},      {"no-echo", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + (c.paced ? " paced" : ""));
    std::vector<std::string> options = {"--value", "1234", "--fault", c.fault};
    if (c.paced) options.push_back("--pace");
    StartSensor(3, options);
    int value = 4711;
    EXPECT_EQ(COM_ReadValue('M', &value), c.result);
    EXPECT_EQ(value, 4711);
    if (std::string(c.fault) == "value-5-bytes") {
      // The surplus byte is gone with its request: the next one succeeds.
      EXPECT_EQ(COM_ReadValue('M', &value), 0);
      EXPECT_EQ(value, 1234);
    }
  }
}

// The counted request takes four digits as soon as they are there. A surplus byte that comes
// with them is seen; one that comes a character time later (paced) is not, and is no part of
// the value: the strict request of the same answer still fails.
TEST_F(Values, TheCountedRequestSeesOnlyASurplusByteThatCameWithTheDigits) {
  struct Case {
    std::vector<std::string> options;
    int counted;
    // The surplus byte comes a character time after the digits: a machine busy with other
    // tests may look at the queue only after it arrived, and then the count sees it (-2).
    bool surplusMayBeSeen = false;
  };
  const Case cases[] = {
      {{"--value", "1234"}, 0},
      {{"--value", "1234", "--pace"}, 0},
      {{"--value", "1234", "--fault", "value-5-bytes@always"}, -2},
      {{"--value", "1234", "--pace", "--fault", "value-5-bytes@always"}, 0, true},
      {{"--fault", "value-nonhex=G001"}, -3},
      {{"--fault", "no-echo"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    StartSensor(3, c.options);
    int value = 4711;
    const int counted = COM_ReadValueCounted('M', &value);
    if (c.surplusMayBeSeen && counted == -2) {
      EXPECT_EQ(value, 4711);
      continue;
    }
    EXPECT_EQ(counted, c.counted);
    EXPECT_EQ(value, c.counted == 0 ? 1234 : 4711);
  }
  // The strict request keeps its check on the paced line, after a counted one as well. The
  // surplus byte left by the counted one reaches the next request: it is discarded by its
  // flush when it came before, or else it stands where the echo should be (-1).
  StartSensor(3, {"--value", "1234", "--pace", "--fault", "value-5-bytes@always"});
  int value = 4711;
  const int first = COM_ReadValueCounted('M', &value);
  EXPECT_TRUE(first == 0 || first == -2) << first;  // -2: seen on a busy machine, as above
  value = 4711;
  const int next = COM_ReadValue('M', &value);
  EXPECT_TRUE(next == -1 || next == -2) << next;
  // The simulator sends every surplus byte one character time after the digits, inside the
  // strict request's quiet time; a machine busy with other tests can hold the simulator back
  // past it now and then, so the strict check must refuse at least one of a few requests.
  int refused = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    value = 4711;
    const int strict = COM_ReadValue('M', &value);
    if (strict < 0) {
      ++refused;
      EXPECT_EQ(value, 4711);
    }
  }
  EXPECT_GE(refused, 1);
}

TEST_F(Values, UnknownSelectorSendsNothing) {
  StartSensor(3);
  int value = 4711;
  EXPECT_EQ(COM_ReadValue('X', &value), -1);
  EXPECT_EQ(COM_ReadValue('m', &value), -1);
  EXPECT_EQ(value, 4711);
  // An "X" on the line would have come back as its echo.
  EXPECT_EQ(BytesArrivingWithin(0.2), 0);
}

TEST_F(Values, LaserAndAnalogValuesAreExchanged) {
  SimulatedSensor& sim = StartSensor(3);
  // The sensor keeps the last value it took; it reads the digits as hexadecimal.
  auto taken = [&sim](const char* name) {
    std::ifstream in(sim.stateDir() + "/" + name);
    std::string text;
    std::getline(in, text);
    return text;
  };
  // An accepted value is followed by the settle pause before the call returns.
  const double seconds = SecondsFor([] { EXPECT_EQ(COM_SendeLaserWert(6699), 0); });
  EXPECT_GE(seconds, COM_SETTLE_PAUSE);
  EXPECT_EQ(taken("laser"), "1A2B");
  EXPECT_EQ(COM_SendeAnalogWert(0), 0);
  EXPECT_EQ(taken("analog"), "0000");
  EXPECT_EQ(COM_SendeAnalogWert(65535), 0);
  EXPECT_EQ(taken("analog"), "FFFF");
  EXPECT_EQ(sim.commandLog(), (std::vector<std::string>{"L", "A", "A"}));
  EXPECT_EQ(GetInQLen(3), 0);
}

TEST_F(Values, FaultyValueExchangesGiveTheirCode) {
  struct Case {
    const char* fault;
    int result;
    bool exchangeEnded;  // the sensor finished its side (else it still waits for digits)
  };
  const Case cases[] = {
      {"value-echo-wrong", -4, true}, {"value-final-wrong", -6, true}, {"no-answer", -1, false},
      {"wrong-answer", -1, false},    {"no-echo", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StartSensor(3, {"--fault", c.fault});
    EXPECT_EQ(COM_SendeLaserWert(6699), c.result);
    // Whatever the broken exchange left in the queue does not disturb the next one.
    if (c.exchangeEnded) {
      EXPECT_EQ(COM_SendeAnalogWert(6699), 0);
    }
  }
}

TEST_F(Values, OutOfRangeValuesAreRefusedWithoutTraffic) {
  SimulatedSensor& sim = StartSensor(3);
  for (int value : {-1, 65536, 0x12345}) {
    EXPECT_EQ(COM_SendeLaserWert(value), -1) << value;
    EXPECT_EQ(COM_SendeAnalogWert(value), -1) << value;
  }
  EXPECT_EQ(BytesArrivingWithin(0.2), 0);
  EXPECT_TRUE(sim.commandLog().empty());
}

TEST_F(Values, FactoryResetRestoresTheSensorRecord) {
  SimulatedSensor& sim = StartSensor(3);
  const std::vector<unsigned> factory = sim.parameterWords();
  ASSERT_EQ(COM_LeseParameter(), 0);
  glbParameter.range_up = 1999;
  ASSERT_EQ(COM_SchreibeParameter(), 0);
  ASSERT_NE(sim.parameterWords(), factory);
  EXPECT_EQ(COM_SchreibeFactorySettings(), 0);
  EXPECT_EQ(sim.parameterWords(), factory);
}

TEST_F(Values, FactoryResetWithoutAnswerFails) {
  for (const char* fault : {"no-answer", "wrong-echo@3"}) {
    SCOPED_TRACE(fault);
    StartSensor(3, {"--fault", fault});
    EXPECT_EQ(COM_SchreibeFactorySettings(), -1);
  }
}

}  // namespace
