// What a screen reader is told about the run-time's own widgets, where the toolkit's default
// would mislead it:
// - a panel's window is a frame, or a dialog while it is modal (a bare widget reads as filler);
// - a drop-down is named by its label (the default names it by the item it shows);
// - an indicator field that shows its text cut to its room gives its whole text.
// The widgets are told apart by a property the builders set, so the toolkit's own dialogs keep
// their usual description.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "platform/gui/ui_internal.h"

namespace uirt {

namespace {

constexpr const char* kKindProperty = "uirtAccessibleKind";
constexpr const char* kWholeTextProperty = "uirtWholeText";

class PanelWindow : public QAccessibleWidget {
 public:
  explicit PanelWindow(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
  QAccessible::Role role() const override {
    return widget()->windowModality() != Qt::NonModal ? QAccessible::Dialog : QAccessible::Window;
  }
};

class LabelledDropDown : public QAccessibleWidget {
 public:
  explicit LabelledDropDown(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // A press while an action runs or a box is open is dropped, as every other input.
    if (action == showMenuAction() || action == pressAction()) {
      if (!GateClosed() && combo()->isEnabled()) combo()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// Read-only text over the whole of what the program set, not over the cut text on screen.
class WholeTextField : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit WholeTextField(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return whole();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.readOnly = true;
    return s;
  }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = whole();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(whole().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

 private:
  QString whole() const { return widget()->property(kWholeTextProperty).toString(); }
};

QString KindOf(QObject* object) {
  return object->isWidgetType() ? object->property(kKindProperty).toString() : QString();
}

QAccessibleInterface* DescribeOwnWidget(const QString&, QObject* object) {
  const QString kind = KindOf(object);
  if (kind.isEmpty()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (kind == "window") return new PanelWindow(w);
  if (kind == "dropdown") {
    if (auto* box = qobject_cast<QComboBox*>(w)) return new LabelledDropDown(box);
  }
  if (kind == "whole-text") {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return new WholeTextField(line);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleDescriptions() {
  QAccessible::installFactory(DescribeOwnWidget);
}

void MarkAccessibleWindow(QWidget* w) {
  w->setProperty(kKindProperty, "window");
}
void MarkAccessibleDropDown(QWidget* w) {
  w->setProperty(kKindProperty, "dropdown");
}
void MarkAccessibleWholeText(QWidget* w) {
  w->setProperty(kKindProperty, "whole-text");
}

void SetAccessibleWholeText(QWidget* w, const QString& text) {
  w->setProperty(kWholeTextProperty, text);
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent value(w, text);
  QAccessible::updateAccessibility(&value);
  QAccessibleTextUpdateEvent update(w, 0, QString(), text);
  QAccessible::updateAccessibility(&update);
}

}  // namespace uirt
