/*
 * Routes each notice to the installed hook, if there is one, from a single set of hooks shared by
 * the whole process. The requested language is kept beside them, outside the hooks, so replacing
 * the hooks does not lose it.
 */
#include "platform/os/user_notices.h"

#include <cstdio>
#include <utility>

namespace {

// Function-local, so that a catalogue chosen during static start-up finds them constructed.
UserNoticeHooks& Hooks() {
  static UserNoticeHooks hooks;
  return hooks;
}

std::string& RequestedLanguage() {
  static std::string code;
  return code;
}

}  // namespace

void UiSetNoticeHooks(UserNoticeHooks hooks) {
  Hooks() = std::move(hooks);
  if (Hooks().runtime_language && !RequestedLanguage().empty())
    Hooks().runtime_language(RequestedLanguage());
}

int UiMessagePopup(const std::string& title, const std::string& text, MessageIcon icon) {
  if (Hooks().message) {
    Hooks().message(title, text, icon);
  } else {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  }
  return 0;
}

void UiSetWaitCursor(bool on) {
  if (Hooks().wait_cursor) Hooks().wait_cursor(on);
}

void UiSetRunTimeLanguage(const std::string& code) {
  // Stored before the hook runs, so a hook that calls UiRequestedRunTimeLanguage() gets the new
  // code.
  RequestedLanguage() = code;
  if (Hooks().runtime_language) Hooks().runtime_language(code);
}

std::string UiRequestedRunTimeLanguage() {
  return RequestedLanguage();
}
