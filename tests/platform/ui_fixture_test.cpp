// The test window set and the recording callbacks shared by the ui_*_test files.
#include "platform/ui_fixture.h"

namespace uitest {
namespace {

using K = CtrlKind;
using M = CtrlMode;
using D = CtrlData;

// Defines the test windows and menu as static tables, registers callbacks under the names those
// tables use, and writes one record per callback into this vector. SetUp hands the tables to the
// runtime, a test loads panels through Load or ShowMain, and the runtime's calls come back through
// the three recorders below. Tests read the result through Calls and CountCalls. The vector is
// shared by the whole program and has no lock, so it outlives each fixture object and must be
// emptied between tests.
std::vector<Record> calls;

// Serves both "t_record" and "t_panel", so control and panel callbacks land in one sequence and
// their relative order can be checked.
int Recorder(int panel, int control, int event, int data1, int data2) {
  calls.push_back({panel, control, event, data1, data2});
  return 0;
}

// Menu callbacks carry no event, so the negated menu bar id takes its place: choosing kFileQuit is
// stored as control 3, event -9200. CountCalls(-9200, 3) then finds it.
void MenuRecorder(int menuBar, int item, int panel) {
  calls.push_back({panel, item, -menuBar, 0, 0});
}

// Keeps the event but stores zeros for the two data values, unlike Recorder.
int CloseDialog(int panel, int control, int event, int, int) {
  calls.push_back({panel, control, event, 0, 0});
  // The record is added before the popup goes, so the commit stands ahead of anything that closing
  // may trigger. Other events are recorded and leave the dialog open.
  if (event == EVENT_COMMIT) UiRemovePopup();
  return 0;
}

// The runtime is given the address of this table, so it is a function-local static that lives
// until the program ends. Designated fields must stay in the order the struct declares them.
// Control ids are unique within one panel only: kGo and kDialogOk are both 1. initialIndex counts
// from zero, so index 1 of kMode selects B with value 20, and index 2 of kPort selects "3". In
// kCount the maximum of -1 lies below the minimum of 0, which stands for a numeric without limits.
const std::vector<PanelDef>& Panels() {
  static const std::vector<PanelDef> panels = {
      {kMain,
       "T_MAIN",
       "Main window",
       400,
       600,
       kQuit,
       "t_panel",
       {
           {.id = kGo,
            .constant = "T_GO",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "__Go & run",
            .row = 0,
            .column = 0},
           {.id = kStop,
            .constant = "T_STOP",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = nullptr,
            .label = "S__top",
            .row = 0,
            .column = 1},
           {.id = kValue,
            .constant = "T_VALUE",
            .kind = K::Numeric,
            .mode = M::Hot,
            .data = D::Double,
            .callback = "t_record",
            .label = "__Value:",
            .row = 1,
            .column = 0,
            .value = 12.5,
            .minimum = 0,
            .maximum = 100,
            .increment = 0.5,
            .precision = 2},
           {.id = kCount,
            .constant = "T_COUNT",
            .kind = K::Numeric,
            .mode = M::Normal,
            .data = D::UInt16,
            .callback = nullptr,
            .label = "Count:",
            .row = 1,
            .column = 1,
            .value = 3,
            .minimum = 0,
            .maximum = -1},
           {.id = kStatus,
            .constant = "T_STATUS",
            .kind = K::String,
            .mode = M::Indicator,
            .data = D::String,
            .callback = nullptr,
            .label = "Status",
            .row = 2,
            .column = 0,
            .text = "ready"},
           {.id = kUnit,
            .constant = "T_UNIT",
            .kind = K::TextMessage,
            .mode = M::Indicator,
            .data = D::String,
            .callback = nullptr,
            .label = nullptr,
            .row = 2,
            .column = 1,
            .text = "mm"},
           {.id = kMode,
            .constant = "T_MODE",
            .kind = K::Ring,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Mode:",
            .row = 3,
            .column = 0,
            .items = {{"A", 10}, {"B", 20}, {"C", 30}},
            .initialIndex = 1},
           {.id = kPort,
            .constant = "T_PORT",
            .kind = K::RingSlide,
            .mode = M::Normal,
            .data = D::Int,
            .callback = nullptr,
            .label = "Port",
            .row = 3,
            .column = 1,
            .items = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}},
            .initialIndex = 2},
           {.id = kQuit,
            .constant = "T_QUIT",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Quit",
            .row = 4,
            .column = 0,
            .hidden = true},
           {.id = kPower,
            .constant = "T_POWER",
            .kind = K::BinarySwitch,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Power",
            .row = 4,
            .column = 1,
            .onText = "On",
            .offText = "Off",
            .onValue = 1,
            .offValue = 0},
           {.id = kGraph,
            .constant = "T_GRAPH",
            .kind = K::Graph,
            .mode = M::Indicator,
            .data = D::None,
            .callback = nullptr,
            .label = nullptr,
            .row = 5,
            .column = 0,
            .rowSpan = 2,
            .columnSpan = 1,
            .xName = "time",
            .yName = "distance",
            .xMin = 0,
            .xMax = 100,
            .yMin = 0,
            .yMax = 1000},
           {.id = kTick,
            .constant = "T_TICK",
            .kind = K::Timer,
            .mode = M::Normal,
            .data = D::None,
            .callback = "t_record",
            .label = nullptr,
            .interval = 0.02,
            .timerEnabled = false},
           {.id = kCanvas,
            .constant = "T_CANVAS",
            .kind = K::Canvas,
            .mode = M::Hot,
            .data = D::None,
            .callback = "t_record",
            .label = nullptr,
            .row = 5,
            .column = 1,
            .rowSpan = 2,
            .columnSpan = 1},
           {.id = kFilter,
            .constant = "T_FILTER",
            .kind = K::RingArrows,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Filter",
            .row = 7,
            .column = 0,
            .items = {{"off", 0}, {"low", 1}, {"high", 2}}},
           {.id = kOrphan,
            .constant = "T_ORPHAN",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_nobody_registered_this",
            .label = "Orphan",
            .row = 7,
            .column = 1},
           {.id = kDimmed,
            .constant = "T_DIMMED",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Dimmed",
            .row = 8,
            .column = 0,
            .dimmed = true},
       }},
      {kPageOne,
       "T_PAGE1",
       "Page one",
       200,
       300,
       0,
       nullptr,
       {
           {.id = kPageValue,
            .constant = "T_P1_VALUE",
            .kind = K::Numeric,
            .mode = M::Normal,
            .data = D::Double,
            .callback = nullptr,
            .label = "Level",
            .row = 0,
            .column = 0,
            .minimum = 0,
            .maximum = 10},
           {.id = kPageButton,
            .constant = "T_P1_BUTTON",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_record",
            .label = "Apply",
            .row = 1,
            .column = 0},
       }},
      {kPageTwo,
       "T_PAGE2",
       "Page two",
       200,
       300,
       0,
       nullptr,
       {
           {.id = kPageValue,
            .constant = "T_P2_VALUE",
            .kind = K::Numeric,
            .mode = M::Normal,
            .data = D::Double,
            .callback = nullptr,
            .label = "Gain",
            .row = 0,
            .column = 0,
            .minimum = 0,
            .maximum = 10},
       }},
      {kPageThree, "T_PAGE3", "Page three", 200, 300, 0, nullptr, {}},
      {kDialog,
       "T_DIALOG",
       "Dialog",
       100,
       200,
       0,
       nullptr,
       {
           {.id = kDialogOk,
            .constant = "T_DIALOG_OK",
            .kind = K::CommandButton,
            .mode = M::Hot,
            .data = D::Int,
            .callback = "t_close_dialog",
            .label = "__OK",
            .row = 0,
            .column = 0},
       }},
  };
  return panels;
}

// Static for the same reason as the panel table. Both entries name "t_menu", so the item id in the
// record tells them apart.
const std::vector<MenuBarDef>& MenuBars() {
  static const std::vector<MenuBarDef> bars = {
      {kMenuBar,
       "T_MENU",
       {
           {kFileMenu, "T_FILE", "__File", {{kFileQuit, "T_FILE_QUIT", "__Quit", "t_menu"}}},
           {kOptionsMenu,
            "T_OPTIONS",
            "Options",
            {{kOptionsLang, "T_OPTIONS_LANG", "Language & region", "t_menu"}}},
       }},
  };
  return bars;
}

}  // namespace

// Hands out the live vector, not a copy: a test may clear it, and a reference to an element can
// become invalid as soon as another callback adds a record.
std::vector<Record>& Calls() {
  return calls;
}

// Any negative control means every control. The panel is not compared, so equal ids on different
// panels are counted together; look through Calls when that matters.
int CountCalls(int event, int control) {
  int n = 0;
  // The comparison yields a bool that adds 0 or 1. With commits from controls 1, 1 and 3, asking
  // for control 1 gives 2 and leaving the control out gives 3.
  for (const Record& r : calls) n += r.event == event && (control < 0 || r.control == control);
  return n;
}

// Runs before each test. Initialising is repeated every time, while registration happens on the
// first run only.
void UiFixture::SetUp() {
  // Name and argument array are static so that pointers to them stay valid after SetUp returns.
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  ASSERT_EQ(UiInit(1, argv), 0);
  static bool installed = false;
  // GoogleTest builds a new fixture object for each test, so a member could not remember this; the
  // static flag keeps the definitions from being added again.
  if (!installed) {
    UiRegisterCallback("t_record", Recorder);
    UiRegisterCallback("t_panel", Recorder);
    UiRegisterCallback("t_close_dialog", CloseDialog);
    UiRegisterMenuCallback("t_menu", MenuRecorder);
    UiAddDefinitions(&Panels(), &MenuBars());
    installed = true;
  }
  // Nothing queued by an earlier test.
  int p = 0, c = 0;
  // Takes events until the queue reports none; the panel and control written to p and c are
  // ignored.
  while (UiGetUserEvent(&p, &c) != EVENT_NONE) {
  }
  // Clearing follows the draining, so a record added by a callback during the loop above is
  // dropped too.
  calls.clear();
}

// Popups are taken down before the panels are discarded, so no panel is destroyed while it is
// still on the popup stack.
void UiFixture::TearDown() {
  while (UiTopPopup() != 0) UiRemovePopup();
  for (int handle : loaded_) UiDiscardPanel(handle);
  // The popup handler and the wait cursor belong to the runtime and not to a panel, so discarding
  // panels would not reset them for the next test.
  UiSetPopupHandler(nullptr);
  UiSetWaitCursor(false);
  // Drawing still pending is handled here, after the panels are gone, and does not run into the
  // next test.
  UiProcessDrawEvents();
}

// The parent 0 makes the panel top-level. A failed load returns the runtime's result unchanged for
// the test to check.
int UiFixture::Load(int resource) {
  int handle = UiLoadPanel(0, resource);
  // Only positive results are handles; an error code must not reach UiDiscardPanel in TearDown.
  if (handle > 0) loaded_.push_back(handle);
  return handle;
}

int UiFixture::ShowMain() {
  int handle = Load(kMain);
  // EXPECT is used because the ASSERT macros need a function returning void; after a failure the
  // remaining lines still run.
  EXPECT_GT(handle, 0);
  UiDisplayPanel(handle);
  UiProcessDrawEvents();
  // Drops whatever loading and showing recorded, so a test that starts here counts only its own
  // actions.
  calls.clear();
  return handle;
}

}  // namespace uitest
