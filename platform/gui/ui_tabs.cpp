// The tab control grown from a canvas: child panels as pages labelled with their titles,
// page changes reported to the canvas callback with the new and the previous page. A dimmed
// tab that is current stays current (Qt would move away from it): its page is shown locked,
// and the index changes of Qt's move and of our restore never reach the callback.
// Also the named fonts made from the application font.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <map>

#include "platform/gui/ui_internal.h"

namespace uirt {
namespace {

std::map<std::string, QFont>& Fonts() {
  static std::map<std::string, QFont> fonts;
  return fonts;
}

// The tab bar's style with little room beside each title: eight titles then still fit, whole,
// on the bar of a window on a small screen.
// A tab control whose bar tells a screen reader which tabs are dimmed; the bar is marked before
// anything asks for its description.
// Its labels are drawn in the font the system names for them at the size of the text of the
// window around them (a window fitted to a scaled screen keeps its own font, and its tabs must
// read like the rest of it), smaller only where the bar could not show every title whole, and
// then not below the size the system named.
class TabControl : public QTabWidget {
  // A tab bar that tells the size it wants for a tab.
  class LabelBar : public QTabBar {
   public:
    using QTabBar::tabSizeHint;
  };

 public:
  explicit TabControl(QWidget* parent) : QTabWidget(parent), bar_(new LabelBar) {
    MarkAccessibleTabControl(this);
    MarkAccessibleTabBar(bar_);
    setTabBar(bar_);
  }
  void setLabelFont(const QFont& requested) {
    requested_ = requested;
    hasRequested_ = true;
    fitLabels();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTabWidget::resizeEvent(e);
    fitLabels();
  }

 private:
  // The width all titles take on the bar in `font`, each with the room the style gives it
  // beside its text.
  int titlesWidth(const QFont& font) const {
    const QFontMetrics now(bar_->font()), then(font);
    int total = 0;
    for (int i = 0; i < count(); ++i) {
      const QString title = QString(tabText(i)).remove('&');
      const int beside = bar_->tabSizeHint(i).width() - now.horizontalAdvance(title);
      total += beside + then.horizontalAdvance(title);
    }
    return total;
  }
  int WindowTextPixels() const { return QFontInfo(window()->font()).pixelSize(); }
  void fitLabels() {
    if (!hasRequested_ || fitting_) return;
    fitting_ = true;
    // The window's text size; smaller only as far as the bar needs to show every title whole,
    // and then not below the size the system asked for.
    const int windowText = WindowTextPixels();
    const int least = std::min(requested_.pixelSize(), windowText);
    QFont labels = requested_;
    for (int size = windowText; size >= least; --size) {
      labels.setPixelSize(size);
      if (size == least || titlesWidth(labels) <= width()) break;
    }
    if (tabBar()->font() != labels) tabBar()->setFont(labels);
    fitting_ = false;
  }

  LabelBar* bar_;
  QFont requested_;
  bool hasRequested_ = false;
  bool fitting_ = false;
};

class CompactTabStyle : public QProxyStyle {
 public:
  explicit CompactTabStyle(QStyle* base) : QProxyStyle(base) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 10;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Index changes that must not reach the system's callback.
struct MuteTabSignals {
  explicit MuteTabSignals(Control* c) : panel(c->panel), id(c->id) { ++c->tabSignalsMuted; }
  ~MuteTabSignals() {
    if (Control* c = FindControl(panel, id)) --c->tabSignalsMuted;
  }
  int panel, id;
};

// Index changes the system makes itself (selection, first page, removal) while they last; any
// other change is the user's and waits for an open input gate.
int systemTabChanges = 0;
struct SystemTabChange {
  SystemTabChange() { ++systemTabChanges; }
  ~SystemTabChange() { --systemTabChanges; }
  SystemTabChange(const SystemTabChange&) = delete;
  SystemTabChange& operator=(const SystemTabChange&) = delete;
};

void OnCurrentChanged(int panel, int id, int index) {
  Control* c = FindControl(panel, id);
  if (c == nullptr || c->tabSignalsMuted > 0) return;
  int page = index >= 0 && index < static_cast<int>(c->pages.size()) ? c->pages[index] : 0;
  if (page == c->activePage) return;
  if (systemTabChanges == 0 && GateClosed()) {
    // Chosen while an action runs or a box is open: the current page stays.
    MuteTabSignals mute(c);
    c->tabs->setCurrentIndex(TabIndexOf(c, c->activePage));
    return;
  }
  int previous = c->activePage;
  c->activePage = page;
  Deliver(panel, id, EVENT_TAB_CHANGED, page, previous);
}

// The tab control of the pair, or the error code.
int Tabs(int panel, int control, Control** out) {
  int r = LookUp(panel, control, out);
  if (r != kUiOk) return r;
  return (*out)->tabs != nullptr ? kUiOk : kUiBadAttribute;
}

}  // namespace

int TabIndexOf(Control* c, int page) {
  auto it = std::find(c->pages.begin(), c->pages.end(), page);
  return it == c->pages.end() ? -1 : static_cast<int>(it - c->pages.begin());
}

bool TabPageDimmed(Control* c, int page) {
  return std::find(c->dimmedPages.begin(), c->dimmedPages.end(), page) != c->dimmedPages.end();
}

void TabFollowTitle(Panel* page) {
  Control* c = FindControl(page->hostPanel, page->hostControl);
  if (c == nullptr || c->tabs == nullptr) return;
  int i = TabIndexOf(c, page->handle);
  if (i >= 0) c->tabs->setTabText(i, QtCaption(page->title));
}

void TabForgetPage(Panel* page) {
  Control* c = FindControl(page->hostPanel, page->hostControl);
  page->hostPanel = page->hostControl = 0;
  if (c == nullptr || c->tabs == nullptr) return;
  int i = TabIndexOf(c, page->handle);
  if (i < 0) return;
  c->pages.erase(c->pages.begin() + i);
  std::erase(c->dimmedPages, page->handle);
  if (c->activePage == page->handle) c->activePage = 0;
  // Removing the current page lets Qt choose another; that is a change the system makes.
  SystemTabChange own;
  c->tabs->removeTab(i);
}

const QFont* MetaFont(const std::string& name) {
  auto it = Fonts().find(name);
  return it == Fonts().end() ? nullptr : &it->second;
}

}  // namespace uirt

using namespace uirt;

int UiTabFromCanvas(int panel, int control) {
  Control* c = nullptr;
  int r = LookUp(panel, control, &c);
  if (r != kUiOk) return r;
  if (c->tabs != nullptr) return kUiOk;
  if (c->kind != CtrlKind::Canvas) return kUiBadAttribute;
  Panel* p = FindPanel(panel);
  QWidget* canvas = c->outer;
  auto* tabs = new TabControl(p->widget);
  tabs->setAccessibleName(canvas->accessibleName());
  tabs->setElideMode(Qt::ElideRight);
  tabs->setUsesScrollButtons(true);
  auto* compact = new CompactTabStyle(QStyleFactory::create(QApplication::style()->name()));
  // Owned by the tab control, which deletes its bar before it: the bar never outlives it.
  compact->setParent(tabs);
  tabs->tabBar()->setStyle(compact);
  const ControlDef& d = *c->def;
  // The tab control takes the canvas's cell; removing the canvas deletes its layout item.
  p->grid->removeWidget(canvas);
  p->grid->addWidget(tabs, d.row, d.column, std::max(1, d.rowSpan), std::max(1, d.columnSpan));
  ForgetEditor(canvas);
  canvas->hide();
  canvas->deleteLater();
  c->outer = tabs;
  c->editor = tabs;
  c->tabs = tabs;
  RememberEditor(tabs, panel, control);
  tabs->setVisible(!c->hidden);
  ApplyDimmed(c);
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs,
                   [panel, control](int index) { OnCurrentChanged(panel, control, index); });
  return kUiOk;
}

int UiTabSetStretch(int panel, int control, bool stretch) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  if (r != kUiOk) return r;
  // Stretched tabs share the whole bar (a tab widget gives its bar the full width only in
  // document mode); when they do not fit they are elided and, at the last, scroll. Either way
  // the bar never asks for more width than the window was given.
  c->tabs->setDocumentMode(stretch);
  c->tabs->tabBar()->setExpanding(stretch);
  c->tabs->setElideMode(Qt::ElideRight);
  c->tabs->setUsesScrollButtons(true);
  return kUiOk;
}

int UiTabInsertPanel(int panel, int control, int index, int tabPanel) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  if (r != kUiOk) return r;
  Panel* page = FindPanel(tabPanel);
  if (page == nullptr || !page->widget || page->parent != panel) return kUiBadHandle;
  if (page->hostPanel != 0) return kUiFailed;
  int n = static_cast<int>(c->pages.size());
  if (index < -1 || index > n) return kUiFailed;
  int at = index == -1 ? n : index;
  c->pages.insert(c->pages.begin() + at, tabPanel);
  page->hostPanel = panel;
  page->hostControl = control;
  page->widget->setAutoFillBackground(true);
  // Qt reports the first page as current; any other insert only shifts indices.
  SystemTabChange own;
  c->tabs->insertTab(at, page->widget, QtCaption(page->title));
  return kUiOk;
}

int UiTabSetActivePanel(int panel, int control, int tabPanel) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  if (r != kUiOk) return r;
  int i = TabIndexOf(c, tabPanel);
  if (i < 0) return kUiBadHandle;
  if (c->activePage == tabPanel) return kUiOk;
  // Qt selects a disabled tab when asked by the program, which is what the system wants here.
  SystemTabChange own;
  c->tabs->setCurrentIndex(i);
  return kUiOk;
}

int UiTabGetActivePanel(int panel, int control) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  return r != kUiOk ? r : c->activePage;
}

int UiTabSetDimmed(int panel, int control, int tabPanel, bool dimmed) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  if (r != kUiOk) return r;
  int i = TabIndexOf(c, tabPanel);
  if (i < 0) return kUiBadHandle;
  std::erase(c->dimmedPages, tabPanel);
  if (dimmed) c->dimmedPages.push_back(tabPanel);
  {
    MuteTabSignals mute(c);
    int current = c->tabs->currentIndex();
    c->tabs->setTabEnabled(i, !dimmed);
    if (c->tabs->currentIndex() != current) c->tabs->setCurrentIndex(current);
  }
  // The style draws the current tab's label as usable even when the tab is not; a dimmed
  // tab's label is greyed in every state, from its first showing.
  QTabBar* bar = c->tabs->tabBar();
  bar->setTabTextColor(
      i, dimmed ? bar->palette().color(QPalette::Disabled, QPalette::WindowText) : QColor());
  Panel* page = FindPanel(tabPanel);
  if (page != nullptr && page->widget) page->widget->setEnabled(!dimmed);
  return kUiOk;
}

bool UiTabGetDimmed(int panel, int control, int tabPanel) {
  Control* c = nullptr;
  return Tabs(panel, control, &c) == kUiOk && TabPageDimmed(c, tabPanel);
}

int UiTabSetLabelFont(int panel, int control, const std::string& fontName) {
  Control* c = nullptr;
  int r = Tabs(panel, control, &c);
  if (r != kUiOk) return r;
  const QFont* font = MetaFont(fontName);
  if (font == nullptr) return kUiFailed;
  static_cast<TabControl*>(c->tabs)->setLabelFont(*font);
  return kUiOk;
}

// The system's font sizes are pixel heights (the windows are designed in pixels), not points.
int UiCreateMetaFont(const std::string& name, int pixelSize, bool bold, bool italic, bool underline,
                     bool strikeOut) {
  if (name.empty() || pixelSize <= 0 || QApplication::instance() == nullptr) return kUiFailed;
  QFont font = QApplication::font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeOut);
  Fonts()[name] = font;
  return kUiOk;
}

int UiGetMetaFontSize(const std::string& name) {
  const QFont* font = MetaFont(name);
  return font == nullptr ? kUiFailed : font->pixelSize();
}
