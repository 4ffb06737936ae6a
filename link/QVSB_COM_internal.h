// Helpers shared by the sensor-link sources and not used outside link/: the send-queue wait
// and the reading of hexadecimal value texts (sensor values and parameter-file values).
#pragma once

#include <cstddef>

// Waits for n received bytes as COM_WarteAufEmpfang does; true when exactly n arrived. The
// line must then stay quiet for `quietCharacters` character times, so that a surplus byte
// still on its way counts as well; with 0 the count alone decides.
bool COM_EmpfangeGenau(int n, double quietCharacters = 2.0);

// Waits until the send queue of the port is empty. 0, or -1 on a port error or when it does
// not drain within the port time-out.
int COM_WarteAufSendeschlange();

// The number at the start of the first `length` characters of `text`, read as the C library's
// "%x" reads it: leading white space, an optional "0x" or "0X", then hex digits of either case
// up to the first other character (no sign: no sensor or file value has one). -1 when there
// is no digit; more than four digits (leading zeros count) give COM_HEX_TOO_LONG.
long COM_HexValue(const char* text, size_t length);
// Result of COM_HexValue for a number of more than four digits; no 16-bit word holds it.
constexpr long COM_HEX_TOO_LONG = 0x10000;
