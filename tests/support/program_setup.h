// What a test or benchmark program needs to run the system's windows in-process: the run-time
// with every window definition and callback registered, and a version block of its own, since
// start-up reads the product version of the running program.
#pragma once

#include <string>

#include "app/QVSB_STAR.h"
#include "common/QVSB_PROG.h"
#include "params/QVSB_PPAN.h"
#include "platform/gui/ui_runtime.h"
#include "platform/os/version_block.h"
#include "ui/QVSB_UIR.h"

namespace program_setup {

inline void InitProgramUi(const char* programName) {
  static std::string name;
  name = programName;
  static char* argv[] = {name.data(), nullptr};
  UiInit(1, argv);
  UIR_InstallDefinitions();
  STA_RegisterCallbacks();
  B_PPAN_RegisterCallbacks();
  UiRegisterCallback("PRG_Button_SchliesseFenster", PRG_Button_SchliesseFenster);
}

struct ThreeEntryVersionBlock {
  VersionBlockHeader header;
  VersionBlockEntry entries[3];
};

}  // namespace program_setup

#define PROGRAM_SETUP_U16(v) static_cast<char>((v)&0xFF), static_cast<char>(((v) >> 8) & 0xFF)
// Defines the program's version block with the file version a.b.c.0 and the ProductVersion
// text `text` (a string literal of at most 15 characters).
#define PROGRAM_SETUP_VERSION_BLOCK(a, b, c, text)                                                 \
  __attribute__((section(".qvspar_version"), used, retain))                                        \
  const program_setup::ThreeEntryVersionBlock program_version_block = {                            \
      {{'Q', 'V', 'S', 'V', 'E', 'R', '1', '\0'}, 3, sizeof(VersionBlockEntry)},                   \
      {{"\\",                                                                                      \
        8,                                                                                         \
        {PROGRAM_SETUP_U16(a), PROGRAM_SETUP_U16(b), PROGRAM_SETUP_U16(c), PROGRAM_SETUP_U16(0)}}, \
       {"\\VarFileInfo\\Translation", 4, {PROGRAM_SETUP_U16(0x0409), PROGRAM_SETUP_U16(0x04B0)}},  \
       {"\\StringFileInfo\\040904B0\\ProductVersion", sizeof(text) - 1, text}}}
