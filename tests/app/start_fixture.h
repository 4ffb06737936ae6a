// Fixtures of the start-window tests: a private settings home with an empty ports folder,
// scripted popups, and a start window opened the way start-up opens it (in demo mode or with
// a simulated sensor). Helpers run a measurement and stop it from inside its own poll.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/QVSB_STAR.h"
#include "app/productinfo.h"
#include "common/QVSB_PROG.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/program_setup.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_START.h"

namespace start_test {

inline void InitUi() {
  program_setup::InitProgramUi("qvspar-test");
}

// The lines of a file, each without its CR LF; `crlf` tells whether every line had one.
inline std::vector<std::string> ReadLines(const std::string& path, bool* crlf = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::string> lines;
  bool allCrlf = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      allCrlf = false;
      lines.push_back(text.substr(start));
      break;
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    else
      allCrlf = false;
    lines.push_back(line);
    start = end + 1;
  }
  if (crlf) *crlf = allCrlf;
  return lines;
}

// The value part of a value line ("    17;123,45" -> "123,45").
inline std::string ValueOf(const std::string& line) {
  return line.substr(line.find(';') + 1);
}

class StartWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitUi();
    ports_ = home_.makePortsFolder();
    glb_system = {0, 1, -1, -1};
    glb_demo_mode = 0;
    STA_ZeilenProDatei = STA_ZEILEN_PRO_DATEI;
    STA_MaxFolgeDateien = STA_MAX_FOLGEDATEIEN;
    INI_LeseSprachDatei(0, glb_texte);
  }

  void TearDown() override {
    STA_SchliesseAufzeichnung();
    while (UiTopPopup() != 0) UiRemovePopup();
    if (glb_system.start_panel > 0) UiDiscardPanel(glb_system.start_panel);
    glb_system.start_panel = -1;
    for (int port = 1; port <= 10; ++port) CloseCom(port);
    UiSetWaitCursor(false);
  }

  // Connects as start-up does (the sensor, or demo mode with its warning) and opens the start
  // window; the value display is set up for the device type.
  void OpenStartWindow() {
    ASSERT_EQ(STA_VerbindeOderDemo(), 0);
    ASSERT_EQ(STA_OeffneStartPanel(0, -1, &glb_system.start_panel, 0), 0);
    PRG_SkaliereMesswertAnzeigen();
    panel_ = glb_system.start_panel;
  }

  // Starts a sensor simulator at COM`port` of the private ports folder.
  std::unique_ptr<SimulatedSensor> Sensor(int port, const std::vector<std::string>& args = {}) {
    auto sensor = std::make_unique<SimulatedSensor>(ports_, port, args);
    EXPECT_TRUE(sensor->running());
    return sensor;
  }

  // Presses Start and, from inside the measurement's poll, calls `until` at every pass until it
  // returns true; then presses Stop. Returns when the measurement has ended.
  void Measure(std::function<bool()> until) {
    auto active = std::make_shared<bool>(true);
    UiTestAfter(0.0, Poller{active, std::move(until), panel_});
    EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_START));
    *active = false;  // a check still pending after the end does nothing
  }

  struct Poller {
    std::shared_ptr<bool> active;
    std::function<bool()> until;
    int panel;
    void operator()() const {
      if (!*active) return;
      if (until())
        UiTestOperate(panel, STARTPANEL_STOP);
      else
        UiTestAfter(0.0, *this);
    }
  };

  // Measures until at least `count` values went into the open recording file.
  void MeasureValues(int count) {
    Measure([count] { return AnzahlZeilen > count; });
  }

  // Chooses `path` in the save dialog of the recording button.
  bool ChooseRecordingFile(const std::string& path) {
    popups_.answerFile(2, path);
    return UiTestOperate(panel_, STARTPANEL_SPEICHERN);
  }

  std::string Status() const {
    std::string text;
    UiGetCtrlString(panel_, STARTPANEL_MELDUNG, &text);
    return text;
  }

  double ShownValue() const {
    double value = 0;
    UiGetCtrlDouble(panel_, STARTPANEL_MESSWERT, &value);
    return value;
  }

  TempSettingsHome home_;
  ScriptedPopups popups_;
  std::string ports_;
  int panel_ = -1;
};

}  // namespace start_test
