#include "ui_seam.h"

#include <map>
#include <utility>

#include "platform/ui_runtime.h"

namespace {

bool waitCursor = false;
std::string runTimeLanguage;
std::vector<RecordedMessage> messages;
std::map<std::pair<int, int>, std::vector<std::string>> lists;

}  // namespace

const std::vector<RecordedMessage>& RecordedMessages() {
  return messages;
}

const std::string& RecordedRunTimeLanguage() {
  return runTimeLanguage;
}

std::vector<std::string> RecordedListLabels(int panel, int control) {
  return lists[{panel, control}];
}

void ForgetRecordedUi() {
  waitCursor = false;
  messages.clear();
  lists.clear();
  runTimeLanguage.clear();
}

void UiSetWaitCursor(bool on) {
  waitCursor = on;
}

bool UiGetWaitCursor() {
  return waitCursor;
}

int UiMessagePopup(const std::string& title, const std::string& text, MessageIcon) {
  messages.push_back({title, text});
  return 0;
}

int UiClearList(int panel, int control) {
  lists[{panel, control}].clear();
  return kUiOk;
}

int UiInsertListItem(int panel, int control, int index, const std::string& label, int /*value*/) {
  std::vector<std::string>& items = lists[{panel, control}];
  if (index < 0 || index > static_cast<int>(items.size()))
    items.push_back(label);
  else
    items.insert(items.begin() + index, label);
  return kUiOk;
}

void UiSetRunTimeLanguage(const std::string& code) {
  runTimeLanguage = code;
}
