// Value commands: live value requests, output test values and the factory reset.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "link/QVSB_COM.h"
#include "link/QVSB_COM_internal.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"

namespace {

// Character times the line must stay quiet after the four digits of a value: the one a
// surplus byte takes, and half of one for the timing of sensor, line and host.
constexpr double kWertRuhezeichen = 1.5;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Shared by the laser and analog value: command letter, answer letter, value text, echo.
int SendeWert(const char* command, const char* answer, int value) {
  const int port = glb_system.com_port;
  // Only four digits travel: a value outside 16 bits would be cut, so it is refused unsent.
  if (value < 0 || value > 0xFFFF) return -1;
  // 1. Command and answer letter.
  if (COM_SendeBefehl(command, answer) != 0) return -1;
  // 2.-3. The value text in one write, without echo checks of its own.
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  if (ComWrt(port, text, 4) != 4 || COM_WarteAufSendeschlange() != 0) return -2;
  // 4. The echoed group and the final letter: five bytes exactly.
  if (!COM_EmpfangeGenau(5)) return -2;
  // 5.-6. The echo of the value text.
  char echo[5] = {};
  if (ComRd(port, echo, 4) < 4) return -3;
  if (std::memcmp(echo, text, 4) != 0) return -4;
  // 7. The final letter.
  const int last = ComRdByte(port);
  if (last < 0 || (last & 0xFF) != static_cast<unsigned char>(answer[0])) return -6;
  // 8. Let the sensor settle on the new value.
  Delay(COM_SETTLE_PAUSE);
  return 0;
}

}  // namespace

long COM_HexValue(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && text[i] != '\0' && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) ++i;
  // "0x" is a prefix only when a digit follows; otherwise the "0" is the number.
  if (i + 2 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigit(text[i + 2]) >= 0) {
    i += 2;
  }
  long value = -1;
  for (int digits = 0; i < length && HexDigit(text[i]) >= 0; ++i) {
    // A fifth digit is never cut off or folded into 16 bits: the number is refused whole.
    if (++digits > 4) return COM_HEX_TOO_LONG;
    value = (value < 0 ? 0 : value) * 16 + HexDigit(text[i]);
  }
  return value;
}

namespace {

// A value request; the line must stay quiet `quietCharacters` character times after the four
// digits (0: the four digits are taken as soon as they are there, counted only).
int LeseWert(char selector, int* value, double quietCharacters) {
  // 1. Only the three value selectors; anything else sends nothing.
  const char* command = nullptr;
  switch (selector) {
    case 'M':
      command = "M";
      break;
    case 'S':
      command = "S";
      break;
    case 'T':
      command = "T";
      break;
    default:
      return -1;
  }
  if (value == nullptr) return -1;
  const int port = glb_system.com_port;
  // 2. The command letter; its data follow the echo directly.
  if (COM_SendeBefehl(command, "") != 0) return -1;
  // 3.-5. Exactly four bytes.
  if (!COM_EmpfangeGenau(4, quietCharacters)) return -2;
  char text[5] = {};
  if (ComRd(port, text, 4) < 4) return -2;
  // 6.-7. The value is written only when the text holds a number.
  const long number = COM_HexValue(text, 4);
  if (number < 0) return -3;
  *value = static_cast<int>(number);
  return 0;
}

}  // namespace

int COM_ReadValue(char selector, int* value) {
  // A sensor sends the bytes of its answer back to back, so a fifth one arrives a character
  // time after the fourth: the line staying quiet for half a character time more proves there
  // is none, at the least cost for a value.
  return LeseWert(selector, value, kWertRuhezeichen);
}

int COM_ReadValueCounted(char selector, int* value) {
  return LeseWert(selector, value, 0.0);
}

int COM_SendeLaserWert(int value) {
  return SendeWert("L", "l", value);
}

int COM_SendeAnalogWert(int value) {
  return SendeWert("A", "a", value);
}

int COM_SchreibeFactorySettings() {
  return COM_SendeBefehl("WFS", "s") == 0 ? 0 : -1;
}

namespace {

// How often a run of values is checked strictly.
constexpr int64_t kStrictValueIntervalUs = 1'000'000;

int64_t SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int COM_ReadSeriesValue(COM_MESSREIHE* reihe, char selector, int* value) {
  const int64_t now = SteadyMicroseconds();
  const bool strict = reihe->naechster_strenger_us == 0 || now >= reihe->naechster_strenger_us;
  if (!strict) return COM_ReadValueCounted(selector, value);
  reihe->naechster_strenger_us = now + kStrictValueIntervalUs;
  return COM_ReadValue(selector, value);
}
