#include "support/xvfb.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

bool NamesLocale(const std::string& entry) {
  const std::string name = entry.substr(0, entry.find('='));
  return name == "LANG" || name == "LC_ALL" || name == "LC_CTYPE";
}

// The current environment with `overrides` ("NAME=value") replacing entries of the same name.
// Where neither names a locale (a bare CI shell), the desktop's programs get the UTF-8 one every
// desktop session has: without it the window manager and the X tools spell non-ASCII titles
// ("Startmenü") differently from the program.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= o.substr(0, o.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  if (std::none_of(env.begin(), env.end(), NamesLocale)) env.push_back("LANG=C.UTF-8");
  return env;
}

// Starts a program without waiting for it. It ends with the test process, however that ends
// (also killed at a time limit or aborted, when no destructor runs): the server, window manager,
// bus and program of a test never outlive it.
int Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd,
          const std::string& workDir = "") {
  std::vector<char*> argv = Argv(args);
  std::vector<char*> envp = Argv(env);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid > 0 ? pid : -1;
  // The child: only calls that are safe between fork and exec.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
  if (stdoutFd >= 0 && dup2(stdoutFd, STDOUT_FILENO) < 0) _exit(127);
  if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

void Stop(int pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A window dump of xwd (a 100-byte header of big-endian 32-bit fields, the window name, the
// colour table, then the pixels) as an image. Only the true-colour dumps that Xvfb's 24-bit
// screen gives are understood; their pixels take three or four bytes (Xvfb's 24-bit dumps pack
// three-byte pixels into lines padded to four bytes a pixel).
QImage ImageFromXwd(const std::string& dump) {
  auto field = [&](int i) {
    const auto* b = reinterpret_cast<const unsigned char*>(dump.data()) + 4 * i;
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
  };
  if (dump.size() < 100) return QImage();
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16),
                      colours = field(19);
  const std::size_t pixels = std::size_t(headerSize) + std::size_t(colours) * 12;
  const std::uint32_t bytesPerPixel = bitsPerPixel / 8;
  if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
      bytesPerLine < width * bytesPerPixel ||
      dump.size() < pixels + std::size_t(bytesPerLine) * height)
    return QImage();
  auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
  };
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* line =
        reinterpret_cast<const unsigned char*>(dump.data()) + pixels + y * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* b = line + bytesPerPixel * x;
      std::uint32_t pixel = 0;
      for (std::uint32_t i = 0; i < bytesPerPixel; ++i) {
        const std::uint32_t byte = byteOrder == 0 ? b[i] : b[bytesPerPixel - 1 - i];
        pixel |= byte << (8 * i);
      }
      image.setPixel(
          int(x), int(y),
          qRgb(channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask)));
    }
  }
  return image;
}

// The close request a window manager sends for a window's close box. The few pieces of the X
// client library it needs are looked up at run time, so the tests neither include nor link the
// library (its macros clash with the test framework).
bool SendDeleteWindow(const std::string& displayName, unsigned long window) {
  using Display = void;
  using Atom = unsigned long;
  struct ClientMessageEvent {
    int type;
    unsigned long serial;
    int send_event;
    Display* display;
    unsigned long window;
    Atom message_type;
    int format;
    long data[5];
  };
  union Event {
    int type;
    ClientMessageEvent client;
    long pad[24];
  };
  constexpr int kClientMessage = 33;
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
  auto atom = reinterpret_cast<Atom (*)(Display*, const char*, int)>(dlsym(lib, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(Display*, unsigned long, int, long, Event*)>(
      dlsym(lib, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XFlush"));
  auto close = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
  Display* d = open ? open(displayName.c_str()) : nullptr;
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

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height, Desktop desktop)
    : width_(width), height_(height), wantsWindowManager_(desktop == Desktop::WithWindowManager) {
  // Left to choose, Xvfb takes the lowest free display, and servers starting at the same moment
  // (the suite runs several tests side by side) would all choose the same one; one of them
  // keeps it and the others end. So every try names a number of its own, far from the usual
  // ones; a number that happens to be taken ends that server at once, and the next try names
  // another.
  std::mt19937 pick(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
  for (int attempt = 0; attempt < 5 && name_.empty(); ++attempt)
    startServer(":" + std::to_string(1000 + pick() % 30000));
  if (!name_.empty() && wantsWindowManager_) startWindowManager();
}

void XvfbDisplay::startServer(const std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
  // Xvfb writes the number of the display it took to the descriptor. Left to itself, an X server
  // resets whenever its last client disconnects and refuses connections meanwhile: the window
  // manager or the program, connecting just after the probe below (or a key tool) disconnected,
  // would then find no display. -noreset keeps it serving.
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                   "-screen",   "0",          screen,
                                   "-nolisten", "tcp",        "-noreset"};
  if (!display.empty()) args.insert(args.begin() + 1, display);
  pid_ = Spawn(args, Environment({}), -1);
  close(fds[1]);
  std::string number;
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    Stop(pid_);
    pid_ = -1;
    return;
  }
  // Serving once a client gets an answer and the server still runs: a server that lost its
  // display ends at once, and the answer then came from the other one.
  name_ = ":" + number;
  bool ended = false;
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && !ended;) {
    const bool answered = run({"xprop", "-root", "-len", "0"}) == 0;
    if (answered) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
    if (answered && !ended) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) Stop(pid_);
  pid_ = -1;
  name_.clear();
}

XvfbDisplay::~XvfbDisplay() {
  // The accessibility service's own processes end with the bus they serve.
  Stop(busPid_);
  Stop(windowManagerPid_);
  Stop(pid_);
}

void XvfbDisplay::startWindowManager() {
  const int pid = Spawn({"openbox", "--sm-disable"}, Environment({"DISPLAY=" + name_}), -1);
  if (pid <= 0) return;
  // A window manager owns the display once it names its check window on the root window; a
  // window mapped before that would be placed by nobody.
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
    std::string out;
    if (run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
        out.find("window id") != std::string::npos) {
      windowManagerPid_ = pid;
      return;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Stop(pid);
}

bool XvfbDisplay::activate(const std::string& window) const {
  if (hasWindowManager()) return run({"xdotool", "windowactivate", "--sync", window}) == 0;
  return run({"xdotool", "windowfocus", "--sync", window}) == 0;
}

int XvfbDisplay::run(const std::vector<std::string>& args, std::string* output) const {
  int fds[2] = {-1, -1};
  if (output && pipe(fds) != 0) return -1;
  const int pid = Spawn(args, Environment({"DISPLAY=" + name_}), output ? fds[1] : -1);
  if (output) {
    close(fds[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, n);
    close(fds[0]);
  }
  if (pid <= 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// A window search whose found windows (one a line) reach standard output through fd 3; anything
// on the search's standard error marks it as cut short (exit status 2): a window destroyed
// during the walk of the window tree ends it with an X error.
std::vector<std::string> WindowSearch(const std::string& option, const std::string& regex) {
  return {"sh", "-c",
          "{ err=$(xdotool search --onlyvisible " + option +
              " \"$0\" 2>&1 1>&3); status=$?; } 3>&1; [ -n \"$err\" ] && exit 2; exit $status",
          regex};
}
}  // namespace

std::vector<std::string> XvfbDisplay::shownWindowsOfClass(const std::string& classRegex) const {
  return shownWindows("--class", classRegex);
}

std::vector<std::string> XvfbDisplay::shownWindowsNamed(const std::string& titleRegex) const {
  return shownWindows("--name", titleRegex);
}

std::vector<std::string> XvfbDisplay::shownWindows(const std::string& option,
                                                   const std::string& regex) const {
  std::string out;
  for (int attempt = 0; attempt < 20; ++attempt) {
    out.clear();
    if (run(WindowSearch(option, regex), &out) != 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::vector<std::string> ids;
  for (std::size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
    ids.push_back(out.substr(from, end - from));
  return ids;
}

std::string XvfbDisplay::waitForWindow(const std::string& titleRegex, double timeoutSeconds) const {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  // A search walks the whole window tree; a window destroyed meanwhile (a closed dialog the
  // program deletes a moment later) ends it with an X error, which says nothing about the window
  // looked for. Such a search is asked again, even past the timeout (a bounded number of
  // times), so that a short look does not take a vanishing neighbour for a missing window.
  const std::vector<std::string> search = WindowSearch("--name", titleRegex);
  int unsettled = 0;
  for (;;) {
    std::string out;
    const int status = run(search, &out);
    if (status == 0 && !out.empty()) return out.substr(0, out.find('\n'));
    const bool settled = status != 2 || ++unsettled > 20;
    if (settled && Clock::now() >= end) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(status == 2 ? 20 : 100));
  }
}

bool XvfbDisplay::key(const std::string& window, const std::string& keys) const {
  return activate(window) && run({"xdotool", "key", "--clearmodifiers", keys}) == 0;
}

bool XvfbDisplay::type(const std::string& window, const std::string& text) const {
  return activate(window) && run({"xdotool", "type", "--delay", "20", "--", text}) == 0;
}

QImage XvfbDisplay::grab(const std::string& window) const {
  std::string dump;
  const std::vector<std::string> args =
      window == "root" ? std::vector<std::string>{"xwd", "-silent", "-root"}
                       : std::vector<std::string>{"xwd", "-silent", "-id", window};
  if (run(args, &dump) != 0) return QImage();
  return ImageFromXwd(dump);
}

bool XvfbDisplay::screenshot(const std::string& window, const std::string& pngPath) const {
  const QImage image = grab(window);
  return !image.isNull() && image.save(QString::fromStdString(pngPath), "PNG");
}

bool XvfbDisplay::closeRequest(const std::string& window) const {
  return SendDeleteWindow(name_, std::stoul(window));
}

bool XvfbDisplay::keysInTurn(const std::string& window, const std::string& keys) const {
  const std::size_t blank = keys.find(' ');
  if (!key(window, keys.substr(0, blank))) return false;
  return blank == std::string::npos || keyToFocus(keys.substr(blank + 1));
}

bool XvfbDisplay::keyToFocus(const std::string& keys) const {
  std::vector<std::string> args = {"xdotool", "key", "--clearmodifiers", "--delay", "60"};
  std::size_t from = 0;
  while (from < keys.size()) {
    const std::size_t blank = keys.find(' ', from);
    const std::string one = keys.substr(from, blank == std::string::npos ? blank : blank - from);
    if (!one.empty()) args.push_back(one);
    if (blank == std::string::npos) break;
    from = blank + 1;
  }
  return run(args) == 0;
}

bool XvfbDisplay::typeToFocus(const std::string& text) const {
  return run({"xdotool", "type", "--delay", "20", "--", text}) == 0;
}

std::string XvfbDisplay::activeWindow() const {
  std::string out;
  if (run({"xdotool", "getactivewindow"}, &out) != 0) return "";
  return out.substr(0, out.find('\n'));
}

std::string XvfbDisplay::waitForActiveWindowOtherThan(const std::string& other,
                                                      double timeoutSeconds) const {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  do {
    const std::string active = activeWindow();
    if (!active.empty() && active != other) return active;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < end);
  return "";
}

bool XvfbDisplay::geometry(const std::string& window, Geometry* out) const {
  // xwininfo gives the client area's place on the screen; xdotool's position is that of the
  // frame's reparenting window and differs between window managers.
  std::string info;
  if (run({"xwininfo", "-id", window}, &info) != 0) return false;
  const auto number = [&](const std::string& name, int* v) {
    const std::size_t at = info.find(name);
    if (at == std::string::npos) return false;
    *v = static_cast<int>(std::strtol(info.c_str() + at + name.size(), nullptr, 10));
    return true;
  };
  Rect client;
  if (!number("Absolute upper-left X:", &client.left) ||
      !number("Absolute upper-left Y:", &client.top) || !number("Width:", &client.width) ||
      !number("Height:", &client.height))
    return false;
  // Decoration: left, right, top, bottom.
  int extents[4] = {0, 0, 0, 0};
  std::string prop;
  if (run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, &prop) == 0) {
    const std::size_t at = prop.find('=');
    if (at != std::string::npos) {
      const char* p = prop.c_str() + at + 1;
      for (int& e : extents) {
        char* end = nullptr;
        e = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
      }
    }
  }
  out->client = client;
  out->frame = {client.left - extents[0], client.top - extents[2],
                client.width + extents[0] + extents[1], client.height + extents[2] + extents[3]};
  return true;
}

bool XvfbDisplay::startAccessibility() {
  if (busPid_ > 0) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Not forked: the daemon stays our child, so the destructor (or the end of the test) ends it.
  busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(1)},
                  Environment({"DISPLAY=" + name_}), fds[1]);
  close(fds[1]);
  char c;
  while (busPid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') busAddress_ += c;
  close(fds[0]);
  return busPid_ > 0 && !busAddress_.empty();
}

std::vector<std::string> XvfbDisplay::accessibilityEnvironment() const {
  return {"DBUS_SESSION_BUS_ADDRESS=" + busAddress_, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

bool XvfbDisplay::runAccessibilityScript(const std::vector<std::string>& arguments,
                                         double timeoutSeconds,
                                         std::vector<std::string>* lines) const {
  std::vector<std::string> command = {"env", "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
                                      // The system's Python, which has the accessibility bindings.
                                      "/usr/bin/python3",
                                      // No bytecode of the shared module beside the sources.
                                      "-B", std::string(QVSPAR_SOURCE_DIR) + "/tests/support/"};
  command.back() += arguments.front();
  command.insert(command.end(), arguments.begin() + 1, arguments.end());
  // The service may not know the whole window yet when it is first asked: asked again a while.
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  std::string out;
  bool answered = false;
  do {
    out.clear();
    answered = run(command, &out) == 0;
    if (answered) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (Clock::now() < end);
  if (lines != nullptr) {
    lines->clear();
    for (std::size_t from = 0; from < out.size();) {
      std::size_t to = out.find('\n', from);
      if (to == std::string::npos) to = out.size();
      lines->push_back(out.substr(from, to - from));
      from = to + 1;
    }
  }
  return answered;
}

std::vector<XvfbDisplay::AccessibleButton> XvfbDisplay::shownButtons(const std::string& application,
                                                                     double timeoutSeconds) const {
  std::vector<std::string> lines;
  runAccessibilityScript({"shown_buttons.py", application}, timeoutSeconds, &lines);
  std::vector<AccessibleButton> buttons;
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
      fields.push_back(line.substr(from, bar - from));
    fields.push_back(line.substr(from));
    if (fields.size() != 5) continue;
    AccessibleButton b;
    b.name = fields[0];
    b.where = {std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()),
               std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str())};
    buttons.push_back(b);
  }
  return buttons;
}

std::vector<std::string> XvfbDisplay::shownTexts(const std::string& application,
                                                 double timeoutSeconds) const {
  std::vector<std::string> texts;
  runAccessibilityScript({"shown_texts.py", application}, timeoutSeconds, &texts);
  // Line breaks within a text come back as written.
  for (std::string& text : texts)
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
  return texts;
}

std::vector<std::string> XvfbDisplay::accessibleTree(const std::string& application,
                                                     double timeoutSeconds) const {
  std::vector<std::string> lines;
  runAccessibilityScript({"accessible.py", "tree", application}, timeoutSeconds, &lines);
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  return lines;
}

bool XvfbDisplay::pressByAccessibility(const std::string& application,
                                       const std::string& name) const {
  return runAccessibilityScript({"accessible.py", "press", application, name}, 5, nullptr);
}

bool XvfbDisplay::windowSize(const std::string& window, int* width, int* height) const {
  std::string out;
  if (run({"xdotool", "getwindowgeometry", "--shell", window}, &out) != 0) return false;
  auto value = [&](const std::string& name) {
    const std::size_t at = out.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + name.size() + 1);
  };
  *width = value("WIDTH");
  *height = value("HEIGHT");
  return *width > 0 && *height > 0;
}

bool XvfbDisplay::click(const std::string& window, int x, int y) const {
  return activate(window) && run({"xdotool", "mousemove", "--sync", "--window", window,
                                  std::to_string(x), std::to_string(y), "click", "1"}) == 0;
}

bool XvfbDisplay::waitUntilGone(const std::string& window, double timeoutSeconds) const {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  do {
    std::string out;
    // A window that is gone makes xwininfo complain on standard error; only its absence counts.
    if (run({"sh", "-c", "exec xwininfo -id \"$0\" 2>/dev/null", window}, &out) != 0 ||
        out.find("IsViewable") == std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (Clock::now() < end);
  return false;
}

DesktopProgram::DesktopProgram(const XvfbDisplay& display, const std::vector<std::string>& args,
                               const std::vector<std::string>& environment,
                               const std::string& workDir) {
  std::vector<std::string> env = environment;
  env.push_back("DISPLAY=" + display.name());
  pid_ = Spawn(args, Environment(env), -1, workDir);
}

DesktopProgram::~DesktopProgram() {
  if (running()) Stop(pid_);
}

bool DesktopProgram::running() const {
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

int DesktopProgram::waitForExit(double timeoutSeconds) {
  const auto end =
      Clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
  while (running() && Clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return status_;
}
