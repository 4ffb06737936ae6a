// Fixture of the parameter window tests: a private settings home and ports folder, scripted
// popups, a small stand-in for the start window, and helpers that open the window for a device
// type of the table, with or without a simulated sensor at COM3.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/QVSB_COM.h"
#include "link/QVSB_PARDAT.h"
#include "link/QVSB_PRODUCTS.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/gui/ui_testing.h"
#include "platform/os/serial.h"
#include "settings/QVSB_INI.h"
#include "support/scripted_popups.h"
#include "support/sim_fixture.h"
#include "support/temp_home.h"
#include "ui/QVSB_LANG.h"
#include "ui/QVSB_UIR.h"
#include "ui/QVSB_UIR_PARA.h"

namespace para_test {

// The names of the files in `folder`, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kStandInStart = 990;
constexpr int kSensorPort = 3;

// The start window is not under test here: any small panel stands in for it.
inline const std::vector<PanelDef>& StandInStartDefinitions() {
  static const std::vector<PanelDef> panels = {{kStandInStart,
                                                "STANDIN",
                                                "Start",
                                                100,
                                                200,
                                                0,
                                                nullptr,
                                                {{.id = 2,
                                                  .constant = "STANDIN_NOTE",
                                                  .kind = CtrlKind::TextMessage,
                                                  .mode = CtrlMode::Indicator,
                                                  .data = CtrlData::String,
                                                  .callback = nullptr,
                                                  .label = nullptr,
                                                  .text = "start"}}}};
  return panels;
}

// First sensor row (the demo row 0 excluded) whose presets satisfy `test`.
inline const QVS_PRODUCT& ProductWhere(const std::function<bool(const QVS_PRESETS&)>& test) {
  for (int row = 1; row < PD_PRODUCT_COUNT; ++row)
    if (test(glb_product_list[row].presets)) return glb_product_list[row];
  ADD_FAILURE() << "no device type of that kind in the table";
  return glb_product_list[0];
}

// Items of a list as (label, value).
inline std::vector<std::pair<std::string, int>> Items(int panel, int control) {
  std::vector<std::pair<std::string, int>> items;
  const int n = UiGetNumListItems(panel, control);
  for (int i = 0; i < n; ++i) {
    std::string label;
    int value = 0;
    UiGetListItem(panel, control, i, &label, &value);
    items.emplace_back(label, value);
  }
  return items;
}

class ParaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifndef _WIN32  // the runner of the window tests under wine sets it for the whole program
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    static char name[] = "test_params";
    static char* argv[] = {name, nullptr};
    UiInit(1, argv);
    static bool defined = false;
    if (!defined) {
      UIR_InstallDefinitions();
      UiAddDefinitions(&StandInStartDefinitions(), nullptr);
      B_PPAN_RegisterCallbacks();
      defined = true;
    }
  }

  void SetUp() override {
    home_ = std::make_unique<TempSettingsHome>();
    ports_ = home_->makePortsFolder();
    popups_ = std::make_unique<ScriptedPopups>();
    glb_system.sprache = 1;
    glb_system.com_port = kSensorPort;
    glb_system.start_panel = UiLoadPanel(0, kStandInStart);
    glb_system.menu_bar = 0;
    INI_LeseSprachDatei(1, glb_texte);
    glb_demo_mode = 0;
    glbParameter = glbParameterDemo;
  }

  void TearDown() override {
    if (B_PPAN_Panel(B_PARA) > 0) close();
    UiDiscardPanel(glb_system.start_panel);
    CloseCom(glb_system.com_port);
    sensor_.reset();
    popups_.reset();
    home_.reset();
    UiSetWaitCursor(false);
  }

  // Presets and identification of `product`, as a connection to such a sensor leaves them.
  void useType(const QVS_PRODUCT& product) {
    glb_vorgaben = {};
    Copy(glb_vorgaben.article_nr, product.article_nr);
    Copy(glb_vorgaben.type_name, product.type_name);
    glb_vorgaben.presets = product.presets;
    glb_sensorkennung = {};
    Copy(glb_sensorkennung.article_nr, product.article_nr);
    Copy(glb_sensorkennung.batch_1, "0815");
    Copy(glb_sensorkennung.batch_2, "B");
    Copy(glb_sensorkennung.batch_3, "230417");
    Copy(glb_sensorkennung.serial_nr, "4711");
    Copy(glb_sensorkennung.sw_version, "V01.07");
  }
  template <size_t N>
  static void Copy(char (&target)[N], const std::string& source) {
    const size_t n = std::min(source.size(), N - 1);
    source.copy(target, n);
    target[n] = '\0';
  }

  // As the start window's parameter button: hide the start window, open the parameter window.
  void open() {
    UiHidePanel(glb_system.start_panel);
    B_PPAN_OeffneParaPanel();
    ASSERT_GT(para(), 0);
  }

  // Opens for `product` without a sensor (presets as if connected, record as it stands).
  void openAs(const QVS_PRODUCT& product) {
    useType(product);
    open();
  }

  // A simulated sensor of `article` at COM3.
  void plugSensor(const std::string& article, std::vector<std::string> extra = {}) {
    extra.insert(extra.begin(), {"--article", article});
    sensor_ = std::make_unique<SimulatedSensor>(ports_, kSensorPort, extra);
    ASSERT_TRUE(sensor_->running());
  }

  // As the start window's parameter button outside demo mode: connect, read, open.
  void openWithSensor(const QVS_PRODUCT& product) {
    plugSensor(product.article_nr);
    ASSERT_EQ(COM_ConnectToQVS(), 0);
    ASSERT_EQ(COM_LeseParameter(), 0);
    open();
  }

  void close() {
    B_PPAN_ParametrierungBeenden(para(), B_PARA_ENDE, EVENT_COMMIT, 0, 0);
  }

  static int para() {
    return B_PPAN_Panel(B_PARA);
  }
  static int panel(int constant) {
    return B_PPAN_Panel(constant);
  }
  static double number(int panelConstant, int control) {
    double v = -12345;
    EXPECT_EQ(UiGetCtrlDouble(B_PPAN_Panel(panelConstant), control, &v), kUiOk);
    return v;
  }
  static int integer(int panelConstant, int control) {
    int v = -12345;
    EXPECT_EQ(UiGetCtrlInt(B_PPAN_Panel(panelConstant), control, &v), kUiOk);
    return v;
  }
  static std::string text(int panelConstant, int control) {
    std::string v;
    UiGetCtrlString(B_PPAN_Panel(panelConstant), control, &v);
    return v;
  }
  static std::string status() {
    return text(B_PARA, B_PARA_STATUS);
  }
  static bool visible(int panelConstant, int control) {
    return UiGetCtrlVisible(B_PPAN_Panel(panelConstant), control);
  }
  static int activeTab() {
    return UiTabGetActivePanel(para(), B_PARA_TAB);
  }
  // Presses a button of B_PARA as the user would.
  static void press(int control) {
    ASSERT_TRUE(UiTestOperate(para(), control));
  }
  // Brings the tab of `panelConstant` to the front as the user would (leaving the current
  // tab runs its check).
  static void showTab(int panelConstant) {
    if (activeTab() != B_PPAN_Panel(panelConstant)) {
      ASSERT_TRUE(UiTestClickTab(para(), B_PARA_TAB, B_PPAN_Panel(panelConstant)));
    }
  }
  // Edits a control on its tab as the user would.
  static void type(int panelConstant, int control, double value) {
    showTab(panelConstant);
    ASSERT_TRUE(UiTestSetValue(B_PPAN_Panel(panelConstant), control, value));
  }
  static void choose(int panelConstant, int control, int itemValue) {
    showTab(panelConstant);
    ASSERT_TRUE(UiTestSelectItemValue(B_PPAN_Panel(panelConstant), control, itemValue));
  }

  std::unique_ptr<TempSettingsHome> home_;
  std::unique_ptr<ScriptedPopups> popups_;
  std::unique_ptr<SimulatedSensor> sensor_;
  std::string ports_;
};

}  // namespace para_test
