// Frame pacing: a window's drawing reaches the window system at most once per display frame,
// and where the program waits for the sensor anyway, it is done in that wait.
//
// Qt asks a top-level window to paint with an update request after any change. A loop that
// changes a value and a graph hundreds or thousands of times a second would otherwise paint,
// flush and wait for the window system at every change. Here an update request that comes
// less than a frame after the window's last frame is held back. Qt sends no further request
// while one is held, so the held one paints everything changed meanwhile. It is handed over
// at the first moment after the frame's end at which a wait for received bytes leaves time for
// the drawing (the serial wait hook), or by a timer shortly after the frame's end, which any
// processing of events runs (the measurement loop's poll as well).
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gui/ui_internal.h"

namespace uirt {
namespace {

// About sixty frames a second, the refresh rate of common displays.
constexpr qint64 kFrameNs = 1'000'000'000 / 60;
// While the program talks to the sensor, how long after its frame's end a held request may
// wait for a serial wait to be drawn in; a measurement pass is shorter, so a frame of the live
// display nearly always finds one. Without serial waits the frame is drawn at its end.
constexpr qint64 kGraceNs = 4'000'000;

struct WindowFrames {
  QPointer<QWidget> window;
  QElapsedTimer lastFrame;
  QTimer* frameEnd = nullptr;  // child of the window: goes with it
  qint64 costNs = 0;           // what its last held frame took to draw
  long frames = 0;             // frames drawn so far
  bool held = false;
};

std::unordered_map<QWidget*, WindowFrames>& Windows() {
  static std::unordered_map<QWidget*, WindowFrames> windows;
  return windows;
}

int drawNowDepth = 0;
bool delivering = false;
QElapsedTimer sinceSerialWait;  // since a serial wait last offered its time

// Indicators whose value waits for their window's next frame, by panel and control.
std::vector<std::pair<int, int>>& PendingValues() {
  static std::vector<std::pair<int, int>> pending;
  return pending;
}

// Hands the held request over: Qt paints what changed since the window's last frame.
void Deliver(WindowFrames& f) {
  f.held = false;
  f.frameEnd->stop();
  if (!f.window) return;
  QElapsedTimer drawing;
  drawing.start();
  delivering = true;
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(f.window, &request);
  delivering = false;
  f.costNs = drawing.nsecsElapsed();
}

// The windows with a held request, taken before any is drawn: the map's entries stay where
// they are when drawing adds a window, its iteration would not.
std::vector<WindowFrames*> HeldFrames() {
  std::vector<WindowFrames*> held;
  for (auto& [window, f] : Windows())
    if (f.held) held.push_back(&f);
  return held;
}

WindowFrames& FramesOf(QWidget* window) {
  auto [it, added] = Windows().try_emplace(window);
  WindowFrames& f = it->second;
  if (added) {
    f.window = window;
    f.frameEnd = new QTimer(window);
    f.frameEnd->setSingleShot(true);
    f.frameEnd->setTimerType(Qt::PreciseTimer);
    QObject::connect(f.frameEnd, &QTimer::timeout, window, [window] {
      auto found = Windows().find(window);
      if (found != Windows().end() && found->second.held) Deliver(found->second);
    });
    QObject::connect(window, &QObject::destroyed, [window] { Windows().erase(window); });
  }
  return f;
}

}  // namespace

bool AdmitFrame(QWidget* window) {
  WindowFrames& f = FramesOf(window);
  const bool frameOver = !f.lastFrame.isValid() || f.lastFrame.nsecsElapsed() >= kFrameNs;
  if (delivering || drawNowDepth > 0 || frameOver) {
    if (f.held) {
      f.held = false;
      f.frameEnd->stop();
    }
    f.lastFrame.start();
    ++f.frames;
    ShowPendingValues(window);
    return true;
  }
  if (!f.held) {
    f.held = true;
    const bool talking = sinceSerialWait.isValid() && sinceSerialWait.nsecsElapsed() < kFrameNs;
    const qint64 leftNs = kFrameNs + (talking ? kGraceNs : 0) - f.lastFrame.nsecsElapsed();
    f.frameEnd->start(static_cast<int>(std::max<qint64>(1, (leftNs + 999'999) / 1'000'000)));
  }
  return false;
}

void ShowPendingValues(QWidget* window) {
  auto& pending = PendingValues();
  std::erase_if(pending, [window](const std::pair<int, int>& entry) {
    Control* c = FindControl(entry.first, entry.second);
    if (c == nullptr || !c->valuePending) return true;
    if (c->spin->window() != window) return false;
    ShowPendingValue(c);
    return true;
  });
}

void ShowAllPendingValues() {
  auto& pending = PendingValues();
  for (const auto& [panel, control] : pending)
    if (Control* c = FindControl(panel, control)) ShowPendingValue(c);
  pending.clear();
}

long FramesDrawn(QWidget* window) {
  auto found = Windows().find(window);
  return found == Windows().end() ? 0 : found->second.frames;
}

void DrawHeldFrames() {
  for (WindowFrames* f : HeldFrames()) Deliver(*f);
}

double DrawFramesWhileWaiting(double spareSeconds) {
  sinceSerialWait.start();
  if (delivering || drawNowDepth > 0) return -1;
  const qint64 spareNs = static_cast<qint64>(spareSeconds * 1e9);
  qint64 askAgainNs = -1;
  for (WindowFrames* f : HeldFrames()) {
    const qint64 leftNs = kFrameNs - f->lastFrame.nsecsElapsed();
    if (leftNs <= 0) {
      if (f->costNs <= spareNs) Deliver(*f);
    } else if (leftNs + f->costNs <= spareNs) {
      // Its frame ends while the bytes are still on their way: drawn then.
      askAgainNs = askAgainNs < 0 ? leftNs : std::min(askAgainNs, leftNs);
    }
  }
  return askAgainNs < 0 ? -1.0 : static_cast<double>(askAgainNs) / 1e9;
}

void ShowWithNextFrame(Control* c, double value) {
  QDoubleSpinBox* spin = c->spin;
  // Held as the spin box would hold it: rounded to its decimals, then within its limits.
  double held = QString::number(value, 'f', spin->decimals()).toDouble();
  held = std::clamp(held, spin->minimum(), spin->maximum());
  if (!spin->isVisible()) {
    c->valuePending = false;
    QSignalBlocker block(spin);
    spin->setValue(held);
    return;
  }
  if (!c->valuePending) PendingValues().emplace_back(c->panel, c->id);
  c->valuePending = true;
  c->pendingValue = held;
  // Asks the window for a frame; the value goes into the spin box when it comes.
  spin->update();
}

void ShowPendingValue(Control* c) {
  if (!c->valuePending) return;
  c->valuePending = false;
  QSignalBlocker block(c->spin);
  c->spin->setValue(c->pendingValue);
}

DrawNowScope::DrawNowScope() {
  ++drawNowDepth;
}

DrawNowScope::~DrawNowScope() {
  --drawNowDepth;
}

}  // namespace uirt
