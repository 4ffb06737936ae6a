// The one test double of the user interface: a popup handler that records every message box,
// question and file selection and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/gui/ui_runtime.h"

class ScriptedPopups {
 public:
  ScriptedPopups();   // installs itself
  ~ScriptedPopups();  // restores the Qt dialogs

  // Answers for the next questions / file selections, in order. Without a scripted answer a
  // question is answered "no" and a file selection is cancelled.
  void answerYesNo(bool yes) { yesNo_.push_back(yes); }
  void answerFile(int result, const std::string& path) {
    PopupAnswer a;
    a.result = result;
    a.path = path;
    files_.push_back(a);
  }
  // The next print dialog: print into the PDF file `pdfPath` ("" for the printer `printer`, ""
  // the default one) on `paper`. Without a scripted answer the print dialog is cancelled.
  void answerPrint(const std::string& pdfPath, const std::string& paper = "A4",
                   const std::string& printer = "") {
    PopupAnswer a;
    a.result = 1;
    a.path = pdfPath;
    a.paper = paper;
    a.printer = printer;
    prints_.push_back(a);
  }

  const std::vector<PopupRequest>& seen() const { return seen_; }
  void clear() { seen_.clear(); }
  // Number of recorded popups of this kind.
  int count(PopupKind kind) const;
  // Last recorded popup (kind Message with empty texts when none).
  PopupRequest last() const;

 private:
  PopupAnswer answer(const PopupRequest& request);
  std::vector<PopupRequest> seen_;
  std::deque<bool> yesNo_;
  std::deque<PopupAnswer> files_;
  std::deque<PopupAnswer> prints_;
};
