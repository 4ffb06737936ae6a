// POSIX side of the line files: plain descriptors, so every line is one write to the system
// and a write that stopped part way can be undone with ftruncate.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/line_file.h"

struct LineFile {
  int fd;
  off_t end;  // where the last complete line ends
};

namespace {

// Opens a name that must be a regular file: O_NOFOLLOW refuses a symbolic link in the same
// step as the open, O_NONBLOCK keeps a pipe without reader from blocking, and the contents are
// only cut once the open file has proved to be a regular one.
int OpenRegularFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                  0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Cuts a partly written line off again. Devices cannot be cut; they keep what they took.
void CutBack(LineFile* file) {
  if (::ftruncate(file->fd, file->end) == 0) ::lseek(file->fd, file->end, SEEK_SET);
}

}  // namespace

LineFile* OpenLineFile(const std::string& path, LineFileTarget target) {
  int fd = target == LineFileTarget::RegularOnly
               ? OpenRegularFile(path)
               : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return new LineFile{fd, 0};
}

bool WriteLineFile(LineFile* file, const std::string& text) {
  if (file == nullptr) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(file->fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      CutBack(file);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  file->end += static_cast<off_t>(done);
  return true;
}

void CloseLineFile(LineFile* file) {
  if (file == nullptr) return;
  ::close(file->fd);
  delete file;
}

#endif
