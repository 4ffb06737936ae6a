/*
 * Creates the temporary folder, then saves the three environment variables and points them into
 * it; the destructor restores them before deleting the folder. The environment is shared by the
 * whole process, so overlapping objects must be destroyed in reverse order of creation.
 */
#include "support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

TempSettingsHome::TempSettingsHome() {
  // mkdtemp writes the final name over the X's in place, so the string must be modifiable.
  std::string pattern = (fs::temp_directory_path() / "qvspar-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  fs::create_directories(configHome());
  // The flag tells an unset variable from an empty one; the text is copied before setenv can
  // invalidate the pointer.
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) hadXdg_ = true, oldXdg_ = v;
  if (const char* v = std::getenv("HOME")) hadHome_ = true, oldHome_ = v;
  if (const char* v = std::getenv("XDG_DATA_HOME")) hadData_ = true, oldData_ = v;
  setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
}

TempSettingsHome::~TempSettingsHome() {
  if (hadXdg_)
    setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (hadHome_)
    setenv("HOME", oldHome_.c_str(), 1);
  else
    unsetenv("HOME");
  if (hadData_)
    setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::error_code ec;
  // Read-only folders made by a test must not stop the clean-up.
  for (auto& entry : fs::recursive_directory_iterator(root_, ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // With ec a failed deletion does not throw out of the destructor.
  fs::remove_all(root_, ec);
}

std::string TempSettingsHome::customerFolder() const {
  return dataHome() + "/Vantrel/QVSPAR/data";
}

std::string TempSettingsHome::makePortsFolder() const {
  std::string dir = configHome() + "/Vantrel/ports";
  fs::create_directories(dir);
  return dir;
}

void TempSettingsHome::linkPort(int port, const std::string& device) const {
  fs::path link = fs::path(makePortsFolder()) / ("COM" + std::to_string(port));
  std::error_code ec;
  // create_symlink fails on an existing name, so relinking port 3 first removes COM3, the link and
  // not its target.
  fs::remove(link, ec);
  fs::create_symlink(device, link);
}

// Also creates the ports folder if needed; an unlinked port is no error.
void TempSettingsHome::unlinkPort(int port) const {
  std::error_code ec;
  fs::remove(fs::path(makePortsFolder()) / ("COM" + std::to_string(port)), ec);
}
