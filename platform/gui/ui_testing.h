// Driving windows as a user would, for tests and end-to-end checks. Every operation goes
// through the real widgets, so a dimmed, hidden or locked control refuses it like the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Presses a button / operates a hot control (commit). false when the user could not
// (dimmed, hidden, locked page, panel not shown, another modal dialog on top).
bool UiTestOperate(int panel, int control);
// Edits a value as the user would, then commits it for hot controls. false as above.
bool UiTestSetValue(int panel, int control, double value);
bool UiTestSelectItemValue(int panel, int control, int itemValue);
// Types `text` into a field as a person does: the field gets the focus as by a click, its text
// is selected and replaced key by key; nothing is confirmed (no Return, no Tab). false when the
// user could not reach the field.
bool UiTestType(int panel, int control, const std::string& text);
// Presses a key or chord ("Alt+W", "Return", "Space", "Tab", "Esc") on the focused widget of the
// window holding `panel`, as the window system delivers it (shortcuts first). false when that
// window is not shown or the keys are not understood.
bool UiTestKeys(int panel, const std::string& keys);
// The text a field shows on screen as the user typed or sees it (a number field's text, not its
// value); "" for a control without a text field.
std::string UiTestShownText(int panel, int control);
// The pixel size of the font a control draws its text in (a tab control: its tab labels; a
// panel, control 0: the window's own text); -1 for an unknown control.
int UiTestFontPixelSize(int panel, int control);
// Clicks the tab of `tabPanel` in the tab control. false when it is dimmed.
bool UiTestClickTab(int panel, int control, int tabPanel);
// Closes the panel by its title-bar close box.
bool UiTestCloseBox(int panel);
// Resizes a top-level panel as the user would (delivers EVENT_PANEL_SIZE).
bool UiTestResize(int panel, int height, int width);
// Runs `action` after `seconds`, at the first moment the windows take the user's input (the loop
// or a poll; not in the middle of an action, where a person's input waits for its end).
void UiTestAfter(double seconds, std::function<void()> action);
// Runs `action` after `seconds` from inside whatever runs then, an action included: what an
// automation tool's call does while the program is busy.
void UiTestDuringAction(double seconds, std::function<void()> action);
// How often the event queue has been polled (UiGetUserEvent) so far: the passes of a loop.
long UiTestPollCount();
// Processes events for `seconds` (timers fire, posted keys are handled).
void UiTestProcessFor(double seconds);
// Frames the panel's window has drawn so far (each a paint and flush to the window system).
long UiTestFramesDrawn(int panel);
// Whether the window system shows the control as it is now: what reached the screen equals a
// fresh rendering of the control (no change is still waiting to be drawn).
bool UiTestShownAsDrawn(int panel, int control);
// What a person could not see or read whole in a shown top-level panel: one line for each shown
// control (its pages' controls included), menu title or tab that lies partly outside the
// window or is squeezed below the least size it needs, and each button caption, label or tab
// title drawn narrower than its text (fields may elide theirs). Empty when all is seen whole.
std::vector<std::string> UiTestUnseenParts(int panel);
// Renders a top-level panel to a PNG file. true on success.
bool UiTestGrab(int panel, const std::string& pngPath);
// Prints into a PDF file instead of the default printer ("" restores the printer).
void UiTestSetPrintFile(const std::string& pdfPath);
// True when this machine has a default printer.
bool UiTestHasDefaultPrinter();

// Callback names of loaded definitions that nobody had registered (in load order).
std::vector<std::string> UiUnresolvedCallbacks();
// Triggers a menu item as the user would. false when the item or its menu is dimmed, the
// panel is not shown or another modal dialog is on top.
bool UiTestMenu(int menuBar, int item);
