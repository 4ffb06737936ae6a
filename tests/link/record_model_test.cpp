// The record's model: the plausibility rules and the type's limits judged on a record, and a
// word's value as its field shows it. Presets are written out so each case reads on its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "link/QVSB_RECORD.h"
#include "ui/QVSB_LANG.h"

namespace {

// A type with every tab, 0 decimals, 150..2000 mm, variant A.
QVS_PRESETS Whole() {
  // The values are positional and must follow the member order of QVS_PRESETS. Tests take a copy
  // and change one member, so a different result comes from that member alone.
  return {0, 150, 2000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
}

// A record that passes on Whole(): the demo record (its switch points lie inside 150..2000).
QVS_PARAMETER Plausible() {
  // Returned by value, so the words set by a case never reach the shared demo record.
  return glbParameterDemo;
}

struct Word {
  int n;
  uint16_t value;
};

// Words that a case does not list keep their demo values. As the unchanged record passes on
// Whole(), a refusal there can only come from the listed words.
QVS_PARAMETER With(std::vector<Word> words) {
  QVS_PARAMETER record = Plausible();
  for (const Word& w : words) PAR_SetWord(record, w.n, w.value);
  return record;
}

// Keeps just word and message of each finding, in the order reported, so one comparison checks the
// number, content and order of the refusals.
std::vector<std::pair<int, int>> Refusals(const QVS_PARAMETER& record, const QVS_PRESETS& presets) {
  std::vector<std::pair<int, int>> out;
  for (const RecordFinding& f : REC_Refusals(record, presets)) out.emplace_back(f.word, f.message);
  return out;
}

TEST(RecordModel, RulesAndLimitsRefuseWhatTheyShould) {
  QVS_PRESETS noQ2 = Whole();
  noQ2.has_q2 = 0;
  QVS_PRESETS variantB = Whole();
  variantB.alt_function_set = 1;
  QVS_PRESETS noAwt = Whole();
  noAwt.show_q1_awt = 0;
  struct Case {
    const char* name;
    std::vector<Word> words;
    QVS_PRESETS presets;
    std::vector<std::pair<int, int>> expected;  // (word, message) in order
  };
  // Message 0 means a value outside its limits; 168 to 170 are plausibility rules. An upper switch
  // point below the lower one is reported at the upper word: 501 over 500 gives {20, 168}. Analog
  // and range pairs are refused only when equal, and at their first word. Plausibility findings
  // come before limit findings, which is why word 1 stands last in the final case. Word 9 is
  // judged as signed: -9000 is stored as 56536 and still passes, while -9001 does not.
  const Case cases[] = {
      {"the demo record passes", {}, Whole(), {}},
      {"equal switch points pass", {{19, 500}, {20, 500}}, Whole(), {}},
      {"Q1 upper below lower", {{19, 501}, {20, 500}}, Whole(), {{20, 168}}},
      {"Q3 upper below lower", {{36, 900}, {37, 800}}, Whole(), {{37, 168}}},
      {"Q2 on a type without Q2", {{23, 900}, {24, 800}}, noQ2, {}},
      {"analog min equal max", {{16, 700}, {17, 700}}, Whole(), {{16, 169}}},
      {"analog min above max passes", {{16, 2000}, {17, 150}}, Whole(), {}},
      {"range equal with filter Range", {{1, 4}, {6, 700}, {7, 700}}, Whole(), {{6, 170}}},
      {"range equal with filter Off", {{1, 0}, {6, 700}, {7, 700}}, Whole(), {}},
      {"switch points beyond the type", {{19, 11000}, {20, 12000}}, Whole(), {{19, 0}, {20, 0}}},
      {"below the type's minimum", {{16, 149}}, Whole(), {{16, 0}}},
      {"a filter that does not exist", {{1, 7}}, Whole(), {{1, 0}}},
      {"mode 3 exists in variant A only", {{0, 3}}, variantB, {{0, 0}}},
      {"count 0 on a shown field", {{40, 0}}, Whole(), {{40, 0}}},
      {"count 0 on a field the type hides", {{40, 0}}, noAwt, {}},
      {"range beyond the type while filter Off", {{1, 0}, {6, 9000}}, Whole(), {}},
      {"offset at the field's end", {{8, 1}, {9, static_cast<uint16_t>(-9000)}}, Whole(), {}},
      {"offset beyond the field", {{8, 1}, {9, static_cast<uint16_t>(-9001)}}, Whole(), {{9, 0}}},
      {"password state 2", {{30, 2}}, Whole(), {{30, 0}}},
      {"reserved words are never judged", {{11, 0xFFFF}, {45, 0x1234}}, Whole(), {}},
      {"implausible and beyond at once",
       {{19, 600}, {20, 500}, {16, 700}, {17, 700}, {1, 9}},
       Whole(),
       {{20, 168}, {16, 169}, {1, 0}}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(Refusals(With(c.words), c.presets), c.expected) << c.name;
}

// Limits are in stored steps, so two decimals multiply a field's fixed millimetre range by 100,
// and the result is cut to what 16 bits can hold.
TEST(RecordModel, FieldRangesNarrowToTheWordUnderMoreDecimals) {
  QVS_PRESETS hundredths = Whole();
  hundredths.decimals = 2;
  long minimum = 0, maximum = 0;
  ASSERT_TRUE(REC_Limits(*REC_Word(21), hundredths, &minimum, &maximum));
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 65535);  // 9999 mm would be 999900 steps
  // Word 9 is signed, so its range is cut to that of a signed 16-bit value.
  ASSERT_TRUE(REC_Limits(*REC_Word(9), hundredths, &minimum, &maximum));
  EXPECT_EQ(minimum, -32768);
  EXPECT_EQ(maximum, 32767);
  // The type's own 150..2000 is already in steps and is not scaled by the decimals.
  ASSERT_TRUE(REC_Limits(*REC_Word(20), hundredths, &minimum, &maximum));
  EXPECT_EQ(minimum, 150);
  EXPECT_EQ(maximum, 2000);
  // A reserved word has no limits; the result must be checked before the two outputs are used.
  EXPECT_FALSE(REC_Limits(*REC_Word(11), hundredths, &minimum, &maximum));
}

TEST(RecordModel, ValuesAsTheirFieldsShowThem) {
  // The expected texts below are those of language 1, which must be loaded into glb_texte first.
  INI_LeseSprachDatei(1, glb_texte);
  QVS_PRESETS tenths = Whole();
  tenths.decimals = 1;
  QVS_PRESETS variantB = Whole();
  variantB.alt_function_set = 1;
  struct Case {
    int word;
    uint16_t value;
    QVS_PRESETS presets;
    char separator;
    const char* text;
    bool fits;
  };
  // The separator is placed by the decimals: 1234 with one decimal reads 123.4, and -55, stored as
  // 65481, reads -5.5. A choice is shown by its text, so 3 in word 33 gives 57600. Where the
  // variant has no such choice, as mode 3 in variant B, the bare number is shown and the value
  // does not fit.
  const Case cases[] = {
      {20, 1234, tenths, '.', "123.4 mm", true},
      {20, 1234, tenths, ',', "123,4 mm", true},
      {20, 3000, Whole(), '.', "3000 mm", false},  // stated as stored, never clamped
      {9, static_cast<uint16_t>(-55), tenths, '.', "-5.5 mm", true},
      {22, 1, Whole(), '.', "Dark switching", true},
      {14, 1, variantB, '.', "Preset", true},
      {33, 3, Whole(), '.', "57600", true},
      {0, 3, variantB, '.', "3", false},
      {30, 1, Whole(), '.', "Activated", true},
      {40, 3, Whole(), '.', "3", true},
  };
  for (const Case& c : cases) {
    const RecordWord& word = *REC_Word(c.word);
    EXPECT_EQ(REC_ValueText(word, c.value, c.presets, c.separator), c.text) << word.field;
    EXPECT_EQ(REC_Fits(word, c.value, c.presets), c.fits) << word.field;
  }
  // glb_texte is shared by the whole test process, so language 0 is loaded before leaving. The
  // loop uses EXPECT, which does not return early and skip this.
  INI_LeseSprachDatei(0, glb_texte);
}

TEST(RecordModel, InputFunctionsThatMoveTheCorrection) {
  QVS_PRESETS variantB = Whole();
  variantB.alt_function_set = 1;
  struct Case {
    QVS_PRESETS presets;
    uint16_t inputMode;
    int correction;
  };
  // The same input number means different things per variant: 4 selects correction 1 in variant A
  // but none in variant B, where 1 takes that part. The result -1 stands for no correction.
  const Case cases[] = {
      {Whole(), 4, 1},    // "Preset"
      {Whole(), 5, 2},    // "Dist. referencing"
      {Whole(), 2, -1},   // "Trigger" moves nothing
      {variantB, 1, 1},   // "Preset" of variant B
      {variantB, 4, -1},  // "Deactivation"
      {variantB, 5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(REC_CorrectionForInput(c.inputMode, c.presets), c.correction)
        << "input " << c.inputMode << " variant " << c.presets.alt_function_set;
}

TEST(RecordModel, ReservedSetAndFieldNamesComeFromTheTable) {
  std::vector<int> reserved;
  // Asking for each number in turn yields an ascending list, so the comparison catches both a
  // missing and an extra reserved word.
  for (int n = 0; n < PAR_WORD_COUNT; ++n)
    if (REC_IsReserved(n)) reserved.push_back(n);
  EXPECT_EQ(reserved, (std::vector<int>{11, 13, 29, 31, 43, 44, 45, 46, 47, 48, 49}));
  EXPECT_EQ(REC_ShownWordCount(), PAR_WORD_COUNT - static_cast<int>(reserved.size()));
  // ASSERT stops the test on a null result, which the next line would otherwise dereference.
  ASSERT_NE(REC_WordNamed("q1_up_sw_point"), nullptr);
  EXPECT_EQ(REC_WordNamed("q1_up_sw_point")->number, 20);
  EXPECT_EQ(REC_WordNamed("no_such_field"), nullptr);
}

}  // namespace
