// The walk of the current screen's window tree into navigation items: which game
// window becomes an item, of which kind, with which label, index and group, and
// whether the walk goes on into its children.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mod/screens/windows/game_windows.h"
#include "mod/screens/screen_model.h"

struct Preassignment {
  ScreenItemKind kind = kItemPlainControl;
  uint32_t group = 0;
  int32_t index = 0;
};

// The state of one walk; lives for one CollectWindowItems.
struct WindowWalk {
  explicit WindowWalk(ScreenModel& m) : model(m) {}
  ScreenModel& model;
  TreeWalk tree;  // each window once, and the budget of list nodes
  std::vector<ScreenItem> items;
  std::set<uint32_t> claimed;  // made items by a panel reader: no second item, still descended
  std::map<uint32_t, Preassignment> preassigned;
  std::map<uint32_t, int32_t> roof_buttons;  // button -> position in its panel
  int32_t roof_button_count = 0;
  uint32_t bars_group = 0;
  bool bars_seen = false;
};

// The deepest level offered: the screen's children are level 0.
constexpr int kMaxWalkDepth = 24;

// Past the walk budget the screen is built from what was collected, and the first
// such walk of a screen logs it.
ScreenModel CollectWindowItems(uint32_t screen);
ScreenModel CollectPieMenuItems(uint32_t pie_menu);
ScreenModel CollectTextEditScreen(uint32_t text_edit);
void WalkWindow(WindowWalk& walk, uint32_t window, int depth);
bool AddWindowItems(WindowWalk& walk, uint32_t window, bool has_children);
void AddScreenItem(WindowWalk& walk, uint32_t window, ScreenItemKind kind, std::string label, int32_t index,
                   uint32_t group);
void AddBuildPanelItem(WindowWalk& walk, uint32_t window, ScreenItemKind kind, std::string label);
void AddPreassignedItem(WindowWalk& walk, uint32_t window, const Preassignment& preassignment);
void AddViewControlItems(WindowWalk& walk, uint32_t view_control);
void AddViewControlButton(WindowWalk& walk, uint32_t button, int32_t index, bool claim);
// Null windows keep their position but get no entry.
void PreassignWindows(WindowWalk& walk, const std::vector<uint32_t>& windows, ScreenItemKind kind, uint32_t group,
                      int32_t first_index);
void PreassignScreen(WindowWalk& walk, uint32_t screen);
// The panel-button test: kind 1 rather than kind 0 for a labelled button.
bool IsReadableWindow(uint32_t button);
