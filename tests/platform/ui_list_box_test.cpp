// A message that is a list: however many lines, the box fits the screen with its buttons on
// it, the list scrolls, and all of it can be copied by Ctrl+A, Ctrl+C or the Copy button.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <string>

#include "platform/ui_fixture.h"
#include "support/box_on_screen.h"

using namespace uitest;

namespace {

// Opens one long list message on a small and on a large overridden screen and inspects it from
// inside. The box is open only while UiListPopup runs, so the callback given to OnceTheBoxIsThere
// beforehand does the looking, copying and closing. It leaves its findings in a Seen, which is
// compared once the popup has returned.
class UiListBox : public UiFixture {
 protected:
  void TearDown() override {
    // Runs even when an ASSERT ended the test early, so the overridden screen size does not reach
    // the next test.
    UiSetScreenSizeOverride(0, 0);
    UiFixture::TearDown();
  }
  static void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
  }
};

// What the test saw of the open box.
struct Seen {
  // All start false or empty, so a callback that never ran, or gave up on a missing widget, fails
  // the expectations.
  bool open = false;
  QSize size;
  bool okInside = false, scrolls = false;
  QString copiedByKeys, copiedByButton;
};

TEST_F(UiListBox, ALongListScrollsInsideTheScreenAndCopiesWhole) {
  ShowMain();
  std::string text = "Differences between window and sensor: 120\n";
  // The heading ends in a newline and each entry begins with one, which leaves a blank line
  // between them and none at the end.
  for (int i = 0; i < 120; ++i)
    text += "\nOutput Q1 – Lower switch point " + std::to_string(i) +
            ": in the window 150, "
            "in the sensor 160";
  // Height comes first, as in UiSetScreenSizeOverride: 600 high by 800 wide.
  for (const auto& [height, width] : {std::pair{600, 800}, std::pair{1080, 1920}}) {
    SCOPED_TRACE(width);
    UiSetScreenSizeOverride(height, width);
    Seen seen;
    OnceTheBoxIsThere<QDialog>([&seen](QDialog* box) {
      seen.open = true;
      seen.size = box->size();
      auto* list = box->findChild<QPlainTextEdit*>();
      QPushButton* ok = nullptr;
      QPushButton* copy = nullptr;
      for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->isDefault()) ok = b;
        if (b->text() == "&Copy") copy = b;
      }
      if (list == nullptr || ok == nullptr || copy == nullptr) return;
      // mapTo gives the button's corner in the box's coordinates, the ones rect() uses.
      seen.okInside = box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size()));
      seen.scrolls = list->verticalScrollBar()->maximum() > 0;
      QGuiApplication::clipboard()->clear();
      Key(list, Qt::Key_A, Qt::ControlModifier, QString());
      Key(list, Qt::Key_C, Qt::ControlModifier, QString());
      seen.copiedByKeys = QGuiApplication::clipboard()->text();
      // Emptied again, so the text the keys copied cannot pass for the button's.
      QGuiApplication::clipboard()->clear();
      copy->click();
      seen.copiedByButton = QGuiApplication::clipboard()->text();
      // Return still means OK, with the list focused.
      Key(list, Qt::Key_Return, Qt::NoModifier, "\r");
    });
    UiListPopup("Compare with QVS", text, "__Copy");
    ASSERT_TRUE(seen.open) << "no box";
    EXPECT_LE(seen.size.width(), width);
    EXPECT_LE(seen.size.height(), height);
    EXPECT_TRUE(seen.okInside) << "OK lies outside the box";
    EXPECT_TRUE(seen.scrolls);
    EXPECT_EQ(seen.copiedByKeys.toStdString(), text);
    EXPECT_EQ(seen.copiedByButton.toStdString(), text);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Return did not close the box";
  }
}

}  // namespace
