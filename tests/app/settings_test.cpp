// System settings at start-up and after changes: defaults for values that cannot be read,
// stored values taken over unchecked, and nothing written that was read successfully.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/os/settings_store.h"
#include "settings/QVSB_INI.h"
#include "support/settings_fixtures.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using settings_fixtures::ReadText;
using settings_fixtures::UnwritableStore;
using settings_fixtures::WriteText;

namespace {

// Gives each test its own settings home and resets the global glb_system, which would otherwise
// carry values from one test to the next. The -7 is neither a default nor a value stored by these
// tests, so a field that a read failed to set shows up.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { glb_system = {-7, -7, -1, 0}; }

  // Stored number, or the SettingsResult when it cannot be read.
  static int32_t Stored(const char* name) {
    // A failed read returns its result code in place of the number, so expected values should
    // differ from those codes, or a failure could pass as a match.
    int32_t value = 0;
    int result = SettingsReadNumber(name, &value);
    return result == kSettingsOk ? value : result;
  }

  TempSettingsHome home_;
};

// With no file yet, both reads fail, and each default goes into its field and then into the store.
// Reading back through Stored checks the file and not just the memory.
TEST_F(Settings, FirstStartWritesTheDefaults) {
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 0);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_TRUE(fs::is_regular_file(home_.settingsFile()));
  EXPECT_EQ(Stored("Language"), 0);
  EXPECT_EQ(Stored("Port"), 1);
}

// No range check takes place: language 7 and port -4 arrive in glb_system as they stand, so code
// using these fields must cope with such values.
TEST_F(Settings, StoredValuesAreTakenOverUncheckedAndNothingIsWritten) {
  struct Case {
    const char* content;
    int32_t sprache, port;
  } cases[] = {
      {"[General]\nLanguage=7\nPort=3\n", 7, 3},
      {"[General]\nLanguage=1\nPort=15\n", 1, 15},
      {"[General]\nPort=-4\nLanguage=-1\n", -1, -4},
  };
  for (const Case& c : cases) {
    WriteText(home_.settingsFile(), c.content);
    // The time stamp is compared as well as the text, because rewriting identical content would
    // leave the text equal.
    const auto before = fs::last_write_time(home_.settingsFile());
    ASSERT_EQ(INI_ReadSystemVariables(), 0) << c.content;
    EXPECT_EQ(glb_system.sprache, c.sprache);
    EXPECT_EQ(glb_system.com_port, c.port);
    EXPECT_EQ(ReadText(home_.settingsFile()), c.content);
    EXPECT_EQ(fs::last_write_time(home_.settingsFile()), before);
  }
}

// Each value is judged alone. With "Deutsch" and 3, Language falls back to 0 and is stored, while
// Port stays 3 in memory and in the file. Keys under another section count as missing.
TEST_F(Settings, UnreadableValueIsReplacedByItsDefaultAndTheOtherKept) {
  struct Case {
    const char* content;
    int32_t sprache, port;
  } cases[] = {
      {"[General]\nLanguage=Deutsch\nPort=3\n", 0, 3},     // text instead of a number
      {"[General]\nLanguage=1\nPort=4294967297\n", 1, 1},  // beyond 32 bits
      {"[General]\nPort=5\n", 0, 5},                       // missing
      {"[Other]\nLanguage=1\nPort=2\n", 0, 1},             // not in our key
  };
  for (const Case& c : cases) {
    WriteText(home_.settingsFile(), c.content);
    ASSERT_EQ(INI_ReadSystemVariables(), 0) << c.content;
    EXPECT_EQ(glb_system.sprache, c.sprache) << c.content;
    EXPECT_EQ(glb_system.com_port, c.port) << c.content;
    EXPECT_EQ(Stored("Language"), c.sprache) << c.content;
    EXPECT_EQ(Stored("Port"), c.port) << c.content;
  }
}

// The exact text shows that nothing of the old content survives, not even the Port=9 after the
// broken section heading, and that Language is written before Port.
TEST_F(Settings, GarbageStoreIsReplacedByTheDefaults) {
  WriteText(home_.settingsFile(),
            "\x7f"
            "ELF\x02\x01\x01 binary\n[Gene\nPort=9\n");
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 0);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_EQ(ReadText(home_.settingsFile()), "[General]\nLanguage=0\nPort=1\n");
}

// Start-up succeeds because both values can be read and so no write is attempted. The later write
// fails, yet glb_system keeps the new 0 and 1 while the file keeps 1 and 2.
TEST_F(Settings, ReadOnlyStoreStartsButLaterChangesStayInMemory) {
  const std::string content = "[General]\nLanguage=1\nPort=2\n";
  WriteText(home_.settingsFile(), content);
  int atStart = -1, later = 0;
  {
    // The inner block ends the guard's lifetime before the file is read again; the results are
    // therefore kept in variables declared outside it.
    UnwritableStore guard(home_.settingsFile());
    atStart = INI_ReadSystemVariables();
    glb_system.sprache = 0;
    glb_system.com_port = 1;
    later = INI_WriteSystemVariables();
  }
  EXPECT_EQ(atStart, 0);
  EXPECT_NE(later, 0);
  EXPECT_EQ(glb_system.sprache, 0);
  EXPECT_EQ(glb_system.com_port, 1);
  EXPECT_EQ(ReadText(home_.settingsFile()), content);
}

// The default is put into the field before it is written, so sprache is 0 although the write
// fails. That error ends the read before Port, which leaves the 42 untouched.
TEST_F(Settings, StoreThatCanNeitherBeReadNorCreatedFailsBeforePort) {
  // The store's folder is a regular file; for root as for anyone nothing can be created.
  WriteText(home_.configHome() + "/Vantrel", "");
  glb_system.com_port = 42;
  EXPECT_NE(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 0);
  EXPECT_EQ(glb_system.com_port, 42) << "Port was looked at";
  // A read-only folder without a file (for root: below a regular file).
  fs::remove(home_.configHome() + "/Vantrel");
  // Root is not held back by permission bits, so for root the config path is placed below a
  // regular file, where no folder can be created.
  if (geteuid() == 0) {
    setenv("XDG_CONFIG_HOME", (home_.root() + "/file/config").c_str(), 1);
    WriteText(home_.root() + "/file", "");
  } else {
    fs::create_directories(home_.configHome() + "/Vantrel");
    fs::permissions(home_.configHome() + "/Vantrel", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_NE(INI_ReadSystemVariables(), 0);
  EXPECT_FALSE(fs::exists(home_.settingsFile()));
}

// A directory under the file's name can be neither read as settings nor overwritten, and the
// failed attempt must not remove it.
TEST_F(Settings, DirectoryInPlaceOfTheStoreFails) {
  fs::create_directories(home_.settingsFile());
  EXPECT_NE(INI_ReadSystemVariables(), 0);
  EXPECT_TRUE(fs::is_directory(home_.settingsFile()));
}

TEST_F(Settings, WriteStoresBothValuesTogether) {
  glb_system = {1, 7, 5, 6};
  ASSERT_EQ(INI_WriteSystemVariables(), 0);
  EXPECT_EQ(Stored("Language"), 1);
  EXPECT_EQ(Stored("Port"), 7);
  // Overwrites the two stored fields so that the 1 and 7 checked below can only come from the
  // store. The handles 5 and 6 are not stored and must pass through the read unchanged.
  glb_system = {-7, -7, 5, 6};
  ASSERT_EQ(INI_ReadSystemVariables(), 0);
  EXPECT_EQ(glb_system.sprache, 1);
  EXPECT_EQ(glb_system.com_port, 7);
  EXPECT_EQ(glb_system.start_panel, 5);
  EXPECT_EQ(glb_system.menu_bar, 6);
}

}  // namespace
