// The resources of the built qvspar.exe (QVSPAR_WINE_PROGRAM, set by scripts/test-windows.sh),
// read as Windows reads them: the version texts through the version functions, the
// application manifest and the icon group from the file loaded as resources only.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>

#include "wine_support.h"

namespace {

std::string ProgramPath() {
  const char* path = std::getenv("QVSPAR_WINE_PROGRAM");
  return path ? WindowsPath(path) : std::string();
}

// The program's file loaded for its resources only (no code runs).
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ProgramPath();
    ASSERT_FALSE(path_.empty()) << "QVSPAR_WINE_PROGRAM is not set";
    module_ = LoadLibraryExA(path_.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << path_;
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  std::string Resource(LPCSTR type, LPCSTR name) const {
    HRSRC found = FindResourceA(module_, name, type);
    if (!found) return "";
    HGLOBAL loaded = LoadResource(module_, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(module_, found)) : std::string();
  }
  std::string path_;
  HMODULE module_ = nullptr;
};

std::string VersionText(const std::string& file, const std::string& name) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &unused);
  std::string block(size, '\0');
  if (size == 0 || !GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return "<none>";
  char* value = nullptr;
  UINT length = 0;
  const std::string query = "\\StringFileInfo\\040904B0\\" + name;
  if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
    return "<missing>";
  return std::string(value, length > 0 ? length - 1 : 0);
}

TEST_F(ProgramResources, VersionTextsNameTheProductItsVersionAndTheCompany) {
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"ProductName", "QVSPAR"},          {"CompanyName", "Vantrel"},
      {"ProductVersion", QVSPAR_VERSION}, {"FileVersion", std::string(QVSPAR_VERSION) + ".0"},
      {"OriginalFilename", "qvspar.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VersionText(path_, c.name), c.expected);
  }
}

TEST_F(ProgramResources, ManifestAsksForPerMonitorDpiCommonControlsAndTheInvokersRights) {
  const std::string manifest =
      Resource(MAKEINTRESOURCEA(24) /* RT_MANIFEST */, MAKEINTRESOURCEA(1));
  ASSERT_FALSE(manifest.empty()) << "no application manifest (resource 1)";
  for (const char* part : {
           "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
           "PerMonitorV2</dpiAwareness>",
           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
           "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
           "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
       }) {
    SCOPED_TRACE(part);
    EXPECT_NE(manifest.find(part), std::string::npos);
  }
}

// The first icon group is what Explorer, the shortcut and the uninstall entry show.
TEST_F(ProgramResources, TheIconComesInTheSizesExplorerAsksFor) {
  HRSRC group = nullptr;
  EnumResourceNamesA(
      module_, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */,
      [](HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<HRSRC*>(found) = FindResourceA(module, name, type);
        return FALSE;  // the first one
      },
      reinterpret_cast<LONG_PTR>(&group));
  ASSERT_NE(group, nullptr) << "no icon";
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, group)));
  ASSERT_NE(data, nullptr);
  // GRPICONDIR: reserved, type, count (16-bit each), then 14-byte entries starting with the
  // width (0 for 256).
  const int count = data[4] | (data[5] << 8);
  std::set<int> widths;
  for (int i = 0; i < count; ++i) widths.insert(data[6 + 14 * i] == 0 ? 256 : data[6 + 14 * i]);
  EXPECT_EQ(widths, (std::set<int>{16, 24, 32, 48, 256}));
}

}  // namespace
