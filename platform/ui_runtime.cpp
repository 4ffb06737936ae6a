// Run-time core: callback names, definitions, the handle registry, the loop and its poll,
// panels (load, show, discard, modal dialogs, geometry), the wait cursor and the popups.
#include "platform/ui_runtime.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/serial.h"
#include "platform/ui_internal.h"
#include "platform/ui_testing.h"

namespace uirt {
namespace {

// Commits nobody polls are dropped beyond this many (the oldest first).
constexpr std::size_t kPollQueueCap = 32;

struct Runtime {
  std::map<std::string, UiCallback> callbacks;
  std::map<std::string, UiMenuCallback> menuCallbacks;
  std::vector<std::string> unresolved;
  std::vector<const std::vector<PanelDef>*> panelSets;
  std::vector<const std::vector<MenuBarDef>*> menuBarSets;
  std::map<int, std::unique_ptr<Panel>> panels;
  std::map<int, std::unique_ptr<MenuBar>> menuBars;
  std::unordered_map<QWidget*, std::pair<int, int>> editors;
  int nextHandle = 1;
  std::deque<std::pair<int, int>> pollQueue;
  std::vector<int> popups;  // modal dialogs, topmost last
  int callbackDepth = 0;    // callbacks of the system in progress (CallbackScope)
  int drawingOnly = 0;      // > 0 while UiProcessDrawEvents runs
  long polls = 0;           // calls of UiGetUserEvent (for benchmarks)
  bool quitRequested = false;
  bool inLoop = false;
  bool waitCursor = false;
  int screenHeight = 0, screenWidth = 0;
  PopupHandler popupHandler;
};

Runtime& rt() {
  static Runtime runtime;
  return runtime;
}

// Keeps the arguments alive for the application object's lifetime; Qt takes its own options
// out of them.
int appArgc = 1;
char appName[] = "qvspar";
std::vector<std::string> appArguments;
std::vector<char*> appArgv = {appName, nullptr};

// Qt's own command-line options, and whether each takes a value ("-style NAME" or
// "-style=NAME").
struct RuntimeOption {
  const char* name;
  bool takesValue;
};

constexpr RuntimeOption kRuntimeOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"qmljsdebugger", true},
    {"session", true},         {"display", true},
    {"geometry", true},        {"name", true},
    {"title", true},           {"visual", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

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
    if (rt().drawingOnly > 0) {
      // Asked for while a callback only lets drawing happen: handled once input is processed.
      CloseLater(handle_);
      return true;
    }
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

  // Repeats the close request at the next processing of events that is not drawing only.
  static void CloseLater(int handle) {
    Panel* p = FindPanel(handle);
    if (p == nullptr || !p->widget) return;
    QTimer::singleShot(0, p->widget, [handle] {
      Panel* pp = FindPanel(handle);
      if (pp == nullptr || !pp->widget) return;
      if (rt().drawingOnly > 0) {
        CloseLater(handle);
      } else {
        pp->widget->close();
      }
    });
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

const PanelDef* FindPanelDef(int resourceId) {
  for (auto it = rt().panelSets.rbegin(); it != rt().panelSets.rend(); ++it) {
    for (const PanelDef& def : **it) {
      if (def.resourceId == resourceId) return &def;
    }
  }
  return nullptr;
}

void ForgetPanelTree(int handle);

// Brings a shown window to the front (the offscreen platform has no stacking to change).
void Activate(QWidget* window) {
  if (QGuiApplication::platformName() != "offscreen") window->raise();
  window->activateWindow();
}

void ForgetControls(Panel* p) {
  for (auto& [id, c] : p->controls) {
    if (c->timer != nullptr) c->timer->stop();
    ForgetEditor(c->editor);
    if (c->tabs != nullptr) {
      // The pages are discarded with the panel.
      for (int page : c->pages) {
        Panel* pp = FindPanel(page);
        if (pp != nullptr) pp->hostPanel = 0;
      }
    }
  }
}

void ForgetPanelTree(int handle) {
  auto it = rt().panels.find(handle);
  if (it == rt().panels.end()) return;
  Panel* p = it->second.get();
  std::vector<int> children = p->children;
  for (int child : children) ForgetPanelTree(child);
  ForgetControls(p);
  if (p->menuBar != 0) rt().menuBars.erase(p->menuBar);
  auto& q = rt().pollQueue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](auto& e) { return e.first == handle; }), q.end());
  auto& pops = rt().popups;
  pops.erase(std::remove(pops.begin(), pops.end(), handle), pops.end());
  rt().panels.erase(it);
}

}  // namespace

Panel* FindPanel(int handle) {
  auto it = rt().panels.find(handle);
  return it == rt().panels.end() ? nullptr : it->second.get();
}

Control* FindControl(int panel, int control) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return nullptr;
  auto it = p->controls.find(control);
  return it == p->controls.end() ? nullptr : it->second.get();
}

MenuBar* FindMenuBar(int handle) {
  auto it = rt().menuBars.find(handle);
  return it == rt().menuBars.end() ? nullptr : it->second.get();
}

int LookUp(int panel, int control, Control** out) {
  Panel* p = FindPanel(panel);
  if (p == nullptr) return kUiBadHandle;
  auto it = p->controls.find(control);
  if (it == p->controls.end()) return kUiBadControl;
  *out = it->second.get();
  return kUiOk;
}

UiCallback ResolveCallback(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  auto it = rt().callbacks.find(name);
  if (it != rt().callbacks.end()) return it->second;
  rt().unresolved.push_back(name);
  return nullptr;
}

UiMenuCallback ResolveMenuCallback(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  auto it = rt().menuCallbacks.find(name);
  if (it != rt().menuCallbacks.end()) return it->second;
  rt().unresolved.push_back(name);
  return nullptr;
}

int NewHandle() {
  return rt().nextHandle++;
}

Panel* AddPanel(std::unique_ptr<Panel> panel) {
  Panel* p = panel.get();
  rt().panels[p->handle] = std::move(panel);
  return p;
}

MenuBar* AddMenuBar(std::unique_ptr<MenuBar> bar) {
  MenuBar* b = bar.get();
  rt().menuBars[b->handle] = std::move(bar);
  return b;
}

Panel* TopLevelOf(Panel* panel) {
  while (panel != nullptr && panel->parent != 0) panel = FindPanel(panel->parent);
  return panel;
}

bool ControlOfWidget(QWidget* widget, int* panel, int* control) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    auto it = rt().editors.find(w);
    if (it != rt().editors.end()) {
      *panel = it->second.first;
      *control = it->second.second;
      return true;
    }
  }
  return false;
}

void RememberEditor(QWidget* editor, int panel, int control) {
  if (editor != nullptr) rt().editors[editor] = {panel, control};
}

void ForgetEditor(QWidget* editor) {
  if (editor != nullptr) rt().editors.erase(editor);
}

CallbackScope::CallbackScope() {
  if (rt().callbackDepth++ == 0) rt().pollQueue.clear();
}

CallbackScope::~CallbackScope() {
  --rt().callbackDepth;
}

int Deliver(int panel, int control, int event, int data1, int data2) {
  Control* c = FindControl(panel, control);
  if (c == nullptr || c->callback == nullptr) return 0;
  CallbackScope scope;
  return c->callback(panel, control, event, data1, data2);
}

void Commit(int panel, int control) {
  {
    // A control without callback is an event of its own as well.
    CallbackScope scope;
    Deliver(panel, control, EVENT_COMMIT, 0, 0);
  }
  // The callback may have discarded the panel; such a commit is nobody's business any more.
  if (FindControl(panel, control) == nullptr) return;
  auto& q = rt().pollQueue;
  q.emplace_back(panel, control);
  while (q.size() > kPollQueueCap) q.pop_front();
}

Panel* FindPanelOfWidget(QWidget* window) {
  if (window == nullptr) return nullptr;
  for (auto& [handle, p] : rt().panels) {
    if (p->parent == 0 && p->widget == window) return p.get();
  }
  return nullptr;
}

bool BlockedByModal(int panel) {
  if (rt().popups.empty()) return false;
  Panel* top = TopLevelOf(FindPanel(panel));
  return top == nullptr || top->handle != rt().popups.back();
}

}  // namespace uirt

using namespace uirt;

// ---- Callback names and definitions ------------------------------------------------------

void UiRegisterCallback(const char* name, UiCallback callback) {
  if (name != nullptr) rt().callbacks[name] = callback;
}

void UiRegisterMenuCallback(const char* name, UiMenuCallback callback) {
  if (name != nullptr) rt().menuCallbacks[name] = callback;
}

void UiAddDefinitions(const std::vector<PanelDef>* panels,
                      const std::vector<MenuBarDef>* menuBars) {
  if (panels != nullptr) rt().panelSets.push_back(panels);
  if (menuBars != nullptr) rt().menuBarSets.push_back(menuBars);
}

std::vector<std::string> UiUnresolvedCallbacks() {
  return rt().unresolved;
}

const MenuBarDef* uirt::FindMenuBarDef(int resourceId) {
  for (auto it = rt().menuBarSets.rbegin(); it != rt().menuBarSets.rend(); ++it) {
    for (const MenuBarDef& def : **it) {
      if (def.resourceId == resourceId) return &def;
    }
  }
  return nullptr;
}

// ---- Loop ---------------------------------------------------------------------------------

namespace {

QtMessageHandler previousMessageHandler = nullptr;

// Qt ends the process with an abort when no window system can be reached (a display that is
// named but not there, a platform that does not exist). At that point nothing of the program
// exists yet, so the run-time's start ends the program as a failed start instead: the message
// on standard error and the status of a run-time that could not start.
void EndOnFailedStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousMessageHandler != nullptr)
    previousMessageHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type == QtFatalMsg) {
    std::fflush(stderr);
    std::_Exit(kUiFailed);
  }
}

// Every window carries the program's icon; the desktop entry's name lets a Wayland desktop
// match the windows to it.
void SetProgramIcon() {
  QIcon icon;
  for (const char* file : {":/icons/qvspar-48.png", ":/icons/qvspar-256.png"})
    if (QFileInfo::exists(QString::fromLatin1(file))) icon.addFile(QString::fromLatin1(file));
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("com.vantrel.QVSPAR"));
}

}  // namespace

int UiInit(int argc, char** argv) {
  if (QApplication::instance() != nullptr) return 0;
#if defined(__linux__)
  // Without any window system named there is nothing to try.
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr || *v == '\0';
  };
  if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) return kUiFailed;
#endif
  appArguments.clear();
  for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
    appArguments.emplace_back(argv[i]);
  if (appArguments.empty()) appArguments.emplace_back(appName);
  appArgv.clear();
  for (std::string& argument : appArguments) appArgv.push_back(argument.data());
  appArgv.push_back(nullptr);
  appArgc = static_cast<int>(appArguments.size());
  previousMessageHandler = qInstallMessageHandler(EndOnFailedStart);
  new QApplication(appArgc, appArgv.data());
  qInstallMessageHandler(previousMessageHandler);
  // The application object adopted the user's locale for the C library as well; numbers that
  // the C library writes or reads must not change with it.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // The windows draw their frames in the time the program waits for the sensor anyway.
  ComSetWaitHook(DrawFramesWhileWaiting);
  SetProgramIcon();
  InstallInputRules();
  ApplyRunTimeLanguage();
  return 0;
}

int UiRuntimeOptionLength(const std::string& argument) {
  // Qt reads "--style" as "-style" too.
  std::string option = argument;
  if (option.rfind("--", 0) == 0) option.erase(0, 1);
  if (option.size() < 2 || option[0] != '-') return 0;
  option.erase(0, 1);
  const std::size_t equals = option.find('=');
  const bool inlineValue = equals != std::string::npos;
  if (inlineValue) option.erase(equals);
  for (const RuntimeOption& o : kRuntimeOptions) {
    if (option != o.name) continue;
    if (inlineValue) return o.takesValue ? 1 : 0;
    return o.takesValue ? 2 : 1;
  }
  return 0;
}

int UiRunLoop() {
  rt().pollQueue.clear();
  if (QApplication::instance() == nullptr) return kUiFailed;
  if (!rt().quitRequested) {
    rt().inLoop = true;
    QApplication::exec();
    rt().inLoop = false;
  }
  rt().quitRequested = false;
  return 0;
}

void UiQuit() {
  rt().quitRequested = true;
  // exit(), not quit(): quit() first closes the windows, and a window whose close box is
  // routed to a control refuses that, which would cancel the quit.
  if (rt().inLoop) QCoreApplication::exit(0);
}

int UiGetUserEvent(int* panel, int* control) {
  ++rt().polls;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  auto& q = rt().pollQueue;
  if (q.empty()) return EVENT_NONE;
  auto [p, c] = q.front();
  q.pop_front();
  if (panel != nullptr) *panel = p;
  if (control != nullptr) *control = c;
  return EVENT_COMMIT;
}

long UiTestPollCount() {
  return rt().polls;
}

void UiProcessDrawEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  // Drawing only: the user's clicks, keys and close requests wait for the next poll or the loop,
  // so no other callback runs in the middle of the one that asked for the drawing.
  ++rt().drawingOnly;
  {
    // The caller wants the drawing now, not at the end of the frame.
    DrawNowScope now;
    DrawHeldFrames();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
  --rt().drawingOnly;
  // The input held back above must not wait for the window system's next event: some event
  // dispatchers look at their queue again only when woken.
  if (QAbstractEventDispatcher* dispatcher = QCoreApplication::eventDispatcher())
    dispatcher->wakeUp();
}

void UiSetWaitCursor(bool on) {
  if (on == rt().waitCursor || QApplication::instance() == nullptr) return;
  rt().waitCursor = on;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool UiGetWaitCursor() {
  return rt().waitCursor;
}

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
  ForgetPanelTree(panel);
  if (widget) {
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

// ---- Popups -------------------------------------------------------------------------------

namespace {

// The dialog's name filter: a type entry that already names its patterns in brackets stands as
// it is ("Customer parameters (*.par)"); bare patterns label themselves ("*.csv (*.csv)").
QString FileFilter(const PopupRequest& r) {
  QString types = QString::fromStdString(r.typeList.empty() ? r.pattern : r.typeList);
  if (types.contains('(')) return types;
  types.replace(';', ' ');
  if (types.isEmpty()) types = "*";
  return QString("%1 (%2)").arg(types, types);
}

// The extension of a pattern such as "*.par" ("par"); empty for "*" or several patterns.
QString PatternExtension(const std::string& pattern) {
  const QString p = QString::fromStdString(pattern);
  const QString rest = p.mid(2);
  if (!p.startsWith("*.") || rest.contains('*') || rest.contains(';')) return QString();
  return rest;
}

// The Qt file dialog, held to the request's freedom: without folder creation its file view is
// read-only; without other extensions a save gets the pattern's extension added when none was
// typed, and a file of another extension is not taken (the dialog opens again).
QString AskFileName(QWidget* parent, const PopupRequest& r) {
  const QString extension = PatternExtension(r.pattern);
  for (;;) {
    QFileDialog dialog(parent, QString::fromStdString(r.title), QString::fromStdString(r.directory),
                       FileFilter(r));
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, !r.freedom.createFolders);
    // A system's own dialog may offer new folders regardless; Qt's keeps to the read-only view.
    dialog.setOption(QFileDialog::DontUseNativeDialog, !r.freedom.createFolders);
    if (!r.freedom.otherExtensions && r.save) dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString chosen = dialog.selectedFiles().first();
    if (r.freedom.otherExtensions || extension.isEmpty() ||
        QFileInfo(chosen).suffix().compare(extension, Qt::CaseInsensitive) == 0)
      return chosen;
  }
}

PopupAnswer QtPopup(const PopupRequest& r) {
  PopupAnswer a;
  QWidget* parent = QApplication::activeWindow();
  QString title = QString::fromStdString(r.title), text = QString::fromStdString(r.text);
  switch (r.kind) {
    case PopupKind::Message:
      QMessageBox::information(parent, title, text, QMessageBox::Ok);
      break;
    case PopupKind::YesNo:
      a.result = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                         QMessageBox::Yes
                     ? 1
                     : 0;
      break;
    case PopupKind::FileSelect: {
      const QString chosen = AskFileName(parent, r);
      if (!chosen.isEmpty()) {
        a.path = chosen.toStdString();
        a.result = QFileInfo::exists(chosen) ? 1 : 2;
      }
      break;
    }
    case PopupKind::Print:
      a = QtPrintDialog(r);
      break;
  }
  return a;
}

PopupAnswer AskPopup(const PopupRequest& r) {
  if (rt().popupHandler) return rt().popupHandler(r);
  if (QApplication::instance() == nullptr) return PopupAnswer{};
  return QtPopup(r);
}

}  // namespace

PopupAnswer uirt::Ask(const PopupRequest& r) {
  return AskPopup(r);
}

void UiSetPopupHandler(PopupHandler handler) {
  rt().popupHandler = std::move(handler);
}

int UiMessagePopup(const std::string& title, const std::string& text) {
  AskPopup(PopupRequest{PopupKind::Message, title, text, "", "", "", false, {}});
  return 0;
}

int UiConfirmPopup(const std::string& title, const std::string& text) {
  return AskPopup(PopupRequest{PopupKind::YesNo, title, text, "", "", "", false, {}}).result == 1
             ? 1
             : 0;
}

int UiFileSelectPopup(const std::string& directory, const std::string& pattern,
                      const std::string& typeList, const std::string& title, bool save,
                      std::string* path, FileSelectFreedom freedom) {
  PopupAnswer a = AskPopup(
      PopupRequest{PopupKind::FileSelect, title, "", directory, pattern, typeList, save, freedom});
  if (a.result != 1 && a.result != 2) return 0;
  if (a.path.empty()) return 0;
  if (path != nullptr) *path = a.path;
  return a.result;
}
