// A German locale (decimal comma) for tests, generated with localedef into a private folder
// that LOCPATH names, so the C library and the desktop can be set to German without a system
// locale being installed. ScopedCommaLocale switches this process the way the application
// object does at its start (setlocale from LANG); commaLocaleEnvironment() gives the entries
// that start a program on such a desktop.
#pragma once

#include <string>
#include <vector>

class CommaLocale {
 public:
  static constexpr const char* kName = "de_DE.UTF-8";
  // Generates the locale once per test program (about a second); later calls reuse it.
  static const CommaLocale& get();
  bool ready() const { return ready_; }
  const std::string& locPath() const { return locPath_; }
  // LOCPATH, LANG and LC_ALL for a program started on a German desktop.
  std::vector<std::string> environment() const;

 private:
  CommaLocale();
  std::string locPath_;
  bool ready_ = false;
};

// Sets LOCPATH and LANG to the comma locale and calls setlocale(LC_ALL, "") as the application
// object does at its start; the destructor returns the process to the C locale.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale();
  ~ScopedCommaLocale();
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;
  // True when the C library now writes 0.5 as "0,5" (the locale took effect).
  bool active() const { return active_; }

 private:
  bool active_ = false;
  std::string oldLang_, oldLcAll_, oldLocPath_;
  bool hadLang_ = false, hadLcAll_ = false, hadLocPath_ = false;
};
