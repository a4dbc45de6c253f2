// The navigation model of a screen: groups of items, each item a game window (or
// one of the mod's own entries) with its kind, label and order key. Plain records,
// filled by the window walker and by the game model's lot browser.
#pragma once

#include <cstdint>
#include <map>
#include <set>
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

// The window, kind and index of an item: how a focus is found again after a rebuild.
// A null window means nothing has the focus.
struct FocusIdentity {
  uint32_t window = 0;
  int32_t kind = 0;
  int32_t index = 0;
  bool operator==(const FocusIdentity& o) const { return window == o.window && kind == o.kind && index == o.index; }
  bool operator!=(const FocusIdentity& o) const { return !(*this == o); }
};

// A titled screen's focus when it was left, kept only while its signature matches.
struct SavedFocus {
  FocusIdentity identity;
  int32_t signature = 0;
};

struct PressedLabel {
  uint32_t window = 0;
  std::string text;
};

// The last press of a game control, looked at again once the game has redrawn it.
struct PendingPress {
  uint32_t window = 0;
  int32_t kind = 0;
  int32_t index = 0;
  bool prior_state = false;
  uint64_t tick = 0;
  std::vector<PressedLabel> labels;
  bool panel_open = false;
  bool details_spoken = false;
};

// The catalogue's page turn waiting for its follow-up, and the room filter's walk.
struct ProductFilterWalk {
  int32_t group_key = 0;
  int32_t direction = 0;
  int32_t item_kind = 0;
  uint64_t turned_at = 0;
  bool by_room_filter = false;
  int32_t turns = 0;
};

// The pie-menu bookkeeping: an answer armed for the next menu, its openings and closings.
struct PieState {
  int32_t pending_answer = -1;
  uint64_t answer_deadline = 0;
  uint64_t last_opening = 0;
  bool just_closed = false;
  bool chosen = false;
};

// The navigator's whole state; a collection of the screen fills groups and
// takes_typing only (they lead, so a listing can be built from {groups, flag}).
struct ScreenModel {
  std::vector<ScreenGroup> groups;
  bool takes_typing = false;
  uint32_t screen_window = 0;
  FocusIdentity focus_identity{};
  int32_t focused_group = -1;
  int32_t focused_item = -1;
  std::map<uint32_t, SavedFocus> saved_focus{};
  std::set<int32_t> group_keys_seen{};
  uint64_t change_time = 0;
  uint64_t last_rescan = 0;
  bool change_pending = false;
  bool restore_focus = false;
  PendingPress pending_press{};
  uint64_t hold_off_until = 0;
  ProductFilterWalk product_filter{};
  PieState pie{};
};
