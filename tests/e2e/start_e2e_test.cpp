// End to end: the real qvspar on an Xvfb display that the test starts itself, driven through
// the screen with xdotool (keyboard mnemonics) and closed by its title-bar close request, as a
// window manager sends it. One run against the simulator at COM1, one in demo mode. The stored
// language is English: its mnemonics of Start (Alt+M) and Stop (Alt+S) are unambiguous.
// With QVSPAR_SCREENSHOTS=1 each run leaves a screenshot of the start window in docs/.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sim_fixture.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The few pieces of the X client library that a close request needs, declared here and looked
// up at run time, so the test neither includes nor links the library (its macros clash with
// the test framework).
namespace x11 {
using Display = void;
using Window = unsigned long;
using Atom = unsigned long;
constexpr int kClientMessage = 33;
struct ClientMessageEvent {
  int type;
  unsigned long serial;
  int send_event;
  Display* display;
  Window window;
  Atom message_type;
  int format;
  long data[5];
};
union Event {
  int type;
  ClientMessageEvent client;
  long pad[24];
};
}  // namespace x11

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// Output of a shell command.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// An X server of our own on a free display number.
class Xvfb {
 public:
  Xvfb() {
    for (int n = 90; n < 200; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      number_ = n;
      break;
    }
    if (number_ < 0) return;
    display_ = ":" + std::to_string(number_);
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", display_.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end; Sleep(0.05))
      if (fs::exists(socket)) return;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const {
    return pid_ > 0 && fs::exists("/tmp/.X11-unix/X" + std::to_string(number_));
  }
  const std::string& display() const { return display_; }

  // xdotool on this display; its output.
  std::string xdotool(const std::string& args) const {
    return RunCommand("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }
  // The first window whose name is exactly `name`, waiting up to `seconds`; 0 when none.
  unsigned long waitForWindow(const std::string& name, double seconds) const {
    for (auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
         Clock::now() < end; Sleep(0.1)) {
      std::string ids = xdotool("search --name '^" + name + "$'");
      if (!ids.empty()) return std::stoul(ids);
    }
    return 0;
  }
  // Focuses `window` and types the key combination (e.g. "alt+s").
  void key(unsigned long window, const std::string& keys) const {
    xdotool("windowfocus --sync " + std::to_string(window));
    Sleep(0.2);
    xdotool("key " + keys);
  }
  // Asks the window to close, as a window manager does for its close box (WM_DELETE_WINDOW).
  bool closeRequest(unsigned long window) const {
    using namespace x11;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto atom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(lib, "XInternAtom"));
    auto send =
        reinterpret_cast<int (*)(Display*, Window, int, long, Event*)>(dlsym(lib, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XFlush"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    Display* d = open ? open(display_.c_str()) : nullptr;
    if (!d || !atom || !send || !flush || !close) return false;
    Event event{};
    event.client.type = kClientMessage;
    event.client.window = window;
    event.client.message_type = atom(d, "WM_PROTOCOLS", 0);
    event.client.format = 32;
    event.client.data[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", 0));
    event.client.data[1] = 0;  // CurrentTime
    const bool sent = send(d, window, 0, 0, &event) != 0;
    flush(d);
    close(d);
    return sent;
  }
  // Pixels of the screen that are the plot's red (the logo's beam holds a few as well).
  long redPixels() const {
    const std::string rgb =
        RunCommand("DISPLAY=" + display_ + " import -window root -depth 8 rgb:-");
    long n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      auto r = static_cast<unsigned char>(rgb[i]), g = static_cast<unsigned char>(rgb[i + 1]),
           b = static_cast<unsigned char>(rgb[i + 2]);
      n += r > 220 && g < 40 && b < 40;
    }
    return n;
  }
  void screenshot(const std::string& name) const {
    const char* wanted = std::getenv("QVSPAR_SCREENSHOTS");
    if (!wanted || std::string(wanted) != "1") return;
    RunCommand("DISPLAY=" + display_ + " import -window root '" + std::string(QVSPAR_SOURCE_DIR) +
               "/docs/" + name + "'");
  }

 private:
  int number_ = -1;
  std::string display_;
  pid_t pid_ = -1;
};

// The real program on the display, in its own working folder, with the test's settings home.
class Program {
 public:
  Program(const Xvfb& x, const std::string& workDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("DISPLAY=" + x.display());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(workDir.c_str()) != 0) _exit(126);
      std::freopen("/dev/null", "w", stderr);
      execle(QVSPAR_PATH, QVSPAR_PATH, static_cast<char*>(nullptr), envp.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Waits for the end; true with the exit status when it ended within `seconds`.
  bool waitForExit(double seconds, int* status) {
    for (auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
         Clock::now() < end; Sleep(0.05)) {
      int s = 0;
      if (waitpid(pid_, &s, WNOHANG) == pid_) {
        pid_ = -1;
        *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1000 - WTERMSIG(s);
        return true;
      }
    }
    return false;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

long Count(const std::vector<std::string>& log, const std::string& command) {
  return std::count(log.begin(), log.end(), command);
}

class StartEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v xdotool").empty() || RunCommand("command -v Xvfb").empty())
      GTEST_SKIP() << "xdotool and Xvfb are needed";
    ASSERT_TRUE(x_.ready());
    ports_ = home_.makePortsFolder();
    work_ = home_.root() + "/work";
    fs::create_directories(work_);
    std::ofstream(home_.settingsFile(), std::ios::binary) << "[General]\nLanguage=1\nPort=1\n";
  }

  // Closes the start window by its close box; the program must end with status 0.
  void CloseAndExpectNormalEnd(Program& program, unsigned long window) {
    ASSERT_TRUE(x_.closeRequest(window));
    int status = -1;
    const pid_t pid = program.pid();
    ASSERT_TRUE(program.waitForExit(10, &status)) << "the program did not end";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kill(pid, 0), -1);  // no process left
    EXPECT_EQ(x_.xdotool("search --name '^Start menu$'"), "");
  }

  TempSettingsHome home_;
  Xvfb x_;
  std::string ports_, work_;
};

TEST_F(StartEndToEnd, WithTheSimulatorItIdentifiesMeasuresAndEndsByTheCloseBox) {
  SimulatedSensor sensor(ports_, 1);
  ASSERT_TRUE(sensor.running());
  Program program(x_, work_);
  const unsigned long window = x_.waitForWindow("Start menu", 20);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x_.xdotool("search --name '^Warning!$'"), "");
  auto log = sensor.commandLog();
  EXPECT_GE(Count(log, "M"), 1);
  EXPECT_GE(Count(log, "RG"), 1);
  EXPECT_GE(Count(log, "RP"), 1);

  // Start (Alt+M), let values come, stop (Alt+S).
  const long before = Count(sensor.commandLog(), "M");
  x_.key(window, "alt+m");
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && Count(sensor.commandLog(), "M") < before + 50;)
    Sleep(0.1);
  EXPECT_GE(Count(sensor.commandLog(), "M"), before + 50) << "no measurement ran";
  x_.screenshot("start-window.png");
  x_.key(window, "alt+s");
  Sleep(0.5);
  const long stopped = Count(sensor.commandLog(), "M");
  Sleep(0.5);
  EXPECT_EQ(Count(sensor.commandLog(), "M"), stopped) << "the measurement did not stop";

  CloseAndExpectNormalEnd(program, window);
}

TEST_F(StartEndToEnd, WithoutASensorItWarnsAndMeasuresInDemoMode) {
  Program program(x_, work_);
  const unsigned long warning = x_.waitForWindow("Warning!", 20);
  ASSERT_NE(warning, 0u) << "no demo warning";
  EXPECT_EQ(x_.xdotool("search --name '^Start menu$'"), "") << "the window came before the warning";
  x_.key(warning, "Return");
  const unsigned long window = x_.waitForWindow("Start menu", 10);
  ASSERT_NE(window, 0u);
  Sleep(0.5);

  const long redBefore = x_.redPixels();
  x_.key(window, "alt+m");
  long redMeasuring = 0;
  for (int i = 0; i < 10 && redMeasuring <= redBefore + 300; ++i) {
    Sleep(0.5);
    redMeasuring = std::max(redMeasuring, x_.redPixels());
  }
  Sleep(1.0);  // a fuller graph for the picture
  x_.screenshot("start-window-demo.png");
  EXPECT_GT(redMeasuring, redBefore + 300) << "no values were plotted";
  x_.key(window, "alt+s");
  Sleep(0.5);
  const long redStopped = x_.redPixels();
  Sleep(0.3);
  EXPECT_EQ(x_.redPixels(), redStopped) << "the measurement did not stop";

  CloseAndExpectNormalEnd(program, window);
}

}  // namespace
