// Sensor identification, device-type presets and the table of supported device types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct QVS_SENSORKENNUNG {
  char article_nr[9];
  char batch_1[5];
  char batch_2[2];
  char batch_3[7];
  char serial_nr[5];
  char sw_version[7];
};

// The 18 presets of a device type, in table order.
struct QVS_PRESETS {
  int32_t decimals;
  int32_t min_distance;
  int32_t max_distance;
  int32_t has_input;
  int32_t has_q1;
  int32_t has_q2;
  int32_t has_q3;
  int32_t has_analog;
  int32_t has_serial;
  int32_t has_application;
  int32_t has_settings;
  int32_t show_analog_range;
  int32_t show_analog_lightdark;
  int32_t show_q1_awt;
  int32_t show_q2_awt;
  int32_t show_q3_awt;
  int32_t show_input_mode;
  int32_t alt_function_set;
};
static_assert(sizeof(QVS_PRESETS) == 72, "18 presets of 32 bits");

struct QVS_VORGABEN {
  char article_nr[9];
  char type_name[31];
  QVS_PRESETS presets;
};

// One row of the device-type table: 120 bytes.
struct QVS_PRODUCT {
  char article_nr[16];
  char type_name[32];
  QVS_PRESETS presets;
};
static_assert(sizeof(QVS_PRODUCT) == 120, "a device-type row is 120 bytes");

constexpr const char* PD_DEMO_ARTICLE_NR = "50000000";

extern QVS_SENSORKENNUNG glb_sensorkennung;
extern QVS_VORGABEN glb_vorgaben;
// The table, its first row the demo type; its length is counted from the rows themselves.
extern const QVS_PRODUCT glb_product_list[];
extern const int PD_PRODUCT_COUNT;
// The rows of the table, for walking it.
inline std::span<const QVS_PRODUCT> PD_Rows() {
  return {glb_product_list, static_cast<std::size_t>(PD_PRODUCT_COUNT)};
}

// Looks glb_sensorkennung.article_nr up (normalised) and fills glb_vorgaben. 0 found, -1 not.
int PD_GetVorgaben();
