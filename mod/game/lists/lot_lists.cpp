/*
 * Reads the lot's objects and rooms into a snapshot cached for 1 s, then filters it by category or
 * room and orders things by distance from the selected Sim. FollowObjectModule turns module
 * changes into a generation counter, which the browser and captions compare to tell a new lot, and
 * it invalidates the cache. Things get display names from fixed tables before the game's own name.
 * Same-named things are folded into groups, and search results are ranked in three tiers.
 */
#include "mod/game/lists/lot_lists.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "mod/core/clock.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_names.h"

namespace {

// The snapshot is reused for up to 1000 ms; InvalidateLotObjects forces a rebuild on next use.
constexpr uint64_t kSnapshotLifetimeMs = 1000;
// 16 game units make one tile.
constexpr double kTilesPerUnit = 0.0625;
// Rooms that hold no thing sort after every other room.
constexpr double kFarAway = 1e9;

struct SnapshotCache {
  LotSnapshot snapshot;
  uint64_t built_ms = 0;  // 0: rebuild on next use
};
SnapshotCache g_cache;

// The generation grows with each new non-zero module and is never reset here.
struct LotFollower {
  uint32_t module = 0;
  uint32_t generation = 0;
};
LotFollower g_lot;

// A person never falls under a flag category.
bool LowBit(const ObjectInfo& thing, uint16_t bit) { return !thing.is_person && (thing.function_flags & bit) != 0; }

using DistanceKey = std::pair<double, size_t>;  // distance, place in the input

// Compares distance alone, so stable_sort keeps input order among ties.
bool NearerKey(const DistanceKey& a, const DistanceKey& b) { return a.first < b.first; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool IsSimThing(const ObjectInfo& thing) { return thing.is_person; }
bool IsProblemThing(const ObjectInfo& thing) { return IsProblemObject(thing); }
// These rows test single flag bits, so a thing with several bits appears under several categories.
bool IsSeatingThing(const ObjectInfo& thing) { return LowBit(thing, 0x01); }
bool IsSurfaceThing(const ObjectInfo& thing) { return LowBit(thing, 0x02); }
bool IsApplianceThing(const ObjectInfo& thing) { return LowBit(thing, 0x04); }
bool IsElectronicsThing(const ObjectInfo& thing) { return LowBit(thing, 0x08); }
bool IsPlumbingThing(const ObjectInfo& thing) { return LowBit(thing, 0x10); }
bool IsLightingThing(const ObjectInfo& thing) { return LowBit(thing, 0x80); }
bool IsDecorativeThing(const ObjectInfo& thing) { return LowBit(thing, 0x20); }
bool IsMiscellaneousThing(const ObjectInfo& thing) { return LowBit(thing, 0x40); }
// Other means no function flags and not a portal.
bool IsOtherThing(const ObjectInfo& thing) {
  return !thing.is_person && thing.function_flags == 0 && !IsPortal(thing.object);
}
bool IsPortalThing(const ObjectInfo& thing) { return IsPortal(thing.object); }

// Row i is selection i + 1 in the browser, and this order is the order of the category list.
const ObjectCategoryRow ObjectCategoryTable[kObjectCategoryCount] = {
    {kMsgSims, &IsSimThing},
    {kMsgProblems, &IsProblemThing},
    {kMsgSeating, &IsSeatingThing},
    {kMsgSurfaces, &IsSurfaceThing},
    {kMsgAppliances, &IsApplianceThing},
    {kMsgElectronics, &IsElectronicsThing},
    {kMsgPlumbing, &IsPlumbingThing},
    {kMsgLighting, &IsLightingThing},
    {kMsgDecorative, &IsDecorativeThing},
    {kMsgMiscellaneous, &IsMiscellaneousThing},
    {kMsgOtherObjects, &IsOtherThing},
    {kMsgDoorsWindowsStairs, &IsPortalThing},
};

// Prefixes are checked before anything else, so these names win over the game's own name; the
// trailing " - " in two of them limits the match to variants.
const NameMessageRow NamePrefixTable[9] = {
    {"MailBox", kMsgMailbox},
    {"Trash Outside", kMsgOutdoorTrashCan},
    {"Trash Pile", kMsgPileTrash},
    {"Dog - Dig - Hole", kMsgHoleDogDug},
    {"Dog - Dig - Pile", kMsgPileDirtDogDug},
    {"Flies", kMsgFlies},
    {"Roaches", kMsgCockroaches},
    {"Flood - ", kMsgPuddle},
    {"Poop - ", kMsgPetMess},
};

// Matched only as whole definition names.
const NameMessageRow NameExactTable[2] = {{"Ash", kMsgAshes}, {"Fire", kMsgFire}};

// Searched by substring only for definitions starting with "Trees" that have no game name; the
// first hit in table order wins.
const NameMessageRow TreeSpeciesTable[11] = {
    {"Pine", kMsgPineTree},   {"Birch", kMsgBirchTree},   {"Sycamore", kMsgSycamore},
    {"Oak", kMsgOak},         {"Maple", kMsgMaple},       {"Palm", kMsgPalmTree},
    {"Willow", kMsgWillow},   {"Apple", kMsgAppleTree},   {"Cherry", kMsgCherryTree},
    {"Elm", kMsgElm},         {"Cypress", kMsgCypress},
};

// Each entry matches the name itself or the name followed by " - " and more.
const char* const ProblemNameList[9] = {"Trash Pile", "Flood", "Ash", "Fire", "Flies",
                                        "Roaches", "Poop", "Dog - Dig - Hole", "Dog - Dig - Pile"};

void InitLotSnapshot(LotSnapshot& snapshot) {
  snapshot.objects.clear();
  snapshot.rooms.clear();
  snapshot.selected = ObjectInfo{};
  // Room -1 and selected_valid false until a selected Sim is read.
  snapshot.selected.room = -1;
  snapshot.selected_valid = false;
}

LotSnapshot BuildLotSnapshot() {
  LotSnapshot snapshot;
  InitLotSnapshot(snapshot);
  // Rooms are built from ListLotObjects, while the object list comes from
  // ListLotObjectsAndPortals.
  snapshot.rooms = BuildLotRooms(ListLotObjects());
  snapshot.objects = ListLotObjectsAndPortals();
  const uint32_t person = SelectedPerson();
  snapshot.selected_valid = person != 0 && ReadObjectInfo(person, snapshot.selected);
  return snapshot;
}

const LotSnapshot& LotObjects() {
  const uint64_t now = NowMs();
  // built_ms 0 forces a rebuild; otherwise the snapshot is rebuilt once more than 1000 ms have
  // passed.
  if (g_cache.built_ms == 0 || now - g_cache.built_ms > kSnapshotLifetimeMs) {
    g_cache.snapshot = BuildLotSnapshot();
    g_cache.built_ms = now;
  }
  return g_cache.snapshot;
}

void InvalidateLotObjects() { g_cache.built_ms = 0; }

// Forgets the module but keeps the generation, so the next module seen, even the same one, counts
// as a new lot and bumps the generation.
void ClearLotSnapshotCache() {
  InitLotSnapshot(g_cache.snapshot);
  g_cache.built_ms = 0;
  g_lot.module = 0;
}

uint32_t FollowObjectModule() {
  // No module (a loading or neighbourhood screen) is no new lot: the same lot may
  // come back with the same module.
  const uint32_t module = FindObjectModule();
  if (module != 0 && module != g_lot.module) {
    g_lot.module = module;
    ++g_lot.generation;
    InvalidateLotObjects();
  }
  return g_lot.generation;
}

// The pointer is into the snapshot; for the cached one it holds only until the next rebuild.
const ObjectInfo* SnapshotReference(const LotSnapshot& snapshot) {
  return snapshot.selected_valid ? &snapshot.selected : nullptr;
}

// Subtracts in int64 before scaling: 32 units apart in x and 0 in y gives 2 tiles.
double TileDistance(const ObjectInfo& a, const ObjectInfo& b) {
  const double dx = static_cast<double>(static_cast<int64_t>(a.x) - b.x) * kTilesPerUnit;
  const double dy = static_cast<double>(static_cast<int64_t>(a.y) - b.y) * kTilesPerUnit;
  return std::sqrt(dx * dx + dy * dy);
}

// With no reference, or fewer than two things, the order is left as it was.
void SortNearestFirst(std::vector<ObjectInfo>& things, const ObjectInfo* reference) {
  if (reference == nullptr || things.size() < 2) return;
  std::vector<DistanceKey> keys;
  keys.reserve(things.size());
  for (size_t i = 0; i < things.size(); ++i) keys.emplace_back(TileDistance(things[i], *reference), i);
  std::stable_sort(keys.begin(), keys.end(), &NearerKey);
  std::vector<ObjectInfo> sorted;
  sorted.reserve(things.size());
  for (const auto& key : keys) sorted.push_back(things[key.second]);
  things.swap(sorted);
}

// An out-of-range row gives an empty list.
std::vector<ObjectInfo> ObjectsOfCategory(const LotSnapshot& snapshot, int row) {
  std::vector<ObjectInfo> things;
  if (row < 0 || row >= kObjectCategoryCount) return things;
  for (const ObjectInfo& thing : snapshot.objects)
    if (ObjectCategoryTable[row].belongs(thing)) things.push_back(thing);
  SortNearestFirst(things, SnapshotReference(snapshot));
  return things;
}

std::vector<ObjectInfo> ObjectsOfRoom(const LotSnapshot& snapshot, int32_t room_id) {
  std::vector<ObjectInfo> things;
  for (const ObjectInfo& thing : snapshot.objects)
    if (thing.room == room_id) things.push_back(thing);
  SortNearestFirst(things, SnapshotReference(snapshot));
  return things;
}

// Each room is keyed by its nearest thing; without a reference every room that holds a thing gets
// 0 and keeps snapshot order.
std::vector<NamedRoom> RoomsWithObjects(const LotSnapshot& snapshot) {
  const ObjectInfo* reference = SnapshotReference(snapshot);
  std::vector<DistanceKey> keys;
  keys.reserve(snapshot.rooms.size());
  for (size_t i = 0; i < snapshot.rooms.size(); ++i) {
    double nearness = kFarAway;
    for (const ObjectInfo& thing : snapshot.objects) {
      if (thing.room != snapshot.rooms[i].room_id) continue;
      nearness = std::min(nearness, reference ? TileDistance(thing, *reference) : 0.0);
    }
    keys.emplace_back(nearness, i);
  }
  std::stable_sort(keys.begin(), keys.end(), &NearerKey);
  std::vector<NamedRoom> rooms;
  rooms.reserve(keys.size());
  for (const auto& key : keys) rooms.push_back(snapshot.rooms[key.second]);
  return rooms;
}

// Tries the prefix table, then the exact table, then the game's name, which is only fetched if
// neither table matched, then tree species. Last comes the definition cut at " - Part ", so
// "Counter - Part 2" gives "Counter".
std::string DisplayNameFromNames(const std::string& definition_name, const std::function<std::string()>& game_name) {
  for (const NameMessageRow& row : NamePrefixTable)
    if (StartsWith(definition_name, row.name)) return ModText(row.message_id);
  for (const NameMessageRow& row : NameExactTable)
    if (definition_name == row.name) return ModText(row.message_id);
  std::string named = game_name();
  if (!named.empty()) return named;
  if (StartsWith(definition_name, "Trees")) {
    for (const NameMessageRow& row : TreeSpeciesTable)
      if (definition_name.find(row.name) != std::string::npos) return ModText(row.message_id);
    return ModText(kMsgTree);
  }
  // The definition is a game text like any other: in the game's code page, not UTF-8.
  const size_t part = definition_name.find(" - Part ");
  return GameTextToUtf8(part == std::string::npos ? std::string_view(definition_name)
                                                  : std::string_view(definition_name).substr(0, part));
}

std::string ObjectDisplayName(const ObjectInfo& thing) {
  return DisplayNameFromNames(ObjectDefinitionName(thing), [&thing] { return ObjectGameName(thing); });
}

// Pairs things[i] with names[i] and stops at the shorter list. Sims are never folded. The first
// thing of a name keeps its group's place and later ones join it: chair A, lamp, chair B gives
// [chair (A, B), lamp]. With nearest-first input, the representative is the nearest.
std::vector<AlikeGroup> GroupAlikeNamed(const std::vector<ObjectInfo>& things, const std::vector<std::string>& names,
                                        bool move_tool_active) {
  std::vector<AlikeGroup> groups;
  std::unordered_map<std::string, size_t> by_name;
  for (size_t i = 0; i < things.size() && i < names.size(); ++i) {
    const ObjectInfo& thing = things[i];
    // With the move tool every thing is picked up on its own, so none is folded.
    if (!thing.is_person && !move_tool_active) {
      const auto found = by_name.find(names[i]);
      if (found != by_name.end()) {
        groups[found->second].member_ids.push_back(thing.id);
        continue;
      }
      by_name.emplace(names[i], groups.size());
    }
    groups.push_back({thing, {thing.id}, names[i]});
  }
  return groups;
}

std::vector<AlikeGroup> GroupAlikeObjects(const std::vector<ObjectInfo>& things) {
  const bool move_tool = GameModelNeighbours().is_move_tool_active();
  std::vector<std::string> names;
  names.reserve(things.size());
  for (const ObjectInfo& thing : things) names.push_back(ObjectDisplayName(thing));
  return GroupAlikeNamed(things, names, move_tool);
}

// The key must already be folded by SearchKey. Tier 0 names start with it, tier 1 have it at the
// start of a later word, and tier 2 have it anywhere else; input order holds within a tier. For
// the key "lamp": "lamp", then "floor lamp", then "clamp".
std::vector<AlikeGroup> RankAlikeGroups(const std::vector<AlikeGroup>& groups, const std::string& folded_key) {
  std::vector<AlikeGroup> tiers[3];
  const std::string later_word = " " + folded_key;
  for (const AlikeGroup& group : groups) {
    const std::string name = SearchKey(group.name);
    if (folded_key.size() > name.size()) continue;
    const size_t at = name.find(folded_key);
    if (at == std::string::npos) continue;
    if (at == 0) {
      tiers[0].push_back(group);
    } else if (name.find(later_word) != std::string::npos) {
      tiers[1].push_back(group);
    } else {
      tiers[2].push_back(group);
    }
  }
  std::vector<AlikeGroup> ranked = std::move(tiers[0]);
  for (int t = 1; t < 3; ++t) ranked.insert(ranked.end(), tiers[t].begin(), tiers[t].end());
  return ranked;
}

std::vector<AlikeGroup> SearchAlikeGroups(const LotSnapshot& snapshot, const std::string& folded_key) {
  std::vector<ObjectInfo> things = snapshot.objects;
  SortNearestFirst(things, SnapshotReference(snapshot));
  return RankAlikeGroups(GroupAlikeObjects(things), folded_key);
}

// "Flood" matches "Flood" and "Flood - Small" but not "Flooding".
bool IsNameOrVariant(std::string_view definition_name, std::string_view entry) {
  if (definition_name == entry) return true;
  return StartsWith(definition_name, entry) && definition_name.substr(entry.size()).rfind(" - ", 0) == 0;
}

bool IsProblemName(std::string_view definition_name) {
  // The game's own controllers of fires and floods carry the problem's name.
  if (definition_name.find("Controller") != std::string_view::npos ||
      definition_name.find("master") != std::string_view::npos)
    return false;
  for (const char* entry : ProblemNameList)
    if (IsNameOrVariant(definition_name, entry)) return true;
  return false;
}

// A broken or dirty thing counts as a problem as well as one with a problem name; the balloon
// check runs last.
bool IsProblemObject(const ObjectInfo& thing) {
  if (thing.is_person) return false;
  if (IsObjectBroken(thing.object) || IsObjectDirty(thing.object)) return true;
  if (IsProblemName(ObjectDefinitionName(thing))) return true;
  // Flies over a thing are a plain balloon, whose line is the words alone.
  return GameModelNeighbours().last_balloon_words(thing.object) == ModText(kMsgFlies);
}
