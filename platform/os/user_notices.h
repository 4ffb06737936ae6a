// What code without windows of its own (the sensor link, the text catalogue) asks of whoever
// shows things to the user: a message, the wait cursor while a transfer runs, and the language
// of the run-time's own texts. A program with windows has its run-time install itself here
// (UiInit); a program without a display installs what suits it, or keeps the defaults: a message
// becomes one line on standard error, the wait cursor and the language are remembered only.
#pragma once

#include <functional>
#include <string>

// The sign a message shows beside its text.
enum class MessageIcon { None, Warning, Error, Question };

struct UserNoticeHooks {
  std::function<void(const std::string& title, const std::string& text, MessageIcon icon)> message;
  std::function<void(bool on)> wait_cursor;
  std::function<void(const std::string& code)> runtime_language;
};

// Replaces the hooks; an empty member keeps that notice's default. The language asked for last
// is handed to a new runtime_language hook at once, so a language chosen before a run-time
// exists (at static start-up) reaches it.
void UiSetNoticeHooks(UserNoticeHooks hooks);

// Shows a message with an OK button (or its stand-in), with the sign of a warning or an error
// where `icon` asks for one. 0.
int UiMessagePopup(const std::string& title, const std::string& text,
                   MessageIcon icon = MessageIcon::None);
// Wait cursor on (true) or off.
void UiSetWaitCursor(bool on);
// The run-time's own texts (file dialog, questions and their buttons) in the language with this
// ISO code ("de", "en").
void UiSetRunTimeLanguage(const std::string& code);
// The code asked for last ("" before any request).
std::string UiRequestedRunTimeLanguage();
