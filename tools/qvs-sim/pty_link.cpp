/*
 * Creates the pseudo-terminal, publishes its slave under a link, and computes when bytes count as
 * received or sent. open() makes the slave raw, then measures the hand-over, and creates the link
 * last, so that no host meets a half-prepared port or the probe bytes. LineClock is independent of
 * the terminal and works on the times passed to it.
 */
#include "pty_link.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

// The link goes first, so a host that scans does not find a name leading to a closed terminal.
PtyLink::~PtyLink() {
  removeLink();
  hangUp();
  if (slave_ >= 0) ::close(slave_);
}

bool PtyLink::open(const std::string& folder, const std::string& linkName, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
  };
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("grantpt/unlockpt");
  const char* name = ::ptsname(master_);
  if (!name) return fail("ptsname");
  slavePath_ = name;
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return fail("open " + slavePath_);
  termios tio{};
  if (::tcgetattr(slave_, &tio) != 0) return fail("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B38400);
  ::cfsetospeed(&tio, B38400);
  if (::tcsetattr(slave_, TCSANOW, &tio) != 0) return fail("tcsetattr");
  int flags = ::fcntl(master_, F_GETFL);
  if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) return fail("fcntl");
  // Before the link exists no host can have the slave open.
  toUsNs_ = measureHandOver(slave_, master_);
  toHostNs_ = measureHandOver(master_, slave_);

  // Make the link under a temporary name and rename it over the old one: never a moment
  // without a link for a host that scans, never a stale target.
  linkPath_ = folder + "/" + linkName;
  std::string tmp = folder + "/." + linkName + ".qvs-sim." + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  if (::symlink(slavePath_.c_str(), tmp.c_str()) != 0) {
    std::string path = linkPath_;
    // An empty linkPath_ tells removeLink that there is nothing to remove.
    linkPath_.clear();
    return fail("symlink " + path);
  }
  if (::rename(tmp.c_str(), linkPath_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    std::string path = linkPath_;
    linkPath_.clear();
    return fail("rename to " + path);
  }
  return true;
}

// Sends 16 single bytes and keeps the smallest time, since scheduling delays can only lengthen a
// hand-over. The slave must already be raw: in line mode a byte without a newline would not become
// readable.
int64_t PtyLink::measureHandOver(int from, int to) {
  int64_t shortest = -1;
  for (int i = 0; i < 16; ++i) {
    const char probe = 0x7F;
    const int64_t written = NowNs();
    if (::write(from, &probe, 1) != 1) return 0;
    pollfd readable{to, POLLIN, 0};
    if (::poll(&readable, 1, 100) != 1) return 0;
    const int64_t delivered = NowNs() - written;
    char drain[16];
    if (::read(to, drain, sizeof drain) <= 0) return 0;
    if (shortest < 0 || delivered < shortest) shortest = delivered;
  }
  return shortest < 0 ? 0 : shortest;
}

void PtyLink::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void PtyLink::removeLink() {
  if (linkPath_.empty()) return;
  char target[PATH_MAX];
  // readlink adds no terminator, so `n` sets the length of the target.
  ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
  // Another simulator may have taken the number over meanwhile; leave its link alone.
  if (n >= 0 && std::string(target, static_cast<size_t>(n)) == slavePath_)
    ::unlink(linkPath_.c_str());
  linkPath_.clear();
}

int64_t NowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

LineClock::LineClock(bool pace, int64_t reactionNs)
    : byteNs_(pace ? kByteNs : 0), reactionNs_(reactionNs) {}

int64_t LineClock::receiveTime(int64_t arrivalNs) {
  // Bytes that arrive together are spread out: when paced, two arriving at time t on an idle line
  // count at t + 260416 ns and t + 520832 ns.
  lastReceived_ = std::max(arrivalNs, lastReceived_) + byteNs_;
  return lastReceived_;
}

int64_t LineClock::sendTime(int64_t earliestNs) {
  // Even without pacing, the maximum keeps a byte from being scheduled before the one sent ahead
  // of it.
  lastSent_ = std::max(earliestNs, lastSent_) + byteNs_;
  return lastSent_;
}
