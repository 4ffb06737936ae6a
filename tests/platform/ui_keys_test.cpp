// The keyboard and pointer rules of the run-time's windows, with keys and clicks given as the
// window system gives them: typed values are taken over before any press (and refused when the
// field cannot take them), mnemonics press a control only when it alone carries the letter,
// Return presses the focused button, Esc closes a dialog, read-only fields take no Tab stop, and
// the run-time's own dialogs speak the program's language.
#include <qpa/qwindowsysteminterface.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "platform/ui_fixture.h"
#include "support/box_on_screen.h"

// Qt's own entry for key presses from the window system: shortcuts are matched here first
// (the same call Qt's test library makes).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

using namespace uitest;

namespace {

// The main window of the running test, for the presses below that have no captures.
int mainPanel = 0;

namespace fs = std::filesystem;

class UiKeys : public UiFixture {
 protected:
  // A key typed into the focused widget, shortcuts first, as the window system delivers it.
  static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = QString()) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, text, false, 1)) return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
  }
  // Typed characters, without confirming them.
  static void Type(const QString& text) {
    for (QChar ch : text) Key(QKeySequence(QString(ch))[0].key(), Qt::NoModifier, QString(ch));
  }
  static void SelectAllAndErase() {
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Backspace);
  }
  // A button's press takes a short animation when it comes from a key or an accessibility tool.
  static void Settle() { UiTestProcessFor(0.25); }

  static QPushButton* Button(const QString& name) {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* b = qobject_cast<QPushButton*>(w);
      if (b != nullptr && b->accessibleName() == name && b->isVisible()) return b;
    }
    return nullptr;
  }
  static QDoubleSpinBox* Spin(const QString& name) {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* s = qobject_cast<QDoubleSpinBox*>(w);
      if (s != nullptr && s->accessibleName() == name && s->isVisible()) return s;
    }
    return nullptr;
  }
  static void Click(QWidget* w) {
    QWindow* window = w->window()->windowHandle();
    const QPoint at = w->mapTo(w->window(), w->rect().center());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
          window, at, w->mapToGlobal(w->rect().center()),
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type);
    }
  }
  static int Focused() {
    int panel = 0, control = 0;
    UiGetActiveCtrl(&panel, &control);
    return control;
  }
  // Position of the first call with this event and control in the record, -1 when none.
  static int CallIndex(int event, int control) {
    for (std::size_t i = 0; i < Calls().size(); ++i)
      if (Calls()[i].event == event && Calls()[i].control == control) return static_cast<int>(i);
    return -1;
  }
};

// Every way of pressing Go while 42 is typed into the value field (not confirmed) first takes
// the 42 over: the field's commit comes before the button's.
TEST_F(UiKeys, EveryPressTakesOverTheTypedValueFirst) {
  struct Way {
    const char* what;
    void (*press)();
  } ways[] = {
      {"mouse click", [] { Click(Button("Go & run")); }},
      {"its Alt letter", [] { Key(Qt::Key_G, Qt::AltModifier); }},
      {"accessibility press",
       [] {
         QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Button("Go & run"));
         ASSERT_NE(a, nullptr);
         ASSERT_NE(a->actionInterface(), nullptr);
         a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
       }},
      {"program's test press", [] { UiTestOperate(mainPanel, kGo); }},
  };
  int p = mainPanel = ShowMain();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    UiSetCtrlDouble(p, kValue, 12.5);
    ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
    Type("42");
    Calls().clear();
    way.press();
    Settle();
    double v = 0;
    UiGetCtrlDouble(p, kValue, &v);
    EXPECT_EQ(v, 42.0);
    EXPECT_TRUE(UiCtrlChangedByUser(p, kValue));
    ASSERT_NE(CallIndex(EVENT_COMMIT, kGo), -1) << "the button was not pressed";
    ASSERT_NE(CallIndex(EVENT_COMMIT, kValue), -1) << "the typed value was not committed";
    EXPECT_LT(CallIndex(EVENT_COMMIT, kValue), CallIndex(EVENT_COMMIT, kGo));
    int ep = 0, ec = 0;
    while (UiGetUserEvent(&ep, &ec) != EVENT_NONE) {
    }
  }
}

// Return on the focused button presses it, as Space does.
TEST_F(UiKeys, ReturnAndSpacePressTheFocusedButton) {
  int p = ShowMain();
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    Calls().clear();
    ASSERT_EQ(UiSetActiveCtrl(p, kGo), kUiOk);
    Key(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier,
        key == Qt::Key_Space ? " " : "\r");
    Settle();
    EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1) << "key " << key;
  }
}

// A text the field cannot take (here an empty field) is never replaced by the old value: no
// press happens, by whatever way, and the field keeps the focus with its text selected. Esc
// takes the typing back.
TEST_F(UiKeys, ATextTheFieldCannotTakeIsRefusedWithTheFieldFocused) {
  int p = mainPanel = ShowMain();
  ASSERT_GT(UiLoadMenuBar(p, kMenuBar), 0);
  UiSetCtrlDouble(p, kValue, 12.5);
  ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
  SelectAllAndErase();
  QDoubleSpinBox* spin = Spin("Value:");
  ASSERT_NE(spin, nullptr);
  ASSERT_EQ(spin->text(), "");
  Calls().clear();

  struct Way {
    const char* what;
    void (*press)();
  } ways[] = {
      {"Alt letter of a button", [] { Key(Qt::Key_G, Qt::AltModifier); }},
      {"Alt letter of a menu", [] { Key(Qt::Key_F, Qt::AltModifier); }},
      {"Return", [] { Key(Qt::Key_Return, Qt::NoModifier, "\r"); }},
      {"Tab", [] { Key(Qt::Key_Tab); }},
      {"Ctrl+Tab", [] { Key(Qt::Key_Tab, Qt::ControlModifier); }},
      {"mouse click on a button", [] { Click(Button("Go & run")); }},
      {"button pressed by the program's test", [] { UiTestOperate(mainPanel, kGo); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    way.press();
    Settle();
    EXPECT_TRUE(Calls().empty()) << "something was pressed or committed";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
    EXPECT_EQ(Focused(), kValue);
    EXPECT_EQ(spin->text().toStdString(), "") << "the typed text was replaced";
  }
  // Another window or a menu taking the keyboard leaves the text as it is.
  for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(spin, &out);
    EXPECT_EQ(spin->text().toStdString(), "") << "reason " << reason;
  }
  double v = 0;
  UiGetCtrlDouble(p, kValue, &v);
  EXPECT_EQ(v, 12.5);

  // Typing goes on in the field; a text it can take is taken by the next press.
  Type("7");
  Key(Qt::Key_G, Qt::AltModifier);
  Settle();
  UiGetCtrlDouble(p, kValue, &v);
  EXPECT_EQ(v, 7.0);
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);

  // Esc puts the shown value back instead of the typing.
  ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
  SelectAllAndErase();
  Key(Qt::Key_Escape);
  EXPECT_EQ(spin->text().toStdString(), spin->textFromValue(7.0).toStdString());
  Calls().clear();
  Key(Qt::Key_G, Qt::AltModifier);
  Settle();
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);
}

// Mnemonics: one usable control with the letter is pressed (a field is focused); a letter
// shared by several moves the focus through them without pressing; a menu title's letter opens
// its menu before any control; a letter nobody carries does nothing.
TEST_F(UiKeys, MnemonicsPressOnlyWhatAloneCarriesTheLetter) {
  int p = ShowMain();
  const int bar = UiLoadMenuBar(p, kMenuBar);
  ASSERT_GT(bar, 0);
  UiProcessDrawEvents();
  ASSERT_EQ(UiSetActiveCtrl(p, kCount), kUiOk);

  // Alone: pressed.
  Key(Qt::Key_G, Qt::AltModifier);
  Settle();
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);
  // A labelled field: focused with its text selected (typing replaces it), nothing committed.
  Calls().clear();
  UiSetCtrlDouble(p, kValue, 12.5);
  Key(Qt::Key_V, Qt::AltModifier);
  Settle();
  EXPECT_EQ(Focused(), kValue);
  EXPECT_TRUE(Calls().empty());
  Type("5");
  EXPECT_EQ(Spin("Value:")->text(), "5");
  Key(Qt::Key_Return, Qt::NoModifier, "\r");
  int ep = 0, ec = 0;
  while (UiGetUserEvent(&ep, &ec) != EVENT_NONE) {
  }
  Calls().clear();
  // Nobody's letter.
  Key(Qt::Key_X, Qt::AltModifier);
  Settle();
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Focused(), kValue);

  // Shared by Go and Stop: the focus goes from one to the next, round again, nothing pressed.
  UiSetCtrlLabel(p, kStop, "__Gehalten");
  for (int expected : {kGo, kStop, kGo}) {
    Key(Qt::Key_G, Qt::AltModifier);
    Settle();
    EXPECT_EQ(Focused(), expected);
  }
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_NONE);
  // Space presses the focused one.
  Key(Qt::Key_G, Qt::AltModifier);
  Key(Qt::Key_Space, Qt::NoModifier, " ");
  Settle();
  EXPECT_EQ(UiGetUserEvent(&ep, &ec), EVENT_COMMIT);
  EXPECT_EQ(ec, kStop);
  // A dimmed sharer does not count: the other one alone carries the letter and is pressed.
  UiSetCtrlDimmed(p, kStop, true);
  Key(Qt::Key_G, Qt::AltModifier);
  Settle();
  EXPECT_EQ(CountCalls(EVENT_COMMIT, kGo), 1);

  // A button sharing a menu title's letter: the menu opens, the button is not pressed.
  Calls().clear();
  UiSetCtrlLabel(p, kGo, "__Fertig");
  Key(Qt::Key_F, Qt::AltModifier);
  Settle();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(qobject_cast<QMenu*>(popup), nullptr) << "the File menu did not open";
  EXPECT_TRUE(Calls().empty());
  // Its item's letter chooses the item.
  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(popup, &q);
  Settle();
  EXPECT_EQ(CountCalls(-bar, kFileQuit), 1);
}

// Esc closes a dialog as its close box does; Return presses its focused button.
TEST_F(UiKeys, EscAndReturnCloseADialog) {
  ShowMain();
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    int d = Load(kDialog);
    ASSERT_EQ(UiInstallPopup(d), kUiOk);
    UiTestProcessFor(0.05);
    ASSERT_EQ(Focused(), kDialogOk) << "the dialog opened without the focus on its button";
    Key(key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "\x1b");
    Settle();
    EXPECT_EQ(UiTopPopup(), 0) << "key " << key;
  }
}

// Read-only fields take no Tab stop; a window opens with the focus in its first editable field.
TEST_F(UiKeys, TabStopsSkipReadOnlyFieldsAndAWindowOpensInItsFirstField) {
  int p = ShowMain();
  EXPECT_EQ(Focused(), kValue);
  std::set<int> reached;
  for (int i = 0; i < 30; ++i) {
    Key(Qt::Key_Tab);
    reached.insert(Focused());
  }
  EXPECT_TRUE(reached.count(kGo) && reached.count(kValue) && reached.count(kCount));
  EXPECT_FALSE(reached.count(kStatus)) << "the read-only status takes a Tab stop";
  // A field focused by the program has its text selected: typing replaces it.
  UiSetCtrlDouble(p, kValue, 12.5);
  ASSERT_EQ(UiSetActiveCtrl(p, kValue), kUiOk);
  Type("9");
  Key(Qt::Key_Return, Qt::NoModifier, "\r");
  double v = 0;
  UiGetCtrlDouble(p, kValue, &v);
  EXPECT_EQ(v, 9.0);
}

// The run-time's own dialogs speak the language the program chose; a question defaults to No.
TEST_F(UiKeys, QtsOwnDialogsSpeakTheProgramsLanguage) {
  ShowMain();
  struct Case {
    const char* language;
    QString yes, no, cancel;
  } cases[] = {
      {"de", "&Ja", "&Nein", "Abbrechen"},
      {"en", "&Yes", "&No", "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    UiSetRunTimeLanguage(c.language);
    QStringList seen;
    OnceTheBoxIsThere<QMessageBox>([&seen](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(UiConfirmPopup("Title", "Question?"), 0);
    EXPECT_TRUE(seen.contains(c.yes)) << seen.join(",").toStdString();
    // Return alone answers No: a question's Yes (a factory reset) takes a deliberate choice.
    bool defaultNo = false;
    OnceTheBoxIsThere<QMessageBox>([&defaultNo](QMessageBox* box) {
      defaultNo = box->defaultButton() == box->button(QMessageBox::No);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(box, &press);
    });
    EXPECT_EQ(UiConfirmPopup("Title", "Question?"), 0);
    EXPECT_TRUE(defaultNo);
    EXPECT_TRUE(seen.contains(c.no)) << seen.join(",").toStdString();

    QStringList buttons;
    OnceTheBoxIsThere<QFileDialog>([&buttons](QFileDialog* dialog) {
      for (QPushButton* b : dialog->findChildren<QPushButton*>()) buttons << b->text();
      dialog->reject();
    });
    std::string path;
    EXPECT_EQ(UiFileSelectPopup(home_.root(), "*.par", "*.par", "Title", true, &path,
                                FileSelectFreedom{false, false}),
              0);
    EXPECT_TRUE(buttons.contains(c.cancel)) << buttons.join(",").toStdString();
  }
  UiSetRunTimeLanguage("en");
}

// The file dialog's sidebar offers the user's usual places and the customer folder; it opens in
// the folder of the file chosen last, kept in the program's own settings file, as long as that
// folder exists, and else in the folder offered.
TEST_F(UiKeys, TheFileDialogOffersTheUsualPlacesAndOpensWhereTheLastFileWasChosen) {
  ShowMain();
  const std::string root = home_.root();
  for (const char* folder : {"Desktop", "Documents", "customers", "elsewhere"})
    fs::create_directories(root + "/" + folder);
  std::ofstream(root + "/elsewhere/a.par") << "x";
  const QString customers = QString::fromStdString(root + "/customers");

  struct Seen {
    QList<QUrl> places;
    QString folder;
  };
  // Opens the load dialog offering the customer folder; notes what it shows, then chooses
  // `file` (or cancels when it is empty).
  auto open = [&](const std::string& file) {
    Seen seen;
    OnceTheBoxIsThere<QFileDialog>([&seen, file](QFileDialog* dialog) {
      seen.places = dialog->sidebarUrls();
      seen.folder = dialog->directory().absolutePath();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (file.empty() || name == nullptr) return dialog->reject();
      name->setText(QString::fromStdString(file));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    std::string path;
    UiFileSelectPopup(customers.toStdString(), "*.par", "*.par", "Title", false, &path,
                      FileSelectFreedom{false, false});
    return seen;
  };

  const Seen first = open(root + "/elsewhere/a.par");
  const QList<QUrl> places{QUrl("file:"),
                           QUrl::fromLocalFile(QString::fromStdString(root + "/Desktop")),
                           QUrl::fromLocalFile(QString::fromStdString(root + "/Documents")),
                           QUrl::fromLocalFile(customers)};
  EXPECT_EQ(first.places, places);
  EXPECT_EQ(first.folder, customers);

  EXPECT_EQ(open("").folder, QString::fromStdString(root + "/elsewhere"));
  std::ifstream kept(home_.configHome() + "/Vantrel/QVSPAR-dialogs.conf");
  const std::string settings((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_NE(settings.find(root + "/elsewhere"), std::string::npos) << settings;

  fs::remove_all(root + "/elsewhere");
  EXPECT_EQ(open("").folder, customers) << "a folder that is gone is not offered";
}

// The file dialog hands a name over as the bytes the file system holds. A name that is not
// UTF-8 reaches the dialog only with replacement characters; choosing it would mean another
// file, so it is refused (before the dialog's own "not found") and the caller can say why.
TEST_F(UiKeys, TheFileDialogGivesNamesAsTheirBytesAndRefusesOnesItCannotSpell) {
  ShowMain();
  const std::string folder = home_.root() + "/names";
  fs::create_directories(folder);
  const std::string latin1 = "k\xE4se.par", utf8 = "m\xC3\xBCsli.par";
  for (const std::string& name : {latin1, utf8}) std::ofstream(folder + "/" + name) << "x";
  const struct {
    std::string name;
    bool save;
    int result;
    std::string path;
  } cases[] = {
      {utf8, false, 1, folder + "/" + utf8},
      {utf8, true, 1, folder + "/" + utf8},
      {latin1, false, kUiFileNameUnreadable, ""},
      {latin1, true, kUiFileNameUnreadable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + (c.save ? " save" : " load"));
    bool shown = false;
    OnceTheBoxIsThere<QFileDialog>([&shown, &c](QFileDialog* dialog) {
      shown = true;
      // Typed as the dialog lists it: decoded, so with U+FFFD in place of a byte that is not
      // UTF-8.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (name == nullptr) return;
      name->setText(QFile::decodeName(QByteArray::fromStdString(c.name)));
      // A save over an existing file asks first (inside the accept): yes. Any other box is the
      // dialog's own error: it is closed, and so is the dialog, and the result shows it.
      QTimer::singleShot(200, [dialog] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (box->button(QMessageBox::Yes) != nullptr) {
          box->button(QMessageBox::Yes)->click();
          return;
        }
        box->accept();
        QTimer::singleShot(100, dialog, &QDialog::reject);
      });
      QMetaObject::invokeMethod(dialog, "accept");  // as its button does
    });
    std::string path;
    EXPECT_EQ(UiFileSelectPopup(folder, "*.par", "*.par", "Title", c.save, &path,
                                FileSelectFreedom{false, false}),
              c.result);
    EXPECT_TRUE(shown);
    EXPECT_EQ(path, c.path);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().native());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{latin1, utf8}));
}

}  // namespace
