// End-to-end harness: a private X server (Xvfb) with a window manager (openbox) that the test
// starts itself, the real program started on it with the test's settings home, and the
// keyboard, window and screenshot helpers (xdotool, xwd) that drive and watch it as a person
// would.
#pragma once

#include <QImage>
#include <string>
#include <vector>

class XvfbDisplay {
 public:
  enum class Desktop { WithWindowManager, Bare };
  // Starts Xvfb on a free display number with one screen of the given size and, unless `Bare`
  // is asked for, a window manager that frames, places and activates windows as on a desktop.
  explicit XvfbDisplay(int width = 1280, int height = 1024,
                       Desktop desktop = Desktop::WithWindowManager);
  ~XvfbDisplay();  // stops the window manager and the server
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // True once the server accepts clients (and the window manager, when asked for, manages).
  bool running() const { return !name_.empty() && (!wantsWindowManager_ || windowManagerPid_ > 0); }
  bool hasWindowManager() const { return windowManagerPid_ > 0; }
  // The display name (":93").
  const std::string& name() const { return name_; }

  // Runs a helper program on this display and waits for it. Its exit status; its standard
  // output in *output when given.
  int run(const std::vector<std::string>& args, std::string* output = nullptr) const;
  // Id of the first visible window whose title matches `titleRegex`, waiting up to
  // `timeoutSeconds`; "" when none appeared.
  std::string waitForWindow(const std::string& titleRegex, double timeoutSeconds) const;
  // The shown windows whose class matches `classRegex` (a program's windows, dialogs and open
  // menus), or whose title matches `titleRegex`, one id each. A search cut short by a window
  // that vanished meanwhile is made again.
  std::vector<std::string> shownWindowsOfClass(const std::string& classRegex) const;
  std::vector<std::string> shownWindowsNamed(const std::string& titleRegex) const;
  // Activates the window (through the window manager, or gives it the keyboard focus on a bare
  // server) and sends keys to it ("alt+w", "ctrl+a", "Return").
  bool key(const std::string& window, const std::string& keys) const;
  // Keys separated by blanks ("alt+o Right a"): the first to the window as key() sends it, the
  // others one after the other to whatever has the focus then (the menu or dialog it opened).
  bool keysInTurn(const std::string& window, const std::string& keys) const;
  // Types text into the focused widget of the window.
  bool type(const std::string& window, const std::string& text) const;
  // The window (or the whole screen for "root") as an image, read through xwd; a null image
  // when it could not be read.
  QImage grab(const std::string& window) const;
  // Saves the window (or the whole screen for "root") as a PNG file.
  bool screenshot(const std::string& window, const std::string& pngPath) const;
  // Asks the window to close, as a window manager does for its close box (WM_DELETE_WINDOW).
  bool closeRequest(const std::string& window) const;

  // Keys to whatever has the keyboard focus now (an open menu, a dialog), without activating
  // any window first; several keys separated by blanks ("Right a") are pressed one after the
  // other.
  bool keyToFocus(const std::string& keys) const;
  // Text typed into whatever has the keyboard focus now.
  bool typeToFocus(const std::string& text) const;
  // The window that has the keyboard focus ("" when none could be read).
  std::string activeWindow() const;
  // The window's inside size in pixels (false when it could not be read).
  bool windowSize(const std::string& window, int* width, int* height) const;
  // A left click at (x, y) inside the window, the pointer moved there first.
  bool click(const std::string& window, int x, int y) const;
  // Waits up to `timeoutSeconds` until the window is no longer shown. True when it is gone.
  bool waitUntilGone(const std::string& window, double timeoutSeconds) const;
  // Waits up to `timeoutSeconds` for a window other than `other` to become the active one (a
  // dialog that just opened); its id, or "".
  std::string waitForActiveWindowOtherThan(const std::string& other, double timeoutSeconds) const;

  // Where a window lies on the screen: its client area, and its frame (the client area with
  // the decoration the window manager adds, from _NET_FRAME_EXTENTS; the same as the client
  // area on a bare server).
  struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
  };
  struct Geometry {
    Rect client, frame;
  };
  // False when the window could not be measured.
  bool geometry(const std::string& window, Geometry* out) const;
  // Accessibility: a private session bus on which the desktop's accessibility service starts
  // (at-spi), so that programs started with accessibilityEnvironment() can be read by what a
  // screen reader sees. False when the bus could not be started.
  bool startAccessibility();
  // Environment entries that put a program on that bus with its accessibility on.
  std::vector<std::string> accessibilityEnvironment() const;
  struct AccessibleButton {
    std::string name;
    Rect where;  // on the screen
  };
  // The command buttons that `application` shows, as the accessibility service reports them,
  // waiting up to `timeoutSeconds` for the application to appear there.
  std::vector<AccessibleButton> shownButtons(const std::string& application,
                                             double timeoutSeconds) const;
  // Everything `application` shows as the accessibility service reports it, one line per
  // object: "depth|role|name|states|text" (states by their names, comma-separated), waiting up
  // to `timeoutSeconds` for the application to appear there.
  std::vector<std::string> accessibleTree(const std::string& application,
                                          double timeoutSeconds) const;
  // Presses the shown command button `name` of `application` by its accessibility action, as a
  // screen reader or an automation tool does. False when no such button was found.
  bool pressByAccessibility(const std::string& application, const std::string& name) const;

  // The texts `application` shows (labels, and the text of its fields), as the accessibility
  // service reports them, one entry per label or field, waiting up to `timeoutSeconds` for the
  // application to appear there.
  std::vector<std::string> shownTexts(const std::string& application, double timeoutSeconds) const;

  // Size of the screen in pixels.
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

 private:
  // Runs the accessibility script `arguments[0]` of tests/support with the other arguments on
  // the display's session bus, asked again for up to `timeoutSeconds` until it succeeds. Its
  // output lines go to *lines. True when it succeeded.
  bool runAccessibilityScript(const std::vector<std::string>& arguments, double timeoutSeconds,
                              std::vector<std::string>* lines) const;
  // The shown windows that `xdotool search OPTION REGEX` finds, asked again when cut short.
  std::vector<std::string> shownWindows(const std::string& option, const std::string& regex) const;
  // Starts Xvfb on a free display (or on `display`, ":1234") and waits until it serves; name_
  // stays empty when it did not.
  void startServer(const std::string& display);
  // Starts the window manager and waits until it has announced itself on the root window.
  void startWindowManager();
  // Brings the window to the front with the keyboard focus, as a click on it would.
  bool activate(const std::string& window) const;

  std::string name_;
  int width_ = 0, height_ = 0;
  int pid_ = -1;
  bool wantsWindowManager_ = false;
  int windowManagerPid_ = -1;
  int busPid_ = -1;
  std::string busAddress_;
};

// A program started on a display with the current environment plus `environment` entries
// ("NAME=value"), in `workDir` when given; ended (SIGTERM, then SIGKILL) by the destructor.
class DesktopProgram {
 public:
  DesktopProgram(const XvfbDisplay& display, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {}, const std::string& workDir = "");
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  bool running() const;
  // Its process id (-1 when it could not be started).
  int pid() const { return pid_; }
  // Waits up to `timeoutSeconds` for the program to end; its exit status, or -1 still running.
  int waitForExit(double timeoutSeconds);

 private:
  int pid_ = -1;
  mutable int status_ = -1;  // exit status once reaped
};
