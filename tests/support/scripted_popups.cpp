/*
 * Takes the place of the run-time's popup dialogs while an object lives: each request is recorded,
 * then answered from the front of the queue for its kind.
 */
#include "support/scripted_popups.h"

ScriptedPopups::ScriptedPopups() {
  UiSetPopupHandler([this](const PopupRequest& r) { return answer(r); });
}

ScriptedPopups::~ScriptedPopups() {
  UiSetPopupHandler(nullptr);
}

PopupAnswer ScriptedPopups::answer(const PopupRequest& request) {
  seen_.push_back(request);
  // Stays as constructed when the kind has no queue or its queue is empty; a question never uses
  // up a file or print answer.
  PopupAnswer a;
  if (request.kind == PopupKind::YesNo && !yesNo_.empty()) {
    a.result = yesNo_.front() ? 1 : 0;
    yesNo_.pop_front();
  } else if (request.kind == PopupKind::FileSelect && !files_.empty()) {
    a = files_.front();
    files_.pop_front();
  } else if (request.kind == PopupKind::Print && !prints_.empty()) {
    a = prints_.front();
    prints_.pop_front();
  }
  return a;
}

int ScriptedPopups::count(PopupKind kind) const {
  int n = 0;
  for (const auto& r : seen_) n += r.kind == kind;
  return n;
}

PopupRequest ScriptedPopups::last() const {
  return seen_.empty() ? PopupRequest{PopupKind::Message, "", "", "", "", "", false, {}}
                       : seen_.back();
}
