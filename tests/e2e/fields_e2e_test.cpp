// The window details end to end: the real program on a private X server with a window manager
// and the desktop's accessibility service, against the simulator at COM1, driven by keys as a
// person would, in German and English.
// - a number field takes what is typed or refuses it, never another number: "5000" in a field
//   up to 2000 mm, German "250,0" in one up to 200,0 mm and "0x10" stay as typed, the send is
//   refused, the status line names the field, nothing reaches the sensor; Esc restores;
// - a screen reader reads a drop-down's choice without opening it, and the tab bar's focus
//   stop as its page tab list;
// - the start window's status line follows a language switch, its statistics are empty until
//   a measurement and show mean and sigma with two more decimals than the values;
// - the factory-settings question answers No to Return;
// - a long comparison fits the smallest screen of each scale;
// - demo values come at a sensor's line rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

int Count(const std::vector<std::string>& log, const std::string& command) {
  return static_cast<int>(std::count(log.begin(), log.end(), command));
}

class FieldsEndToEnd : public ::testing::Test {
 protected:
  // The program in `language` (0 German, 1 English) on a screen of `width` x `height`, with a
  // sensor of `article` at COM1 (with `sensorOptions`), or none for an empty article, the
  // desktop scaled by `scale`. Returns once the start window is shown (without a sensor: at
  // once).
  void startProgram(int language, const std::string& article, int width = 1280, int height = 1024,
                    const std::vector<std::string>& sensorOptions = {},
                    const std::string& scale = "1") {
    program_.reset();
    sensor_.reset();
    display_ = std::make_unique<XvfbDisplay>(width, height);
    ASSERT_TRUE(x().running()) << "Xvfb or its window manager did not start";
    ASSERT_TRUE(display_->startAccessibility()) << "no session bus for the accessibility service";
    german_ = language == 0;
    settings_fixtures::WriteText(home_.settingsFile(),
                                 "[General]\nLanguage=" + std::to_string(language) + "\nPort=1\n");
    const std::string ports = home_.makePortsFolder();
    if (!article.empty()) {
      std::vector<std::string> options{"--article", article};
      options.insert(options.end(), sensorOptions.begin(), sensorOptions.end());
      sensor_ = std::make_unique<SimulatedSensor>(ports, 1, options);
      ASSERT_TRUE(sensor_->running());
    }
    std::vector<std::string> env = x().accessibilityEnvironment();
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=" + scale,
                           "XDG_CONFIG_HOME=" + home_.configHome(), "HOME=" + home_.root()});
    program_ = std::make_unique<DesktopProgram>(x(), std::vector<std::string>{QVSPAR_PATH}, env,
                                                home_.root());
    // Without a sensor the demo warning comes first; the caller answers it.
    if (article.empty()) return;
    start_ = x().waitForWindow(german_ ? "^Startmenü$" : "^Start menu$", 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
  }

  void openParameterWindow() {
    ASSERT_TRUE(x().key(start_, german_ ? "alt+p" : "alt+a"));
    if (german_) {
      ASSERT_TRUE(x().keyToFocus("alt+p space"));
    }
    para_ = x().waitForWindow("^QVS70X$", 10);
    ASSERT_NE(para_, "") << "the parameter window did not appear";
    ASSERT_TRUE(waitForText([](const std::string&) { return true; }, 10));
  }

  // Waits until one of the texts the program shows satisfies `wanted`.
  template <typename Wanted>
  bool waitForText(Wanted wanted, double seconds) const {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    do {
      for (const std::string& t : x().shownTexts("qvspar", 2))
        if (wanted(t)) return true;
      Sleep(0.2);
    } while (Clock::now() < end);
    return false;
  }
  bool waitForTextEqual(const std::string& text, double seconds) const {
    return waitForText([&text](const std::string& t) { return t == text; }, seconds);
  }
  // Waits until the sensor's log holds `command`.
  bool waitForCommand(const std::string& command, double seconds) const {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    do {
      if (Count(sensor_->commandLog(), command) > 0) return true;
      Sleep(0.1);
    } while (Clock::now() < end);
    return false;
  }

  const XvfbDisplay& x() const { return *display_; }

  TempSettingsHome home_;
  std::unique_ptr<XvfbDisplay> display_;
  bool german_ = false;
  std::string start_, para_;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::unique_ptr<DesktopProgram> program_;
};

// The window opens with the focus in Q1's first field (its upper switch point); the text typed
// there is refused by the send, named in the status line, and never reaches the sensor.
TEST_F(FieldsEndToEnd, ATextAFieldCannotTakeIsRefusedAndNothingIsSent) {
  const struct {
    int language;
    const char* article;  // 12345678: whole mm, 100 to 2000; 61030021: tenths, 10,0 to 200,0
    const char* typed;
    const char* send;
    const char* status;
  } cases[] = {
      {1, "12345678", "5000", "alt+w",
       "\"Upper switch point\" cannot take \"5000\": allowed are 100 to 2000."},
      {0, "61030021", "250,0", "alt+s",
       "„Oberer Schaltpunkt“ kann „250,0“ nicht übernehmen: erlaubt sind 10,0 bis 200,0."},
      {1, "12345678", "0x10", "alt+w",
       "\"Upper switch point\" cannot take \"0x10\": allowed are 100 to 2000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    startProgram(c.language, c.article);
    openParameterWindow();
    sensor_->clearLog();
    ASSERT_TRUE(x().key(para_, "ctrl+a"));
    ASSERT_TRUE(x().type(para_, c.typed));
    ASSERT_TRUE(x().key(para_, c.send));
    EXPECT_TRUE(waitForTextEqual(c.status, 10)) << "the status line did not name the field";
    EXPECT_TRUE(waitForTextEqual(c.typed, 2)) << "the typed text was changed";
    EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 0) << "a refused text was sent";

    // Esc takes the typing back; the same send then goes out.
    ASSERT_TRUE(x().key(para_, "Escape"));
    ASSERT_TRUE(x().key(para_, c.send));
    EXPECT_TRUE(waitForCommand("WP", 10)) << "the restored value was not sent";
  }
}

// One object of the accessibility tree ("depth|role|name|states|text").
struct Node {
  int depth = 0;
  std::string role, name, states, text;
};

std::vector<Node> Parsed(const std::vector<std::string>& lines) {
  std::vector<Node> nodes;
  for (const std::string& line : lines) {
    std::vector<std::string> f;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '|')) f.push_back(part);
    if (f.size() < 4) continue;
    Node n{std::stoi(f[0]), f[1], f[2], f[3], ""};
    for (std::size_t k = 4; k < f.size(); ++k) n.text += (k > 4 ? "|" : "") + f[k];
    nodes.push_back(n);
  }
  return nodes;
}

bool Has(const Node& n, const std::string& state) {
  return ("," + n.states + ",").find("," + state + ",") != std::string::npos;
}

// A screen reader reads a drop-down's choice without opening it: the drop-down's text and its
// one child are the chosen item. The tab bar's focus stop is its page tab list, named by the
// tab in front, with the focused tab as child; no unnamed frame is focused beside it.
TEST_F(FieldsEndToEnd, DropDownsAndTheTabBarAreReadAsTheyShow) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 0 ? "German" : "English");
    startProgram(language, "12345678");
    openParameterWindow();
    const std::vector<Node> tree = Parsed(x().accessibleTree("qvspar", 5));
    int dropDowns = 0;
    for (std::size_t k = 0; k < tree.size(); ++k) {
      const Node& n = tree[k];
      if (n.role != "combo box" || !Has(n, "showing")) continue;
      SCOPED_TRACE(n.name);
      ++dropDowns;
      EXPECT_FALSE(n.text.empty()) << "a drop-down without the text of its choice";
      ASSERT_LT(k + 1, tree.size());
      const Node& child = tree[k + 1];
      EXPECT_EQ(child.depth, n.depth + 1);
      EXPECT_EQ(child.role, "list item");
      EXPECT_EQ(child.name, n.text);
      EXPECT_TRUE(Has(child, "selected"));
    }
    EXPECT_GT(dropDowns, 0) << "no drop-down shown";

    // Tab through the window until the tab bar has the focus.
    std::vector<Node> focused;
    for (int presses = 0; presses < 30; ++presses) {
      focused.clear();
      for (const Node& n : Parsed(x().accessibleTree("qvspar", 5)))
        if (Has(n, "focused")) focused.push_back(n);
      if (!focused.empty() && focused.front().role == "page tab list") break;
      ASSERT_TRUE(x().key(para_, "Tab"));
      Sleep(0.2);
    }
    ASSERT_EQ(focused.size(), 2u) << "the focus stop is not the tab bar alone";
    const std::string front = language == 0 ? "Ausgang Q1" : "Output Q1";
    EXPECT_EQ(focused[0].role, "page tab list");
    EXPECT_EQ(focused[0].name, front);
    EXPECT_EQ(focused[1].role, "page tab");
    EXPECT_EQ(focused[1].name, front);
  }
}

// The text of the shown object of `role` named `name` in what a screen reader sees ("" when
// none).
std::string TextNamed(const std::vector<Node>& tree, const std::string& role,
                      const std::string& name) {
  for (const Node& n : tree)
    if (n.role == role && n.name == name && Has(n, "showing")) return n.text;
  return "";
}

// The start window: the status line follows a switch to German; the statistics are empty
// before the first measurement; values alternating 1000 and 1001 mm show mean and sigma with
// two more decimals than the values, in German 1000,50 and 0,50.
TEST_F(FieldsEndToEnd, StartWindowStatusAndStatistics) {
  startProgram(1, "12345678", 1280, 1024, {"--values", "1000,1001"});
  ASSERT_TRUE(waitForText(
      [](const std::string& t) { return t.rfind("Connected through COM1", 0) == 0; }, 10))
      << "no connection line";
  ASSERT_TRUE(x().keysInTurn(start_, "alt+o l"));
  const std::string dialog = x().waitForWindow("^Language selection$", 8);
  ASSERT_NE(dialog, "");
  Sleep(0.3);
  ASSERT_TRUE(x().keyToFocus("Home"));  // Deutsch
  ASSERT_TRUE(x().keyToFocus("alt+o"));
  ASSERT_TRUE(x().waitUntilGone(dialog, 5));
  EXPECT_TRUE(
      waitForText([](const std::string& t) { return t.rfind("Verbunden über COM1", 0) == 0; }, 10))
      << "the status line kept its English";

  const char* figures[] = {"Anzahl", "Min", "Max", "Mittelwert", "σ"};
  std::vector<Node> tree = Parsed(x().accessibleTree("qvspar", 5));
  for (const char* figure : figures)
    EXPECT_EQ(TextNamed(tree, "spin button", figure), "") << figure;

  ASSERT_TRUE(x().key(start_, "alt+s"));  // Start der Messung
  Sleep(1.5);
  ASSERT_TRUE(x().key(start_, "alt+p"));  // Stop der Messung (Stop is the only usable "P")
  const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
  do {
    Sleep(0.3);
    tree = Parsed(x().accessibleTree("qvspar", 5));
  } while (TextNamed(tree, "spin button", "Mittelwert") != "1000,50" && Clock::now() < end);
  EXPECT_EQ(TextNamed(tree, "spin button", "Min"), "1000");
  EXPECT_EQ(TextNamed(tree, "spin button", "Max"), "1001");
  EXPECT_EQ(TextNamed(tree, "spin button", "Mittelwert"), "1000,50");
  EXPECT_EQ(TextNamed(tree, "spin button", "σ"), "0,50");
}

// The factory-settings question answers No to Return: the sensor is not reset.
TEST_F(FieldsEndToEnd, ReturnOnTheFactorySettingsQuestionResetsNothing) {
  startProgram(0, "12345678");
  openParameterWindow();
  sensor_->clearLog();
  ASSERT_TRUE(x().key(para_, "alt+w"));  // Werkseinstellungen
  const std::string question = x().waitForActiveWindowOtherThan(para_, 8);
  ASSERT_NE(question, "") << "no question came";
  Sleep(0.3);
  ASSERT_TRUE(x().key(question, "Return"));
  EXPECT_TRUE(x().waitUntilGone(question, 5));
  Sleep(1.0);
  EXPECT_EQ(Count(sensor_->commandLog(), "WFS"), 0) << "Return reset the sensor";
}

// The comparison box on the smallest screens of each scale, 800 x 600 in German, 1366 x 768 at
// 150 % and 1920 x 1080 at 200 %: a file that differs in every word gives a long list; the box
// stays on the screen with its buttons, its list holds every line, and the status line does
// not say the parameters were read.
TEST_F(FieldsEndToEnd, ALongComparisonFitsEveryScreen) {
  const struct {
    int language, width, height;
    const char* scale;
    const char* compareFile;
    const char* fileDialog;
    const char* box;
    const char* copy;
    const char* firstLine;
    const char* lastWord;
    const char* read;
  } cases[] = {
      {0, 800, 600, "1", "alt+g", "^Parameterdatei wählen$", "Vergleich mit Datei", "Kopieren",
       "Unterschiede zwischen Fenster und Datei: ", "Wort 49 (0x31)", "Parametersatz gelesen"},
      {1, 1366, 768, "1.5", "alt+f", "^Parameter file selection$", "Comparison with file", "Copy",
       "Differences between the window and the file: ", "Word 49 (0x31)", "Parameters read"},
      {0, 1920, 1080, "2", "alt+g", "^Parameterdatei wählen$", "Vergleich mit Datei", "Kopieren",
       "Unterschiede zwischen Fenster und Datei: ", "Wort 49 (0x31)", "Parametersatz gelesen"},
  };
  const std::string file = home_.root() + "/different.par";
  std::string text = "[Parameter]\r\n";
  char line[32];
  for (int n = 0; n < 50; ++n) {
    std::snprintf(line, sizeof line, "%02d = \"%04X\"\r\n", n, 0x0101 + n);
    text += line;
  }
  settings_fixtures::WriteText(file, text);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " at " + c.scale);
    startProgram(c.language, "12345678", c.width, c.height, {}, c.scale);
    openParameterWindow();
    ASSERT_TRUE(x().key(para_, c.compareFile));
    const std::string files = x().waitForWindow(c.fileDialog, 8);
    ASSERT_NE(files, "") << "no file dialog";
    ASSERT_TRUE(x().type(files, file));
    ASSERT_TRUE(x().key(files, "Return"));
    const std::string box = x().waitForWindow(std::string("^") + c.box + "$", 8);
    ASSERT_NE(box, "") << "no comparison shown";
    Sleep(0.5);
    XvfbDisplay::Geometry where;
    ASSERT_TRUE(x().geometry(box, &where));
    EXPECT_GE(where.frame.left, 0);
    EXPECT_GE(where.frame.top, 0);
    EXPECT_LE(where.frame.right(), c.width);
    EXPECT_LE(where.frame.bottom(), c.height);
    for (const std::string& name : {std::string("OK"), std::string(c.copy)}) {
      bool seen = false;
      for (const auto& b : x().shownButtons("qvspar", 5)) {
        if (b.name != name) continue;
        seen = true;
        EXPECT_GE(b.where.top, 0) << name;
        EXPECT_LE(b.where.bottom(), c.height) << name << " below the screen";
      }
      EXPECT_TRUE(seen) << "no button " << name;
    }
    const std::string list = TextNamed(Parsed(x().accessibleTree("qvspar", 5)), "text", c.box);
    EXPECT_EQ(list.rfind(c.firstLine, 0), 0u) << list;
    EXPECT_NE(list.find(c.lastWord), std::string::npos) << "the list's end is missing";
    ASSERT_TRUE(x().key(box, "Return"));
    EXPECT_TRUE(x().waitUntilGone(box, 5));
    EXPECT_FALSE(waitForTextEqual(c.read, 1));
  }
}

// Demo mode measures at the pace of a sensor at 38400 baud: the rate the status line shows
// stays at 640 values a second, not what the processor could draw.
TEST_F(FieldsEndToEnd, DemoValuesComeAtTheLineRate) {
  startProgram(1, "");
  const std::string warning = x().waitForWindow("^Warning!$", 30);
  ASSERT_NE(warning, "") << "no demo warning";
  ASSERT_TRUE(x().key(warning, "Return"));
  start_ = x().waitForWindow("^Start menu$", 10);
  ASSERT_NE(start_, "");
  ASSERT_TRUE(x().key(start_, "alt+m"));  // Start measurement
  long rate = -1;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
  while (rate < 0 && Clock::now() < end) {
    Sleep(0.5);
    for (const std::string& t : x().shownTexts("qvspar", 2))
      if (t.size() > 9 && t.compare(t.size() - 9, 9, " values/s") == 0) rate = std::stol(t);
  }
  ASSERT_TRUE(x().key(start_, "alt+s"));  // Stop measurement
  ASSERT_GT(rate, 0) << "no rate shown";
  EXPECT_LE(rate, 660) << "demo values faster than a sensor could send them";
}

}  // namespace
