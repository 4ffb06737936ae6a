// Start of the run-time and its event loop: the application object and Qt's own options, the
// loop, its non-waiting poll, drawing without input, and the wait cursor.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QStyleFactory>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/ui_registry.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"

using namespace uirt;

namespace {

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
  if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM")) {
    // Started from a console or a service: say why nothing appears.
    std::fprintf(stderr,
                 "qvspar: no display to show its windows on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set); start it on a graphical desktop.\n");
    return kUiFailed;
  }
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
  InstallInputGate();
  InstallAccessibleDescriptions();
  InstallRunTimeNotices();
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
  if (QCoreApplication::instance() != nullptr) {
    // The caller asks for the user's input: it may reach the windows now.
    InputPollScope open;
    QCoreApplication::processEvents();
  }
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
  // Drawing only: the user's clicks, keys and close requests stay queued for when the action
  // ends, so no other callback runs in the middle of the one that asked for the drawing.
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

void uirt::ShowWaitCursor(bool on) {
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
