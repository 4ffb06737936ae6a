// Another process that holds a serial port (tests/tools/port_holder_main.cpp): it opens the
// port through the program's own serial layer, so it holds it the way a second QVSPAR would.
#pragma once

#include <string>
#include <vector>

class PortHolder {
 public:
  // Starts the holder with its options ("--com", "3" or "--device", path; "--as-user",
  // "nobody") and waits up to 5 s for the result of its open.
  explicit PortHolder(const std::vector<std::string>& options);
  ~PortHolder();  // lets the port go and waits for the holder to end
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  // What OpenComConfig returned in the holder; 1000 when it reported nothing usable.
  int openResult() const { return result_; }
  // True while it holds the port open.
  bool holds() const { return result_ == 0; }

 private:
  int pid_ = -1;
  int input_ = -1;  // the holder's standard input; closing it releases the port
  int result_ = 1000;
};
