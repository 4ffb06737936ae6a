// The parameter window driven by the keyboard, values typed and never confirmed: each button
// that reads the fields, pressed by its Alt letter in English and German, judges and takes over
// what is on screen. The window opens with the focus in the first field of its current tab; a
// refused check leaves the offending field's text selected, so typing replaces it.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "para_fixture.h"

namespace para_test {
namespace {

using KeyboardTest = ParaTest;

const QVS_PRODUCT& WholeMillimetres() {
  return ProductWhere([](const QVS_PRESETS& p) { return p.decimals == 0 && p.has_q1 == 1; });
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Focused() {
  int panel = 0, control = 0;
  UiGetActiveCtrl(&panel, &control);
  return panel == B_PPAN_Panel(OUTPUT_Q1) ? control : -panel;
}

TEST_F(KeyboardTest, ButtonsThatReadTheFieldsTakeOverWhatWasTyped) {
  struct Case {
    int language;
    const char* keys;
    bool send;  // sends to the sensor; otherwise saves to a file
  } cases[] = {
      {1, "Alt+W", true},   // Write parameters to QVS
      {0, "Alt+S", true},   // Parameter an QVS senden
      {1, "Alt+S", false},  // Save parameters
      {0, "Alt+P", false},  // Parameter speichern
  };
  const QVS_PRODUCT& product = WholeMillimetres();
  plugSensor(product.article_nr);
  int typed = 1230;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.language == 1 ? " English" : " German"));
    INI_LeseSprachDatei(c.language, glb_texte);
    glb_system.sprache = c.language;
    ASSERT_EQ(COM_ConnectToQVS(), 0);
    ASSERT_EQ(COM_LeseParameter(), 0);
    open();
    UiTestProcessFor(0.05);
    EXPECT_EQ(Focused(), OUTPUT_Q1_UP_SW_POINT) << "the window opened elsewhere";

    typed += 10;
    const std::string file = home_->root() + "/typed" + std::to_string(typed) + ".par";
    if (!c.send) popups_->answerFile(2, file);
    ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, std::to_string(typed)));
    sensor_->clearLog();
    ASSERT_TRUE(UiTestKeys(para(), c.keys));

    EXPECT_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), typed);
    if (c.send) {
      EXPECT_EQ(status(), glb_texte[165]);
      const auto words = sensor_->parameterWords();
      ASSERT_EQ(words.size(), 50u);
      EXPECT_EQ(words[20], static_cast<unsigned>(typed));
    } else {
      EXPECT_EQ(status(), glb_texte[157]);
      char line[32];
      std::snprintf(line, sizeof line, "20 = \"%04X\"", typed);
      EXPECT_NE(FileText(file).find(line), std::string::npos) << FileText(file);
    }
    close();
  }
}

TEST_F(KeyboardTest, ARefusedCheckSelectsTheTypedTextForRetyping) {
  INI_LeseSprachDatei(0, glb_texte);
  glb_system.sprache = 0;
  const QVS_PRODUCT& product = WholeMillimetres();
  plugSensor(product.article_nr);
  ASSERT_EQ(COM_ConnectToQVS(), 0);
  ASSERT_EQ(COM_LeseParameter(), 0);
  open();
  const int lower = static_cast<int>(number(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT));
  ASSERT_GT(lower, 0);

  // Below the lower switch point, typed and sent by Alt+S: refused with message 168.
  ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, std::to_string(lower - 1)));
  sensor_->clearLog();
  ASSERT_TRUE(UiTestKeys(para(), "Alt+S"));
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().text, glb_texte[168]);
  const auto log = sensor_->commandLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "WP"), 0) << "a refused record was sent";

  // The focus lands on the switch point with its text selected: typed digits replace it.
  UiTestProcessFor(0.3);
  EXPECT_EQ(Focused(), OUTPUT_Q1_UP_SW_POINT);
  const int corrected = lower + 25;
  for (char digit : std::to_string(corrected))
    ASSERT_TRUE(UiTestKeys(para(), std::string(1, digit)));
  ASSERT_TRUE(UiTestKeys(para(), "Alt+S"));
  EXPECT_EQ(status(), glb_texte[165]);
  const auto words = sensor_->parameterWords();
  ASSERT_EQ(words.size(), 50u);
  EXPECT_EQ(words[20], static_cast<unsigned>(corrected));
}

// Leaving the tab right after typing checks the typed value, not the one shown before.
TEST_F(KeyboardTest, LeavingATabChecksWhatWasTyped) {
  openAs(WholeMillimetres());
  const int lower = static_cast<int>(number(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT));
  ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, std::to_string(lower - 1)));
  popups_->clear();
  ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, panel(OUTPUT_Q2)));
  ASSERT_EQ(popups_->count(PopupKind::Message), 1) << "the typed value was not checked";
  EXPECT_EQ(popups_->last().text, glb_texte[168]);
  EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
}

// The tab chords switch the tab from a focused drop-down, which keeps its item; a tab chosen
// with the arrow keys on the tab bar is entered by Tab at its first field.
TEST_F(KeyboardTest, TabChordsSwitchTheTabFromADropDownAndArrowsLeadIntoThePage) {
  openAs(WholeMillimetres());
  UiTestProcessFor(0.05);
  const int q1 = panel(OUTPUT_Q1), q2 = panel(OUTPUT_Q2);
  int before = 0;
  ASSERT_EQ(UiGetCtrlInt(q1, OUTPUT_Q1_LIGHTDARK, &before), kUiOk);
  const struct {
    const char* keys;
    int tab;  // in front afterwards
  } chords[] = {{"Ctrl+PgDown", q2}, {"Ctrl+PgUp", q1}, {"Ctrl+Tab", q2}, {"Ctrl+Shift+Tab", q1}};
  for (const auto& chord : chords) {
    SCOPED_TRACE(chord.keys);
    // From the drop-down on Q1's page, from whatever has the focus on Q2's.
    if (activeTab() == q1) UiSetActiveCtrl(q1, OUTPUT_Q1_LIGHTDARK);
    ASSERT_TRUE(UiTestKeys(para(), chord.keys));
    EXPECT_EQ(activeTab(), chord.tab);
    int now = 0;
    UiGetCtrlInt(q1, OUTPUT_Q1_LIGHTDARK, &now);
    EXPECT_EQ(now, before) << "a Ctrl chord changed the drop-down";
  }
  EXPECT_TRUE(popups_->seen().empty());

  UiSetActiveCtrl(para(), B_PARA_TAB);
  ASSERT_TRUE(UiTestKeys(para(), "Right"));
  ASSERT_EQ(activeTab(), q2);
  ASSERT_TRUE(UiTestKeys(para(), "Tab"));
  int focusPanel = 0, focusControl = 0;
  UiGetActiveCtrl(&focusPanel, &focusControl);
  EXPECT_EQ(focusPanel, q2) << "Tab after the arrow did not go into the page";
}

// Tab goes through what can be edited and pressed; the identification and the status line are
// read, not edited, and take no Tab stop.
TEST_F(KeyboardTest, ReadOnlyIndicatorsTakeNoTabStop) {
  openAs(WholeMillimetres());
  UiTestProcessFor(0.05);
  std::set<std::pair<int, int>> reached;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(UiTestKeys(para(), "Tab"));
    int panel = 0, control = 0;
    UiGetActiveCtrl(&panel, &control);
    reached.insert({panel, control});
  }
  EXPECT_TRUE(reached.count({para(), B_PARA_UEBERTRAGEN})) << "Tab does not reach the buttons";
  EXPECT_TRUE(reached.count({panel(OUTPUT_Q1), OUTPUT_Q1_LO_SW_POINT})) << "nor the fields";
  for (int indicator :
       {B_PARA_TYP, B_PARA_BATCH_NR, B_PARA_SERIAL_NR, B_PARA_SW_VERSION, B_PARA_STATUS}) {
    EXPECT_FALSE(reached.count({para(), indicator})) << "indicator " << indicator;
  }
}

}  // namespace
}  // namespace para_test
