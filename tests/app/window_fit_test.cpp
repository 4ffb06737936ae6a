// Small screens: the start window, the parameter window and the dialogs open at the size and
// place of the scaling rule (the main windows centred on the screen, a dialog over the window
// it was opened from), and every control, menu title and tab can be seen and read whole (the
// sensor's type name, batch and serial numbers not cut to an ellipsis, every item of a
// drop-down whole when chosen), in German and in English, on every
// screen whose size at the desktop's scaling is at least 800 x 512 (800 x 600 at 100 %, 1366 x 768
// at 150 %, 1920 x 1080 at 200 %). The scaling comes from QT_SCALE_FACTOR: the suite runs these
// tests at 100 %, 150 % and 200 %.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "start_fixture.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

struct Screen {
  int width, height;  // in pixels of the screen
};

// Common screens, the smallest first.
constexpr Screen kScreens[] = {{800, 600},  {1024, 768},  {1280, 800},  {1366, 768},
                               {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

double ScaleFactor() {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  return factor != nullptr && std::atof(factor) > 0 ? std::atof(factor) : 1.0;
}

const PanelDef& Definition(int resourceId) {
  for (const auto* panels : {&UIR_StartPanels(), &UIR_ParaPanels()})
    for (const PanelDef& def : *panels)
      if (def.resourceId == resourceId) return def;
  static const PanelDef none{};
  ADD_FAILURE() << "no definition " << resourceId;
  return none;
}

// The identification of a sensor at its longest: the longest type name of the device list,
// a batch number of all its digits, a serial number and a software version.
void ShowLongestIdentification() {
  const char* longest = "";
  for (const QVS_PRODUCT& row : PD_Rows())
    if (strnlen(row.type_name, sizeof row.type_name) > std::strlen(longest))
      longest = row.type_name;
  std::snprintf(glb_vorgaben.type_name, sizeof glb_vorgaben.type_name, "%s", longest);
  std::snprintf(glb_sensorkennung.batch_1, sizeof glb_sensorkennung.batch_1, "0703");
  std::snprintf(glb_sensorkennung.batch_2, sizeof glb_sensorkennung.batch_2, "2");
  std::snprintf(glb_sensorkennung.batch_3, sizeof glb_sensorkennung.batch_3, "123456");
  std::snprintf(glb_sensorkennung.serial_nr, sizeof glb_sensorkennung.serial_nr, "0815");
  std::snprintf(glb_sensorkennung.sw_version, sizeof glb_sensorkennung.sw_version, "V 1.23");
}

class WindowFit : public start_test::StartWindowTest {
 protected:
  void SetUp() override {
    StartWindowTest::SetUp();
    savedIdentification_ = glb_sensorkennung;
  }
  void TearDown() override {
    glb_sensorkennung = savedIdentification_;
    if (B_PPAN_Panel(B_PARA) > 0)
      B_PPAN_ParametrierungBeenden(B_PPAN_Panel(B_PARA), B_PARA_ENDE, EVENT_COMMIT, 0, 0);
    StartWindowTest::TearDown();
    UiSetScreenSizeOverride(0, 0);
  }

  // The window `panel`, made from definition `resourceId`, has the size of the scaling rule:
  // `percent` of the screen in its tighter dimension, aspect kept.
  // A dialog whose note wraps into more lines than the rule's height holds (`mayGrow`) is as
  // wide as the rule says and just as tall as its lines need.
  void ExpectScaledSize(int panel, int resourceId, int percent, bool mayGrow = false) {
    const PanelDef& def = Definition(resourceId);
    const double factor = std::min(double(screenHeight_) / def.height * percent / 100,
                                   double(screenWidth_) / def.width * percent / 100);
    const int width = int(factor * def.width), height = int(factor * def.height);
    int h = 0, w = 0;
    UiGetPanelSize(panel, &h, &w);
    EXPECT_EQ(w, width) << def.constant;
    if (mayGrow && h > height) {
      EXPECT_LE(h, screenHeight_) << def.constant;
    } else {
      EXPECT_EQ(h, height) << def.constant;
    }
  }

  // A main window of the scaling rule, centred on the screen.
  void ExpectScaled(int panel, int resourceId, int percent) {
    ExpectScaledSize(panel, resourceId, percent);
    int h = 0, w = 0, left = 0, top = 0;
    UiGetPanelSize(panel, &h, &w);
    UiGetPanelPosition(panel, &left, &top);
    EXPECT_EQ(left, (screenWidth_ - w) / 2) << Definition(resourceId).constant;
    EXPECT_EQ(top, (screenHeight_ - h) / 2) << Definition(resourceId).constant;
  }

  // The dialog's middle is its owner window's middle (to the pixel an odd difference in size
  // leaves), so a dialog of a centred window is centred on the screen as well.
  void ExpectCentredOver(int dialog, int owner, const std::string& what) {
    int h = 0, w = 0, left = 0, top = 0, ownerH = 0, ownerW = 0, ownerLeft = 0, ownerTop = 0;
    UiGetPanelSize(dialog, &h, &w);
    UiGetPanelPosition(dialog, &left, &top);
    UiGetPanelSize(owner, &ownerH, &ownerW);
    UiGetPanelPosition(owner, &ownerLeft, &ownerTop);
    EXPECT_LE(std::abs((2 * left + w) - (2 * ownerLeft + ownerW)), 1)
        << what << " at left " << left << ", its window at " << ownerLeft;
    EXPECT_LE(std::abs((2 * top + h) - (2 * ownerTop + ownerH)), 1)
        << what << " at top " << top << ", its window at " << ownerTop;
  }

  // Everything of the window can be seen whole, and the window lies on the screen.
  void ExpectSeenWhole(int panel, const std::string& what) {
    for (const std::string& part : UiTestUnseenParts(panel)) ADD_FAILURE() << what << ": " << part;
    int h = 0, w = 0, left = 0, top = 0;
    UiGetPanelSize(panel, &h, &w);
    UiGetPanelPosition(panel, &left, &top);
    EXPECT_TRUE(left >= 0 && top >= 0 && left + w <= screenWidth_ && top + h <= screenHeight_)
        << what << " is not on the screen";
  }

  // The dialog a menu command opened, checked and closed again.
  template <typename Check>
  void CheckDialog(void (*command)(int, int, int), Check check) {
    command(glb_system.menu_bar, 0, panel_);
    const int dialog = UiTopPopup();
    ASSERT_GT(dialog, 0);
    UiProcessDrawEvents();
    check(dialog);
    UiRemovePopup();
  }

  int screenWidth_ = 0, screenHeight_ = 0;
  QVS_SENSORKENNUNG savedIdentification_{};
};

TEST_F(WindowFit, EveryWindowTakesItsShareOfTheScreenAndShowsEverythingWhole) {
  const double scale = ScaleFactor();
  int checked = 0;
  for (const Screen& screen : kScreens) {
    // What the program sees of the screen: its pixels at the desktop's scaling.
    screenWidth_ = int(std::lround(screen.width / scale));
    screenHeight_ = int(std::lround(screen.height / scale));
    if (screenWidth_ < 800 || screenHeight_ < 512) continue;
    ++checked;
    UiSetScreenSizeOverride(screenHeight_, screenWidth_);
    for (int sprache : {0, 1}) {
      const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                               (sprache ? " English" : " German");
      SCOPED_TRACE(what);
      glb_system.sprache = sprache;
      INI_LeseSprachDatei(sprache, glb_texte);
      OpenStartWindow();
      ShowLongestIdentification();
      PRG_SkaliereMesswertAnzeigen();
      UiProcessDrawEvents();
      ExpectScaled(panel_, STARTPANEL, 90);
      ExpectSeenWhole(panel_, what + " start window");

      CheckDialog(STA_OeffneSprachAuswahlPanel, [&](int dialog) {
        ExpectScaledSize(dialog, SPRACHPAN, 40);
        ExpectCentredOver(dialog, panel_, what + " language dialog");
        ExpectSeenWhole(dialog, what + " language dialog");
      });
      CheckDialog(STA_Menu_OeffneSchnittstellenFenster, [&](int dialog) {
        ExpectScaledSize(dialog, COM, 40, true);  // its device line names a folder
        ExpectCentredOver(dialog, panel_, what + " port dialog");
        ExpectSeenWhole(dialog, what + " port dialog");
      });
      CheckDialog(STA_OeffneInfoPanel, [&](int dialog) {
        ExpectCentredOver(dialog, panel_, what + " about dialog");
        ExpectSeenWhole(dialog, what + " about dialog");
      });

      UiHidePanel(panel_);
      B_PPAN_OeffneParaPanel();
      const int para = B_PPAN_Panel(B_PARA);
      ASSERT_GT(para, 0);
      B_PPAN_ZeigeSensorkenung();
      UiProcessDrawEvents();
      ExpectScaled(para, B_PARA, 90);
      // The tab labels read like the rest of the window: at its text size wherever the bar has
      // room for all eight titles whole at that size (a window of 900 pixels or more), smaller
      // only where it has not, and never below the tab font the window's size asks for.
      {
        const int labels = UiTestFontPixelSize(para, B_PARA_TAB);
        const int windowText = UiTestFontPixelSize(para, 0);
        int h = 0, w = 0;
        UiGetPanelSize(para, &h, &w);
        EXPECT_LE(labels, windowText) << what;
        EXPECT_GE(labels, std::min(UiGetMetaFontSize("TabFont"), windowText)) << what;
        if (w >= 900) {
          EXPECT_EQ(labels, windowText) << what << ", window " << w << " wide";
        }
      }
      // Each page in turn, as the user brings it to the front.
      for (int page : {OUTPUT_Q1, OUTPUT_Q2, OUTPUT_Q3, INPUT, ANALOG, SERIAL, APPLI, SETTINGS}) {
        UiTabSetActivePanel(para, B_PARA_TAB, B_PPAN_Panel(page));
        UiProcessDrawEvents();
        ExpectSeenWhole(para,
                        what + " parameter window, page " + UiGetPanelTitle(B_PPAN_Panel(page)));
      }
      // The application page at its longest: the range filter and the offset / preset
      // correction each show two fields of their own.
      const int appli = B_PPAN_Panel(APPLI);
      UiTabSetActivePanel(para, B_PARA_TAB, appli);
      ASSERT_TRUE(UiTestSelectItemValue(appli, APPLI_FILTER, 4));
      ASSERT_TRUE(UiTestSelectItemValue(appli, APPLI_DIST_CORR, 1));
      UiProcessDrawEvents();
      ExpectSeenWhole(para, what + " parameter window, range filter and offset / preset");
      for (int field : {APPLI_RANGE_UP, APPLI_RANGE_LO, APPLI_OFFSET_VAL, APPLI_PRESET_VAL}) {
        EXPECT_TRUE(UiGetCtrlVisible(appli, field))
            << what << ": field " << field << " of the chosen filter or correction";
      }
      B_PPAN_ParametrierungBeenden(para, B_PARA_ENDE, EVENT_COMMIT, 0, 0);
      UiDiscardPanel(panel_);
      glb_system.start_panel = -1;
    }
  }
  EXPECT_GT(checked, 0);
}

// On a screen smaller than the windows were made for (here 640 x 400), a window keeps the room
// its controls need and lies on the screen as far as it fits, its title bar and menu always.
TEST_F(WindowFit, OnAScreenTooSmallAWindowKeepsItsRoomWithItsTopLeftOnTheScreen) {
  screenWidth_ = 640;
  screenHeight_ = 400;
  UiSetScreenSizeOverride(screenHeight_, screenWidth_);
  OpenStartWindow();
  int h = 0, w = 0, left = -1, top = -1;
  UiGetPanelSize(panel_, &h, &w);
  UiGetPanelPosition(panel_, &left, &top);
  EXPECT_GT(w, 640 * 90 / 100) << "the start window needs more than its share";
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(left + w, std::max(w, screenWidth_));
  EXPECT_LE(top + h, std::max(h, screenHeight_));
  for (const std::string& part : UiTestUnseenParts(panel_)) ADD_FAILURE() << part;
}

}  // namespace
