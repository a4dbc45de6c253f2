/*
 * Keeps the live view's lot-thing browser in one file-level state, tied to the lot generation it
 * was built for; each entry point first calls FollowLot, so a new object module wipes it before
 * anything is read. The two builders take the cached snapshot and either list categories or rooms
 * with counts, or fold the chosen one's things into items, and BuildAlikeItems stores each item's
 * detail lines and alike member ids by representative id. Entering an alike group remembers it per
 * group key, so later builds and titles show its members until TakeGroupSelection pops it. Calls
 * that change what is shown invalidate the snapshot, so the next build reads the game again.
 */
#include "mod/game/lists/lot_browser.h"

#include <algorithm>
#include <utility>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/lot/rooms.h"

namespace {

// The only browser state; every caller shares it until FollowLot sees a generation that differs
// from g_browser_generation.
LotBrowserState g_browser;
// Starts at 0, the follower's initial generation, so nothing is wiped before the first module has
// been seen.
uint32_t g_browser_generation = 0;

// Before every operation: a new lot starts the browser afresh, so that no id,
// selection or stored line of the old lot acts on the new one.
void FollowLot() {
  // Captions follow first, against the same generation counter, so their just-bought id is dropped
  // on the same lot change.
  FollowLotForCaptions();
  const uint32_t generation = FollowObjectModule();
  if (generation == g_browser_generation) return;
  g_browser = LotBrowserState{};
  g_browser_generation = generation;
}

// The group key travels in item.window; index carries a category row + 1, a room id + 1 or a
// representative object id, depending on the kind.
ScreenItem MakeItem(int32_t group_key, ScreenItemKind kind, std::string label, int32_t index) {
  ScreenItem item;
  item.window = static_cast<uint32_t>(group_key);
  item.kind = kind;
  item.label = std::move(label);
  item.index = index;
  return item;
}

ScreenGroup EmptyGroup(int32_t key) {
  ScreenGroup group;
  group.key = static_cast<uint32_t>(key);
  return group;
}

// Selections 1..kObjectCategoryCount stand for table rows 0..count-1; the list value 0 and the
// search value 1000 both fall outside this range.
bool ValidCategory(int32_t selection) { return selection >= 1 && selection <= kObjectCategoryCount; }

}  // namespace

const LotBrowserState& LotBrowser() { return g_browser; }

// After this the generation is 0 while the follower's is usually higher, so the next FollowLot
// resets the already-initial state once more and records the current generation.
void ResetLotBrowser() {
  g_browser = LotBrowserState{};
  g_browser_generation = 0;
  ResetLotCaptions();
  InvalidateLotObjects();
}

// A count of 1 uses the singular message with the name alone; any other count, e.g. 3, is
// formatted with the name and the number.
std::string CategoryItemCaption(const std::string& category_name, int32_t count) {
  if (count == 1) return FormatString(ModText(kMsgNameOneItem), category_name);
  return FormatString(ModText(kMsgNameItems), category_name, count);
}

// Outside rooms leave out the tile count; the caller treats a failed ReadRoomInfo as inside, so
// the size is then shown.
std::string RoomItemCaption(const NamedRoom& room, int32_t count, bool outside) {
  std::string caption = count == 1 ? FormatString(ModText(kMsgNameOneObject), room.name)
                                   : FormatString(ModText(kMsgObjects), room.name, count);
  if (!outside) caption += ", " + FormatString(ModText(kMsgTiles), room.size);
  return caption;
}

// The caption mode is set globally first because ObjectItemCaption reads it from the caption
// state. Each group's first thing is its representative: detail lines and member ids are keyed by
// its id, and an entry is erased when that thing is no longer folded with others. Entries of
// representatives absent from this build are left in the maps.
void BuildAlikeItems(ScreenGroup& group, const std::vector<AlikeGroup>& groups, const LotSnapshot& snapshot,
                     int32_t caption_mode) {
  CaptionState().caption_mode = caption_mode;
  const int32_t key = static_cast<int32_t>(group.key);
  for (const AlikeGroup& alike : groups) {
    const int32_t representative = alike.first.id;
    std::string label = ObjectItemCaption(alike, snapshot);
    g_browser.detail_lines[representative] = BuildObjectItemLines(alike, snapshot);
    if (alike.member_ids.size() >= 2) {
      g_browser.alike_groups[representative] = alike.member_ids;
    } else {
      g_browser.alike_groups.erase(representative);
    }
    group.items.push_back(MakeItem(key, kItemLotThing, std::move(label), representative));
  }
}

// Returns false when no alike group is entered for this key, so the caller builds as usual;
// otherwise it lists the remembered members still in the snapshot, nearest first, and members that
// have left the lot drop out.
bool RememberedGroupItems(ScreenGroup& group, const LotSnapshot& snapshot, int32_t caption_mode) {
  const auto found = g_browser.remembered_groups.find(static_cast<int32_t>(group.key));
  if (found == g_browser.remembered_groups.end()) return false;
  const std::vector<int32_t> members = found->second.member_ids;
  std::vector<ObjectInfo> things;
  for (const ObjectInfo& thing : snapshot.objects)
    if (std::find(members.begin(), members.end(), thing.id) != members.end()) things.push_back(thing);
  SortNearestFirst(things, SnapshotReference(snapshot));
  std::vector<AlikeGroup> singles;
  singles.reserve(things.size());
  // Each member becomes a one-member group, so none is folded again, and BuildAlikeItems also
  // erases any alike entry these ids had as representatives.
  for (const ObjectInfo& thing : things) singles.push_back({thing, {thing.id}, ObjectDisplayName(thing)});
  BuildAlikeItems(group, singles, snapshot, caption_mode);
  return true;
}

ScreenGroup BuildKindGroups() {
  FollowLot();
  ScreenGroup group = EmptyGroup(kGroupThingsByKind);
  // No object module means no lot, so the group stays empty.
  if (FindObjectModule() == 0) return group;
  const LotSnapshot& snapshot = LotObjects();
  if (RememberedGroupItems(group, snapshot, kCaptionModeByKind)) return group;
  const int32_t selection = g_browser.kind_selection;
  // Selection 1000 shows the search results, 0 or less the category list, and a valid row that
  // row's things; any other value leaves the group empty.
  if (selection == kKindSelectionSearch) {
    BuildAlikeItems(group, SearchAlikeGroups(snapshot, g_browser.search_key), snapshot, kCaptionModeByKind);
  } else if (selection <= kKindSelectionList) {
    for (int row = 0; row < kObjectCategoryCount; ++row) {
      // The count is of folded entries, not of objects: five chairs of one name count as 1; the
      // item index row + 1 is the value to feed back as a selection.
      const size_t entries = GroupAlikeObjects(ObjectsOfCategory(snapshot, row)).size();
      if (entries == 0) continue;
      group.items.push_back(MakeItem(kGroupThingsByKind, kItemLotThingCategory,
                                     CategoryItemCaption(ModText(ObjectCategoryTable[row].message_id),
                                                         static_cast<int32_t>(entries)),
                                     row + 1));
    }
  } else if (ValidCategory(selection)) {
    BuildAlikeItems(group, GroupAlikeObjects(ObjectsOfCategory(snapshot, selection - 1)), snapshot,
                    kCaptionModeByKind);
  }
  return group;
}

ScreenGroup BuildRoomGroups() {
  FollowLot();
  ScreenGroup group = EmptyGroup(kGroupThingsByRoom);
  if (FindObjectModule() == 0) return group;
  const LotSnapshot& snapshot = LotObjects();
  if (RememberedGroupItems(group, snapshot, kCaptionModeByRoom)) return group;
  // A selection of 0 or less lists the rooms, nearest first; item indexes are room id + 1, so room
  // 0 does not clash with the list value 0.
  if (g_browser.room_selection <= 0) {
    for (const NamedRoom& room : RoomsWithObjects(snapshot)) {
      const size_t count = ObjectsOfRoom(snapshot, room.room_id).size();
      if (count == 0) continue;
      RoomInfo info;
      // A room counts as outside only when its info can be read and says so.
      const bool outside = ReadRoomInfo(room.room_id, &info) && info.outside;
      group.items.push_back(MakeItem(kGroupThingsByRoom, kItemLotThingCategory,
                                     RoomItemCaption(room, static_cast<int32_t>(count), outside), room.room_id + 1));
    }
  } else {
    // The selection minus 1 gives back the room id.
    BuildAlikeItems(group, GroupAlikeObjects(ObjectsOfRoom(snapshot, g_browser.room_selection - 1)), snapshot,
                    kCaptionModeByRoom);
  }
  return group;
}

// An entered alike group's name and member count win; then the kind group's title by selection;
// any other key is titled as the room group.
std::string GroupTitle(uint32_t group_key) {
  FollowLot();
  const int32_t key = static_cast<int32_t>(group_key);
  const auto open = g_browser.remembered_groups.find(key);
  if (open != g_browser.remembered_groups.end()) {
    return open->second.name + ", " +
           FormatString(ModText(kMsgAlike), static_cast<int32_t>(open->second.member_ids.size()));
  }
  if (key == kGroupThingsByKind) {
    const int32_t selection = g_browser.kind_selection;
    if (selection == kKindSelectionSearch) return FormatString(ModText(kMsgFound2), g_browser.search_text);
    // Covers the list value 0 and any out-of-range selection with the generic heading.
    if (!ValidCategory(selection)) return ModText(kMsgThingsKind);
    return ModText(ObjectCategoryTable[selection - 1].message_id);
  }
  if (g_browser.room_selection <= 0) return ModText(kMsgThingsRoom);
  // LotObjects may rebuild the snapshot here if the cached one is more than 1 s old.
  return RoomNameById(LotObjects().rooms, g_browser.room_selection - 1);
}

// Choosing drops any alike group entered under this key and invalidates the snapshot, so the next
// build reads the game afresh; the selection is stored as given, and a value that names nothing
// builds an empty group.
void SetGroupSelection(int32_t group_key, int32_t selection) {
  FollowLot();
  InvalidateLotObjects();
  g_browser.remembered_groups.erase(group_key);
  g_browser.group_kind = group_key;
  if (group_key == kGroupThingsByKind) g_browser.kind_selection = selection;
  if (group_key == kGroupThingsByRoom) g_browser.room_selection = selection;
}

int32_t GroupSelection(int32_t group_key) {
  FollowLot();
  if (group_key == kGroupThingsByKind) return g_browser.kind_selection;
  if (group_key == kGroupThingsByRoom) return g_browser.room_selection;
  return 0;
}

int32_t CurrentGroupKind() {
  FollowLot();
  return g_browser.group_kind;
}

// Backs out one level: it first leaves an entered alike group and returns its representative id,
// so focus can go back to it; otherwise it clears the group's selection and returns the old value.
// It returns 0 when there is nothing to leave or the key is unknown.
int32_t TakeGroupSelection(int32_t group_key) {
  FollowLot();
  const auto open = g_browser.remembered_groups.find(group_key);
  if (open != g_browser.remembered_groups.end()) {
    const int32_t representative = open->second.representative_id;
    g_browser.remembered_groups.erase(open);
    InvalidateLotObjects();
    return representative;
  }
  int32_t* selection = group_key == kGroupThingsByKind   ? &g_browser.kind_selection
                       : group_key == kGroupThingsByRoom ? &g_browser.room_selection
                                                         : nullptr;
  if (selection == nullptr || *selection == 0) return 0;
  const int32_t old = *selection;
  *selection = 0;
  return old;
}

// Candidates are the selections that hold things: category rows in table order, or rooms nearest
// first. The double modulo wraps both ways because C++ % keeps the sign: 3 candidates, current at
// 0, direction -1 gives ((0 - 1) % 3 + 3) % 3 = 2, the last one. The result is only returned; the
// caller applies it. It is 0 when the lot holds nothing.
int32_t StepGroupSelection(int32_t group_key, int32_t direction) {
  FollowLot();
  const LotSnapshot& snapshot = LotObjects();
  std::vector<int32_t> candidates;
  if (group_key == kGroupThingsByKind) {
    for (int row = 0; row < kObjectCategoryCount; ++row)
      if (!ObjectsOfCategory(snapshot, row).empty()) candidates.push_back(row + 1);
  } else {
    for (const NamedRoom& room : RoomsWithObjects(snapshot))
      if (!ObjectsOfRoom(snapshot, room.room_id).empty()) candidates.push_back(room.room_id + 1);
  }
  if (candidates.empty()) return 0;
  const int32_t present = group_key == kGroupThingsByKind ? g_browser.kind_selection : g_browser.room_selection;
  const auto at = std::find(candidates.begin(), candidates.end(), present);
  const int64_t n = static_cast<int64_t>(candidates.size());
  if (at != candidates.end()) {
    const int64_t d = at - candidates.begin();
    const int64_t next = ((d + direction) % n + n) % n;
    return candidates[static_cast<size_t>(next)];
  }
  // From the room list either way leads to the nearest room.
  if (group_key != kGroupThingsByKind || direction > 0) return candidates.front();
  // Backward from the kind list, or from a category that emptied, goes to the last category with
  // things.
  return candidates.back();
}

// Only a representative that the last build stored with two or more members can be entered. Its
// name comes from the snapshot and stays empty if that thing has left; the snapshot is invalidated
// so the next build shows the members.
bool EnterAlikeGroup(int32_t group_key, int32_t object_id) {
  FollowLot();
  const auto found = g_browser.alike_groups.find(object_id);
  if (found == g_browser.alike_groups.end() || found->second.size() < 2) return false;
  RememberedGroup remembered;
  remembered.member_ids = found->second;
  remembered.representative_id = object_id;
  for (const ObjectInfo& thing : LotObjects().objects) {
    if (thing.id != object_id) continue;
    remembered.name = ObjectDisplayName(thing);
    break;
  }
  g_browser.remembered_groups[group_key] = std::move(remembered);
  InvalidateLotObjects();
  return true;
}

// Invalidates first so the count reflects current objects. Key and text are kept only on a match,
// so a search that finds nothing leaves the previous results and title. It returns the number of
// folded groups, not objects, and does not change kind_selection.
int32_t SearchLotObjects(const std::string& text) {
  FollowLot();
  InvalidateLotObjects();
  const std::string key = SearchKey(text);
  const int32_t count = static_cast<int32_t>(SearchAlikeGroups(LotObjects(), key).size());
  if (count > 0) {
    g_browser.search_key = key;
    g_browser.search_text = text;
  }
  return count;
}

// Only the words are cleared; if kind_selection still holds 1000, the empty key is found at
// position 0 in every name, so the whole lot is listed.
void ClearObjectSearch() {
  FollowLot();
  g_browser.search_key.clear();
  g_browser.search_text.clear();
}

// The id is stored even when the thing is absent; the camera moves only if the thing is in the
// snapshot, which may be up to 1 s old.
void SetCurrentLotObject(int32_t object_id) {
  FollowLot();
  g_browser.current_object_id = object_id;
  for (const ObjectInfo& thing : LotObjects().objects) {
    if (thing.id != object_id) continue;
    GameModelNeighbours().center_camera_on(thing.object);
    return;
  }
}

int32_t CurrentLotObjectId() {
  FollowLot();
  return g_browser.current_object_id;
}

// Lists the lot anew instead of using the cached snapshot, so a thing removed within the last
// second is reported as gone.
bool FindCurrentLotThing(ObjectInfo& thing) {
  FollowLot();
  for (const ObjectInfo& listed : ListLotObjectsAndPortals()) {
    if (listed.id != g_browser.current_object_id) continue;
    thing = listed;
    return true;
  }
  return false;
}

// 0 stands for no current thing, whether none was set or it has gone.
uint32_t CurrentLotObject() {
  ObjectInfo thing;
  return FindCurrentLotThing(thing) ? thing.object : 0;
}

bool HasCurrentLotObject() { return CurrentLotObject() != 0; }

// Returns a copy of the lines stored by the last build for this representative id, or an empty
// list if none were stored.
std::vector<std::string> ObjectItemDetailLines(int32_t object_id) {
  FollowLot();
  const auto found = g_browser.detail_lines.find(object_id);
  return found == g_browser.detail_lines.end() ? std::vector<std::string>{} : found->second;
}
