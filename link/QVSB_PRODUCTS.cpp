// Device-type table, presets lookup and the sensor identification.
#include "link/QVSB_PRODUCTS.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

// The lookup key for PD_GetVorgaben, which reads nothing of it but article_nr. It must be filled
// before that call, as COM_ChangeToDemo does: it zeroes the whole record, writes the demo article
// number and only then starts the lookup.
QVS_SENSORKENNUNG glb_sensorkennung;
// Result of the latest lookup. The article number is rewritten on every call of PD_GetVorgaben,
// the type name and presets only on a match, so after a result of -1 the new number stands beside
// the type data of an earlier device.
QVS_VORGABEN glb_vorgaben;

// Supported device types. Row 0 is the demo type that demo mode selects by its article number.
// Type names: series (B whole mm, P tenths, F hundredths), range end in mm, decimals, then the
// usable functions (I input, Q or 2Q switching outputs, A analog, S serial), "N" for the second
// variant of the choice lists.
//
// Columns of the presets: decimals, min_distance, max_distance, has_input, has_q1, has_q2,
// has_q3, has_analog, has_serial, has_application, has_settings, show_analog_range,
// show_analog_lightdark, show_q1_awt, show_q2_awt, show_q3_awt, show_input_mode,
// alt_function_set.
// clang-format off
constexpr QVS_PRODUCT glb_product_list[] = {
    {"50000000", "QVS B - Demo-Mode",           {0,   100,  2000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0}},
    {"12345678", "QVS 70X-B 2000 D0 I2QAS",     {0,   100,  2000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020021", "QVS 70X-B 2000 D0 I2QS",      {0,   150,  2000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020031", "QVS 70X-B 6000 D0 2QA",       {0,   300,  6000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61020041", "QVS 70X-B 6500 D0 IQAS",      {0,   500,  6500, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020051", "QVS 70X-B 10000 D0 S",        {0,  1000, 10000, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61020061", "QVS 70X-B 12000 D0 I2QA",     {0,  1200, 12000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020071", "QVS 70X-B 14000 D0 I2QAS",    {0,  1500, 14000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020081", "QVS 70X-B 20000 D0 I2QS",     {0,  5000, 20000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020091", "QVS 70X-B 25000 D0 2QA",      {0,  5000, 25000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61020101", "QVS 70X-B 2000 D0 IQAS",      {0,   100,  2000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020111", "QVS 70X-B 2000 D0 QS",        {0,   150,  2000, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61020121", "QVS 70X-B 6000 D0 I2QA",      {0,   300,  6000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020131", "QVS 70X-B 6500 D0 I2QAS",     {0,   500,  6500, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020141", "QVS 70X-B 10000 D0 I2QS",     {0,  1000, 10000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020151", "QVS 70X-B 12000 D0 2QA",      {0,  1200, 12000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61020161", "QVS 70X-B 14000 D0 IQAS",     {0,  1500, 14000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020171", "QVS 70X-B 20000 D0 QS",       {0,  5000, 20000, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61020181", "QVS 70X-B 25000 D0 I2QA",     {0,  5000, 25000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020191", "QVS 70X-B 2000 D0 I2QAS/2",   {0,   100,  2000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020201", "QVS 70X-B 2000 D0 I2QS/2",    {0,   150,  2000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020215", "QVS 70X-B 6000 D0 2QA N",     {0,   300,  6000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
    {"61020225", "QVS 70X-B 6500 D0 IQAS N",    {0,   500,  6500, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
    {"61020235", "QVS 70X-B 10000 D0 QS N",     {0,  1000, 10000, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"61020245", "QVS 70X-B 12000 D0 I2QA N",   {0,  1200, 12000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
    {"61020251", "QVS 70X-B 14000 D0 I2QAS/2",  {0,  1500, 14000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61020261", "QVS 70X-B 20000 D0 I2QS/2",   {0,  5000, 20000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61020271", "QVS 70X-B 25000 D0 2QA/2",    {0,  5000, 25000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030011", "QVS 70X-P 150 D1 2QA",        {1,    60,  1500, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030021", "QVS 70X-P 200 D1 IQAS",       {1,   100,  2000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030031", "QVS 70X-P 450 D1 QS",         {1,   150,  4500, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61030041", "QVS 70X-P 600 D1 I2QA",       {1,   300,  6000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 0}},
    {"61030051", "QVS 70X-P 800 D1 I2QAS",      {1,   500,  8000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030061", "QVS 70X-P 1000 D1 I2QS",      {1,  1000, 10000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030071", "QVS 70X-P 1200 D1 2QA",       {1,  1200, 12000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030081", "QVS 70X-P 2000 D1 IQAS",      {1,  1500, 20000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030091", "QVS 70X-P 150 D1 QS",         {1,    60,  1500, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61030101", "QVS 70X-P 200 D1 I2QA",       {1,   100,  2000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030111", "QVS 70X-P 450 D1 I2QAS",      {1,   150,  4500, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030121", "QVS 70X-P 600 D1 I2QS",       {1,   300,  6000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030131", "QVS 70X-P 800 D1 2QA",        {1,   500,  8000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030141", "QVS 70X-P 1000 D1 IQAS",      {1,  1000, 10000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030151", "QVS 70X-P 1200 D1 QS",        {1,  1200, 12000, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61030161", "QVS 70X-P 2000 D1 I2QA",      {1,  1500, 20000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030171", "QVS 70X-P 150 D1 I2QAS",      {1,    60,  1500, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030181", "QVS 70X-P 200 D1 I2QS",       {1,   100,  2000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030191", "QVS 70X-P 450 D1 2QA",        {1,   150,  4500, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030201", "QVS 70X-P 600 D1 IQAS",       {1,   300,  6000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030211", "QVS 70X-P 800 D1 QS",         {1,   500,  8000, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61030221", "QVS 70X-P 1000 D1 I2QA",      {1,  1000, 10000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030231", "QVS 70X-P 1200 D1 I2QAS",     {1,  1200, 12000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61030241", "QVS 70X-P 2000 D1 I2QS",      {1,  1500, 20000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61030255", "QVS 70X-P 150 D1 2QA N",      {1,    60,  1500, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
    {"61030265", "QVS 70X-P 200 D1 IQAS N",     {1,   100,  2000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
    {"61030275", "QVS 70X-P 450 D1 QS N",       {1,   150,  4500, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"61030285", "QVS 70X-P 600 D1 I2QA N",     {1,   300,  6000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
    {"61030295", "QVS 70X-P 800 D1 I2QAS N",    {1,   500,  8000, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
    {"61030305", "QVS 70X-P 1000 D1 I2QS N",    {1,  1000, 10000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
    {"61030311", "QVS 70X-P 1200 D1 2QA/2",     {1,  1200, 12000, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61030321", "QVS 70X-P 2000 D1 IQAS/2",    {1,  1500, 20000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61040011", "QVS 70X-F 15 D2 QS",          {2,    60,  1500, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"61040021", "QVS 70X-F 20 D2 I2QA",        {2,   100,  2000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61040031", "QVS 70X-F 45 D2 I2QAS",       {2,   150,  4500, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}},
    {"61040041", "QVS 70X-F 60 D2 I2QS",        {2,   300,  6000, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61040051", "QVS 70X-F 15 D2 2QA",         {2,    60,  1500, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
    {"61040061", "QVS 70X-F 20 D2 IQAS",        {2,   100,  2000, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0}},
    {"61040075", "QVS 70X-F 45 D2 QS N",        {2,   150,  4500, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}},
    {"61040085", "QVS 70X-F 60 D2 I2QA N",      {2,   300,  6000, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1}},
};
// clang-format on

extern const int PD_PRODUCT_COUNT = static_cast<int>(std::size(glb_product_list));

namespace {

// Counts the demo row as well: the sensor rows are 1 to kRows - 1.
constexpr int kRows = static_cast<int>(std::size(glb_product_list));

// Number of sensor rows (all but the demo row) for which `test` holds.
template <typename Test>
constexpr int CountSensorRows(Test test) {
  int count = 0;
  // Starts at 1 because the demo row breaks the rules below on purpose of its wider function set:
  // it has has_q3 = 1, which no sensor row may have, and it would raise the count for
  // show_analog_lightdark from 1 to 2.
  for (int row = 1; row < kRows; ++row) {
    if (test(glb_product_list[row])) ++count;
  }
  return count;
}

// Linear search that can run at compile time, as the static_asserts need; an empty list gives
// false.
constexpr bool IsOneOf(int32_t value, std::initializer_list<int32_t> allowed) {
  for (int32_t a : allowed) {
    if (a == value) return true;
  }
  return false;
}

// The form an article number needs to be found at all. PD_GetVorgaben compares with a number
// written back without leading zeros, so a row "01234567" could not match: the text looked for
// would be "1234567".
constexpr bool IsEightDigitNumber(const char* text) {
  if (text[0] < '1' || text[0] > '9') return false;
  for (int i = 1; i < 8; ++i) {
    // A text that is too short fails here, since its terminator is below '0'; nothing behind the
    // terminator is read.
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // Reached only after eight digits, so index 8 is the terminator or a surplus character, which
  // refuses the text.
  return text[8] == '\0';
}

// Compile-time counterpart of the strcmp test in PD_GetVorgaben. Both texts must be
// zero-terminated.
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  // The loop stops at the first difference or at the end of a. The characters there are equal only
  // when both texts have ended: "12" against "123" compares the terminator with '3' and gives
  // false.
  return *a == *b;
}

// Covers the demo row too. The lookup takes the first match, so the second of two rows with the
// same number could not be reached.
constexpr bool ArticleNumbersUnique() {
  for (int i = 0; i < kRows; ++i) {
    // Starting behind i compares each pair once and keeps a row from being compared with itself.
    for (int j = i + 1; j < kRows; ++j) {
      if (SameText(glb_product_list[i].article_nr, glb_product_list[j].article_nr)) return false;
    }
  }
  return true;
}

// Length without the terminator, so the buffer for a text needs one character more.
constexpr int TextLength(const char* text) {
  int length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

constexpr int LongestTypeName() {
  int longest = 0;
  // Runs over the whole table, demo row included, because the lookup copies that row's name in the
  // same way.
  for (const QVS_PRODUCT& row : glb_product_list) {
    if (TextLength(row.type_name) > longest) longest = TextLength(row.type_name);
  }
  return longest;
}

using P = const QVS_PRODUCT&;
// Ties row 0 to the number that demo mode looks up. The position matters as well as the number,
// since CountSensorRows leaves out row 0 by its index.
static_assert(SameText(glb_product_list[0].article_nr, PD_DEMO_ARTICLE_NR));
// Keeps this type directly behind the demo row; a new row inserted between the two stops the
// build.
static_assert(SameText(glb_product_list[1].article_nr, "12345678"));
static_assert(ArticleNumbersUnique());
// The rules are written as a count of offending rows that must be 0, which is why the tests are
// negated.
static_assert(CountSensorRows([](P r) { return !IsEightDigitNumber(r.article_nr); }) == 0);
static_assert(LongestTypeName() <= 30, "type names fit glb_vorgaben.type_name");
// Belongs to the limit of 30 above: 30 characters and the terminator fill the 31 bytes. If the
// field size changes, both numbers must change together.
static_assert(sizeof glb_vorgaben.type_name == 31);
// Rules every sensor row keeps; a new row is checked by them without a count to adjust.
static_assert(CountSensorRows([](P r) { return !IsOneOf(r.presets.decimals, {0, 1, 2}); }) == 0);
// Distances are whole numbers in steps of the last decimal: 1500 with one decimal is 150.0 mm ("P
// 150 D1"), with two decimals 15.00 mm ("F 15 D2"). The two lists overlap in range, so the order
// is tested as well: 5000 to 4500 would pass both lists and still be refused.
static_assert(CountSensorRows([](P r) {
                return !(IsOneOf(r.presets.min_distance,
                                 {60, 100, 150, 300, 500, 1000, 1200, 1500, 5000}) &&
                         IsOneOf(r.presets.max_distance, {1500, 2000, 4500, 6000, 6500, 8000, 10000,
                                                          12000, 14000, 20000, 25000}) &&
                         r.presets.min_distance < r.presets.max_distance);
              }) == 0);
// Ties columns together: the input mode is shown exactly when the type has an input, so changing
// has_input in a row means changing show_input_mode too.
static_assert(CountSensorRows([](P r) {
                return !(r.presets.has_application == 1 && r.presets.has_settings == 1 &&
                         r.presets.has_q3 == 0 && r.presets.show_q1_awt == 0 &&
                         r.presets.show_q2_awt == 0 && r.presets.show_q3_awt == 0 &&
                         r.presets.show_input_mode == r.presets.has_input);
              }) == 0);
// Rare kinds of row, counted so that a changed row among them shows.
static_assert(CountSensorRows([](P r) { return r.presets.has_q1 == 0; }) == 1);
// The one sensor row is 61030041; the demo row also sets this column but is not counted.
static_assert(CountSensorRows([](P r) { return r.presets.show_analog_lightdark == 1; }) == 1);
// These are the twelve rows whose type name ends in " N". Adding another one means raising this
// number.
static_assert(CountSensorRows([](P r) { return r.presets.alt_function_set == 1; }) == 12);

}  // namespace

namespace {

// The article number read as a decimal integer the way strtol reads it: leading white space,
// an optional sign, then digits up to the first other character; 0 without digits.
long long ArticleNumberValue(const char* text, size_t size) {
  // Every loop here tests the index before the character, so a field filled to its last byte
  // without a terminator is not read past its end.
  size_t i = 0;
  while (i < size && text[i] != '\0' && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) ++i;
  bool negative = false;
  // One sign at most is taken; a second one ends the number before its first digit and gives 0.
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  while (i < size && text[i] >= '0' && text[i] <= '9') {
    // Leading zeros vanish here: "0061" runs through 0, 0, 6 and 61. There is no overflow test;
    // the result stays in range because the field holds so few characters.
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

}  // namespace

// Looks up the device type for glb_sensorkennung and fills glb_vorgaben; 0 when found, -1 when
// not. The demo number "50000000" passes through unchanged and finds row 0. A field without digits
// becomes "0", which matches no row because all article numbers have eight digits.
int PD_GetVorgaben() {
  // 1.-2. Normalise: the number written back without leading zeros.
  const long long number =
      ArticleNumberValue(glb_sensorkennung.article_nr, sizeof glb_sensorkennung.article_nr);
  // At most eight characters were read, so the number always fits the field again.
  char text[24];
  // The longest value of a 64-bit number takes 20 characters with its sign, so 24 bytes hold it
  // with the terminator.
  std::snprintf(text, sizeof text, "%lld", number);
  std::snprintf(glb_vorgaben.article_nr, sizeof glb_vorgaben.article_nr, "%.8s", text);

  // 3. The first row with exactly this article number.
  for (const QVS_PRODUCT& row : glb_product_list) {
    // Compares whole texts, so a number with fewer digits does not match a row that merely begins
    // with it.
    if (std::strcmp(row.article_nr, glb_vorgaben.article_nr) == 0) {
      // Row names are zero-filled and at most 30 characters (checked above).
      std::memcpy(glb_vorgaben.type_name, row.type_name, sizeof glb_vorgaben.type_name - 1);
      // The copy above takes 30 bytes; a name of full length brings no terminator along.
      glb_vorgaben.type_name[sizeof glb_vorgaben.type_name - 1] = '\0';
      glb_vorgaben.presets = row.presets;
      // Name and presets have both been replaced by now, so they come from the same row.
      return 0;
    }
  }
  // 4. Not found: type name and presets keep their earlier values.
  return -1;
}
