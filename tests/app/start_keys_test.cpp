// The start window's mnemonics in both languages, keys given as the window system gives them
// (demo mode). A letter only one usable button carries presses it; German "P", carried by
// "Messwerte s__peichern" and "__Parametrieren" (Stop is dimmed), only moves the focus; German
// "D" opens "__Datei" and never prints ("__Drucken" shares the letter).
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <filesystem>
#include <set>

#include "start_fixture.h"

namespace start_test {
namespace {

namespace fs = std::filesystem;

class StartWindowKeys : public StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    pdf_ = home_.root() + "/graph.pdf";
    UiTestSetPrintFile(pdf_);
  }
  void TearDown() override {
    UiTestSetPrintFile("");
    if (glb_ppan.para > 0) B_PPAN_ParametrierungBeenden(glb_ppan.para, 0, EVENT_COMMIT, 0, 0);
    StartWindowTest::TearDown();
  }
  void open(int language) {
    glb_system.sprache = language;
    INI_LeseSprachDatei(language, glb_texte);
    OpenStartWindow();
    UiTestProcessFor(0.05);
  }
  int focused() const {
    int panel = 0, control = 0;
    UiGetActiveCtrl(&panel, &control);
    return panel == panel_ ? control : -1;
  }
  bool printed() const { return fs::exists(pdf_); }
  int fileDialogs() const { return popups_.count(PopupKind::FileSelect); }
  static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  static void closeMenu() {
    while (QMenu* menu = openMenu()) menu->close();
  }

  std::string pdf_;
};

TEST_F(StartWindowKeys, ALetterOfOneButtonPressesIt) {
  struct Case {
    int language;
    const char* keys;
    enum { Prints, AsksForAFile, OpensParameters } effect;
  } cases[] = {
      {1, "Alt+P", Case::Prints},
      {1, "Alt+V", Case::AsksForAFile},
      {1, "Alt+A", Case::OpensParameters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    open(c.language);
    popups_.clear();
    ASSERT_TRUE(UiTestKeys(panel_, c.keys));
    EXPECT_EQ(printed(), c.effect == Case::Prints);
    EXPECT_EQ(fileDialogs(), c.effect == Case::AsksForAFile ? 1 : 0);
    EXPECT_EQ(glb_ppan.para > 0, c.effect == Case::OpensParameters);
    if (glb_ppan.para > 0) B_PPAN_ParametrierungBeenden(glb_ppan.para, 0, EVENT_COMMIT, 0, 0);
    fs::remove(pdf_);
    UiDiscardPanel(panel_);
    glb_system.start_panel = -1;
  }
}

TEST_F(StartWindowKeys, GermanDOpensTheFileMenuAndNeverPrints) {
  open(0);
  ASSERT_TRUE(UiTestKeys(panel_, "Alt+D"));
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr) << "Alt+D did not open \"Datei\"";
  EXPECT_EQ(menu->title().toStdString(), "&Datei");
  closeMenu();
  EXPECT_FALSE(printed()) << "Alt+D printed the graph";
  // "Drucken" is still pressed by Space once Tab has brought the focus to it.
  ASSERT_EQ(UiSetActiveCtrl(panel_, STARTPANEL_DRUCK), kUiOk);
  ASSERT_TRUE(UiTestKeys(panel_, "Space"));
  EXPECT_TRUE(printed());
}

TEST_F(StartWindowKeys, GermanPMovesTheFocusBetweenTheButtonsThatShareIt) {
  open(0);
  popups_.clear();
  for (int expected :
       {STARTPANEL_SPEICHERN, STARTPANEL_PARAMETER, STARTPANEL_SPEICHERN, STARTPANEL_PARAMETER}) {
    ASSERT_TRUE(UiTestKeys(panel_, "Alt+P"));
    EXPECT_EQ(focused(), expected);
    EXPECT_EQ(fileDialogs(), 0) << "Alt+P chose a recording file";
    EXPECT_LE(glb_ppan.para, 0) << "Alt+P opened the parameter window";
  }
  ASSERT_TRUE(UiTestKeys(panel_, "Space"));
  EXPECT_GT(glb_ppan.para, 0) << "Space did not press \"Parametrieren\"";
}

// Qt's own texts (its questions' buttons) follow the language chosen in the language dialog.
TEST_F(StartWindowKeys, TheRunTimesOwnTextsFollowTheLanguageDialog) {
  open(0);
  auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(); };
  EXPECT_EQ(yes(), "&Ja");
  STA_OeffneSprachAuswahlPanel(glb_system.menu_bar, ST_OPTIONEN_SPRACHE, panel_);
  const int dialog = UiTopPopup();
  ASSERT_GT(dialog, 0);
  ASSERT_TRUE(UiTestSelectItemValue(dialog, SPRACHPAN_SPRACHE, 1));
  ASSERT_TRUE(UiTestKeys(dialog, "Alt+O"));
  EXPECT_EQ(UiTopPopup(), 0);
  EXPECT_EQ(yes(), "&Yes");
}

// Tab goes round the buttons; the value, the type and the status line are read, not edited, and
// take no Tab stop. The window opens on its first button.
TEST_F(StartWindowKeys, TabReachesTheButtonsAndSkipsTheIndicators) {
  open(1);
  EXPECT_EQ(focused(), STARTPANEL_START);
  std::set<int> reached;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(UiTestKeys(panel_, "Tab"));
    reached.insert(focused());
  }
  for (int button :
       {STARTPANEL_START, STARTPANEL_DRUCK, STARTPANEL_SPEICHERN, STARTPANEL_PARAMETER})
    EXPECT_TRUE(reached.count(button)) << "button " << button;
  for (int indicator : {STARTPANEL_MESSWERT, STARTPANEL_MELDUNG, STARTPANEL_TYP})
    EXPECT_FALSE(reached.count(indicator)) << "indicator " << indicator;
}

}  // namespace
}  // namespace start_test
