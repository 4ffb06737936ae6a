// The few user-interface calls that the sensor link and the text catalogues reach, for the
// Windows test program, which is built without the toolkit: message popups and the run-time's
// language are recorded through the notice hooks, the wait cursor is a flag, list items are kept
// per control.
#pragma once

#include <string>
#include <vector>

struct RecordedMessage {
  std::string title, text;
};
// Every message popup since the last ForgetRecordedUi().
const std::vector<RecordedMessage>& RecordedMessages();
// The language last asked of the run-time's own texts ("" before the first request).
const std::string& RecordedRunTimeLanguage();
// Labels in the list control `control` of `panel`, in order.
std::vector<std::string> RecordedListLabels(int panel, int control);
void ForgetRecordedUi();
