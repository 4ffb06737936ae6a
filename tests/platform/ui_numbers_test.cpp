// Numbers on the screen: numeric fields show and read the decimal separator that the program
// sets for its language, never the one of the desktop's locale.
#include <QAbstractSpinBox>
#include <QApplication>
#include <string>

#include "platform/ui_fixture.h"

using namespace uitest;

namespace {

class UiNumbers : public UiFixture {
 protected:
  void TearDown() override {
    UiSetDecimalSeparator('.');
    UiFixture::TearDown();
  }
  // What the field shows.
  static std::string Shown() {
    auto* spin = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
    return spin != nullptr ? spin->text().toStdString() : std::string("(no field)");
  }
};

TEST_F(UiNumbers, FieldsShowAndReadTheSeparatorOfTheProgram) {
  const int p = ShowMain();
  ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
  const struct {
    char separator;
    double value;
    const char* shown;
    const char* typed;
    double read;
  } cases[] = {
      {',', 12.5, "12,50", "7,25", 7.25},
      {'.', 12.5, "12.50", "7.25", 7.25},
      // The other separator key means the decimals too (it never groups digits here).
      {',', 12.5, "12,50", "3.5", 3.5},
      {'.', 12.5, "12.50", "4,5", 4.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    UiSetDecimalSeparator(c.separator);
    EXPECT_EQ(UiGetDecimalSeparator(), c.separator);
    ASSERT_EQ(UiSetCtrlDouble(p, kValue, c.value), kUiOk);
    EXPECT_EQ(Shown(), c.shown);
    // Typed over what it held and confirmed with Return, as at the keyboard.
    ASSERT_TRUE(UiTestType(p, kValue, c.typed));
    ASSERT_TRUE(UiTestKeys(p, "Return"));
    double value = 0;
    ASSERT_EQ(UiGetCtrlDouble(p, kValue, &value), kUiOk);
    EXPECT_DOUBLE_EQ(value, c.read);
  }
  ASSERT_EQ(UiSetCtrlDouble(p, kValue, 7.25), kUiOk);
  // Switching over changes what an open field shows.
  UiSetDecimalSeparator(',');
  EXPECT_EQ(Shown(), "7,25");
}

}  // namespace
