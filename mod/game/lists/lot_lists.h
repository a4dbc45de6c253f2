// The lot's things as lists: a snapshot of the things, rooms and selected Sim kept
// for a second, things sorted by kind and by room nearest first from the selected
// Sim, the one name each thing is spoken under, things of one name folded into one
// entry, and the entries that match a typed search.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mod/game/lists/lot_rooms.h"
#include "mod/game/objects/objects.h"

struct LotSnapshot {
  std::vector<ObjectInfo> objects;  // listed things with the portals, in the game's order
  std::vector<NamedRoom> rooms;
  ObjectInfo selected;
  bool selected_valid = false;
};

struct AlikeGroup {
  ObjectInfo first;  // its id is the group's key
  std::vector<int32_t> member_ids;
  std::string name;
};

constexpr int kObjectCategoryCount = 12;
constexpr int kCategoryRowSims = 0;
constexpr int kCategoryRowProblems = 1;

struct ObjectCategoryRow {
  int32_t message_id;
  bool (*belongs)(const ObjectInfo& thing);
};
extern const ObjectCategoryRow ObjectCategoryTable[kObjectCategoryCount];

struct NameMessageRow {
  const char* name;
  int32_t message_id;
};
extern const NameMessageRow NamePrefixTable[9];
extern const NameMessageRow NameExactTable[2];
extern const NameMessageRow TreeSpeciesTable[11];
extern const char* const ProblemNameList[9];

// The twelve category predicates, in table order.
bool IsSimThing(const ObjectInfo& thing);
bool IsProblemThing(const ObjectInfo& thing);
bool IsSeatingThing(const ObjectInfo& thing);
bool IsSurfaceThing(const ObjectInfo& thing);
bool IsApplianceThing(const ObjectInfo& thing);
bool IsElectronicsThing(const ObjectInfo& thing);
bool IsPlumbingThing(const ObjectInfo& thing);
bool IsLightingThing(const ObjectInfo& thing);
bool IsDecorativeThing(const ObjectInfo& thing);
bool IsMiscellaneousThing(const ObjectInfo& thing);
bool IsOtherThing(const ObjectInfo& thing);
bool IsPortalThing(const ObjectInfo& thing);

// The cached snapshot, rebuilt when older than 1000 ms or invalidated.
const LotSnapshot& LotObjects();
LotSnapshot BuildLotSnapshot();
void InitLotSnapshot(LotSnapshot& snapshot);
void InvalidateLotObjects();
// The selected Sim, or null without one.
const ObjectInfo* SnapshotReference(const LotSnapshot& snapshot);
double TileDistance(const ObjectInfo& a, const ObjectInfo& b);
// Stable; nothing moves without a reference.
void SortNearestFirst(std::vector<ObjectInfo>& things, const ObjectInfo* reference);
// Empty for a row outside 0..11.
std::vector<ObjectInfo> ObjectsOfCategory(const LotSnapshot& snapshot, int row);
std::vector<ObjectInfo> ObjectsOfRoom(const LotSnapshot& snapshot, int32_t room_id);
// Copies, rooms with near things first, empty rooms last: the records outlive the
// snapshot's next rebuild.
std::vector<NamedRoom> RoomsWithObjects(const LotSnapshot& snapshot);

std::string ObjectDisplayName(const ObjectInfo& thing);
// The display name from the definition name; the game's name is asked for only when
// the name tables give nothing.
std::string DisplayNameFromNames(const std::string& definition_name, const std::function<std::string()>& game_name);

std::vector<AlikeGroup> GroupAlikeObjects(const std::vector<ObjectInfo>& things);
// The grouping over names already known (one per thing).
std::vector<AlikeGroup> GroupAlikeNamed(const std::vector<ObjectInfo>& things, const std::vector<std::string>& names,
                                        bool move_tool_active);
std::vector<AlikeGroup> SearchAlikeGroups(const LotSnapshot& snapshot, const std::string& folded_key);
// Tier 1 (name begins with the key), tier 2 (a later word does), tier 3 (anywhere).
std::vector<AlikeGroup> RankAlikeGroups(const std::vector<AlikeGroup>& groups, const std::string& folded_key);

bool IsProblemObject(const ObjectInfo& thing);
bool IsProblemName(std::string_view definition_name);
bool IsNameOrVariant(std::string_view definition_name, std::string_view entry);

// The lot's generation: counted up, and the snapshot invalidated, whenever the game's
// object module is another non-null one than last time. State kept per lot compares
// it, so that nothing of one lot acts on the next.
uint32_t FollowObjectModule();

// Empties the cached snapshot (a new load; the test kit between tests).
void ClearLotSnapshotCache();
