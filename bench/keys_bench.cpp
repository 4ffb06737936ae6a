// What the keyboard rules cost in the parameter window (demo mode, offscreen): an Alt letter
// that nobody carries (every control of the window searched) against a typed digit, and a
// button press that first takes over a typed value against the same press with nothing typed
// (Read parameters, which does nothing in demo mode but refresh the window).
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "para_window_setup.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "settings/QVSB_INI.h"
#include "support/scripted_popups.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_PARA.h"

Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

namespace {

using Clock = std::chrono::steady_clock;

// One key through Qt's window-system entry (shortcuts first) to the focused widget.
void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return;
  if (qt_sendShortcutOverrideEvent(focus, 0, key, mods, text, false, 1)) return;
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(focus, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  if (QWidget* now = QApplication::focusWidget()) QApplication::sendEvent(now, &release);
}

// Median microseconds of `runs` calls of `step`.
template <typename Step>
double MedianMicros(int runs, Step step) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    step();
    t.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace

int main() {
  TempSettingsHome home;
  static char name[] = "keys_bench";
  StartParaWindowUi(name);
  ScriptedPopups popups;
  INI_LeseSprachDatei(1, glb_texte);
  glb_system = {1, 3, UiLoadPanel(0, 990), 0};
  glb_demo_mode = 1;
  glbParameter = glbParameterDemo;
  B_PPAN_OeffneParaPanel();
  UiTestProcessFor(0.1);
  const int q1 = B_PPAN_Panel(OUTPUT_Q1);
  UiSetActiveCtrl(q1, OUTPUT_Q1_HYSTERESIS);

  constexpr int kRuns = 2000;
  const double digit = MedianMicros(kRuns,
                                    [] {
                                      Key(Qt::Key_1, Qt::NoModifier, "1");
                                      Key(Qt::Key_Backspace, Qt::NoModifier, QString());
                                    }) /
                       2;
  const double nobody = MedianMicros(kRuns, [] { Key(Qt::Key_X, Qt::AltModifier, QString()); });
  const double press = MedianMicros(200, [q1] {
    UiSetActiveCtrl(q1, OUTPUT_Q1_HYSTERESIS);
    Key(Qt::Key_1, Qt::NoModifier, "1");
    // Read parameters (demo mode: nothing to read) takes the typed value over first.
    UiTestOperate(B_PPAN_Panel(B_PARA), B_PARA_LESEN);
  });
  const double plainPress = MedianMicros(200, [q1] {
    UiSetActiveCtrl(q1, OUTPUT_Q1_HYSTERESIS);
    UiTestOperate(B_PPAN_Panel(B_PARA), B_PARA_LESEN);
  });

  std::printf("%-52s %8.1f us\n", "typed digit in a field (baseline)", digit);
  std::printf("%-52s %8.1f us   ratio %5.1f\n", "Alt letter nobody carries (searched, eaten)",
              nobody, nobody / digit);
  std::printf("%-52s %8.1f us\n", "press with nothing typed (Read, demo mode)", plainPress);
  std::printf("%-52s %8.1f us   ratio %5.2f to the plain press\n",
              "press after a typed digit (taken over first)", press, press / plainPress);
  B_PPAN_ParametrierungBeenden(B_PPAN_Panel(B_PARA), B_PARA_ENDE, EVENT_COMMIT, 0, 0);
  return 0;
}
