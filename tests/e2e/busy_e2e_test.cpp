// While the program works, nothing else runs inside it, and nothing typed or clicked is lost:
// the real program on a private X server with a window manager and the desktop's accessibility
// service, against the simulator at COM1 pacing its bytes as a line at 38400 baud, so a send
// takes its real time. Clicks and keys go through the X server, presses of a screen reader or
// automation tool through the accessibility service. The sensor's stored record and its command
// log show what ran.
// - a click on Read, a second click on Send, and every way of closing the window during a send
//   (Alt+Q, Quit, Alt+F4, the close box): the send runs with the values on screen, then what
//   came during it;
// - keys typed at 30 ms each during a read or a send reach the focused field and are sent;
// - Return and the send's Alt letter in one burst after the file dialog: both arrive; the key
//   after Return in the language and port dialogs arrives; Return shortly after the compare's
//   letter closes its box; after a box the owner is active with the focus where it was;
// - Ctrl+PageDown with a drop-down focused switches the tab and leaves the drop-down's value;
// - typed texts that are no number of the field are refused, never taken as another number;
// - with each kind of box open (the file dialog with its own error, a refused check's
//   "Error!", the factory-settings question), an accessibility press on the quit button does
//   nothing, and the program then quits with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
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

constexpr const char* kSend = "Write parameters to QVS";
constexpr const char* kRead = "Read parameters from QVS";
constexpr const char* kQuit = "Quit parameterization";

class BusyEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ASSERT_TRUE(x_.startAccessibility()) << "no session bus for the accessibility service";
    recordFile_ = home_.root() + "/start.words";
    settings_fixtures::WriteText(recordFile_, sensor_records::Q1UpperBelowLower());
  }

  // The program in `language` (0 German, 1 English) against the paced simulator.
  void startProgram(int language = 1) {
    language_ = language;
    settings_fixtures::WriteText(home_.settingsFile(),
                                 "[General]\nLanguage=" + std::to_string(language) + "\nPort=1\n");
    sensor_ = std::make_unique<SimulatedSensor>(
        home_.makePortsFolder(), 1,
        std::vector<std::string>{"--article", "12345678", "--params-file", recordFile_, "--pace"});
    ASSERT_TRUE(sensor_->running());
    std::vector<std::string> env = x_.accessibilityEnvironment();
    env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                           "HOME=" + home_.root()});
    program_ = std::make_unique<DesktopProgram>(x_, std::vector<std::string>{QVSPAR_PATH}, env,
                                                home_.root());
    start_ = x_.waitForWindow(language == 1 ? "^Start menu$" : "^Startmenü$", 20);
    ASSERT_NE(start_, "") << "the start window did not appear";
  }

  // Opens the parameter window; the stored upper switch point of Q1 is below the lower one, so
  // the first send is refused and the focus lands on that switch point, its text selected.
  void openOnTheSwitchPoint(int language = 1) {
    ASSERT_TRUE(x_.key(start_, language == 1 ? "alt+a" : "alt+p"));
    if (language == 0) {
      ASSERT_TRUE(x_.keyToFocus("alt+p space"));
    }
    para_ = x_.waitForWindow("^QVS70X$", 10);
    ASSERT_NE(para_, "") << "the parameter window did not appear";
    Sleep(0.5);
    ASSERT_TRUE(x_.key(para_, language == 1 ? "alt+w" : "alt+s"));
    const std::string error = x_.waitForWindow(language == 1 ? "^Error!$" : "^Fehler!$", 10);
    ASSERT_NE(error, "") << "the first send was not refused";
    ASSERT_TRUE(x_.key(error, "Return"));
    ASSERT_TRUE(x_.waitUntilGone(error, 5));
    Sleep(0.5);
  }

  void typeOverTheField(const std::string& text) {
    ASSERT_TRUE(x_.key(para_, "ctrl+a"));
    ASSERT_TRUE(x_.type(para_, text));
  }

  // The middle of a shown command button on the screen, as the accessibility service tells.
  std::pair<int, int> buttonAt(const std::string& name) const {
    for (const auto& b : x_.shownButtons("qvspar", 10))
      if (b.name == name)
        return {b.where.left + b.where.width / 2, b.where.top + b.where.height / 2};
    ADD_FAILURE() << "no shown button " << name;
    return {-1, -1};
  }

  // Clicks through the X server at the buttons' places, `gap` seconds apart, in one go.
  void clickInTurn(const std::vector<std::string>& buttons, double gap) {
    std::vector<std::string> args = {"xdotool"};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const auto [x, y] = buttonAt(buttons[i]);
      if (i > 0) args.insert(args.end(), {"sleep", std::to_string(gap)});
      args.insert(args.end(), {"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    }
    ASSERT_EQ(x_.run(args), 0);
  }

  std::vector<std::string> commandsAfterTheSend() const {
    EXPECT_TRUE(sensor_->waitForLog("WP", 10)) << "nothing was sent";
    // Anything that was still to come has had its time.
    Sleep(2.0);
    return sensor_->commandLog();
  }

  unsigned storedWord(int word) const {
    const auto words = sensor_->parameterWords();
    return words.size() == 50 ? words[word] : 0xFFFFFFFFu;
  }

  // Waits up to `seconds` for `condition`; whether it came true.
  static bool waitUntil(const std::function<bool()>& condition, double seconds) {
    for (auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
         Clock::now() < end; Sleep(0.05))
      if (condition()) return true;
    return condition();
  }

  long count(const std::string& command) const {
    const auto log = sensor_->commandLog();
    return std::count(log.begin(), log.end(), command);
  }

  // Ends the program by its start window's File menu; its exit status.
  int quitProgram() {
    if (!x_.waitForWindow("^QVS70X$", 0.1).empty()) {
      EXPECT_TRUE(x_.key(para_, language_ == 1 ? "alt+q" : "alt+b"));
      EXPECT_TRUE(x_.waitUntilGone(para_, 5));
    }
    EXPECT_TRUE(x_.key(start_, language_ == 1 ? "alt+f" : "alt+d"));
    Sleep(0.3);
    EXPECT_TRUE(x_.keyToFocus(language_ == 1 ? "q" : "e"));
    return program_->waitForExit(10);
  }

  static std::string Joined(const std::vector<std::string>& log) {
    std::string s;
    for (const std::string& c : log) s += c + "\n";
    return s;
  }

  TempSettingsHome home_;
  XvfbDisplay x_;
  std::string recordFile_, start_, para_;
  int language_ = 1;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::unique_ptr<DesktopProgram> program_;
};

TEST_F(BusyEndToEnd, AClickOnReadDuringASendRunsTheReadAfterIt) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1200");
  sensor_->clearLog();
  clickInTurn({kSend, kRead}, 0.05);
  EXPECT_EQ(count("WP"), 0) << "the send was over before the second click; no overlap was tried";
  const auto log = commandsAfterTheSend();
  EXPECT_EQ(log, (std::vector<std::string>{"M", "RG", "RP", "WP", "M", "RG", "RP"})) << Joined(log);
  EXPECT_EQ(storedWord(20), 1200u) << "the send did not write the value on screen";
  EXPECT_EQ(quitProgram(), 0);
}

// A double click is two clicks: the second waits for the first send and sends again, with the
// same value.
TEST_F(BusyEndToEnd, ADoubleClickOnSendSendsTwiceOneAfterTheOther) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1250");
  sensor_->clearLog();
  const auto [x, y] = buttonAt(kSend);
  ASSERT_EQ(x_.run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                    "--repeat", "2", "--delay", "80", "1"}),
            0);
  EXPECT_TRUE(sensor_->waitForLog("WP", 10));
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && count("WP") < 2;)
    Sleep(0.1);
  const auto log = sensor_->commandLog();
  EXPECT_EQ(log, (std::vector<std::string>{"M", "RG", "RP", "WP", "M", "RG", "RP", "WP"}))
      << Joined(log);
  EXPECT_EQ(storedWord(20), 1250u);
  EXPECT_EQ(quitProgram(), 0);
}

// Every way of closing the parameter window, given while a send runs: the send finishes with
// the values on screen, then the window closes; no message comes.
enum class CloseWay { AltQ, ClickOnQuit, AltF4, CloseBox };

class CloseDuringASend : public BusyEndToEnd, public ::testing::WithParamInterface<CloseWay> {
 protected:
  // Starts the send and, while it runs, closes the window the way under test.
  void sendAndClose() {
    switch (GetParam()) {
      case CloseWay::AltQ:
        ASSERT_TRUE(x_.keysInTurn(para_, "alt+w alt+q"));
        break;
      case CloseWay::ClickOnQuit:
        clickInTurn({kSend, kQuit}, 0.05);
        break;
      case CloseWay::AltF4:
        ASSERT_TRUE(x_.keysInTurn(para_, "alt+w alt+F4"));
        break;
      case CloseWay::CloseBox:
        ASSERT_TRUE(x_.key(para_, "alt+w"));
        ASSERT_TRUE(x_.closeRequest(para_));
        break;
    }
  }
};

TEST_P(CloseDuringASend, TheWindowClosesAfterTheSend) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1300");
  sensor_->clearLog();
  sendAndClose();
  EXPECT_TRUE(x_.waitUntilGone(para_, 10)) << "the window stayed";
  const auto log = sensor_->commandLog();
  EXPECT_EQ(log, (std::vector<std::string>{"M", "RG", "RP", "WP"})) << Joined(log);
  EXPECT_EQ(storedWord(20), 1300u) << "the send stored other values than those on screen";
  EXPECT_EQ(x_.waitForWindow("^Error!$|^Warning!$", 0.1), "") << "a message came";
  EXPECT_NE(x_.waitForWindow("^Start menu$", 5), "");
  EXPECT_EQ(quitProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringASend,
                         ::testing::Values(CloseWay::AltQ, CloseWay::ClickOnQuit, CloseWay::AltF4,
                                           CloseWay::CloseBox),
                         [](const auto& param) {
                           switch (param.param) {
                             case CloseWay::AltQ:
                               return std::string("AltQ");
                             case CloseWay::ClickOnQuit:
                               return std::string("ClickOnQuit");
                             case CloseWay::AltF4:
                               return std::string("AltF4");
                             case CloseWay::CloseBox:
                               break;
                           }
                           return std::string("CloseBox");
                         });

// Keys typed at 30 ms each while a read or a send runs arrive in order, in the field that has
// the focus when the action ends, and the next send carries them.
TEST_F(BusyEndToEnd, TypeAheadDuringReadAndSendArrivesAndIsSent) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1200");
  ASSERT_TRUE(x_.key(para_, "alt+w"));
  ASSERT_TRUE(waitUntil([this] { return storedWord(20) == 1200u; }, 10));
  const struct {
    const char* keys;  // typed in one burst, 30 ms apart
    unsigned stored;   // word 20 after the send that follows
  } bursts[] = {
      {"alt+r ctrl+a 1 2 3 4", 1234},
      {"alt+w ctrl+a 1 3 4 5", 1345},
      // Read puts the sensor's 1345 back in the field; ten steps of 10 up from there.
      {"alt+r Up Up Up Up Up Up Up Up Up Up", 1445},
  };
  for (const auto& burst : bursts) {
    SCOPED_TRACE(burst.keys);
    sensor_->clearLog();
    std::vector<std::string> args = {"xdotool", "key", "--delay", "30"};
    std::stringstream keys(burst.keys);
    for (std::string k; keys >> k;) args.push_back(k);
    ASSERT_EQ(x_.run(args), 0);
    ASSERT_TRUE(sensor_->waitForLog("RP", 10));
    sensor_->waitUntilQuiet();
    ASSERT_TRUE(x_.key(para_, "alt+w"));
    EXPECT_TRUE(waitUntil([this, &burst] { return storedWord(20) == burst.stored; }, 10))
        << "stored " << storedWord(20) << "\n"
        << Joined(sensor_->commandLog());
  }
  EXPECT_EQ(quitProgram(), 0);
}

// The keys of a burst reach the program before the dialog has gone; the window system still
// addresses the second to the dialog's window.
TEST_F(BusyEndToEnd, ReturnAndAltWInOneBurstAfterTheFileDialogBothArrive) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1300");
  const std::string file = home_.root() + "/burst.par";
  ASSERT_TRUE(x_.key(para_, "alt+s"));
  const std::string save = x_.waitForWindow("^Save customer parameters$", 8);
  ASSERT_NE(save, "");
  ASSERT_TRUE(x_.type(save, file));
  ASSERT_TRUE(x_.key(save, "Return"));
  ASSERT_TRUE(x_.waitUntilGone(save, 5));
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end && !fs::exists(file);)
    Sleep(0.1);
  ASSERT_TRUE(fs::exists(file));

  // Another value on screen, then the file loaded back and sent in one burst of keys.
  Sleep(0.3);
  typeOverTheField("1400");
  ASSERT_TRUE(x_.key(para_, "Tab"));
  ASSERT_TRUE(x_.key(para_, "alt+l"));
  const std::string open = x_.waitForWindow("^Parameter file selection$", 8);
  ASSERT_NE(open, "");
  ASSERT_TRUE(x_.type(open, file));
  sensor_->clearLog();
  ASSERT_EQ(x_.run({"xdotool", "key", "--clearmodifiers", "--delay", "0", "Return", "alt+w"}), 0);
  EXPECT_TRUE(sensor_->waitForLog("WP", 10)) << "Alt+W after Return was lost";
  Sleep(1.0);
  EXPECT_EQ(storedWord(20), 1300u) << "the send did not carry the loaded value";
  EXPECT_EQ(quitProgram(), 0);
}

TEST_F(BusyEndToEnd, TypedTextThatIsNoNumberOfTheFieldIsRefused) {
  startProgram(0);
  openOnTheSwitchPoint(0);
  typeOverTheField("1200");
  ASSERT_TRUE(x_.key(para_, "alt+s"));
  ASSERT_TRUE(sensor_->waitForLog("WP", 10));
  Sleep(1.0);
  ASSERT_EQ(storedWord(20), 1200u);
  for (const char* text : {"-5", "1e3", "12.345,6"}) {
    SCOPED_TRACE(text);
    sensor_->clearLog();
    typeOverTheField(text);
    ASSERT_TRUE(x_.key(para_, "alt+s"));
    Sleep(1.5);
    EXPECT_EQ(count("WP"), 0) << "the text was taken as a number";
    EXPECT_EQ(x_.waitForWindow("^Fehler!$", 0.1), "") << "a message came instead of the refusal";
    // Esc puts the stored value back; it is sent unchanged.
    ASSERT_TRUE(x_.key(para_, "Escape"));
  }
  EXPECT_EQ(storedWord(20), 1200u);
  EXPECT_EQ(quitProgram(), 0);
}

// Ctrl+PageDown on a focused drop-down switches the tab; the drop-down keeps its item, and the
// record sent afterwards equals the one read.
TEST_F(BusyEndToEnd, CtrlPageDownInADropDownSwitchesTheTab) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1200");
  ASSERT_TRUE(x_.key(para_, "alt+w"));
  ASSERT_TRUE(sensor_->waitForLog("WP", 10));
  Sleep(1.0);
  const auto before = sensor_->parameterWords();
  ASSERT_EQ(before.size(), 50u);

  // The page in front, told by the fields a screen reader finds shown on it: their names and
  // texts (Q1's switch points differ from Q2's), without their states (the focus moves).
  const auto shownPage = [this] {
    std::string fields;
    for (const std::string& line : x_.accessibleTree("qvspar", 5)) {
      if (line.find("|combo box|") == std::string::npos &&
          line.find("|spin button|") == std::string::npos)
        continue;
      const std::size_t name = line.find('|', line.find('|') + 1);
      const std::size_t states = line.find('|', name + 1);
      const std::size_t text = line.find('|', states + 1);
      fields += line.substr(0, states) + line.substr(text) + ";";
    }
    return fields;
  };
  const std::string pageBefore = shownPage();
  ASSERT_NE(pageBefore, "");
  // Tab from the switch point on to the drop-down after it on the page.
  bool onDropDown = false;
  for (int i = 0; i < 8 && !onDropDown; ++i) {
    ASSERT_TRUE(x_.key(para_, "Tab"));
    Sleep(0.2);
    for (const std::string& line : x_.accessibleTree("qvspar", 5))
      if (line.find("|combo box|") != std::string::npos &&
          line.find("focused") != std::string::npos)
        onDropDown = true;
  }
  ASSERT_TRUE(onDropDown) << "no drop-down reached on the first page";
  const struct {
    const char* keys;
    bool away;  // the first page is no longer in front
  } chords[] = {
      {"ctrl+Next", true}, {"ctrl+Prior", false}, {"ctrl+Tab", true}, {"ctrl+shift+Tab", false}};
  for (const auto& chord : chords) {
    SCOPED_TRACE(chord.keys);
    ASSERT_TRUE(x_.key(para_, chord.keys));
    Sleep(0.5);
    EXPECT_EQ(shownPage() != pageBefore, chord.away) << "the chord did not switch the tab";
  }

  sensor_->clearLog();
  ASSERT_TRUE(x_.key(para_, "alt+w"));
  ASSERT_TRUE(sensor_->waitForLog("WP", 10));
  Sleep(1.0);
  EXPECT_EQ(sensor_->parameterWords(), before) << "a Ctrl chord changed a drop-down";
  EXPECT_EQ(quitProgram(), 0);
}

// Boxes over the parameter window, each opened through the X server; meanwhile a screen reader
// presses the window's quit button. The press does nothing; the box then closes normally and
// the program ends cleanly (in the sanitizer build: without any report).
enum class Box { FileDialogWithItsOwnError, RefusedCheck, FactorySettingsQuestion };

class BoxOpen : public BusyEndToEnd, public ::testing::WithParamInterface<Box> {
 protected:
  // Opens the box; its window, "" when it did not come.
  std::string openBox() {
    switch (GetParam()) {
      case Box::FileDialogWithItsOwnError: {
        if (!x_.key(para_, "alt+l")) return "";
        const std::string dialog = x_.waitForWindow("^Parameter file selection$", 8);
        if (dialog.empty()) return "";
        // A name that does not exist: the dialog answers with its own error box, titled as the
        // dialog.
        x_.type(dialog, home_.root() + "/missing.par");
        x_.key(dialog, "Return");
        Sleep(0.8);
        EXPECT_EQ(x_.shownWindowsNamed("^Parameter file selection$").size(), 2u)
            << "no error box of the dialog";
        return dialog;
      }
      case Box::RefusedCheck:
        // Q1's upper switch point typed below the lower one again.
        typeOverTheField("100");
        x_.key(para_, "alt+w");
        return x_.waitForWindow("^Error!$", 10);
      case Box::FactorySettingsQuestion:
        clickInTurn({"Factory settings"}, 0);
        return x_.waitForWindow("^QVSPAR$", 10);
    }
    return "";
  }
  void closeBox(const std::string& box) {
    if (GetParam() == Box::FileDialogWithItsOwnError) {
      // Its own error box first, then the dialog.
      x_.keyToFocus("Return");
      Sleep(0.5);
    }
    x_.key(box, "Escape");
  }
};

TEST_P(BoxOpen, AnAccessibilityPressOnQuitDoesNothingAndTheProgramEndsCleanly) {
  startProgram();
  openOnTheSwitchPoint();
  const std::string box = openBox();
  ASSERT_NE(box, "") << "the box did not open";
  EXPECT_TRUE(x_.pressByAccessibility("qvspar", kQuit)) << "the quit button was not found in\n"
                                                        << Joined(x_.accessibleTree("qvspar", 5));
  Sleep(0.8);
  EXPECT_NE(x_.waitForWindow("^QVS70X$", 0.1), "") << "the window closed behind its box";
  closeBox(box);
  EXPECT_TRUE(x_.waitUntilGone(box, 5)) << "the box stayed";
  Sleep(0.5);
  EXPECT_NE(x_.waitForWindow("^QVS70X$", 0.1), "") << "the refused press ran after the box";
  EXPECT_TRUE(program_->running());
  EXPECT_EQ(quitProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxOpen,
                         ::testing::Values(Box::FileDialogWithItsOwnError, Box::RefusedCheck,
                                           Box::FactorySettingsQuestion),
                         [](const auto& param) {
                           switch (param.param) {
                             case Box::FileDialogWithItsOwnError:
                               return std::string("FileDialogWithItsOwnError");
                             case Box::RefusedCheck:
                               return std::string("RefusedCheck");
                             case Box::FactorySettingsQuestion:
                               break;
                           }
                           return std::string("FactorySettingsQuestion");
                         });

// After a box closes, its owner is the active window again with the focus where it was, and a
// screen reader finds that focused control: after the file dialog of Load parameters, after a
// refused check's message and after the compare's box.
TEST_F(BusyEndToEnd, AfterABoxClosesItsOwnerIsActiveWithTheFocusWhereItWas) {
  startProgram();
  openOnTheSwitchPoint();
  typeOverTheField("1200");
  ASSERT_TRUE(x_.key(para_, "Tab"));
  const auto focusedField = [this] {
    for (const std::string& line : x_.accessibleTree("qvspar", 5)) {
      const std::size_t role = line.find('|');
      const std::size_t name = line.find('|', role + 1);
      const std::size_t states = line.find('|', name + 1);
      const std::size_t text = line.find('|', states + 1);
      if (text == std::string::npos) continue;
      const std::string stateList = "," + line.substr(states + 1, text - states - 1) + ",";
      if (stateList.find(",focused,") != std::string::npos &&
          line.find("|frame|") == std::string::npos && line.find("|window|") == std::string::npos)
        return line.substr(role + 1, states - role - 1);
    }
    return std::string();
  };
  ASSERT_TRUE(waitUntil([&] { return !focusedField().empty(); }, 5));
  const std::string before = focusedField();
  const std::string file = home_.root() + "/focus.par";
  ASSERT_TRUE(x_.key(para_, "alt+s"));
  const std::string save = x_.waitForWindow("^Save customer parameters$", 8);
  ASSERT_NE(save, "");
  ASSERT_TRUE(x_.type(save, file));
  ASSERT_TRUE(x_.key(save, "Return"));
  ASSERT_TRUE(x_.waitUntilGone(save, 5));
  const struct {
    const char* name;
    const char* keys;   // opens the box
    const char* title;  // of the box
    const char* close;  // keys that close it
  } boxes[] = {
      {"load", "alt+l", "^Parameter file selection$", nullptr},
      {"compare", "alt+c", "^Comparison with QVS$", "Return"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    ASSERT_TRUE(x_.key(para_, b.keys));
    const std::string box = x_.waitForWindow(b.title, 8);
    ASSERT_NE(box, "");
    if (b.close == nullptr) {
      ASSERT_TRUE(x_.type(box, file));
      ASSERT_TRUE(x_.key(box, "Return"));
    } else {
      ASSERT_TRUE(x_.key(box, b.close));
    }
    ASSERT_TRUE(x_.waitUntilGone(box, 5));
    EXPECT_TRUE(waitUntil([this] { return x_.activeWindow() == para_; }, 3))
        << "the parameter window is not active";
    EXPECT_TRUE(waitUntil([&] { return focusedField() == before; }, 5))
        << "focused: '" << focusedField() << "', before: '" << before << "'";
  }
  EXPECT_EQ(quitProgram(), 0);
}

// The start window's dialogs closed by Return, and the measurement's letter typed 30 ms after:
// the letter reaches the start window once the dialog's action has ended.
class DialogsInALanguage : public BusyEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(DialogsInALanguage, TheKeyAfterReturnInTheLanguageAndPortDialogsArrives) {
  const int language = GetParam();
  startProgram(language);
  const struct {
    const char* menuItem;  // the options menu's item that opens the dialog
    const char* title;
  } dialogs[] = {
      {language == 1 ? "l" : "a", language == 1 ? "^Language selection$" : "^Sprachauswahl$"},
      {language == 1 ? "i" : "s",
       language == 1 ? "^Interface selection$" : "^Schnittstelle wählen$"},
  };
  const char* measure = language == 1 ? "alt+m" : "alt+s";
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.title);
    ASSERT_TRUE(x_.keysInTurn(start_, std::string("alt+o ") + d.menuItem));
    const std::string dialog = x_.waitForWindow(d.title, 8);
    ASSERT_NE(dialog, "");
    ASSERT_TRUE(waitUntil([&] { return x_.activeWindow() == dialog; }, 5));
    sensor_->waitUntilQuiet();
    sensor_->clearLog();
    ASSERT_EQ(x_.run({"xdotool", "key", "--delay", "30", "Return", measure}), 0);
    EXPECT_TRUE(x_.waitUntilGone(dialog, 5)) << "Return did not close the dialog";
    EXPECT_TRUE(waitUntil([this] { return count("M") > 10; }, 5))
        << "the key after Return was lost\n"
        << Joined(sensor_->commandLog());
    // Measuring, the focus is on the stop button.
    ASSERT_TRUE(x_.key(start_, "space"));
    sensor_->waitUntilQuiet();
  }
  EXPECT_EQ(quitProgram(), 0);
}

// Return typed 80 to 150 ms after the compare's letter, while the compare still reads the
// sensor: the comparison's box takes it once it is shown, and closes.
TEST_P(DialogsInALanguage, ReturnShortlyAfterTheComparesLetterClosesItsBox) {
  const int language = GetParam();
  startProgram(language);
  openOnTheSwitchPoint(language);
  const char* compare = language == 1 ? "alt+c" : "alt+v";
  const char* box = language == 1 ? "^Comparison with QVS$" : "^Vergleich mit QVS$";
  for (const char* gap : {"0.08", "0.15"}) {
    SCOPED_TRACE(gap);
    sensor_->clearLog();
    ASSERT_EQ(x_.run({"xdotool", "key", compare, "sleep", gap, "key", "Return"}), 0);
    EXPECT_TRUE(sensor_->waitForLog("RP", 5)) << "the compare read nothing";
    sensor_->waitUntilQuiet();
    EXPECT_TRUE(waitUntil([&] { return x_.waitForWindow(box, 0).empty(); }, 3))
        << "the comparison's box stayed";
    EXPECT_TRUE(waitUntil([this] { return x_.activeWindow() == para_; }, 3))
        << "the parameter window is not active again";
  }
  EXPECT_EQ(quitProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogsInALanguage, ::testing::Values(0, 1),
                         [](const auto& param) {
                           return std::string(param.param == 1 ? "English" : "German");
                         });

}  // namespace
