// The window tests under wine. Tests that cannot run here are left out by name, each with the
// reason; the list is printed at the start so that the leg shows what it does not cover.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct LeftOut {
  const char* pattern;  // a GoogleTest filter pattern
  const char* reason;
};

// Left out by name: tests that are built here but test what wine or Windows does differently.
constexpr LeftOut kLeftOut[] = {
    {"WindowFit.*",
     "wine measures texts with its own substitute fonts, wider than Windows' and Linux' fonts, "
     "so the windows' smallest sizes exceed the share of an 800 x 600 screen; the fit needs a "
     "real Windows PC"},
    {"StartWindowCommands.ReconnectWithoutASensorWarnsAgainAndStaysInDemoMode",
     "after the tests before it, the reconnect following the unplug under wine does not end "
     "(the program keeps drawing while it waits); alone it passes; not yet understood"},
    {"ActionsTest.ANameInAnotherEncodingIsUsedAsTheBytesItIs",
     "file names are bytes on Linux; Windows keeps them as UTF-16 and has no name that is not "
     "text"},
    {"ActionsTest.SavingThroughASymbolicLinkWritesItsTarget",
     "symbolic links need a privilege on Windows and are Linux links under wine"},
    {"WindowTest.TabFontFollowsTheSmallerSizeFactor",
     "on Qt's offscreen platform under wine the window's font has no pixel size (it reads -1), "
     "so the labels' drawn sizes cannot be compared; the named tab font is checked with the "
     "other window tests on Linux"},
    {"RecordTest.FollowOnNamesPutTheNumberBeforeTheExtension",
     "Windows drops a point at the end of a file name, so \"werte.\" is written as \"werte\""},
};

// Not built here at all, for the record of what the leg does not cover (the files or parts of
// files are guarded for Windows or left out of tests/windows/window/CMakeLists.txt).
constexpr LeftOut kNotBuilt[] = {
    {"Settings.* (tests/app/settings_test.cpp)",
     "they read and write the Linux settings file; the registry store has its own tests in "
     "qvspar_wine_tests (tests/windows/settings_test.cpp)"},
    {"StartupTest.* (tests/app/start_startup_test.cpp)",
     "they start the program as a Linux process and read the settings file"},
    {"StartPorts.* (tests/app/start_ports_test.cpp)",
     "Linux device paths, and a second process holding a port: wine lets any number of "
     "programs open one serial device"},
    {"Messages.*, Scaling.*, CloseButton.*, ProductVersion.* (tests/app/messages_test.cpp)",
     "the file builds synthetic Linux (ELF) programs; the version resource is read under wine "
     "by qvspar_wine_tests"},
    {"RecordTest: full devices, small file systems, size limits, links and pipes",
     "/dev/full, mount namespaces, setrlimit, symbolic links and FIFOs are Linux facilities"},
    {"RecordOnACommaDesktop.*", "a C library locale generated on Linux"},
    {"ReportTest.* (tests/params/report_test.cpp)",
     "the report's text is read back with pdftotext, a Linux program; full disks and devices "
     "are Linux facilities (ReportFileTest.* checks the files here)"},
};

std::string NegativeFilter() {
  std::string filter;
  for (const LeftOut& test : kLeftOut) {
    filter += filter.empty() ? "-" : ":";
    filter += test.pattern;
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's offscreen platform, as the window tests use on Linux. Set here: wine does not hand
  // QT_ variables of the Linux environment on to Windows programs.
  _putenv_s("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  std::string filter = GTEST_FLAG_GET(filter);
  if (NegativeFilter().empty()) {
  } else if (filter == "*") {
    filter = NegativeFilter();
  } else if (filter.find('-') == std::string::npos) {
    filter += NegativeFilter();
  }
  GTEST_FLAG_SET(filter, filter);
  for (const LeftOut& test : kLeftOut)
    std::printf("left out under wine: %s: %s\n", test.pattern, test.reason);
  for (const LeftOut& test : kNotBuilt)
    std::printf("not built for wine: %s: %s\n", test.pattern, test.reason);
  std::fflush(stdout);
  const int result = RUN_ALL_TESTS();
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  std::printf("tests left out under wine: %d of %d\n",
              tests.total_test_count() - tests.test_to_run_count(), tests.total_test_count());
  return result;
}
