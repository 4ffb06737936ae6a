// The parameter record, its demo twin and the customer parameter file.
#include "link/QVSB_PARDAT.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "link/QVSB_COM_internal.h"
#include "platform/os/ini_object.h"

QVS_PARAMETER glbParameter;

// Zero selects the first item of every choice: measure mode "Standard", filter "Off", no
// distance correction, variant A input "Teach time control", light switching, display "On",
// interface "ASCII" at 9600 baud.
const QVS_PARAMETER glbParameterDemo = {
    .measure_mode = 0,
    .measure_filter = 0,
    .av_num_meas = 3,
    .cv_num_meas = 0,
    .cv_depth = 0,
    .peak_window = 0,
    .range_up = 2000,
    .range_lo = 150,
    .dist_corr = 0,
    .offset_val = 0,
    .preset_val = 1000,
    .reserved_11 = 0,
    .ref_pos = 1000,
    .reserved_13 = 0,
    .input_mode = 0,
    .input_polarity = 0,
    .analog_pos_min = 150,
    .analog_pos_max = 2000,
    .analog_range = 0,
    .q1_lo_sw_point = 150,
    .q1_up_sw_point = 1000,
    .q1_hysteresis = 10,
    .q1_lightdark = 0,
    .q2_lo_sw_point = 150,
    .q2_up_sw_point = 1000,
    .q2_hysteresis = 10,
    .q2_lightdark = 0,
    .display_language = 0,
    .display_mode = 0,
    .reserved_29 = 0,
    .password_check = 0,
    .reserved_31 = 2,
    .com_function = 0,
    .baudrate = 0,
    .node_address = 0,
    .analog_warn_lightdark = 0,
    .q3_lo_sw_point = 150,
    .q3_up_sw_point = 1000,
    .q3_hysteresis = 10,
    .q3_lightdark = 0,
    .q1_awt = 3,
    .q2_awt = 3,
    .q3_awt = 3,
    .reserved_43_49 = {0, 0, 0, 0, 0, 0, 0},
};

namespace {

const char kSection[] = "Parameter";

// Key of word n: two decimal digits.
std::string WordKey(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "%02d", n);
  return key;
}

}  // namespace

uint16_t PAR_GetWord(const QVS_PARAMETER& record, int n) {
  uint16_t word = 0;
  if (n < 0 || n >= PAR_WORD_COUNT) return 0;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(&record) + 2 * n, sizeof word);
  return word;
}

void PAR_SetWord(QVS_PARAMETER& record, int n, uint16_t value) {
  if (n < 0 || n >= PAR_WORD_COUNT) return;
  std::memcpy(reinterpret_cast<unsigned char*>(&record) + 2 * n, &value, sizeof value);
}

namespace {

// The entries of the first `count` words of glbParameter. 0, or -3 when an entry could not be
// added (a count beyond the record has no entries to add).
int FillIni(IniObject* ini, int count) {
  if (count < 0 || count > PAR_WORD_COUNT) return -3;
  for (int n = 0; n < count; ++n) {
    char value[8];
    std::snprintf(value, sizeof value, "%04hX",
                  static_cast<unsigned short>(PAR_GetWord(glbParameter, n)));
    if (ini->putString(kSection, WordKey(n), value) != 0) return -3;
  }
  return 0;
}

}  // namespace

int COM_WriteParameterToFile(const char* path, int count) {
  // 1. The INI object lives on the stack: creating it cannot fail.
  IniObject ini;
  // 2. One entry per word.
  if (FillIni(&ini, count) != 0) return -3;
  // 3.-4. Written through a temporary file, so a failure leaves an old file as it was.
  if (path == nullptr || ini.writeToFile(path) != 0) return -4;
  return 0;
}

std::string COM_ParameterFileText(int count) {
  IniObject ini;
  if (FillIni(&ini, count) != 0) return "";
  return ini.text();
}

int COM_ReadParameterFromFile(const char* path, int count) {
  return COM_ReadParameterFromFileIn(path, count, &glbParameter);
}

int COM_ReadParameterFromFileIn(const char* path, int count, QVS_PARAMETER* record) {
  IniObject ini;
  // 2. Unreadable, missing, or refused (a huge file) is one case for the caller.
  if (path == nullptr || ini.readFromFile(path) != 0) return -2;
  if (count < 0 || count > PAR_WORD_COUNT) return -3;
  // 3. Word by word: the words before a bad entry already hold the file's values.
  for (int n = 0; n < count; ++n) {
    std::string text;
    if (!ini.getRawString(kSection, WordKey(n), &text)) return -3;
    const long value = COM_HexValue(text.data(), text.size());
    // No digit, or more than the four digits of a word: refused, not cut to 16 bits.
    if (value < 0 || value == COM_HEX_TOO_LONG) return -4;
    PAR_SetWord(*record, n, static_cast<uint16_t>(value));
  }
  return 0;
}
