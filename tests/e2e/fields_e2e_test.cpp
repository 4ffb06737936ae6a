// The window details end to end: the real program on a private X server with a window manager
// and the desktop's accessibility service, against the simulator at COM1, driven by keys as a
// person would, in German and English.
// - a number field takes what is typed or refuses it, never another number: "5000" in a field
//   up to 2000 mm, German "250,0" in one up to 200,0 mm and "0x10" stay as typed, the send is
//   refused, the status line names the field, nothing reaches the sensor; Esc restores;
// - a screen reader reads a drop-down's choice without opening it, and the tab bar's focus
//   stop as its page tab list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ASSERT_TRUE(x_.startAccessibility()) << "no session bus for the accessibility service";
  }

  // The program in `language` (0 German, 1 English) with a sensor of `article` at COM1.
  void startProgram(int language, const std::string& article) {
    german_ = language == 0;
    settings_fixtures::WriteText(home_.settingsFile(),
                                 "[General]\nLanguage=" + std::to_string(language) + "\nPort=1\n");
    sensor_ = std::make_unique<SimulatedSensor>(home_.makePortsFolder(), 1,
                                                std::vector<std::string>{"--article", article});
    ASSERT_TRUE(sensor_->running());
    std::vector<std::string> env = x_.accessibilityEnvironment();
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                           "HOME=" + home_.root()});
    program_ = std::make_unique<DesktopProgram>(x_, std::vector<std::string>{QVSPAR_PATH}, env,
                                                home_.root());
    start_ = x_.waitForWindow(german_ ? "^Startmenü$" : "^Start menu$", 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
  }

  void openParameterWindow() {
    ASSERT_TRUE(x_.key(start_, german_ ? "alt+p" : "alt+a"));
    if (german_) {
      ASSERT_TRUE(x_.keyToFocus("alt+p space"));
    }
    para_ = x_.waitForWindow("^QVS70X$", 10);
    ASSERT_NE(para_, "") << "the parameter window did not appear";
    ASSERT_TRUE(waitForText([](const std::string&) { return true; }, 10));
  }

  // Waits until one of the texts the program shows satisfies `wanted`.
  template <typename Wanted>
  bool waitForText(Wanted wanted, double seconds) const {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    do {
      for (const std::string& t : x_.shownTexts("qvspar", 2))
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

  TempSettingsHome home_;
  XvfbDisplay x_;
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
    ASSERT_TRUE(x_.key(para_, "ctrl+a"));
    ASSERT_TRUE(x_.type(para_, c.typed));
    ASSERT_TRUE(x_.key(para_, c.send));
    EXPECT_TRUE(waitForTextEqual(c.status, 10)) << "the status line did not name the field";
    EXPECT_TRUE(waitForTextEqual(c.typed, 2)) << "the typed text was changed";
    EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 0) << "a refused text was sent";

    // Esc takes the typing back; the same send then goes out.
    ASSERT_TRUE(x_.key(para_, "Escape"));
    ASSERT_TRUE(x_.key(para_, c.send));
    EXPECT_TRUE(waitForCommand("WP", 10)) << "the restored value was not sent";
    program_.reset();
    sensor_.reset();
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
    const std::vector<Node> tree = Parsed(x_.accessibleTree("qvspar", 5));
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
      for (const Node& n : Parsed(x_.accessibleTree("qvspar", 5)))
        if (Has(n, "focused")) focused.push_back(n);
      if (!focused.empty() && focused.front().role == "page tab list") break;
      ASSERT_TRUE(x_.key(para_, "Tab"));
      Sleep(0.2);
    }
    ASSERT_EQ(focused.size(), 2u) << "the focus stop is not the tab bar alone";
    const std::string front = language == 0 ? "Ausgang Q1" : "Output Q1";
    EXPECT_EQ(focused[0].role, "page tab list");
    EXPECT_EQ(focused[0].name, front);
    EXPECT_EQ(focused[1].role, "page tab");
    EXPECT_EQ(focused[1].name, front);
    program_.reset();
    sensor_.reset();
  }
}

}  // namespace
