/*
 * Plays the sensor as a state machine fed by receive(). Command bytes are echoed and matched
 * against kCommands; a complete command is executed, which answers at once or switches the mode to
 * collect a block or value text. When that data is complete it is answered and the mode returns to
 * commands; tick() goes back without an answer when the data stops coming. Faults count their
 * occurrences, so moving a fire() call can change which occurrence is hit.
 */
#include "protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// No text here is the start of another. receiveCommandByte runs a command as soon as its bytes
// match, so an entry "R" would put RG, RP and RK out of reach.
const CommandDef kCommands[] = {
    {"RG", "RG", CommandAction::kReadBlock, 'G', 0},
    {"RP", "RP", CommandAction::kReadBlock, 'P', 0},
    {"RK", "RK", CommandAction::kReadBlock, 'K', 0},
    {"WG", "WG", CommandAction::kWriteBlock, 'G', 'g'},
    {"WP", "WP", CommandAction::kWriteBlock, 'P', 'p'},
    {"WK", "WK", CommandAction::kWriteBlock, 'K', 'k'},
    {"WFS", "WFS", CommandAction::kFactory, 0, 's'},
    {"M", "M", CommandAction::kValue, 0, 0},
    {"S", "S", CommandAction::kValue, 0, 0},
    {"T", "T", CommandAction::kValue, 0, 0},
    {"L", "L", CommandAction::kValueIn, 'L', 'l'},
    {"A", "A", CommandAction::kValueIn, 'A', 'a'},
    {"\r\r", "CRCR", CommandAction::kWakeUp, 0, 0},
};

bool IsCommandPrefix(const std::string& bytes) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const CommandDef& c) { return std::string(c.text).rfind(bytes, 0) == 0; });
}

const CommandDef* FindCommand(const std::string& bytes) {
  for (const CommandDef& c : kCommands)
    if (bytes == c.text) return &c;
  return nullptr;
}

int64_t DelayNs(const FaultRule* rule) {
  return rule ? FaultPlan::argNumber(*rule) * 1'000'000LL : 0;
}

constexpr int64_t kUnplugGapNs = 50'000'000;
// Must stay below the length of a block with its checksum, or the resize in sendBlock would pad
// the reply instead of cutting it.
constexpr size_t kUnplugBytes = 40;

}  // namespace

// params_ and factory_ start as copies of the same record, so WFS undoes earlier WP writes. The
// four references are kept, so their objects must outlive the engine.
ProtocolEngine::ProtocolEngine(const EngineSetup& setup, FaultPlan& faults, ValueSource& values,
                               StateDir& state, ReplySink& out)
    : faults_(faults),
      values_(values),
      state_(state),
      out_(out),
      deviceData_(MakeDeviceData(setup.ident)),
      params_(setup.startParameters),
      factory_(setup.startParameters),
      calibration_(MakeCalibration()),
      mode_(setup.asleep ? Mode::kAsleep : Mode::kCommand) {}

void ProtocolEngine::receive(uint8_t byte, int64_t nowNs) {
  state_.countReceivedByte();
  if (mode_ == Mode::kAsleep) {
    // Without an RTS line the 0x00 byte of the wake-up sequence is what wakes the sensor.
    if (byte == 0x00) mode_ = Mode::kCommand;
    // The waking 0x00 itself is swallowed without an echo.
    return;
  }
  // Must run before lastByteNs_ is updated. After "W" and a pause of 1.2 s, 'G' no longer
  // completes WG.
  if (!prefix_.empty() && nowNs - lastByteNs_ > kCommandTimeoutNs) prefix_.clear();
  lastByteNs_ = nowNs;
  switch (mode_) {
    case Mode::kCommand:
      receiveCommandByte(byte);
      break;
    case Mode::kBlockIn:
      receiveBlockByte(byte);
      break;
    case Mode::kValueIn:
      receiveValueByte(byte);
      break;
    case Mode::kAsleep:
      break;
  }
}

void ProtocolEngine::tick(int64_t nowNs) {
  if (mode_ != Mode::kBlockIn && mode_ != Mode::kValueIn) return;
  // Counting from the later of the two times keeps a slow answer from using up the wait: with
  // delay-ms=800 the answer letter reaches the host long after 250 ms, and the data follows only
  // then.
  if (nowNs - std::max(lastByteNs_, out_.lastSendNs()) <= kDataTimeoutNs) return;
  mode_ = Mode::kCommand;
  data_.clear();
}

void ProtocolEngine::receiveCommandByte(uint8_t byte) {
  std::string candidate = prefix_ + static_cast<char>(byte);
  // With "W" pending, 'R' makes "WR", which no command starts with, so 'R' is tried alone and
  // "WRG" still runs RG.
  if (!IsCommandPrefix(candidate)) candidate = std::string(1, static_cast<char>(byte));
  if (!IsCommandPrefix(candidate)) {
    prefix_.clear();
    out_.send(candidate);  // a byte of no command: echoed and forgotten
    return;
  }
  prefix_ = candidate;
  echoCommandByte(byte);
  if (const CommandDef* command = FindCommand(prefix_)) {
    prefix_.clear();
    state_.logCommand(command->logName);
    execute(*command);
  }
}

void ProtocolEngine::echoCommandByte(uint8_t byte) {
  // Each fault counts every command byte, so all three are asked each time.
  const FaultRule* missing = faults_.fire(FaultKind::kNoEcho);
  const FaultRule* wrong = faults_.fire(FaultKind::kWrongEcho);
  const FaultRule* late = faults_.fire(FaultKind::kEchoDelayMs);
  if (missing) return;
  char echo = static_cast<char>(wrong ? byte ^ 0x20 : byte);
  out_.send(std::string(1, echo), DelayNs(late));
}

void ProtocolEngine::execute(const CommandDef& command) {
  // Asked once per command and kept, so both parts of the wake-up answer use the same delay.
  answerDelayNs_ = DelayNs(faults_.fire(FaultKind::kDelayMs));
  switch (command.action) {
    case CommandAction::kReadBlock:
      if (command.record == 'G') sendBlock(deviceData_);
      if (command.record == 'P') sendBlock(WordsToBlock(params_));
      if (command.record == 'K') sendBlock(WordsToBlock(calibration_));
      break;
    case CommandAction::kWriteBlock:
    case CommandAction::kValueIn:
      // A lost answer letter does not stop the sensor from taking the data that follows.
      sendAnswer(std::string(1, command.answer));
      mode_ = command.action == CommandAction::kWriteBlock ? Mode::kBlockIn : Mode::kValueIn;
      record_ = command.record;
      data_.clear();
      break;
    case CommandAction::kFactory:
      sendAnswer("s");
      params_ = factory_;
      state_.writeParameters(params_);
      break;
    case CommandAction::kValue:
      sendValue();
      break;
    case CommandAction::kWakeUp:
      // Without the "\r\n" the identification is left out too, and its faults do not count this
      // wake-up.
      if (sendAnswer("\r\n")) sendIdentification();
      break;
  }
}

bool ProtocolEngine::sendAnswer(const std::string& answer) {
  const FaultRule* missing = faults_.fire(FaultKind::kNoAnswer);
  const FaultRule* wrong = faults_.fire(FaultKind::kWrongAnswer);
  if (missing) return false;
  std::string text = answer;
  if (wrong) {
    if (text.size() == 1) {
      // 'g' becomes 'h'; the two-byte wake-up reply is reversed instead. Either way the length
      // stays right.
      text[0] = static_cast<char>(text[0] + 1);
    } else {
      std::reverse(text.begin(), text.end());
    }
  }
  out_.send(text, answerDelayNs_);
  return true;
}

void ProtocolEngine::sendBlock(const Block& block) {
  const FaultRule* shortBlock = faults_.fire(FaultKind::kShortBlock);
  const FaultRule* longBlock = faults_.fire(FaultKind::kLongBlock);
  const FaultRule* badSum = faults_.fire(FaultKind::kBadChecksum);
  const FaultRule* unplug = faults_.fire(FaultKind::kUnplug);
  std::string bytes(block.begin(), block.end());
  // Shortened before the sum is taken, so the checksum fits the remaining bytes and the length
  // alone is wrong.
  if (shortBlock) bytes.pop_back();
  uint16_t sum = BlockChecksum(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (badSum) sum = static_cast<uint16_t>(sum + 1);
  // High byte first: a sum of 0x1234 goes out as 0x12, 0x34.
  bytes += static_cast<char>(sum >> 8);
  bytes += static_cast<char>(sum & 0xFF);
  if (longBlock) bytes += '\r';
  if (unplug) {
    bytes.resize(kUnplugBytes);
    out_.send(bytes, answerDelayNs_);
    // Must follow send(), as the gap is counted from the last byte sent so far.
    out_.hangUpAfter(kUnplugGapNs);
    return;
  }
  out_.send(bytes, answerDelayNs_);
}

void ProtocolEngine::sendValue() {
  const FaultRule* fiveBytes = faults_.fire(FaultKind::kValue5Bytes);
  const FaultRule* nonHex = faults_.fire(FaultKind::kValueNonHex);
  char text[8];
  // Taken even when the non-hex fault replaces the text, so the series moves on; the value is then
  // not logged.
  const uint16_t next = values_.next();
  std::snprintf(text, sizeof text, "%04X", next);
  std::string value = text;
  if (nonHex)
    value = nonHex->arg.empty() ? "00G1" : nonHex->arg;
  else
    state_.logValue(next);
  // The surplus byte follows on the line like any other: one byte time later when paced.
  if (fiveBytes) value += '\r';
  out_.send(value, answerDelayNs_);
}

void ProtocolEngine::sendIdentification() {
  const FaultRule* id35 = faults_.fire(FaultKind::kId35);
  const FaultRule* id37 = faults_.fire(FaultKind::kId37);
  const FaultRule* noCommas = faults_.fire(FaultKind::kIdNoCommas);
  // Read from the device data record, so a WG write changes the identification as well.
  std::string ident(deviceData_.begin(), deviceData_.begin() + kIdentLength);
  if (noCommas) std::replace(ident.begin(), ident.end(), ',', ';');
  ident += "\r\n";
  // 34 characters and "\r\n" make 36 bytes; dropping or adding one gives 35 or 37.
  if (id35) ident.pop_back();
  if (id37) ident += '\n';
  out_.send(ident, answerDelayNs_);
}

void ProtocolEngine::receiveBlockByte(uint8_t byte) {
  bool wrongEcho = faults_.fire(FaultKind::kWrongBlockEcho) != nullptr;
  // The fault alters the echo alone; data_ keeps the byte as received, so the checksum can still
  // match.
  out_.send(std::string(1, static_cast<char>(wrongEcho ? byte ^ 0x01 : byte)));
  data_ += static_cast<char>(byte);
  if (data_.size() < kBlockSize + 2) return;

  Block block{};
  std::copy_n(data_.begin(), kBlockSize, block.begin());
  // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended where char is
  // signed.
  uint16_t received = static_cast<uint16_t>(static_cast<uint8_t>(data_[kBlockSize]) << 8 |
                                            static_cast<uint8_t>(data_[kBlockSize + 1]));
  bool correct = received == BlockChecksum(block.data(), block.size());
  // The nak fault counts correct blocks only: a wrong one is refused anyway.
  bool accepted = correct && faults_.fire(FaultKind::kNak) == nullptr;
  if (accepted) {
    // The copy is changed after the checksum test, so the fault does not cause a '-'; the
    // difference shows when the record is read back.
    Block stored = block;
    // A sensor whose memory did not take the block as it came.
    if (faults_.fire(FaultKind::kStoreChanged)) stored[0] = static_cast<uint8_t>(stored[0] ^ 0x01);
    storeBlock(stored);
  }
  // The acknowledge lost on the line: the sensor holds the block, the host cannot know.
  const bool silent = accepted && faults_.fire(FaultKind::kNoAck) != nullptr;
  if (!silent) out_.send(accepted ? "+" : "-");
  mode_ = Mode::kCommand;
  data_.clear();
}

void ProtocolEngine::storeBlock(const Block& block) {
  if (record_ == 'G') deviceData_ = block;
  if (record_ == 'K') calibration_ = BlockToWords(block);
  if (record_ == 'P') {
    params_ = BlockToWords(block);
    state_.writeParameters(params_);
  }
}

// These bytes are not echoed one by one: after the fourth, the text goes back whole with the
// letter, so "07D0" after L gives "07D0l".
void ProtocolEngine::receiveValueByte(uint8_t byte) {
  data_ += static_cast<char>(byte);
  if (data_.size() < 4) return;
  const FaultRule* echoWrong = faults_.fire(FaultKind::kValueEchoWrong);
  const FaultRule* finalWrong = faults_.fire(FaultKind::kValueFinalWrong);
  char* end = nullptr;
  unsigned long value = std::strtoul(data_.c_str(), &end, 16);
  // Text that is not hexadecimal is still echoed but not recorded.
  if (*end == '\0')
    state_.writeValue(record_ == 'L' ? "laser" : "analog", static_cast<uint16_t>(value));
  std::string reply = data_;
  if (echoWrong) reply[3] = static_cast<char>(reply[3] ^ 0x01);
  char letter = record_ == 'L' ? 'l' : 'a';
  if (finalWrong) letter = letter == 'l' ? 'a' : 'l';
  out_.send(reply + letter);
  mode_ = Mode::kCommand;
  data_.clear();
}
