// Panels as windows: loading from their definitions, showing, hiding and discarding, the
// modal dialogs, the close box and resizing, titles, sizes and places on the screen.
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/gui/ui_registry.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"

namespace uirt {
namespace {

// Panel window events: close box, resize.
class PanelFilter : public QObject {
 public:
  explicit PanelFilter(int handle, QObject* parent) : QObject(parent), handle_(handle) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) return onClose(static_cast<QCloseEvent*>(event));
    if (event->type() == QEvent::Resize) onResize(watched);
    // At most one frame a display refresh reaches the window system (ui_frames.cpp).
    if (event->type() == QEvent::UpdateRequest && static_cast<QWidget*>(watched)->isWindow())
      return !AdmitFrame(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  bool onClose(QCloseEvent* event) {
    Panel* p = FindPanel(handle_);
    if (p == nullptr || p->parent != 0) return false;
    int closeControl = p->def->closeControl;
    // The window itself stays: the close control, or the removal below, decides.
    event->ignore();
    // Asked for while a box is open (its own loop takes every event): refused, as the desktop
    // refuses it for a window behind a box. During an action the request waits in the queue.
    if (GateClosed()) return true;
    // The close control and the panel callback answer one event.
    CallbackScope scope;
    if (closeControl != 0) {
      // As if the close control was pressed (it may be hidden, as a quit button often is).
      Control* c = FindControl(handle_, closeControl);
      if (c != nullptr && !c->dimmed) Commit(handle_, closeControl);
      NotifyClose();
      return true;
    }
    NotifyClose();
    if (FindPanel(handle_) == nullptr) return true;
    // A dialog without close control is removed like its cancel would do.
    if (!rt().popups.empty() && rt().popups.back() == handle_) {
      UiRemovePopup();
    } else if (p->widget) {
      p->widget->hide();
    }
    return true;
  }

  // The panel callback hears of the close box after the close control has run.
  void NotifyClose() {
    Panel* p = FindPanel(handle_);
    if (p == nullptr || p->callback == nullptr) return;
    CallbackScope scope;
    p->callback(handle_, 0, EVENT_CLOSE, 0, 0);
  }

  void onResize(QObject* watched) {
    Panel* p = FindPanel(handle_);
    if (p == nullptr || p->parent != 0 || watched != p->widget.data()) return;
    QSize now = p->widget->size();
    if (now == p->knownSize) return;
    p->knownSize = now;
    if (p->callback == nullptr) return;
    CallbackScope scope;
    p->callback(handle_, 0, EVENT_PANEL_SIZE, 0, 0);
  }

  int handle_;
};

// The windows the program brought to the front, the latest last: where the window system has
// not told which one is active (as without a display), the latest of them still shown is.
std::vector<QPointer<QWidget>>& Activated() {
  static std::vector<QPointer<QWidget>> activated;
  return activated;
}

QWidget* LatestShownActivated(const QWidget* besides) {
  auto& activated = Activated();
  std::erase_if(activated, [](const QPointer<QWidget>& w) { return w.isNull(); });
  for (auto it = activated.rbegin(); it != activated.rend(); ++it)
    if (*it != besides && (*it)->isVisible()) return *it;
  return nullptr;
}

// The window a dialog is opened from: the dialog on top of the others, or else the window
// the user is in.
QWidget* OwnerOf(QWidget* dialog) {
  for (auto it = rt().popups.rbegin(); it != rt().popups.rend(); ++it) {
    Panel* p = FindPanel(*it);
    if (p != nullptr && p->widget && p->widget != dialog && p->widget->isVisible())
      return p->widget;
  }
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != dialog && active->isVisible()) return active;
  return LatestShownActivated(dialog);
}

// A dialog opens over the middle of the window it was opened from, at the size it was given,
// not where the window system would put a new window (a corner of the screen).
void CentreOverOwner(QWidget* dialog) {
  QWidget* owner = OwnerOf(dialog);
  if (owner == nullptr) return;
  if (QLayout* layout = dialog->layout()) layout->activate();
  dialog->move(owner->x() + (owner->width() - dialog->width()) / 2,
               owner->y() + (owner->height() - dialog->height()) / 2);
}

// Brings a shown window to the front (the offscreen platform has no stacking to change).
void Activate(QWidget* window) {
  std::erase(Activated(), QPointer<QWidget>(window));
  Activated().push_back(window);
  if (QGuiApplication::platformName() != "offscreen") window->raise();
  window->activateWindow();
}

}  // namespace
}  // namespace uirt

using namespace uirt;

// ---- Panels -------------------------------------------------------------------------------

int UiLoadPanel(int parent, int resourceId) {
  if (QApplication::instance() == nullptr) return kUiFailed;
  Panel* parentPanel = nullptr;
  if (parent != 0) {
    parentPanel = FindPanel(parent);
    if (parentPanel == nullptr) return kUiBadHandle;
  }
  const PanelDef* def = FindPanelDef(resourceId);
  if (def == nullptr) return kUiNoDefinition;

  auto panel = std::make_unique<Panel>();
  panel->handle = NewHandle();
  panel->def = def;
  panel->parent = parent;
  panel->title = def->title != nullptr ? def->title : "";
  panel->callback = ResolveCallback(def->callback);
  Panel* p = AddPanel(std::move(panel));
  if (!BuildPanelWidgets(p, parentPanel != nullptr ? parentPanel->widget.data() : nullptr)) {
    ForgetPanelTree(p->handle);
    return kUiFailed;
  }
  if (parentPanel != nullptr) parentPanel->children.push_back(p->handle);
  p->widget->installEventFilter(new PanelFilter(p->handle, p->widget));
  p->knownSize = p->widget->size();
  return p->handle;
}

int UiDiscardPanel(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return kUiBadHandle;
  if (p->hostPanel != 0) TabForgetPage(p);
  if (p->parent != 0) {
    Panel* parent = FindPanel(p->parent);
    if (parent != nullptr) std::erase(parent->children, panel);
  }
  QPointer<QWidget> widget = p->widget;
  const bool closesAWindow = p->parent == 0 && widget && widget->isVisible();
  ForgetPanelTree(panel);
  if (closesAWindow) {
    // A window on the screen hands the keyboard on as it closes; it is deleted later.
    NoteWindowClosing(widget, NextActiveWindow(widget));
    RetireWindow(widget, true);
  } else if (widget) {
    widget->hide();
    // Deleted later: the discard may come from a callback of one of its own widgets.
    widget->setParent(nullptr);
    widget->deleteLater();
  }
  return kUiOk;
}

int UiDisplayPanel(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  if (p->parent == 0) {
    FocusFirstField(p);
    KeepOnScreen(p);
  }
  p->widget->show();
  if (p->parent == 0) Activate(p->widget);
  return kUiOk;
}

int UiHidePanel(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  p->widget->hide();
  return kUiOk;
}

bool UiPanelVisible(int panel) {
  Panel* p = FindPanel(panel);
  return p != nullptr && p->widget && p->widget->isVisible();
}

int UiInstallPopup(int panel) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget || p->parent != 0) return kUiBadHandle;
  auto& pops = rt().popups;
  pops.erase(std::remove(pops.begin(), pops.end(), panel), pops.end());
  pops.push_back(panel);
  // Qt takes a new modality only when the window is shown anew.
  if (p->widget->isVisible() && p->widget->windowModality() != Qt::ApplicationModal)
    p->widget->hide();
  p->widget->setWindowModality(Qt::ApplicationModal);
  FocusFirstField(p);
  if (!p->shownBefore) CentreOverOwner(p->widget);
  KeepOnScreen(p);
  p->widget->show();
  Activate(p->widget);
  return kUiOk;
}

int UiRemovePopup() {
  if (rt().popups.empty()) return kUiFailed;
  int top = rt().popups.back();
  rt().popups.pop_back();
  return UiDiscardPanel(top);
}

int UiTopPopup() {
  return rt().popups.empty() ? 0 : rt().popups.back();
}

int UiSetPanelTitle(int panel, const std::string& title) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return kUiBadHandle;
  p->title = title;
  if (p->widget) {
    p->widget->setWindowTitle(QString::fromStdString(title));
    // Named by what it shows, like every control.
    p->widget->setAccessibleName(QString::fromStdString(title));
  }
  if (p->hostPanel != 0) TabFollowTitle(p);
  return kUiOk;
}

std::string UiGetPanelTitle(int panel) {
  Panel* p = FindPanel(panel);
  return p == nullptr ? std::string() : p->title;
}

int UiGetPanelSize(int panel, int* height, int* width) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  if (height != nullptr) *height = p->widget->height();
  if (width != nullptr) *width = p->widget->width();
  return kUiOk;
}

namespace {

// Resizes a panel; a panel whose notes wrap keeps the height that its lines need at that
// width, so no line of them is cut off.
void ResizePanel(Panel* p, int width, int height) {
  QLayout* layout = p->widget->layout();
  if (layout != nullptr && layout->hasHeightForWidth())
    height = std::max(height, layout->totalHeightForWidth(std::max(width, 1)));
  p->widget->resize(width, height);
}

}  // namespace

int UiSetPanelHeight(int panel, int height) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  if (height <= 0) return kUiFailed;
  ResizePanel(p, p->widget->width(), height);
  return kUiOk;
}

int UiSetPanelWidth(int panel, int width) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  if (width <= 0) return kUiFailed;
  ResizePanel(p, width, p->widget->height());
  return kUiOk;
}

namespace {

// Panel positions count from the top left corner of the screen that UiGetScreenSize measures
// (the primary one), which need not be the corner of the whole desktop.
QPoint ScreenOrigin() {
  if (rt().screenHeight > 0 && rt().screenWidth > 0) return QPoint(0, 0);
  QScreen* screen =
      QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
  return screen != nullptr ? screen->geometry().topLeft() : QPoint(0, 0);
}

}  // namespace

void uirt::KeepOnScreen(Panel* p) {
  if (p->shownBefore) return;
  p->shownBefore = true;
  // Its controls may have asked for more room since it was placed (texts set afterwards).
  if (QLayout* layout = p->widget->layout()) layout->activate();
  int screenHeight = 0, screenWidth = 0;
  UiGetScreenSize(&screenHeight, &screenWidth);
  const QPoint origin = ScreenOrigin();
  const QRect window = p->widget->geometry();
  int left = std::min(window.x() - origin.x(), screenWidth - window.width());
  int top = std::min(window.y() - origin.y(), screenHeight - window.height());
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (left != window.x() - origin.x() || top != window.y() - origin.y())
    p->widget->move(origin.x() + left, origin.y() + top);
}

void uirt::KeepWrappedLinesWhole(Panel* panel) {
  Panel* top = TopLevelOf(panel);
  if (top == nullptr || !top->widget) return;
  QLayout* layout = top->widget->layout();
  if (layout == nullptr || !layout->hasHeightForWidth()) return;
  const int old = top->widget->height();
  const int needed = layout->totalHeightForWidth(top->widget->width());
  if (needed <= old) return;
  top->widget->resize(top->widget->width(), needed);
  top->widget->move(top->widget->x(),
                    std::max(ScreenOrigin().y(), top->widget->y() - (needed - old) / 2));
}

int UiSetPanelLeft(int panel, int left) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  p->widget->move(ScreenOrigin().x() + left, p->widget->y());
  return kUiOk;
}

int UiSetPanelTop(int panel, int top) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  p->widget->move(p->widget->x(), ScreenOrigin().y() + top);
  return kUiOk;
}

int UiGetPanelPosition(int panel, int* left, int* top) {
  Panel* p = FindPanel(panel);
  if (p == nullptr || !p->widget) return kUiBadHandle;
  if (left != nullptr) *left = p->widget->x() - ScreenOrigin().x();
  if (top != nullptr) *top = p->widget->y() - ScreenOrigin().y();
  return kUiOk;
}

void UiGetScreenSize(int* height, int* width) {
  int h = rt().screenHeight, w = rt().screenWidth;
  if (h <= 0 || w <= 0) {
    QScreen* screen =
        QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
    QRect g = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    h = g.height();
    w = g.width();
  }
  if (height != nullptr) *height = h;
  if (width != nullptr) *width = w;
}

void UiSetScreenSizeOverride(int height, int width) {
  rt().screenHeight = height;
  rt().screenWidth = width;
}
