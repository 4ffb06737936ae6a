// Text typed into a number field of the parameter window is taken as typed or refused, never
// turned into another number: a text above the field's limits or no number at all stays on
// screen, the send is refused with the field focused and its text selected, the status line
// names the field and its limits, nothing reaches the sensor, and Esc restores the shown value.
#include "para_fixture.h"

namespace para_test {
namespace {

using TypedTextTest = ParaTest;

int FocusedOnQ1() {
  int panel = 0, control = 0;
  UiGetActiveCtrl(&panel, &control);
  return panel == B_PPAN_Panel(OUTPUT_Q1) ? control : -panel;
}

std::string ShownText(int control) {
  return UiTestShownText(B_PPAN_Panel(OUTPUT_Q1), control);
}

TEST_F(TypedTextTest, ATextTheFieldCannotTakeIsRefusedAsTypedAndNothingIsSent) {
  const struct {
    int language;
    const char* article;  // 12345678: whole mm up to 2000; 61030021: tenths, 10.0 to 200.0 mm
    const char* typed;
    const char* status;
  } cases[] = {
      {1, "12345678", "5000",
       "\"Lower switch point\" cannot take \"5000\": allowed are 100 to 2000."},
      {0, "61030021", "250,0",
       "„Unterer Schaltpunkt“ kann „250,0“ nicht übernehmen: erlaubt sind 10,0 bis 200,0."},
      {1, "12345678", "0x10",
       "\"Lower switch point\" cannot take \"0x10\": allowed are 100 to 2000."},
      {1, "61030021", "1e3",
       "\"Lower switch point\" cannot take \"1e3\": allowed are 10.0 to 200.0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    INI_LeseSprachDatei(c.language, glb_texte);
    glb_system.sprache = c.language;
    UiSetDecimalSeparator(c.language == 1 ? '.' : ',');
    plugSensor(c.article);
    ASSERT_EQ(COM_ConnectToQVS(), 0);
    ASSERT_EQ(COM_LeseParameter(), 0);
    open();
    const double before = number(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT);
    const std::string shownBefore = ShownText(OUTPUT_Q1_LO_SW_POINT);
    const std::vector<unsigned> sensorBefore = sensor_->parameterWords();

    ASSERT_TRUE(UiTestType(panel(OUTPUT_Q1), OUTPUT_Q1_LO_SW_POINT, c.typed));
    EXPECT_EQ(ShownText(OUTPUT_Q1_LO_SW_POINT), c.typed) << "a key was dropped";
    sensor_->clearLog();
    for (const char* keys : {"Alt+W", "Alt+S", "Tab", "Return"}) {
      SCOPED_TRACE(keys);
      UiTestKeys(para(), keys);
      EXPECT_EQ(FocusedOnQ1(), OUTPUT_Q1_LO_SW_POINT);
      EXPECT_EQ(ShownText(OUTPUT_Q1_LO_SW_POINT), c.typed);
      EXPECT_EQ(status(), c.status);
    }
    UiTestProcessFor(0.3);
    const std::vector<std::string> log = sensor_->commandLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WP"), 0) << "a refused text was sent";
    EXPECT_EQ(sensor_->parameterWords(), sensorBefore);
    EXPECT_EQ(number(OUTPUT_Q1, OUTPUT_Q1_LO_SW_POINT), before);

    // Esc takes the typing back; the shown value then goes out as it stands.
    ASSERT_TRUE(UiTestKeys(para(), "Esc"));
    EXPECT_EQ(ShownText(OUTPUT_Q1_LO_SW_POINT), shownBefore);
    ASSERT_TRUE(UiTestKeys(para(), c.language == 1 ? "Alt+W" : "Alt+S"));
    EXPECT_EQ(status(), glb_texte[165]);
    close();
    CloseCom(glb_system.com_port);
    sensor_.reset();
  }
}

}  // namespace
}  // namespace para_test
