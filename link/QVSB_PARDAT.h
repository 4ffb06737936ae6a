// The sensor parameter record: 50 16-bit words (word 9 signed), the built-in demo record,
// and customer parameter files (section "Parameter", keys "00".."49", four hex digits).
#pragma once

#include <cstdint>
#include <string>

struct QVS_PARAMETER {
  uint16_t measure_mode;           //  0
  uint16_t measure_filter;         //  1
  uint16_t av_num_meas;            //  2
  uint16_t cv_num_meas;            //  3
  uint16_t cv_depth;               //  4
  uint16_t peak_window;            //  5
  uint16_t range_up;               //  6
  uint16_t range_lo;               //  7
  uint16_t dist_corr;              //  8
  int16_t offset_val;              //  9 (signed)
  uint16_t preset_val;             // 10
  uint16_t reserved_11;            // 11
  uint16_t ref_pos;                // 12
  uint16_t reserved_13;            // 13
  uint16_t input_mode;             // 14
  uint16_t input_polarity;         // 15
  uint16_t analog_pos_min;         // 16
  uint16_t analog_pos_max;         // 17
  uint16_t analog_range;           // 18
  uint16_t q1_lo_sw_point;         // 19
  uint16_t q1_up_sw_point;         // 20
  uint16_t q1_hysteresis;          // 21
  uint16_t q1_lightdark;           // 22
  uint16_t q2_lo_sw_point;         // 23
  uint16_t q2_up_sw_point;         // 24
  uint16_t q2_hysteresis;          // 25
  uint16_t q2_lightdark;           // 26
  uint16_t display_language;       // 27
  uint16_t display_mode;           // 28
  uint16_t reserved_29;            // 29
  uint16_t password_check;         // 30
  uint16_t reserved_31;            // 31
  uint16_t com_function;           // 32
  uint16_t baudrate;               // 33
  uint16_t node_address;           // 34
  uint16_t analog_warn_lightdark;  // 35
  uint16_t q3_lo_sw_point;         // 36
  uint16_t q3_up_sw_point;         // 37
  uint16_t q3_hysteresis;          // 38
  uint16_t q3_lightdark;           // 39
  uint16_t q1_awt;                 // 40
  uint16_t q2_awt;                 // 41
  uint16_t q3_awt;                 // 42
  uint16_t reserved_43_49[7];      // 43..49
};
static_assert(sizeof(QVS_PARAMETER) == 100, "the parameter record is 100 bytes");

constexpr int PAR_WORD_COUNT = 50;

extern QVS_PARAMETER glbParameter;
extern const QVS_PARAMETER glbParameterDemo;

// Word n (0..49) of a record as an unsigned 16-bit value.
uint16_t PAR_GetWord(const QVS_PARAMETER& record, int n);
// Sets word n (0..49) of a record.
void PAR_SetWord(QVS_PARAMETER& record, int n, uint16_t value);

// Writes the first `count` words of glbParameter to `path`. 0; -1 no INI object; -3 an entry
// could not be added; -4 the file could not be written (an old file is then untouched).
int COM_WriteParameterToFile(const char* path, int count);
// The bytes COM_WriteParameterToFile writes for the first `count` words of glbParameter; ""
// when `count` is outside 0..50.
std::string COM_ParameterFileText(int count);
// Reads words 0..count-1 from `path` into glbParameter, word by word. 0; -1 no INI object;
// -2 file cannot be read (or is too large); -3 section or key missing; -4 a value is not a hex
// number or has more than four hex digits (leading zeros count). Words before the bad entry
// are already updated.
int COM_ReadParameterFromFile(const char* path, int count);
// The same into `record` rather than glbParameter (for comparing).
int COM_ReadParameterFromFileIn(const char* path, int count, QVS_PARAMETER* record);
