// Building one control's Qt widgets from its definition: one builder per control kind, the
// label beside or above its field, and the field widgets that shrink on small screens.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gui/ui_internal.h"

namespace uirt {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string Text(const char* s) {
  return s != nullptr ? s : "";
}

// Fields of a form are kept to about this many average characters, so a page reads like a form
// rather than a row of bars across the window.
constexpr int kFieldChars = 20;

}  // namespace

int CaptionRoom(const QPushButton* button) {
  QString caption = button->text();
  caption.remove(QRegularExpression("&(?!&)"));
  const QStyle* style = button->style();
  const int room = button->fontMetrics().horizontalAdvance(caption) +
                   2 * (style->pixelMetric(QStyle::PM_ButtonMargin) +
                        style->pixelMetric(QStyle::PM_DefaultFrameWidth));
  // The style's own measure of the whole caption, where it is the smaller.
  return std::min(room, button->QPushButton::sizeHint().width());
}

namespace {

// What a shrinking field keeps at the least: a few characters, so it never forces a window
// wider than a small screen.
constexpr int kShrunkChars = 4;
// Codes and numbers up to this many characters are always shown whole; only a longer text gives
// up room where a window is narrow, unless its definition says it is read whole.
constexpr int kWholeCodeChars = 12;

int ShrunkWidth(const QWidget* w, int extra) {
  return w->fontMetrics().averageCharWidth() * kShrunkChars + extra;
}

// An indicator text field: as wide as its design text where there is room, down to the text
// it shows where there is not. The layout takes the same room from every column of a row
// that is short of space, so a field holding only a few characters at the least would be cut
// to an ellipsis beside wide ones that still had room to give; a code the program shows, and
// any text of a field that is read whole (a type name or serial number someone writes down), is
// therefore its least width. Only a longer text (a message) shrinks further, down to a few
// characters; it then ends in an ellipsis and is whole as the tooltip. What the program set is
// kept whole (IndicatorText).
class IndicatorLine : public QLineEdit {
 public:
  IndicatorLine(int designWidth, bool readWhole)
      : designWidth_(designWidth), readWhole_(readWhole) {
    MarkAccessibleWholeText(this);
    setReadOnly(true);
  }
  void setWholeText(const QString& text) {
    whole_ = text;
    programText_ = true;
    SetAccessibleWholeText(this, text);
    updateGeometry();
    showFitting();
  }
  void setDesignText(const QString& text) {
    setWholeText(text);
    programText_ = false;
  }
  QSize sizeHint() const override {
    QSize s = QLineEdit::sizeHint();
    if (designWidth_ > 0) s.setWidth(std::max(designWidth_, wholeTextWidth()));
    return s;
  }
  QSize minimumSizeHint() const override {
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(ShrunkWidth(this, Frame()), leastWidth()));
    return s;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    showFitting();
  }

 private:
  // The field's width beside its text: its frame and the line edit's own margins.
  int Frame() const {
    return width() - contentsRect().width() + 2 * 2 + textMargins().left() + textMargins().right();
  }
  int wholeTextWidth() const {
    // Rounded up: the ellipsis is decided on the text's fractional width.
    if (whole_.isEmpty()) return 0;
    return static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(whole_))) + Frame();
  }
  // The design text is only a placeholder of the right length: the room a field that is read
  // whole must keep follows the text the program shows in it.
  int leastWidth() const {
    const bool whole = (readWhole_ && programText_) || whole_.size() <= kWholeCodeChars;
    return whole ? wholeTextWidth() : ShrunkWidth(this, Frame());
  }
  void showFitting() {
    const int room = width() - Frame();
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(room, 0));
    QSignalBlocker block(this);
    QLineEdit::setText(shown);
    setCursorPosition(0);
    setToolTip(shown == whole_ ? QString() : whole_);
  }

  int designWidth_;
  bool readWhole_;
  bool programText_ = false;
  QString whole_;
};

// A command button at the style's usual width where there is room, down to its caption and
// margins where there is not (the style would hold every button at 80 pixels at the least).
class CompactButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  QSize minimumSizeHint() const override {
    QSize s = QPushButton::minimumSizeHint();
    s.setWidth(std::min(s.width(), CaptionRoom(this)));
    return s;
  }
};

// A numeric field that takes either separator key as its decimal separator: with group
// separators never shown nor accepted, a point typed on a German field (or a comma on an
// English one) can only mean the decimals, and must not vanish to make 3.5 into 35.
// A typed text is taken as typed or refused, never turned into another number: every key is
// let in, and a text that is no number the field can take (above or below its limits, a
// letter, an exponent, a second separator, more decimals than it shows) stays on screen as
// typed and is refused when the user leaves or confirms it. Dropping the key instead would
// make "5000" in a field up to 2000 into 500, and "0x10" into 10.
class NumberField : public QDoubleSpinBox {
 public:
  QValidator::State validate(QString& input, int& pos) const override {
    const QString point = locale().decimalPoint();
    if (decimals() > 0) {
      const QString other =
          point == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
      input.replace(other, point);
    }
    if (!PlainNumber(input, point)) return QValidator::Intermediate;
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    return state == QValidator::Acceptable ? state : QValidator::Intermediate;
  }

 private:
  // A number this field shows: an optional minus (where its limits go below zero), digits, at
  // most one separator and at most its decimals after it.
  bool PlainNumber(const QString& text, const QString& point) const {
    const QString decimalsPart = decimals() > 0 ? QStringLiteral("(%1[0-9]{0,%2})?")
                                                      .arg(QRegularExpression::escape(point))
                                                      .arg(decimals())
                                                : QString();
    const QString sign = minimum() < 0 ? QStringLiteral("-?") : QString();
    const QRegularExpression plain(QStringLiteral("^%1[0-9]*%2$").arg(sign, decimalsPart));
    return plain.match(text).hasMatch();
  }
};

// A drop-down list as wide as its longest item where there is room, down to a few characters
// where there is not; the chosen item's text is then elided.
class ShrinkingCombo : public QComboBox {
 public:
  QSize minimumSizeHint() const override {
    QSize s = QComboBox::minimumSizeHint();
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 6;
    s.setWidth(std::min(s.width(), ShrunkWidth(this, arrow)));
    return s;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight,
                                                  std::max(field.width() - 2, 0));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

// A picture drawn whole at its own size where there is room, scaled down (keeping its aspect)
// to a third of it where there is not: a logo gives up its room before a type name or a
// serial number is cut.
class ScalingPicture : public QLabel {
 public:
  ScalingPicture(const QPixmap& pixmap, QWidget* parent) : QLabel(parent), pixmap_(pixmap) {}
  QSize sizeHint() const override { return pixmap_.isNull() ? QSize(0, 0) : pixmap_.size(); }
  QSize minimumSizeHint() const override { return sizeHint() / 3; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = pixmap_.size().scaled(this->size().boundedTo(pixmap_.size()), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    painter.drawPixmap(target, pixmap_);
  }

 private:
  QPixmap pixmap_;
};

// Kinds that take a window's growth: a graph and a canvas (or the tab control made from it).

// The outer widget holding an optional label and the editor side by side. In a form, label and
// field stay together at the field's width instead of stretching across the cell.
QWidget* Labelled(Control* c, QWidget* parent, QWidget* editor, bool labelAbove, bool inForm) {
  auto* outer = new QWidget(parent);
  QBoxLayout* box = labelAbove ? static_cast<QBoxLayout*>(new QVBoxLayout(outer))
                               : static_cast<QBoxLayout*>(new QHBoxLayout(outer));
  box->setContentsMargins(0, 0, 0, 0);
  c->labelWidget = new QLabel(QtCaption(c->label), outer);
  c->labelWidget->setBuddy(editor);
  c->labelWidget->setVisible(!c->label.empty());
  c->labelBeside = !labelAbove;
  if (c->labelBeside) c->labelWidget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->addWidget(c->labelWidget);
  editor->setParent(outer);
  box->addWidget(editor, 1);
  if (inForm && !labelAbove) {
    bool textField = c->kind == CtrlKind::Numeric || c->kind == CtrlKind::String;
    if (textField) {
      editor->setMaximumWidth(editor->fontMetrics().averageCharWidth() * kFieldChars +
                              editor->sizeHint().height());
    }
    editor->setSizePolicy(QSizePolicy::Maximum, editor->sizePolicy().verticalPolicy());
    box->addStretch(0);
  }
  editor->setAccessibleName(PlainCaption(c->label));
  return outer;
}

QWidget* BuildButton(Control* c, QWidget* parent) {
  auto* b = new CompactButton(parent);
  ShowCaption(b, c->label);
  // Preferred, not the style's Minimum: a layout may then give it less than its usual width.
  b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
  b->setAccessibleName(PlainCaption(c->label));
  b->setAutoDefault(false);
  int panel = c->panel, id = c->id;
  // However it is pressed (click, key, accessibility), what the user typed is taken over first.
  QObject::connect(b, &QPushButton::clicked, b, [b, panel, id] {
    // A press while an action runs or a box is open (an accessibility press) is refused.
    if (GateClosed()) return;
    if (CommitTypedValue(b->window()) && FindControl(panel, id) != nullptr) Commit(panel, id);
  });
  c->button = b;
  c->editor = b;
  return b;
}

QWidget* BuildNumeric(Control* c, QWidget* parent) {
  auto* s = new NumberField;
  c->spin = s;
  c->minimum = c->def->minimum;
  c->maximum = c->def->maximum;
  c->increment = c->def->increment;
  c->precision = c->data == CtrlData::UInt16 ? 0 : c->def->precision;
  s->setLocale(NumberLocale());
  s->setDecimals(c->precision);
  s->setKeyboardTracking(false);
  ApplyNumericRange(c);
  {
    QSignalBlocker block(s);
    s->setValue(c->def->value);
  }
  // Without limits the spin box would be as wide as its placeholder range of 13 digits.
  if (c->minimum > c->maximum)
    s->setMinimumWidth(s->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) +
                       s->sizeHint().height());
  if (c->mode == CtrlMode::Indicator) {
    s->setReadOnly(true);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Read, not edited: no Tab stop (a click still lets the user select and copy).
    s->setFocusPolicy(Qt::ClickFocus);
  }
  // The program's own settings block the signal, so it reports only the user's changes.
  int panel = c->panel, id = c->id;
  QObject::connect(s, &QDoubleSpinBox::valueChanged, s, [panel, id] {
    Control* cc = FindControl(panel, id);
    if (cc == nullptr) return;
    UserChanged(cc);
    if (cc->mode == CtrlMode::Hot) Commit(panel, id);
  });
  // Typing counts as a change even when the typed number is the one shown: over a stored
  // value that the field could not show, the user has chosen the shown one.
  if (auto* edit = s->findChild<QLineEdit*>()) {
    QObject::connect(edit, &QLineEdit::textEdited, s, [panel, id] {
      if (Control* cc = FindControl(panel, id)) UserChanged(cc);
    });
  }
  c->editor = s;
  return Labelled(c, parent, s, false, c->inForm);
}

QWidget* BuildString(Control* c, QWidget* parent) {
  QLineEdit* e = nullptr;
  if (c->mode == CtrlMode::Indicator) {
    // The definition's text is the field's design content: the field is that wide where the
    // window has room.
    QFontMetrics metrics(QApplication::font());
    const int design = c->text.empty() ? 0
                                       : metrics.horizontalAdvance(Q(c->text)) +
                                             QLineEdit().sizeHint().height() / 2;
    auto* indicator = new IndicatorLine(design, c->def->readWhole);
    indicator->setDesignText(Q(c->text));
    c->elides = true;
    e = indicator;
  } else {
    e = new QLineEdit(Q(c->text));
    if (!c->text.empty())
      e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->text()) +
                         e->sizeHint().height() / 2);
  }
  c->line = e;
  // Read, not edited: no Tab stop (a click still lets the user select and copy).
  if (c->mode == CtrlMode::Indicator) e->setFocusPolicy(Qt::ClickFocus);
  e->setCursorPosition(0);
  int panel = c->panel, id = c->id;
  QObject::connect(e, &QLineEdit::textEdited, e, [panel, id] {
    if (Control* cc = FindControl(panel, id)) cc->changedByUser = true;
  });
  if (c->mode == CtrlMode::Hot) {
    QObject::connect(e, &QLineEdit::editingFinished, e, [panel, id] {
      if (Control* cc = FindControl(panel, id)) CommitLineText(cc);
    });
  }
  c->editor = e;
  // A row of read-only fields (a device's identification) puts its labels above them, so the
  // row's room goes to the texts.
  return Labelled(c, parent, e, c->mode == CtrlMode::Indicator && !c->inForm, c->inForm);
}

QWidget* BuildMessage(Control* c, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  // A dialog's or page's note breaks into lines where the window is narrow, rather than
  // holding the window wider than the screen.
  l->setWordWrap(c->inForm);
  // What a dialog says (a device, a rule to copy) can be selected and copied with the mouse.
  if (c->inForm) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setText(MessageDisplayText(l, Q(c->text)));
  l->setAccessibleName(Q(c->text));
  c->message = l;
  c->editor = l;
  return l;
}

// The arrows beside a drop-down step through its items; each is named by the drop-down's label
// and the arrow it shows, so that the name is in the window's language.
constexpr const char* kArrowStepProperty = "uirtArrowStep";

QComboBox* RingCombo(Control* c) {
  auto* box = new ShrinkingCombo;
  MarkAccessibleDropDown(box);
  c->combo = box;
  int panel = c->panel, id = c->id;
  QObject::connect(box, &QComboBox::activated, box,
                   [panel, id](int index) { RingUserIndex(panel, id, index); });
  return box;
}

QWidget* BuildRing(Control* c, QWidget* parent) {
  QComboBox* box = RingCombo(c);
  c->editor = box;
  return Labelled(c, parent, box, false, c->inForm);
}

QWidget* BuildRingArrows(Control* c, QWidget* parent) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  QComboBox* box = RingCombo(c);
  row->addWidget(box, 1);
  int panel = c->panel, id = c->id;
  for (int step : {-1, 1}) {
    auto* arrow = new QToolButton(holder);
    arrow->setArrowType(step < 0 ? Qt::LeftArrow : Qt::RightArrow);
    arrow->setProperty(kArrowStepProperty, step);
    arrow->setFocusPolicy(Qt::NoFocus);
    QObject::connect(arrow, &QToolButton::clicked, arrow, [panel, id, step] {
      Control* cc = FindControl(panel, id);
      if (cc == nullptr || cc->items.empty()) return;
      int next = std::clamp(cc->index + step, 0, static_cast<int>(cc->items.size()) - 1);
      RingUserIndex(panel, id, next);
    });
    row->addWidget(arrow);
  }
  c->editor = box;
  QWidget* outer = Labelled(c, parent, holder, false, c->inForm);
  // The holder only lays out; the drop-down and its arrows carry the label.
  holder->setAccessibleName(QString());
  NameRingArrows(box, PlainCaption(c->label));
  box->setAccessibleName(PlainCaption(c->label));
  return outer;
}

QWidget* BuildRingSlide(Control* c, QWidget* parent) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  auto* slider = new QSlider(Qt::Horizontal, holder);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setTickInterval(1);
  slider->setPageStep(1);
  slider->setTracking(false);
  c->slider = slider;
  c->sliderLabels = new QWidget(holder);
  new QHBoxLayout(c->sliderLabels);
  c->sliderLabels->layout()->setContentsMargins(0, 0, 0, 0);
  // The item labels share the slider's width; tight, so a short slider still holds them all.
  c->sliderLabels->layout()->setSpacing(2);
  column->addWidget(slider);
  column->addWidget(c->sliderLabels);
  int panel = c->panel, id = c->id;
  QObject::connect(slider, &QSlider::valueChanged, slider,
                   [panel, id](int index) { RingUserIndex(panel, id, index); });
  c->editor = slider;
  QWidget* outer = Labelled(c, parent, holder, true, c->inForm);
  holder->setAccessibleName(QString());
  slider->setAccessibleName(PlainCaption(c->label));
  return outer;
}

QWidget* BuildSwitch(Control* c, QWidget* parent) {
  auto* box = new QCheckBox;
  c->toggle = box;
  c->onText = Text(c->def->onText);
  c->offText = Text(c->def->offText);
  c->onValue = c->def->onValue;
  c->offValue = c->def->offValue;
  c->on = false;
  box->setText(Q(c->offText));
  if (c->mode == CtrlMode::Indicator) {
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
  }
  int panel = c->panel, id = c->id;
  QObject::connect(box, &QCheckBox::clicked, box, [panel, id](bool checked) {
    Control* cc = FindControl(panel, id);
    if (cc == nullptr) return;
    if (GateClosed()) {
      cc->toggle->setChecked(cc->on);
      return;
    }
    cc->on = checked;
    UserChanged(cc);
    cc->toggle->setText(Q(checked ? cc->onText : cc->offText));
    if (cc->mode == CtrlMode::Hot) Commit(panel, id);
  });
  c->editor = box;
  return Labelled(c, parent, box, false, c->inForm);
}

QWidget* BuildPicture(Control* c, QWidget* parent) {
  auto* l =
      new ScalingPicture(c->def->picture != nullptr ? QPixmap(c->def->picture) : QPixmap(), parent);
  l->setAccessibleName(PlainCaption(c->label));
  c->editor = l;
  return l;
}

QWidget* BuildDecoration(Control* c, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::Box);
  f->setFrameShadow(QFrame::Sunken);
  f->setAttribute(Qt::WA_TransparentForMouseEvents);
  c->editor = f;
  return f;
}

QWidget* BuildTimer(Control* c, QWidget* parent) {
  auto* t = new QTimer(parent);
  c->timer = t;
  c->interval = c->def->interval;
  c->timerEnabled = c->def->timerEnabled;
  t->setInterval(static_cast<int>(std::lround(c->interval * 1000)));
  int panel = c->panel, id = c->id;
  // A tick that falls inside an action or while a box is open is skipped: nothing starts there.
  QObject::connect(t, &QTimer::timeout, t, [panel, id] {
    if (!GateClosed()) Deliver(panel, id, EVENT_TIMER_TICK, 0, 0);
  });
  if (c->timerEnabled) t->start();
  return nullptr;
}

QWidget* BuildCanvas(Control* c, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAccessibleName(PlainCaption(c->label));
  c->editor = w;
  return w;
}

}  // namespace

QWidget* BuildControl(Control* c, QWidget* parent) {
  switch (c->kind) {
    case CtrlKind::CommandButton:
      return BuildButton(c, parent);
    case CtrlKind::Numeric:
      return BuildNumeric(c, parent);
    case CtrlKind::String:
      return BuildString(c, parent);
    case CtrlKind::TextMessage:
      return BuildMessage(c, parent);
    case CtrlKind::Ring:
      return BuildRing(c, parent);
    case CtrlKind::RingArrows:
      return BuildRingArrows(c, parent);
    case CtrlKind::RingSlide:
      return BuildRingSlide(c, parent);
    case CtrlKind::BinarySwitch:
      return BuildSwitch(c, parent);
    case CtrlKind::Graph:
      return CreateGraph(c, parent);
    case CtrlKind::Picture:
      return BuildPicture(c, parent);
    case CtrlKind::Decoration:
      return BuildDecoration(c, parent);
    case CtrlKind::Timer:
      return BuildTimer(c, parent);
    case CtrlKind::Canvas:
      return BuildCanvas(c, parent);
  }
  return nullptr;
}

std::unique_ptr<Control> MakeControl(int panel, const ControlDef& def) {
  auto c = std::make_unique<Control>();
  c->panel = panel;
  c->id = def.id;
  c->def = &def;
  c->kind = def.kind;
  c->mode = def.mode;
  c->data = def.data;
  c->callback = ResolveCallback(def.callback);
  c->label = Text(def.label);
  c->text = Text(def.text);
  if (c->kind == CtrlKind::TextMessage && def.text == nullptr) c->text = c->label;
  for (const RingItemDef& item : def.items) c->items.push_back({Text(item.label), item.value});
  if (!c->items.empty()) {
    c->index = std::clamp(def.initialIndex, 0, static_cast<int>(c->items.size()) - 1);
  }
  c->dimmed = def.dimmed;
  c->hidden = def.hidden;
  return c;
}

void SetIndicatorText(Control* c, const QString& text) {
  if (c->line != nullptr && c->elides) static_cast<IndicatorLine*>(c->line)->setWholeText(text);
}

}  // namespace uirt

namespace uirt {

void NameRingArrows(QWidget* dropDown, const QString& label) {
  if (dropDown == nullptr || dropDown->parentWidget() == nullptr) return;
  for (QObject* child : dropDown->parentWidget()->children()) {
    auto* arrow = qobject_cast<QToolButton*>(child);
    if (arrow == nullptr) continue;
    const int step = arrow->property(kArrowStepProperty).toInt();
    if (step != 0) arrow->setAccessibleName(label + (step < 0 ? " \u25C0" : " \u25B6"));
  }
}

}  // namespace uirt
