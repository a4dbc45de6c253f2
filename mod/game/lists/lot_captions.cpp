/*
 * Produces what a lot thing's list item says: one caption line and the detail lines behind it.
 * Each path first reads the game's facts about the group's first thing into ThingFacts, then
 * passes them to composers that use only those facts, the snapshot and the caption state. The
 * caption state holds the just-bought id and the caption mode; it is wiped when the lot generation
 * changes. A reach cache is refreshed at most every 3 s or when the module changes. Distances and
 * directions are measured from the snapshot's selected Sim when there is one.
 */
#include "mod/game/lists/lot_captions.h"

#include <algorithm>
#include <cmath>

#include "mod/core/clock.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/object_calls.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/lot/rooms.h"

namespace {

// Reach results are reused for this long, because computing them floods two floors.
constexpr uint64_t kReachLifetimeMs = 3000;
constexpr double kPi = 3.14159265358979;

// refreshed_ms 0 marks the cache empty; module names the lot the list belongs to.
struct ReachCache {
  std::vector<int32_t> unreachable;
  uint64_t refreshed_ms = 0;  // 0: never
  uint32_t module = 0;
};

LotCaptionState g_state;
uint32_t g_state_generation = 0;
ReachCache g_reach;

void Add(std::string& caption, const std::string& part) {
  caption += ", ";
  caption += part;
}

std::string AlikeText(const AlikeGroup& group) {
  return FormatString(ModText(kMsgAlike), static_cast<int32_t>(group.member_ids.size()));
}

// False without a reference; compares game object handles, not list ids.
bool SameObjectAsReference(const ObjectInfo* reference, const ObjectInfo& thing) {
  return reference != nullptr && reference->object == thing.object;
}

}  // namespace

// Eight 45-degree sectors, turning counter-clockwise from east; CompassDirectionText indexes this
// table.
const int32_t CompassDirectionTable[8] = {kMsgEast,  kMsgNorthEast, kMsgNorth, kMsgNorthWest,
                                          kMsgWest,  kMsgSouthWest, kMsgSouth, kMsgSouthEast};

LotCaptionState& CaptionState() { return g_state; }

// Unlike FollowLotForCaptions, this also empties the reach cache, which otherwise relies on its
// own module check.
void ResetLotCaptions() {
  g_state = LotCaptionState{};
  g_state_generation = 0;
  g_reach = ReachCache{};
}

void FollowLotForCaptions() {
  const uint32_t generation = FollowObjectModule();
  if (generation == g_state_generation) return;
  // The id of a thing just bought on another lot names some other thing here.
  g_state = LotCaptionState{};
  g_state_generation = generation;
}

// Game y runs opposite to the mathematical y, hence from.y - to.y. Adding 360 and 22.5 before
// dividing by 45 centres each sector on its direction: 16 units east and 16 north gives 45
// degrees, (45 + 382.5) / 45 = 9.5, floor 9, 9 % 8 = 1, north-east. Two things at the same point
// give atan2(0, 0) = 0, which is east.
int32_t CompassDirectionText(const ObjectInfo& from, const ObjectInfo& to) {
  const double a = std::atan2(static_cast<double>(static_cast<int64_t>(from.y) - to.y),
                              static_cast<double>(static_cast<int64_t>(to.x) - from.x));
  int64_t s = static_cast<int64_t>(std::floor((a * 180 / kPi + 360 + 22.5) / 45)) % 8;
  if (s < 0) s += 8;
  return CompassDirectionTable[s];
}

// Rounds the straight-line tile distance: 1.4 tiles gives 1, one tile; under 0.5 gives "right
// here" with no direction.
std::string DistanceText(const ObjectInfo& reference, const ObjectInfo& thing) {
  const long rounded = std::lround(TileDistance(thing, reference));
  const char* direction = ModText(CompassDirectionText(reference, thing));
  if (rounded >= 2) return FormatString(ModText(kMsgTiles2), static_cast<int64_t>(rounded), direction);
  if (rounded == 1) return FormatString(ModText(kMsgOneTile), direction);
  return ModText(kMsgRightHere);
}

// An id counts as reachable unless the reach reports listed it as unreachable, so ids the reports
// never name count as reachable. The cache is fresh only for the same module within 3000 ms.
bool ObjectReachable(int32_t object_id) {
  const uint64_t now = NowMs();
  const uint32_t module = FindObjectModule();
  const bool fresh = g_reach.refreshed_ms != 0 && now - g_reach.refreshed_ms <= kReachLifetimeMs &&
                     g_reach.module == module;
  if (!fresh) {
    // A flood of two floors: far too costly for every caption of a rescan.
    g_reach.refreshed_ms = now;
    g_reach.module = module;
    g_reach.unreachable.clear();
    // Only levels 1 and 2 are asked.
    for (int32_t level = 1; level <= 2; ++level) {
      const ReachReport report = GameModelNeighbours().compute_reach(level);
      g_reach.unreachable.insert(g_reach.unreachable.end(), report.unreachable_ids.begin(),
                                 report.unreachable_ids.end());
    }
  }
  return std::find(g_reach.unreachable.begin(), g_reach.unreachable.end(), object_id) == g_reach.unreachable.end();
}

// Sims get their action queue; other things get broken, dirty only when not broken, and
// reachability for captions only. Every thing gets its last balloon. Details add a Sim's look, or
// a thing's other categories and sale value.
ThingFacts ReadThingFacts(const AlikeGroup& group, bool for_details) {
  const ObjectInfo& first = group.first;
  ThingFacts facts;
  if (first.is_person) {
    facts.action_lines = GameModelNeighbours().action_queue_lines(NeighborIdOfPerson(first.object));
  } else {
    // Details never say whether a thing is reachable, so they do not ask.
    if (!for_details) facts.reachable = ObjectReachable(first.id);
    facts.broken = IsObjectBroken(first.object);
    facts.dirty = !facts.broken && IsObjectDirty(first.object);
  }
  facts.balloon = GameModelNeighbours().last_balloon_words(first.object);
  if (!for_details) return facts;
  if (first.is_person) {
    facts.look_lines = SimLookText(first.object);
  } else {
    // Row 0 holds only people and never fits a non-person, so the scan starts at 1.
    for (int row = 1; row < kObjectCategoryCount; ++row)
      if (ObjectCategoryTable[row].belongs(first)) facts.categories.push_back(ObjectCategoryTable[row].message_id);
    facts.sale_value = GameModelNeighbours().object_sale_value(first.object);
  }
  return facts;
}

// Parts follow in a fixed order: name, alike count, just bought, reach and condition, selected, a
// Sim's current action, balloon, room, then distance and floor.
std::string ComposeItemCaption(const AlikeGroup& group, const LotSnapshot& snapshot, const ThingFacts& facts,
                               const LotCaptionState& state) {
  const ObjectInfo& first = group.first;
  const ObjectInfo* reference = SnapshotReference(snapshot);
  std::string caption = group.name;
  if (group.member_ids.size() >= 2) Add(caption, AlikeText(group));
  if (first.id == state.just_bought_id) Add(caption, ModText(kMsgJustBought));
  if (!first.is_person) {
    if (!facts.reachable) Add(caption, ModText(kMsgNoSimCanReach));
    if (facts.broken) {
      Add(caption, ModText(kMsgBroken));
    } else if (facts.dirty) {
      Add(caption, ModText(kMsgNeedsCleaning));
    }
  }
  if (SameObjectAsReference(reference, first)) Add(caption, ModText(kMsgSelected3));
  if (first.is_person && !facts.action_lines.empty()) Add(caption, facts.action_lines.front());
  // A balloon that equals the name is skipped, so it is not said twice.
  if (!facts.balloon.empty() && facts.balloon != group.name) Add(caption, facts.balloon);
  // In by-room mode the list's heading already names the room, so the caption leaves it out.
  if (state.caption_mode == kCaptionModeByKind) {
    const std::string room = RoomNameById(snapshot.rooms, first.room);
    if (!room.empty()) Add(caption, room);
  }
  // The reference thing itself is marked selected instead of being given a distance.
  if (reference != nullptr && !SameObjectAsReference(reference, first)) {
    Add(caption, DistanceText(*reference, first));
    if (first.level != reference->level) Add(caption, ModText(kMsgAnotherFloor));
  }
  return caption;
}

// Unlike the caption, the details always name the room. A folded group adds a line on entering it,
// queued actions after the first are wrapped in the queued message, and a sale value of 0 or less
// is left out.
std::vector<std::string> ComposeItemLines(const AlikeGroup& group, const LotSnapshot& snapshot,
                                          const ThingFacts& facts) {
  const ObjectInfo& first = group.first;
  const ObjectInfo* reference = SnapshotReference(snapshot);
  std::vector<std::string> lines;
  if (group.member_ids.size() >= 2) {
    lines.push_back(group.name + ", " + AlikeText(group));
    lines.push_back(ModText(kMsgEnterListsOneOne));
  } else {
    lines.push_back(group.name);
  }
  if (first.is_person) {
    for (size_t i = 0; i < facts.action_lines.size(); ++i)
      lines.push_back(i == 0 ? facts.action_lines[i] : FormatString(ModText(kMsgQueued), facts.action_lines[i]));
    lines.insert(lines.end(), facts.look_lines.begin(), facts.look_lines.end());
  }
  if (!facts.balloon.empty()) lines.push_back(facts.balloon);
  const std::string room = RoomNameById(snapshot.rooms, first.room);
  if (!room.empty()) lines.push_back(room);
  if (reference != nullptr && !SameObjectAsReference(reference, first)) {
    lines.push_back(DistanceText(*reference, first));
    if (first.level != reference->level) lines.push_back(ModText(kMsgAnotherFloor));
  }
  if (!first.is_person) {
    for (int32_t message : facts.categories) lines.push_back(ModText(message));
    if (facts.sale_value > 0) lines.push_back(FormatString(ModText(kMsgSells), MoneyText(facts.sale_value)));
  }
  return lines;
}

// Reads the shared caption state, so the mode last set by BuildAlikeItems or TileSpotCaption
// applies.
std::string ObjectItemCaption(const AlikeGroup& group, const LotSnapshot& snapshot) {
  return ComposeItemCaption(group, snapshot, ReadThingFacts(group, false), g_state);
}

std::vector<std::string> BuildObjectItemLines(const AlikeGroup& group, const LotSnapshot& snapshot) {
  return ComposeItemLines(group, snapshot, ReadThingFacts(group, true));
}

// Builds its own fresh snapshot rather than using the 1 s cache. As a side effect it hands the
// detail lines to SetDetails; an unreadable object returns an empty caption and sets no details.
std::string DescribeObject(uint32_t object) {
  FollowLotForCaptions();
  const LotSnapshot snapshot = BuildLotSnapshot();
  ObjectInfo info;
  if (!ReadObjectInfo(object, info)) return {};
  const AlikeGroup group{info, {info.id}, ObjectDisplayName(info)};
  SetDetails(BuildObjectItemLines(group, snapshot));
  return ObjectItemCaption(group, snapshot);
}

std::string TileSpotCaption(int32_t tile_x, int32_t tile_y, int32_t level) {
  FollowLotForCaptions();
  const LotSnapshot snapshot = BuildLotSnapshot();
  AlikeGroup spot;
  // Puts the spot at the tile's centre, with 16 units to a tile: tile 3 gives 3 * 16 + 8 = 56.
  spot.first.x = tile_x * 16 + 8;
  spot.first.y = tile_y * 16 + 8;
  spot.first.level = level;
  spot.first.room = RoomOfTile(level, tile_x, tile_y);
  spot.name = ModText(kMsgSpot);
  // By-kind mode is forced so the spot's room is named, then the previous mode is restored.
  const int32_t mode = g_state.caption_mode;
  g_state.caption_mode = kCaptionModeByKind;
  std::string caption = ObjectItemCaption(spot, snapshot);
  g_state.caption_mode = mode;
  return caption;
}

// An empty list when the look names cannot be read; each part is described only when its name is
// non-empty, and a line is added only when the description is non-empty.
std::vector<std::string> SimLookText(uint32_t person) {
  std::string head;
  std::string body;
  if (!PersonLookNames(person, head, body)) return {};
  std::vector<std::string> lines;
  const std::string head_words = head.empty() ? std::string() : GameModelNeighbours().describe_appearance(head);
  const std::string body_words = body.empty() ? std::string() : GameModelNeighbours().describe_appearance(body);
  if (!head_words.empty()) lines.push_back(FormatString(ModText(kMsgHead2), head_words));
  if (!body_words.empty()) lines.push_back(FormatString(ModText(kMsgBody4), body_words));
  return lines;
}

void MarkJustBought(uint32_t object) {
  FollowLotForCaptions();
  ObjectInfo info;
  // An unreadable object sets -1, the initial value, so no thing is marked.
  g_state.just_bought_id = ReadObjectInfo(object, info) ? info.id : -1;
}

// Empty for an unreadable object or one that is not a Sim; the look lines follow the name, each
// after ". ".
std::string DescribeSimLook(uint32_t person) {
  ObjectInfo info;
  if (!ReadObjectInfo(person, info) || !info.is_person) return {};
  const std::string name = ObjectGameName(info);
  const std::vector<std::string> lines = SimLookText(person);
  if (lines.empty()) return FormatString(ModText(kMsgModHasNoDescription), name);
  std::string text = name;
  for (const std::string& line : lines) text += ". " + line;
  return text;
}
