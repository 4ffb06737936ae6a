// Answers of the sensor, through the serial layer's scripted line. The first input byte picks
// an exchange (value request, record reads and writes, connection, output values, factory
// reset); the rest is the sensor's side of it: replies of one length byte and that many
// bytes, one reply for each write of the host (a last reply may be cut short). Every exchange
// ends with a result it documents, changes its record only after a correct answer, never
// reports a write whose bytes did not all go out as success, and the next exchange on the
// line succeeds whatever the last one left behind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/os/serial.h"
#include "platform/os/serial_testing.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

namespace {

constexpr int kPort = 3;
constexpr int kRecordSize = 100;

std::vector<std::string> Replies(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> replies;
  std::size_t i = 0;
  while (i < size) {
    const std::size_t length = data[i++];
    const std::size_t taken = std::min(length, size - i);
    replies.emplace_back(reinterpret_cast<const char*>(data + i), taken);
    i += taken;
  }
  return replies;
}

std::string Joined(const std::vector<std::string>& replies) {
  std::string all;
  for (const std::string& r : replies) all += r;
  return all;
}

void OpenPort() {
  FUZZ_CHECK(OpenComConfig(kPort, "", COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                           COM_INQ_SIZE, COM_OUTQ_SIZE) == 0);
  SetComTime(kPort, COM_TIMEOUT);
}

// A live value: accepted exactly when the echo is right, four bytes follow and nothing more,
// and they read as a hexadecimal number by the C library's rules (no sign).
void LiveValue(const std::vector<std::string>& replies) {
  int value = -7;
  const int result = COM_ReadValue('M', &value);
  FUZZ_CHECK(result == 0 || result == -1 || result == -2 || result == -3);
  const bool framed = !replies.empty() && replies[0].size() == 5 && replies[0][0] == 'M';
  if (result == 0) {
    FUZZ_CHECK(framed);
    FUZZ_CHECK(value >= 0 && value <= 0xFFFF);
  } else {
    FUZZ_CHECK(value == -7);
  }
  if (!framed) return;
  const std::string text = replies[0].substr(1);
  const char* start = text.c_str();
  while (*start == ' ' || (*start >= '\t' && *start <= '\r')) ++start;
  char* end = nullptr;
  const unsigned long expected = std::strtoul(start, &end, 16);
  const bool isNumber = end != start && *start != '+' && *start != '-';
  FUZZ_CHECK((result == 0) == isNumber);
  if (result == 0) FUZZ_CHECK(static_cast<unsigned long>(value) == expected);
}

// A record read: the record changes only after the echoed command and exactly 100 bytes with
// their byte sum, high byte first; then it holds those bytes (word-swapped where words travel).
struct RecordRead {
  const char* command;
  int (*read)();
  void* record;
  bool swapped;
};

void ReadRecord(const RecordRead& r, const std::vector<std::string>& replies) {
  std::uint8_t before[kRecordSize];
  std::memset(r.record, 0x5C, kRecordSize);
  std::memcpy(before, r.record, kRecordSize);
  const int result = r.read();
  FUZZ_CHECK(result == 0 || result == -1);

  // The host writes the two command letters; bytes of the first reply that go beyond its
  // echo are on the line before the second one.
  const std::string stream =
      replies.empty() ? "" : replies[0] + (replies.size() > 1 ? replies[1] : "");
  bool correct = !replies.empty() && !replies[0].empty() && stream.size() == 2 + kRecordSize + 2 &&
                 stream[0] == r.command[0] && stream[1] == r.command[1];
  std::uint8_t expected[kRecordSize] = {};
  if (correct) {
    std::uint16_t sum = 0;
    for (int i = 0; i < kRecordSize; ++i) {
      const auto byte = static_cast<std::uint8_t>(stream[2 + i]);
      sum = static_cast<std::uint16_t>(sum + byte);
      expected[r.swapped ? i ^ 1 : i] = byte;
    }
    correct = static_cast<std::uint8_t>(stream[2 + kRecordSize]) == (sum >> 8) &&
              static_cast<std::uint8_t>(stream[3 + kRecordSize]) == (sum & 0xFF);
  }
  FUZZ_CHECK((result == 0) == correct);
  FUZZ_CHECK(std::memcmp(r.record, result == 0 ? expected : before, kRecordSize) == 0);
}

// Connecting: a success has a known device type and an identification that came from what the
// sensor sent, commas in place; a failure leaves the port closed.
void Connect(const std::vector<std::string>& replies) {
  const int result = COM_Connect();
  FUZZ_CHECK(result == 0 || result == 1);
  if (result != 0) {
    FUZZ_CHECK(GetInQLen(kPort) == kSerialNotOpen);
    OpenPort();
    return;
  }
  FUZZ_CHECK(PD_GetVorgaben() == 0);
  const QVS_SENSORKENNUNG& id = glb_sensorkennung;
  const std::string text = std::string(id.article_nr, 8) + "," + std::string(id.batch_1, 4) + "," +
                           std::string(id.batch_2, 1) + "," + std::string(id.batch_3, 6) + "," +
                           std::string(id.serial_nr, 4) + "," + std::string(id.sw_version, 6);
  FUZZ_CHECK(Joined(replies).find(text) != std::string::npos);
}

// Writes: success only when every byte went out as it must (command, data, byte sum); the
// record in memory is never changed by sending it.
struct RecordWrite {
  const char* command;
  int (*write)();
  void* record;
  bool swapped;
};

std::string BlockOf(const void* record, bool swapped) {
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  std::string block;
  std::uint16_t sum = 0;
  for (int i = 0; i < kRecordSize; ++i) {
    const std::uint8_t byte = bytes[swapped ? i ^ 1 : i];
    block += static_cast<char>(byte);
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return block + static_cast<char>(sum >> 8) + static_cast<char>(sum & 0xFF);
}

void WriteRecord(const RecordWrite& w, const ScriptedSerialLine& line) {
  auto* bytes = static_cast<std::uint8_t*>(w.record);
  for (int i = 0; i < kRecordSize; ++i) bytes[i] = static_cast<std::uint8_t>(7 * i + 3);
  std::uint8_t before[kRecordSize];
  std::memcpy(before, w.record, kRecordSize);
  const int result = w.write();
  FUZZ_CHECK(result == 0 || result == -1);
  FUZZ_CHECK(std::memcmp(w.record, before, kRecordSize) == 0);
  if (result == 0) FUZZ_CHECK(line.written() == w.command + BlockOf(before, w.swapped));
}

// Output test values: success only when the command and the four digits went out.
struct OutputValue {
  char command;
  int (*send)(int value);
};

void SendOutputValue(const OutputValue& o, const ScriptedSerialLine& line) {
  const int result = o.send(0x1A2B);
  FUZZ_CHECK(result == 0 || result == -1 || result == -2 || result == -3 || result == -4 ||
             result == -6);
  if (result == 0) FUZZ_CHECK(line.written() == o.command + std::string("1A2B"));
}

void FactorySettings(const ScriptedSerialLine& line) {
  const int result = COM_SchreibeFactorySettings();
  FUZZ_CHECK(result == 0 || result == -1);
  if (result == 0) FUZZ_CHECK(line.written() == "WFS");
}

// After any exchange, a correct one succeeds: nothing left on the line counts for it.
void NextExchangeSucceeds(ScriptedSerialLine& line) {
  line.setReplies({"M0123"});
  int value = -1;
  FUZZ_CHECK(COM_ReadValue('M', &value) == 0);
  FUZZ_CHECK(value == 0x0123);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool prepared = [] {
    FuzzHome();
    INI_LeseSprachDatei(1, glb_texte);
    return true;
  }();
  (void)prepared;
  glb_system.com_port = kPort;

  const std::vector<std::string> replies = Replies(data + 1, size - 1);
  ScriptedSerialLine line(replies);
  OpenPort();
  switch (data[0] % 11) {
    case 0:
      LiveValue(replies);
      break;
    case 1:
      ReadRecord({"RP", COM_LeseParameter, &glbParameter, true}, replies);
      break;
    case 2:
      ReadRecord({"RG", COM_LeseGeraetedaten, glbGeraetedaten, false}, replies);
      break;
    case 3:
      Connect(replies);
      break;
    case 4:
      WriteRecord({"WP", COM_SchreibeParameter, &glbParameter, true}, line);
      break;
    case 5:
      SendOutputValue({'L', COM_SendeLaserWert}, line);
      break;
    case 6:
      ReadRecord({"RK", COM_LeseKalibrierdaten, glbKalibrierdaten, true}, replies);
      break;
    case 7:
      WriteRecord({"WG", COM_SchreibeGeraetedaten, glbGeraetedaten, false}, line);
      break;
    case 8:
      WriteRecord({"WK", COM_SchreibeKalibrierdaten, glbKalibrierdaten, true}, line);
      break;
    case 9:
      SendOutputValue({'A', COM_SendeAnalogWert}, line);
      break;
    case 10:
      FactorySettings(line);
      break;
  }
  NextExchangeSucceeds(line);
  return 0;
}
