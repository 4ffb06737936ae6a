// Building Qt widgets from panel definitions: one builder per control kind, placed in the
// panel's grid by row, column and spans, with the system's captions turned into Qt mnemonics.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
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

#include "platform/ui_internal.h"

namespace uirt {

namespace {

const QColor kPanelColour(212, 208, 200);
// Background of a marked field: the light amber of a caution, readable with black text.
const QColor kMarkColour(255, 224, 150);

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
// wider than a small screen; its full text is then elided and given as its tooltip.
constexpr int kShrunkChars = 4;

int ShrunkWidth(const QWidget* w, int extra) {
  return w->fontMetrics().averageCharWidth() * kShrunkChars + extra;
}

// An indicator text field: as wide as its design text where there is room, down to a few
// characters where there is not; a text that does not fit ends in an ellipsis and is shown
// whole as the tooltip. What the program set is kept whole (IndicatorText).
class IndicatorLine : public QLineEdit {
 public:
  explicit IndicatorLine(int designWidth) : designWidth_(designWidth) { setReadOnly(true); }
  void setWholeText(const QString& text) {
    whole_ = text;
    showFitting();
  }
  QSize sizeHint() const override {
    QSize s = QLineEdit::sizeHint();
    if (designWidth_ > 0) s.setWidth(designWidth_);
    return s;
  }
  QSize minimumSizeHint() const override {
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::min(s.width(), ShrunkWidth(this, sizeHint().height() / 2)));
    return s;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    showFitting();
  }

 private:
  void showFitting() {
    // The room for text: the field less its frame and the line edit's own margins.
    const int room = contentsRect().width() - 2 * 2 - textMargins().left() - textMargins().right();
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(room, 0));
    QSignalBlocker block(this);
    QLineEdit::setText(shown);
    setCursorPosition(0);
    setToolTip(shown == whole_ ? QString() : whole_);
  }

  int designWidth_;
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
class NumberField : public QDoubleSpinBox {
 public:
  QValidator::State validate(QString& input, int& pos) const override {
    if (decimals() > 0) {
      const QString point = locale().decimalPoint();
      const QString other =
          point == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(",");
      input.replace(other, point);
    }
    return QDoubleSpinBox::validate(input, pos);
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
// to half of it where there is not.
class ScalingPicture : public QLabel {
 public:
  ScalingPicture(const QPixmap& pixmap, QWidget* parent) : QLabel(parent), pixmap_(pixmap) {}
  QSize sizeHint() const override { return pixmap_.isNull() ? QSize(0, 0) : pixmap_.size(); }
  QSize minimumSizeHint() const override { return sizeHint() / 2; }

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
bool Grows(CtrlKind kind) {
  return kind == CtrlKind::Graph || kind == CtrlKind::Canvas;
}
// Kinds that only draw behind others or have no widget; they never decide a row's height.
bool Background(CtrlKind kind) {
  return kind == CtrlKind::Decoration || kind == CtrlKind::Timer;
}
// A panel without growing controls is a form: its fields keep a sensible width.
bool IsForm(const PanelDef& def) {
  return std::none_of(def.controls.begin(), def.controls.end(),
                      [](const ControlDef& d) { return Grows(d.kind); });
}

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

// Rows (or columns) of a growing control's span that hold nothing else take the growth, so
// rows of buttons, labels and fields keep their natural height; when every row of the span
// holds something, the whole span grows. `first`/`span` pick the axis of a definition.
template <typename First, typename Span>
std::vector<bool> GrowingLines(const PanelDef& def, First first, Span span) {
  int count = 0;
  for (const ControlDef& d : def.controls) count = std::max(count, first(d) + std::max(1, span(d)));
  std::vector<bool> occupied(count, false), grows(count, false);
  for (const ControlDef& d : def.controls) {
    if (Grows(d.kind) || Background(d.kind)) continue;
    for (int i = first(d); i < first(d) + std::max(1, span(d)); ++i) occupied[i] = true;
  }
  for (const ControlDef& d : def.controls) {
    if (!Grows(d.kind)) continue;
    int from = first(d), to = first(d) + std::max(1, span(d));
    bool anyFree = false;
    for (int i = from; i < to; ++i) anyFree = anyFree || !occupied[i];
    for (int i = from; i < to; ++i) grows[i] = grows[i] || !anyFree || !occupied[i];
  }
  return grows;
}

void ApplyGridStretch(Panel* p) {
  const PanelDef& def = *p->def;
  if (IsForm(def)) {
    // A tab page's form sits at the top left of the page; the rest of the page stays empty.
    if (p->parent != 0) p->grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return;
  }
  std::vector<bool> rows = GrowingLines(
      def, [](const ControlDef& d) { return d.row; },
      [](const ControlDef& d) { return d.rowSpan; });
  std::vector<bool> columns = GrowingLines(
      def, [](const ControlDef& d) { return d.column; },
      [](const ControlDef& d) { return d.columnSpan; });
  for (std::size_t i = 0; i < rows.size(); ++i) p->grid->setRowStretch(i, rows[i] ? 1 : 0);
  // Growing columns share in proportion to what their own controls would like to have, so
  // where the window is narrow every column gives up room alike rather than the widest first.
  std::vector<int> preferred(columns.size(), 0);
  for (const ControlDef& d : def.controls) {
    Control* c = FindControl(p->handle, d.id);
    if (Grows(d.kind) || Background(d.kind) || c == nullptr || c->outer == nullptr) continue;
    const int span = std::max(1, d.columnSpan);
    const int share = c->outer->sizeHint().width() / span;
    for (int i = d.column; i < d.column + span && i < static_cast<int>(preferred.size()); ++i)
      preferred[i] = std::max(preferred[i], share);
  }
  for (std::size_t i = 0; i < columns.size(); ++i)
    p->grid->setColumnStretch(i, columns[i] ? std::max(1, preferred[i] / 10) : 0);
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
    auto* indicator = new IndicatorLine(design);
    indicator->setWholeText(Q(c->text));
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
  return Labelled(c, parent, e, false, c->inForm);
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

QComboBox* RingCombo(Control* c) {
  auto* box = new ShrinkingCombo;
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
    arrow->setAccessibleName(step < 0 ? "previous" : "next");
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
  QObject::connect(t, &QTimer::timeout, t,
                   [panel, id] { Deliver(panel, id, EVENT_TIMER_TICK, 0, 0); });
  if (c->timerEnabled) t->start();
  return nullptr;
}

QWidget* BuildCanvas(Control* c, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAccessibleName(PlainCaption(c->label));
  c->editor = w;
  return w;
}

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

}  // namespace

void RingUserIndex(int panel, int id, int index) {
  Control* c = FindControl(panel, id);
  if (c == nullptr || index == c->index) return;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return;
  c->index = index;
  UserChanged(c);
  ShowRingIndex(c);
  if (c->mode == CtrlMode::Hot) Commit(panel, id);
}

QString MessageDisplayText(const QLabel* label, const QString& text) {
  if (!label->wordWrap()) return text;
  // Paths may break after each folder as well (a zero-width space is a break opportunity).
  QString shown = text;
  shown.replace('/', QStringLiteral("/\u200B"));
  return shown;
}

void SetIndicatorText(Control* c, const QString& text) {
  if (c->line != nullptr && c->elides) static_cast<IndicatorLine*>(c->line)->setWholeText(text);
}

void UserChanged(Control* c) {
  c->changedByUser = true;
  if (c->mark.empty()) return;
  c->mark.clear();
  ApplyMark(c);
}

void ApplyMark(Control* c) {
  if (c->editor == nullptr) return;
  QPalette palette = c->editor->palette();
  if (c->mark.empty()) {
    palette.setBrush(QPalette::Base, QApplication::palette(c->editor).brush(QPalette::Base));
  } else {
    palette.setColor(QPalette::Base, kMarkColour);
  }
  c->editor->setPalette(palette);
  c->editor->setToolTip(Q(c->mark));
  c->editor->setAccessibleDescription(Q(c->mark));
}

void CommitLineText(Control* c) {
  if (c->line == nullptr || c->mode != CtrlMode::Hot) return;
  const std::string typed = c->line->text().toStdString();
  if (typed == c->text) return;
  c->text = typed;
  Commit(c->panel, c->id);
}

void ShowCaption(QAbstractButton* b, const std::string& caption) {
  b->setText(QtCaption(caption));
  // The run-time decides what a mnemonic does (ui_keys.cpp); Qt's own shortcut would compete.
  b->setShortcut(QKeySequence());
}

void ApplyNumericRange(Control* c) {
  ShowPendingValue(c);
  QSignalBlocker block(c->spin);
  double lo = c->minimum, hi = c->maximum;
  if (lo > hi) {
    lo = -1e12;
    hi = 1e12;
  }
  if (c->data == CtrlData::UInt16) {
    lo = std::clamp(lo, 0.0, 65535.0);
    hi = std::clamp(hi, 0.0, 65535.0);
  }
  c->spin->setRange(lo, hi);
  c->spin->setSingleStep(c->increment);
}

QString QtCaption(const std::string& caption) {
  QString out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "__") == 0 && i + 2 < caption.size()) {
      out += '&';
      ++i;
    } else if (caption[i] == '&') {
      out += "&&";
    } else {
      // Copy one UTF-8 sequence whole.
      std::size_t n = 1;
      while (i + n < caption.size() && (static_cast<unsigned char>(caption[i + n]) & 0xC0) == 0x80)
        ++n;
      out += QString::fromUtf8(caption.data() + i, static_cast<qsizetype>(n));
      i += n - 1;
    }
  }
  return out;
}

QString PlainCaption(const std::string& caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption.compare(i, 2, "__") == 0 && i + 2 < caption.size()) {
      ++i;
      continue;
    }
    plain += caption[i];
  }
  return QString::fromStdString(plain);
}

void ApplyDimmed(Control* c) {
  if (c->outer != nullptr) c->outer->setEnabled(!c->dimmed);
}

void ShowRingIndex(Control* c) {
  if (c->combo != nullptr) {
    QSignalBlocker block(c->combo);
    c->combo->setCurrentIndex(c->index);
  }
  if (c->slider != nullptr) {
    QSignalBlocker block(c->slider);
    c->slider->setValue(std::max(c->index, 0));
  }
}

// Fills a ring's widget from its item model.
void ShowRingItems(Control* c) {
  if (c->combo != nullptr) {
    QSignalBlocker block(c->combo);
    c->combo->clear();
    for (const RingItem& item : c->items) c->combo->addItem(Q(item.label));
  }
  if (c->slider != nullptr) {
    QSignalBlocker block(c->slider);
    c->slider->setRange(0, std::max(0, static_cast<int>(c->items.size()) - 1));
    QLayout* row = c->sliderLabels->layout();
    while (QLayoutItem* old = row->takeAt(0)) {
      delete old->widget();
      delete old;
    }
    for (std::size_t i = 0; i < c->items.size(); ++i) {
      auto* l = new QLabel(Q(c->items[i].label), c->sliderLabels);
      Qt::Alignment a = i == 0                     ? Qt::AlignLeft
                        : i + 1 == c->items.size() ? Qt::AlignRight
                                                   : Qt::AlignHCenter;
      l->setAlignment(a);
      row->addWidget(l);
    }
  }
  ShowRingIndex(c);
}

void AlignLabels(Panel* p) {
  std::map<int, std::vector<QLabel*>> byColumn;
  for (auto& [id, c] : p->controls) {
    if (c->labelWidget == nullptr || !c->labelBeside) continue;
    c->labelWidget->setMinimumWidth(0);
    if (!c->label.empty()) byColumn[c->def->column].push_back(c->labelWidget);
  }
  for (auto& [column, labels] : byColumn) {
    int width = 0;
    for (QLabel* l : labels) width = std::max(width, l->sizeHint().width());
    for (QLabel* l : labels) l->setMinimumWidth(width);
  }
}

QWidget* OperatedWidget(Control* c) {
  if (c->tabs != nullptr) return c->tabs;
  return c->editor != nullptr ? c->editor : c->outer;
}

bool BuildPanelWidgets(Panel* p, QWidget* parentWidget) {
  const PanelDef& def = *p->def;
  QWidget* w =
      parentWidget == nullptr ? new QWidget(nullptr, Qt::Window) : new QWidget(parentWidget);
  p->widget = w;
  w->setWindowTitle(Q(p->title));
  w->setAccessibleName(Q(p->title));
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, kPanelColour);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
  p->grid = new QGridLayout(w);
  bool form = IsForm(def);
  for (const ControlDef& cd : def.controls) {
    std::unique_ptr<Control> c = MakeControl(p->handle, cd);
    c->inForm = form;
    QWidget* outer = BuildControl(c.get(), w);
    c->outer = outer;
    if (outer != nullptr) {
      p->grid->addWidget(outer, cd.row, cd.column, std::max(1, cd.rowSpan),
                         std::max(1, cd.columnSpan));
      // Frames are drawn behind what they surround.
      if (c->kind == CtrlKind::Decoration) outer->lower();
    }
    if (c->combo != nullptr || c->slider != nullptr) ShowRingItems(c.get());
    ApplyDimmed(c.get());
    if (outer != nullptr && c->hidden) outer->setVisible(false);
    RememberEditor(c->editor, p->handle, c->id);
    p->controls[cd.id] = std::move(c);
  }
  ApplyGridStretch(p);
  AlignLabels(p);
  // A panel is loaded at its definition's size, or larger where its controls need more room at
  // the standard font (a window never shows its contents cut off).
  if (def.width > 0 && def.height > 0)
    w->resize(QSize(def.width, def.height).expandedTo(w->minimumSizeHint()));
  if (parentWidget != nullptr) w->hide();
  return true;
}

}  // namespace uirt
