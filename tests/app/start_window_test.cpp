// The start window and its menu commands: texts, idle and measuring states, the language,
// interface and about dialogs, reconnect, printing.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "start_fixture.h"

namespace {

namespace fs = std::filesystem;

// Adds to the shared start window fixture the read-back helpers these tests have in common: the
// stored settings, the port chosen in the dialog on top, the type field and the number of warnings
// so far. A test opens the window first, since most helpers read from `panel_` or from the popup
// that is open.
class StartWindowCommands : public start_test::StartWindowTest {
 protected:
  // Reads the stored settings back without disturbing glb_system.
  static QVS_SYSTEM Stored() {
    // INI_ReadSystemVariables loads the settings into the global glb_system, so the running values
    // are set aside first. The loaded values must be copied out before the restore, or they would
    // be lost with it.
    QVS_SYSTEM saved = glb_system;
    INI_ReadSystemVariables();
    QVS_SYSTEM stored = glb_system;
    glb_system = saved;
    return stored;
  }
  // Reads from whichever popup is on top, so it is meaningful only while the interface dialog is
  // open. The 0 it starts from is none of the ports used here, so a read that delivers nothing
  // does not pass for a port.
  int Port() const {
    int port = 0;
    UiGetCtrlInt(UiTopPopup(), COM_PORT, &port);
    return port;
  }
  std::string Type() const {
    std::string type;
    UiGetCtrlString(panel_, STARTPANEL_TYP, &type);
    return type;
  }
  // Opens a recording file, presses the parameter button, checks the windows and closes the
  // parameter window again. The commands `sensor` received meanwhile.
  std::vector<std::string> OpenParameterWindow(const SimulatedSensor& sensor) {
    // The recording is opened before the button is pressed, so the two checks of `fp` below show
    // that it survives both the opening and the closing of the parameter window.
    EXPECT_TRUE(ChooseRecordingFile(home_.root() + "/kept.csv"));
    // Marks where the log stood before the button, so that commands sent while the start window
    // opened are left out. With 5 entries before and 8 after, the caller gets the last 3.
    const std::size_t before = sensor.commandLog().size();
    EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_PARAMETER));
    EXPECT_FALSE(UiPanelVisible(panel_));
    EXPECT_GT(glb_ppan.para, 0);
    EXPECT_TRUE(UiPanelVisible(glb_ppan.para));
    EXPECT_NE(fp, nullptr);
    // Copied before the window is closed, so anything sent on closing is not in the result.
    const auto log = sensor.commandLog();
    // The close handler is called directly with a commit event, without going through a control of
    // the parameter window.
    B_PPAN_ParametrierungBeenden(glb_ppan.para, 0, EVENT_COMMIT, 0, 0);
    EXPECT_TRUE(UiPanelVisible(panel_));
    EXPECT_NE(fp, nullptr);
    return std::vector<std::string>(log.begin() + before, log.end());
  }
  // Counts the popups titled with catalogue text 133 as it is loaded now. Each comparison adds 0
  // or 1. A warning shown in one language no longer counts once the other catalogue is loaded, so
  // the tests using this stay in one language.
  int Warnings() const {
    int n = 0;
    for (const PopupRequest& r : popups_.seen()) n += r.title == glb_texte[133];
    return n;
  }
};

// Elements whose state changes with a measurement: dimmed while idle?
struct StateCase {
  int control;
  // State without a measurement. The measuring test expects the exact opposite, so one table
  // serves both states.
  bool dimmedWhenIdle;
};
// STARTPANEL_SPEICHERN is the one entry that does not flip: it is enabled while idle and stays so
// during a measurement, which is why the measuring test leaves it out of its loop and checks it
// alone.
constexpr StateCase kStates[] = {
    {STARTPANEL_START, false},      {STARTPANEL_PARAMETER, false}, {STARTPANEL_DRUCK, false},
    {STARTPANEL_SPEICHERN, false},  {STARTPANEL_STOP, true},       {STARTPANEL_MESSWERT, true},
    {STARTPANEL_MSG_EINHEIT, true},
};
// The top-level menus, enabled while idle and dimmed as a whole during a measurement.
constexpr int kMenus[] = {ST_DATEI, ST_OPTIONEN, ST_HELP};

TEST_F(StartWindowCommands, OpensLabelledInGermanWithTheIdleStateOfItsDefinition) {
  // No sensor was attached, so the window opens in demo mode, which the type field checked below
  // shows.
  OpenStartWindow();
  EXPECT_TRUE(UiPanelVisible(panel_));
  EXPECT_EQ(UiGetPanelTitle(panel_), "Startmenü");
  EXPECT_EQ(UiGetCtrlLabel(panel_, STARTPANEL_START), "__Start der Messung");
  EXPECT_EQ(UiGetCtrlLabel(panel_, STARTPANEL_SPEICHERN), "Messwerte s__peichern");
  EXPECT_EQ(UiGetYAxisName(panel_, STARTPANEL_GRAPH), "Entfernung [mm]");
  EXPECT_EQ(UiGetXAxisName(panel_, STARTPANEL_GRAPH), "Zeit");
  EXPECT_EQ(UiGetMenuName(glb_system.menu_bar, ST_OPTIONEN_RECONNECT), "__Neu verbinden");
  EXPECT_EQ(Type(), "QVS B - Demo-Mode");

  for (const StateCase& s : kStates)
    EXPECT_EQ(UiGetCtrlDimmed(panel_, s.control), s.dimmedWhenIdle) << "control " << s.control;
  for (int menu : kMenus) EXPECT_FALSE(UiGetMenuDimmed(glb_system.menu_bar, menu));
  EXPECT_FALSE(UiGetCtrlVisible(panel_, STARTPANEL_ENDE));
  EXPECT_FALSE(UiGetCtrlVisible(panel_, STARTPANEL_TEXTMSG));
}

// Every text the window and its menu bar get when they open, here in English, where none of
// them equals its definition text.
TEST_F(StartWindowCommands, OpensWithEveryTextOfTheActiveLanguage) {
  // Language number and text table are two separate globals. Both are set before the window opens,
  // because the texts are checked straight after opening, with no language switch in between.
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  OpenStartWindow();
  // Selects the getter used for a case. The title belongs to the panel and has no element, so its
  // 0 is only a filler, and both axis names are asked of the graph control.
  enum Where { Title, Label, YAxis, XAxis, Menu };
  const struct {
    Where where;
    int element;
    const char* text;
  } cases[] = {
      {Title, 0, "Start menu"},
      {Label, STARTPANEL_MESSWERT, "Digital value"},
      {Label, STARTPANEL_START, "Start __measurement"},
      {Label, STARTPANEL_STOP, "__Stop measurement"},
      {Label, STARTPANEL_PARAMETER, "P__arameterization"},
      {YAxis, STARTPANEL_GRAPH, "Distance [mm]"},
      {XAxis, STARTPANEL_GRAPH, "Time"},
      {Label, STARTPANEL_TYP, "Type"},
      {Label, STARTPANEL_DRUCK, "__Print"},
      {Label, STARTPANEL_SPEICHERN, "Sa__ve measurement"},
      {Menu, ST_DATEI, "__File"},
      {Menu, ST_DATEI_ENDE, "__Quit program"},
      {Menu, ST_OPTIONEN, "__Options"},
      {Menu, ST_OPTIONEN_SPRACHE, "__Language selection"},
      {Menu, ST_OPTIONEN_COM, "__Interface"},
      {Menu, ST_OPTIONEN_RECONNECT, "__Reconnect"},
      {Menu, ST_HELP, "?"},
      {Menu, ST_HELP_ABOUT, "__About..."},
      {Menu, ST_HELP_DEVICES, "__Supported devices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    switch (c.where) {
      case Title:
        EXPECT_EQ(UiGetPanelTitle(panel_), c.text);
        break;
      case Label:
        EXPECT_EQ(UiGetCtrlLabel(panel_, c.element), c.text);
        break;
      case YAxis:
        EXPECT_EQ(UiGetYAxisName(panel_, c.element), c.text);
        break;
      case XAxis:
        EXPECT_EQ(UiGetXAxisName(panel_, c.element), c.text);
        break;
      case Menu:
        // Menu texts hang on the menu bar's handle, not on the panel like the others.
        EXPECT_EQ(UiGetMenuName(glb_system.menu_bar, c.element), c.text);
        break;
    }
  }
  // The fixed texts keep their definition.
  std::string unit;
  UiGetCtrlString(panel_, STARTPANEL_MSG_EINHEIT, &unit);
  EXPECT_EQ(unit, "mm");
}

// The three dialogs, chosen from the menu as a user would, in English: title and captions.
TEST_F(StartWindowCommands, MenuItemsOpenTheirDialogsLabelledInTheActiveLanguage) {
  glb_system.sprache = 1;
  INI_LeseSprachDatei(1, glb_texte);
  OpenStartWindow();
  const struct {
    int item;
    const char* title;
    std::vector<std::pair<int, const char*>> labels;
    std::pair<int, const char*> message;  // a text message's text, control 0 for none
  } cases[] = {
      {ST_OPTIONEN_SPRACHE,
       "Language selection",
       {{SPRACHPAN_SPRACHE, "Language"}, {SPRACHPAN_OK, "__OK"}, {SPRACHPAN_ABBRUCH, "__Cancel"}},
       {0, ""}},
      {ST_OPTIONEN_COM,
       "Interface selection",
       {{COM_PORT, "COM - Port"}, {COM_OK, "__OK"}, {COM_ABBRUCH, "__Cancel"}},
       {COM_TEXTMSG, "Interface"}},
      {ST_HELP_ABOUT, "About...", {{INFOPANEL_OK, "__OK"}}, {0, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Goes through the menu item, not the handler, so the link from item to dialog is tested as
    // well.
    ASSERT_TRUE(UiTestMenu(glb_system.menu_bar, c.item));
    const int dialog = UiTopPopup();
    ASSERT_GT(dialog, 0);
    EXPECT_EQ(UiGetPanelTitle(dialog), c.title);
    for (auto [control, label] : c.labels) EXPECT_EQ(UiGetCtrlLabel(dialog, control), label);
    // Only the interface dialog has a message to compare; the other cases carry control 0 and skip
    // this.
    if (c.message.first != 0) {
      std::string text;
      UiGetCtrlString(dialog, c.message.first, &text);
      EXPECT_EQ(text, c.message.second);
    }
    UiRemovePopup();
    // With no popup left over, the dialog found on top in the next pass can only be the one that
    // pass opened.
    EXPECT_EQ(UiTopPopup(), 0);
  }
}

// The parameter command hides the start window for the parameter window: in demo mode without
// a word to the sensor, outside it after connecting and reading the record. A recording file
// stays open meanwhile.
TEST_F(StartWindowCommands, TheParameterCommandInDemoModeLeavesTheSensorAlone) {
  OpenStartWindow();
  auto sensor = Sensor(1);  // attached after the switch to demo mode
  ASSERT_EQ(glb_demo_mode, 1);
  // The sensor is on port 1 and could answer, so an empty list shows that the command did not talk
  // to it at all.
  EXPECT_EQ(OpenParameterWindow(*sensor), std::vector<std::string>{});
  EXPECT_EQ(glb_demo_mode, 1);
}

TEST_F(StartWindowCommands, TheParameterCommandWithASensorReadsItsRecordFirst) {
  auto sensor = Sensor(1);
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  const auto commands = OpenParameterWindow(*sensor);
  // Only the presence of the two commands is checked, not their order or what else was sent
  // between them. The log was taken while the parameter window was still open, so both were sent
  // before it closed.
  EXPECT_NE(std::find(commands.begin(), commands.end(), "RG"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "RP"), commands.end());
  EXPECT_EQ(glb_demo_mode, 0);
}

TEST_F(StartWindowCommands, AMeasurementDimsEveryCommandButStopAndRecording) {
  OpenStartWindow();
  // The checks below run inside the measuring loop. Without this flag the test would pass if the
  // loop never called them.
  bool checked = false;
  Measure([&] {
    for (const StateCase& s : kStates) {
      if (s.control == STARTPANEL_SPEICHERN) continue;
      // Expects the opposite of the idle state: Stop, dimmed while idle, must now be enabled, and
      // Start, enabled while idle, must now be dimmed.
      EXPECT_EQ(UiGetCtrlDimmed(panel_, s.control), !s.dimmedWhenIdle) << "control " << s.control;
    }
    for (int menu : kMenus) EXPECT_TRUE(UiGetMenuDimmed(glb_system.menu_bar, menu));
    EXPECT_FALSE(UiGetCtrlDimmed(panel_, STARTPANEL_SPEICHERN));
    // A dimmed control refuses to be operated, so none of these presses can open a window, print
    // or start a second measurement from within the running one.
    EXPECT_FALSE(UiTestOperate(panel_, STARTPANEL_PARAMETER));
    EXPECT_FALSE(UiTestOperate(panel_, STARTPANEL_DRUCK));
    EXPECT_FALSE(UiTestOperate(panel_, STARTPANEL_START));
    checked = true;
    // True ends the measurement, so the checks run in a single pass.
    return true;
  });
  EXPECT_TRUE(checked);
  // Measure has returned, so the measurement is over and every element must be back in the state
  // it had before Start.
  for (const StateCase& s : kStates)
    EXPECT_EQ(UiGetCtrlDimmed(panel_, s.control), s.dimmedWhenIdle) << "control " << s.control;
  for (int menu : kMenus) EXPECT_FALSE(UiGetMenuDimmed(glb_system.menu_bar, menu));
  EXPECT_FALSE(UiGetCtrlVisible(panel_, STARTPANEL_TEXTMSG));
}

// ---- Language ---------------------------------------------------------------------------

TEST_F(StartWindowCommands, TheLanguageDialogRelabelsWindowAndMenusAndItsStatus) {
  OpenStartWindow();
  // Puts a German catalogue text into the status line, so that the switch has something to
  // translate; its English counterpart is expected further down.
  UiSetCtrlString(panel_, STARTPANEL_MELDUNG, glb_texte[141]);
  STA_OeffneSprachAuswahlPanel(glb_system.menu_bar, ST_OPTIONEN_SPRACHE, panel_);
  const int dialog = UiTopPopup();
  ASSERT_GT(dialog, 0);
  EXPECT_EQ(UiGetPanelTitle(dialog), "Sprachauswahl");
  ASSERT_EQ(UiGetNumListItems(dialog, SPRACHPAN_SPRACHE), 2);
  // Starts at a value that no entry is expected to have, so a read that delivers nothing cannot
  // pass for the preselected German, 0.
  int selected = -1;
  UiGetCtrlInt(dialog, SPRACHPAN_SPRACHE, &selected);
  EXPECT_EQ(selected, 0);

  // Selects by the item's value, which is the language number, not by its position in the list.
  ASSERT_TRUE(UiTestSelectItemValue(dialog, SPRACHPAN_SPRACHE, 1));
  ASSERT_TRUE(UiTestOperate(dialog, SPRACHPAN_OK));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_EQ(UiGetPanelTitle(panel_), "Start menu");
  const std::pair<int, const char*> menus[] = {
      {ST_DATEI, "__File"},
      {ST_DATEI_ENDE, "__Quit program"},
      {ST_OPTIONEN, "__Options"},
      {ST_OPTIONEN_SPRACHE, "__Language selection"},
      {ST_OPTIONEN_COM, "__Interface"},
      {ST_OPTIONEN_RECONNECT, "__Reconnect"},
      {ST_HELP, "?"},
      {ST_HELP_ABOUT, "__About..."},
      {ST_HELP_DEVICES, "__Supported devices"},
  };
  for (auto [entry, name] : menus) EXPECT_EQ(UiGetMenuName(glb_system.menu_bar, entry), name);
  EXPECT_EQ(UiGetYAxisName(panel_, STARTPANEL_GRAPH), "Distance [mm]");
  EXPECT_EQ(UiGetXAxisName(panel_, STARTPANEL_GRAPH), "Time");
  EXPECT_EQ(UiGetCtrlLabel(panel_, STARTPANEL_STOP), "__Stop measurement");
  EXPECT_EQ(Status(), "Measurement value received incomplete.");

  EXPECT_EQ(glb_system.sprache, 1);
  // The change must reach the settings store as well as the running program; Stored() reads it
  // back from there.
  EXPECT_EQ(Stored().sprache, 1);
  EXPECT_EQ(Stored().com_port, 1);  // demo mode: port 1 is stored with the language
}

// The status line follows the language too, whatever it says: a catalogue text, the
// connection line, the measuring rate, a text with a place filled in. A text of nobody's
// catalogue stays.
TEST_F(StartWindowCommands, TheStatusLineFollowsALanguageSwitchBothWays) {
  OpenStartWindow();
  // Each text is tried in both directions. Numbers and paths filled into a text must come through
  // unchanged: "1234 Messwerte/s" becomes "1234 values/s" and then the German line again. "COM7"
  // matches no catalogue text and stays as it is both times.
  const struct {
    const char* german;
    const char* english;
  } cases[] = {
      {"Kein Drucker installiert.", "No printer installed."},
      {"Verbunden über COM3 (/dev/ttyS2)", "Connected through COM3 (/dev/ttyS2)"},
      {"1234 Messwerte/s", "1234 values/s"},
      {"Kein Programm zum Anzeigen der Geräteliste gefunden: /opt/x/ProductList.html",
       "No program found to show the list of supported devices: /opt/x/ProductList.html"},
      {"COM7", "COM7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    // The order matters: the window starts in German, so the first pass really switches to English
    // and the second back to German, which is also where the next case has to begin.
    for (const auto& [language, from, to] :
         {std::tuple{1, c.german, c.english}, std::tuple{0, c.english, c.german}}) {
      // Written anew in each pass, so the way back is tested from the exact text and does not
      // depend on what the first switch produced.
      UiSetCtrlString(panel_, STARTPANEL_MELDUNG, from);
      STA_OeffneSprachAuswahlPanel(glb_system.menu_bar, ST_OPTIONEN_SPRACHE, panel_);
      const int dialog = UiTopPopup();
      ASSERT_GT(dialog, 0);
      ASSERT_TRUE(UiTestSelectItemValue(dialog, SPRACHPAN_SPRACHE, language));
      ASSERT_TRUE(UiTestOperate(dialog, SPRACHPAN_OK));
      EXPECT_EQ(Status(), to);
    }
  }
}

// Numeric fields write and read numbers with the separator of the chosen language, as the
// recordings do: a comma for German, a point for English.
TEST_F(StartWindowCommands, TheLanguageDialogSetsTheSeparatorOfNumericFields) {
  OpenStartWindow();
  // English comes first because the window opens in German; that way both passes change the
  // language.
  for (int sprache : {1, 0}) {
    STA_OeffneSprachAuswahlPanel(glb_system.menu_bar, ST_OPTIONEN_SPRACHE, panel_);
    const int dialog = UiTopPopup();
    ASSERT_GT(dialog, 0);
    ASSERT_TRUE(UiTestSelectItemValue(dialog, SPRACHPAN_SPRACHE, sprache));
    ASSERT_TRUE(UiTestOperate(dialog, SPRACHPAN_OK));
    EXPECT_EQ(UiGetDecimalSeparator(), sprache == 1 ? '.' : ',') << sprache;
  }
  // The separator belongs to no panel but to the whole user interface, so it is set back to the
  // point for the tests that follow.
  UiSetDecimalSeparator('.');
}

TEST_F(StartWindowCommands, CancellingTheLanguageDialogChangesNothing) {
  OpenStartWindow();
  STA_OeffneSprachAuswahlPanel(glb_system.menu_bar, ST_OPTIONEN_SPRACHE, panel_);
  const int dialog = UiTopPopup();
  // Another language is selected before cancelling, so that there is a choice to be discarded.
  ASSERT_TRUE(UiTestSelectItemValue(dialog, SPRACHPAN_SPRACHE, 1));
  ASSERT_TRUE(UiTestOperate(dialog, SPRACHPAN_ABBRUCH));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_EQ(UiGetPanelTitle(panel_), "Startmenü");
  EXPECT_EQ(glb_system.sprache, 0);
}

// ---- Interface ----------------------------------------------------------------------------

TEST_F(StartWindowCommands, ConfirmingTheSamePortLeavesItOpenAndUntouched) {
  // Attached before the window opens, so the opening connects to it and port 1 is in use when the
  // dialog appears.
  auto sensor = Sensor(1);
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  // Compared in full after OK: one more command to the sensor would show that the port had been
  // set up again.
  const auto before = sensor->commandLog();
  STA_Menu_OeffneSchnittstellenFenster(glb_system.menu_bar, ST_OPTIONEN_COM, panel_);
  ASSERT_GT(UiTopPopup(), 0);
  EXPECT_EQ(UiGetPanelTitle(UiTopPopup()), "Schnittstelle wählen");
  EXPECT_EQ(UiGetNumListItems(UiTopPopup(), COM_PORT), 10);
  EXPECT_EQ(Port(), 1);
  ASSERT_TRUE(UiTestOperate(UiTopPopup(), COM_OK));
  EXPECT_EQ(UiTopPopup(), 0);
  // A queue length of 0 or more means that the port is open, a negative one that it is closed.
  EXPECT_GE(GetInQLen(1), 0);
  EXPECT_EQ(sensor->commandLog(), before);
  EXPECT_EQ(popups_.seen().size(), 0u);
}

TEST_F(StartWindowCommands, AMissingPortShowsTheErrorAndTheDialogStays) {
  auto sensor = Sensor(1);
  OpenStartWindow();
  STA_Menu_OeffneSchnittstellenFenster(glb_system.menu_bar, ST_OPTIONEN_COM, panel_);
  const int dialog = UiTopPopup();
  // Nothing is attached to port 5, so confirming it has to fail.
  ASSERT_TRUE(UiTestSelectItemValue(dialog, COM_PORT, 5));
  ASSERT_TRUE(UiTestOperate(dialog, COM_OK));
  ASSERT_EQ(popups_.count(PopupKind::Message), 1);
  EXPECT_EQ(popups_.last().title, "Fehler!");
  // The catalogue's text, then why on a line of its own.
  EXPECT_EQ(popups_.last().text, std::string(glb_texte[143]) + "\n" + "Gerät nicht vorhanden.");
  // The same dialog is still on top, so the user can pick another port or cancel.
  EXPECT_EQ(UiTopPopup(), dialog);

  ASSERT_TRUE(UiTestOperate(dialog, COM_ABBRUCH));
  EXPECT_EQ(UiTopPopup(), 0);
  // The failed attempt followed by Cancel must leave no trace: port 1 is still the current one,
  // the stored one and open.
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_EQ(Stored().com_port, 1);
  EXPECT_GE(GetInQLen(1), 0);
}

TEST_F(StartWindowCommands, AnotherWorkingPortReplacesTheOldOneAndIsUsedNext) {
  auto first = Sensor(1);
  auto second = Sensor(3);
  OpenStartWindow();
  // Both sensors are there from the start, and port 1 is the one in use, so choosing 3 is a real
  // change.
  ASSERT_EQ(glb_system.com_port, 1);
  STA_Menu_OeffneSchnittstellenFenster(glb_system.menu_bar, ST_OPTIONEN_COM, panel_);
  ASSERT_TRUE(UiTestSelectItemValue(UiTopPopup(), COM_PORT, 3));
  ASSERT_TRUE(UiTestOperate(UiTopPopup(), COM_OK));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_LT(GetInQLen(1), 0);  // closed
  EXPECT_GE(GetInQLen(3), 0);  // open
  EXPECT_EQ(glb_system.com_port, 3);
  EXPECT_EQ(Stored().com_port, 3);
  EXPECT_EQ(Status(), "Verbunden über COM3 (" + second->devicePath() + ")");

  // Taken after the switch, so the comparison at the end covers just the measurement: the start
  // command "M" must reach the second sensor and nothing may reach the first.
  const auto firstLog = first->commandLog();
  Measure([] { return true; });
  EXPECT_EQ(glb_demo_mode, 0);
  const auto log = second->commandLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "M"), log.end());
  EXPECT_EQ(first->commandLog(), firstLog);
}

// ---- Reconnect ----------------------------------------------------------------------------

TEST_F(StartWindowCommands, ReconnectLeavesDemoModeWhenASensorIsThere) {
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 1);
  // Opening without a sensor has already warned once. The count must still be 1 after the
  // reconnect, which shows that a successful one does not warn.
  ASSERT_EQ(Warnings(), 1);
  auto sensor = Sensor(1);
  STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_);
  EXPECT_EQ(glb_demo_mode, 0);
  EXPECT_EQ(Type(), "QVS 70X-B 2000 D0 I2QAS");
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(StartWindowCommands, ReconnectWithoutASensorWarnsAgainAndStaysInDemoMode) {
  auto sensor = Sensor(1);
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  // Unplugged only after a successful start, so no warning has been shown yet and the one counted
  // below comes from the reconnect.
  sensor->unplug();
  STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(Type(), "QVS B - Demo-Mode");

  // This time the program is already in demo mode. A failed reconnect must warn there too, so the
  // count goes from 1 to 2.
  STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(Warnings(), 2);
}

// ---- About, devices, printing -------------------------------------------------------------

TEST_F(StartWindowCommands, TheAboutLineCarriesTheVersionAfterTwoBlanks) {
  OpenStartWindow();
  for (const char* version : {"1.0.0", ""}) {
    // Writes straight into the global version buffer, which the dialog is expected to show when it
    // opens, so it has to be set before the call below. snprintf keeps the text within the array
    // and terminates it.
    std::snprintf(ProductVersion, sizeof ProductVersion, "%s", version);
    STA_OeffneInfoPanel(glb_system.menu_bar, ST_HELP_ABOUT, panel_);
    const int dialog = UiTopPopup();
    ASSERT_GT(dialog, 0);
    EXPECT_EQ(UiGetPanelTitle(dialog), "Über...");
    std::string line;
    UiGetCtrlString(dialog, INFOPANEL_MSG_PRODUKT_VERS, &line);
    EXPECT_EQ(line, std::string("Produktversion:  ") + version);
    std::string address;
    UiGetCtrlString(dialog, INFOPANEL_TEXTMSG, &address);
    // Six line breaks, so the address block has seven lines.
    EXPECT_EQ(std::count(address.begin(), address.end(), '\n'), 6);
    ASSERT_TRUE(UiTestOperate(dialog, INFOPANEL_OK));
    EXPECT_EQ(UiTopPopup(), 0);
  }
  ProductVersion[0] = '\0';
}

TEST_F(StartWindowCommands, PrintsTheGraphAndTellsWhereTheDeviceListIsWhenNothingShowsIt) {
  OpenStartWindow();
  const std::string pdf = home_.root() + "/graph.pdf";
  // Sends the printout to a file, so that no printer is needed and the result can be looked at.
  UiTestSetPrintFile(pdf);
  EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_DRUCK));
  UiTestSetPrintFile("");
  ASSERT_TRUE(fs::exists(pdf));
  // Shows only that something was printed; the content of the graph is not compared.
  EXPECT_GT(fs::file_size(pdf), 0u);

  // Nothing here can show the list (no desktop to hand it to): no box, but the status line
  // says so and names the file, in the window's language.
  const fs::path old = fs::current_path();
  // The working directory belongs to the whole process, so the old one is kept and put back at the
  // end of the test.
  fs::current_path(home_.root());
  for (int sprache : {0, 1}) {
    // Only the text table is exchanged; glb_system.sprache keeps its value. The message therefore
    // has to come from the table that is loaded.
    INI_LeseSprachDatei(sprache, glb_texte);
    popups_.clear();
    // Emptied in each pass, so the line checked below cannot be left over from the other language.
    UiSetCtrlString(panel_, STARTPANEL_MELDUNG, "");
    STA_OeffneGeraeteliste(glb_system.menu_bar, ST_HELP_DEVICES, panel_);
    EXPECT_TRUE(popups_.seen().empty());
    // rfind with position 0 can match only at the very beginning, so this tests that the line
    // starts with the words. Any other text gives npos and fails.
    EXPECT_EQ(Status().rfind(sprache == 0 ? "Kein Programm" : "No program", 0), 0u) << Status();
    EXPECT_NE(Status().find("ProductList.html"), std::string::npos) << Status();
  }
  // The checks in the loop are EXPECTs, which let the test go on after a failure, so this is
  // reached even if one of them does not hold.
  fs::current_path(old);
}

}  // namespace
