// Control attributes for the system: values, labels, dimmed and visible state, numeric range
// and decimals, switch texts, ring lists, timers and the keyboard focus. Values set here never
// count as user commits (the widgets' signals are blocked while the system writes).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/gui/ui_internal.h"

using namespace uirt;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The three ring kinds share one model, c->items and c->index. The list functions below answer
// kUiBadAttribute for other kinds, so they may use both fields after this test.
bool IsRing(const Control* c) {
  return c->kind == CtrlKind::Ring || c->kind == CtrlKind::RingArrows ||
         c->kind == CtrlKind::RingSlide;
}

bool HasText(const Control* c) {
  return c->kind == CtrlKind::String || c->kind == CtrlKind::TextMessage;
}

// The signals are blocked because setChecked would otherwise report the change as if the user had
// clicked. The caption depends on c->on, so state and text are written together.
void ShowSwitch(Control* c) {
  QSignalBlocker block(c->toggle);
  c->toggle->setChecked(c->on);
  c->toggle->setText(Q(c->on ? c->onText : c->offText));
}

// c->text gets the whole string before a widget shows it. The display may then be elided or hold
// extra break characters without the program's text being lost.
void SetText(Control* c, const std::string& text) {
  c->text = text;
  if (c->line != nullptr && c->elides) {
    SetIndicatorText(c, Q(text));
  } else if (c->line != nullptr) {
    QSignalBlocker block(c->line);
    c->line->setText(Q(text));
    // A text longer than its field shows its beginning, as it is read.
    c->line->setCursorPosition(0);
  }
  if (c->message != nullptr) {
    c->message->setText(MessageDisplayText(c->message, Q(text)));
    // The accessible name takes the raw text, as the shown one may hold a zero-width space after
    // each slash.
    c->message->setAccessibleName(Q(text));
    if (c->message->wordWrap()) KeepWrappedLinesWhole(FindPanel(c->panel));
  }
}

// Sets a numeric, ring or switch from a number.
int SetNumber(Control* c, double value) {
  // An indicator's value isn't written to the spin box here but handed on for the next frame, and
  // GetNumber covers the time in between. Clearing blank first keeps a later change of separator
  // or precision from emptying the field again.
  if (c->kind == CtrlKind::Numeric && c->mode == CtrlMode::Indicator) {
    c->blank = false;
    // A live display may change thousands of times a second; its window shows the last value.
    ShowWithNextFrame(c, value);
    return kUiOk;
  }
  // The spin box itself limits the value to its range and rounds it to its decimals. With two
  // decimals, 3.14159 is read back as 3.14, and the call still answers kUiOk.
  if (c->kind == CtrlKind::Numeric) {
    QSignalBlocker block(c->spin);
    c->spin->setValue(value);
    return kUiOk;
  }
  // A ring is set by the value of an item, not by its position. The number is rounded first, so
  // 2.5 looks for 3; where several items share a value, the first one is chosen. Without a match
  // the index stays as it was.
  if (IsRing(c)) {
    for (std::size_t i = 0; i < c->items.size(); ++i) {
      if (c->items[i].value == static_cast<int>(std::lround(value))) {
        c->index = static_cast<int>(i);
        ShowRingIndex(c);
        return kUiOk;
      }
    }
    return kUiNoSuchItem;
  }
  // Only the two values of the switch are accepted. With onValue 1 and offValue 0, a 2 is refused
  // and the switch keeps its state.
  if (c->kind == CtrlKind::BinarySwitch) {
    int v = static_cast<int>(std::lround(value));
    if (v != c->onValue && v != c->offValue) return kUiFailed;
    c->on = v == c->onValue;
    ShowSwitch(c);
    return kUiOk;
  }
  return kUiBadAttribute;
}

// Reads a numeric, ring or switch as a number.
int GetNumber(Control* c, double* value) {
  // A value still waiting for its frame is newer than the one in the spin box, so it goes first.
  // Thus a program reads what it has just set, even before the window shows it.
  if (c->kind == CtrlKind::Numeric) {
    *value = c->valuePending ? c->pendingValue : c->spin->value();
    return kUiOk;
  }
  // A ring without items has index -1 and so no value to give; *value is then left untouched.
  if (IsRing(c)) {
    if (c->index < 0 || c->index >= static_cast<int>(c->items.size())) return kUiNoSuchItem;
    *value = c->items[c->index].value;
    return kUiOk;
  }
  if (c->kind == CtrlKind::BinarySwitch) {
    *value = c->on ? c->onValue : c->offValue;
    return kUiOk;
  }
  return kUiBadAttribute;
}

// Spreads c->label over whatever widgets the control has. Visible captions keep the mnemonic and
// accessible names lose it: "__Start" becomes "&Start" for Qt to draw and "Start" as the name.
void ShowLabel(Control* c) {
  QString plain = PlainCaption(c->label);
  if (c->button != nullptr) ShowCaption(c->button, c->label);
  if (c->labelWidget != nullptr) {
    c->labelWidget->setText(QtCaption(c->label));
    c->labelWidget->setVisible(!c->label.empty());
    // The label's text or visibility has just changed, so the labels of the whole panel are
    // aligned anew.
    if (Panel* p = FindPanel(c->panel)) AlignLabels(p);
  }
  // A text message shows its label as its text, so setting the label replaces the text. The
  // reverse does not hold: SetText leaves c->label alone.
  if (c->kind == CtrlKind::TextMessage) {
    SetText(c, c->label);
    return;
  }
  if (c->editor != nullptr) c->editor->setAccessibleName(plain);
  if (c->kind == CtrlKind::RingArrows) NameRingArrows(c->combo, plain);
}

}  // namespace

// ---- Values -------------------------------------------------------------------------------

int UiSetCtrlInt(int panel, int control, int value) {
  Control* c = nullptr;
  // LookUp's error code is passed on as it is. Here and in the functions below, c may be used only
  // after kUiOk.
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  // The value now comes from the program, so UiCtrlChangedByUser answers false until UserChanged
  // sets the flag again.
  c->changedByUser = false;
  // Text controls take an integer as its decimal digits. UiSetCtrlDouble has no such branch, so a
  // text control answers kUiBadAttribute there.
  if (HasText(c)) {
    SetText(c, std::to_string(value));
    return kUiOk;
  }
  return SetNumber(c, value);
}

int UiSetCtrlDouble(int panel, int control, double value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  // NaN and infinity are refused before anything is touched, since std::lround in SetNumber has no
  // defined result for them. The user's change flag survives such a call.
  if (!std::isfinite(value)) return kUiFailed;
  c->changedByUser = false;
  return SetNumber(c, value);
}

int UiSetCtrlString(int panel, int control, const std::string& value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!HasText(c)) return kUiBadAttribute;
  c->changedByUser = false;
  SetText(c, value);
  return kUiOk;
}

int UiGetCtrlInt(int panel, int control, int* value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  double d = 0;
  r = GetNumber(c, &d);
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. With a null pointer the call only
  // tells whether the control has a number to read.
  if (r == kUiOk && value != nullptr) *value = static_cast<int>(std::lround(d));
  return r;
}

int UiGetCtrlDouble(int panel, int control, double* value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  double d = 0;
  r = GetNumber(c, &d);
  if (r == kUiOk && value != nullptr) *value = d;
  return r;
}

bool UiCtrlChangedByUser(int panel, int control) {
  Control* c = nullptr;
  return LookUp(panel, control, &c) == kUiOk && c->changedByUser;
}

// A line that does not elide is read from its widget, so typing that has not been committed is
// included; CommitLineText brings c->text up to date for Hot controls only. A control without a
// line gives c->text, free of the break characters added for display.
int UiGetCtrlString(int panel, int control, std::string* value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!HasText(c)) return kUiBadAttribute;
  // An indicator may show its text elided; the program reads what it set.
  if (value != nullptr)
    *value = c->line != nullptr && !c->elides ? c->line->text().toStdString() : c->text;
  return kUiOk;
}

// ---- Label, dimmed, visible ---------------------------------------------------------------

int UiSetCtrlLabel(int panel, int control, const std::string& label) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind == CtrlKind::Timer) return kUiBadAttribute;
  c->label = label;
  ShowLabel(c);
  return kUiOk;
}

int UiSetCtrlAccessibleName(int panel, int control, const std::string& name) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  QWidget* w = OperatedWidget(c);
  if (w == nullptr) return kUiBadAttribute;
  // Only the widget's name changes. c->label stays, so UiGetCtrlLabel goes on answering the
  // caption.
  w->setAccessibleName(Q(name));
  return kUiOk;
}

// An unknown control gives an empty string, the same answer as an empty label.
std::string UiGetCtrlLabel(int panel, int control) {
  Control* c = FindControl(panel, control);
  return c == nullptr ? std::string() : c->label;
}

int UiSetCtrlDimmed(int panel, int control, bool dimmed) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  c->dimmed = dimmed;
  ApplyDimmed(c);
  return kUiOk;
}

bool UiGetCtrlDimmed(int panel, int control) {
  Control* c = FindControl(panel, control);
  return c != nullptr && c->dimmed;
}

int UiSetCtrlVisible(int panel, int control, bool visible) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  // The wish is kept in a flag of its own because a Qt widget also counts as invisible while its
  // window is not shown. UiGetCtrlVisible answers from this flag.
  c->hidden = !visible;
  if (c->outer != nullptr) c->outer->setVisible(visible);
  return kUiOk;
}

bool UiGetCtrlVisible(int panel, int control) {
  Control* c = FindControl(panel, control);
  return c != nullptr && !c->hidden;
}

// ---- Numeric ------------------------------------------------------------------------------

namespace {

// A comma selects the German number format; every other character gives the C locale with its
// point. Leaving out group separators makes 1234.5 appear without a mark between the thousands.
QLocale MakeNumberLocale(char separator) {
  QLocale locale = separator == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
  // A group separator typed by habit is refused rather than read as a decimal one.
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

// The one locale shared by the number fields, built with a point on first use. It is returned by
// reference so that UiSetDecimalSeparator can replace it in place.
QLocale& TheNumberLocale() {
  static QLocale locale = MakeNumberLocale('.');
  return locale;
}

}  // namespace

// The number field's text, emptied; the spin box puts its value back only when it is set.
static void ShowBlank(Control* c) {
  // The spin box does not offer its line edit publicly, so it is looked up among the children.
  // Only the text goes; the value inside the spin box remains.
  if (auto* edit = c->spin->findChild<QLineEdit*>()) edit->clear();
}

namespace uirt {

const QLocale& NumberLocale() {
  return TheNumberLocale();
}

}  // namespace uirt

void UiSetDecimalSeparator(char separator) {
  TheNumberLocale() = MakeNumberLocale(separator);
  // The new locale is stored by now, so the separator may be chosen before the application object
  // exists. Without that object there are no widgets to update.
  if (QApplication::instance() == nullptr) return;
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
      // Rewriting the text must not look like an entry by the user.
      QSignalBlocker block(spin);
      spin->setLocale(NumberLocale());
      // The spin box writes its value anew in the new locale; a blank one stays blank.
      int panel = 0, control = 0;
      Control* c = ControlOfWidget(spin, &panel, &control) ? FindControl(panel, control) : nullptr;
      if (c != nullptr && c->blank) ShowBlank(c);
    }
  }
  // Graph scales are drawn with it.
  for (QWidget* w : QApplication::topLevelWidgets()) w->update();
}

char UiGetDecimalSeparator() {
  return NumberLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

int UiSetCtrlBlank(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric || c->mode != CtrlMode::Indicator) return kUiBadAttribute;
  // A value still waiting for its frame is withdrawn. The blank flag is kept because a change of
  // locale or decimals makes the spin box write its text again, after which the field has to be
  // emptied once more.
  c->valuePending = false;
  c->blank = true;
  ShowBlank(c);
  return kUiOk;
}

int UiSetCtrlPrecision(int panel, int control, int decimals) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric) return kUiBadAttribute;
  if (decimals < 0 || decimals > 15) return kUiFailed;
  // Integer data has no decimals to show.
  if (c->data == CtrlData::UInt16) return kUiOk;
  c->precision = decimals;
  // The waiting value has to reach the spin box before v is read below, or an older value would be
  // written back. Digits already rounded away do not return: 3.14 at two decimals becomes 3.1400
  // at four.
  ShowPendingValue(c);
  QSignalBlocker block(c->spin);
  double v = c->spin->value();
  c->spin->setDecimals(decimals);
  c->spin->setValue(v);
  if (c->blank) ShowBlank(c);
  return kUiOk;
}

int UiGetCtrlPrecision(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric) return kUiBadAttribute;
  return c->precision;
}

// Minimum and maximum arrive in separate calls, so they may cross for a while. Going from 0..10 to
// 20..30 with the minimum first gives 20 and 10, which ApplyNumericRange treats as no limit
// (±1e12); the maximum 30 then makes the range 20..30. A value of 5 is raised to 20 only by that
// second call, without a commit.
int UiSetCtrlMinimum(int panel, int control, double minimum) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric) return kUiBadAttribute;
  if (!std::isfinite(minimum)) return kUiFailed;
  c->minimum = minimum;
  ApplyNumericRange(c);
  return kUiOk;
}

int UiSetCtrlMaximum(int panel, int control, double maximum) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric) return kUiBadAttribute;
  if (!std::isfinite(maximum)) return kUiFailed;
  // Setting this alone can bring a stored minimum into force: with minimum 0 and maximum -1 there
  // is no limit, and a new maximum of 50 gives 0..50.
  c->maximum = maximum;
  ApplyNumericRange(c);
  return kUiOk;
}

// Answers the limits as they were set, not as the spin box applies them. A minimum above the
// maximum comes back unchanged, and a UInt16 field given -5 answers -5 although its entry starts
// at 0.
int UiGetCtrlRange(int panel, int control, double* minimum, double* maximum, double* increment) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::Numeric) return kUiBadAttribute;
  if (minimum != nullptr) *minimum = c->minimum;
  if (maximum != nullptr) *maximum = c->maximum;
  if (increment != nullptr) *increment = c->increment;
  return kUiOk;
}

// An empty note takes the mark away, with its colour and tooltip. A change by the user clears it
// too, through UserChanged.
int UiSetCtrlMark(int panel, int control, const std::string& note) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->editor == nullptr) return kUiBadAttribute;
  if (c->mark == note) return kUiOk;  // every showing sets it; most fields stay unmarked
  c->mark = note;
  ApplyMark(c);
  return kUiOk;
}

std::string UiGetCtrlMark(int panel, int control) {
  Control* c = FindControl(panel, control);
  return c == nullptr ? std::string() : c->mark;
}

int UiSetSwitchTexts(int panel, int control, const std::string& onText,
                     const std::string& offText) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->kind != CtrlKind::BinarySwitch) return kUiBadAttribute;
  c->onText = onText;
  c->offText = offText;
  ShowSwitch(c);
  return kUiOk;
}

// ---- Focus --------------------------------------------------------------------------------

int UiSetActiveCtrl(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (OperatedWidget(c) == nullptr) return kUiBadAttribute;
  FocusField(c, Qt::OtherFocusReason);
  return kUiOk;
}

void UiGetActiveCtrl(int* panel, int* control) {
  int p = 0, c = 0;
  QWidget* focus = QApplication::instance() != nullptr ? QApplication::focusWidget() : nullptr;
  if (focus == nullptr && QApplication::instance() != nullptr && QApplication::activeWindow())
    focus = QApplication::activeWindow()->focusWidget();
  // Both numbers are reset when the focus belongs to no control, whatever ControlOfWidget may have
  // left in them. The caller sees 0 and 0.
  if (focus == nullptr || !ControlOfWidget(focus, &p, &c)) p = c = 0;
  if (panel != nullptr) *panel = p;
  if (control != nullptr) *control = c;
}

// The key is queued, not delivered: the focus moves only once the event loop runs, so
// UiGetActiveCtrl called right afterwards still answers the old control. Qt owns and deletes
// posted events, which is why they are created with new.
void UiPostTabKey() {
  if (QApplication::instance() == nullptr) return;
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  if (target == nullptr) return;
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
  QCoreApplication::postEvent(target,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
}

// ---- Lists --------------------------------------------------------------------------------

int UiClearList(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  c->items.clear();
  // -1 stands for no choice. UiInsertListItem relies on it to select the first item that is added.
  c->index = -1;
  ShowRingItems(c);
  return kUiOk;
}

int UiInsertListItem(int panel, int control, int index, const std::string& label, int value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  int n = static_cast<int>(c->items.size());
  // -1 appends, and 0 to n inserts before that position, where n itself is the end.
  if (index < -1 || index > n) return kUiNoSuchItem;
  int at = index == -1 ? n : index;
  c->items.insert(c->items.begin() + at, RingItem{label, value});
  // The selection stays on its item; an empty list selects the first item added.
  if (c->index < 0) {
    c->index = 0;
  } else if (at <= c->index) {
    // With item 2 chosen, an insertion at 2 pushes it to 3 and the index follows; an insertion at
    // 3 leaves the index at 2.
    ++c->index;
  }
  // The widget is emptied and filled again, which loses its own selection. ShowRingItems restores
  // it from c->index, so the index must be right by now.
  ShowRingItems(c);
  return kUiOk;
}

int UiGetNumListItems(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  return static_cast<int>(c->items.size());
}

int UiGetListItem(int panel, int control, int index, std::string* label, int* value) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return kUiNoSuchItem;
  if (label != nullptr) *label = c->items[index].label;
  if (value != nullptr) *value = c->items[index].value;
  return kUiOk;
}

// Answers the position, where UiGetCtrlInt answers the item's value. A cleared ring gives -1.
int UiGetCtrlIndex(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  return c->index;
}

// Selects by position. With items valued 10, 20 and 30, index 1 here and the value 20 in
// UiSetCtrlInt choose the same item. A refused index leaves both the choice and the user's change
// flag as they were.
int UiSetCtrlIndex(int panel, int control, int index) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (!IsRing(c)) return kUiBadAttribute;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return kUiNoSuchItem;
  c->changedByUser = false;
  c->index = index;
  ShowRingIndex(c);
  return kUiOk;
}

// ---- Timers -------------------------------------------------------------------------------

int UiSetTimerEnabled(int panel, int control, bool enabled) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->timer == nullptr) return kUiBadAttribute;
  c->timerEnabled = enabled;
  // Starting a running QTimer would begin its interval again, so enabling it repeatedly must not
  // delay the next tick.
  if (enabled && !c->timer->isActive()) c->timer->start();
  if (!enabled) c->timer->stop();
  return kUiOk;
}

bool UiGetTimerEnabled(int panel, int control) {
  Control* c = FindControl(panel, control);
  return c != nullptr && c->timer != nullptr && c->timerEnabled;
}

int UiSetTimerInterval(int panel, int control, double seconds) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->timer == nullptr) return kUiBadAttribute;
  // Written as a negation so that NaN, which fails every comparison, is refused along with zero
  // and negative values.
  if (!(seconds > 0) || !std::isfinite(seconds)) return kUiFailed;
  c->interval = seconds;
  // QTimer counts in whole milliseconds: 0.25 seconds becomes 250. On a running timer the wait
  // starts over with the new interval.
  c->timer->setInterval(static_cast<int>(std::lround(seconds * 1000)));
  return kUiOk;
}

int UiResetTimer(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->timer == nullptr) return kUiBadAttribute;
  // Here the restart is wanted: the next tick comes one full interval from now. A disabled timer
  // stays stopped and the call still succeeds.
  if (c->timerEnabled) c->timer->start();
  return kUiOk;
}
