// The start window on a real X display: an Xvfb with a window manager that the benchmark starts
// itself; the real program on it, and the start window in-process; measurements started and
// stopped with the keyboard through the X server as a person would (Alt+M, Alt+S). Figures:
// live values per second against the paced simulator next to the link alone in the same run,
// CPU per value, next to hosts of our own in the same run (one that waits on the port and does
// no check for a fifth byte, one that polls in 1 ms pauses), the same in demo mode, and the idle
// CPU of the shown start window and of the open parameter window.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/QVSB_STAR.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "start_window_setup.h"
#include "support/program_setup.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR_PARA.h"
#include "ui/QVSB_UIR_START.h"

namespace {

PROGRAM_SETUP_VERSION_BLOCK(1, 0, 0, "1.0.0");

using Clock = std::chrono::steady_clock;

constexpr double kByteSeconds = 10.0 / 38400.0;
constexpr double kWindowSeconds = 5.0;  // the measured stretch of every rate

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `helper` (which talks to the X server and may wait for the window manager) on its own
// thread while this one keeps handling the program's events, as the real program would.
void WhileHandlingEvents(const std::function<void()>& helper) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    helper();
    done = true;
  });
  while (!done) UiTestProcessFor(0.01);
  t.join();
}

std::string Escaped(const std::string& title) {
  return std::regex_replace(title, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The X window of a shown panel, found by its title as a person finds it.
std::string WindowOf(const XvfbDisplay& display, int panel) {
  std::string window;
  const std::string title = "^" + Escaped(UiGetPanelTitle(panel)) + "$";
  WhileHandlingEvents([&] { window = display.waitForWindow(title, 10); });
  return window;
}

struct Rate {
  double perSecond = 0;
  double cpuPerValue = 0;
  bool stopped = false;
};

// Presses Start, measures the passes over kWindowSeconds after one second of run-in, presses
// Stop. Values are counted by the passes of the loop (each polls once).
Rate MeasureByKeys(const XvfbDisplay& display, const std::string& window) {
  Rate rate;
  long polls = 0;
  double cpu = 0;
  Clock::time_point start;
  std::thread stopper;
  UiTestAfter(1.0, [&] {
    polls = UiTestPollCount();
    cpu = CpuSeconds();
    start = Clock::now();
  });
  UiTestAfter(1.0 + kWindowSeconds, [&] {
    const double elapsed = Since(start);
    const long values = UiTestPollCount() - polls;
    rate.perSecond = values / elapsed;
    rate.cpuPerValue = (CpuSeconds() - cpu) / values;
    stopper = std::thread([&] { display.key(window, "alt+s"); });
  });
  WhileHandlingEvents([&] { display.key(window, "alt+m"); });
  // The measurement runs inside the key's callback; it ends with the stop key.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline && !(stopper.joinable() && !STA_MessungLaeuft()))
    UiTestProcessFor(0.05);
  if (stopper.joinable()) {
    WhileHandlingEvents([&] { stopper.join(); });
    rate.stopped = !STA_MessungLaeuft();
  }
  return rate;
}

// A host's request loop without display: values per second over kWindowSeconds and its CPU
// per value. `request` fetches one value (0 on success).
Rate RequestLoop(const std::function<int()>& request) {
  Rate rate;
  long values = 0;
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  while (Since(start) < kWindowSeconds) {
    if (request() != 0) return rate;
    ++values;
  }
  rate.perSecond = values / Since(start);
  rate.cpuPerValue = (CpuSeconds() - cpu) / values;
  rate.stopped = true;
  return rate;
}

// The value request of the link, with its check for a fifth byte on every value.
Rate LinkAlone() {
  int value = 0;
  return RequestLoop([&] { return COM_ReadValue('M', &value); });
}

// A host that waits on the port for its bytes and takes the four digits as soon as they are
// there, without looking for a fifth one.
Rate EventDrivenHost() {
  const int port = glb_system.com_port;
  return RequestLoop([port] {
    char text[4];
    if (COM_SendeBefehl("M", "") != 0) return -1;
    if (ComWaitForInQ(port, 4, 0.5) != 4) return -2;
    return ComRd(port, text, 4) == 4 ? 0 : -2;
  });
}

// A host that looks at the receive queue in pauses of 1 ms, for the echo and for the digits.
Rate PollingHost() {
  const int port = glb_system.com_port;
  const auto waitFor = [port](int count) {
    for (int pauses = 0; pauses < 500 && GetInQLen(port) < count; ++pauses) Delay(0.001);
    return GetInQLen(port) >= count;
  };
  return RequestLoop([port, waitFor] {
    char text[4];
    FlushInQ(port);
    if (ComWrtByte(port, 'M') != 1 || !waitFor(1) || ComRdByte(port) != 'M') return -1;
    if (!waitFor(4)) return -2;
    return ComRd(port, text, 4) == 4 ? 0 : -2;
  });
}

double Median(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return figures[figures.size() / 2];
}

// CPU share of this process while events are handled for `seconds`.
double IdleCpuShare(double seconds) {
  const double cpu = CpuSeconds();
  UiTestProcessFor(seconds);
  return (CpuSeconds() - cpu) / seconds;
}

// CPU seconds the process has used so far (from /proc), negative when unknown.
double ProcessCpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3, user time 14 and system time 15.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stod(field);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long CountOf(const std::vector<std::string>& log, const std::string& command) {
  return static_cast<long>(std::count(log.begin(), log.end(), command));
}

// The real program on the display, measuring against the simulator: values counted by the
// simulator's "M" requests over kWindowSeconds after one second of run-in.
Rate RealProgram(const XvfbDisplay& display, const TempSettingsHome& home,
                 const SimulatedSensor& sim) {
  Rate rate;
  std::ofstream(home.settingsFile(), std::ios::binary) << "[General]\nLanguage=1\nPort=1\n";
  DesktopProgram program(
      display, {QVSPAR_PATH},
      {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home.configHome(), "HOME=" + home.root()},
      home.root());
  const std::string window = display.waitForWindow("^Start menu$", 20);
  if (window.empty() || !display.key(window, "alt+m")) return rate;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long before = CountOf(sim.commandLog(), "M");
  const double cpu = ProcessCpuSeconds(program.pid());
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kWindowSeconds));
  const long values = CountOf(sim.commandLog(), "M") - before;
  const double elapsed = Since(start);
  const double cpuUsed = ProcessCpuSeconds(program.pid()) - cpu;
  display.key(window, "alt+s");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long stopped = CountOf(sim.commandLog(), "M");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  rate.stopped = CountOf(sim.commandLog(), "M") == stopped;
  rate.perSecond = values / elapsed;
  rate.cpuPerValue = cpuUsed / values;
  display.closeRequest(window);
  program.waitForExit(5);
  return rate;
}

// Closes the start window and handles the events that follow before the next step.
void CloseStartWindowAndSettle() {
  CloseStartWindow();
  UiTestProcessFor(0.1);
}

}  // namespace

int main() {
  XvfbDisplay display(1280, 1024);
  if (!display.running()) {
    std::printf("Xvfb or its window manager did not start\n");
    return 1;
  }
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  program_setup::InitProgramUi("measure_x_bench");
  TempSettingsHome home;
  ScriptedPopups popups;
  const std::string ports = home.makePortsFolder();
  glb_system = {1, 1, -1, -1};
  INI_LeseSprachDatei(1, glb_texte);
  std::printf("X display %s with a window manager\n", display.name().c_str());

  {
    SimulatedSensor sim(ports, 1, {"--pace", "--reaction-us", "0", "--values", "300,900,1500"});
    // The real program first: the port is the program's alone while it runs.
    const Rate program = RealProgram(display, home, sim);
    glb_demo_mode = 0;
    OpenStartWindow();
    if (glb_demo_mode != 0) {
      std::printf("no simulated sensor at COM1\n");
      return 1;
    }
    const std::string window = WindowOf(display, glb_system.start_panel);
    // Rounds of a measurement between runs of the hosts: the machine may be shared, so each
    // ratio is taken between figures measured right after each other.
    constexpr int kRounds = 3;
    std::vector<Rate> links{LinkAlone()};
    std::vector<double> toLink, toEventHost, toPollingHost, windowRates, eventHost, pollingHost;
    for (int round = 0; round < kRounds; ++round) {
      const Rate event = EventDrivenHost();
      const Rate polling = PollingHost();
      const Rate loop = MeasureByKeys(display, window);
      links.push_back(LinkAlone());
      const double link = (links[round].perSecond + links[round + 1].perSecond) / 2;
      windowRates.push_back(loop.perSecond);
      eventHost.push_back(event.perSecond);
      pollingHost.push_back(polling.perSecond);
      toLink.push_back(loop.perSecond / link);
      toEventHost.push_back(loop.perSecond / event.perSecond);
      toPollingHost.push_back(loop.perSecond / polling.perSecond);
      std::printf(
          "round %d: start window on X %7.1f /s; hosts: event-driven without fifth-byte check "
          "%7.1f /s, polling in 1 ms pauses %7.1f /s, link with the check %7.1f /s; "
          "CPU %6.1f us per value (link alone %5.1f)%s\n",
          round + 1, loop.perSecond, event.perSecond, polling.perSecond, link,
          loop.cpuPerValue * 1e6,
          (links[round].cpuPerValue + links[round + 1].cpuPerValue) / 2 * 1e6,
          loop.stopped ? "" : "  [NOT STOPPED]");
    }
    const double line = 1.0 / (6 * kByteSeconds);
    std::printf("%-52s %8.1f /s   (line %.1f /s)\n", "live values, start window on X, median",
                Median(windowRates), line);
    std::printf("%-52s %8.3f   (event-driven host median %.1f /s; goal >= 0.95)\n",
                "  / event-driven host without check, median", Median(toEventHost),
                Median(eventHost));
    std::printf("%-52s %8.3f   (polling host median %.1f /s; goal >= 1.2)\n",
                "  / host polling in 1 ms pauses, median", Median(toPollingHost),
                Median(pollingHost));
    std::printf("%-52s %8.3f   (link alone / line %.3f)\n", "  / link alone with the check, median",
                Median(toLink), links[0].perSecond / line);
    std::printf("%-52s %8.1f /s   ratio to the link alone right after it %.3f%s\n",
                "live values, the real program qvspar on X", program.perSecond,
                program.perSecond / links[0].perSecond, program.stopped ? "" : "  [NOT STOPPED]");
    std::printf("%-52s %8.1f us per value\n", "  CPU of qvspar while measuring",
                program.cpuPerValue * 1e6);
    CloseStartWindowAndSettle();
  }

  glb_demo_mode = 0;
  OpenStartWindow();  // no sensor: demo mode
  {
    const std::string window = WindowOf(display, glb_system.start_panel);
    const double idle = IdleCpuShare(3.0);
    const Rate demo = MeasureByKeys(display, window);
    std::printf("%-52s %8.1f /s   CPU %.2f us per value%s\n", "demo values, start window on X",
                demo.perSecond, demo.cpuPerValue * 1e6, demo.stopped ? "" : "  [NOT STOPPED]");
    std::printf("%-52s %8.3f %% of one core over 3 s\n", "idle start window on X, CPU", idle * 100);

    WhileHandlingEvents([&] { display.key(window, "alt+a"); });  // Parameterization
    UiTestProcessFor(0.5);
    const int para = B_PPAN_Panel(B_PARA);
    const bool open = para > 0 && UiPanelVisible(para);
    const double paraIdle = IdleCpuShare(3.0);
    std::printf("%-52s %8.3f %% of one core over 3 s%s\n", "idle parameter window on X, CPU",
                paraIdle * 100, open ? "" : "  [PARAMETER WINDOW NOT OPEN]");
    if (open) B_PPAN_ParametrierungBeenden(para, B_PARA_ENDE, EVENT_COMMIT, 0, 0);
    CloseStartWindowAndSettle();
  }
  return 0;
}
