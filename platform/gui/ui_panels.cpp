// Building a panel's window from its definition: its controls placed in the panel's grid by
// row, column and spans, the rows and columns that grow, and labels aligned per column.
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

#include "platform/gui/ui_internal.h"

namespace uirt {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

const QColor kPanelColour(212, 208, 200);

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

}  // namespace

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
  // Marked before anything asks for its description (a title change does).
  if (parentWidget == nullptr) MarkAccessibleWindow(w);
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
