// qvs-sim: plays a QVS sensor on a pseudo-terminal linked at a COM number (see --help).
//
// One thread, one loop: bytes read from the master side wait until they count as received,
// then go through the protocol engine; the replies wait in a queue until their send time.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <vector>

#include "adapter.h"
#include "options.h"
#include "protocol.h"
#include "pty_link.h"
#include "records.h"
#include "state_dir.h"

namespace {

volatile sig_atomic_t gStopSignal = 0;
volatile sig_atomic_t gUnplugSignal = 0;

void OnStop(int signal) {
  gStopSignal = signal;
}
void OnUnplug(int) {
  gUnplugSignal = 1;
}

// Bounds of the two queues: a host that floods the line loses bytes like an overrun UART.
constexpr size_t kMaxPending = 65536;
// How long before a byte's time the simulator stops sleeping and watches the clock.
constexpr int64_t kSpinNs = 100'000;

struct TimedByte {
  uint8_t byte;
  int64_t dueNs;
  bool hangUp;  // not a byte: the moment to hang the line up
};

// The line as the engine sees it: replies are scheduled on the line clock.
class Line : public ReplySink {
 public:
  // `handOverNs`: how long the pseudo-terminal takes to hand a byte to the host; a paced byte
  // is written that much before its time, so that it reaches the host when the line would.
  Line(LineClock& clock, int64_t handOverNs, const AdapterModel& adapter)
      : clock_(clock), handOverNs_(handOverNs), adapter_(adapter) {}

  void setNow(int64_t nowNs) { nowNs_ = nowNs; }
  void send(const std::string& bytes, int64_t extraDelayNs) override {
    int64_t earliest = nowNs_ + clock_.reactionNs() + extraDelayNs;
    for (char c : bytes) {
      if (outgoing.size() >= kMaxPending) return;
      lastSendNs_ = clock_.sendTime(earliest);
      outgoing.push_back({static_cast<uint8_t>(c), lastSendNs_ - handOverNs_, false});
    }
  }
  void hangUpAfter(int64_t gapNs) override {
    outgoing.push_back({0, std::max(lastSendNs_, nowNs_) + gapNs, true});
  }
  int64_t lastSendNs() const override { return lastSendNs_; }

  // How many of the outgoing bytes the adapter has handed to the host by `now`. The bytes
  // before a hang-up that is due go at once: the line ends after them.
  size_t dueCount(int64_t now) {
    const size_t bytes = bytesBeforeHangUp();
    if (bytes < outgoing.size() && outgoing[bytes].hangUp && outgoing[bytes].dueNs <= now)
      return bytes;
    return adapter_.handedOver(times_.data(), bytes, now, clock_.byteNs());
  }
  // When the next outgoing byte (or the hang-up) is due; -1 when nothing is outgoing.
  int64_t nextDueNs(int64_t now) {
    const size_t bytes = bytesBeforeHangUp();
    const int64_t next = adapter_.nextHandOverNs(times_.data(), bytes, now, clock_.byteNs());
    if (next >= 0 || bytes == outgoing.size() || !outgoing[bytes].hangUp) return next;
    return outgoing[bytes].dueNs;
  }

  std::deque<TimedByte> incoming;
  std::deque<TimedByte> outgoing;
  int64_t lastWriteNs = 0;  // when bytes last went to the host

 private:
  // The due times of the bytes up to the first hang-up, into times_; their count.
  size_t bytesBeforeHangUp() {
    times_.clear();
    for (const TimedByte& b : outgoing) {
      if (b.hangUp || times_.size() == 4096) break;
      times_.push_back(b.dueNs);
    }
    return times_.size();
  }

  LineClock& clock_;
  int64_t handOverNs_;
  AdapterModel adapter_;
  std::vector<int64_t> times_;
  int64_t nowNs_ = 0;
  int64_t lastSendNs_ = 0;
};

void InstallSignals(sigset_t& waitMask) {
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  struct sigaction unplug {};
  unplug.sa_handler = OnUnplug;
  sigaction(SIGUSR1, &unplug, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // The signals are blocked except inside ppoll, so none is lost between check and wait.
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &waitMask);
  sigdelset(&waitMask, SIGTERM);
  sigdelset(&waitMask, SIGINT);
  sigdelset(&waitMask, SIGUSR1);
}

// Moves what the host has written into the incoming queue. False when the line is dead.
bool ReadHost(int fd, int64_t handOverNs, LineClock& clock, Line& line) {
  uint8_t buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) return false;
    // On a line a byte travels from the host's write on; the pseudo-terminal's own hand-over
    // time is no part of it.
    int64_t now = NowNs() - (clock.paced() ? handOverNs : 0);
    for (ssize_t i = 0; i < n && line.incoming.size() < kMaxPending; ++i)
      line.incoming.push_back({buffer[i], clock.receiveTime(now), false});
  }
}

// Writes the replies whose time has come, in one write so that bytes due together reach the
// host together. Result: 1 go on, 0 hang up now, -1 line dead.
int WriteDue(int fd, int64_t now, Line& line) {
  uint8_t buffer[4096];
  const size_t count = std::min(line.dueCount(now), sizeof buffer);
  for (size_t i = 0; i < count; ++i) buffer[i] = line.outgoing[i].byte;
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // the host does not read: the rest waits
    if (n < 0) return -1;
    done += static_cast<size_t>(n);
  }
  line.outgoing.erase(line.outgoing.begin(), line.outgoing.begin() + done);
  if (done > 0) line.lastWriteNs = now;
  bool hangUpNow = done == count && !line.outgoing.empty() && line.outgoing.front().hangUp &&
                   line.outgoing.front().dueNs <= now;
  return hangUpNow ? 0 : 1;
}

int RunLoop(PtyLink& pty, ProtocolEngine& engine, LineClock& clock, Line& line,
            const sigset_t& waitMask) {
  for (;;) {
    if (gStopSignal || gUnplugSignal) return 0;
    int64_t now = NowNs();
    int written = WriteDue(pty.masterFd(), now, line);
    if (written <= 0) return written == 0 ? 0 : 1;
    while (!line.incoming.empty() && line.incoming.front().dueNs <= now) {
      TimedByte received = line.incoming.front();
      line.incoming.pop_front();
      // Replies are timed from the moment the byte counts as received.
      line.setNow(received.dueNs);
      engine.receive(received.byte, received.dueNs);
    }
    line.setNow(now);
    engine.tick(now);

    // Sleep until the next byte is due, the host writes, or a signal comes.
    int64_t wake = now + 100'000'000;
    const int64_t nextOut = line.nextDueNs(now);
    const bool outDue = line.dueCount(now) > 0;
    if (!line.incoming.empty()) wake = std::min(wake, line.incoming.front().dueNs);
    if (nextOut >= 0) wake = std::min(wake, nextOut);
    if (outDue) wake = now + 1'000'000;
    int64_t wait = std::max<int64_t>(0, wake - NowNs());
    // A wake-up from sleep comes tens of microseconds late on a busy machine: the last stretch
    // before a byte is due is spent looking at the line instead, so the byte keeps its time.
    const bool byteScheduled = !line.incoming.empty() || nextOut > now;
    if (byteScheduled) wait = wait > kSpinNs ? wait - kSpinNs : 0;
    // Right after a reply the host's next byte (of an echoed exchange) is near: it is looked
    // for without sleeping, so it counts from its arrival, not from a late wake-up.
    if (clock.paced() && now - line.lastWriteNs < kSpinNs) wait = 0;
    timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                     static_cast<long>(wait % 1'000'000'000)};
    pollfd pfd{pty.masterFd(), POLLIN, 0};
    if (outDue) pfd.events |= POLLOUT;
    int ready = ::ppoll(&pfd, 1, &timeout, &waitMask);
    if (ready < 0 && errno != EINTR) return 1;
    if (ready > 0 && (pfd.revents & POLLIN) && !ReadHost(pty.masterFd(), pty.toUsNs(), clock, line))
      return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "qvs-sim: " << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << HelpText();
    return 0;
  }
  // No test may leave a simulator behind: end with the process that started us.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Pacing needs wake-ups to the microsecond, not to the default 50 us slack.
  prctl(PR_SET_TIMERSLACK, 1UL);
  sigset_t waitMask;
  InstallSignals(waitMask);

  StateDir state(options.stateDir);
  PtyLink pty;
  if (!state.open(error) || !pty.open(options.portsFolder, options.linkName, error)) {
    std::cerr << "qvs-sim: " << error << "\n";
    return 1;
  }
  LineClock clock(options.pace, options.reactionUs * 1000);
  Line line(clock, options.pace ? pty.toHostNs() : 0, options.adapter);
  FaultPlan faults;
  for (const FaultRule& rule : options.faults) faults.add(rule);
  ValueSource values(options.values, options.cycleValues);
  EngineSetup setup;
  setup.ident = options.ident;
  setup.startParameters = BuiltInStartParameters();
  if (!options.startParameters.empty())
    std::copy(options.startParameters.begin(), options.startParameters.end(),
              setup.startParameters.begin());
  setup.asleep = options.asleep;
  ProtocolEngine engine(setup, faults, values, state, line);

  state.writeParameters(engine.parameters());
  state.markReady();
  std::cout << "qvs-sim: COM" << options.com << " = " << pty.linkPath() << " -> " << pty.slavePath()
            << std::endl;

  int result = RunLoop(pty, engine, clock, line, waitMask);
  // Hang up first, then take the link away: the device is gone as a pulled cable is.
  pty.hangUp();
  pty.removeLink();
  state.clearReady();
  return result;
}
