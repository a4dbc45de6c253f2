// The groups of a screen's navigation model: each item a game window (or one of
// the mod's own entries) with its kind, label and order key. Plain records, filled
// by the screens' window walker and by the game model's lot browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ScreenItemKind : int32_t {
  kItemPlainControl = 0,
  kItemPanelButton = 1,
  kItemText = 2,
  kItemLotButton = 3,
  kItemFamily = 4,
  kItemNeed = 5,
  kItemQueuedAction = 6,
  kItemTutorialIcon = 7,
  kItemPieEntry = 8,
  kItemBudgetRow = 9,
  kItemStatusEntry = 10,
  kItemFamilyPortrait = 11,
  kItemMoodLabel = 12,
  kItemRelationship = 13,
  kItemSkillEntry = 14,
  kItemJobEntry = 15,
  kItemPersonality = 16,
  kItemInterest = 17,
  kItemHouseRating = 18,
  kItemRatingLine = 19,
  kItemTextField = 20,
  kItemValuePicker = 21,
  kItemSimPreview = 22,
  kItemFamilyMember = 23,
  kItemCheckBox = 24,
  kItemSlider = 25,
  kItemStepper = 26,
  kItemBuildTool = 27,
  kItemLotThingCategory = 28,
  kItemLotThing = 29,
  kItemHelpEntry = 30,
};

// Group keys: a game window pointer, or one of these small numbers. No game window
// lies below 0x10000, so a key there is a number and never read as a window.
enum GroupNumber : uint32_t {
  kGroupLotButtons = 1,
  kGroupStatus = 2,
  kGroupFamilyPortraits = 3,
  kGroupActionQueue = 4,
  kGroupSimPanels = 5,
  kGroupJob = 6,
  kGroupHouse = 7,
  kGroupPersonality = 8,
  kGroupAppearance = 9,
  kGroupFamilyMembers = 10,
  kGroupHelpTip = 11,
  kGroupSpells = 12,
  kGroupThingsByKind = 13,
  kGroupThingsByRoom = 14,
  kGroupModHelp = 15,
  kGroupBuildPanel = 16,
};
constexpr uint32_t kFirstWindowKey = 0x10000;
inline bool IsGroupNumber(uint32_t key) { return key < kFirstWindowKey; }

struct ScreenItem {
  uint32_t window = 0;  // the group key for the mod's own items
  ScreenItemKind kind = kItemPlainControl;
  std::string label;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint32_t group = 0;  // explicit group key, 0: the group of the window's parent
  uint32_t aux1 = 0;   // a stepper's minus button
  uint32_t aux2 = 0;   // a stepper's plus button
  int32_t index = 0;
};

struct ScreenGroup {
  uint32_t key = 0;
  std::vector<ScreenItem> items;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
