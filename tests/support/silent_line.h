// A line that opens but where nobody answers: a pseudo-terminal whose other side nobody serves,
// linked at a COM number of the test's ports folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/temp_home.h"

class SilentLine {
 public:
  SilentLine(const TempSettingsHome& home, int port) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    home.linkPort(port, ptsname(master_));
  }
  ~SilentLine() { close(master_); }
  SilentLine(const SilentLine&) = delete;
  SilentLine& operator=(const SilentLine&) = delete;

 private:
  int master_ = -1;
};
