// Parameter actions against the simulated sensor at COM3 and real files: save and load, read,
// send, factory settings, their failures, demo mode and the wait cursor.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "link/QVSB_RECORD.h"
#include "para_fixture.h"
#include "platform/os/utilities.h"

namespace para_test {
namespace {

namespace fs = std::filesystem;

using ActionsTest = ParaTest;

const QVS_PRODUCT& WholeMillimetresA() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 0 && p.alt_function_set == 0 && p.has_input == 1 && p.has_analog == 1;
  });
}
const QVS_PRODUCT& TenthsB() {
  return ProductWhere([](const QVS_PRESETS& p) {
    return p.decimals == 1 && p.alt_function_set != 0 && p.has_input == 0;
  });
}

std::vector<unsigned> Words(const QVS_PARAMETER& r) {
  std::vector<unsigned> w;
  for (int n = 0; n < PAR_WORD_COUNT; ++n) w.push_back(PAR_GetWord(r, n));
  return w;
}

int Count(const std::vector<std::string>& log, const std::string& command) {
  return static_cast<int>(std::count(log.begin(), log.end(), command));
}

// The simulator's reserved words: anything but zero, so their survival shows.
bool IsReserved(int n) {
  return REC_IsReserved(n);
}

TEST_F(ActionsTest, SavedFileLoadsBackAllFiftyWords) {
  for (int n : {11, 13, 29, 31, 43, 49}) PAR_SetWord(glbParameter, n, 0xC000 + n);
  glbParameter.offset_val = -321;
  glbParameter.q2_up_sw_point = 1777;
  openAs(WholeMillimetresA());
  const std::vector<unsigned> saved = Words(glbParameter);
  const std::string path = home_->root() + "/customer.par";

  popups_->answerFile(2, path);
  // Started from another folder: the customer folder follows the program, not the working
  // directory. The test program has no folder "data" beside it, so the user's own is made.
  const fs::path workingDir = fs::current_path();
  fs::current_path(home_->root());
  press(B_PARA_SPEICHERN);
  fs::current_path(workingDir);
  EXPECT_EQ(status(), glb_texte[157]);
  const PopupRequest dialog = popups_->last();
  EXPECT_EQ(dialog.kind, PopupKind::FileSelect);
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.title, glb_texte[153]);
  EXPECT_EQ(dialog.directory, home_->customerFolder());
  EXPECT_TRUE(fs::is_directory(dialog.directory));
  EXPECT_EQ(dialog.pattern, "*.par");
  EXPECT_EQ(dialog.typeList, std::string(glb_texte[155]) + " (*.par)");
  EXPECT_FALSE(dialog.freedom.createFolders);
  EXPECT_FALSE(dialog.freedom.otherExtensions);
  ASSERT_TRUE(fs::exists(path));

  glbParameter = glbParameterDemo;
  B_PPAN_ZeigeParameter();
  popups_->answerFile(1, path);
  press(B_PARA_LADEN);
  EXPECT_EQ(status(), glb_texte[159]);
  EXPECT_EQ(popups_->last().title, glb_texte[154]);
  EXPECT_FALSE(popups_->last().save);
  EXPECT_EQ(Words(glbParameter), saved);
  EXPECT_DOUBLE_EQ(number(APPLI, APPLI_OFFSET_VAL), -321);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q2, OUTPUT_Q2_UP_SW_POINT), 1777);
}

TEST_F(ActionsTest, CancelledDialogsEndWithAnEmptyStatus) {
  openAs(WholeMillimetresA());
  UiSetCtrlString(para(), B_PARA_STATUS, "old");
  press(B_PARA_SPEICHERN);
  EXPECT_EQ(status(), "");
  UiSetCtrlString(para(), B_PARA_STATUS, "old");
  press(B_PARA_LADEN);
  EXPECT_EQ(status(), "");
  EXPECT_EQ(popups_->count(PopupKind::FileSelect), 2);
}

// A path whose folder cannot take the file (missing, or a plain file where the folder should
// be; the tests run as root, so permissions would not stop them).
TEST_F(ActionsTest, SaveIntoAFolderThatCannotBeWrittenSaysSo) {
  openAs(WholeMillimetresA());
  std::ofstream(home_->root() + "/plain") << "x";
  for (const std::string& path :
       {home_->root() + "/missing/customer.par", home_->root() + "/plain/customer.par"}) {
    SCOPED_TRACE(path);
    popups_->answerFile(2, path);
    press(B_PARA_SPEICHERN);
    EXPECT_EQ(status(), glb_texte[158]);
    EXPECT_FALSE(fs::exists(path));
  }
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name from an old machine's stick, "käse.par" in Latin-1, is the file it names: saved and
// loaded under those very bytes. A name the dialog itself could not spell is refused with a
// message, and nothing is written.
TEST_F(ActionsTest, ANameInAnotherEncodingIsUsedAsTheBytesItIs) {
  openAs(WholeMillimetresA());
  const std::string folder = home_->root() + "/stick";
  fs::create_directories(folder);
  const std::string latin1 = "k\xE4se.par";
  type(OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 555);
  popups_->answerFile(2, folder + "/" + latin1);
  press(B_PARA_SPEICHERN);
  EXPECT_EQ(status(), glb_texte[157]);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{latin1});

  type(OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 666);
  popups_->answerFile(1, folder + "/" + latin1);
  press(B_PARA_LADEN);
  EXPECT_EQ(status(), glb_texte[159]);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT), 555);

  for (int button : {B_PARA_LADEN, B_PARA_SPEICHERN}) {
    SCOPED_TRACE(button);
    popups_->clear();
    popups_->answerFile(kUiFileNameUnreadable, "");
    press(button);
    ASSERT_EQ(popups_->count(PopupKind::Message), 1);
    EXPECT_EQ(popups_->last().title, glb_texte[134]);
    EXPECT_EQ(popups_->last().text, glb_texte[221]);
    EXPECT_EQ(status(), "");
  }
  EXPECT_EQ(Entries(folder), std::vector<std::string>{latin1});
}

// Saving through a symbolic link writes the file it points to, in that file's folder, and the
// link stays a link; a link to nothing is refused and left as it is.
TEST_F(ActionsTest, SavingThroughASymbolicLinkWritesItsTarget) {
  openAs(WholeMillimetresA());
  const std::string here = home_->root() + "/here", there = home_->root() + "/there";
  fs::create_directories(here);
  fs::create_directories(there);
  std::ofstream(there + "/target.par") << "old";
  fs::permissions(there + "/target.par", fs::perms(0640));
  fs::create_symlink("../there/target.par", here + "/linked.par");
  fs::create_symlink(here + "/linked.par", here + "/chained.par");
  fs::create_symlink(there + "/missing.par", here + "/dangling.par");

  for (const char* name : {"/linked.par", "/chained.par"}) {
    SCOPED_TRACE(name);
    std::ofstream(there + "/target.par", std::ios::trunc) << "old";
    popups_->answerFile(1, here + name);
    press(B_PARA_SPEICHERN);
    EXPECT_EQ(status(), glb_texte[157]);
    EXPECT_TRUE(fs::is_symlink(here + name));
    EXPECT_EQ(Contents(there + "/target.par").rfind("[Parameter]\r\n", 0), 0u);
    EXPECT_EQ(fs::status(there + "/target.par").permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(there), std::vector<std::string>{"target.par"});  // no temporary left
  }

  popups_->answerFile(2, here + "/dangling.par");
  press(B_PARA_SPEICHERN);
  EXPECT_EQ(status(), glb_texte[158]);
  EXPECT_TRUE(fs::is_symlink(here + "/dangling.par"));
  EXPECT_FALSE(fs::exists(there + "/missing.par"));
  EXPECT_EQ(Entries(here), (std::vector<std::string>{"chained.par", "dangling.par", "linked.par"}));
}

// A file that fails to load leaves the window as it was and says so.
TEST_F(ActionsTest, FilesThatFailToLoadLeaveTheControlsUnchanged) {
  struct Case {
    const char* name;
    std::string content;  // "" = no file
  };
  std::string missing17 = "[Parameter]\r\n", badValue = "[Parameter]\r\n";
  for (int n = 0; n < 50; ++n) {
    char line[32];
    snprintf(line, sizeof line, "%02d = \"%04X\"\r\n", n, 0x0100 + n);
    if (n != 17) missing17 += line;
    badValue += n == 17 ? std::string("17 = \"XYZ\"\r\n") : std::string(line);
  }
  const Case cases[] = {{"no file", ""}, {"key 17 missing", missing17}, {"XYZ", badValue}};
  openAs(WholeMillimetresA());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = home_->root() + "/bad.par";
    fs::remove(path);
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    glbParameter = glbParameterDemo;
    B_PPAN_ZeigeParameter();
    popups_->answerFile(1, path);
    press(B_PARA_LADEN);
    EXPECT_EQ(status(), glb_texte[160]);
    EXPECT_DOUBLE_EQ(number(APPLI, APPLI_RANGE_LO), glbParameterDemo.range_lo);  // word 7
    EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), glbParameterDemo.q1_up_sw_point);
  }
}

// Send reads the sensor's record first, so the sensor keeps its own reserved words under the
// edited ones; the exchange is one read and one write.
TEST_F(ActionsTest, SendKeepsTheSensorsReservedWords) {
  for (int n = 43; n < 50; ++n) PAR_SetWord(glbParameter, n, 0x1111);
  glbParameter.dist_corr = 1;  // offset shown
  const QVS_PRODUCT& product = WholeMillimetresA();
  plugSensor(product.article_nr);
  const std::vector<unsigned> sensorBefore = sensor_->parameterWords();
  ASSERT_EQ(sensorBefore.size(), 50u);
  useType(product);
  open();  // the window shows the host's record, not the sensor's
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1234);
  type(APPLI, APPLI_OFFSET_VAL, -20);
  sensor_->clearLog();

  press(B_PARA_UEBERTRAGEN);
  EXPECT_EQ(status(), glb_texte[165]);
  EXPECT_EQ(glb_demo_mode, 0);
  const std::vector<unsigned> sensorAfter = sensor_->parameterWords();
  ASSERT_EQ(sensorAfter.size(), 50u);
  for (int n = 0; n < 50; ++n) {
    SCOPED_TRACE("word " + std::to_string(n));
    if (IsReserved(n)) {
      EXPECT_EQ(sensorAfter[n], sensorBefore[n]);
    } else if (n == 20) {
      EXPECT_EQ(sensorAfter[n], 1234u);
    } else if (n == 9) {
      EXPECT_EQ(sensorAfter[n], 0xFFECu);
    } else if (n == 8) {
      EXPECT_EQ(sensorAfter[n], 1u);
    } else {
      EXPECT_EQ(sensorAfter[n], PAR_GetWord(glbParameterDemo, n));
    }
  }
  const auto log = sensor_->commandLog();
  EXPECT_EQ(Count(log, "RP"), 1);
  EXPECT_EQ(Count(log, "WP"), 1);
  EXPECT_LT(std::find(log.begin(), log.end(), "RP"), std::find(log.begin(), log.end(), "WP"));
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(ActionsTest, SendAfterTheSensorWasUnpluggedFallsBackToDemo) {
  openWithSensor(WholeMillimetresA());
  type(OUTPUT_Q2, OUTPUT_Q2_LO_SW_POINT, 444);
  sensor_->clearLog();
  sensor_->unplug();
  popups_->clear();

  press(B_PARA_UEBERTRAGEN);
  ASSERT_EQ(popups_->count(PopupKind::Message), 1);
  EXPECT_EQ(popups_->last().title, glb_texte[133]);
  EXPECT_EQ(popups_->last().text, glb_texte[132]);
  EXPECT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(status(), glb_texte[165]);
  EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 0);
  EXPECT_EQ(glbParameter.q2_lo_sw_point, 444);
  EXPECT_EQ(glbParameter.reserved_31, glbParameterDemo.reserved_31);
  EXPECT_FALSE(UiGetWaitCursor());
}

// Reading from another type of sensor changes tabs, variants, decimals and limits in place.
TEST_F(ActionsTest, ReadFromAnotherDeviceTypeRebuildsTheWindow) {
  openWithSensor(WholeMillimetresA());
  ASSERT_EQ(UiGetNumListItems(panel(INPUT), INPUT_MODE), 6);
  sensor_.reset();
  const QVS_PRODUCT& other = TenthsB();
  plugSensor(other.article_nr);

  press(B_PARA_LESEN);
  EXPECT_EQ(status(), glb_texte[163]);
  EXPECT_EQ(text(B_PARA, B_PARA_TYP), other.type_name);
  EXPECT_EQ(UiGetNumListItems(panel(INPUT), INPUT_MODE), 5);
  EXPECT_EQ(UiGetNumListItems(panel(APPLI), APPLI_DIST_CORR), 2);
  EXPECT_EQ(UiGetCtrlPrecision(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT), 1);
  double lo, hi, inc;
  ASSERT_EQ(UiGetCtrlRange(panel(OUTPUT_Q1), OUTPUT_Q1_UP_SW_POINT, &lo, &hi, &inc), kUiOk);
  EXPECT_DOUBLE_EQ(lo, other.presets.min_distance / 10.0);
  EXPECT_DOUBLE_EQ(hi, other.presets.max_distance / 10.0);
  EXPECT_TRUE(UiTabGetDimmed(para(), B_PARA_TAB, panel(INPUT)));
  const std::vector<unsigned> record = sensor_->parameterWords();
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), std::clamp(record[20] / 10.0, lo, hi));
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(ActionsTest, ReadInDemoModeLeavesEverythingAsItIs) {
  ASSERT_EQ(COM_ChangeToDemo(), 0);
  open();
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1500);
  const QVS_PARAMETER before = glbParameter;
  press(B_PARA_LESEN);
  EXPECT_EQ(status(), glb_texte[163]);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), 1500);
  EXPECT_EQ(Words(glbParameter), Words(before));
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(ActionsTest, FactorySettingsAskFirst) {
  openWithSensor(WholeMillimetresA());
  sensor_->clearLog();
  press(B_PARA_FAC);  // unanswered: no
  ASSERT_EQ(popups_->count(PopupKind::YesNo), 1);
  EXPECT_EQ(popups_->last().title, "");
  EXPECT_EQ(popups_->last().text, glb_texte[167]);
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(sensor_->commandLog().empty());
  EXPECT_FALSE(UiGetWaitCursor());

  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1500);
  popups_->answerYesNo(true);
  press(B_PARA_FAC);
  EXPECT_EQ(status(), glb_texte[163]);
  const auto log = sensor_->commandLog();
  EXPECT_EQ(Count(log, "WFS"), 1);
  EXPECT_EQ(Count(log, "WP"), 0);
  EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), sensor_->parameterWords()[20]);
  EXPECT_FALSE(UiGetWaitCursor());
}

TEST_F(ActionsTest, SendWithAFailingCheckSendsNothingAndLeavesNoWaitCursor) {
  openWithSensor(WholeMillimetresA());
  type(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT, 1800);
  type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1700);
  sensor_->clearLog();
  press(B_PARA_UEBERTRAGEN);
  EXPECT_EQ(popups_->last().text, glb_texte[168]);
  EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 0);
  EXPECT_EQ(status(), "");
  EXPECT_FALSE(UiGetWaitCursor());
}

}  // namespace
}  // namespace para_test

namespace para_test {
namespace {

// In demo mode no action reaches for a sensor: read and factory settings leave record and
// window as they are, send takes the window over; each reports success.
TEST_F(ActionsTest, DemoModeActionsTouchNoSensor) {
  struct Case {
    const char* name;
    int button;
    bool confirm;  // factory settings asks first
    int status;    // catalogue text
    bool recordTakesTheEdit;
  };
  const Case cases[] = {
      {"read", B_PARA_LESEN, false, 163, false},
      {"send", B_PARA_UEBERTRAGEN, false, 165, true},
      {"factory settings", B_PARA_FAC, true, 165, false},
  };
  plugSensor(WholeMillimetresA().article_nr);  // present, but demo mode must not ask it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(COM_ChangeToDemo(), 0);
    open();
    type(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT, 1500);
    const QVS_PARAMETER before = glbParameter;
    sensor_->clearLog();
    popups_->clear();
    if (c.confirm) popups_->answerYesNo(true);

    press(c.button);
    EXPECT_EQ(status(), glb_texte[c.status]);
    EXPECT_EQ(popups_->count(PopupKind::YesNo), c.confirm ? 1 : 0);
    EXPECT_EQ(popups_->count(PopupKind::Message), 0);
    EXPECT_TRUE(sensor_->commandLog().empty());
    EXPECT_EQ(glb_demo_mode, 1);
    EXPECT_DOUBLE_EQ(number(OUTPUT_Q1, OUTPUT_Q1_UP_SW_POINT), 1500);
    EXPECT_EQ(glbParameter.q1_up_sw_point, c.recordTakesTheEdit ? 1500 : before.q1_up_sw_point);
    EXPECT_FALSE(UiGetWaitCursor());
    close();
    glbParameter = glbParameterDemo;
  }
}

}  // namespace
}  // namespace para_test

namespace para_test {
namespace {

// A record whose distances all lie between 100 and 200 mm, so they fit a whole-millimetre
// window and a tenths sensor alike.
QVS_PARAMETER MidRangeRecord() {
  QVS_PARAMETER r = glbParameterDemo;
  for (int word : {6, 12, 16, 17, 19, 20, 23, 24, 36, 37}) PAR_SetWord(r, word, 150);
  r.range_up = 190;
  r.analog_pos_max = 190;
  for (int word : {10, 21, 25, 38}) PAR_SetWord(r, word, 5);
  r.offset_val = 0;
  return r;
}

// The window was built for a whole-millimetre type; then a sensor with other decimals and
// range is plugged in. A value that does not fit it stops the send like a failed check: its
// tab in front, a message naming the field and its limits, the focus on the field, nothing
// written. Once corrected, the send goes through.
TEST_F(ActionsTest, SendRefusesWhatDoesNotFitASensorWithOtherDecimals) {
  const struct {
    int sprache;
    const char* sensorArticle;  // 61030021: tenths, 10.0-200.0 mm; 61040041: 3.00-60.00 mm
    int word;
    uint16_t stored;
    int control;
    const char* message;
    double corrected;  // typed afterwards; 0: not corrected
    unsigned sent;
  } cases[] = {
      {1, "61030021", 21, 9000, OUTPUT_Q1_HYSTERESIS,
       "\"Hysteresis\" does not fit the connected sensor: allowed are 0.0 to 6553.5 mm.", 600,
       6000},
      {0, "61040041", 20, 1000, OUTPUT_Q1_UP_SW_POINT,
       "„Oberer Schaltpunkt“ passt nicht zum angeschlossenen Sensor: erlaubt sind 3,00 bis "
       "60,00 mm.",
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sensorArticle);
    INI_LeseSprachDatei(c.sprache, glb_texte);
    UiSetDecimalSeparator(c.sprache == 1 ? '.' : ',');
    glb_demo_mode = 0;
    glbParameter = MidRangeRecord();
    PAR_SetWord(glbParameter, c.word, c.stored);
    openAs(WholeMillimetresA());
    EXPECT_EQ(number(OUTPUT_Q1, c.control), c.stored);
    showTab(SERIAL);
    plugSensor(c.sensorArticle);
    const std::vector<unsigned> sensorBefore = sensor_->parameterWords();
    popups_->clear();

    press(B_PARA_UEBERTRAGEN);
    ASSERT_EQ(popups_->count(PopupKind::Message), 1);
    EXPECT_EQ(popups_->last().title, glb_texte[134]);
    EXPECT_EQ(popups_->last().text, c.message);
    EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 0);
    EXPECT_EQ(sensor_->parameterWords(), sensorBefore);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(activeTab(), panel(OUTPUT_Q1));
    EXPECT_FALSE(UiGetWaitCursor());
    UiTestProcessFor(0.3);
    int focusPanel = 0, focusControl = 0;
    UiGetActiveCtrl(&focusPanel, &focusControl);
    EXPECT_EQ(focusPanel, panel(OUTPUT_Q1));
    EXPECT_EQ(focusControl, c.control);

    if (c.corrected != 0) {
      ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), c.control, std::to_string(int(c.corrected))));
      ASSERT_TRUE(UiTestKeys(panel(OUTPUT_Q1), "Return"));
      press(B_PARA_UEBERTRAGEN);
      EXPECT_EQ(status(), glb_texte[165]);
      EXPECT_EQ(Count(sensor_->commandLog(), "WP"), 1);
      EXPECT_EQ(sensor_->parameterWords().at(c.word), c.sent);
    }
    close();
    CloseCom(glb_system.com_port);
    sensor_.reset();
  }
  UiSetDecimalSeparator('.');
}

}  // namespace
}  // namespace para_test
