// The run-time's registry: every panel, control and menu bar by its handle, the callbacks by
// name, the definitions, the commits waiting for a poll and the modal dialogs. Internal to the
// run-time; the files of the run-time share it through this header.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gui/ui_internal.h"

namespace uirt {

// Commits nobody polls are dropped beyond this many (the oldest first).
constexpr std::size_t kPollQueueCap = 32;

struct Runtime {
  std::map<std::string, UiCallback> callbacks;
  std::map<std::string, UiMenuCallback> menuCallbacks;
  std::vector<std::string> unresolved;
  std::vector<const std::vector<PanelDef>*> panelSets;
  std::vector<const std::vector<MenuBarDef>*> menuBarSets;
  std::map<int, std::unique_ptr<Panel>> panels;
  std::map<int, std::unique_ptr<MenuBar>> menuBars;
  std::unordered_map<QWidget*, std::pair<int, int>> editors;
  int nextHandle = 1;
  std::deque<std::pair<int, int>> pollQueue;
  std::vector<int> popups;  // modal dialogs, topmost last
  int callbackDepth = 0;    // callbacks of the system in progress (CallbackScope)
  int drawingOnly = 0;      // > 0 while UiProcessDrawEvents runs
  int inputDepth = 0;  // the callback depth at which the user's input is taken (InputPollScope)
  int boxesOpen = 0;   // message boxes, questions and file dialogs open (BoxScope)
  long polls = 0;      // calls of UiGetUserEvent (for benchmarks)
  bool quitRequested = false;
  bool inLoop = false;
  bool waitCursor = false;
  int screenHeight = 0, screenWidth = 0;
  PopupHandler popupHandler;
};

Runtime& rt();

const PanelDef* FindPanelDef(int resourceId);
// Removes a panel, its child panels and everything the registry knows of them.
void ForgetPanelTree(int handle);

}  // namespace uirt
