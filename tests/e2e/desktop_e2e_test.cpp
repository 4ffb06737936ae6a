// The program as a desktop application: its command line without a display, the install layout
// with its desktop entry, icons, metadata and manual page, the Debian package, Qt's own options,
// and the supported-devices document opened from any working directory, both by the installed
// program and by the program in its build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Runs a shell command line; its exit status (-1 when it did not end normally).
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// Members of a static library whose notes do not mark them as built with control-flow
// protection (IBT and shadow stack); a library that cannot be read counts as one such member.
std::vector<std::string> MembersWithoutControlFlowProtection(const std::string& archive,
                                                             const std::string& scratch) {
  const std::string notes = scratch + "/notes.txt";
  if (Shell("readelf -n " + Quoted(archive) + " >" + Quoted(notes) + " 2>&1") != 0)
    return {archive};
  std::istringstream lines(ReadText(notes));
  std::vector<std::string> bare;
  std::string member;
  bool marked = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("File: ", 0) == 0) {
      if (!marked) bare.push_back(member);
      member = line.substr(6);
      marked = false;
    }
    if (Contains(line, "x86 feature: IBT, SHSTK")) marked = true;
  }
  if (member.empty() || !marked) bare.push_back(member.empty() ? archive : member);
  fs::remove(notes);
  return bare;
}

// What the distribution's checks say of the package `deb`, unpacked at `root`: the binary is
// hardened, the package carries its copyright and changelog, its folders are 0755, and lintian
// reports neither error nor warning.
void ExpectDistributionChecksPass(const std::string& deb, const std::string& root,
                                  const std::string& scratch) {
  // Hardening of the binary. Control-flow protection is checked on our own objects below: the
  // C library's start files of this distribution carry no such note, so no linked program of it
  // can show one (its own /usr/bin/ls neither).
  for (const auto& program : fs::directory_iterator(root + "/usr/bin")) {
    const std::string hardening = scratch + "/hardening.txt";
    EXPECT_EQ(Shell("hardening-check --nocfprotection " + Quoted(program.path()) + " >" +
                    Quoted(hardening) + " 2>&1"),
              0)
        << ReadText(hardening);
    for (const char* line :
         {"Position Independent Executable: yes", "Stack protected: yes",
          "Fortify Source functions: yes", "Read-only relocations: yes", "Immediate binding: yes"})
      EXPECT_TRUE(Contains(ReadText(hardening), line)) << line << "\n" << ReadText(hardening);
  }
  int libraries = 0;
  for (const auto& file : fs::directory_iterator(QVSPAR_BINARY_DIR)) {
    const std::string name = file.path().filename();
    if (name.rfind("libqvspar_", 0) != 0 || file.path().extension() != ".a") continue;
    ++libraries;
    const std::vector<std::string> bare = MembersWithoutControlFlowProtection(file.path(), scratch);
    EXPECT_TRUE(bare.empty()) << name << ": " << bare.size() << " objects without it, e.g. "
                              << (bare.empty() ? "" : bare.front());
  }
  EXPECT_GT(libraries, 0) << "no library of the program's own in " << QVSPAR_BINARY_DIR;

  // The package's documents and folders.
  const std::string doc = root + "/usr/share/doc/qvspar";
  EXPECT_EQ(
      ReadText(doc + "/copyright")
          .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
      0u);
  const std::string changelog = ReadText(doc + "/changelog.gz");
  ASSERT_GE(changelog.size(), 10u);
  EXPECT_EQ(changelog.substr(4, 4), std::string(4, '\0')) << "the changelog carries a time stamp";
  ASSERT_EQ(
      Shell("gzip -dc " + Quoted(doc + "/changelog.gz") + " >" + Quoted(scratch + "/changelog")),
      0);
  EXPECT_EQ(ReadText(scratch + "/changelog").rfind("qvspar (" QVSPAR_VERSION ") ", 0), 0u)
      << "the changelog's latest entry is not this version";
  ASSERT_EQ(
      Shell("dpkg-deb -f " + Quoted(deb) + " Description >" + Quoted(scratch + "/description")), 0);
  std::istringstream description(ReadText(scratch + "/description"));
  for (std::string text; std::getline(description, text);) EXPECT_LE(text.size(), 80u) << text;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) {
      EXPECT_EQ(entry.status().permissions(), fs::perms(0755)) << entry.path();
    }
  }

  const std::string lintian = scratch + "/lintian.txt";
  EXPECT_EQ(
      Shell("lintian --fail-on error,warning " + Quoted(deb) + " >" + Quoted(lintian) + " 2>&1"), 0)
      << ReadText(lintian);
  std::istringstream reported(ReadText(lintian));
  for (std::string text; std::getline(reported, text);)
    EXPECT_FALSE(text.rfind("E: ", 0) == 0 || text.rfind("W: ", 0) == 0) << text;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.root() + "/elsewhere";
    fs::create_directories(work_);
  }

  // Runs `program` with `args` from another working directory without any display. Exit
  // status; standard output and error in out_ and err_.
  int RunWithoutDisplay(const std::string& program, const std::string& args) {
    const std::string out = home_.root() + "/out.txt", err = home_.root() + "/err.txt";
    const int status = Shell(
        "cd " + Quoted(work_) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
        Quoted(program) + " " + args + " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null");
    out_ = ReadText(out);
    err_ = ReadText(err);
    return status;
  }

  // Installs the build into a fresh prefix; the prefix.
  std::string InstallIntoPrefix() {
    const std::string prefix = home_.root() + "/prefix";
    EXPECT_EQ(Shell("cmake --install " + Quoted(QVSPAR_BINARY_DIR) + " --prefix " + Quoted(prefix) +
                    " >/dev/null"),
              0);
    return prefix;
  }

  TempSettingsHome home_;
  std::string work_, out_, err_;
};

// ---- Command line ----

TEST_F(Desktop, HelpAndVersionAnswerWithoutADisplayOrSettingsAndStrangersAreRefused) {
  const struct {
    const char* args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"--help", 0, "Usage: qvspar", ""},
      {"-h", 0, "--version", ""},
      {"--version", 0, "QVSPAR " QVSPAR_VERSION "\n", ""},
      {"-v", 0, "QVSPAR " QVSPAR_VERSION "\n", ""},
      {"-platform offscreen --version", 0, "QVSPAR " QVSPAR_VERSION "\n", ""},
      {"--frobnicate", 2, "", "unknown option or argument '--frobnicate'"},
      {"-platform offscreen stray", 2, "", "Usage: qvspar"},
      {"-x", 2, "", "Usage: qvspar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(RunWithoutDisplay(QVSPAR_PATH, c.args), c.status) << err_;
    if (c.status == 0) {
      EXPECT_TRUE(Contains(out_, c.out)) << out_;
      EXPECT_EQ(err_, "");
    } else {
      EXPECT_EQ(out_, "");
      EXPECT_TRUE(Contains(err_, c.err)) << err_;
    }
  }
  // Nothing was stored: no settings, no folders.
  EXPECT_FALSE(fs::exists(home_.configHome() + "/Vantrel"));
  EXPECT_FALSE(fs::exists(home_.dataHome()));
}

// ---- Install layout ----

TEST_F(Desktop, InstallingFollowsThePlatformsLayoutWithAValidDesktopEntry) {
  const std::string prefix = InstallIntoPrefix();
  for (const char* file : {
           "bin/qvspar",
           "bin/qvsctl",
           "share/qvspar/ProductList.html",
           "share/applications/com.vantrel.QVSPAR.desktop",
           "share/icons/hicolor/scalable/apps/com.vantrel.QVSPAR.svg",
           "share/icons/hicolor/48x48/apps/com.vantrel.QVSPAR.png",
           "share/icons/hicolor/256x256/apps/com.vantrel.QVSPAR.png",
           "share/metainfo/com.vantrel.QVSPAR.metainfo.xml",
           "share/man/man1/qvspar.1.gz",
           "share/man/man1/qvsctl.1.gz",
       })
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
  // Customer files of an installed program go to the user's folder, not into the prefix.
  EXPECT_FALSE(fs::exists(prefix + "/bin/data"));
  EXPECT_FALSE(fs::exists(prefix + "/data"));

  const std::string entry = prefix + "/share/applications/com.vantrel.QVSPAR.desktop";
  EXPECT_EQ(Shell("desktop-file-validate " + Quoted(entry)), 0);
  const std::string text = ReadText(entry);
  EXPECT_TRUE(Contains(text, "\nExec=qvspar\n")) << text;
  EXPECT_TRUE(Contains(text, "\nIcon=com.vantrel.QVSPAR\n")) << text;
  EXPECT_EQ(
      Shell("appstreamcli validate --no-net " +
            Quoted(prefix + "/share/metainfo/com.vantrel.QVSPAR.metainfo.xml") + " >/dev/null"),
      0);
  EXPECT_TRUE(Contains(ReadText(prefix + "/share/metainfo/com.vantrel.QVSPAR.metainfo.xml"),
                       "version=\"" QVSPAR_VERSION "\""));
  for (int size : {48, 256}) {
    const std::string s = std::to_string(size);
    QImage icon(QString::fromStdString(prefix + "/share/icons/hicolor/" + s + "x" + s +
                                       "/apps/com.vantrel.QVSPAR.png"));
    EXPECT_EQ(icon.width(), size);
    EXPECT_EQ(icon.height(), size);
  }
  for (const char* page : {"qvspar", "qvsctl"})
    EXPECT_EQ(Shell("gzip -t " + Quoted(prefix + "/share/man/man1/" + page + ".1.gz")), 0) << page;
  EXPECT_TRUE(Contains(ReadText(prefix + "/share/qvspar/ProductList.html"), "12345678"));

  EXPECT_EQ(RunWithoutDisplay(prefix + "/bin/qvspar", "--version"), 0);
  EXPECT_EQ(out_, "QVSPAR " QVSPAR_VERSION "\n");
}

// ---- Package ----

TEST_F(Desktop, TheDebianPackageHoldsTheProgramItsFilesAndPassesTheDistributionsChecks) {
  const std::string packages = home_.root() + "/packages";
  // Built by a builder whose umask keeps everything private.
  ASSERT_EQ(Shell("umask 077 && cpack --config " +
                  Quoted(std::string(QVSPAR_BINARY_DIR) + "/CPackConfig.cmake") + " -G DEB -B " +
                  Quoted(packages) + " >" + Quoted(home_.root() + "/cpack.log") + " 2>&1"),
            0)
      << ReadText(home_.root() + "/cpack.log");
  const std::string deb = packages + "/qvspar_" QVSPAR_VERSION "_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << ReadText(home_.root() + "/cpack.log");

  const std::string fields = home_.root() + "/fields.txt";
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " >" + Quoted(fields)), 0);
  const std::string control = ReadText(fields);
  EXPECT_TRUE(Contains(control, "Package: qvspar\n")) << control;
  EXPECT_TRUE(Contains(control, "Version: " QVSPAR_VERSION "\n")) << control;
  // Found in the binary by the package tools, plus the platform plugins Qt loads at run time.
  for (const char* dependency : {"libqt6widgets6", "libqt6core6", "libqt6printsupport6", "libc6",
                                 "libstdc++6", "qt6-qpa-plugins"})
    EXPECT_TRUE(Contains(control, dependency)) << dependency << "\n" << control;

  const std::string listing = home_.root() + "/listing.txt";
  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb) + " >" + Quoted(listing)), 0);
  const std::string files = ReadText(listing);
  for (const char* file :
       {"./usr/bin/qvspar", "./usr/share/qvspar/ProductList.html",
        "./usr/share/applications/com.vantrel.QVSPAR.desktop",
        "./usr/share/icons/hicolor/scalable/apps/com.vantrel.QVSPAR.svg",
        "./usr/share/icons/hicolor/48x48/apps/com.vantrel.QVSPAR.png",
        "./usr/share/icons/hicolor/256x256/apps/com.vantrel.QVSPAR.png",
        "./usr/share/metainfo/com.vantrel.QVSPAR.metainfo.xml", "./usr/share/man/man1/qvspar.1.gz",
        "./usr/bin/qvsctl", "./usr/share/man/man1/qvsctl.1.gz"})
    EXPECT_TRUE(Contains(files, std::string(" ") + file + "\n")) << file;

  // Unpacked (never installed system-wide here), the program answers with its version block.
  const std::string root = home_.root() + "/unpacked";
  ASSERT_EQ(Shell("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root)), 0);
  EXPECT_EQ(RunWithoutDisplay(root + "/usr/bin/qvspar", "--version"), 0);
  EXPECT_EQ(out_, "QVSPAR " QVSPAR_VERSION "\n");
  EXPECT_EQ(RunWithoutDisplay(root + "/usr/bin/qvsctl", "--version"), 0);
  EXPECT_EQ(out_, "qvsctl (QVSPAR) " QVSPAR_VERSION "\n");

  // A sanitizer build is instrumented instead of hardened and is no package to ship.
  if (QVSPAR_HARDENED) ExpectDistributionChecksPass(deb, root, home_.root());
}

// ---- On a desktop ----

class DesktopSession : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    ASSERT_TRUE(x_.running()) << "Xvfb or its window manager did not start";
    ports_ = home_.makePortsFolder();  // no sensor unless a test links one: demo mode
    std::ofstream(home_.settingsFile(), std::ios::binary) << "[General]\nLanguage=1\nPort=1\n";
    // The desktop's document opener, played by a script that notes what it was asked to open.
    tools_ = home_.root() + "/tools";
    opened_ = home_.root() + "/opened.txt";
    fs::create_directories(tools_);
    std::ofstream(tools_ + "/xdg-open") << "#!/bin/sh\necho \"$@\" >> '" << opened_ << "'\n";
    fs::permissions(tools_ + "/xdg-open", fs::perms::owner_all);
  }

  // Starts `args` on the display from another working directory; `morePath` comes early in
  // its PATH (after the document opener).
  std::unique_ptr<DesktopProgram> Start(const std::vector<std::string>& args,
                                        const std::string& morePath = "") {
    const char* path = std::getenv("PATH");
    std::string searched = tools_ + ":";
    if (!morePath.empty()) searched += morePath + ":";
    searched += path ? path : "/usr/bin:/bin";
    return std::make_unique<DesktopProgram>(
        x_, args,
        std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + home_.configHome(),
                                 "HOME=" + home_.root(), "PATH=" + searched},
        work_);
  }
  // The command of a desktop entry's Exec line.
  static std::string ExecOf(const std::string& entry) {
    const std::string text = ReadText(entry);
    const std::size_t start = text.find("\nExec=");
    if (start == std::string::npos) return "";
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(start + 6, end - start - 6);
  }
  // Confirms the demo warning; the start window's id ("" when it did not come).
  std::string PastTheDemoWarning() {
    const std::string warning = x_.waitForWindow("^Warning!$", 20);
    if (warning.empty()) return "";
    x_.key(warning, "Return");
    return x_.waitForWindow("^Start menu$", 10);
  }
  // Waits up to `seconds` for the opener to have been called; what it was asked to open.
  std::string Opened(double seconds) const {
    for (auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
         Clock::now() < end && !fs::exists(opened_);)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return ReadText(opened_);
  }

  XvfbDisplay x_;
  std::string ports_, tools_, opened_;
};

TEST_F(DesktopSession, SupportedDevicesOpensTheDocumentFromAnyWorkingDirectory) {
  const std::string prefix = InstallIntoPrefix();
  const std::string exec = ExecOf(prefix + "/share/applications/com.vantrel.QVSPAR.desktop");
  ASSERT_NE(exec, "");
  const struct {
    std::vector<std::string> args;
    std::string path;
    std::string document;
  } cases[] = {
      // Installed, started as its desktop entry says, with the prefix's bin/ in the PATH.
      {{"sh", "-c", "exec " + exec}, prefix + "/bin", prefix + "/share/qvspar/ProductList.html"},
      // In its build folder.
      {{QVSPAR_PATH}, "", std::string(QVSPAR_BINARY_DIR) + "/ProductList.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    fs::remove(opened_);
    auto program = Start(c.args, c.path);
    const std::string window = PastTheDemoWarning();
    ASSERT_NE(window, "") << "the start window did not appear";
    // Options (Alt+O), across to the "?" menu, then "Supported devices" (S).
    ASSERT_TRUE(x_.key(window, "alt+o"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x_.key(window, "Right"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x_.key(window, "s"));
    const std::string opened = Opened(10);
    EXPECT_TRUE(Contains(opened, c.document)) << "asked to open: " << opened;
    ASSERT_TRUE(x_.closeRequest(window));
    EXPECT_EQ(program->waitForExit(10), 0);
  }
}

TEST_F(DesktopSession, QtsOwnOptionsWorkAndTheWindowCarriesTheProgramIcon) {
  // No DISPLAY at all: only Qt's -display option can bring the program onto the test's screen.
  auto program = Start({"env", "-u", "DISPLAY", QVSPAR_PATH, "-display", x_.name()});
  const std::string window = PastTheDemoWarning();
  ASSERT_NE(window, "") << "Qt's -display option did not reach Qt";
  // The icon the window manager shows, in both sizes.
  std::string icon;
  EXPECT_EQ(x_.run({"xprop", "-len", "4000000", "-id", window, "_NET_WM_ICON"}, &icon), 0);
  EXPECT_TRUE(Contains(icon, "Icon (48 x 48)")) << icon.substr(0, 200);
  EXPECT_TRUE(Contains(icon, "Icon (256 x 256)")) << icon.substr(0, 200);
  ASSERT_TRUE(x_.closeRequest(window));
  EXPECT_EQ(program->waitForExit(10), 0);
}

// The first program holds the sensor's port; a second one started meanwhile finds it in use,
// sends it nothing, runs in demo mode, and the first one measures on undisturbed.
TEST_F(DesktopSession, ASecondInstanceNeverDisturbsTheFirst) {
  SimulatedSensor sensor(ports_, 1);
  ASSERT_TRUE(sensor.running());
  auto first = Start({QVSPAR_PATH});
  const std::string firstWindow = x_.waitForWindow("^Start menu$", 20);
  ASSERT_NE(firstWindow, "") << "the first program did not connect and open its window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long before = sensor.bytesReceived();
  ASSERT_GT(before, 0);

  auto second = Start({QVSPAR_PATH});
  const std::string warning = x_.waitForWindow("^Warning!$", 30);
  ASSERT_NE(warning, "") << "the second program did not fall back to demo mode";
  EXPECT_EQ(sensor.bytesReceived(), before) << "the second program wrote to the held port";
  x_.key(warning, "Return");
  std::vector<std::string> windows;
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && windows.size() < 2;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    windows = x_.shownWindowsNamed("^Start menu$");
  }
  std::string secondWindow;
  for (const std::string& id : windows)
    if (id != firstWindow) secondWindow = id;
  ASSERT_NE(secondWindow, "") << "the second program's start window did not appear";
  ASSERT_TRUE(x_.closeRequest(secondWindow));
  EXPECT_EQ(second->waitForExit(10), 0);
  EXPECT_EQ(sensor.bytesReceived(), before);

  // The first one still measures: start (Alt+M), values come, stop (Alt+S).
  auto measured = [&] {
    const auto log = sensor.commandLog();
    return std::count(log.begin(), log.end(), "M");
  };
  const long values = measured();
  ASSERT_TRUE(x_.key(firstWindow, "alt+m"));
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && measured() < values + 20;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GE(measured(), values + 20) << "the first program no longer measures";
  ASSERT_TRUE(x_.key(firstWindow, "alt+s"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(x_.closeRequest(firstWindow));
  EXPECT_EQ(first->waitForExit(10), 0);
}

// The second program starts while the first one measures: it finds the port in use before it
// writes a byte, so the sensor sees only the first program's value requests.
TEST_F(DesktopSession, ASecondInstanceSendsNothingWhileTheFirstMeasures) {
  SimulatedSensor sensor(ports_, 1);
  ASSERT_TRUE(sensor.running());
  auto first = Start({QVSPAR_PATH});
  const std::string firstWindow = x_.waitForWindow("^Start menu$", 20);
  ASSERT_NE(firstWindow, "") << "the first program did not connect and open its window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(x_.key(firstWindow, "alt+m"));
  auto measured = [&] {
    const auto log = sensor.commandLog();
    return std::count(log.begin(), log.end(), "M");
  };
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && measured() < 20;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_GE(measured(), 20) << "the first program does not measure";
  sensor.clearLog();
  const long bytesBefore = sensor.bytesReceived();

  auto second = Start({QVSPAR_PATH});
  const std::string warning = x_.waitForWindow("^Warning!$", 30);
  ASSERT_NE(warning, "") << "the second program did not fall back to demo mode";
  // Every byte since the second program started is one of the first one's value requests. The
  // simulator counts a byte before it logs its command, so the log is read a moment later.
  const long bytes = sensor.bytesReceived() - bytesBefore;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto log = sensor.commandLog();
  const long values = std::count(log.begin(), log.end(), "M");
  EXPECT_EQ(values, static_cast<long>(log.size())) << "the sensor received other commands";
  EXPECT_LE(bytes, values) << "the sensor received bytes besides the value requests";
  x_.key(warning, "Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // The first one measures on.
  const long later = measured();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_GT(measured(), later) << "the first program no longer measures";
  second.reset();
  ASSERT_TRUE(x_.key(firstWindow, "alt+s"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(x_.closeRequest(firstWindow));
  EXPECT_EQ(first->waitForExit(10), 0);
}

}  // namespace
