// Graph plotting rate on the offscreen platform: a live graph of 100 points joined by lines that
// wraps to the left edge (all plots deleted) every 100 values, with the pending drawing done
// after every point, as the measurement loop does. Prints points per second, the same without
// drawing, and the share of the time that drawing costs.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gui/ui_runtime.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPanel = 9900;
constexpr int kGraph = 1;

const std::vector<PanelDef>& Panels() {
  static const std::vector<PanelDef> panels = {{kPanel,
                                                "BENCH",
                                                "Graph bench",
                                                670,
                                                1000,
                                                0,
                                                nullptr,
                                                {{.id = kGraph,
                                                  .constant = "BENCH_GRAPH",
                                                  .kind = CtrlKind::Graph,
                                                  .mode = CtrlMode::Indicator,
                                                  .data = CtrlData::None,
                                                  .callback = nullptr,
                                                  .label = nullptr,
                                                  .xName = "time",
                                                  .yName = "distance",
                                                  .xMin = 0,
                                                  .xMax = 100,
                                                  .yMin = 0,
                                                  .yMax = 1000}}}};
  return panels;
}

// Plots `values` live values; returns the values per second.
double Run(int panel, int values, bool draw) {
  auto start = Clock::now();
  double lastY = 0;
  for (int i = 0; i < values; ++i) {
    int x = i % 100;
    double y = 500 + 400 * std::sin(i * 0.07);
    if (x == 0) UiDeleteGraphPlots(panel, kGraph, false);
    UiPlotPoint(panel, kGraph, x, y, PLOT_SOLID_CIRCLE, 0xFF0000);
    if (x > 0) UiPlotLine(panel, kGraph, x - 1, lastY, x, y, 0xFFFF00);
    lastY = y;
    if (draw) UiProcessDrawEvents();
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return values / seconds;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TempSettingsHome home;
  static char name[] = "ui_graph_bench";
  static char* argv[] = {name, nullptr};
  if (UiInit(1, argv) != 0) {
    std::printf("no user-interface platform\n");
    return 1;
  }
  UiAddDefinitions(&Panels(), nullptr);
  int panel = UiLoadPanel(0, kPanel);
  UiDisplayPanel(panel);
  UiProcessDrawEvents();

  Run(panel, 200, true);  // warm-up
  const int values = 5000;
  double drawn = Run(panel, values, true);
  double plain = Run(panel, values, false);
  std::printf("graph 1000x670, 100 points + 99 lines, wrap every 100 values\n");
  std::printf("  with drawing after every point: %8.0f points/s (%.1f us per point)\n", drawn,
              1e6 / drawn);
  std::printf("  plotting only:                  %8.0f points/s\n", plain);
  std::printf("  ratio to the 1000 values/s needed: %.1f\n", drawn / 1000.0);
  std::printf("  drawing share of the time:         %.0f %%\n", 100.0 * (1 - drawn / plain));
  UiDiscardPanel(panel);
  return 0;
}
