// A small window set of its own for the run-time tests (not the program's windows) and a
// fixture that loads it on the offscreen platform and records every callback.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "support/temp_home.h"

namespace uitest {

enum : int {
  kMain = 9100,
  kPageOne = 9101,
  kPageTwo = 9102,
  kPageThree = 9103,
  kDialog = 9110,
  kMenuBar = 9200,
};

// Controls of kMain.
enum : int {
  kGo = 1,      // button with callback, caption "__Go & run"
  kStop = 2,    // button without callback
  kValue = 3,   // hot numeric, 0..100, step 0.5, 2 decimals
  kCount = 4,   // normal UInt16 numeric, no limits
  kStatus = 5,  // indicator string
  kUnit = 6,    // text message
  kMode = 7,    // hot ring A=10 B=20 C=30, B selected
  kPort = 8,    // ring slide 1..4
  kQuit = 9,    // close control, hidden
  kPower = 10,  // hot binary switch
  kGraph = 11,
  kTick = 12,    // timer, 20 ms, off at load
  kCanvas = 13,  // becomes the tab control
  kFilter = 14,  // hot ring with arrows
  kOrphan = 15,  // button whose callback nobody registered
  kDimmed = 16,  // button dimmed at load
};

// Menu bar entries.
enum : int { kFileMenu = 2, kFileQuit = 3, kOptionsMenu = 4, kOptionsLang = 5 };

// Controls of the pages and of the dialog.
enum : int { kPageValue = 1, kPageButton = 2, kDialogOk = 1 };

struct Record {
  int panel, control, event, data1, data2;
};

// Everything the callbacks saw, in order.
std::vector<Record>& Calls();
// Number of calls with this event (and control, when given).
int CountCalls(int event, int control = -1);

// Loads the window set once per program and gives each test a private settings home and a
// fresh record of calls; discards what the test loaded.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loads a top-level panel and remembers it for discarding.
  int Load(int resource);
  // Loads the main panel, shows it and lets it appear.
  int ShowMain();

  TempSettingsHome home_;
  std::vector<int> loaded_;
};

}  // namespace uitest
