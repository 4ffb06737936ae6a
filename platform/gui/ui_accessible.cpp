// What a screen reader is told about the run-time's own widgets, where the toolkit's default
// would mislead it:
// - a panel's window is a frame, or a dialog while it is modal (a bare widget reads as filler);
// - a drop-down is named by its label (the default names it by the item it shows) and gives
//   its chosen item as value, text and child without being opened;
// - an indicator field that shows its text cut to its room gives its whole text;
// - a dimmed tab is reported disabled (the default reports every tab as usable), and the tab
//   bar's focus stop is the bar's page tab list alone, not the unnamed frame around it.
// The widgets are told apart by a property the builders set, so the toolkit's own dialogs keep
// their usual description.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <map>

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

// A read-only text that a screen reader can read whole: the text of `readText()`.
class ReadOnlyText : public QAccessibleTextInterface {
 public:
  virtual QString readText() const = 0;

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString all = readText();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(readText().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }
};

// The item a closed drop-down shows: a child of its own, so a screen reader finds the choice
// without opening the list.
class ChosenItem : public QAccessibleInterface {
 public:
  explicit ChosenItem(QComboBox* box) : box_(box) {}
  bool isValid() const override { return box_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return box_ ? box_->window()->windowHandle() : nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.selected = true;
    s.disabled = !box_->isEnabled();
    s.invisible = !box_->isVisible();
    return s;
  }
  QRect rect() const override {
    if (!isValid()) return QRect();
    return QRect(box_->mapToGlobal(QPoint(0, 0)), box_->size());
  }
  QString text(QAccessible::Text t) const override {
    return isValid() && t == QAccessible::Name ? box_->currentText() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessibleInterface* parent() const override {
    return box_ ? QAccessible::queryAccessibleInterface(box_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

 private:
  QPointer<QComboBox> box_;
};

// A drop-down named by its label; its chosen item is its value, its text and its one child
// while the list is closed (the open list is its child then, as the toolkit has it).
class LabelledDropDown : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit LabelledDropDown(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  ~LabelledDropDown() override {
    if (chosen_ != 0) QAccessible::deleteAccessibleInterface(chosen_);
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString readText() const override { return combo()->currentText(); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = listOpen();
    s.readOnly = true;
    return s;
  }
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    if (index != 0) return nullptr;
    if (listOpen()) return QAccessible::queryAccessibleInterface(combo()->view());
    if (chosen_ == 0) chosen_ = QAccessible::registerAccessibleInterface(new ChosenItem(combo()));
    return QAccessible::accessibleInterface(chosen_);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    return c != nullptr && c == child(0) ? 0 : -1;
  }
  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // A press while an action runs or a box is open has no queue to wait in: it is refused.
    if (action == showMenuAction() || action == pressAction()) {
      if (!GateClosed() && combo()->isEnabled()) combo()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
  bool listOpen() const { return combo()->view() != nullptr && combo()->view()->isVisible(); }
  mutable QAccessible::Id chosen_ = 0;
};

// Read-only text over the whole of what the program set, not over the cut text on screen.
class WholeTextField : public QAccessibleWidget, public ReadOnlyText {
 public:
  explicit WholeTextField(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString readText() const override { return widget()->property(kWholeTextProperty).toString(); }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return readText();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.readOnly = true;
    return s;
  }
};

// The frame of a tab control holds the bar and the pages. It hands its focus to the bar, so
// the toolkit would report it focused too, an unnamed stop beside the bar's page tab list; it
// is no stop of its own.
class TabControlFrame : public QAccessibleWidget {
 public:
  explicit TabControlFrame(QWidget* w) : QAccessibleWidget(w) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    s.focused = false;
    return s;
  }
};

QString WithoutMnemonic(QString text) {
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == '&') text.remove(i, 1);  // "&&" keeps one
  return text;
}

// One tab of a tab bar: it has no object of its own, so the bar's description owns it.
class TabOfBar : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabOfBar(QTabBar* bar, int index) : bar_(bar), index_(index) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const bool usable = bar_->isEnabled() && bar_->isTabEnabled(index_);
    const bool current = index_ == bar_->currentIndex();
    s.disabled = !usable;
    s.focusable = usable;
    s.selectable = true;
    s.selected = current;
    s.focused = current && bar_->hasFocus();
    s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    s.offscreen = s.invisible || !bar_->rect().intersects(bar_->tabRect(index_));
    return s;
  }
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect r = bar_->tabRect(index_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return WithoutMnemonic(bar_->tabText(index_));
    if (t == QAccessible::Description) return bar_->tabToolTip(index_);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessibleInterface* parent() const override {
    return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // A dimmed tab is not chosen; nor anything while an action runs or a box is open.
    if (action == pressAction() && isValid() && bar_->isTabEnabled(index_) && !GateClosed())
      bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

class TabBarWithStates : public QAccessibleWidget {
 public:
  explicit TabBarWithStates(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarWithStates() override {
    for (const auto& [index, id] : tabs_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= bar()->count()) return nullptr;
    auto found = tabs_.find(index);
    if (found != tabs_.end()) return QAccessible::accessibleInterface(found->second);
    auto* tab = new TabOfBar(bar(), index);
    tabs_[index] = QAccessible::registerAccessibleInterface(tab);
    return tab;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (const auto& [index, id] : tabs_)
      if (QAccessible::accessibleInterface(id) == child) return index;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
    const int index = bar()->tabAt(at);
    return index >= 0 ? child(index) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
  }
  // The bar is named by the tab in front, as a screen reader announces it.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && bar()->currentIndex() >= 0)
      return WithoutMnemonic(bar()->tabText(bar()->currentIndex()));
    return QAccessibleWidget::text(t);
  }

 private:
  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
  mutable std::map<int, QAccessible::Id> tabs_;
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
  if (kind == "tab-control") return new TabControlFrame(w);
  if (kind == "tab-bar") {
    if (auto* bar = qobject_cast<QTabBar*>(w)) return new TabBarWithStates(bar);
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
void MarkAccessibleTabBar(QWidget* w) {
  w->setProperty(kKindProperty, "tab-bar");
}
void MarkAccessibleTabControl(QWidget* w) {
  w->setProperty(kKindProperty, "tab-control");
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
