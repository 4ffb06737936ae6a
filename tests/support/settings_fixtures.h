// Settings-store and file situations for tests: file contents in and out, a file-size limit
// (a full disk), and a store that cannot be written, made real for root too.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace settings_fixtures {

inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// While it lives, no file of this process can grow beyond `bytes` (as on a full disk); the
// limit binds root too. Writes then fail instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// While it lives, `file` and its folder are read-only, and for root (who ignores permissions)
// no file can grow. Keep assertions outside its lifetime: gtest output to a file would fail.
class UnwritableStore {
 public:
  explicit UnwritableStore(const std::string& file) : file_(file) {
    namespace fs = std::filesystem;
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) limit_ = std::make_unique<FileSizeLimit>(0);
  }
  ~UnwritableStore() {
    namespace fs = std::filesystem;
    limit_.reset();
    fs::permissions(fs::path(file_).parent_path(), fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  }
  UnwritableStore(const UnwritableStore&) = delete;
  UnwritableStore& operator=(const UnwritableStore&) = delete;

 private:
  std::string file_;
  std::unique_ptr<FileSizeLimit> limit_;
};

}  // namespace settings_fixtures
