// Windows side of the line files: file handles without buffering of our own, so every line is
// one WriteFile and a write that stopped part way can be undone with SetEndOfFile.
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/os/line_file.h"

struct LineFile {
  HANDLE handle;
  LONGLONG end;  // where the last complete line ends
};

namespace {

std::wstring Widen(const std::string& text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

bool MoveTo(HANDLE handle, LONGLONG offset) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  return SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) != 0;
}

// Opens a name that must be a regular file: a reparse point (symbolic link, junction) is opened
// as itself instead of followed, and refused like a folder or a device; the contents are only
// cut once the open file has proved to be a regular one.
HANDLE OpenRegularFile(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD notRegular = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & notRegular) != 0 || !MoveTo(handle, 0) || !SetEndOfFile(handle)) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

LineFile* OpenLineFile(const std::string& path, LineFileTarget target) {
  const std::wstring wide = Widen(path);
  HANDLE handle = target == LineFileTarget::RegularOnly
                      ? OpenRegularFile(wide)
                      : CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return new LineFile{handle, 0};
}

bool WriteLineFile(LineFile* file, const std::string& text) {
  if (file == nullptr) return false;
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(text.size() - done);
    if (!WriteFile(file->handle, text.data() + done, chunk, &written, nullptr) || written == 0) {
      // Devices cannot be cut; they keep what they took.
      if (MoveTo(file->handle, file->end)) SetEndOfFile(file->handle);
      return false;
    }
    done += written;
  }
  file->end += static_cast<LONGLONG>(done);
  return true;
}

void CloseLineFile(LineFile* file) {
  if (file == nullptr) return;
  CloseHandle(file->handle);
  delete file;
}

#endif
