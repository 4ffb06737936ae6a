// A small file system of its own for the tests of disks that fill up (Linux only): a tmpfs of
// two pages at `dir`, mounted in a mount namespace that only this thread sees, so it vanishes
// with the test process whatever happens. Tests skip when mounting is not allowed.
#pragma once

#ifndef _WIN32

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class TinyFileSystem {
 public:
  explicit TinyFileSystem(const std::string& dir) : dir_(dir) {
    std::filesystem::create_directories(dir);
    if (::unshare(CLONE_NEWNS) != 0) return;
    // Nothing mounted here may reach the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    const std::string size = "size=" + std::to_string(2 * ::sysconf(_SC_PAGESIZE));
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
  }
  ~TinyFileSystem() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  TinyFileSystem(const TinyFileSystem&) = delete;
  TinyFileSystem& operator=(const TinyFileSystem&) = delete;
  bool mounted() const { return mounted_; }
  // Bytes of file data it holds when empty.
  long long capacity() const {
    struct statvfs info {};
    ::statvfs(dir_.c_str(), &info);
    return static_cast<long long>(info.f_bavail) * static_cast<long long>(info.f_frsize);
  }

 private:
  std::string dir_;
  bool mounted_ = false;
};

#endif  // _WIN32
