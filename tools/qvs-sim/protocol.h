// The protocol engine: the sensor's side of the echoed byte protocol. Bytes are fed in one
// at a time, at the moment they count as received; replies go out through `ReplySink`.
//
// Commands are recognised byte by byte as they come. A byte that cannot continue the command
// begun so far starts a new one; a byte that starts no command is echoed and dropped.
#pragma once

#include <cstdint>
#include <string>

#include "faults.h"
#include "records.h"
#include "state_dir.h"

// Where the engine's replies go; the line schedules them.
class ReplySink {
 public:
  virtual ~ReplySink() = default;
  // Sends `bytes` after the reaction time plus `extraDelayNs`, byte after byte.
  virtual void send(const std::string& bytes, int64_t extraDelayNs = 0) = 0;
  // Hangs the line up `gapNs` after the last byte sent so far, then ends the simulator.
  virtual void hangUpAfter(int64_t gapNs) = 0;
  // Time at which the last byte sent so far reaches the host.
  virtual int64_t lastSendNs() const = 0;
};

// One command of the vocabulary: its bytes, its log name, what it does, the record it moves
// ('G' device data, 'P' parameters, 'K' calibration; 'L'/'A' for the value commands) and its
// answer letter (0 = none).
enum class CommandAction { kReadBlock, kWriteBlock, kFactory, kValue, kValueIn, kWakeUp };
struct CommandDef {
  const char* text;
  const char* logName;
  CommandAction action;
  char record;
  char answer;
};

struct EngineSetup {
  std::string ident;
  Words startParameters;
  bool asleep = false;
};

class ProtocolEngine {
 public:
  ProtocolEngine(const EngineSetup& setup, FaultPlan& faults, ValueSource& values, StateDir& state,
                 ReplySink& out);

  // Handles one received byte at time `nowNs`.
  void receive(uint8_t byte, int64_t nowNs);
  // Gives up a block or value text that stopped coming (the host gave up). Call regularly.
  void tick(int64_t nowNs);
  // The current parameter record.
  const Words& parameters() const { return params_; }

  // A block or value text whose next byte does not come within this time is abandoned.
  static constexpr int64_t kDataTimeoutNs = 250'000'000;
  // A begun command whose next byte does not come within this time is forgotten.
  static constexpr int64_t kCommandTimeoutNs = 1'000'000'000;

 private:
  enum class Mode { kAsleep, kCommand, kBlockIn, kValueIn };
  void receiveCommandByte(uint8_t byte);
  void echoCommandByte(uint8_t byte);
  void execute(const CommandDef& command);
  void sendBlock(const Block& block);
  void sendValue();
  void sendIdentification();
  bool sendAnswer(const std::string& answer);
  void receiveBlockByte(uint8_t byte);
  void receiveValueByte(uint8_t byte);
  void storeBlock(const Block& block);

  FaultPlan& faults_;
  ValueSource& values_;
  StateDir& state_;
  ReplySink& out_;

  Block deviceData_;
  Words params_;
  Words factory_;
  Words calibration_;

  Mode mode_;
  std::string prefix_;  // command bytes received so far
  char record_ = 0;     // 'G', 'P' or 'K' during a block write; 'L' or 'A' during a value
  std::string data_;    // block or value bytes received so far
  int64_t lastByteNs_ = 0;
  int64_t answerDelayNs_ = 0;  // delay-ms of the command being answered
};
