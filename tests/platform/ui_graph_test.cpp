// The graph control (axes, plots, deleting with and without drawing) and printing a control.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

// Exercises the graph control on the main test panel at three levels: the stored axes and plots,
// the pixels of a rendered panel, and the file made by printing. Tests that need something drawn
// start with ShowMain, while the axis test only loads the panel. Centre and Grab turn a rendering
// into positions that can be compared. The class adds nothing to its base and serves to give these
// tests their own suite name.
class UiGraph : public UiFixture {};

TEST_F(UiGraph, AxesFromTheDefinitionAndManualYRange) {
  // The panel is never shown: axis settings can be read and changed as soon as it is loaded.
  int p = Load(kMain);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ASSERT_EQ(UiGetAxisRange(p, kGraph, &x0, &x1, &y0, &y1), kUiOk);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 100);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(y1, 1000);
  ASSERT_EQ(UiSetYAxisRange(p, kGraph, 30, 250), kUiOk);
  UiGetAxisRange(p, kGraph, &x0, &x1, &y0, &y1);
  EXPECT_EQ(x1, 100);  // x unchanged
  EXPECT_EQ(y0, 30);
  EXPECT_EQ(y1, 250);
  // A range needs its minimum strictly below its maximum, so both an empty and a reversed one are
  // refused.
  EXPECT_EQ(UiSetYAxisRange(p, kGraph, 5, 5), kUiFailed);
  EXPECT_EQ(UiSetYAxisRange(p, kGraph, 9, 1), kUiFailed);

  EXPECT_EQ(UiSetYDivisions(p, kGraph, 8), kUiOk);
  EXPECT_EQ(UiGetYDivisions(p, kGraph), 8);
  EXPECT_EQ(UiSetYDivisions(p, kGraph, 0), kUiFailed);
  EXPECT_EQ(UiGetXAxisName(p, kGraph), "time");
  UiSetXAxisName(p, kGraph, "Zeit");
  UiSetYAxisName(p, kGraph, "Entfernung [mm]");
  EXPECT_EQ(UiGetXAxisName(p, kGraph), "Zeit");
  EXPECT_EQ(UiGetYAxisName(p, kGraph), "Entfernung [mm]");
}

TEST_F(UiGraph, PlotsAreKeptInOrderAndDeletedAll) {
  int p = ShowMain();
  int a = UiPlotPoint(p, kGraph, 10, 500, PLOT_SOLID_CIRCLE, 0xFF0000);
  int b = UiPlotLine(p, kGraph, 10, 500, 20, 600, 0x00FF00);
  EXPECT_GT(a, 0);
  // Plot handles are positive and grow with each plot.
  EXPECT_GT(b, a);
  // A refused plot must leave no entry behind, which the size of 2 below confirms.
  EXPECT_EQ(UiPlotPoint(p, kGraph, std::nan(""), 1, PLOT_SOLID_CIRCLE, 0), kUiFailed);
  auto plots = UiGetGraphPlots(p, kGraph);
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_FALSE(plots[0].isLine);
  EXPECT_EQ(plots[0].x1, 10);
  EXPECT_EQ(plots[0].y1, 500);
  EXPECT_EQ(plots[0].style, PLOT_SOLID_CIRCLE);
  EXPECT_EQ(plots[0].colour, 0xFF0000);
  EXPECT_TRUE(plots[1].isLine);
  EXPECT_EQ(plots[1].x2, 20);
  EXPECT_EQ(plots[1].y2, 600);

  // The first pass also removes the two earlier plots. Each pass adds a point first, so there is
  // something to delete in both modes.
  for (bool now : {true, false}) {
    UiPlotPoint(p, kGraph, 50, 50, PLOT_SOLID_SQUARE, 0x0000FF);
    EXPECT_EQ(UiDeleteGraphPlots(p, kGraph, now), kUiOk);
    EXPECT_TRUE(UiGetGraphPlots(p, kGraph).empty());
  }
}

// Centre of the pixels of one colour in a rendering of the panel; (-1, -1) when none.
QPointF Centre(const QImage& image, QColor colour) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Only exact matches count, so blended edge pixels are left out.
      if (image.pixelColor(x, y) == colour) {
        sx += x;
        sy += y;
        ++n;
      }
    }
  }
  // Pixels at x 10, 11 and 12 give 11. Without a match the division would be 0/0; -1 cannot be a
  // real centre because pixel positions start at 0.
  return n == 0 ? QPointF(-1, -1) : QPointF(sx / n, sy / n);
}

// Goes through a PNG file. If it cannot be read the image is null with size 0, and Centre reports
// no match.
QImage Grab(int panel, const std::string& png) {
  EXPECT_TRUE(UiTestGrab(panel, png));
  return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
}

TEST_F(UiGraph, PointsAppearWhereTheyBelongAndGoWhenDeleted) {
  int p = ShowMain();
  std::string png = home_.root() + "/graph.png";
  // Corners of the axes in green and blue, the middle in red.
  UiPlotPoint(p, kGraph, 0, 0, PLOT_SOLID_SQUARE, 0x00FF00);
  UiPlotPoint(p, kGraph, 100, 1000, PLOT_SOLID_SQUARE, 0x0000FF);
  UiPlotPoint(p, kGraph, 50, 500, PLOT_SOLID_SQUARE, 0xFF0000);
  UiProcessDrawEvents();
  QImage image = Grab(p, png);
  QPointF low = Centre(image, QColor(0, 255, 0));
  QPointF high = Centre(image, QColor(0, 0, 255));
  QPointF mid = Centre(image, QColor(255, 0, 0));
  // Stops here if no red was found, since the comparisons below would then work on -1.
  ASSERT_GE(mid.x(), 0);
  // Image rows count downwards, so the larger value has the smaller pixel y.
  EXPECT_LT(high.y(), low.y());  // y grows upwards
  EXPECT_GT(high.x(), low.x() + 50);
  // (50, 500) is halfway along both axes. With corners at x 40 and 340 the red centre must lie
  // within 3 pixels of 190.
  EXPECT_NEAR(mid.x(), (low.x() + high.x()) / 2, 3);
  EXPECT_NEAR(mid.y(), (low.y() + high.y()) / 2, 3);

  UiDeleteGraphPlots(p, kGraph, true);
  EXPECT_LT(Centre(Grab(p, png), QColor(255, 0, 0)).x(), 0);
}

// A loop that plots and polls as fast as it can (as the live measurement does) gets at most
// one frame a display refresh drawn; the last plots reach the screen with the next frame, and
// drawing asked for now is not held back.
TEST_F(UiGraph, APlotBurstDrawsAtMostOneFrameADisplayRefreshAndEndsOnScreen) {
  int p = ShowMain();
  // Finishes drawing left over from showing the panel, so it is not counted in the burst.
  UiProcessDrawEvents();
  const long before = UiTestFramesDrawn(p);
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  long plotted = 0;
  while (elapsed < 0.3) {
    // The remainders keep points inside the axes: the plot numbered 30 goes to x 30, y 110.
    UiPlotPoint(p, kGraph, plotted % 100, (plotted * 37) % 1000, PLOT_SOLID_CIRCLE, 0xFF0000);
    // Deleting without drawing keeps the list at 100 plots or fewer, so the cost of a frame stays
    // bounded.
    if (++plotted % 100 == 0) UiDeleteGraphPlots(p, kGraph, false);
    int panel = 0, control = 0;
    UiGetUserEvent(&panel, &control);
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const long frames = UiTestFramesDrawn(p) - before;
  EXPECT_GE(frames, 1);
  // Uses the measured time, as the last round may overrun: 0.31 s allows 18 frames at 60 a second
  // plus one for a partial interval.
  EXPECT_LE(frames, static_cast<long>(elapsed * 60) + 1) << plotted << " plots";
  // 50 ms spans about three refreshes at that rate, enough for the held-back frame.
  UiTestProcessFor(0.05);
  EXPECT_TRUE(UiTestShownAsDrawn(p, kGraph));

  UiPlotPoint(p, kGraph, 50, 500, PLOT_SOLID_SQUARE, 0x0000FF);
  UiProcessDrawEvents();
  EXPECT_TRUE(UiTestShownAsDrawn(p, kGraph));
}

TEST_F(UiGraph, PrintingIntoAFileProducesAPdfPage) {
  int p = ShowMain();
  std::string pdf = home_.root() + "/print.pdf";
  UiTestSetPrintFile(pdf);
  UiPlotLine(p, kGraph, 0, 0, 100, 1000, 0xFF0000);
  EXPECT_EQ(UiPrintCtrl(p, kGraph), kUiOk);
  // Comes before the ASSERT below, which could leave the test early with the print file still set.
  UiTestSetPrintFile("");
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_TRUE(bytes.contains("/Type /Page"));
  EXPECT_EQ(UiPrintCtrl(p, kTick), kUiBadAttribute);  // a timer has nothing to print
}

TEST_F(UiGraph, WithoutAPrinterNothingIsPrinted) {
  // With a default printer the call could succeed and put out a real page, so the test only runs
  // without one.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
  int p = ShowMain();
  UiTestSetPrintFile("");
  EXPECT_LT(UiPrintCtrl(p, kGraph), 0);
}

}  // namespace
