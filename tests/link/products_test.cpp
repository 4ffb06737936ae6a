// Device-type table and the presets lookup with its article-number normalisation.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "link/QVSB_PRODUCTS.h"

namespace {

// The lookup takes no argument: PD_GetVorgaben gets the article number from glb_sensorkennung and
// leaves its result in glb_vorgaben, so every lookup test starts here. Clearing the whole
// structure keeps bytes of a longer earlier number from surviving behind a shorter one.
void SetArticle(const char* text) {
  std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);
  std::snprintf(glb_sensorkennung.article_nr, sizeof glb_sensorkennung.article_nr, "%s", text);
}

// A byte comparison covers every member, including ones added later, but would also compare
// padding between them.
bool SamePresets(const QVS_PRESETS& a, const QVS_PRESETS& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ProductTable, RowOffsetsAreThoseOfTheStoredTable) {
  // These numbers pin the memory layout: type_name has the 32 bytes from 16 up to 48, and 68 is 17
  // * 4, room for seventeen four-byte values without gaps.
  EXPECT_EQ(offsetof(QVS_PRODUCT, type_name), 16u);
  EXPECT_EQ(offsetof(QVS_PRODUCT, presets), 48u);
  EXPECT_EQ(offsetof(QVS_PRESETS, alt_function_set), 68u);
}

TEST(ProductTable, DemoRowIsTheBuiltInDemoType) {
  const QVS_PRODUCT& demo = glb_product_list[0];
  EXPECT_STREQ(demo.article_nr, "50000000");
  EXPECT_STREQ(demo.type_name, "QVS B - Demo-Mode");
  const QVS_PRESETS expected = {0, 100, 2000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};
  EXPECT_TRUE(SamePresets(demo.presets, expected));
}

// The statistics of the table are checked at compile time beside it; what remains is what a
// static_assert cannot say well.
TEST(ProductTable, TypeNamesAreDistinctAndZeroFilled) {
  std::set<std::string> names;
  for (const QVS_PRODUCT& p : PD_Rows()) {
    SCOPED_TRACE(p.article_nr);
    names.insert(p.type_name);
    // Starting at strlen includes the terminator itself, so stray bytes behind a short name are
    // caught.
    for (size_t i = std::strlen(p.type_name); i < sizeof p.type_name; ++i) {
      ASSERT_EQ(p.type_name[i], '\0');
    }
    for (size_t i = std::strlen(p.article_nr); i < sizeof p.article_nr; ++i) {
      ASSERT_EQ(p.article_nr[i], '\0');
    }
  }
  // The set drops duplicates, so two rows sharing a name make it smaller than the row count.
  EXPECT_EQ(names.size(), static_cast<size_t>(PD_PRODUCT_COUNT));
}

TEST(PresetLookup, EveryRowIsFoundByItsArticleNumberAndCopiedWhole) {
  for (const QVS_PRODUCT& row : PD_Rows()) {
    SCOPED_TRACE(row.article_nr);
    SetArticle(row.article_nr);
    // The 0x7F fill wipes the previous row's result, so a member the lookup failed to write cannot
    // pass by accident.
    std::memset(&glb_vorgaben, 0x7F, sizeof glb_vorgaben);
    ASSERT_EQ(PD_GetVorgaben(), 0);
    EXPECT_STREQ(glb_vorgaben.article_nr, row.article_nr);
    EXPECT_STREQ(glb_vorgaben.type_name, row.type_name);
    EXPECT_TRUE(SamePresets(glb_vorgaben.presets, row.presets));
  }
}

TEST(PresetLookup, ArticleNumbersAreNormalisedBeforeTheLookup) {
  struct Case {
    const char* received;
    const char* normalised;
  };
  // The expected texts are what reading a decimal integer and printing it back gives: "+1234567"
  // loses its sign, "X2345678" has no leading digits and becomes "0".
  const Case cases[] = {
      {"01234567", "1234567"},  // leading zero: seven digits, never in the table
      {"1234567X", "1234567"},  // trailing non-digit
      {"X2345678", "0"},        // leading letter
      {"", "0"},
      {"  123456", "123456"},  // leading white space
      {"-1234567", "-1234567"},
      {"+1234567", "1234567"},
      {"00000000", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    SetArticle(c.received);
    EXPECT_EQ(PD_GetVorgaben(), -1);
    EXPECT_STREQ(glb_vorgaben.article_nr, c.normalised);
  }
}

TEST(PresetLookup, NotFoundKeepsTheEarlierTypeAndPresets) {
  SetArticle("12345678");
  ASSERT_EQ(PD_GetVorgaben(), 0);
  // A copy by value is needed, because the second lookup writes its normalised number into the
  // same global.
  const QVS_VORGABEN before = glb_vorgaben;
  SetArticle("99999999");
  EXPECT_EQ(PD_GetVorgaben(), -1);
  EXPECT_STREQ(glb_vorgaben.article_nr, "99999999");
  EXPECT_STREQ(glb_vorgaben.type_name, before.type_name);
  EXPECT_TRUE(SamePresets(glb_vorgaben.presets, before.presets));
}

}  // namespace
