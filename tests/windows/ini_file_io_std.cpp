// The INI objects' file side for the Windows test program, which is built without the
// toolkit: the whole file through the standard library, the replacement through a temporary
// file beside the target and MoveFileEx, as the toolkit's save file does on Windows.
#include <fstream>
#include <iterator>

#include "platform/os/ini_file_io.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int IniReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::string data;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.append(buffer, static_cast<size_t>(in.gcount()));
    if (data.size() > maxBytes) return -2;
  }
  if (in.bad()) return -1;
  *text = std::move(data);
  return 0;
}

int IniReplaceFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return -1;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      DeleteFileA(temporary.c_str());
      return -2;
    }
  }
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temporary.c_str());
    return -3;
  }
  return 0;
}
