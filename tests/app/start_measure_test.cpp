// The live measurement: axis set-up for the device type, the sweep over 100 points with its
// emptied graph at the wrap, clipping of the plot only, stopping, demo values and the value
// errors, in demo mode and against the simulator.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

#include "start_fixture.h"

namespace {

using start_test::ReadLines;
using start_test::ValueOf;

class MeasureTest : public start_test::StartWindowTest {
 protected:
  // Parses a recorded value written with a comma (German interface).
  static double Parse(const std::string& text) {
    std::string s = text;
    for (char& c : s)
      if (c == ',') c = '.';
    return std::strtod(s.c_str(), nullptr);
  }

  std::vector<UiPlot> Plots() const { return UiGetGraphPlots(panel_, STARTPANEL_GRAPH); }

  static std::vector<UiPlot> Points(const std::vector<UiPlot>& plots) {
    std::vector<UiPlot> out;
    for (const UiPlot& p : plots)
      if (!p.isLine) out.push_back(p);
    return out;
  }
  static std::vector<UiPlot> Lines(const std::vector<UiPlot>& plots) {
    std::vector<UiPlot> out;
    for (const UiPlot& p : plots)
      if (p.isLine) out.push_back(p);
    return out;
  }

  // The recorded values of one file (header and empty line skipped).
  static std::vector<double> Recorded(const std::string& path) {
    std::vector<double> values;
    auto lines = ReadLines(path);
    for (std::size_t i = 2; i < lines.size(); ++i) values.push_back(Parse(ValueOf(lines[i])));
    return values;
  }

  std::string File(const std::string& name) const { return home_.root() + "/" + name; }
};

// ---- Axis set-up ------------------------------------------------------------------------

struct AxisCase {
  int d, min, max;
  double bottom, top;
  int divisions;
};

TEST_F(MeasureTest, AxisFollowsTheDeviceType) {
  OpenStartWindow();  // demo mode
  const AxisCase cases[] = {
      {0, 100, 2000, 0, 2000, 10},        {1, 1000, 6000, 100.0, 600.0, 5},
      {1, 1200, 14000, 0.0, 1500.0, 10},  {1, 150, 1500, 15.0, 150.0, 9},
      {2, 5000, 20000, 40.00, 200.00, 8},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " range " << c.min << ".." << c.max);
    glb_vorgaben.presets.decimals = c.d;
    glb_vorgaben.presets.min_distance = c.min;
    glb_vorgaben.presets.max_distance = c.max;
    UiPlotPoint(panel_, STARTPANEL_GRAPH, 1, 1, PLOT_SOLID_CIRCLE, 0xFF0000);
    UiSetCtrlDouble(panel_, STARTPANEL_MESSWERT, 42.0);
    PRG_SkaliereMesswertAnzeigen();

    double xMin, xMax, yMin, yMax;
    ASSERT_EQ(UiGetAxisRange(panel_, STARTPANEL_GRAPH, &xMin, &xMax, &yMin, &yMax), 0);
    EXPECT_DOUBLE_EQ(yMin, c.bottom);
    EXPECT_DOUBLE_EQ(yMax, c.top);
    EXPECT_EQ(xMin, 0);  // the x axis keeps its definition
    EXPECT_EQ(xMax, 100);
    EXPECT_EQ(UiGetYDivisions(panel_, STARTPANEL_GRAPH), c.divisions);
    EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_MESSWERT), c.d);
    EXPECT_EQ(ShownValue(), 0.0);
    EXPECT_TRUE(Plots().empty());
  }
  std::string type;
  UiGetCtrlString(panel_, STARTPANEL_TYP, &type);
  EXPECT_EQ(type, "QVS B - Demo-Mode");
}

TEST(StepTable, RaisesToTheNextGreaterEntry) {
  const std::pair<int, int> cases[] = {
      {500, 1000}, {499, 500},     {190, 200},      {0, 10},          {-40, 10},
      {10, 15},    {25000, 50000}, {99999, 100000}, {100000, 100000}, {250000, 100000},
  };
  for (auto [step, raised] : cases) {
    int s = step;
    PRG_SetzeAufNaechsteStufe(&s);
    EXPECT_EQ(s, raised) << "step " << step;
  }
}

// ---- Demo mode: the sweep, its wrap and stopping ------------------------------------------

// Demo values come no faster than a sensor's at 38400 baud (640 a second), however fast the
// loop could draw them: a recording in demo mode fills its files as a real one does. (The
// loop's own rate, paced and unpaced, is a figure of bench/measure_bench.)
TEST_F(MeasureTest, DemoValuesComeAtTheLineRateOfASensor) {
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 1);
  ASSERT_TRUE(ChooseRecordingFile(File("paced.csv")));
  const auto start = std::chrono::steady_clock::now();
  Measure(
      [&] { return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(500); });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t n = Recorded(File("paced.csv")).size();
  EXPECT_GT(n, 0u);
  // One value every 1.5625 ms from the start on, the first at once.
  EXPECT_LE(static_cast<double>(n), seconds / 0.0015625 + 1)
      << n << " values in " << seconds << " s";
}

TEST_F(MeasureTest, DemoSweepWrapsToAnEmptiedGraphAndStopsAfterThePassInProgress) {
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 1);
  ASSERT_TRUE(ChooseRecordingFile(File("demo.csv")));
  MeasureValues(150);

  const std::vector<double> values = Recorded(File("demo.csv"));
  const int n = static_cast<int>(values.size());
  ASSERT_GT(n, 100);
  ASSERT_LT(n, 200) << "the stop came late; the wrapped sweep cannot be checked";
  for (double v : values) {
    EXPECT_EQ(v, std::floor(v));
    EXPECT_GE(v, 150);
    EXPECT_LE(v, 1999);
  }
  // The last value of the stopped pass is shown, recorded and plotted.
  EXPECT_EQ(ShownValue(), values.back());

  // Only the second sweep is on the graph: values 101..n at x = 0..n-101, no line into x = 0.
  const auto plots = Plots();
  const auto points = Points(plots);
  const auto lines = Lines(plots);
  ASSERT_EQ(static_cast<int>(points.size()), n - 100);
  for (int i = 0; i < n - 100; ++i) {
    EXPECT_EQ(points[i].x1, i);
    EXPECT_EQ(points[i].y1, values[100 + i]);
    EXPECT_EQ(points[i].style, PLOT_SOLID_CIRCLE);
    EXPECT_EQ(points[i].colour, 0xFF0000);
  }
  ASSERT_EQ(static_cast<int>(lines.size()), n - 101);
  for (int i = 0; i < n - 101; ++i) {
    EXPECT_EQ(lines[i].x1, i);
    EXPECT_EQ(lines[i].x2, i + 1);
    EXPECT_EQ(lines[i].y1, values[100 + i]);
    EXPECT_EQ(lines[i].y2, values[101 + i]);
    EXPECT_EQ(lines[i].colour, 0xFF0000);
  }
  // Back to idle; the recording file was closed.
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_START));
  EXPECT_TRUE(UiGetCtrlDimmed(panel_, STARTPANEL_STOP));
}

TEST_F(MeasureTest, ANewMeasurementStartsOnAnEmptyGraphAndClearsTheStatus) {
  OpenStartWindow();
  UiSetCtrlString(panel_, STARTPANEL_MELDUNG, "old");
  UiPlotPoint(panel_, STARTPANEL_GRAPH, 50, 500, PLOT_SOLID_CIRCLE, 0xFF0000);
  int passes = 0;
  Measure([&] { return ++passes >= 3; });
  EXPECT_EQ(Status(), "");
  const auto points = Points(Plots());
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.front().x1, 0);
  for (const UiPlot& p : points) EXPECT_NE(p.x1, 50);
}

// ---- Against the simulator --------------------------------------------------------------

TEST_F(MeasureTest, ClipsOnlyThePlotAtBothAxisLimits) {
  // d = 1, range 1000..10000: the axis runs from 100.0 to 1000.0 mm.
  auto sensor = Sensor(1, {"--article", "61030061", "--values", "500,20000,5000"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_TRUE(ChooseRecordingFile(File("clip.csv")));
  std::map<int, double> shown;  // by line number of the value
  Measure([&] {
    if (AnzahlZeilen > 1) shown[AnzahlZeilen - 1] = ShownValue();
    return AnzahlZeilen > 3;
  });
  const std::vector<double> values = Recorded(File("clip.csv"));
  ASSERT_GE(values.size(), 3u);
  const auto points = Points(Plots());
  ASSERT_EQ(points.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double measured = values[i];
    const double plotted = measured < 100.0 ? 100.0 : measured > 1000.0 ? 1000.0 : measured;
    EXPECT_DOUBLE_EQ(points[i].y1, plotted) << "value " << i;
  }
  // The three values of the cycle, unclipped where they are shown and recorded.
  std::vector<double> first(values.begin(), values.begin() + 3);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<double>{50.0, 500.0, 2000.0}));
  ASSERT_FALSE(shown.empty());
  for (auto [line, value] : shown) EXPECT_DOUBLE_EQ(value, values[line - 1]) << "line " << line;
}

// The unpaced simulator answers far faster than the display's frames: the window draws some of
// the values only, yet every value is recorded in order and the last one reaches the screen.
TEST_F(MeasureTest, ABurstFasterThanFramesIsRecordedWholeAndEndsWithItsLastValueOnScreen) {
  // d = 1, axis 100.0 to 1000.0 mm: no value is clipped.
  const std::vector<double> cycle = {101.1, 202.2, 303.3, 404.4, 505.5, 606.6, 707.7};
  auto sensor =
      Sensor(1, {"--article", "61030061", "--values", "1011,2022,3033,4044,5055,6066,7077"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_EQ(glb_vorgaben.presets.decimals, 1);
  ASSERT_TRUE(ChooseRecordingFile(File("burst.csv")));
  const auto start = std::chrono::steady_clock::now();
  MeasureValues(1050);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const std::vector<double> values = Recorded(File("burst.csv"));
  ASSERT_GE(values.size(), 1050u);
  ASSERT_GT(values.size() / seconds, 2 * 60.0) << "not faster than the frames";
  auto at = std::find(cycle.begin(), cycle.end(), values.front());
  ASSERT_NE(at, cycle.end());
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_DOUBLE_EQ(values[i], cycle[(at - cycle.begin() + i) % cycle.size()]) << "value " << i;
  }
  // The last value is shown and plotted; within a few frames it is on the screen as well.
  EXPECT_EQ(ShownValue(), values.back());
  const auto points = Points(Plots());
  ASSERT_EQ(points.size(), values.size() % 100);
  ASSERT_FALSE(points.empty());
  EXPECT_DOUBLE_EQ(points.back().y1, values.back());
  UiTestProcessFor(0.1);
  EXPECT_TRUE(UiTestShownAsDrawn(panel_, STARTPANEL_MESSWERT));
  EXPECT_TRUE(UiTestShownAsDrawn(panel_, STARTPANEL_GRAPH));
}

TEST_F(MeasureTest, HundredthsShowTheRawValueScaled) {
  auto sensor = Sensor(1, {"--article", "61040041", "--value", "12345"});
  OpenStartWindow();
  ASSERT_EQ(glb_vorgaben.presets.decimals, 2);
  ASSERT_TRUE(ChooseRecordingFile(File("d2.csv")));
  Measure([] { return true; });
  EXPECT_DOUBLE_EQ(ShownValue(), 123.45);
  EXPECT_EQ(UiGetCtrlPrecision(panel_, STARTPANEL_MESSWERT), 2);
  auto lines = ReadLines(File("d2.csv"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "     1;123,45");
  const auto commands = sensor->commandLog();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "M"), commands.end());
}

// A sensor in the wrong output format answers every request with its four digits and a line
// end. On the paced line the surplus byte comes a character time after the digits, and only
// the strict check of the first value sees it: the measurement ends there, recording nothing.
TEST_F(MeasureTest, ASensorThatEndsEveryValueWithALineEndStopsAtTheFirstValue) {
  auto sensor = Sensor(1, {"--pace", "--value", "1234", "--fault", "value-5-bytes@always"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_TRUE(ChooseRecordingFile(File("format.csv")));
  sensor->clearLog();

  Measure([] { return false; });
  EXPECT_EQ(Status(), glb_texte[141]);
  EXPECT_TRUE(Recorded(File("format.csv")).empty());
  EXPECT_EQ(ShownValue(), 0.0);
  // The start connects again (its probe fails on the surplus byte as well, and the wake-up
  // follows); after the parameters one value was requested.
  const auto log = sensor->commandLog();
  const auto parameters = std::find(log.rbegin(), log.rend(), "RP");
  ASSERT_NE(parameters, log.rend()) << ::testing::PrintToString(log);
  EXPECT_EQ(std::count(log.rbegin(), parameters, "M"), 1) << ::testing::PrintToString(log);
}

// A single surplus byte in the middle of a measurement, on the paced line, is never taken for a
// digit. Either the strict check of its value or the next request's echo meets it, and the
// measurement ends with text 141; or the next request's discarding took it first, and the
// measurement goes on. Every recorded value is the sensor's.
TEST_F(MeasureTest, ASingleSurplusByteInTheMiddleNeverGivesAWrongValue) {
  // The sensor counts the probes of opening the window and of the start: its 60th answer is
  // the measurement's 58th value.
  auto sensor = Sensor(1, {"--pace", "--value", "1234", "--fault", "value-5-bytes@60"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_TRUE(ChooseRecordingFile(File("stray.csv")));

  MeasureValues(200);
  const std::vector<double> values = Recorded(File("stray.csv"));
  for (double v : values) ASSERT_EQ(v, 1234.0);
  if (Status() == glb_texte[141]) {
    EXPECT_GE(values.size(), 57u);
    EXPECT_LE(values.size(), 58u);
  } else {
    // The stop is pressed once the file holds 200 values; it may take effect at once.
    EXPECT_GE(values.size(), 200u) << Status();
  }
}

// While measuring, the status line shows the achieved rate about once a second; at Stop it
// stays as it was last shown. The rate is the one the sensor saw requested.
TEST_F(MeasureTest, TheAchievedRateIsShownAboutOnceASecondAndStaysAtStop) {
  auto sensor = Sensor(1, {"--pace", "--value", "1234"});
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  sensor->clearLog();
  const std::string unit = std::string(" ") + glb_texte[188];
  std::vector<std::string> shown;
  const auto start = std::chrono::steady_clock::now();
  double firstShownAfter = -1;
  Measure([&] {
    const std::string status = Status();
    if (!status.empty() && (shown.empty() || shown.back() != status)) {
      if (shown.empty())
        firstShownAfter =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      shown.push_back(status);
    }
    return shown.size() >= 2;
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GE(firstShownAfter, 0.9);
  EXPECT_LT(firstShownAfter, 1.5);
  const auto log = sensor->commandLog();
  const double requested = std::count(log.begin(), log.end(), "M") / seconds;
  // Each figure is the rate of its own second; a slowed build (sanitizers) may differ much
  // from one second to the next, so their mean is held against the whole measurement's rate.
  double sum = 0;
  for (const std::string& text : shown) {
    SCOPED_TRACE(text);
    ASSERT_GT(text.size(), unit.size());
    EXPECT_EQ(text.substr(text.size() - unit.size()), unit);
    const double rate = std::stod(text.substr(0, text.size() - unit.size()));
    EXPECT_GT(rate, 0);
    sum += rate;
  }
  EXPECT_NEAR(sum / shown.size(), requested, 0.35 * requested);
  EXPECT_EQ(Status(), shown.back());
  UiTestProcessFor(1.2);
  EXPECT_EQ(Status(), shown.back()) << "the rate changed after the stop";
}

// A message that someone else puts into the status line during the measurement stays there.
TEST_F(MeasureTest, TheRateLeavesAnotherMessageInTheStatusLine) {
  OpenStartWindow();  // demo mode: the rate comes from the drawing alone
  ASSERT_EQ(glb_demo_mode, 1);
  const auto start = std::chrono::steady_clock::now();
  Measure([&] {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 0.2 && Status().empty()) UiSetCtrlString(panel_, STARTPANEL_MELDUNG, "other");
    return seconds > 1.5;
  });
  EXPECT_EQ(Status(), "other");
}

TEST_F(MeasureTest, AFailingValueRequestEndsWithTheLastGoodValueShown) {
  // Every value request of the sixth on is answered with a text that is not hexadecimal.
  std::vector<std::string> faults;
  for (int k = 6; k <= 40; ++k)
    faults.insert(faults.end(), {"--fault", "value-nonhex=ZZZZ@" + std::to_string(k)});
  std::vector<std::string> args = {"--values", "101,102,103,104,105,106,107,108,109,110"};
  args.insert(args.end(), faults.begin(), faults.end());
  auto sensor = Sensor(1, args);
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  ASSERT_TRUE(ChooseRecordingFile(File("fail.csv")));

  // Ends by itself; a stop is never pressed.
  Measure([] { return false; });
  EXPECT_EQ(Status(), glb_texte[141]);
  const std::vector<double> values = Recorded(File("fail.csv"));
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(ShownValue(), values.back());
  EXPECT_EQ(fp, nullptr);
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
  EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_START));
  EXPECT_TRUE(UiGetCtrlDimmed(panel_, STARTPANEL_STOP));
  EXPECT_FALSE(UiGetMenuDimmed(glb_system.menu_bar, ST_OPTIONEN));
}

}  // namespace
