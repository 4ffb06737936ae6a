#include "support/comma_locale.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void Remember(const char* name, std::string* value, bool* had) {
  const char* v = std::getenv(name);
  *had = v != nullptr;
  if (v) *value = v;
}

void Restore(const char* name, const std::string& value, bool had) {
  if (had)
    setenv(name, value.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

const CommaLocale& CommaLocale::get() {
  static const CommaLocale locale;
  return locale;
}

CommaLocale::CommaLocale() {
  // Kept in the build folder and made once for all test programs: each test runs as a program
  // of its own, and generating takes about a second.
  locPath_ = QVSPAR_TEST_LOCALE_DIR;
  const std::string target = locPath_ + "/" + kName;
  if (!fs::exists(target + "/LC_NUMERIC")) {
    std::error_code ignored;
    fs::create_directories(locPath_, ignored);
    // Made beside the target and renamed into place, so a test program running at the same
    // time never sees half a locale.
    const std::string scratch = target + ".part-" + std::to_string(getpid());
    const std::string command = "localedef -i de_DE -f UTF-8 '" + scratch + "' >/dev/null 2>&1";
    // localedef ends with 1 for mere warnings; the folder tells whether the locale is there.
    const int ignoredStatus = std::system(command.c_str());
    static_cast<void>(ignoredStatus);
    if (fs::exists(scratch + "/LC_NUMERIC")) fs::rename(scratch, target, ignored);
    fs::remove_all(scratch, ignored);  // left over when another program was first
  }
  ready_ = fs::exists(target + "/LC_NUMERIC");
}

std::vector<std::string> CommaLocale::environment() const {
  return {"LOCPATH=" + locPath_, std::string("LANG=") + kName, std::string("LC_ALL=") + kName};
}

ScopedCommaLocale::ScopedCommaLocale() {
  const CommaLocale& locale = CommaLocale::get();
  if (!locale.ready()) return;
  Remember("LANG", &oldLang_, &hadLang_);
  Remember("LC_ALL", &oldLcAll_, &hadLcAll_);
  Remember("LOCPATH", &oldLocPath_, &hadLocPath_);
  setenv("LOCPATH", locale.locPath().c_str(), 1);
  setenv("LANG", CommaLocale::kName, 1);
  unsetenv("LC_ALL");
  std::setlocale(LC_ALL, "");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  active_ = std::string(text) == "0,5";
}

ScopedCommaLocale::~ScopedCommaLocale() {
  std::setlocale(LC_ALL, "C");
  if (!CommaLocale::get().ready()) return;
  Restore("LANG", oldLang_, hadLang_);
  Restore("LC_ALL", oldLcAll_, hadLcAll_);
  Restore("LOCPATH", oldLocPath_, hadLocPath_);
}
