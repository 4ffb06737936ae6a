// The record's model: lookups over the word table, the plausibility rules and the type's limits
// as judgements of a record, and a word's value as its field shows it.
#include "link/QVSB_RECORD.h"

#include <algorithm>
#include <cmath>

#include "platform/os/utilities.h"
#include "ui/QVSB_LANG.h"

namespace {

// Distances are stored as whole steps of 10^-decimals mm, so this is the number of steps per mm:
// with decimals 1 it is 10, and a stored 1234 stands for 123.4 mm.
double Scale(const QVS_PRESETS& presets) {
  return std::pow(10.0, presets.decimals);
}

bool IsDistance(const RecordWord& word) {
  return word.kind == WordKind::Distance || word.kind == WordKind::SignedDistance;
}

// The stored word as the number it stands for: word 9 is two's complement.
long Stored(const RecordWord& word, uint16_t value) {
  // The cast reinterprets the 16 bits, so 65535 in the signed word becomes -1; other kinds widen
  // unchanged and stay 0 to 65535.
  return word.kind == WordKind::SignedDistance ? static_cast<int16_t>(value) : value;
}

uint16_t WordOf(const QVS_PARAMETER& record, int n) {
  return PAR_GetWord(record, n);
}

const RecordItem* ItemWithValue(const RecordItems& items, uint16_t value) {
  for (int i = 0; i < items.count; ++i)
    if (items.items[i].value == value) return &items.items[i];
  return nullptr;
}

// Whether the field of a word is shown for this record and type: its tab applies, the type's
// preset shows it, and the filter or correction choice it belongs to is selected.
bool FieldInUse(const RecordWord& word, const QVS_PARAMETER& record, const QVS_PRESETS& presets) {
  // A preset counts as set only when it is exactly 1; any other nonzero value hides the field.
  if (!REC_TabApplies(word.tab, presets)) return false;
  if (word.typeShows && presets.*word.typeShows != 1) return false;
  switch (word.shownBy) {
    case ShownBy::Always:
      return true;
    case ShownBy::Filter:
      return record.measure_filter == word.shownFor;
    case ShownBy::Correction:
      return record.dist_corr == word.shownFor;
  }
  return true;
}

}  // namespace

const RecordWord* REC_Word(int n) {
  return n >= 0 && n < REC_WORD_COUNT ? &REC_WORDS[n] : nullptr;
}

const RecordWord* REC_WordNamed(const std::string& field) {
  for (const RecordWord& word : REC_WORDS)
    if (field == word.field) return &word;
  return nullptr;
}

const RecordTabRow* REC_Tab(RecordTab tab) {
  for (const RecordTabRow& row : REC_TABS)
    if (row.tab == tab) return &row;
  return nullptr;
}

bool REC_TabApplies(RecordTab tab, const QVS_PRESETS& presets) {
  const RecordTabRow* row = REC_Tab(tab);
  // RecordTab::None has no row, so the null check both guards the member access and makes reserved
  // words apply to no type.
  return row && presets.*row->enabled == 1;
}

RecordItems REC_Items(const RecordWord& word, const QVS_PRESETS& presets) {
  // A word without a B list keeps its A list under variant B. Where both exist the valid values
  // can differ: measure_mode 3 has an item in A but none in B.
  return presets.alt_function_set != 0 && word.itemsB.items ? word.itemsB : word.itemsA;
}

int REC_CorrectionForInput(uint16_t inputMode, const QVS_PRESETS& presets) {
  // The same input number can mean different things per variant: 4 moves the correction to 1 in
  // variant A but yields -1 in variant B, where 1 is the moving value.
  const bool variantB = presets.alt_function_set != 0;
  for (const RecordInputMove& move : REC_INPUT_MOVES_CORRECTION)
    if (move.variantB == variantB && move.inputMode == inputMode) return move.correction;
  return -1;
}

const RecordRule* REC_RuleOfTab(RecordTab tab) {
  for (const RecordRule& rule : REC_RULES)
    if (rule.tab == tab) return &rule;
  return nullptr;
}

bool REC_RuleRefuses(const RecordRule& rule, const QVS_PARAMETER& record,
                     const QVS_PRESETS& presets) {
  if (!REC_TabApplies(rule.tab, presets)) return false;
  // The rule's word numbers index the table directly, which relies on row n describing word n.
  const long first = Stored(REC_WORDS[rule.first], WordOf(record, rule.first));
  const long second = Stored(REC_WORDS[rule.second], WordOf(record, rule.second));
  switch (rule.kind) {
    case RuleKind::UpperBelowLower:
      // Equal switch points pass here, whereas the range rule below also refuses equality.
      return first < second;
    case RuleKind::Equal:
      return first == second;
    case RuleKind::RangeNotAbove:
      return record.measure_filter == REC_RANGE_FILTER && first <= second;
  }
  return false;
}

bool REC_Limits(const RecordWord& word, const QVS_PRESETS& presets, long* minimum, long* maximum) {
  const double scale = Scale(presets);
  switch (word.limits) {
    // The preset's distances are taken as they are, already in stored steps, unlike the mm limits
    // below, which must be scaled.
    case LimitSource::TypeRange:
      *minimum = presets.min_distance;
      *maximum = presets.max_distance;
      return true;
    case LimitSource::FieldRange: {
      // Scaled limits can exceed 16 bits, so they are cut to what the word can hold. With decimals
      // 1, 9999 mm gives 99990 and becomes 65535; the signed -9000 to 9000 mm becomes -32768 to
      // 32767.
      const bool isSigned = word.kind == WordKind::SignedDistance;
      *minimum = std::max(std::lround(word.minimum * scale), isSigned ? -32768L : 0L);
      *maximum = std::min(std::lround(word.maximum * scale), isSigned ? 32767L : 65535L);
      return true;
    }
    case LimitSource::Fixed:
      *minimum = std::lround(word.minimum);
      *maximum = std::lround(word.maximum);
      return true;
    case LimitSource::None:
    // The outputs are left untouched on false, so callers must test the result before using them.
    case LimitSource::Items:
      return false;
  }
  return false;
}

bool REC_Fits(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets) {
  // Lists are matched by item, not by range, because REC_Limits reports none for them.
  if (word.limits == LimitSource::Items) return ItemWithValue(REC_Items(word, presets), value);
  long minimum = 0, maximum = 0;
  // A word without limits accepts every value.
  if (!REC_Limits(word, presets, &minimum, &maximum)) return true;
  const long stored = Stored(word, value);
  return stored >= minimum && stored <= maximum;
}

double REC_InUnits(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets) {
  const long stored = Stored(word, value);
  return IsDistance(word) ? stored / Scale(presets) : stored;
}

std::string REC_ValueText(const RecordWord& word, uint16_t value, const QVS_PRESETS& presets,
                          char separator) {
  if (IsDistance(word)) {
    std::string text = FormatFixed(REC_InUnits(word, value, presets), presets.decimals);
    // The separator is swapped before the unit is appended, so only the number is affected.
    std::replace(text.begin(), text.end(), '.', separator);
    return text + " " + word.unit;
  }
  if (word.limits == LimitSource::Items) {
    // A value without an item falls through to the plain number below.
    if (const RecordItem* item = ItemWithValue(REC_Items(word, presets), value))
      return item->text >= 0 ? glb_texte[item->text] : item->label;
  }
  return std::to_string(Stored(word, value));
}

std::vector<RecordFinding> REC_Refusals(const QVS_PARAMETER& record, const QVS_PRESETS& presets) {
  std::vector<RecordFinding> findings;
  // Rules come first, and a word can be reported twice: q1_up_sw_point below its lower point and
  // also outside the type's range gives two findings.
  for (const RecordRule& rule : REC_RULES)
    if (REC_RuleRefuses(rule, record, presets)) findings.push_back({rule.focus, rule.message});
  for (const RecordWord& word : REC_WORDS) {
    // Hidden fields are not judged: an out-of-range range_up is ignored unless the filter is 4.
    if (word.kind == WordKind::Reserved || !FieldInUse(word, record, presets)) continue;
    if (!REC_Fits(word, WordOf(record, word.number), presets)) findings.push_back({word.number, 0});
  }
  return findings;
}

std::string REC_Label(const RecordWord& word) {
  // A reserved word's label is -1 and must not index the catalogue.
  if (word.label < 0) return "";
  std::string label = glb_texte[word.label];
  // Each search restarts at the beginning, so every marker goes, including one formed by an
  // earlier removal.
  for (std::size_t at; (at = label.find("__")) != std::string::npos;) label.erase(at, 2);
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

std::string REC_TabTitle(const RecordWord& word) {
  const RecordTabRow* tab = REC_Tab(word.tab);
  return tab ? glb_texte[tab->title] : "";
}
