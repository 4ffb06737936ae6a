// What a screen reader finds in the program's windows, in German and in English: the real
// program on a private X server with a window manager and the desktop's accessibility service,
// against the simulator at COM1.
// - every window is a frame (a main window) or a dialog (a modal panel);
// - a drop-down is named by its label, not by the item it shows;
// - the German windows carry no English names (of the toolkit's own parts or the definitions);
// - a dimmed tab is reported not enabled (and Ctrl+PageDown passes over it);
// - the status line and the graph have names;
// - an indicator field cut to its room still gives its whole text.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/settings_fixtures.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
}

// One object of the accessibility tree: "depth|role|name|states|text".
struct Node {
  int depth = 0;
  std::string role, name, text;
  std::set<std::string> states;
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

std::vector<Node> Parsed(const std::vector<std::string>& lines) {
  std::vector<Node> nodes;
  for (const std::string& line : lines) {
    std::vector<std::string> f = Split(line, '|');
    if (f.size() < 5) continue;
    Node n;
    n.depth = std::stoi(f[0]);
    n.role = f[1];
    n.name = f[2];
    for (const std::string& s : Split(f[3], ',')) n.states.insert(s);
    // A text may hold the separator itself.
    for (std::size_t i = 4; i < f.size(); ++i) n.text += (i > 4 ? "|" : "") + f[i];
    nodes.push_back(n);
  }
  return nodes;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class AccessibilityTree : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ASSERT_TRUE(x_.startAccessibility()) << "no session bus for the accessibility service";
  }
  bool german() const { return GetParam() == 0; }

  void startProgram() {
    settings_fixtures::WriteText(
        home_.settingsFile(), "[General]\nLanguage=" + std::to_string(GetParam()) + "\nPort=1\n");
    sensor_ = std::make_unique<SimulatedSensor>(home_.makePortsFolder(), 1,
                                                std::vector<std::string>{"--article", "12345678"});
    ASSERT_TRUE(sensor_->running());
    std::vector<std::string> env = x_.accessibilityEnvironment();
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                           "HOME=" + home_.root()});
    program_ = std::make_unique<DesktopProgram>(x_, std::vector<std::string>{QVSPAR_PATH}, env,
                                                home_.root());
    start_ = x_.waitForWindow(german() ? "^Startmenü$" : "^Start menu$", 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
    Sleep(0.5);
  }

  void openParameterWindow() {
    ASSERT_TRUE(x_.key(start_, german() ? "alt+p" : "alt+a"));
    if (german()) {
      ASSERT_TRUE(x_.keyToFocus("alt+p space"));
    }
    para_ = x_.waitForWindow("^QVS70X$", 10);
    ASSERT_NE(para_, "") << "the parameter window did not appear";
    Sleep(1.0);
  }

  std::vector<std::string> lines() const { return x_.accessibleTree("qvspar", 5); }

  TempSettingsHome home_;
  XvfbDisplay x_;
  std::string start_, para_;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::unique_ptr<DesktopProgram> program_;
};

// What holds for every window the program shows.
void ExpectReadable(const std::vector<std::string>& lines, bool german) {
  const std::vector<Node> nodes = Parsed(lines);
  std::set<std::string> labels;
  for (const Node& n : nodes)
    if (n.role == "label" && !n.name.empty()) labels.insert(n.name);
  // The toolkit's own English names, and the definitions' English labels of the serial tab.
  const std::set<std::string> english = {
      "previous", "next", "Address:", "Node address:", "Close", "Scroll Left", "Scroll Right"};
  // Every window has a status line, named so.
  const std::string statusLine = german ? "Statuszeile" : "Status line";
  bool statusNamed = false;
  for (const Node& n : nodes)
    statusNamed = statusNamed || (n.role == "text" && n.name == statusLine);
  EXPECT_TRUE(statusNamed) << "no text field named " << statusLine;
  for (const Node& n : nodes) {
    SCOPED_TRACE(n.role + " " + n.name);
    if (n.depth == 1) {
      EXPECT_TRUE(n.role == "frame" || n.role == "dialog") << "a window that is no frame or dialog";
    }
    if (n.role == "combo box") {
      EXPECT_TRUE(labels.count(n.name) == 1) << "a drop-down not named by its label";
    }
    if (german) {
      EXPECT_EQ(english.count(n.name), 0u) << "an English name in the German window";
    }
  }
}

TEST_P(AccessibilityTree, EveryWindowAndTabIsReadInTheProgramsLanguage) {
  startProgram();
  std::vector<std::string> start = lines();
  ExpectReadable(start, german());
  // The graph is named by its axes.
  const std::string graph = german() ? "Entfernung [mm] / Zeit" : "Distance [mm] / Time";
  bool graphNamed = false;
  for (const Node& n : Parsed(start)) graphNamed = graphNamed || n.name == graph;
  EXPECT_TRUE(graphNamed) << "no graph named " << graph << " in\n" << Joined(start);

  openParameterWindow();
  // Ctrl+PageDown passes over a dimmed tab: the tabs never in front are the dimmed ones (this
  // type has no third output).
  std::set<std::string> inFront;
  std::map<std::string, std::set<std::string>> tabStates;
  for (int tab = 0; tab < 8; ++tab) {
    std::vector<std::string> shown = lines();
    ExpectReadable(shown, german());
    for (const Node& n : Parsed(shown)) {
      if (n.role == "page tab list") inFront.insert(n.name);
      if (n.role == "page tab") tabStates[n.name] = n.states;
    }
    ASSERT_TRUE(x_.key(para_, "ctrl+Next"));
    Sleep(0.5);
  }
  ASSERT_EQ(tabStates.size(), 8u);
  EXPECT_EQ(inFront.size(), 7u) << "the dimmed tab came to the front, or a tab was missed";
  for (const auto& [tab, states] : tabStates) {
    SCOPED_TRACE(tab);
    EXPECT_EQ(states.count("enabled") == 1, inFront.count(tab) == 1)
        << "a dimmed tab reported enabled, or a usable one not";
  }
  if (HasFailure()) std::cout << Joined(lines());
}

// The parameter window narrowed as far as the window manager lets it: the identification
// fields keep their whole texts on screen, and a screen reader reads them whole as well.
TEST_P(AccessibilityTree, ACutFieldGivesItsWholeText) {
  startProgram();
  openParameterWindow();
  ASSERT_EQ(x_.run({"xdotool", "windowsize", para_, "300", "400"}), 0);
  Sleep(1.0);
  std::map<std::string, std::string> texts;
  const std::vector<std::string> shown = lines();
  for (const Node& n : Parsed(shown))
    if (n.role == "text") texts[n.name] = n.text;
  EXPECT_EQ(texts[german() ? "Typenbezeichnung" : "Type"], "QVS 70X-B 2000 D0 I2QAS")
      << Joined(shown);
  EXPECT_EQ(texts[german() ? "Produktion" : "Batch No."], "0815B230417");
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTree, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& language) {
                           return language.param == 0 ? "German" : "English";
                         });

}  // namespace
