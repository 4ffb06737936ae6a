// The settings store in the registry of the wine prefix: defaults written as REG_DWORD when
// the key or a value is missing or of another type, stored numbers taken over unchanged, and
// both values written together.
#include <gtest/gtest.h>

#include "platform/os/settings_store.h"
#include "registry_fixture.h"
#include "settings/QVSB_INI.h"

namespace {

using WineSettings = RegistryTest;

// Both globals start at values that differ from the defaults, so the 0 and 1 checked below can
// only come from the read, not from what an earlier test left behind.
TEST_F(WineSettings, MissingKeyIsCreatedWithTheDefaults) {
  glb_system.sprache = 5;
  glb_system.com_port = 9;
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 0);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_EQ(QueryRegistryNumber("Language"), "0x0");
  EXPECT_EQ(QueryRegistryNumber("Port"), "0x1");
}

TEST_F(WineSettings, StoredNumbersAreTakenOverUncheckedAndNotRewritten) {
  ASSERT_TRUE(SeedRegistryValue("Language", "REG_DWORD", "7"));
  ASSERT_TRUE(SeedRegistryValue("Port", "REG_DWORD", "15"));
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 7);
  EXPECT_EQ(glb_system.com_port, 15);
  EXPECT_EQ(QueryRegistryNumber("Language"), "0x7");
  EXPECT_EQ(QueryRegistryNumber("Port"), "0xf");
}

// Each case holds the number 1 in some form. The REG_BINARY bytes 01 00 00 00 are even those of a
// little-endian REG_DWORD 1, so only the type tells them apart.
TEST_F(WineSettings, ValuesOfAnotherTypeCountAsUnreadableAndAreReplaced) {
  struct Case {
    const char* type;
    const char* data;
  } cases[] = {{"REG_SZ", "1"}, {"REG_QWORD", "1"}, {"REG_BINARY", "01000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Starts each round without the REG_DWORD that the round before left.
    DeleteSettingsKey();
    ASSERT_TRUE(SeedRegistryValue("Language", c.type, c.data));
    int32_t value = 0;
    // This has to come before INI_ReadSystemVariables, which replaces the value with a REG_DWORD 0
    // and so removes the wrong type.
    EXPECT_EQ(SettingsReadNumber("Language", &value), kSettingsWrongType);
    ASSERT_EQ(INI_ReadSystemVariables(), 0);
    EXPECT_EQ(glb_system.sprache, 0);
    const RegistryValue stored = QueryRegistryValue("Language");
    EXPECT_EQ(stored.type, "REG_DWORD");
    EXPECT_EQ(stored.data, "0x0");
  }
}

TEST_F(WineSettings, WritingStoresBothValuesAsNumbers) {
  glb_system.sprache = 1;
  glb_system.com_port = 10;
  ASSERT_EQ(INI_WriteSystemVariables(), 0);
  EXPECT_EQ(QueryRegistryNumber("Language"), "0x1");
  EXPECT_EQ(QueryRegistryNumber("Port"), "0xa");
  // Negative numbers keep all 32 bits.
  ASSERT_EQ(SettingsWriteNumber("Port", -2), 0);
  // -2 in 32-bit two's complement is 0xfffffffe; reading it back into an int32_t gives -2 again.
  EXPECT_EQ(QueryRegistryNumber("Port"), "0xfffffffe");
  int32_t value = 0;
  ASSERT_EQ(SettingsReadNumber("Port", &value), kSettingsOk);
  EXPECT_EQ(value, -2);
}

TEST_F(WineSettings, MissingValuesAreReportedAsMissing) {
  // 42 is a marker: both failing reads below must leave the output alone.
  int32_t value = 42;
  EXPECT_EQ(SettingsReadNumber("Language", &value), kSettingsMissing);  // no key
  ASSERT_TRUE(SeedRegistryValue("Port", "REG_DWORD", "3"));
  EXPECT_EQ(SettingsReadNumber("Language", &value), kSettingsMissing);  // key, no value
  EXPECT_EQ(value, 42);
}

}  // namespace
