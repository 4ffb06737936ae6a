// Parameter window figures against the simulator at COM3 (not paced): how long opening the
// window takes once the sensor exchange is done, and what a send costs and sends: its commands
// in the simulator's log (one "RP" read and one "WP" write expected besides the connection).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "para_window_setup.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Summary(const char* what, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  std::printf("%-40s median %8.2f ms   min %8.2f ms   max %8.2f ms   (%zu runs)\n", what,
              1000 * seconds[seconds.size() / 2], 1000 * seconds.front(), 1000 * seconds.back(),
              seconds.size());
}

}  // namespace

int main() {
  TempSettingsHome home;
  static char name[] = "para_bench";
  StartParaWindowUi(name);
  ScriptedPopups popups;
  INI_LeseSprachDatei(1, glb_texte);
  glb_system = {1, 3, UiLoadPanel(0, 990), 0};

  SimulatedSensor sensor(home.makePortsFolder(), 3, {"--article", "12345678"});
  if (!sensor.running()) {
    std::printf("simulator did not start\n");
    return 1;
  }

  // Opening after the exchange: the start window's connect and read are done once, then the
  // window is opened, drawn and closed again.
  const auto exchangeStart = Clock::now();
  if (COM_ConnectToQVS() != 0 || COM_LeseParameter() != 0) {
    std::printf("no connection to the simulator\n");
    return 1;
  }
  const double exchange = Since(exchangeStart);
  std::vector<double> opening;
  for (int i = 0; i < 20; ++i) {
    UiHidePanel(glb_system.start_panel);
    const auto start = Clock::now();
    B_PPAN_OeffneParaPanel();
    UiProcessDrawEvents();
    opening.push_back(Since(start));
    B_PPAN_ParametrierungBeenden(B_PPAN_Panel(B_PARA), B_PARA_ENDE, EVENT_COMMIT, 0, 0);
    UiTestProcessFor(0.01);
  }
  std::printf("%-40s %8.2f ms\n", "connect and read (before opening)", 1000 * exchange);
  Summary("open the parameter window", opening);

  // A send: what it costs and which commands reach the sensor.
  UiHidePanel(glb_system.start_panel);
  B_PPAN_OeffneParaPanel();
  std::vector<double> sends;
  std::map<std::string, int> commands;
  for (int i = 0; i < 5; ++i) {
    sensor.clearLog();
    const auto start = Clock::now();
    B_PPAN_SendeParameterAnQVS(B_PPAN_Panel(B_PARA), B_PARA_UEBERTRAGEN, EVENT_COMMIT, 0, 0);
    sends.push_back(Since(start));
    if (i == 0)
      for (const std::string& c : sensor.commandLog()) ++commands[c];
  }
  Summary("send (connect, read, checks, write)", sends);
  std::printf("commands of one send:");
  for (const auto& [command, count] : commands) std::printf("  %s x%d", command.c_str(), count);
  std::printf("\nRP reads %d (expected 1), WP writes %d (expected 1), status \"%s\"\n",
              commands["RP"], commands["WP"], glb_demo_mode ? "demo" : "connected");
  CloseCom(glb_system.com_port);
  return 0;
}
