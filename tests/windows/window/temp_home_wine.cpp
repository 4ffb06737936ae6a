// The private settings home of the window tests under wine. Settings live in the registry of
// the run's own prefix, so the key is removed before and after each test; the home folder is a
// fresh folder of the run on drive Z:; the "ports folder" is the prefix's dosdevices folder,
// emptied of COM links, so that only the ports a test links exist.
#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_home.h"
#include "wine_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLastLinkedPort = 12;

void DeleteSettingsKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Vantrel\\QVSPAR");
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantrel\\QVSPAR");
}

std::string ForwardSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string DocumentsFolder() {
  PWSTR wide = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &wide)))
    folder = fs::path(wide).string();
  CoTaskMemFree(wide);
  return ForwardSlashes(folder);
}

void RemoveCustomerFolder() {
  std::error_code ec;
  fs::remove_all(DocumentsFolder() + "/QVSPAR", ec);
}

}  // namespace

TempSettingsHome::TempSettingsHome() {
  root_ = ForwardSlashes(WindowsPath(MakeTemporaryFolder("home")));
  fs::create_directories(configHome());
  DeleteSettingsKey();
  RemoveCustomerFolder();
}

TempSettingsHome::~TempSettingsHome() {
  DeleteSettingsKey();
  RemoveCustomerFolder();
  RemoveComLinks(1, kLastLinkedPort);
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::string TempSettingsHome::customerFolder() const {
  return DocumentsFolder() + "/QVSPAR";
}

std::string TempSettingsHome::makePortsFolder() const {
  RemoveComLinks(1, kLastLinkedPort);
  return DosDevicesFolder();
}

void TempSettingsHome::linkPort(int port, const std::string& device) const {
  LinkComPort(port, LinuxPath(device));
}

void TempSettingsHome::unlinkPort(int port) const {
  RemoveComLinks(port, port);
}
