// POSIX side of the INI files: plain system calls on the name's bytes, so a name in any
// encoding is the file it names; the replacement is a temporary file in the target's folder
// renamed over the target.
#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/ini_file_io.h"

namespace {

// Closes a descriptor when the call that opened it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reported an error (a write that failed late).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a save of `path` replaces: `path` itself, or for a symbolic link the file at the
// end of its chain, so that the link survives. False for a link to nothing, a loop, or a name
// that is neither a regular file nor free.
bool ReplacedFile(const std::string& path, std::string* target, struct stat* existing,
                  bool* exists) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    *target = path;
    *exists = false;
    return errno == ENOENT;
  }
  if (S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    *target = resolved;
    if (::stat(target->c_str(), &info) != 0) return false;
  } else {
    *target = path;
  }
  *exists = true;
  *existing = info;
  return S_ISREG(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a new file gets from the user's umask (read back at once: the program has one
// thread that creates files).
mode_t NewFileMode() {
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int IniReadWholeFile(const std::string& path, std::size_t maxBytes, std::string* text) {
  // O_NONBLOCK: a pipe of that name must not hang the program; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return -1;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  if (static_cast<std::size_t>(info.st_size) > maxBytes) return -2;
  // One byte beyond the bound is asked for, so a file that grew after the size check is
  // refused too.
  std::string data;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    data.append(chunk.data(), static_cast<std::size_t>(n));
    if (data.size() > maxBytes) return -2;
  }
  *text = std::move(data);
  return 0;
}

int IniReplaceFile(const std::string& path, const std::string& text) {
  std::string target;
  struct stat existing {};
  bool exists = false;
  if (!ReplacedFile(path, &target, &existing, &exists)) return -1;

  std::string temporary = FolderOf(target) + "/." + NameOf(target) + ".XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) return -1;
  // The new file keeps the old one's permissions, or gets those of any new file.
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  const bool written = ::fchmod(file.get(), mode) == 0 && WriteAll(file.get(), text) &&
                       ::fsync(file.get()) == 0 && file.close();
  if (!written) {
    ::unlink(temporary.c_str());
    return -2;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return -3;
  }
  return 0;
}

#endif  // _WIN32
