/*
 * Turns a screen's flat list of items into navigation groups and answers the navigator's questions
 * about them. BuildGroups buckets items by GroupKeyOf, runs each bucket through ArrangeGroup,
 * computes its bounding box, and stable-sorts by GroupSortRank, so groups of equal rank keep the
 * order in which their keys first appeared. GroupName, DefaultItemIndex, GroupWantsFocus and the
 * Is tests read a finished group, and AddScreenGroups inserts the live view's object groups and
 * appends a help group after sorting. A key is either a parent window or one of the group numbers,
 * and KeyWindow keeps the two apart before any window call.
 */
#include "mod/screens/model/groups.h"

#include <algorithm>
#include <limits>

#include "mod/core/game_access/class_test.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/screens/windows/dialog_widgets.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/model/item_order.h"
#include "mod/screens/screen_neighbours.h"

namespace {

constexpr size_t kMaxNameBytes = 40;
constexpr const char* kFamilyListClass = "cPickFamilyList";
constexpr const char* kPhoneBookClass = "CWinPhoneBook";
constexpr const char* kTextListClass = "cTSWinTextList";
constexpr const char* kLiveViewClass = "cDDDSimsView";
constexpr const char* kOptionsClass = "cWinOptions";

// Smaller ranks sort first; kRankLast puts the appearance group after every other rank.
enum Rank : int { kRankStatus = 0, kRankNeeds = 1, kRankPortraits = 2, kRankLists = 3, kRankOther = 4, kRankLast = 5 };

// A group number is never a window: no reader or class test sees it.
uint32_t KeyWindow(uint32_t key) { return IsGroupNumber(key) ? 0 : key; }

// A group number yields window 0 and so false, so IsA never receives one.
bool KeyIsA(uint32_t key, const char* game_class) {
  const uint32_t window = KeyWindow(key);
  return window != 0 && IsA(window, game_class);
}

bool HasKind(const ScreenGroup& group, ScreenItemKind kind) {
  return std::any_of(group.items.begin(), group.items.end(), [&](const ScreenItem& i) { return i.kind == kind; });
}

bool OnlyTexts(const ScreenGroup& group) {
  return std::all_of(group.items.begin(), group.items.end(), [](const ScreenItem& i) { return i.kind == kItemText; });
}

// Passed to ArrangeGroup as the lot-in-use test; a window off a travel screen gives false for
// every lot.
bool LotInUseOnTravelScreen(uint32_t first_window, int32_t lot_id) {
  return Neighbours().travel_screen_of(first_window) != 0 && Neighbours().is_lot_in_use(lot_id);
}

// -1 marks keys without a fixed name, letting GroupName go on to its later checks.
int NumberedGroupMessage(uint32_t key) {
  switch (key) {
    case kGroupLotButtons: return kMsgHouses;
    case kGroupStatus: return kMsgStatus;
    case kGroupFamilyPortraits: return kMsgFamily;
    case kGroupSimPanels: return kMsgSimPanels;
    case kGroupJob: return kMsgJob;
    case kGroupHouse: return kMsgHouse2;
    case kGroupPersonality: return kMsgPersonality;
    case kGroupAppearance: return kMsgAppearance;
    case kGroupFamilyMembers: return kMsgMembers2;
    case kGroupHelpTip: return kMsgHelpTip;
    case kGroupModHelp: return kMsgModHelp;
    default: return -1;
  }
}

// Inside a phone book, a text list with another text list to its left is named members and the
// leftmost one families; outside a phone book the empty result sends GroupName to its later
// checks.
std::string PhoneBookListName(uint32_t list) {
  const uint32_t book = WindowParent(list);
  if (!IsA(book, kPhoneBookClass)) return {};
  const int64_t left = WindowRect(list).left;
  for (uint32_t child : WindowChildren(book)) {
    if (child != list && IsA(child, kTextListClass) && WindowRect(child).left < left) return ModText(kMsgMembers2);
  }
  return ModText(kMsgFamilies);
}

}  // namespace

// GroupName walks this table in order with IsA, so the first matching class wins; the two pet
// skill panels share one name.
const GroupNameRow GroupNameTable[kGroupNameRowCount] = {
    {"cWinViewControl", kMsgControls},
    {"cWinOptions", kMsgOptions},
    {"cWinCatalog", kMsgCatalog},
    {"cWinArch", kMsgBuild},
    {"cWinRoofPanel", kMsgRoof},
    {"cWinCamPanel", kMsgCamera},
    {"cWinPeople", kMsgSimPanels},
    {"cPickFamilyList", kMsgFamilies},
    {"cWinSubpanelDogSkills", kMsgPetSkills},
    {"cWinSubpanelCatSkills", kMsgPetSkills},
    {"cWinSubpanelReportCard", kMsgReportCard},
};

// An explicit group on the item wins; otherwise five kinds map to fixed group numbers, and the
// rest group by the parent of their window, with key 0 for an item whose window is itself a group
// number.
uint32_t GroupKeyOf(const ScreenItem& item) {
  if (item.group != 0) return item.group;
  switch (item.kind) {
    case kItemLotButton: return kGroupLotButtons;
    case kItemQueuedAction: return kGroupActionQueue;
    case kItemTutorialIcon: return kGroupHelpTip;
    case kItemStatusEntry: return kGroupStatus;
    case kItemFamilyPortrait: return kGroupFamilyPortraits;
    default: break;
  }
  return IsGroupNumber(item.window) ? 0 : WindowParent(item.window);
}

void ItemsBoundingBox(const std::vector<ScreenItem>& items, int32_t& left, int32_t& top, int32_t& right,
                      int32_t& bottom) {
  left = top = right = bottom = 0;
  if (items.empty()) return;
  // Only reached with at least one item: min and max start at the int32 extremes so the first item
  // sets all four edges.
  left = top = std::numeric_limits<int32_t>::max();
  right = bottom = std::numeric_limits<int32_t>::min();
  for (const ScreenItem& i : items) {
    left = std::min(left, i.left);
    top = std::min(top, i.top);
    right = std::max(right, i.right);
    bottom = std::max(bottom, i.bottom);
  }
}

// Checks run in order and the first match decides, so a status group that also holds needs still
// gets rank 0.
int GroupSortRank(const ScreenGroup& group) {
  if (group.key == kGroupStatus) return kRankStatus;
  if (HasKind(group, kItemNeed)) return kRankNeeds;
  if (group.key == kGroupFamilyPortraits) return kRankPortraits;
  if (group.key == kGroupLotButtons || group.key == kGroupActionQueue || KeyIsA(group.key, kFamilyListClass))
    return kRankLists;
  // The appearance row is tested before the catch-all rank 4 it would otherwise fall into.
  if (group.key == kGroupAppearance) return kRankLast;
  return kRankOther;
}

bool GroupRankLess(const ScreenGroup& a, const ScreenGroup& b) { return GroupSortRank(a) < GroupSortRank(b); }

// Items are taken by value and moved into the groups; a group is only created together with its
// first item, so none starts empty.
std::vector<ScreenGroup> BuildGroups(std::vector<ScreenItem> items) {
  std::vector<ScreenGroup> groups;
  for (ScreenItem& item : items) {
    const uint32_t key = GroupKeyOf(item);
    auto found = std::find_if(groups.begin(), groups.end(), [&](const ScreenGroup& g) { return g.key == key; });
    if (found == groups.end()) {
      groups.emplace_back();
      groups.back().key = key;
      found = groups.end() - 1;
    }
    found->items.push_back(std::move(item));
  }
  for (ScreenGroup& group : groups) {
    ArrangeGroup(group, &LotInUseOnTravelScreen);
    ItemsBoundingBox(group.items, group.left, group.top, group.right, group.bottom);
  }
  std::stable_sort(groups.begin(), groups.end(), GroupRankLess);
  return groups;
}

// The checks run in naming priority: options page name, fixed numbered names, live-view titles,
// build panel caption, phone book lists, spells, pie menu, tutorial, the first short text, the
// class table, the action queue, and last a generic Text for all-text groups or Buttons otherwise.
std::string GroupName(const ScreenGroup& group) {
  const uint32_t key = group.key;
  const uint32_t window = KeyWindow(key);
  if (window != 0) {
    std::string page = OptionsPageName(window);
    if (!page.empty()) return page;
  }
  const int numbered = NumberedGroupMessage(key);
  if (numbered >= 0) return ModText(numbered);
  if (key == kGroupThingsByKind || key == kGroupThingsByRoom) {
    std::string title = Neighbours().group_title(key);
    if (!title.empty()) return title;
  }
  if (key == kGroupBuildPanel) {
    std::string caption;
    // The caption is the first button caption under the parent of the first item's window; with no
    // items or no caption the group is named Styles.
    if (!group.items.empty()) caption = FirstButtonCaption(WindowParent(group.items.front().window));
    return caption.empty() ? ModText(kMsgStyles) : caption;
  }
  if (window != 0 && IsA(window, kTextListClass)) {
    std::string name = PhoneBookListName(window);
    if (!name.empty()) return name;
  }
  if (key == kGroupSpells) {
    // A spell group whose enclosing magic book shows recipes is named Recipes; no items or no book
    // gives Spells.
    const uint32_t book = group.items.empty() ? 0 : EnclosingMagicBook(group.items.front().window);
    return ModText(book != 0 && MagicBookShowsRecipes(book) ? kMsgRecipes : kMsgSpells);
  }
  if (window != 0 && Neighbours().is_pie_menu(window)) return ModText(kMsgInteractions);
  if (Neighbours().is_tutorial_dialog_group(group)) return ModText(kMsgTutorial);
  // The first text label of at most 40 bytes names the group; a 41-byte text is passed over for
  // the next one.
  for (const ScreenItem& item : group.items)
    if (item.kind == kItemText && item.label.size() <= kMaxNameBytes) return item.label;
  if (window != 0) {
    for (const GroupNameRow& row : GroupNameTable)
      if (IsA(window, row.game_class)) return ModText(row.message_id);
  }
  if (key == kGroupActionQueue) return ModText(kMsgActionQueue);
  return ModText(OnlyTexts(group) ? kMsgText : kMsgButtons);
}

// In the family portraits the selected portrait is the default; otherwise the first item that is
// not plain text, and 0 when all items are text or there are none.
size_t DefaultItemIndex(const ScreenGroup& group) {
  if (group.key == kGroupFamilyPortraits) {
    for (size_t i = 0; i < group.items.size(); ++i)
      if (IsWindowSelected(group.items[i].window)) return i;
  }
  for (size_t i = 0; i < group.items.size(); ++i)
    if (group.items[i].kind != kItemText) return i;
  return 0;
}

// A single item or an all-text group never wants focus, and neither do the status, needs, lots,
// portraits, queue, family list, sim panel, things and tutorial groups.
bool GroupWantsFocus(const ScreenGroup& group) {
  const uint32_t key = group.key;
  if (group.items.size() < 2) return false;
  if (OnlyTexts(group)) return false;
  if (key == kGroupStatus) return false;
  if (HasKind(group, kItemNeed)) return false;
  if (key == kGroupLotButtons || key == kGroupFamilyPortraits || key == kGroupActionQueue) return false;
  if (KeyIsA(key, kFamilyListClass)) return false;
  if (key == kGroupSimPanels || key == kGroupThingsByKind || key == kGroupThingsByRoom) return false;
  if (Neighbours().is_tutorial_dialog_group(group)) return false;
  return true;
}

bool IsActionQueueGroup(const ScreenGroup& group) { return group.key == kGroupActionQueue; }

bool IsFamilyListGroup(const ScreenGroup& group) { return KeyIsA(group.key, kFamilyListClass); }

// A group counts as settings when its window sits directly under the options window, or when it
// holds any value picker, slider or stepper.
bool IsSettingsGroup(const ScreenGroup& group) {
  const uint32_t window = KeyWindow(group.key);
  if (window != 0 && IsA(WindowParent(window), kOptionsClass)) return true;
  return HasKind(group, kItemValuePicker) || HasKind(group, kItemSlider) || HasKind(group, kItemStepper);
}

bool GroupHasKind(const ScreenGroup& group, ScreenItemKind kind) { return HasKind(group, kind); }

// In the live view the by-kind group, then the by-room group, go in before the first group of rank
// 4 or more, or at the end when there is none; a group with no items is left out.
void AddScreenGroups(uint32_t screen, std::vector<ScreenGroup>& groups) {
  if (IsA(screen, kLiveViewClass)) {
    auto at = std::find_if(groups.begin(), groups.end(),
                           [](const ScreenGroup& g) { return GroupSortRank(g) >= kRankOther; });
    ScreenGroup by_kind = Neighbours().build_kind_groups();
    ScreenGroup by_room = Neighbours().build_room_groups();
    // insert returns the new element, so one past it puts by_room right after by_kind.
    if (!by_kind.items.empty()) at = groups.insert(at, std::move(by_kind)) + 1;
    if (!by_room.items.empty()) groups.insert(at, std::move(by_room));
  }
  // The help group is only added to a titled screen that already has groups, and it always goes
  // last.
  if (!groups.empty() && HasScreenTitle(screen)) {
    ScreenGroup help;
    help.key = kGroupModHelp;
    ScreenItem keys;
    keys.window = kGroupModHelp;
    keys.kind = kItemHelpEntry;
    keys.label = ModText(kMsgKeysScreen);
    keys.group = kGroupModHelp;
    keys.index = 1;
    // The manual entry copies the keys entry and differs only in label and index: the manual takes
    // index 0 and the keys screen 1, while the list holds keys first.
    ScreenItem manual = keys;
    manual.label = ModText(kMsgKestruneManual);
    manual.index = 0;
    help.items = {keys, manual};
    groups.push_back(std::move(help));
  }
}
