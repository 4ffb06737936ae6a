/*
 * Mirrors the simulator's activity into small text files that another process can read while it
 * runs. open() comes first: it creates the folder and the three descriptors that the logging and
 * counting methods write through, while the other files are written by path. With an empty folder
 * name open() succeeds and the other methods do nothing. After open(), a failed write is at most
 * reported on stderr and the run goes on.
 */
#include "state_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteWholeFile(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Closes even after a failed write, so the descriptor is not leaked; an error from close also
  // counts as failure.
  return ::close(fd) == 0 && ok;
}

}  // namespace

StateDir::StateDir(std::string dir) : dir_(std::move(dir)) {}

StateDir::~StateDir() {
  if (logFd_ >= 0) ::close(logFd_);
  if (receivedFd_ >= 0) ::close(receivedFd_);
  if (valuesFd_ >= 0) ::close(valuesFd_);
}

bool StateDir::open(std::string& error) {
  if (dir_.empty()) return true;
  // An existing folder is reused, but its parent must exist, since mkdir creates one level only.
  if (::mkdir(dir_.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot create state folder " + dir_ + ": " + std::strerror(errno);
    return false;
  }
  logFd_ = ::open((dir_ + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // Truncated to match received_, which starts at 0; log and values keep the lines of earlier
  // runs.
  receivedFd_ =
      ::open((dir_ + "/received").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  valuesFd_ = ::open((dir_ + "/values").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd_ < 0 || receivedFd_ < 0 || valuesFd_ < 0 ||
      !WriteWholeFile(dir_ + "/pid", std::to_string(::getpid()) + "\n")) {
    error = "cannot write into state folder " + dir_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void StateDir::logCommand(const std::string& command) {
  if (logFd_ < 0) return;
  std::string line = command + "\n";
  // One write per line: O_APPEND keeps lines whole, and there is no buffer to flush.
  if (::write(logFd_, line.data(), line.size()) < 0) std::perror("qvs-sim: log");
}

void StateDir::logValue(uint16_t value) {
  if (valuesFd_ < 0) return;
  char line[8];
  // Four digits hold any 16-bit value: 100 gives "0064" and a newline, so n is 5 and the
  // terminating null is not written.
  const int n = std::snprintf(line, sizeof line, "%04X\n", value);
  if (::write(valuesFd_, line, n) < 0) std::perror("qvs-sim: values");
}

void StateDir::countReceivedByte() {
  if (receivedFd_ < 0) return;
  // The count only grows, so each new text covers the old one completely.
  const std::string text = std::to_string(++received_) + "\n";
  if (::pwrite(receivedFd_, text.data(), text.size(), 0) < 0) std::perror("qvs-sim: received");
}

void StateDir::writeParameters(const Words& words) {
  if (dir_.empty()) return;
  std::string text;
  char hex[8];
  for (uint16_t w : words) {
    std::snprintf(hex, sizeof hex, "%04X\n", w);
    text += hex;
  }
  // The temporary file sits in the same folder because rename cannot cross file systems.
  std::string tmp = dir_ + "/params.tmp";
  if (!WriteWholeFile(tmp, text) || ::rename(tmp.c_str(), (dir_ + "/params").c_str()) != 0)
    std::perror("qvs-sim: params");
}

void StateDir::writeValue(const std::string& name, uint16_t value) {
  if (dir_.empty()) return;
  char text[8];
  std::snprintf(text, sizeof text, "%04X\n", value);
  std::string tmp = dir_ + "/" + name + ".tmp";
  if (!WriteWholeFile(tmp, text) || ::rename(tmp.c_str(), (dir_ + "/" + name).c_str()) != 0)
    std::perror("qvs-sim: value");
}

void StateDir::markReady() {
  if (!dir_.empty() && !WriteWholeFile(dir_ + "/ready", "1\n")) std::perror("qvs-sim: ready");
}

void StateDir::clearReady() {
  // The result is ignored, so a call without a ready file does no harm.
  if (!dir_.empty()) ::unlink((dir_ + "/ready").c_str());
}
