// Sensor link: echoed command transport, checksummed 100-byte blocks, value commands,
// connection with wake-up and port scan, and demo mode.
#pragma once

#include <cstdint>
#include <string>

struct QVS_PARAMETER;

// Scratch buffer for composed message texts.
extern char glb_tmp_buffer[512];
// Block buffer: blocks use the first 100 bytes, the identification answer the first 36.
extern uint8_t glb_com_puffer[512];
extern uint8_t glbGeraetedaten[100];
extern uint16_t glbKalibrierdaten[50];
// 1 in demo mode, 0 while a sensor is in use.
extern int glb_demo_mode;

// Line settings and protocol timing.
constexpr long COM_BAUDRATE = 38400;
constexpr int COM_PARITY = 0;
constexpr int COM_DATABITS = 8;
constexpr int COM_STOPBITS = 1;
constexpr int COM_INQ_SIZE = 2047;
constexpr int COM_OUTQ_SIZE = 2048;
constexpr double COM_TIMEOUT = 1.0;
constexpr double COM_POLL_PAUSE = 0.001;
constexpr int COM_POLL_COUNT = 500;
constexpr double COM_BYTE_PAUSE = 0.1;
constexpr double COM_SETTLE_PAUSE = 0.01;

// Waits until at least n bytes are received (at most 500 pauses of 0.001 s, ends early).
void COM_WarteAufEmpfang(int n);
// Sends one byte and checks its echo. 0, or -1 when no or another byte came back.
int COM_SendeByteLeseEcho(int byte);
// Sends a command byte by byte and checks the answer. 0; -1 echo failed; -2 answer wrong/missing.
int COM_SendeBefehl(const char* command, const char* answer);

// Blocks of n data bytes plus a 16-bit byte sum, high byte first. 0 or -1.
int COM_LeseBlockInPuffer(int n);
int COM_SchreibeBlockAusPuffer(int n);
// How the last block write ended: 0 not every byte reached the sensor (it discards a partial
// block); 1 the last byte was sent but no acknowledge came, so the sensor may hold it; 2 refused
// with "-" (the sensor keeps its record); 3 acknowledged.
int COM_LastBlockWriteState();
// Copies `length` bytes exchanging the bytes of every pair.
void COM_swapHiLo(const void* source, void* target, int length);
// The record transfers. 0 or -1; a record changes only after a complete, correct read.
int COM_LeseGeraetedaten();
int COM_SchreibeGeraetedaten();
int COM_LeseParameter();
// The sensor's parameter record into `record` rather than glbParameter (for comparing).
int COM_LeseParameterIn(QVS_PARAMETER* record);
int COM_SchreibeParameter();
int COM_LeseKalibrierdaten();
int COM_SchreibeKalibrierdaten();

// Requests a value ('M', 'S' or 'T'). 0; -1 selector/command; -2 not four bytes; -3 not hex.
int COM_ReadValue(char selector, int* value);
// The same request with the plain count: exactly four bytes in the queue once four have
// arrived, without waiting for the line to stay quiet after them. A surplus byte that arrives
// together with the digits still gives -2; one a character time later is left to the next
// command: its discarding of the queue takes the byte when it has come by then, otherwise the
// byte stands where that command's echo should be and the command fails (-1). For a loop that
// checks the answers strictly now and then.
int COM_ReadValueCounted(char selector, int* value);
// One run of live values (a measurement). Its first value, and then one about every second,
// is requested with the strict check for a fifth byte, the others with the plain count: a
// sensor in the wrong output format is found at the first value, and its format does not
// change in the middle of a run.
struct COM_MESSREIHE {
  int64_t naechster_strenger_us = 0;  // steady clock; 0: the next value is the first
};
// The next value of the run: COM_ReadValue or COM_ReadValueCounted, with their results.
int COM_ReadSeriesValue(COM_MESSREIHE* reihe, char selector, int* value);
// Output test values 0..65535. 0; -1 refused or command failed; -2/-3/-4/-6 as documented.
int COM_SendeLaserWert(int value);
int COM_SendeAnalogWert(int value);
// Resets the sensor's parameters. 0 or -1.
int COM_SchreibeFactorySettings();

// Device path that the connection opens for glb_system.com_port instead of the number's own
// device (a sensor on a port outside the ten numbers); "" (the default) for the number's own.
void COM_SetzeGeraetepfad(const std::string& path);
// Text 143 and, on a line of its own, why the port did not open (`result` of OpenComConfig).
std::string COM_OeffnenFehlerText(int result);

// One connection attempt on glb_system.com_port. 0 identified (port left open), 1 otherwise.
int COM_Connect();
// The configured port, then COM1..COM10. 0 found (port stored when the scan found it), 1 not.
int COM_ConnectToQVS();
// Switches to demo mode (warning, flag, port 1, demo record and type). 0, or 1 when the demo
// type is missing from the table.
int COM_ChangeToDemo();
