// Window definitions as data: what ui/ declares and the run-time builds widgets from.
// A definition names its callbacks by text; the modules that own them register the names
// (UiRegisterCallback / UiRegisterMenuCallback), so ui/ never depends on the code above it.
#pragma once

#include <vector>

enum class CtrlKind {
  CommandButton,
  Numeric,
  String,
  TextMessage,
  Ring,          // drop-down list
  RingArrows,    // list with step arrows, moving through the items in their order
  RingSlide,     // slider with one labelled position per item
  BinarySwitch,  // two states with on and off texts
  Graph,
  Picture,
  Decoration,  // frame only
  Timer,       // invisible; ticks call its callback
  Canvas,      // placeholder area, becomes a tab control at run time
};

enum class CtrlMode { Hot, Normal, Indicator };
enum class CtrlData { None, Int, UInt16, Double, String };

struct RingItemDef {
  const char* label;
  int value;
};

struct ControlDef {
  int id;                // fixed number within the panel
  const char* constant;  // e.g. "STARTPANEL_START"
  CtrlKind kind;
  CtrlMode mode;
  CtrlData data;
  const char* callback;  // registered callback name, or nullptr
  const char* label;     // label or caption ("__X" marks the mnemonic X)
  // Grid place in the panel's layout (row, column, spans).
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
  // Numeric: initial value, range, increment, decimals. A range with min > max means "no limit".
  double value = 0.0, minimum = 0.0, maximum = -1.0, increment = 1.0;
  int precision = 0;
  // String and text message: initial text.
  const char* text = nullptr;
  // Indicator string: its text is read off and written down (a type name, a serial number), so
  // it is never cut to an ellipsis; the window keeps the room it needs.
  bool readWhole = false;
  // Rings: items and the index selected at load.
  std::vector<RingItemDef> items = {};
  int initialIndex = 0;
  // Binary switch.
  const char* onText = nullptr;
  const char* offText = nullptr;
  int onValue = 1, offValue = 0;
  // Graph: axis names and ranges.
  const char* xName = nullptr;
  const char* yName = nullptr;
  double xMin = 0, xMax = 100, yMin = 0, yMax = 1000;
  // Picture: Qt resource path of the image (":/logo.png").
  const char* picture = nullptr;
  // Timer: interval in seconds and whether it runs at load.
  double interval = 0.1;
  bool timerEnabled = false;
  // Initial state.
  bool dimmed = false;
  bool hidden = false;
};

struct PanelDef {
  int resourceId;
  const char* constant;  // e.g. "STARTPANEL"
  const char* title;
  int height, width;
  int closeControl;      // control operated by the title-bar close box, 0 for none
  const char* callback;  // panel callback name, or nullptr
  std::vector<ControlDef> controls;
  int defaultControl = 0;  // button that Return presses wherever the focus is, 0 for none
};

struct MenuItemDef {
  int id;
  const char* constant;
  const char* name;
  const char* callback;
};

struct MenuDef {
  int id;
  const char* constant;
  const char* name;
  std::vector<MenuItemDef> items;
};

struct MenuBarDef {
  int resourceId;
  const char* constant;
  std::vector<MenuDef> menus;
};

// Makes a set of definitions loadable by resource number (later sets add to earlier ones).
void UiAddDefinitions(const std::vector<PanelDef>* panels, const std::vector<MenuBarDef>* menuBars);
