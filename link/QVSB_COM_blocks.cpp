// Memory block transfer: 100-byte records with a 16-bit byte sum, high byte first; the
// parameter and calibration words travel high byte first as well.
#include <cstring>

#include "link/QVSB_COM.h"
#include "link/QVSB_COM_internal.h"
#include "link/QVSB_PARDAT.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"

uint8_t glb_com_puffer[512];
uint8_t glbGeraetedaten[100];
uint16_t glbKalibrierdaten[50];

namespace {

constexpr int kRecordSize = 100;
constexpr uint8_t kAcknowledge = '+';

static_assert(sizeof glbGeraetedaten == kRecordSize && sizeof glbKalibrierdaten == kRecordSize &&
              sizeof glbParameter == kRecordSize);

// A block and its two checksum bytes must fit the buffer.
bool BlockFits(int n) {
  return n >= 0 && n + 2 <= static_cast<int>(sizeof glb_com_puffer);
}

// A read command and its block; the record is filled only from a complete, correct block.
int LeseRecord(const char* command, void* record, bool swapWords) {
  if (COM_SendeBefehl(command, "") != 0) return -1;
  if (COM_LeseBlockInPuffer(kRecordSize) != 0) return -1;
  if (swapWords) {
    COM_swapHiLo(glb_com_puffer, record, kRecordSize);
  } else {
    std::memcpy(record, glb_com_puffer, kRecordSize);
  }
  return 0;
}

// The record into the buffer, then the write command, its answer letter and the block.
int SchreibeRecord(const char* command, const char* answer, const void* record, bool swapWords) {
  if (swapWords) {
    COM_swapHiLo(record, glb_com_puffer, kRecordSize);
  } else {
    std::memcpy(glb_com_puffer, record, kRecordSize);
  }
  if (COM_SendeBefehl(command, answer) != 0) return -1;
  if (COM_SchreibeBlockAusPuffer(kRecordSize) != 0) return -1;
  return 0;
}

}  // namespace

int COM_LeseBlockInPuffer(int n) {
  const int port = glb_system.com_port;
  if (!BlockFits(n)) return -1;
  // 1.-2. Exactly n data bytes and two checksum bytes; a surplus byte fails as well.
  if (!COM_EmpfangeGenau(n + 2)) return -1;
  // 3. The data bytes and their sum.
  if (ComRd(port, reinterpret_cast<char*>(glb_com_puffer), n) != n) return -1;
  uint16_t sum = 0;
  for (int i = 0; i < n; ++i) sum = static_cast<uint16_t>(sum + glb_com_puffer[i]);
  // 4.-5. The received checksum, high byte first.
  const int high = ComRdByte(port);
  const int low = ComRdByte(port);
  if (high < 0 || low < 0) return -1;
  return ((high & 0xFF) << 8 | (low & 0xFF)) == sum ? 0 : -1;
}

namespace {
int last_block_write_state = 0;
}  // namespace

int COM_LastBlockWriteState() {
  return last_block_write_state;
}

int COM_SchreibeBlockAusPuffer(int n) {
  const int port = glb_system.com_port;
  last_block_write_state = 0;
  if (!BlockFits(n)) return -1;
  // 1. Every data byte with its echo, no pause between them.
  uint16_t sum = 0;
  for (int i = 0; i < n; ++i) {
    if (COM_SendeByteLeseEcho(glb_com_puffer[i]) != 0) return -1;
    sum = static_cast<uint16_t>(sum + glb_com_puffer[i]);
  }
  // 2. The checksum, high byte first.
  if (COM_SendeByteLeseEcho(sum >> 8) != 0) return -1;
  // From the last byte on the sensor may have the whole block, whether its echo comes or not.
  last_block_write_state = 1;
  if (COM_SendeByteLeseEcho(sum & 0xFF) != 0) return -1;
  // 3.-5. One acknowledge byte, and it must be "+".
  if (!COM_EmpfangeGenau(1)) return -1;
  const int acknowledge = ComRdByte(port);
  last_block_write_state = acknowledge == kAcknowledge ? 3 : acknowledge == '-' ? 2 : 1;
  return acknowledge == kAcknowledge ? 0 : -1;
}

void COM_swapHiLo(const void* source, void* target, int length) {
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(target);
  for (int i = 0; i + 1 < length; i += 2) {
    to[i] = from[i + 1];
    to[i + 1] = from[i];
  }
}

int COM_LeseGeraetedaten() {
  return LeseRecord("RG", glbGeraetedaten, false);
}

int COM_SchreibeGeraetedaten() {
  return SchreibeRecord("WG", "g", glbGeraetedaten, false);
}

int COM_LeseParameter() {
  return COM_LeseParameterIn(&glbParameter);
}

int COM_LeseParameterIn(QVS_PARAMETER* record) {
  return LeseRecord("RP", record, true);
}

int COM_SchreibeParameter() {
  return SchreibeRecord("WP", "p", &glbParameter, true);
}

int COM_LeseKalibrierdaten() {
  return LeseRecord("RK", glbKalibrierdaten, true);
}

int COM_SchreibeKalibrierdaten() {
  return SchreibeRecord("WK", "k", glbKalibrierdaten, true);
}
