// Internals of the user-interface run-time shared by its source files (never included above
// platform/): the registry of panels, controls and menu bars behind the integer handles, and
// the hooks between the loop, the widget builders, the graph and the tab control. The run-time's
// files call each other through this header (keys take over typed text before panels commit,
// panels build tabs, tabs deliver through the registry): the parts of one run-time, a circle by
// nature, kept apart by concern.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <Qt>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ui_runtime.h"

class QAction;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSlider;
class QTabWidget;
class QTimer;
class QWidget;
class QAbstractButton;
class QPushButton;
class QGridLayout;
class QFont;
class QLocale;

namespace uirt {

class GraphWidget;

struct RingItem {
  std::string label;
  int value;
};

// One control of a loaded panel. Widgets are owned by the panel's widget tree.
struct Control {
  int panel = 0;
  int id = 0;
  const ControlDef* def = nullptr;
  CtrlKind kind = CtrlKind::TextMessage;
  CtrlMode mode = CtrlMode::Normal;
  CtrlData data = CtrlData::None;
  UiCallback callback = nullptr;
  std::string label;  // the system's text, "__" marker included

  QWidget* outer = nullptr;   // what sits in the grid (label and editor)
  QWidget* editor = nullptr;  // what the user operates and what takes the focus
  QLabel* labelWidget = nullptr;
  bool labelBeside = false;  // the label sits left of the editor (aligned with its column)
  bool inForm = false;       // the panel is a form (no graph or canvas): fields keep their width

  // Kind specific widgets (only the one of the kind is set).
  QPushButton* button = nullptr;
  QDoubleSpinBox* spin = nullptr;
  QLineEdit* line = nullptr;
  // Indicator text fields elide what does not fit; the whole text is in `text`.
  bool elides = false;
  QLabel* message = nullptr;
  QComboBox* combo = nullptr;
  QSlider* slider = nullptr;
  QWidget* sliderLabels = nullptr;
  QAbstractButton* toggle = nullptr;
  GraphWidget* graph = nullptr;
  QTimer* timer = nullptr;
  QTabWidget* tabs = nullptr;

  // An indicator's value is shown with its window's next frame (ui_frames.cpp); until then
  // it waits here, already rounded and bounded as its spin box would hold it.
  bool valuePending = false;
  // A numeric indicator that shows no number until its next value (UiSetCtrlBlank).
  bool blank = false;
  double pendingValue = 0;

  // Rings: the items and the selected index (-1 none); widgets mirror this model.
  std::vector<RingItem> items;
  int index = -1;
  // Binary switch.
  std::string onText, offText;
  int onValue = 1, offValue = 0;
  bool on = false;
  // String kinds keep their text here as well (text messages have no editor to read).
  std::string text;
  // Numeric range as the system set it (min > max: no limit).
  double minimum = 0, maximum = -1, increment = 1;
  int precision = 0;
  // Timer.
  double interval = 0.1;
  bool timerEnabled = false;
  // The user changed the value since the program last set it.
  bool changedByUser = false;
  // Note of a marked control (UiSetCtrlMark), "" when not marked.
  std::string mark;
  // Dimmed and hidden as the system set them.
  bool dimmed = false;
  bool hidden = false;
  // Tab control: page panel handles in tab order, the active page, dimmed pages.
  std::vector<int> pages;
  std::vector<int> dimmedPages;
  int activePage = 0;
  int tabSignalsMuted = 0;  // > 0 while our own index changes must not reach the callback
};

struct Panel {
  int handle = 0;
  const PanelDef* def = nullptr;
  int parent = 0;
  std::vector<int> children;
  QPointer<QWidget> widget;
  QGridLayout* grid = nullptr;
  UiCallback callback = nullptr;
  std::string title;
  std::map<int, std::unique_ptr<Control>> controls;
  int menuBar = 0;
  // Set while the panel is a page of a tab control.
  int hostPanel = 0, hostControl = 0;
  QSize knownSize;
  // Shown once already: from then on the user decides where it lies (another screen, say).
  bool shownBefore = false;
};

struct MenuEntry {
  int id = 0;
  int menu = 0;  // for items: the id of their menu; 0 for menus
  std::string name;
  QAction* action = nullptr;
  UiMenuCallback callback = nullptr;
};

struct MenuBar {
  int handle = 0;
  int panel = 0;
  QMenuBar* bar = nullptr;
  std::map<int, MenuEntry> entries;
};

// ---- Registry (ui_registry.cpp) ----
Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
MenuBar* FindMenuBar(int handle);
// Control or the error code for the pair (kUiBadHandle / kUiBadControl).
int LookUp(int panel, int control, Control** out);
const MenuBarDef* FindMenuBarDef(int resourceId);
UiCallback ResolveCallback(const char* name);
UiMenuCallback ResolveMenuCallback(const char* name);
int NewHandle();
Panel* AddPanel(std::unique_ptr<Panel> panel);
MenuBar* AddMenuBar(std::unique_ptr<MenuBar> bar);
// The top-level panel that holds `panel` (itself when top-level).
Panel* TopLevelOf(Panel* panel);
// Maps a widget (or one of its ancestors) back to the control that owns it.
bool ControlOfWidget(QWidget* widget, int* panel, int* control);
void RememberEditor(QWidget* editor, int panel, int control);
void ForgetEditor(QWidget* editor);

// Marks a callback of the system in progress for its lifetime. The outermost one (an event the
// loop, not a poll, hands out) starts with an empty poll queue: what waited there was polled by
// nobody and is stale now, so it cannot reach a poll of this or a later callback.
class CallbackScope {
 public:
  CallbackScope();
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

// Runs a control's callback and then queues the commit for the poll.
void Commit(int panel, int control);
// Runs the callback of a control, if any, with the event.
int Deliver(int panel, int control, int event, int data1, int data2);
// A popup (modal dialog) other than the one holding `panel` is on top.
bool BlockedByModal(int panel);

// The top-level panel whose window is `window`, nullptr for windows that are not ours.
Panel* FindPanelOfWidget(QWidget* window);

// ---- Input gate (ui_input_gate.cpp) ----
// True while the user's input must not reach the system: a callback of the system runs (outside
// a poll for input), a box is open, or only drawing is let happen. The window system's input
// waits in its queue meanwhile; what comes without an event (an accessibility press, a value an
// automation tool sets) is refused.
bool GateClosed();

// What a screen reader is told of the run-time's own widgets (ui_accessible.cpp): installed
// once with the application; the marks choose the description of a widget.
void InstallAccessibleDescriptions();
void MarkAccessibleWindow(QWidget* w);
void MarkAccessibleDropDown(QWidget* w);
void MarkAccessibleWholeText(QWidget* w);
void MarkAccessibleTabBar(QWidget* w);
void MarkAccessibleTabControl(QWidget* w);
// The whole text of a field marked so, for a screen reader, whatever the field shows of it.
void SetAccessibleWholeText(QWidget* w, const QString& text);
// Names the step arrows beside a drop-down by its label.
void NameRingArrows(QWidget* dropDown, const QString& label);
// Processes only what is not the user's input (drawing, timers, the window system's notices);
// the user's input stays queued for when the action ends. The gate is closed meanwhile.
void ProcessNonUserEvents();
// Hands the keys held for a box that closed to the window that owned it, once the user's input
// is taken again (nothing while the gate is closed).
void DeliverHeldKeys();
// Installs the gate on the application (once, after it exists, after the keyboard rules).
void InstallInputGate();
// Called whenever a poll opens the gate (the test driver runs what waited for input there).
void SetInputOpensHook(void (*hook)());
// A poll for the user's input: the gate is open at the caller's callback depth for its lifetime.
class InputPollScope {
 public:
  InputPollScope();
  ~InputPollScope();
  InputPollScope(const InputPollScope&) = delete;
  InputPollScope& operator=(const InputPollScope&) = delete;

 private:
  int savedDepth_;
};
// A box (message, question, file dialog) is open for the lifetime of the object.
class BoxScope {
 public:
  BoxScope();
  ~BoxScope();
  BoxScope(const BoxScope&) = delete;
  BoxScope& operator=(const BoxScope&) = delete;
};
// Shows the box application-modal and waits (taking no user input) until the window system
// has made it the active window, so that the keys typed meanwhile go to it.
void ShowBoxActive(QDialog* box);
// Runs a box modally once it is active; the dialog's result, or Rejected when its owner took it
// away meanwhile. The caller reads what it needs and then retires the box (RetireBox).
int RunBox(QDialog* box);
// A window of ours (a box, a dialog panel) is about to close; `heir` takes the keyboard after it
// (handed over before it leaves the screen), and the keys still addressed to it.
void NoteWindowClosing(QWidget* window, QWidget* heir);
// The shown window of ours that was active most recently, other than `closing`; nullptr if none.
QWidget* NextActiveWindow(QWidget* closing);
// A closed window: hidden, the window system's notices of its leaving taken, and kept while a
// few newer windows close after it (keys on their way to it still find it); then deleted when
// `deleteIt` (or with its owner).
void RetireWindow(QWidget* window, bool deleteIt);
// A box whose result has been read: retired and deleted later.
void RetireBox(QWidget* box);
// Gives the keyboard to `heir` before `closing` leaves the screen; the heir holds it until the
// window manager has let the closed window go (ui_focus_handover.cpp).
void HandKeyboardTo(QWidget* closing, QWidget* heir);
// Ends the heir's hold on the keyboard at once (a box opens and takes it).
void ReleaseKeyboardHold();
// A box is about to close: its owner window, while shown, takes the keyboard after it.
void NoteBoxClosing(QWidget* box);
// A box of type Dialog that hands the keyboard to its owner as it closes.
template <typename Dialog>
class HandingBack : public Dialog {
 public:
  using Dialog::Dialog;
  void done(int result) override {
    NoteBoxClosing(this);
    Dialog::done(result);
  }
};

// ---- The list box (ui_list_box.cpp) ----
// Shows a message whose request carries a copy caption as a scrolling, copyable list.
void ShowListMessage(QWidget* parent, const PopupRequest& r);

// ---- Run-time language (ui_language.cpp) ----
// Loads Qt's own translations for the language asked for (once the application exists).
void ApplyRunTimeLanguage();
// The language of Qt's own texts follows the code asked for (UiSetRunTimeLanguage).
void FollowRunTimeLanguage(const std::string& code);

// ---- Notices of the code below the run-time (ui_popups.cpp, ui_loop.cpp) ----
// The run-time shows the messages, wait cursor and language of the code without windows
// (platform/os/user_notices.h): installed at UiInit and with every popup handler.
void InstallRunTimeNotices();
void ShowWaitCursor(bool on);

// ---- Keyboard and pointer rules (ui_keys.cpp) ----
// Installs the rules on the application (once, after it exists).
void InstallInputRules();
// Takes over what the user typed into the field being edited in `window` before a press or a
// menu command. false when the text cannot be taken: the press must not happen (the field keeps
// the focus, its text selected).
bool CommitTypedValue(QWidget* window);
// Gives the control the keyboard focus; a field's text is selected, so typing replaces it.
void FocusField(Control* c, Qt::FocusReason reason);
// A window opening without a focus gets it in its first editable field (of the current page).
void FocusFirstField(Panel* top);

// ---- Widget building (ui_panels.cpp, ui_control_builders.cpp, ui_control_state.cpp) ----
bool BuildPanelWidgets(Panel* panel, QWidget* parentWidget);
// A control of `panel` made from its definition, not yet built (ui_control_builders.cpp).
std::unique_ptr<Control> MakeControl(int panel, const ControlDef& def);
// Builds the control's widgets under `parent`; the outer widget to place in the grid, or null.
QWidget* BuildControl(Control* c, QWidget* parent);
// Qt text for a system caption: "__X" -> "&X", "&" -> "&&".
QString QtCaption(const std::string& caption);
// What a person reads: the caption without its mnemonic marker.
QString PlainCaption(const std::string& caption);
void ApplyDimmed(Control* c);
void ShowRingIndex(Control* c);
void ShowRingItems(Control* c);
// The user chose item `index` of a ring: shown, and committed when it changed (hot rings).
void RingUserIndex(int panel, int id, int index);
void ApplyNumericRange(Control* c);
// What a text message shows for `text`: a wrapping one may also break paths after a folder.
QString MessageDisplayText(const QLabel* label, const QString& text);
// A top-level window about to be shown for the first time lies on the screen: moved in where it
// would stick out, and where it is larger than the screen, its top left corner on it (title bar and
// menu).
void KeepOnScreen(Panel* panel);
// A window whose wrapping notes now need more lines grows by what they need, keeping its
// middle where it was (its top never above the screen's).
void KeepWrappedLinesWhole(Panel* panel);
// Sets the whole text of an indicator text field (shown elided where it does not fit).
void SetIndicatorText(Control* c, const QString& text);
// Width a button needs to show its caption whole (text and the style's margins).
int CaptionRoom(const QPushButton* button);
// Shows or removes the mark of UiSetCtrlMark as c->mark says.
void ApplyMark(Control* c);
// The user changed the control: it counts as changed and loses its mark.
void UserChanged(Control* c);
// How numbers read on the screen (numeric controls, graph scales): the separator of
// UiSetDecimalSeparator, no group separators.
const QLocale& NumberLocale();
// A button's caption with its mnemonic underlined.
void ShowCaption(QAbstractButton* b, const std::string& caption);
// A hot string field's edited text becomes its value and is committed (when it changed).
void CommitLineText(Control* c);
// The widget through which the control is operated (for tests and focus).
QWidget* OperatedWidget(Control* c);
// Labels beside their editors get one width per grid column, right-aligned, so fields line up.
void AlignLabels(Panel* p);

// ---- Frame pacing (ui_frames.cpp) ----
// Whether the update request of the top-level `window` may paint now; false when it came
// within a frame of the window's last one and is held for the frame's end.
bool AdmitFrame(QWidget* window);
// Paints every held update request now.
void DrawHeldFrames();
// Frames the top-level `window` has drawn so far.
long FramesDrawn(QWidget* window);
// The serial wait hook: paints held requests whose frame is over when the missing bytes leave
// time for it. In how many seconds to be asked again, or negative.
double DrawFramesWhileWaiting(double spareSeconds);
// Sets a numeric indicator's value, shown with the window's next frame.
void ShowWithNextFrame(Control* c, double value);
// Shows the control's pending value now (before its spin box is used otherwise).
void ShowPendingValue(Control* c);
// Shows the pending values of the top-level `window`'s indicators now (before it is drawn).
// Every indicator value still waiting for its window's frame goes into its field now (before
// the input queued during an action reaches the fields).
void ShowAllPendingValues();
void ShowPendingValues(QWidget* window);
// While one exists, update requests paint at once (drawing the caller asked for now).
class DrawNowScope {
 public:
  DrawNowScope();
  ~DrawNowScope();
  DrawNowScope(const DrawNowScope&) = delete;
  DrawNowScope& operator=(const DrawNowScope&) = delete;
};

// ---- Graph (ui_graph.cpp) ----
QWidget* CreateGraph(Control* c, QWidget* parent);

// ---- Tab control (ui_tabs.cpp) ----
// The tab control learns a page's new title.
void TabFollowTitle(Panel* page);
// A page panel goes away: its tab is removed.
void TabForgetPage(Panel* page);
int TabIndexOf(Control* c, int page);
bool TabPageDimmed(Control* c, int page);

// ---- Fonts (ui_tabs.cpp) ----
const QFont* MetaFont(const std::string& name);

// ---- Printing (ui_print.cpp) ----
const std::string& PrintFile();
// The Qt print dialog for a print request: where to print and on which paper.
PopupAnswer QtPrintDialog(const PopupRequest& r);

// ---- Popups (ui_runtime.cpp) ----
// Asks the installed popup handler, or the Qt dialogs when none is installed.
PopupAnswer Ask(const PopupRequest& r);

}  // namespace uirt
