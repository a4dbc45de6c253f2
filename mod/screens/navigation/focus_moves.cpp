/*
 * Turns navigation keys into focus changes on the shared screen model and speaks the result. Most
 * handlers first call RefreshModel, then choose a group and an item index, call FocusItem, and end
 * in AnnounceFocus. AnnounceFocus stores the item's detail lines and speaks its description, after
 * the group's count line when asked. Paging through lot lists goes through the neighbours object,
 * which holds the group selections; after a selection changes, the focus identity is reset and the
 * screen rescanned so the focus is set from the rebuilt groups. AnnounceScreen chooses the opening
 * words for a freshly scanned screen.
 */
#include "mod/screens/navigation/focus_moves.h"

#include <cctype>

#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/model/groups.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/model/item_order.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_neighbours.h"

namespace {

// Farthest gap, in game window coordinates, at which DescribeItemNear still reports an item;
// beyond it the rectangle points at nothing.
constexpr int64_t kNearDistance = 40;
// Items wider or taller than this are never candidates for DescribeItemNear.
constexpr int64_t kNearItemSize = 120;
// How many selections PageLotThings tries before saying there are no objects: the first choice and
// one step past it.
constexpr int kLotListAttempts = 2;

void Say(const std::string& text) { Speak(text, false); }
void SayNothingHere() { Say(ModText(kMsgNothingNavigateHere)); }

// Null when nothing is focused; otherwise relies on focused_group indexing groups whenever
// FocusedItem is non-null.
ScreenGroup* FocusedGroup() {
  ScreenModel& m = Navigator();
  if (FocusedItem() == nullptr) return nullptr;
  return &m.groups[static_cast<size_t>(m.focused_group)];
}

// Matches a group keyed by a window rather than a fixed group number, whose window is of the given
// class; numbered keys are ruled out before the class test.
bool IsWindowKeyOf(const ScreenGroup& group, const char* class_name) {
  return !IsGroupNumber(group.key) && IsA(group.key, class_name);
}

// Takes a 64-bit value so that focused plus delta cannot wrap before it is limited; e.g. Clamp(7,
// 0, 4) is 4 and Clamp(-2, 0, 4) is 0.
int32_t Clamp(int64_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : static_cast<int32_t>(value);
}

// The lot browser's list of that key after a selection change: focused and
// announced, or false when it came up empty.
bool FocusLotList(uint32_t key, bool same_selection) {
  ScreenModel& m = Navigator();
  ScreenNeighbours& n = Neighbours();
  for (size_t g = 0; g < m.groups.size(); ++g) {
    const ScreenGroup& group = m.groups[g];
    if (group.key != key || group.items.empty()) continue;
    int32_t target = 0;
    // When the selection did not change, the focus stays on the object the game marks current; the
    // last item with that index wins, and no match leaves item 0.
    if (same_selection) {
      const int32_t current = n.current_lot_object_id();
      for (size_t i = 0; i < group.items.size(); ++i)
        if (group.items[i].index == current) target = static_cast<int32_t>(i);
    }
    // Only the first group with the key and any items is focused; a matching but empty group is
    // passed over.
    FocusItem(static_cast<int32_t>(g), target);
    AnnounceFocus(true);
    return true;
  }
  return false;
}

}  // namespace

void MoveInGroup(int32_t delta) {
  RefreshModel();
  ScreenModel& m = Navigator();
  const ScreenItem* item = FocusedItem();
  if (item == nullptr) {
    SayNothingHere();
    return;
  }
  ScreenNeighbours& n = Neighbours();
  const ScreenGroup& group = m.groups[static_cast<size_t>(m.focused_group)];
  const int32_t count = static_cast<int32_t>(group.items.size());
  int32_t list_end = count;
  // The list proper ends at the first narrow tall control, and items from there on count as
  // outside it; with no such control list_end is count.
  for (int32_t i = 0; i < count; ++i) {
    if (IsNarrowTallControl(group.items[static_cast<size_t>(i)])) {
      list_end = i;
      break;
    }
  }
  const int32_t focused = m.focused_item;
  const bool in_list = focused < list_end;
  // An item is first of its kind when no earlier item shares its kind; for backward moves this
  // counts as the top edge, even above index 0.
  bool first_of_kind = true;
  for (int32_t i = 0; i < focused; ++i)
    if (group.items[static_cast<size_t>(i)].kind == item->kind) first_of_kind = false;
  // With the room filter on, product buttons step through the filtered set on the game side, and
  // the model focus is left alone.
  if (delta != 0 && n.room_filter_on() && n.is_product_button(item->window)) {
    n.filtered_step(delta);
    return;
  }
  const int64_t next = static_cast<int64_t>(focused) + delta;
  // Forward moves hit the edge past the last list item; backward ones hit it before index 0 or
  // when leaving the first item of this kind. E.g. list_end 5, focused 4, delta +1 gives next 5,
  // an edge.
  const bool at_edge = delta > 0 ? next >= list_end : next < 0 || first_of_kind;
  int64_t step = delta;
  if (delta != 0 && in_list && at_edge) {
    // A page button in the move's direction turns the page instead of moving the focus; 0 means
    // there is none.
    const uint32_t button = n.find_page_button(group, delta);
    if (button != 0) {
      n.turn_page(group, button, delta, false);
      return;
    }
    // Without a next page the focus stays on the list, never on the arrows.
    if (delta > 0) step = static_cast<int64_t>(list_end) - focused - 1;
  }
  // Backward edges without a page fall through to the clamp; forward ones land on the last list
  // item: focused 2, delta +3, list_end 5 gives step 2 and item 4.
  FocusItem(m.focused_group, Clamp(static_cast<int64_t>(focused) + step, 0, count - 1));
  AnnounceFocus(false);
}

void JumpToGroupEnd(bool to_end) {
  RefreshModel();
  ScreenGroup* group = FocusedGroup();
  if (group == nullptr) {
    SayNothingHere();
    return;
  }
  // The group is non-empty here, since an item in it is focused, so size minus 1 is a valid index.
  FocusItem(Navigator().focused_group, to_end ? static_cast<int32_t>(group->items.size()) - 1 : 0);
  AnnounceFocus(false);
}

void CycleGroup(int32_t delta) {
  RefreshModel();
  ScreenModel& m = Navigator();
  const int32_t count = static_cast<int32_t>(m.groups.size());
  if (count == 0) {
    SayNothingHere();
    return;
  }
  // With no focus the first group is taken, whatever the delta; otherwise the double modulo wraps
  // negatives, e.g. group 0, delta -1 and 5 groups give (-1 % 5 + 5) % 5 = 4.
  const int32_t g = m.focused_group < 0 ? 0 : ((m.focused_group + delta) % count + count) % count;
  // Entering a group lands on its default item and speaks the group's count line.
  FocusItem(g, static_cast<int32_t>(DefaultItemIndex(m.groups[static_cast<size_t>(g)])));
  AnnounceFocus(true);
}

void JumpToGroupByLetter(char letter) {
  RefreshModel();
  ScreenModel& m = Navigator();
  const int32_t count = static_cast<int32_t>(m.groups.size());
  const int32_t start = m.focused_group < 0 ? -1 : m.focused_group;
  // From the group after the focused one round to the focused one itself.
  for (int32_t i = 1; i <= count; ++i) {
    // A start of -1 makes the scan begin at group 0; with start 2 and 5 groups it visits 3, 4, 0,
    // 1, 2.
    const int32_t g = (i + start + count) % count;
    const ScreenGroup& group = m.groups[static_cast<size_t>(g)];
    // The two thing groups also answer to the initials of their kind and room names, as well as to
    // their own name's initial.
    const bool match = GroupInitial(GroupName(group)) == letter ||
                       (group.key == kGroupThingsByKind && GroupInitial(ModText(kMsgThingsKind)) == letter) ||
                       (group.key == kGroupThingsByRoom && GroupInitial(ModText(kMsgThingsRoom)) == letter);
    if (match) {
      FocusItem(g, static_cast<int32_t>(DefaultItemIndex(group)));
      AnnounceFocus(true);
      return;
    }
  }
  // On no match each group's name and key go to the verbose log, then the letter is spoken
  // upper-cased in a one-character string.
  for (const ScreenGroup& group : m.groups)
    LogVerbose("group letter %c: not '%s' (key 0x%08x)", letter, GroupName(group).c_str(), group.key);
  const char upper[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), 0};
  Say(FormatString(ModText(kMsgNoGroupStarting), upper));
}

void RepeatFocus() {
  RefreshModel();
  AnnounceFocus(true);
}

bool GoBack() {
  RefreshModel();
  ScreenModel& m = Navigator();
  ScreenNeighbours& n = Neighbours();
  if (m.focused_group < 0 || static_cast<size_t>(m.focused_group) >= m.groups.size()) return false;
  const uint32_t key = m.groups[static_cast<size_t>(m.focused_group)].key;
  // A nonzero stored selection for this group is taken and cleared, the screen is rebuilt without
  // it, and the item whose index equals it is focused, or item 0.
  const int32_t back = n.take_group_selection(key);
  if (back != 0) {
    m.focus_identity = FocusIdentity{};
    RescanScreen();
    for (size_t g = 0; g < m.groups.size(); ++g) {
      if (m.groups[g].key != key) continue;
      int32_t target = 0;
      for (size_t i = 0; i < m.groups[g].items.size(); ++i)
        if (m.groups[g].items[i].index == back) target = static_cast<int32_t>(i);
      FocusItem(static_cast<int32_t>(g), target);
    }
    AnnounceFocus(true);
    return true;
  }
  // Otherwise, in live view, a current catalog button is focused and activated, but only when it
  // lies in the group already focused; in another group the key is left unhandled.
  const uint32_t button = n.catalog_current_button();
  if (button == 0 || !IsLiveView()) return false;
  for (size_t g = 0; g < m.groups.size(); ++g) {
    for (size_t i = 0; i < m.groups[g].items.size(); ++i) {
      if (m.groups[g].items[i].window != button) continue;
      if (static_cast<int32_t>(g) != m.focused_group) return false;
      FocusItem(static_cast<int32_t>(g), static_cast<int32_t>(i));
      Neighbours().activate_focused();
      return true;
    }
  }
  return false;
}

void PageLotThings(int32_t mode, int32_t direction) {
  RefreshModel();
  ScreenModel& m = Navigator();
  ScreenNeighbours& n = Neighbours();
  // Mode 0 works on whichever lot group the game reports as current.
  const uint32_t key = mode == 1 ? kGroupThingsByKind : mode == 2 ? kGroupThingsByRoom : n.current_group_kind();
  const ScreenItem* item = FocusedItem();
  const bool on_group = item != nullptr && m.groups[static_cast<size_t>(m.focused_group)].key == key;
  int32_t selection = 0;
  // Kind and room modes always step the stored selection. Mode 0 moves within a list of things,
  // opens the focused category, or resumes the stored selection, stepping forward to one when none
  // is stored.
  if (mode == 1 || mode == 2) {
    selection = n.step_group_selection(key, direction);
  } else if (on_group && item->kind == kItemLotThing) {
    MoveInGroup(direction);
    return;
  } else if (on_group && item->kind == kItemLotThingCategory) {
    selection = item->index;
  } else {
    selection = n.group_selection(key);
    if (selection == 0) selection = n.step_group_selection(key, 1);
  }
  // Each attempt applies the selection, rebuilds the screen and focuses its list; an empty list
  // drops the selection and steps on in the same direction. A zero selection ends the loop.
  for (int attempt = 0; attempt < kLotListAttempts && selection != 0; ++attempt) {
    const int32_t previous = n.group_selection(key);
    n.set_group_selection(key, selection);
    m.focus_identity = FocusIdentity{};
    RescanScreen();
    // previous == selection means the same list is only being refreshed, so FocusLotList keeps the
    // current object focused.
    if (FocusLotList(key, previous == selection)) return;
    n.take_group_selection(key);
    selection = n.step_group_selection(key, direction);
  }
  Say(ModText(kMsgNoObjectsHere));
}

void DescribeFocusedSim() {
  ScreenNeighbours& n = Neighbours();
  if (!IsLiveView() || n.find_object_module() == 0) {
    Say(ModText(kMsgNotLot));
    return;
  }
  RefreshModel();
  const ScreenItem* item = FocusedItem();
  uint32_t person = 0;
  // A focused lot thing names the sim only when the game's current object is a person; otherwise
  // the selected sim is described.
  if (item != nullptr && item->kind == kItemLotThing) {
    const uint32_t current = n.current_lot_object();
    if (IsA(current, "cXPerson")) person = current;
  }
  if (person == 0) person = n.selected_person();
  const std::string text = person != 0 ? n.describe_sim_look(person) : std::string();
  // An empty description is spoken as no sim selected.
  Say(text.empty() ? std::string(ModText(kMsgNoSimSelected)) : text);
}

void FocusStatusGroup() {
  RefreshModel();
  ScreenModel& m = Navigator();
  // Focuses the status group's first item without speaking; a screen with no status group is left
  // as it is.
  for (size_t g = 0; g < m.groups.size(); ++g) {
    if (m.groups[g].key == kGroupStatus) {
      FocusItem(static_cast<int32_t>(g), 0);
      return;
    }
  }
}

void AnnounceFocus(bool with_group) {
  ScreenModel& m = Navigator();
  const ScreenItem* item = FocusedItem();
  if (item == nullptr) {
    SayNothingHere();
    return;
  }
  const ScreenGroup& group = m.groups[static_cast<size_t>(m.focused_group)];
  // with_group puts the group's count line before the item's description.
  const std::string prefix = with_group ? CountLine(group) + ". " : std::string();
  // The item's detail lines are refreshed on each announcement, before the spoken line.
  SetDetails(DescribeListItem(*item, group, m.focused_item));
  Say(prefix + DescribeItem(*item));
  // The roof panel's help is a second utterance, spoken only when the group is announced.
  if (with_group && IsWindowKeyOf(group, "cWinRoofPanel")) Say(ModText(kMsgHelpGameBuildsRoof));
}

void AnnounceScreen() {
  ScreenModel& m = Navigator();
  DumpScreen();
  // The checks run in order and the first that applies decides: restored focus speaks just the
  // item, pie menus their count and focused item, credits their control hint, then a title with
  // the focus, or else every text item before the focus.
  if (m.restore_focus) {
    AnnounceFocus(false);
    return;
  }
  if (Neighbours().is_pie_menu(m.screen_window)) {
    if (m.groups.empty()) {
      Say(ModText(kMsgNoInteractions));
      return;
    }
    const ScreenItem* item = FocusedItem();
    Say(CountLine(m.groups.front()) + ". " + (item != nullptr ? DescribeItem(*item) : std::string()));
    return;
  }
  if (Neighbours().credits_lines(m.screen_window)) {
    Say(ModText(kMsgCreditsControlUp));
    return;
  }
  const std::string title = ScreenTitle(m.screen_window);
  if (!title.empty()) {
    Say(title);
    AnnounceFocus(true);
  } else if (!m.groups.empty()) {
    for (const ScreenGroup& group : m.groups)
      for (const ScreenItem& item : group.items)
        if (item.kind == kItemText) SayAndRecord(item.label);
    AnnounceFocus(false);
  }
}

std::string CountLine(const ScreenGroup& group) {
  // Text items are left out of the count unless the group has nothing else: 2 texts and 3 buttons
  // count 3, and 4 texts alone count 4.
  size_t count = 0;
  for (const ScreenItem& item : group.items)
    if (item.kind != kItemText) ++count;
  if (count == 0) count = group.items.size();
  const std::string name = GroupName(group);
  if (count == 1) return FormatString(ModText(kMsgNameOneItem), name);
  return FormatString(ModText(kMsgNameItems), name, count);
}

char GroupInitial(const std::string& text) {
  if (text.empty()) return 0;
  const uint8_t first = static_cast<uint8_t>(text[0]);
  // ASCII letters are lower-cased; other ASCII characters come back as they are.
  if (first < 0x80) return static_cast<char>(std::tolower(first));
  // Only two-byte UTF-8 sequences are read: the code point is the low 5 bits of the lead byte
  // above the low 6 of the next, kept only within the range 0xC0 to 0xFF.
  if ((first & 0xE0) != 0xC0 || text.size() < 2) return 0;
  const uint32_t cp = ((first & 0x1Fu) << 6) | (static_cast<uint8_t>(text[1]) & 0x3Fu);
  if (cp < 0xC0 || cp > 0xFF) return 0;
  // The case fold puts ÿ on the ß slot; its letter is y.
  if (cp == 0xFF) return 'y';
  static const char kInitials[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyts";
  // Clearing bit 0x20 folds the upper half onto the lower, so 0xE9 and 0xC9 both index slot 9 of
  // the 32-entry table; '/' marks slots with no letter.
  const char initial = kInitials[(cp & 0xDF) - 0xC0];
  return initial == '/' ? 0 : initial;
}

std::string DescribeItemNear(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string& group_name) {
  RefreshModel();
  ScreenModel& m = Navigator();
  const ScreenItem* best = nullptr;
  const ScreenGroup* best_group = nullptr;
  int64_t best_distance = 0;
  for (const ScreenGroup& group : m.groups) {
    // The tutorial's own dialog is what the rectangle points out of.
    if (Neighbours().is_tutorial_dialog_group(group)) continue;
    for (const ScreenItem& item : group.items) {
      if (item.kind == kItemText) continue;
      if (static_cast<int64_t>(item.right) - item.left > kNearItemSize) continue;
      if (static_cast<int64_t>(item.bottom) - item.top > kNearItemSize) continue;
      // The gap on each axis is negative when the spans overlap, and is then clamped to 0. E.g.
      // rect left 100, right 200 and item left 230, right 260 give dx = max(30, -160) = 30.
      int64_t dx = std::max(static_cast<int64_t>(item.left) - right, static_cast<int64_t>(left) - item.right);
      int64_t dy = std::max(static_cast<int64_t>(item.top) - bottom, static_cast<int64_t>(top) - item.bottom);
      if (dx < 0) dx = 0;
      if (dy < 0) dy = 0;
      // The distance is the sum of the two gaps; on a tie the earlier item keeps its place.
      const int64_t distance = dx + dy;
      if (best == nullptr || distance < best_distance) {
        best = &item;
        best_group = &group;
        best_distance = distance;
      }
    }
  }
  if (best == nullptr || best_distance > kNearDistance) return {};
  // Groups holding a single item give no group name.
  group_name = best_group->items.size() > 1 ? GroupName(*best_group) : std::string();
  return DescribeItem(*best);
}

int32_t FocusedLotButtonNumber() {
  const ScreenItem* item = FocusedItem();
  return item != nullptr && item->kind == kItemLotButton ? item->index : -1;
}

uint32_t FocusedItemWindow() {
  const ScreenItem* item = FocusedItem();
  if (item == nullptr) return 0;
  // Lot things, their categories and help entries give 0 rather than their window.
  if (item->kind == kItemLotThingCategory || item->kind == kItemLotThing || item->kind == kItemHelpEntry) return 0;
  return item->window;
}

bool FocusIsLotThing() {
  const ScreenItem* item = FocusedItem();
  return item != nullptr && item->kind == kItemLotThing && IsLiveView();
}
