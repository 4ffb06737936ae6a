/*
 * Keeps what the code under test would show the user in variables of this file, written by the
 * notice hooks and the list calls and read back through the functions below. ForgetRecordedUi
 * empties these records but leaves the hooks installed, so recording goes on.
 */
#include "ui_seam.h"

#include <map>
#include <utility>

#include "platform/gui/ui_runtime.h"

namespace {

bool waitCursor = false;
std::string runTimeLanguage;
std::vector<RecordedMessage> messages;
std::map<std::pair<int, int>, std::vector<std::string>> lists;

// The notices of the link and the catalogues are recorded from the start of the program.
const bool hooksInstalled = [] {
  UiSetNoticeHooks(UserNoticeHooks{
      [](const std::string& title, const std::string& text, MessageIcon) {
        messages.push_back({title, text});
      },
      [](bool on) { waitCursor = on; }, [](const std::string& code) { runTimeLanguage = code; }});
  return true;
}();

}  // namespace

const std::vector<RecordedMessage>& RecordedMessages() {
  return messages;
}

const std::string& RecordedRunTimeLanguage() {
  return runTimeLanguage;
}

std::vector<std::string> RecordedListLabels(int panel, int control) {
  // A control not seen before gets an empty entry here.
  return lists[{panel, control}];
}

void ForgetRecordedUi() {
  waitCursor = false;
  messages.clear();
  lists.clear();
  runTimeLanguage.clear();
}

bool UiGetWaitCursor() {
  return waitCursor;
}

int UiClearList(int panel, int control) {
  lists[{panel, control}].clear();
  return kUiOk;
}

int UiInsertListItem(int panel, int control, int index, const std::string& label, int /*value*/) {
  std::vector<std::string>& items = lists[{panel, control}];
  // An index outside 0 to size() appends: with two items, 2 inserts at the end, while -1 and 3
  // take the push_back.
  if (index < 0 || index > static_cast<int>(items.size()))
    items.push_back(label);
  else
    items.insert(items.begin() + index, label);
  return kUiOk;
}
