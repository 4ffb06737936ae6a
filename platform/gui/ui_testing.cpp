// Driving the real widgets as a user would. Every operation first asks whether a person could
// reach the control at all: its window shown, the control shown and not dimmed, its page
// current and not locked, and no other modal dialog on top.
#include "platform/gui/ui_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gui/ui_registry.h"

// Qt's own entry for key presses from the window system: shortcuts are matched here first
// (the same call Qt's test library makes).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

using namespace uirt;

namespace {

// One key pressed and released on the focused widget of `window`.
void SendKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
  if (qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, text, false, 1)) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(focus, &press);
  QWidget* now = window->focusWidget() != nullptr ? window->focusWidget() : window;
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(now, &release);
}

// The control, when a user could operate it now.
Control* Reachable(int panel, int control) {
  Control* c = FindControl(panel, control);
  if (c == nullptr || c->outer == nullptr) return nullptr;
  Panel* top = TopLevelOf(FindPanel(panel));
  if (top == nullptr || !top->widget || !top->widget->isVisible()) return nullptr;
  if (!c->outer->isVisible() || !c->outer->isEnabled()) return nullptr;
  if (BlockedByModal(panel)) return nullptr;
  return c;
}

bool IsRing(const Control* c) {
  return c->kind == CtrlKind::Ring || c->kind == CtrlKind::RingArrows ||
         c->kind == CtrlKind::RingSlide;
}

int ItemIndex(const Control* c, int itemValue) {
  for (std::size_t i = 0; i < c->items.size(); ++i) {
    if (c->items[i].value == itemValue) return static_cast<int>(i);
  }
  return -1;
}

bool ChooseItem(Control* c, int index) {
  if (index < 0) return false;
  if (c->slider != nullptr) {
    // Moves the slider itself, as a drag would.
    c->slider->setValue(index);
  } else {
    RingUserIndex(c->panel, c->id, index);
  }
  return true;
}

}  // namespace

bool UiTestOperate(int panel, int control) {
  Control* c = Reachable(panel, control);
  if (c == nullptr) return false;
  switch (c->kind) {
    case CtrlKind::CommandButton:
      c->button->click();
      return true;
    case CtrlKind::BinarySwitch:
      if (c->mode == CtrlMode::Indicator) return false;
      c->toggle->click();
      return true;
    case CtrlKind::Numeric:
    case CtrlKind::String:
    case CtrlKind::Ring:
    case CtrlKind::RingArrows:
    case CtrlKind::RingSlide:
      // Entering the shown value again: a commit without a change.
      if (c->mode != CtrlMode::Hot) return false;
      Commit(panel, control);
      return true;
    default:
      return false;
  }
}

bool UiTestSetValue(int panel, int control, double value) {
  Control* c = Reachable(panel, control);
  if (c == nullptr || c->mode == CtrlMode::Indicator || !std::isfinite(value)) return false;
  if (c->kind == CtrlKind::Numeric) {
    // Typed and confirmed: the spin box keeps it within its limits like on screen.
    c->spin->setValue(value);
    return true;
  }
  if (IsRing(c)) return ChooseItem(c, ItemIndex(c, static_cast<int>(std::lround(value))));
  if (c->kind == CtrlKind::BinarySwitch) {
    int v = static_cast<int>(std::lround(value));
    if (v != c->onValue && v != c->offValue) return false;
    if ((v == c->onValue) != c->on) c->toggle->click();
    return true;
  }
  return false;
}

bool UiTestSelectItemValue(int panel, int control, int itemValue) {
  Control* c = Reachable(panel, control);
  if (c == nullptr || c->mode == CtrlMode::Indicator || !IsRing(c)) return false;
  return ChooseItem(c, ItemIndex(c, itemValue));
}

bool UiTestType(int panel, int control, const std::string& text) {
  Control* c = Reachable(panel, control);
  if (c == nullptr || c->mode == CtrlMode::Indicator) return false;
  QWidget* field = OperatedWidget(c);
  if (field == nullptr) return false;
  field->setFocus(Qt::MouseFocusReason);
  QWidget* window = field->window();
  SendKey(window, Qt::Key_A, Qt::ControlModifier, QString());
  SendKey(window, Qt::Key_Backspace, Qt::NoModifier, QString());
  for (QChar ch : QString::fromStdString(text))
    SendKey(window, QKeySequence(QString(ch))[0].key(), Qt::NoModifier, QString(ch));
  return true;
}

int UiTestFontPixelSize(int panel, int control) {
  if (control == 0) {
    Panel* p = FindPanel(panel);
    return p == nullptr || !p->widget ? -1 : QFontInfo(p->widget->font()).pixelSize();
  }
  Control* c = FindControl(panel, control);
  if (c == nullptr) return -1;
  QWidget* drawn = c->tabs != nullptr ? c->tabs->tabBar() : c->editor;
  return drawn == nullptr ? -1 : QFontInfo(drawn->font()).pixelSize();
}

std::string UiTestShownText(int panel, int control) {
  Control* c = FindControl(panel, control);
  if (c == nullptr) return "";
  if (c->spin != nullptr) return c->spin->text().toStdString();
  if (c->line != nullptr) return c->line->text().toStdString();
  return "";
}

bool UiTestKeys(int panel, const std::string& keys) {
  Panel* top = TopLevelOf(FindPanel(panel));
  if (top == nullptr || !top->widget || !top->widget->isVisible()) return false;
  const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keys));
  if (seq.count() != 1) return false;
  const QKeyCombination chord = seq[0];
  const int key = chord.key();
  QString text;
  // A plain printable key types its character.
  if (chord.keyboardModifiers() == Qt::NoModifier && key >= Qt::Key_Space &&
      key <= Qt::Key_AsciiTilde)
    text = QString(QChar(key)).toLower();
  if (key == Qt::Key_Return) text = "\r";
  if (key == Qt::Key_Space) text = " ";
  if (key == Qt::Key_Escape) text = "\x1b";
  SendKey(top->widget, key, chord.keyboardModifiers(), text);
  // A button pressed by its key clicks after a short animation.
  const bool mayPress = chord.keyboardModifiers() != Qt::NoModifier || key == Qt::Key_Return ||
                        key == Qt::Key_Enter || key == Qt::Key_Space;
  UiTestProcessFor(mayPress ? 0.2 : 0.0);
  return true;
}

bool UiTestClickTab(int panel, int control, int tabPanel) {
  Control* c = Reachable(panel, control);
  if (c == nullptr || c->tabs == nullptr) return false;
  int i = TabIndexOf(c, tabPanel);
  if (i < 0 || !c->tabs->tabBar()->isTabEnabled(i)) return false;
  c->tabs->tabBar()->setCurrentIndex(i);
  return true;
}

bool UiTestCloseBox(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || p->parent != 0 || !p->widget || !p->widget->isVisible()) return false;
  if (BlockedByModal(panel)) return false;
  p->widget->close();
  return true;
}

bool UiTestResize(int panel, int height, int width) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || p->parent != 0 || !p->widget || !p->widget->isVisible()) return false;
  if (height <= 0 || width <= 0) return false;
  p->widget->resize(width, height);
  return true;
}

namespace {
// Actions of the test that came while the windows took no input, in order.
std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

// An open box takes input in its own loop, but not while it waits to become active (drawing
// only): an answer then would come before the box runs.
bool InputTaken() {
  return !GateClosed() || (rt().boxesOpen > 0 && rt().drawingOnly == 0);
}

// Runs the waiting actions once input is taken: at the next poll (as a person's queued click
// would be), or by a timer in the loop or an open box.
void RunWaiting() {
  if (Waiting().empty()) return;
  if (!InputTaken()) {
    QTimer::singleShot(1, QCoreApplication::instance(), RunWaiting);
    return;
  }
  std::vector<std::function<void()>> actions;
  actions.swap(Waiting());
  for (auto& action : actions) action();
}

// Runs `action` when the user's input is taken (the loop, a poll, or an open box), as a
// person's would be.
void WhenInputIsTaken(std::function<void()> action) {
  if (InputTaken() && Waiting().empty()) {
    action();
    return;
  }
  Waiting().push_back(std::move(action));
  SetInputOpensHook(RunWaiting);
  QTimer::singleShot(1, QCoreApplication::instance(), RunWaiting);
}
}  // namespace

void UiTestAfter(double seconds, std::function<void()> action) {
  int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000));
  QTimer::singleShot(ms, QCoreApplication::instance(), [action = std::move(action)]() mutable {
    WhenInputIsTaken(std::move(action));
  });
}

void UiTestDuringAction(double seconds, std::function<void()> action) {
  int ms = static_cast<int>(std::lround(std::max(0.0, seconds) * 1000));
  QTimer::singleShot(ms, QCoreApplication::instance(), std::move(action));
}

void UiTestProcessFor(double seconds) {
  if (QCoreApplication::instance() == nullptr) return;
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)), &loop,
                     &QEventLoop::quit);
  loop.exec();
}

long UiTestFramesDrawn(int panel) {
  Panel* p = TopLevelOf(FindPanel(panel));
  return p == nullptr || !p->widget ? 0 : FramesDrawn(p->widget);
}

bool UiTestShownAsDrawn(int panel, int control) {
  Control* c = FindControl(panel, control);
  if (c == nullptr || c->outer == nullptr || !c->outer->isVisible()) return false;
  QWidget* window = c->outer->window();
  QScreen* screen = window->screen();
  if (screen == nullptr) return false;
  const QPoint at = c->outer->mapTo(window, QPoint(0, 0));
  ShowPendingValues(window);
  const QImage shown =
      screen->grabWindow(window->winId(), at.x(), at.y(), c->outer->width(), c->outer->height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  // Rendered as part of its window, so that what shows through around it is the same.
  const QImage drawn =
      window->grab(QRect(at, c->outer->size())).toImage().convertToFormat(QImage::Format_RGB32);
  return !shown.isNull() && shown == drawn;
}

namespace {

// The first item of a drop-down whose text is wider than the room the drop-down gives its chosen
// item; empty when every item fits.
QString ItemCutOff(QComboBox* box) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  const QRect field =
      box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  for (int i = 0; i < box->count(); ++i)
    if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > field.width() - 2)
      return box->itemText(i);
  return {};
}

void CollectUnseen(Panel* p, QWidget* top, std::vector<std::string>* out) {
  const QRect window = top->rect();
  for (const auto& [id, c] : p->controls) {
    QWidget* w = c->outer;
    if (w == nullptr || c->hidden || !w->isVisibleTo(top) || c->kind == CtrlKind::Decoration)
      continue;
    const std::string name = c->def->constant != nullptr ? c->def->constant : std::to_string(id);
    const QRect where(w->mapTo(top, QPoint(0, 0)), w->size());
    if (!window.contains(where)) out->push_back(name + " lies outside its window");
    const QSize least = w->minimumSizeHint();
    if (least.isValid() && (w->width() < least.width() || w->height() < least.height()))
      out->push_back(name + " is squeezed below its least size");
    if (c->button != nullptr && c->button->width() < CaptionRoom(c->button))
      out->push_back(name + ": caption cut off");
    // What the program showed in a read-only field (a serial number someone writes down) is read
    // whole, not guessed from an ellipsis or a tooltip.
    if (c->line != nullptr && c->elides && c->line->text() != QString::fromStdString(c->text))
      out->push_back(name + ": text cut off");
    // Whichever item is chosen, the drop-down shows it whole.
    if (c->combo != nullptr) {
      const QString cut = ItemCutOff(c->combo);
      if (!cut.isEmpty()) out->push_back(name + ": item " + cut.toStdString() + " cut off");
    }
    if (c->labelWidget != nullptr && c->labelWidget->isVisibleTo(top) &&
        c->labelWidget->width() < c->labelWidget->sizeHint().width())
      out->push_back(name + ": label cut off");
    if (c->message != nullptr && c->message->wordWrap() &&
        c->message->height() < c->message->heightForWidth(c->message->width()))
      out->push_back(name + ": lines of its text cut off");
    if (c->tabs != nullptr) {
      QTabBar* bar = c->tabs->tabBar();
      for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const std::string tabName = name + " tab " + bar->tabText(i).toStdString();
        if (!bar->rect().contains(tab)) out->push_back(tabName + " lies outside the tab bar");
        // The bar elides a title that is wider than the text room the style gives its tab.
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = tab;
        option.shape = bar->shape();
        option.text = bar->tabText(i);
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const int textWidth = bar->fontMetrics().horizontalAdvance(
            QString(bar->tabText(i)).remove(QRegularExpression("&(?!&)")));
        if (room.width() < textWidth) out->push_back(tabName + ": title cut off");
      }
    }
  }
  for (int child : p->children)
    if (Panel* page = FindPanel(child)) CollectUnseen(page, top, out);
}

}  // namespace

std::vector<std::string> UiTestUnseenParts(int panel) {
  std::vector<std::string> out;
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget || !p->widget->isVisible()) return {"panel not shown"};
  QWidget* top = p->widget;
  top->layout()->activate();
  QCoreApplication::processEvents();
  CollectUnseen(p, top, &out);
  if (MenuBar* bar = FindMenuBar(p->menuBar); bar != nullptr && bar->bar != nullptr) {
    for (QAction* action : bar->bar->actions()) {
      const QRect where = bar->bar->actionGeometry(action);
      if (where.isEmpty() || !bar->bar->rect().contains(where))
        out.push_back("menu " + action->text().toStdString() + " not shown whole");
    }
  }
  return out;
}

bool UiTestGrab(int panel, const std::string& pngPath) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return false;
  // A rendering shows the values as they are, also those still waiting for the next frame.
  ShowPendingValues(p->widget->window());
  return p->widget->grab().save(QString::fromStdString(pngPath), "PNG");
}
