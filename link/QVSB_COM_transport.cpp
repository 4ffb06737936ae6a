// Echoed command transport: every byte the host sends comes back from the sensor and is
// checked before the next one goes out; commands end with a fixed answer text.
#include <chrono>

#include "link/QVSB_COM.h"
#include "link/QVSB_COM_internal.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"

void COM_WarteAufEmpfang(int n) {
  // The wait ends as soon as the bytes are there; 500 pauses of 1 ms are only its bound.
  ComWaitForInQ(glb_system.com_port, n, COM_POLL_COUNT * COM_POLL_PAUSE);
}

bool COM_EmpfangeGenau(int n, double quietCharacters) {
  // Start bit, eight data bits and the stop bit.
  constexpr double kZeichenzeit = 10.0 / COM_BAUDRATE;
  const int port = glb_system.com_port;
  COM_WarteAufEmpfang(n);
  if (GetInQLen(port) != n) return false;
  if (quietCharacters <= 0) return true;
  ComWaitForInQ(port, n + 1, quietCharacters * kZeichenzeit);
  return GetInQLen(port) == n;
}

int COM_WarteAufSendeschlange() {
  // Without handshake the queue always drains; a port error (adapter pulled) or a line that
  // does not drain within the port time-out ends the wait instead of spinning.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(COM_TIMEOUT);
  for (;;) {
    const int pending = GetOutQLen(glb_system.com_port);
    if (pending == 0) return 0;
    if (pending < 0 || std::chrono::steady_clock::now() > deadline) return -1;
  }
}

int COM_SendeByteLeseEcho(int byte) {
  const int port = glb_system.com_port;
  // 1.-2. Send and let the byte leave.
  if (ComWrtByte(port, byte & 0xFF) < 0) return -1;
  if (COM_WarteAufSendeschlange() != 0) return -1;
  // 3.-4. The echo must arrive within the wait.
  COM_WarteAufEmpfang(1);
  if (GetInQLen(port) < 1) return -1;
  // 5. And be the same byte.
  const int echo = ComRdByte(port);
  if (echo < 0) return -1;
  return (echo & 0xFF) == (byte & 0xFF) ? 0 : -1;
}

int COM_SendeBefehl(const char* command, const char* answer) {
  const int port = glb_system.com_port;
  // 1. Bytes left over from an earlier exchange must not count for this one.
  FlushInQ(port);
  FlushOutQ(port);

  // 2. Command bytes with echo, a byte pause between two of them, none after the last.
  for (const char* c = command; *c != '\0'; ++c) {
    if (COM_SendeByteLeseEcho(static_cast<unsigned char>(*c)) != 0) return -1;
    if (c[1] != '\0') Delay(COM_BYTE_PAUSE);
  }

  // 3.-5. The answer text, byte by byte.
  for (const char* a = answer; *a != '\0'; ++a) {
    COM_WarteAufEmpfang(1);
    if (GetInQLen(port) < 1) return -2;
    const int received = ComRdByte(port);
    if (received < 0 || (received & 0xFF) != static_cast<unsigned char>(*a)) return -2;
  }
  return 0;
}
