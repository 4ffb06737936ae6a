// A second program that holds a serial port, for the tests of exclusive use and of refused
// permissions: opens COM n of the ports folder (or a device given by its path) through the
// program's own serial layer, prints "result <code>" and, while the port is open, holds it until
// its standard input closes. With --as-user NAME it first becomes that unprivileged user.
//
//   port-holder [--as-user NAME] (--com N | --device PATH)
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/serial.h"

namespace {

bool BecomeUser(const char* name) {
  const passwd* user = getpwnam(name);
  if (user == nullptr) return false;
  return setgroups(0, nullptr) == 0 && setgid(user->pw_gid) == 0 && setuid(user->pw_uid) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 1;
  std::string device;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--as-user") {
      if (!BecomeUser(argv[i + 1])) {
        std::printf("result cannot-become-user\n");
        return 2;
      }
    } else if (option == "--com") {
      port = std::atoi(argv[i + 1]);
    } else if (option == "--device") {
      device = argv[i + 1];
    } else {
      std::fprintf(stderr, "port-holder: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  const int result = OpenComConfig(port, device.c_str(), 38400, 0, 8, 1, 2047, 2048);
  std::printf("result %d\n", result);
  std::fflush(stdout);
  if (result != 0) return 1;
  char ignored[64];
  while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
  }
  CloseCom(port);
  return 0;
}
