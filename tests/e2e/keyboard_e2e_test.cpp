// Driven the way technicians drive it: the real program on a private X server with a window
// manager, against the simulator at COM1, in English and in German, with every input a key
// press through the X server. One program start per language walks
// - the parameter window: values typed and sent or saved by the button's Alt letter without
//   leaving the field, a refused check whose field text is retyped, an emptied field that no
//   press accepts;
// - the mnemonic table of the start window, its menus and dialogs (a shared letter moves the
//   focus, a menu title's letter opens its menu, Esc and Return close the about box);
// - the focus path of a measurement: Space starts, Space stops, Space starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sensor_records.h"
#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// The texts and keys of one language.
struct Language {
  int index;
  const char* start;       // start window title
  const char* error;       // title of a refused check's message
  const char* save;        // title of the parameter file's save dialog
  const char* load;        // title of the parameter file's open dialog
  const char* send;        // parameter window: send to the sensor
  const char* saveKey;     // parameter window: save to a file
  const char* loadKey;     // parameter window: load from a file
  const char* readKey;     // parameter window: read from the sensor
  const char* quit;        // parameter window: back to the start window
  const char* measure;     // start window: start the measurement
  const char* parameters;  // start window: open the parameter window (from the first focus)
  const char* fileMenu;    // start window: the file menu, and its quit item
  const char* quitItem;
};

const Language kEnglish = {.index = 1,
                           .start = "^Start menu$",
                           .error = "^Error!$",
                           .save = "^Save customer parameters$",
                           .load = "^Parameter file selection$",
                           .send = "alt+w",
                           .saveKey = "alt+s",
                           .loadKey = "alt+l",
                           .readKey = "alt+r",
                           .quit = "alt+q",
                           .measure = "alt+m",
                           .parameters = "alt+a",
                           .fileMenu = "alt+f",
                           .quitItem = "q"};
// "P" is shared by "Messwerte s_peichern" and "_Parametrieren": twice, then Space.
const Language kGerman = {.index = 0,
                          .start = "^Startmenü$",
                          .error = "^Fehler!$",
                          .save = "^Kundenparameter speichern$",
                          .load = "^Parameterdatei wählen$",
                          .send = "alt+s",
                          .saveKey = "alt+p",
                          .loadKey = "alt+a",
                          .readKey = "alt+l",
                          .quit = "alt+b",
                          .measure = "alt+s",
                          .parameters = "alt+p alt+p space",
                          .fileMenu = "alt+d",
                          .quitItem = "e"};

// The start window's menu commands by their letters: the menu title's letter opens the menu,
// the item's letter chooses the item. A dialog (`title`) is then closed by its own letter, Esc,
// or Return on its focused button; a command without dialog shows in what the sensor receives
// (`command`).
struct MenuCommand {
  const char* menu;
  const char* item;
  const char* title;    // the dialog that opens, or nullptr
  const char* close;    // keys that close it
  const char* command;  // what the sensor then receives, or nullptr
};
const MenuCommand kEnglishMenus[] = {
    {"alt+o", "l", "^Language selection$", "alt+c", nullptr},  // Cancel
    {"alt+o", "l", "^Language selection$", "alt+o", nullptr},  // OK, the same language again
    {"alt+o", "i", "^Interface selection$", "Escape", nullptr},
    {"alt+o", "i", "^Interface selection$", "alt+c", nullptr},
    {"alt+o", "i", "^Interface selection$", "alt+o", nullptr},  // OK: the same port stays
    // Return on the list confirms: OK is the dialogs' default button.
    {"alt+o", "l", "^Language selection$", "Return", nullptr},
    {"alt+o", "i", "^Interface selection$", "Return", nullptr},
    {"alt+o", "r", nullptr, nullptr, "RG"},  // Reconnect
    {"alt+o", "Right a", "^About\\.\\.\\.$", "Return", nullptr},
    {"alt+o", "Right a", "^About\\.\\.\\.$", "Escape", nullptr},
    {"alt+o", "Right a", "^About\\.\\.\\.$", "alt+o", nullptr},
};
const MenuCommand kGermanMenus[] = {
    {"alt+o", "a", "^Sprachauswahl$", "alt+a", nullptr},  // Abbruch
    {"alt+o", "a", "^Sprachauswahl$", "alt+o", nullptr},
    {"alt+o", "s", "^Schnittstelle wählen$", "Escape", nullptr},
    {"alt+o", "s", "^Schnittstelle wählen$", "alt+a", nullptr},
    {"alt+o", "s", "^Schnittstelle wählen$", "alt+o", nullptr},
    {"alt+o", "a", "^Sprachauswahl$", "Return", nullptr},
    {"alt+o", "s", "^Schnittstelle wählen$", "Return", nullptr},
    {"alt+o", "n", nullptr, nullptr, "RG"},  // Neu verbinden
    {"alt+o", "Right b", "^Über\\.\\.\\.$", "alt+o", nullptr},
    {"alt+o", "Right b", "^Über\\.\\.\\.$", "Escape", nullptr},
    {"alt+o", "Right b", "^Über\\.\\.\\.$", "Return", nullptr},
};

class KeyboardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    work_ = home_.root() + "/work";
    fs::create_directories(work_);
    recordFile_ = home_.root() + "/start.words";
    settings_fixtures::WriteText(recordFile_, sensor_records::Q1UpperBelowLower());
  }

  void startProgram(const Language& language) {
    settings_fixtures::WriteText(
        home_.settingsFile(),
        "[General]\nLanguage=" + std::to_string(language.index) + "\nPort=1\n");
    sensor_ = std::make_unique<SimulatedSensor>(
        home_.makePortsFolder(), 1,
        std::vector<std::string>{"--article", "12345678", "--params-file", recordFile_});
    ASSERT_TRUE(sensor_->running());
    program_ = std::make_unique<DesktopProgram>(
        x_, std::vector<std::string>{QVSPAR_PATH},
        std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                                 "HOME=" + home_.root()},
        work_);
    start_ = x_.waitForWindow(language.start, 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
  }

  // Keys to `window` (activated first); blanks separate keys pressed one after the other.
  void key(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(x_.keysInTurn(window, keys)) << keys;
    Sleep(0.15);
  }
  void type(const std::string& window, const std::string& text) {
    ASSERT_TRUE(x_.type(window, text)) << text;
  }
  // A window titled `title` appears within a few seconds; its id.
  std::string appears(const std::string& title) {
    const std::string w = x_.waitForWindow(title, 8);
    EXPECT_NE(w, "") << title << " did not appear";
    return w;
  }
  // Shown windows of the program (its windows, dialogs and open menus).
  int shownWindows() const { return static_cast<int>(x_.shownWindowsOfClass("qvspar").size()); }
  // Opens a menu of the start window by its title's letter and waits until it is shown. The
  // command before (a dialog's OK applying a language) may still be finishing: the letter waits
  // for its end and opens the menu then.
  void openMenu(const std::string& keys) {
    const int before = shownWindows();
    key(start_, keys);
    for (auto end = Clock::now() + std::chrono::seconds(5);
         Clock::now() < end && shownWindows() <= before;)
      Sleep(0.05);
    EXPECT_GT(shownWindows(), before) << keys << " opened no menu";
  }
  // The sensor's record holds `value` at `word`, and the action that wrote it has ended.
  bool waitForWord(int word, unsigned value) {
    for (auto end = Clock::now() + std::chrono::seconds(8); Clock::now() < end; Sleep(0.1)) {
      const auto words = sensor_->parameterWords();
      if (words.size() == 50 && words[word] == value) {
        sensor_->waitUntilQuiet();
        return true;
      }
    }
    return false;
  }
  long count(const std::string& command) const {
    const auto log = sensor_->commandLog();
    return std::count(log.begin(), log.end(), command);
  }
  bool measuring() const {
    const long before = count("M");
    Sleep(0.6);
    return count("M") > before + 5;
  }
  static std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The parameter window: each button that reads the fields, pressed by its Alt letter right
  // after typing, judges and takes over what is on screen.
  void typedValuesReachTheSensorAndTheFile(const Language& l) {
    key(start_, l.parameters);
    const std::string para = appears("^QVS70X$");
    ASSERT_NE(para, "");
    Sleep(0.4);

    // The stored upper switch point is below the lower one: refused, message, focus on it.
    key(para, l.send);
    const std::string error = appears(l.error);
    ASSERT_NE(error, "");
    key(error, "Return");
    Sleep(0.5);
    // Its text is selected: the typed value replaces it and is sent without leaving the field.
    type(para, "1200");
    key(para, l.send);
    EXPECT_TRUE(waitForWord(20, 1200)) << "the typed switch point did not reach the sensor";

    // Typed and saved by the save button's letter.
    const std::string file = home_.root() + "/typed.par";
    key(para, "ctrl+a");
    type(para, "1300");
    key(para, l.saveKey);
    const std::string dialog = appears(l.save);
    ASSERT_NE(dialog, "");
    type(dialog, file);
    key(dialog, "Return");
    for (auto end = Clock::now() + std::chrono::seconds(5);
         Clock::now() < end && fileText(file).find("\"20\"") == std::string::npos &&
         fileText(file).find("20 =") == std::string::npos;)
      Sleep(0.1);
    EXPECT_NE(fileText(file).find("0514"), std::string::npos)
        << "the saved file lacks the typed 1300:\n"
        << fileText(file);

    // An emptied field is no value: the send is refused and the field keeps the focus.
    key(para, "ctrl+a");
    key(para, "BackSpace");
    sensor_->clearLog();
    key(para, l.send);
    Sleep(0.6);
    EXPECT_EQ(count("WP"), 0) << "a send happened with an empty field";
    EXPECT_EQ(x_.waitForWindow(l.error, 0.1), "") << "a message came instead of the refusal";
    // A click elsewhere (on the status line along the bottom) does not take the focus away.
    int width = 0, height = 0;
    ASSERT_TRUE(x_.windowSize(para, &width, &height));
    ASSERT_TRUE(x_.click(para, width / 2, height - 18));
    Sleep(0.2);
    type(para, "1400");
    key(para, l.send);
    EXPECT_TRUE(waitForWord(20, 1400)) << "typing after the refusal did not go into the field";

    // The saved file loaded back by the load button's letter, then sent: 1300 again.
    key(para, l.loadKey);
    const std::string open = appears(l.load);
    ASSERT_NE(open, "");
    type(open, file);
    // Return and the send's letter in one burst: the send comes after the load, with its values.
    ASSERT_EQ(x_.run({"xdotool", "key", "--clearmodifiers", "--delay", "0", "Return", l.send}), 0);
    EXPECT_TRUE(x_.waitUntilGone(open, 5));
    EXPECT_TRUE(waitForWord(20, 1300)) << "the loaded file did not reach the sensor";
    // Read by its letter: the sensor is asked for its record.
    sensor_->clearLog();
    key(para, l.readKey);
    EXPECT_TRUE(sensor_->waitForLog("RP", 5)) << "the read button's letter read nothing";
    sensor_->waitUntilQuiet();

    key(para, l.quit);
    EXPECT_TRUE(x_.waitUntilGone(para, 5)) << "the parameter window stayed";
    EXPECT_NE(x_.waitForWindow(l.start, 5), "");
  }

  // Space presses the focused button: after Start the focus is on Stop and back on Start after.
  void spaceStartsAndStops(const Language& l) {
    key(start_, l.measure);
    EXPECT_TRUE(measuring()) << "no measurement started";
    key(start_, "space");
    EXPECT_FALSE(measuring()) << "Space did not stop the measurement";
    key(start_, "space");
    EXPECT_TRUE(measuring()) << "Space did not start the measurement again";
    key(start_, "space");
    EXPECT_FALSE(measuring());
  }

  template <std::size_t N>
  void menuCommands(const MenuCommand (&table)[N]) {
    for (const MenuCommand& m : table) {
      SCOPED_TRACE(std::string(m.menu) + " " + m.item + " -> " + (m.title ? m.title : "") + " " +
                   (m.close ? m.close : "") + " " + (m.command ? m.command : ""));
      sensor_->clearLog();
      openMenu(m.menu);
      ASSERT_TRUE(x_.keyToFocus(m.item));
      if (m.title != nullptr) {
        const std::string dialog = appears(m.title);
        if (dialog.empty()) continue;
        key(dialog, m.close);
        EXPECT_TRUE(x_.waitUntilGone(dialog, 5)) << "it did not close";
      }
      if (m.command != nullptr) {
        EXPECT_TRUE(sensor_->waitForLog(m.command, 5)) << "the sensor got no " << m.command;
        sensor_->waitUntilQuiet();
      }
    }
  }

  void quitByTheMenu(const Language& l) {
    openMenu(l.fileMenu);
    ASSERT_TRUE(x_.keyToFocus(l.quitItem));
    EXPECT_EQ(program_->waitForExit(10), 0) << "the file menu's quit did not end the program";
  }

  TempSettingsHome home_;
  XvfbDisplay x_;
  std::string work_, recordFile_, start_;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::unique_ptr<DesktopProgram> program_;
};

TEST_F(KeyboardEndToEnd, English) {
  const Language& l = kEnglish;
  startProgram(l);
  typedValuesReachTheSensorAndTheFile(l);
  spaceStartsAndStops(l);

  // The start window's mnemonics, menus and dialogs.
  menuCommands(kEnglishMenus);
  key(start_, "alt+v");  // Save measurement: Qt's file dialog, in English
  const std::string files = appears("^Save As$");
  if (!files.empty()) {
    key(files, "Escape");
    EXPECT_TRUE(x_.waitUntilGone(files, 5));
  }
  quitByTheMenu(l);
}

TEST_F(KeyboardEndToEnd, German) {
  const Language& l = kGerman;
  startProgram(l);
  typedValuesReachTheSensorAndTheFile(l);

  // "P" is shared by "Messwerte s_peichern" and "_Parametrieren" (Stop is dimmed): the first
  // Alt+P only moves the focus, nothing opens.
  key(start_, "alt+p");
  Sleep(0.5);
  EXPECT_EQ(x_.waitForWindow("^QVS70X$|^Speichern unter$", 0.1), "") << "Alt+P pressed a button";
  key(start_, "alt+p");
  key(start_, "space");  // "Parametrieren" has the focus now
  const std::string para = appears("^QVS70X$");
  ASSERT_NE(para, "");
  // Factory settings by "__Werkseinstellungen"; Qt's question speaks German: "_Ja".
  sensor_->clearLog();
  key(para, "alt+w");
  std::string question = x_.activeWindow();
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end && question == para;
       question = x_.activeWindow())
    Sleep(0.1);
  ASSERT_NE(question, para) << "no question came";
  Sleep(0.2);
  key(question, "alt+j");
  EXPECT_TRUE(sensor_->waitForLog("WFS", 5)) << "the German question had no Alt+J for yes";
  sensor_->waitUntilQuiet();
  key(para, l.quit);
  EXPECT_TRUE(x_.waitUntilGone(para, 5));
  // The focus is back on "Parametrieren": Alt+P moves it on to "Messwerte speichern", Space
  // opens Qt's file dialog, in German.
  key(start_, "alt+p");
  key(start_, "space");
  const std::string files = appears("^Speichern unter$");
  if (!files.empty()) {
    key(files, "Escape");
    EXPECT_TRUE(x_.waitUntilGone(files, 5));
  }

  spaceStartsAndStops(l);
  // Measuring, "Sto_p der Messung" shares its letter with "Messwerte s_peichern": the focus is
  // on Stop, Alt+P moves it on, Alt+P brings it back, Space stops.
  key(start_, l.measure);
  EXPECT_TRUE(measuring());
  key(start_, "alt+p");
  EXPECT_TRUE(measuring()) << "Alt+P pressed a button";
  key(start_, "alt+p space");
  EXPECT_FALSE(measuring()) << "Alt+P twice and Space did not stop the measurement";
  menuCommands(kGermanMenus);
  // Alt+D opens "Datei" (it does not print): its item "Programm b_eenden" ends the program.
  quitByTheMenu(l);
}

}  // namespace
