// The simulator's side of the line: a pseudo-terminal whose slave is linked as
// <ports-folder>/COM<n> (or a name of its own), and the timing of the bytes that cross it.
//
// The simulator keeps a descriptor of the slave open itself, so the host closing and
// re-opening the port never makes the master side read end-of-file or EIO.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class PtyLink {
 public:
  PtyLink() = default;
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // Opens the pseudo-terminal (slave raw) and links it as `folder`/`linkName` (COM<n>),
  // replacing an old link. False (with `error`) on failure.
  bool open(const std::string& folder, const std::string& linkName, std::string& error);
  // Non-blocking master descriptor (-1 once hung up).
  int masterFd() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }
  const std::string& linkPath() const { return linkPath_; }
  // The shortest time the pseudo-terminal took to hand a byte over, from the host's side to
  // ours and from ours to the host's, measured when it was opened (0 when unknown). A line
  // has no such time: its bytes travel from their start on.
  int64_t toUsNs() const { return toUsNs_; }
  int64_t toHostNs() const { return toHostNs_; }
  // Closes the master side: the host's port hangs up.
  void hangUp();
  // Removes the link if it still points to this simulator's slave.
  void removeLink();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string linkPath_;
  int64_t toUsNs_ = 0;
  int64_t toHostNs_ = 0;

  // Shortest hand-over from `from` to `to` over a few probe bytes (0 when it fails).
  static int64_t measureHandOver(int from, int to);
};

// Monotonic clock in nanoseconds.
int64_t NowNs();

// Schedules the bytes of the line on an absolute clock. With pacing, a received byte counts
// as received one byte time after the previous one finished, and every sent byte occupies
// the line for one byte time; without pacing both take no time.
class LineClock {
 public:
  LineClock(bool pace, int64_t reactionNs);

  // Time at which a byte that arrived at `arrivalNs` counts as received.
  int64_t receiveTime(int64_t arrivalNs);
  // Time at which a byte that may start at `earliestNs` has been sent completely (it is
  // handed to the host then).
  int64_t sendTime(int64_t earliestNs);
  int64_t reactionNs() const { return reactionNs_; }
  bool paced() const { return byteNs_ > 0; }
  // One character time on the line (that of 38400 baud 8N1 also when the bytes are not paced,
  // for the timing of a UART's timeout).
  int64_t byteNs() const { return byteNs_ > 0 ? byteNs_ : kByteNs; }

  static constexpr int64_t kByteNs = 1'000'000'000LL * 10 / 38400;  // 8N1 at 38400 baud

 private:
  int64_t byteNs_;
  int64_t reactionNs_;
  int64_t lastReceived_ = 0;
  int64_t lastSent_ = 0;
};
