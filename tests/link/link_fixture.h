// Fixture of the sensor-link tests: a private settings home with an empty ports folder, a
// simulated sensor placed at a COM number of it, and the link's port opened with the line
// settings the connection uses. Every port the test opened is closed again at the end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "link/QVSB_COM.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/silent_line.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"

// Starts the user-interface run-time, which the link reaches for its popups and wait cursor.
inline void StartUiRunTime() {
  static int argc = 1;
  static char name[] = "test_link";
  static char* argv[] = {name, nullptr};
  UiInit(argc, argv);
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports_ = home_.makePortsFolder();
    glb_system.com_port = 1;
  }
  void TearDown() override {
    for (int port = 1; port <= 10; ++port) CloseCom(port);
  }

  // Starts a simulator at COM `port` and makes that port the link's port, opened.
  SimulatedSensor& StartSensor(int port, const std::vector<std::string>& args = {}) {
    // One sensor at a time: the old one removes its link when it ends.
    CloseCom(port);
    sim_.reset();
    sim_ = std::make_unique<SimulatedSensor>(ports_, port, args);
    EXPECT_TRUE(sim_->running());
    glb_system.com_port = port;
    EXPECT_EQ(OpenComConfig(port, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                            COM_INQ_SIZE, COM_OUTQ_SIZE),
              0);
    SetComTime(port, COM_TIMEOUT);
    return *sim_;
  }

  // Waits briefly and reports how many bytes arrived unasked (0 when the line stayed quiet).
  int BytesArrivingWithin(double seconds) { return ComWaitForInQ(glb_system.com_port, 1, seconds); }

  TempSettingsHome home_;
  std::string ports_;
  std::unique_ptr<SimulatedSensor> sim_;
};

// Seconds that `action` took.
template <typename Action>
double SecondsFor(Action action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
