// Statistics of the live measurement: the one-pass figures themselves, and the start window's
// fields against figures computed from the values the simulator logged, empty until a
// measurement has values and whenever the value display is cleared, reset at Start, kept at
// Stop and updated no more often than the display's frames; mean and sigma with two more
// decimals than the values.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/QVSB_STAR_statistik.h"
#include "start_fixture.h"

namespace {

struct Figures {
  long count = 0;
  double minimum = 0, maximum = 0, mean = 0, sigma = 0;
};

// Two passes over stored values: the textbook way the one-pass figures must agree with.
Figures Reference(const std::vector<double>& values) {
  Figures f;
  f.count = static_cast<long>(values.size());
  if (values.empty()) return f;
  f.minimum = *std::min_element(values.begin(), values.end());
  f.maximum = *std::max_element(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  f.mean = sum / values.size();
  double squares = 0;
  for (double v : values) squares += (v - f.mean) * (v - f.mean);
  f.sigma = values.size() > 1 ? std::sqrt(squares / (values.size() - 1)) : 0.0;
  return f;
}

TEST(Messstatistik, FiguresOfSmallSetsAndOfValuesFarFromZero) {
  const struct {
    const char* what;
    std::vector<double> values;
    Figures expected;
  } cases[] = {
      {"none", {}, {0, 0, 0, 0, 0}},
      {"one value has no spread", {12.5}, {1, 12.5, 12.5, 12.5, 0}},
      {"negative values", {-3, -1, -2}, {3, -3, -1, -2, 1}},
      {"sample deviation (n - 1)", {2, 4, 4, 4, 5, 5, 7, 9}, {8, 2, 9, 5, std::sqrt(32.0 / 7)}},
      // Summing squares loses every digit of the spread here; the one-pass update keeps it.
      {"far from zero",
       {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16},
       {4, 1e9 + 4, 1e9 + 16, 1e9 + 10, std::sqrt(30.0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    STA_Messstatistik s;
    s.hinzufuegen(99);  // forgotten by the reset
    s.zuruecksetzen();
    for (double v : c.values) s.hinzufuegen(v);
    EXPECT_EQ(s.anzahl(), c.expected.count);
    EXPECT_DOUBLE_EQ(s.minimum(), c.expected.minimum);
    EXPECT_DOUBLE_EQ(s.maximum(), c.expected.maximum);
    EXPECT_DOUBLE_EQ(s.mittelwert(), c.expected.mean);
    EXPECT_NEAR(s.sigma(), c.expected.sigma, 1e-9);
  }
}

class StatisticsTest : public start_test::StartWindowTest {
 protected:
  double field(int control) const {
    double v = -1;
    EXPECT_EQ(UiGetCtrlDouble(panel_, control, &v), kUiOk);
    return v;
  }
  Figures shown() const {
    return {std::lround(field(STARTPANEL_ANZAHL)), field(STARTPANEL_MINIMUM),
            field(STARTPANEL_MAXIMUM), field(STARTPANEL_MITTELWERT), field(STARTPANEL_SIGMA)};
  }

  // The last `count` values the simulator sent, in mm (d = 2).
  static std::vector<double> LastSent(const SimulatedSensor& sensor, long count) {
    const std::vector<unsigned> sent = sensor.valuesSent();
    EXPECT_GE(static_cast<long>(sent.size()), count);
    std::vector<double> values;
    for (auto it = sent.end() - std::min<long>(count, sent.size()); it != sent.end(); ++it)
      values.push_back(*it / 100.0);
    return values;
  }

  // The fields show `expected` in the display's two decimals.
  void expectShown(const Figures& expected) const {
    const Figures f = shown();
    EXPECT_EQ(f.count, expected.count);
    EXPECT_NEAR(f.minimum, expected.minimum, 0.0051);
    EXPECT_NEAR(f.maximum, expected.maximum, 0.0051);
    EXPECT_NEAR(f.mean, expected.mean, 0.0051);
    EXPECT_NEAR(f.sigma, expected.sigma, 0.0051);
  }
};

TEST_F(StatisticsTest, TenThousandValuesOfTheSimulatorGiveItsFiguresInTheDisplaysDecimals) {
  // d = 2: the simulator's ramp of raw values reads 1.00 to 20.00 mm.
  auto sensor = Sensor(1, {"--article", "61040041"});
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  const struct {
    int control;
    const char* label;
  } labels[] = {{STARTPANEL_ANZAHL, "Count"},
                {STARTPANEL_MINIMUM, "Min"},
                {STARTPANEL_MAXIMUM, "Max"},
                {STARTPANEL_MITTELWERT, "Mean"},
                {STARTPANEL_SIGMA, "σ"}};
  for (const auto& l : labels) EXPECT_EQ(UiGetCtrlLabel(panel_, l.control), l.label);

  // Every change of the count field the loop's polls can see, and how long they looked.
  std::set<long> countsSeen;
  const auto start = std::chrono::steady_clock::now();
  long passes = 0;
  Measure([&] {
    ++passes;
    countsSeen.insert(std::lround(field(STARTPANEL_ANZAHL)));
    return field(STARTPANEL_ANZAHL) >= 10000;
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const Figures final = shown();
  ASSERT_GE(final.count, 10000);
  EXPECT_LE(final.count, passes + 1);
  expectShown(Reference(LastSent(*sensor, final.count)));
  EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_MINIMUM), 2);
  EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_MITTELWERT), 4);
  EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_SIGMA), 4);
  EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_ANZAHL), 0);
  // Far more values than frames: the fields changed at most once per frame (1/60 s).
  EXPECT_GT(passes, 2 * static_cast<long>(countsSeen.size()));
  EXPECT_LE(static_cast<double>(countsSeen.size()), seconds * 60 + 2)
      << countsSeen.size() << " updates in " << seconds << " s";

  // Stopped, the figures stay as the measurement left them.
  UiTestProcessFor(0.2);
  expectShown(final);

  // The next Start begins afresh.
  Measure([&] { return field(STARTPANEL_ANZAHL) >= 50; });
  const Figures second = shown();
  EXPECT_LT(second.count, final.count);
  expectShown(Reference(LastSent(*sensor, second.count)));
}

// The five statistics fields as the window shows them.
std::vector<std::string> ShownStatistics(int panel) {
  std::vector<std::string> shown;
  for (int control : {STARTPANEL_ANZAHL, STARTPANEL_MINIMUM, STARTPANEL_MAXIMUM,
                      STARTPANEL_MITTELWERT, STARTPANEL_SIGMA})
    shown.push_back(UiTestShownText(panel, control));
  return shown;
}

// Values that differ only in their last digit: the noise shows in the two extra decimals of
// mean and sigma (1000.50 and 0.50, not 1000 and 1). Before the first measurement and once the
// value display is cleared (a reconnect, the parameter window closing) no figure is shown.
TEST_F(StatisticsTest, EmptyUntilValuesCameAndMeanAndSigmaWithTwoMoreDecimals) {
  auto sensor = Sensor(1, {"--article", "12345678", "--values", "1000,1001"});
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  UiSetDecimalSeparator('.');
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  const std::vector<std::string> empty(5, "");
  UiTestProcessFor(0.05);
  EXPECT_EQ(ShownStatistics(panel_), empty) << "figures before the first measurement";

  Measure([&] { return field(STARTPANEL_ANZAHL) >= 400; });
  UiTestProcessFor(0.05);
  const std::vector<std::string> after = ShownStatistics(panel_);
  EXPECT_EQ(after[1], "1000");
  EXPECT_EQ(after[2], "1001");
  EXPECT_EQ(after[3], "1000.50");
  EXPECT_EQ(after[4], "0.50");

  PRG_SkaliereMesswertAnzeigen();
  UiTestProcessFor(0.05);
  EXPECT_EQ(ShownStatistics(panel_), empty) << "figures left after the display was cleared";
  // A change of the separator writes numbers anew, but not into empty fields.
  UiSetDecimalSeparator(',');
  EXPECT_EQ(ShownStatistics(panel_), empty);
  UiSetDecimalSeparator('.');
}

TEST_F(StatisticsTest, DemoValuesAreCountedAndLabelledInGerman) {
  OpenStartWindow();  // demo mode, d = 0
  ASSERT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(UiGetCtrlLabel(panel_, STARTPANEL_ANZAHL), "Anzahl");
  EXPECT_EQ(UiGetCtrlLabel(panel_, STARTPANEL_MITTELWERT), "Mittelwert");
  Measure([&] { return field(STARTPANEL_ANZAHL) >= 500; });
  const Figures f = shown();
  // The demo's values lie in 150 to 1999; the last value shown was taken too.
  EXPECT_GE(f.count, 500);
  EXPECT_GE(f.minimum, 150);
  EXPECT_LE(f.maximum, 1999);
  EXPECT_GT(f.sigma, 100);  // uniform over 1850 mm: about 534
  EXPECT_NEAR(f.mean, 1075, 150);
}

}  // namespace
