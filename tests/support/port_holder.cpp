/*
 * Runs the holder program as a child, with one pipe to its standard input and one from its
 * standard output. The constructor forks, starts it and keeps the code from its result line; the
 * destructor closes the input pipe and collects the child. A failed pipe, fork or exec leaves the
 * result at 1000.
 */
#include "support/port_holder.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kNoResult = 1000;

// Reads the holder's "result <code>" line, waiting at most `seconds`.
int ReadResult(int fd, double seconds) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  while (text.find('\n') == std::string::npos &&
         poll(&p, 1, static_cast<int>(seconds * 1000)) > 0) {
    char buffer[64];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string prefix = "result ";
  if (text.rfind(prefix, 0) != 0) return kNoResult;
  char* end = nullptr;
  const long code = std::strtol(text.c_str() + prefix.size(), &end, 10);
  // The number must run right up to the line end: "result 0" plus newline gives 0, while "result
  // 5x" or a line cut short gives 1000.
  return (end != nullptr && *end == '\n') ? static_cast<int>(code) : kNoResult;
}

}  // namespace

PortHolder::PortHolder(const std::vector<std::string>& options) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0) return;
  if (pipe(fromChild) != 0) {
    close(toChild[0]);
    close(toChild[1]);
    return;
  }
  std::vector<std::string> args = {QVSPAR_PORT_HOLDER_PATH};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(toChild[0]);
  // While this process kept its write end, a holder that died early would give no end-of-file and
  // the read would sit out its wait.
  close(fromChild[1]);
  input_ = toChild[1];
  if (pid_ > 0) result_ = ReadResult(fromChild[0], 5.0);
  close(fromChild[0]);
}

PortHolder::~PortHolder() {
  if (input_ >= 0) close(input_);
  if (pid_ <= 0) return;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}
