// Ports that explain themselves: the device line of the interface dialog, the reason why a
// chosen port does not open, the port in use in the status line, a second program holding the
// port, and printing without a printer.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/os/serial_testing.h"
#include "start_fixture.h"
#include "support/port_holder.h"
#include "ui/QVSB_UIR_PARA.h"

namespace {

namespace fs = std::filesystem;

class StartPorts : public start_test::StartWindowTest {
 protected:
  // Opens the interface dialog and chooses `port` in it; the dialog's handle.
  int ChoosePort(int port) {
    if (UiTopPopup() == 0)
      STA_Menu_OeffneSchnittstellenFenster(glb_system.menu_bar, ST_OPTIONEN_COM, panel_);
    const int dialog = UiTopPopup();
    EXPECT_GT(dialog, 0);
    int shown = 0;
    UiGetCtrlInt(dialog, COM_PORT, &shown);
    if (port != shown) {
      EXPECT_TRUE(UiTestSelectItemValue(dialog, COM_PORT, port));
    }
    return dialog;
  }
  std::string DeviceLine(int dialog) const {
    std::string text;
    UiGetCtrlString(dialog, COM_GERAET, &text);
    return text;
  }
};

TEST_F(StartPorts, TheInterfaceDialogShowsTheDeviceOfTheChosenNumber) {
  auto sensor = Sensor(1);
  home_.linkPort(3, home_.root() + "/unplugged");
  OpenStartWindow();
  const std::string onlyLinks = "\nEs zählen nur die Verweise im Ordner\n" + ports_;
  const struct {
    int port;
    std::string line;
  } cases[] = {
      {1, "Gerät: " + sensor->devicePath() + onlyLinks},
      {2, "Gerät: kein Verweis (nicht vorhanden)" + onlyLinks},
      {3, "Gerät: " + home_.root() + "/unplugged (nicht vorhanden)" + onlyLinks},
      {1, "Gerät: " + sensor->devicePath() + onlyLinks},
  };
  int dialog = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("COM" + std::to_string(c.port));
    dialog = ChoosePort(c.port);
    EXPECT_EQ(DeviceLine(dialog), c.line);
  }
  ASSERT_TRUE(UiTestOperate(dialog, COM_ABBRUCH));

  INI_LeseSprachDatei(1, glb_texte);
  dialog = ChoosePort(2);
  EXPECT_EQ(DeviceLine(dialog),
            "Device: no link (not present)\nOnly the links in this folder count:\n" + ports_);
}

// USB adapters that hold short replies show their latency timer as the system's device tree
// reports it, with the rate to expect and, when it is long, the rule that lowers it for good.
TEST_F(StartPorts, TheDeviceLineShowsTheLatencyTimerOfAnAdapterAndHowToLowerIt) {
  auto sensor = Sensor(1);
  auto other = Sensor(3);
  // A device tree of the test's own, with a latency timer for each simulator's terminal.
  const std::string sys = home_.root() + "/sys";
  const auto timer = [&](const SimulatedSensor& s, const char* ms) {
    const std::string name = fs::path(s.devicePath()).filename();
    fs::create_directories(sys + "/class/tty/" + name + "/device");
    std::ofstream(sys + "/class/tty/" + name + "/device/latency_timer") << ms << "\n";
  };
  timer(*sensor, "16");
  timer(*other, "1");
  struct TreeInUse {
    explicit TreeInUse(const std::string& root) { UseSystemDeviceTree(root); }
    ~TreeInUse() { UseSystemDeviceTree(""); }
  } tree(sys);
  OpenStartWindow();
  ASSERT_EQ(glb_system.com_port, 1);
  const std::string onlyLinks = "\nEs zählen nur die Verweise im Ordner\n" + ports_;
  const std::string rule =
      "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
      "ATTR{latency_timer}=\"1\"";
  const struct {
    int port;
    std::string line;
  } cases[] = {
      {1, "Gerät: " + sensor->devicePath() +
              "\nLatenz-Timer des Adapters: 16 ms (höchstens etwa 57 Messwerte/s)"
              "\nDauerhaft auf 1 ms senken: eine Datei "
              "/etc/udev/rules.d/99-usb-serial-latency.rules mit dieser Zeile anlegen und den "
              "Adapter neu einstecken:\n" +
              rule + onlyLinks},
      {3, "Gerät: " + other->devicePath() +
              "\nLatenz-Timer des Adapters: 1 ms (höchstens etwa 385 Messwerte/s)" + onlyLinks},
  };
  int dialog = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("COM" + std::to_string(c.port));
    dialog = ChoosePort(c.port);
    EXPECT_EQ(DeviceLine(dialog), c.line);
  }
  // COM3 was opened for a moment to read its timer as in use, and closed again unwritten.
  EXPECT_EQ(GetInQLen(3), kSerialNotOpen);
  EXPECT_EQ(other->bytesReceived(), 0);
  ASSERT_TRUE(UiTestOperate(dialog, COM_ABBRUCH));

  INI_LeseSprachDatei(1, glb_texte);
  dialog = ChoosePort(1);
  const std::string english = DeviceLine(dialog);
  EXPECT_NE(english.find("\nAdapter latency timer: 16 ms (at most about 57 values/s)\nTo lower it "
                         "to 1 ms for good, create a file "
                         "/etc/udev/rules.d/99-usb-serial-latency.rules with this line and plug "
                         "the adapter in again:\n" +
                         rule + "\n"),
            std::string::npos)
      << english;
  ASSERT_TRUE(UiTestOperate(dialog, COM_ABBRUCH));
}

TEST_F(StartPorts, WithoutAPortsFolderTheDefaultDeviceIsShownAndNoFolder) {
  // The dialog only looks at the devices; no connection is made, so no real port is opened.
  fs::remove_all(ports_);
  const std::string line = DeviceLine(ChoosePort(2));
  EXPECT_EQ(line.rfind("Gerät: /dev/ttyS1", 0), 0u) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

TEST_F(StartPorts, APortThatCannotBeOpenedSaysWhyOnALineOfItsOwn) {
  auto sensor = Sensor(1);
  auto held = Sensor(7);
  const std::string file = home_.root() + "/not-a-terminal";
  std::ofstream(file) << "x";
  home_.linkPort(4, home_.root() + "/unplugged");
  home_.linkPort(6, file);
  PortHolder otherProgram({"--com", "7"});
  ASSERT_TRUE(otherProgram.holds()) << otherProgram.openResult();
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 0);
  const long heldBytes = held->bytesReceived();

  const struct {
    int port;
    const char* reason;
  } cases[] = {
      {5, "Gerät nicht vorhanden."},  // no link
      {4, "Gerät nicht vorhanden."},  // a link to nothing
      {6, "Das Gerät lässt sich nicht als serielle Schnittstelle einrichten."},
      {7, "Wird von einem anderen Programm verwendet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("COM" + std::to_string(c.port));
    popups_.clear();
    const int dialog = ChoosePort(c.port);
    ASSERT_TRUE(UiTestOperate(dialog, COM_OK));
    ASSERT_EQ(popups_.count(PopupKind::Message), 1);
    EXPECT_EQ(popups_.last().title, "Fehler!");
    EXPECT_EQ(popups_.last().text,
              std::string("COM-Port kann nicht geöffnet werden.\n") + c.reason);
    EXPECT_EQ(UiTopPopup(), dialog);  // the dialog stays
    EXPECT_EQ(glb_system.com_port, 1);
    EXPECT_GE(GetInQLen(1), 0);  // the port in use stays open
  }
  EXPECT_EQ(held->bytesReceived(), heldBytes) << "a port held by another program was written to";

  // The reasons follow the program's language; a refused permission names the group to join.
  INI_LeseSprachDatei(1, glb_texte);
  EXPECT_EQ(STA_ComOeffnenFehlerText(kSerialInUse),
            "Unable to open COM-Port.\nIn use by another program.");
  EXPECT_EQ(STA_ComOeffnenFehlerText(kSerialPermissionDenied),
            "Unable to open COM-Port.\nPermission denied: add the user to the group \"dialout\" "
            "(sudo usermod -aG dialout $USER) and log in again.");
}

TEST_F(StartPorts, ASensorHeldByAnotherProgramIsNeverWrittenToNotEvenByTheScan) {
  auto sensor = Sensor(1);
  {
    // The first program (a second QVSPAR's view: the first one holds COM1).
    PortHolder first({"--com", "1"});
    ASSERT_TRUE(first.holds()) << first.openResult();
    OpenStartWindow();  // connect on COM1, then the scan of COM1 to COM10, then demo mode
    EXPECT_EQ(glb_demo_mode, 1);
    EXPECT_EQ(sensor->bytesReceived(), 0);
    EXPECT_TRUE(sensor->commandLog().empty());
    UiDiscardPanel(glb_system.start_panel);
    glb_system.start_panel = -1;
  }
  // Once it let go, the same sensor is used.
  glb_system.com_port = 1;
  glb_demo_mode = 0;
  popups_.clear();
  OpenStartWindow();
  EXPECT_EQ(glb_demo_mode, 0);
  EXPECT_GT(sensor->bytesReceived(), 0);
}

// Every action that connects (reconnect, the measurement, the parameter window and its read,
// send and factory settings) finds a port held by another program in use before it writes a
// byte: not a wake-up, not a probe, not during the scan.
TEST_F(StartPorts, EveryActionThatConnectsLeavesAHeldSensorUntouched) {
  auto sensor = Sensor(1);
  PortHolder first({"--com", "1"});
  ASSERT_TRUE(first.holds()) << first.openResult();
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 1);
  const struct {
    const char* action;
    std::function<void()> run;
  } actions[] = {
      {"reconnect",
       [this] { STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_); }},
      {"measurement", [this] { Measure([] { return true; }); }},
      {"parameter window",
       [this] {
         EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_PARAMETER));
         B_PPAN_ParametrierungBeenden(glb_ppan.para, 0, EVENT_COMMIT, 0, 0);
       }},
      {"read, send and factory settings",
       [this] {
         glb_demo_mode = 1;  // the window opens without a connection
         EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_PARAMETER));
         const int para = glb_ppan.para;
         for (int button : {B_PARA_LESEN, B_PARA_UEBERTRAGEN, B_PARA_FAC}) {
           glb_demo_mode = 0;
           popups_.answerYesNo(true);
           EXPECT_TRUE(UiTestOperate(para, button)) << button;
           EXPECT_EQ(glb_demo_mode, 1) << button;
         }
         B_PPAN_ParametrierungBeenden(para, 0, EVENT_COMMIT, 0, 0);
       }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.action);
    glb_demo_mode = 0;
    a.run();
    EXPECT_EQ(glb_demo_mode, 1);
    EXPECT_EQ(sensor->bytesReceived(), 0);
    EXPECT_TRUE(sensor->commandLog().empty());
  }
}

TEST_F(StartPorts, TheStatusLineShowsThePortInUseAfterAConnect) {
  OpenStartWindow();
  ASSERT_EQ(glb_demo_mode, 1);
  auto sensor = Sensor(1);
  STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_);
  ASSERT_EQ(glb_demo_mode, 0);
  EXPECT_EQ(Status(), "Verbunden über COM1 (" + sensor->devicePath() + ")");

  sensor->unplug();
  STA_Menu_Reconnect(glb_system.menu_bar, ST_OPTIONEN_RECONNECT, panel_);
  ASSERT_EQ(glb_demo_mode, 1);
  EXPECT_EQ(Status(), "");
}

TEST_F(StartPorts, PrintingWithoutAPrinterSaysSoInTheStatusLine) {
  if (UiTestHasDefaultPrinter()) GTEST_SKIP() << "this machine has a printer";
  OpenStartWindow();
  for (int sprache : {0, 1}) {
    INI_LeseSprachDatei(sprache, glb_texte);
    UiSetCtrlString(panel_, STARTPANEL_MELDUNG, "");
    EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_DRUCK));
    EXPECT_EQ(Status(), sprache == 0 ? "Kein Drucker installiert." : "No printer installed.");
  }
  // With a printer (here a PDF file) it prints, and the failure said before is gone.
  const std::string pdf = home_.root() + "/graph.pdf";
  UiTestSetPrintFile(pdf);
  ASSERT_EQ(Status(), "No printer installed.");
  EXPECT_TRUE(UiTestOperate(panel_, STARTPANEL_DRUCK));
  UiTestSetPrintFile("");
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Status(), "");
}

}  // namespace
