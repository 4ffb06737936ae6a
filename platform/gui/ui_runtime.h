// User-interface run-time: panels and menu bars loaded from window definitions, controls
// addressed by panel handle and control number, the event loop and its non-waiting poll,
// graph, tab control, timers, popups and printing. Built on Qt Widgets; nothing above
// platform/ sees Qt. All calls come from the one user-interface thread.
//
// Results: 0 success; negative failure (kUiBadHandle, kUiBadControl, ...); load functions
// return a positive handle or a negative code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/ui_definitions.h"
#include "platform/os/user_notices.h"

enum UiResult {
  kUiOk = 0,
  kUiFailed = -1,
  kUiBadHandle = -2,
  kUiBadControl = -3,
  kUiBadAttribute = -4,  // the control kind has no such attribute
  kUiNoSuchItem = -5,    // a ring holds no item with that value / index
  kUiNoDefinition = -6,  // no definition with that resource number
  kUiNoPrinter = -7,     // printing: no printer is installed
  kUiNotWritten = -8,    // a file could not be written whole; an earlier one is left as it was
};

// Events handed to callbacks (event) and reported by the poll.
enum UiEvent {
  EVENT_NONE = 0,
  EVENT_COMMIT = 1,       // a hot control was operated; a button pressed
  EVENT_TIMER_TICK = 2,   // control = the timer
  EVENT_PANEL_SIZE = 3,   // panel callback: the panel was resized
  EVENT_TAB_CHANGED = 4,  // tab control callback: data1 new tab panel, data2 previous (0 none)
  EVENT_CLOSE = 5,        // panel callback: title-bar close (after the close control)
  EVENT_GOT_FOCUS = 6,
};

// One signature for controls, panels (control 0), timers and the tab control.
using UiCallback = int (*)(int panel, int control, int event, int eventData1, int eventData2);
// Menu items.
using UiMenuCallback = void (*)(int menuBar, int menuItem, int panel);

// Callback names used in the window definitions.
void UiRegisterCallback(const char* name, UiCallback callback);
void UiRegisterMenuCallback(const char* name, UiMenuCallback callback);

// ---- Loop -----------------------------------------------------------------------------
// Initialises the run-time (creates the application object) with the command line, from which
// the run-time takes its own options (Qt's "-platform NAME", "-style NAME", ...). 0 on success,
// negative on failure.
int UiInit(int argc, char** argv);
// How many command-line arguments the run-time's own option `argument` takes up, itself
// included (1 or 2); 0 when it is none of them.
int UiRuntimeOptionLength(const std::string& argument);
// Runs the event loop until UiQuit. 0.
int UiRunLoop();
// Asks the loop to stop (takes effect when the current callback has returned).
void UiQuit();
// Polls without waiting: runs pending input (and so the callbacks of the controls
// concerned), then reports one commit event. EVENT_COMMIT with *panel and *control set,
// or EVENT_NONE. Commits made before the current event began (polled by nobody) are gone.
int UiGetUserEvent(int* panel, int* control);
// Lets pending drawing happen (and timers run). The user's clicks, keys and close requests
// wait for the next poll or the loop, so no callback runs inside the caller.
void UiProcessDrawEvents();
// Whether the wait cursor is on. It is switched by UiSetWaitCursor (platform/os/user_notices.h),
// as the run-time's own texts follow UiSetRunTimeLanguage there (also before UiInit; a language
// without translations leaves Qt's English).
bool UiGetWaitCursor();

// ---- Panels ---------------------------------------------------------------------------
// Loads panel `resourceId` top-level (parent 0) or inside `parent`. Handle > 0 or negative.
int UiLoadPanel(int parent, int resourceId);
int UiDiscardPanel(int panel);
int UiDisplayPanel(int panel);
int UiHidePanel(int panel);
bool UiPanelVisible(int panel);
// Shows `panel` application-modal without blocking the caller.
int UiInstallPopup(int panel);
// Removes (hides and discards) the topmost modal dialog.
int UiRemovePopup();
// Topmost modal dialog, 0 when none.
int UiTopPopup();
int UiSetPanelTitle(int panel, const std::string& title);
std::string UiGetPanelTitle(int panel);
int UiGetPanelSize(int panel, int* height, int* width);
int UiSetPanelHeight(int panel, int height);
int UiSetPanelWidth(int panel, int width);
int UiSetPanelLeft(int panel, int left);
int UiSetPanelTop(int panel, int top);
int UiGetPanelPosition(int panel, int* left, int* top);
// Screen size in pixels (an override set by tests wins).
void UiGetScreenSize(int* height, int* width);
void UiSetScreenSizeOverride(int height, int width);  // 0, 0 clears

// ---- Controls -------------------------------------------------------------------------
// Values: numeric (double/int/uint16), string and text message (text), rings (value of the
// selected item), binary switch (on/off value).
int UiSetCtrlInt(int panel, int control, int value);
int UiSetCtrlDouble(int panel, int control, double value);
int UiSetCtrlString(int panel, int control, const std::string& value);
int UiGetCtrlInt(int panel, int control, int* value);
int UiGetCtrlDouble(int panel, int control, double* value);
int UiGetCtrlString(int panel, int control, std::string* value);
// Whether the user changed the control's value since the program last set it (false for an
// unknown control).
bool UiCtrlChangedByUser(int panel, int control);
// Label of labelled controls, caption of buttons ("__X" = mnemonic X).
int UiSetCtrlLabel(int panel, int control, const std::string& label);
std::string UiGetCtrlLabel(int panel, int control);
// The name a screen reader gives a control that shows no label (a status line).
int UiSetCtrlAccessibleName(int panel, int control, const std::string& name);
int UiSetCtrlDimmed(int panel, int control, bool dimmed);
bool UiGetCtrlDimmed(int panel, int control);
int UiSetCtrlVisible(int panel, int control, bool visible);
bool UiGetCtrlVisible(int panel, int control);
// Numeric controls.
int UiSetCtrlPrecision(int panel, int control, int decimals);
int UiGetCtrlPrecision(int panel, int control);
// A numeric indicator shows no number (a figure that does not exist yet) until its value is
// set again; its value reads as before.
int UiSetCtrlBlank(int panel, int control);
int UiSetCtrlMinimum(int panel, int control, double minimum);
int UiSetCtrlMaximum(int panel, int control, double maximum);
int UiGetCtrlRange(int panel, int control, double* minimum, double* maximum, double* increment);
// Decimal separator of every numeric control, shown and typed (',' or '.'): the program's
// language chooses it, never the desktop's locale. Point until set.
void UiSetDecimalSeparator(char separator);
char UiGetDecimalSeparator();
// Marks a control whose display is not what it stands for (a stored value it cannot show):
// a warning background and `note` as its tooltip and accessible description. The mark goes
// when the user changes the control, or with an empty `note`.
int UiSetCtrlMark(int panel, int control, const std::string& note);
// The note of a marked control, "" when it is not marked.
std::string UiGetCtrlMark(int panel, int control);
// Binary switch texts.
int UiSetSwitchTexts(int panel, int control, const std::string& onText, const std::string& offText);
// A field refused what the user typed into it (a key or press that would leave or confirm
// it): the field, the text as typed, and the field's limits as it shows numbers ("" for a
// field without limits).
struct UiRefusedText {
  int panel = 0, control = 0;
  std::string typed, minimum, maximum;
};
// Called at every refusal, after the field has taken the focus back with its text selected,
// so the window can say which field cannot take its text. An empty notice says nothing.
void UiSetRefusedTextNotice(std::function<void(const UiRefusedText&)> notice);
// Gives the keyboard focus to the control.
int UiSetActiveCtrl(int panel, int control);
// Control with the keyboard focus (0, 0 when none of ours).
void UiGetActiveCtrl(int* panel, int* control);
// Posts a synthetic Tab key press to the focused window.
void UiPostTabKey();

// ---- Lists (rings) --------------------------------------------------------------------
int UiClearList(int panel, int control);
// Inserts an item at `index` (-1 appends).
int UiInsertListItem(int panel, int control, int index, const std::string& label, int value);
int UiGetNumListItems(int panel, int control);
int UiGetListItem(int panel, int control, int index, std::string* label, int* value);
int UiGetCtrlIndex(int panel, int control);
int UiSetCtrlIndex(int panel, int control, int index);

// ---- Timers ---------------------------------------------------------------------------
int UiSetTimerEnabled(int panel, int control, bool enabled);
bool UiGetTimerEnabled(int panel, int control);
int UiSetTimerInterval(int panel, int control, double seconds);
// Restarts the interval.
int UiResetTimer(int panel, int control);

// ---- Menu bar -------------------------------------------------------------------------
// Loads menu bar `resourceId` onto `panel`. Handle > 0 or negative.
int UiLoadMenuBar(int panel, int resourceId);
int UiSetMenuName(int menuBar, int entry, const std::string& name);
std::string UiGetMenuName(int menuBar, int entry);
int UiSetMenuDimmed(int menuBar, int entry, bool dimmed);
bool UiGetMenuDimmed(int menuBar, int entry);

// ---- Graph ----------------------------------------------------------------------------
enum UiPlotStyle { PLOT_SOLID_CIRCLE = 1, PLOT_SOLID_SQUARE = 2, PLOT_CROSS = 3 };
int UiGetAxisRange(int panel, int control, double* xMin, double* xMax, double* yMin, double* yMax);
// Manual y scaling between the two limits; x unchanged.
int UiSetYAxisRange(int panel, int control, double yMin, double yMax);
int UiSetYDivisions(int panel, int control, int divisions);
int UiGetYDivisions(int panel, int control);
int UiSetXAxisName(int panel, int control, const std::string& name);
int UiSetYAxisName(int panel, int control, const std::string& name);
std::string UiGetXAxisName(int panel, int control);
std::string UiGetYAxisName(int panel, int control);
// Plots; colour is 0xRRGGBB. Result: plot handle > 0 or negative.
int UiPlotPoint(int panel, int control, double x, double y, int style, int colour);
int UiPlotLine(int panel, int control, double x1, double y1, double x2, double y2, int colour);
// Deletes all plots, redrawing now (true) or at the next drawing.
int UiDeleteGraphPlots(int panel, int control, bool drawNow);
struct UiPlot {
  bool isLine;
  double x1, y1, x2, y2;  // a point uses x1, y1
  int style, colour;
};
std::vector<UiPlot> UiGetGraphPlots(int panel, int control);

// ---- Tab control ----------------------------------------------------------------------
// Turns the canvas `control` into a tab control; its callback gets EVENT_TAB_CHANGED.
int UiTabFromCanvas(int panel, int control);
int UiTabSetStretch(int panel, int control, bool stretch);
// Adds the child panel `tabPanel` as a page at `index` (-1 appends); its label is the panel
// title. The first page added becomes active (EVENT_TAB_CHANGED with no previous panel).
int UiTabInsertPanel(int panel, int control, int index, int tabPanel);
int UiTabSetActivePanel(int panel, int control, int tabPanel);
int UiTabGetActivePanel(int panel, int control);
// A dimmed tab cannot be chosen; when it is current it stays current, its page locked.
int UiTabSetDimmed(int panel, int control, int tabPanel, bool dimmed);
bool UiTabGetDimmed(int panel, int control, int tabPanel);
// The tab labels in the named font at the size of the text of the window around them; smaller
// only as far as every title needs to fit the bar whole, not below the named font's size.
int UiTabSetLabelFont(int panel, int control, const std::string& fontName);
// Named fonts, made from the standard application font; sizes are pixel heights.
int UiCreateMetaFont(const std::string& name, int pixelSize, bool bold, bool italic, bool underline,
                     bool strikeOut);
int UiGetMetaFontSize(const std::string& name);

// ---- Popups ---------------------------------------------------------------------------
enum class PopupKind { Message, YesNo, FileSelect, Print };
// What a file selection lets the user do besides choosing a file.
struct FileSelectFreedom {
  bool createFolders = true;    // make new folders from the dialog
  bool otherExtensions = true;  // choose a file whose extension differs from the pattern's
};
struct PopupRequest {
  PopupKind kind;
  std::string title, text;
  // File selection only.
  std::string directory, pattern, typeList;
  bool save = false;
  FileSelectFreedom freedom;
  MessageIcon icon = MessageIcon::None;  // message and question
  // Message only: a list shown scrolling and copyable, with a copy button of this caption
  // (UiListPopup); empty for an ordinary message.
  std::string copyCaption{};
};
struct PopupAnswer {
  // Message: 0; YesNo: 1 yes, 0 no; FileSelect: 0 cancelled, 1 existing, 2 new,
  // kUiFileNameUnreadable; Print: 0 cancelled, 1 print
  int result = 0;
  // FileSelect: the name's bytes as the file system holds them; Print: the PDF file printed to
  // ("" for a printer)
  std::string path;
  // Print: the printer ("" the default one) and the paper ("A4", "Letter", ...).
  std::string printer;
  std::string paper = "A4";
};
using PopupHandler = std::function<PopupAnswer(const PopupRequest&)>;
// Replaces the Qt dialogs (tests); an empty handler restores them.
void UiSetPopupHandler(PopupHandler handler);
// The modal message box with OK is UiMessagePopup (platform/os/user_notices.h), shown through
// the same handler, with its sign (MessageIcon).
// A message that is a list, one entry a line: the box fits the screen, the list scrolls and
// can be selected and copied (Ctrl+A, Ctrl+C), and a button captioned `copyCaption` ("__X"
// marks its mnemonic) copies it whole. Reaches the popup handler as a message.
void UiListPopup(const std::string& title, const std::string& text, const std::string& copyCaption);
// Yes/no question: 1 yes, 0 no. No is its default button: Return alone answers No.
int UiConfirmPopup(const std::string& title, const std::string& text);
// The file chosen has a name in another encoding than the system's (Latin-1 on a UTF-8
// system): the dialog can only show it with replacement characters, so it is not taken.
constexpr int kUiFileNameUnreadable = 3;
// File selection. 0 cancelled, 1 an existing file, 2 a new file, kUiFileNameUnreadable; *path
// set for 1 and 2.
// `typeList` is the file-type entry: a label with the patterns in brackets, or patterns alone.
int UiFileSelectPopup(const std::string& directory, const std::string& pattern,
                      const std::string& typeList, const std::string& title, bool save,
                      std::string* path, FileSelectFreedom freedom = {});

// ---- Printing -------------------------------------------------------------------------
// Prints one control on the default printer, scaled to the page, without a dialog.
// 0 printed; kUiNoPrinter when no printer is installed (nothing happens then); other
// negative codes when the page could not be made.
int UiPrintCtrl(int panel, int control);

// A document of headed sections, each a table of labels and values.
struct UiDocumentRow {
  std::string label, value;
};
struct UiDocumentSection {
  std::string heading;
  std::vector<UiDocumentRow> rows;
};
struct UiDocument {
  std::string title;
  std::vector<std::string> warnings;  // stand out under the title
  std::vector<UiDocumentRow> header;  // label and value lines under the title
  std::vector<UiDocumentSection> sections;
};
// Asks through the print dialog titled `dialogTitle` where to print (a printer, or a PDF file
// through print-to-file; A4, Letter or another paper) and prints `document` there, on as many
// pages as it takes. A PDF file is written as UiSavePdfDocument writes it. 0 printed; 1 the
// dialog was cancelled; kUiNoPrinter when the choice was a printer and none is installed (on
// Windows, whose print dialog cannot open without one, before any dialog); kUiNotWritten when
// the PDF file could not be written whole; kUiFailed when the printer's pages could not be made.
int UiPrintDocument(const std::string& dialogTitle, const UiDocument& document);
// Writes `document` as a PDF file `path` on `paper` ("A4", "Letter", ...). The toolkit's PDF
// writer makes the whole file in memory (it reports no failed write of a file of its own); the
// bytes are checked (header and end-of-file marker), written to a temporary file beside `path`
// and moved into place once every write has succeeded. A symbolic link is followed; only a
// regular file is ever replaced (never a device such as /dev/full). 0 written; kUiNotWritten
// otherwise, an earlier file left as it was.
int UiSavePdfDocument(const std::string& path, const UiDocument& document,
                      const std::string& paper = "A4");

// ---- Desktop -------------------------------------------------------------------------
// Asks the desktop to open `document` with its default viewer ("open", maximised).
// The result is ignored by callers; false when nothing could be started.
bool OpenDocument(const std::string& document);
