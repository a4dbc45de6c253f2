/*
 * Turns one house's wall grids and object list into a LotPlan of rooms, outdoor areas and the
 * objects filed in them. LabelFloorRegions splits each tile into four side parts and flood-fills
 * them into regions bounded by walls and diagonals. FillFloor tallies those regions into rooms or
 * outdoor areas. FileEntries links regions through doors, collects stair and teleporter nodes, and
 * files kept objects into rooms. MarkWaysIn then walks the links from the ground floor's outdoors
 * to set has_way_in. PlanHouse runs these steps in this order because each one reads the labels,
 * room indexes or graph that the step before it built.
 */
#include "mod/house/report/house_plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "mod/core/game_access/game_memory.h"
#include "mod/core/log.h"
#include "mod/game/objects/object_names.h"

namespace {

// Each tile is split into four parts, one per side, so that a diagonal wall can separate them.
constexpr int32_t kParts = 4;
// A room id is the floor base ORed with a local id. Because the base is a multiple of 1024 and the
// local id is below it, this works like addition. For example, floor 2's third room is 1024|3 =
// 1027, and its first outdoor area is 1024|768 = 1792.
constexpr int32_t kIdsPerFloor = 1024;
constexpr int32_t kFirstOutdoorId = 768;
// Beyond these a floor's ids would run into its outdoor block or the next floor's.
constexpr int32_t kMostRooms = kFirstOutdoorId - 1;
// Outdoor ids run from 768 to 1023, which allows 256 outdoor areas per floor.
constexpr int32_t kMostOutdoorAreas = kIdsPerFloor - kFirstOutdoorId;

// Per side (and part) 0 north, 1 east, 2 south, 3 west.
constexpr uint8_t kSideWall[kParts] = {0x01, 0x08, 0x04, 0x02};
// Step offsets per side. North is dy -1, so y grows toward the south.
constexpr int32_t kSideDx[kParts] = {0, 1, 0, -1};
constexpr int32_t kSideDy[kParts] = {-1, 0, 1, 0};
constexpr uint8_t kDiagonalNorthWest = 0x10;  // north with west, east with south
constexpr uint8_t kDiagonalNorthEast = 0x20;  // north with east, south with west
// This bit in grid C marks a tile as outdoor ground.
constexpr uint8_t kOutdoorFlag = 0x04;

// These are attribute indexes that ReadDefinitionFacts passes to DefinitionAttribute.
constexpr int kAttrKind = 9;
constexpr int kAttrGroup = 10;
constexpr int kAttrOrder = 11;
constexpr int kAttrRoomFlags = 39;
constexpr int kAttrCatalogSet = 41;

// Doors, stairs and teleporters all share this object kind and are told apart by name.
constexpr int32_t kPortalKind = 8;
// Objects of this kind are kept, but they are neither listed in object_names nor filed into rooms.
constexpr int32_t kUnlistedKind = 2;

// A floor is there when its wall grid is.
int32_t FloorWidth(const HousePlan& plan, int32_t level) {
  if (level != 1 && level != 2) return 0;
  const HouseFloor& floor = plan.floors[level - 1];
  // A negative stored width is clamped to 0, which makes the floor count as absent.
  return floor.grid_a.empty() ? 0 : std::max(floor.width, 0);
}

// The index is row-major with four parts per tile. For example, with width 10, x 3, y 2 and part
// 1, it is (3 + 20) * 4 + 1 = 93.
size_t PartIndex(int32_t width, int32_t x, int32_t y, int32_t part) {
  return (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)) * kParts +
         static_cast<size_t>(part);
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

PartGroupMember MemberOf(const DefinitionFacts& facts) {
  PartGroupMember member;
  member.key = GroupKey(facts);
  member.group_word = facts.group;
  member.order_word = facts.order;
  member.catalog_set = facts.catalog_set;
  return member;
}

// Doors share this kind, so FileEntries tests for connectors before it tests for doors.
bool IsConnector(const HouseObject& entry, const DefinitionFacts& facts) {
  return entry.kind == kPortalKind && (StartsWith(facts.name, "Stair") || StartsWith(facts.name, "Teleporter"));
}

// "Bedside" also starts with "Bed", so it has to be excluded explicitly.
bool IsBed(const std::string& name) { return StartsWith(name, "Bed") && !Contains(name, "Bedside"); }

bool IsBathing(const std::string& name) {
  return Contains(name, "Toilet") || Contains(name, "Shower") || Contains(name, "Bathtub");
}

// One floor as the rest of the plan needs it: its fill and, per label, the index
// of its room in the plan's list (-1 for none).
struct FilledFloor {
  // The width stays 0 when the floor is absent. In that case room_of stays empty and the region
  // count stays 0.
  int32_t width = 0;
  FloorRegions regions;
  // Indexes point into plan.rooms before PlanHouse sorts it.
  std::vector<int32_t> room_of;
};

// Regions are graph nodes numbered floor 1's labels first, then floor 2's.
struct RegionGraph {
  int32_t second_floor = 0;  // node of floor 2's label 0
  // The links are undirected node pairs.
  std::vector<std::pair<int32_t, int32_t>> links;
  // Per floor, this holds the nodes of all four parts of every tile that has a connector on it.
  std::vector<int32_t> connectors[2];

  int32_t Node(int32_t level, int32_t label) const { return (level == 1 ? 0 : second_floor) + label; }
};

// Every node the links reach from the starts, by an explicit stack.
std::vector<bool> Reached(const RegionGraph& graph, int32_t nodes, const std::vector<int32_t>& starts) {
  // Builds a compressed adjacency list. Each node's degree is counted into first[node + 1], and
  // the prefix sum on the next line turns first[node] .. first[node + 1] into that node's range in
  // targets.
  std::vector<int32_t> first(static_cast<size_t>(nodes) + 1, 0);
  for (const auto& [a, b] : graph.links) {
    ++first[static_cast<size_t>(a) + 1];
    ++first[static_cast<size_t>(b) + 1];
  }
  for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  // These are write cursors, one per node, that start at each node's range.
  std::vector<int32_t> next(first.begin(), first.end() - 1);
  std::vector<int32_t> targets(graph.links.size() * 2);
  for (const auto& [a, b] : graph.links) {
    // Every link is stored in both directions.
    targets[static_cast<size_t>(next[static_cast<size_t>(a)]++)] = b;
    targets[static_cast<size_t>(next[static_cast<size_t>(b)]++)] = a;
  }
  std::vector<bool> seen(static_cast<size_t>(nodes), false);
  std::vector<int32_t> stack;
  // Duplicate starts are skipped, so each node is pushed at most once. Every start and link
  // endpoint must be below nodes.
  for (int32_t start : starts) {
    if (seen[static_cast<size_t>(start)]) continue;
    seen[static_cast<size_t>(start)] = true;
    stack.push_back(start);
  }
  while (!stack.empty()) {
    const int32_t node = stack.back();
    stack.pop_back();
    for (int32_t i = first[static_cast<size_t>(node)]; i < first[static_cast<size_t>(node) + 1]; ++i) {
      const int32_t to = targets[static_cast<size_t>(i)];
      if (seen[static_cast<size_t>(to)]) continue;
      seen[static_cast<size_t>(to)] = true;
      stack.push_back(to);
    }
  }
  return seen;
}

// Each definition read once; entries without one get no facts. Filled in place:
// the entries point into it.
struct EntryFacts {
  // Entries with definition 0 point here, so their facts have present set to false.
  DefinitionFacts none;
  // Nodes in a std::map keep their addresses when more entries are inserted, which keeps the
  // earlier pointers in of_entry valid.
  std::map<uint32_t, DefinitionFacts> read;
  // This vector runs parallel to house.objects.
  std::vector<const DefinitionFacts*> of_entry;
};

void ReadEntryFacts(const HousePlan& house, DefinitionFactsReader read_facts, EntryFacts& facts) {
  facts.of_entry.reserve(house.objects.size());
  for (const HouseObject& entry : house.objects) {
    if (entry.definition == 0) {
      facts.of_entry.push_back(&facts.none);
      continue;
    }
    auto found = facts.read.find(entry.definition);
    // Each distinct definition is passed to read_facts only once.
    if (found == facts.read.end()) found = facts.read.emplace(entry.definition, read_facts(entry.definition)).first;
    facts.of_entry.push_back(&found->second);
  }
}

struct KeptObjects {
  std::set<int32_t> ids;
  // Maps a group key to its room flags. When several parts of a group carry nonzero flags, the
  // last one read wins.
  std::map<struct CatalogKey, uint16_t> group_room_flags;
};

// The parts of one object share a group: which of them stand for it, and the room
// flags the group carries. The kept names go to the plan.
KeptObjects KeepObjects(const HousePlan& house, const EntryFacts& facts, LotPlan& plan) {
  KeptObjects kept;
  std::vector<PartGroupMember> members;
  for (const DefinitionFacts* f : facts.of_entry) {
    // Only plan objects that have a nonzero group take part in grouping.
    if (!IsPlanObject(*f) || f->group == 0) continue;
    members.push_back(MemberOf(*f));
    if (f->room_flags != 0) kept.group_room_flags[GroupKey(*f)] = f->room_flags;
  }
  const PartGroups groups = CollectPartGroups(members);
  for (size_t i = 0; i < house.objects.size(); ++i) {
    if (!IsKeptGroupPart(groups, *facts.of_entry[i])) continue;
    // Objects of the unlisted kind still join ids, but FileEntries skips them by kind.
    kept.ids.insert(house.objects[i].object_id);
    if (house.objects[i].kind != kUnlistedKind) plan.object_names.push_back(facts.of_entry[i]->name);
  }
  return kept;
}

// One floor's regions, and which of them become rooms and outdoor areas of the plan.
void FillFloor(const HousePlan& house, int32_t house_number, int32_t level, FilledFloor& floor, LotPlan& plan,
               std::vector<int32_t>& ground_outdoors) {
  floor.width = FloorWidth(house, level);
  // An absent floor adds no rooms and leaves room_of empty.
  if (floor.width < 1) return;
  const int32_t n = floor.width;
  // Tiles at or beyond lot_size are still labelled and can still mark a region as touching the
  // edge, but they are not counted.
  const int32_t counted = house.lot_size > 0 ? house.lot_size : n;
  floor.regions = LabelFloorRegions(house, level);
  std::vector<RegionTally> tallies(static_cast<size_t>(floor.regions.region_count));
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      // Every part on a border tile marks its region, so any region that reaches the grid's border
      // counts as outdoors.
      if (x == 0 || y == 0 || x == n - 1 || y == n - 1) {
        for (int32_t p = 0; p < kParts; ++p)
          tallies[static_cast<size_t>(floor.regions.labels[PartIndex(n, x, y, p)])].touches_edge = true;
      }
      // A tile split by a diagonal has label -1 and is not counted in any region.
      const int32_t label = TileLabel(floor.regions, x, y);
      if (label < 0 || x >= counted || y >= counted) continue;
      RegionTally& tally = tallies[static_cast<size_t>(label)];
      ++tally.tiles;
      if (HousePlanGridB(house, level, x, y) != 0) ++tally.floored_tiles;
      if ((HousePlanGridC(house, level, x, y) & kOutdoorFlag) != 0) ++tally.flagged_tiles;
    }
  }
  floor.room_of.assign(tallies.size(), -1);
  const int32_t base = (level - 1) * kIdsPerFloor;
  int32_t rooms = 0;
  int32_t outdoor_areas = 0;
  int32_t left_out = 0;
  for (int32_t label = 0; label < floor.regions.region_count; ++label) {
    const RegionTally& tally = tallies[static_cast<size_t>(label)];
    // A region is outdoors when it touches the edge or when more than half of its whole tiles are
    // flagged. For example, 3 flagged out of 5 gives 6 > 5, so it is outdoors, while 2 out of 4
    // gives 4 > 4, so it is not.
    const bool outdoors = tally.touches_edge || (tally.tiles > 0 && 2 * tally.flagged_tiles > tally.tiles);
    // Indoor regions with no whole tiles are dropped. On the upper floor, indoor regions with no
    // floored tile are dropped as open air.
    if (!outdoors && (tally.tiles == 0 || (level > 1 && tally.floored_tiles == 0))) continue;
    // An outdoor area left out of the list still counts as outdoors.
    if (outdoors && level == 1) {
      ground_outdoors.push_back(label);
      plan.outdoor_tiles += tally.flagged_tiles;
    }
    // Once a floor's room or outdoor ids are used up, further regions get no entry in the list,
    // and their room_of stays -1.
    if ((outdoors && outdoor_areas >= kMostOutdoorAreas) || (!outdoors && rooms >= kMostRooms)) {
      ++left_out;
      continue;
    }
    PlanRoom room;
    // Rooms are numbered from 1 by pre-increment. Outdoor areas are numbered from 768 by
    // post-increment.
    room.room_id = base | (outdoors ? kFirstOutdoorId + outdoor_areas++ : ++rooms);
    room.level = level;
    room.size = outdoors ? 0 : tally.tiles;
    room.outside = outdoors;
    floor.room_of[static_cast<size_t>(label)] = static_cast<int32_t>(plan.rooms.size());
    plan.rooms.push_back(std::move(room));
  }
  if (left_out > 0) LogLine("house plan: House%02d floor %d: %d regions left out", house_number, level, left_out);
}

// Stairs and teleporters become connectors, doors link the regions they part, and
// the kept things are filed into their rooms.
void FileEntries(const HousePlan& house, const EntryFacts& facts, const KeptObjects& kept,
                 const FilledFloor (&floors)[2], RegionGraph& graph, LotPlan& plan) {
  // Door tiles are collected first so that the second pass can ask whether a neighbouring tile
  // also holds a door.
  std::set<std::tuple<int32_t, int32_t, int32_t>> doors;
  for (size_t i = 0; i < house.objects.size(); ++i) {
    const HouseObject& e = house.objects[i];
    if (e.tile_x >= 0 && IsDoorEntry(e, *facts.of_entry[i])) doors.emplace(e.level, e.tile_x, e.tile_y);
  }
  for (size_t i = 0; i < house.objects.size(); ++i) {
    const HouseObject& e = house.objects[i];
    const DefinitionFacts& f = *facts.of_entry[i];
    if (e.tile_x < 0 || e.tile_y < 0 || e.definition == 0 || (e.level != 1 && e.level != 2)) continue;
    const FilledFloor& floor = floors[e.level - 1];
    const int32_t n = floor.width;
    // This skips tiles outside the grid and entries on an absent floor.
    if (n < 1 || e.tile_x >= n || e.tile_y >= n) continue;
    const std::vector<int32_t>& labels = floor.regions.labels;
    if (IsConnector(e, f)) {
      // Adding all four parts joins both halves of a tile cut by a diagonal.
      for (int32_t p = 0; p < kParts; ++p)
        graph.connectors[e.level - 1].push_back(graph.Node(e.level, labels[PartIndex(n, e.tile_x, e.tile_y, p)]));
      continue;
    }
    if (IsDoorEntry(e, f)) {
      const uint8_t walls = HousePlanWalls(house, e.level, e.tile_x, e.tile_y);
      int32_t sides = 0;
      for (uint8_t bit : kSideWall) sides += (walls & bit) != 0;
      // A door in a corner opens only toward the door it pairs with.
      for (int32_t side = 0; side < kParts; ++side) {
        if ((walls & kSideWall[side]) == 0) continue;
        const int32_t nx = e.tile_x + kSideDx[side];
        const int32_t ny = e.tile_y + kSideDy[side];
        if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
        // A door with exactly one side wall links through that wall without any check. With any
        // other count of side walls, a side links only where the neighbouring tile also has a
        // door.
        if (sides != 1 && doors.count({e.level, nx, ny}) == 0) continue;
        // The link joins this tile's part on that side with the neighbour's facing part, which is
        // the pair that straddles the wall.
        graph.links.emplace_back(graph.Node(e.level, labels[PartIndex(n, e.tile_x, e.tile_y, side)]),
                                 graph.Node(e.level, labels[PartIndex(n, nx, ny, (side + 2) % kParts)]));
      }
      continue;
    }
    if (e.kind == kUnlistedKind || kept.ids.count(e.object_id) == 0) continue;
    int32_t label = TileLabel(floor.regions, e.tile_x, e.tile_y);
    if (label < 0) label = labels[PartIndex(n, e.tile_x, e.tile_y, 0)];  // cut by a diagonal: its north part
    const int32_t at = floor.room_of[static_cast<size_t>(label)];
    // A label of -1 means the region was dropped or left out, so the object is not filed.
    if (at < 0) continue;
    PlanRoom& room = plan.rooms[static_cast<size_t>(at)];
    uint16_t room_flags = f.room_flags;
    // Parts without their own room flags take the flags stored for their group.
    if (room_flags == 0) {
      const auto group = kept.group_room_flags.find(GroupKey(f));
      if (group != kept.group_room_flags.end()) room_flags = group->second;
    }
    room.objects.push_back({f.name, room_flags});
    if (IsBed(f.name)) ++room.bedroom_count;
    if (IsBathing(f.name)) ++room.bathroom_count;
  }
}

// Stairs join the floors wherever they stand: every connector of one floor with
// every one of the other, through one shared node. A room has a way in when the
// links reach it from the ground floor's outdoors.
void MarkWaysIn(const FilledFloor (&floors)[2], const std::vector<int32_t>& ground_outdoors, RegionGraph& graph,
                LotPlan& plan) {
  // Floor 2's labels follow floor 1's, and one extra node after them serves as the hub.
  const int32_t nodes = graph.second_floor + floors[1].regions.region_count;
  const int32_t hub = nodes;
  // Stairs on only one floor join nothing. Because every connector links to the same hub,
  // connectors on the same floor are joined to each other as well.
  if (!graph.connectors[0].empty() && !graph.connectors[1].empty()) {
    for (const std::vector<int32_t>& list : graph.connectors)
      for (int32_t node : list) graph.links.emplace_back(node, hub);
  }
  std::vector<int32_t> starts;
  starts.reserve(ground_outdoors.size());
  for (int32_t label : ground_outdoors) starts.push_back(graph.Node(1, label));
  // The count includes the hub, so Reached gets nodes + 1.
  const std::vector<bool> reached = Reached(graph, nodes + 1, starts);
  for (int32_t level = 1; level <= 2; ++level) {
    const FilledFloor& floor = floors[level - 1];
    for (size_t label = 0; label < floor.room_of.size(); ++label) {
      const int32_t at = floor.room_of[label];
      if (at >= 0)
        plan.rooms[static_cast<size_t>(at)].has_way_in =
            reached[static_cast<size_t>(graph.Node(level, static_cast<int32_t>(label)))];
    }
  }
}

}  // namespace

DefinitionFacts ReadDefinitionFacts(uint32_t definition) {
  DefinitionFacts facts;
  // Definition 0 yields facts with present left false.
  if (definition == 0) return facts;
  facts.present = true;
  facts.name = DefinitionNameOrEmpty(definition);
  uint32_t word = 0;
  // If the read fails, first_word keeps its default. This word becomes the type_key in GroupKey.
  if (SafeRead(definition, &word, sizeof word)) facts.first_word = word;
  facts.kind = DefinitionAttribute(definition, kAttrKind);
  facts.group = DefinitionAttribute(definition, kAttrGroup);
  facts.order = DefinitionAttribute(definition, kAttrOrder);
  facts.room_flags = DefinitionAttribute(definition, kAttrRoomFlags);
  facts.catalog_set = DefinitionAttribute(definition, kAttrCatalogSet);
  return facts;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool DiagonalAllowsStep(uint8_t wall_byte, int32_t part_a, int32_t part_b) {
  // With this diagonal, parts 0 and 3 lie on one side and parts 1 and 2 on the other. For example,
  // a step from part 0 to part 3 is allowed, but a step from part 0 to part 1 is not. When both
  // bits are set, this test decides.
  if ((wall_byte & kDiagonalNorthWest) != 0) return (part_a == 0 || part_a == 3) == (part_b == 0 || part_b == 3);
  if ((wall_byte & kDiagonalNorthEast) != 0) return (part_a <= 1) == (part_b <= 1);
  return true;
}

// Every part that is still unlabelled seeds a new label, so the labels run densely from 0 to
// region_count - 1. An absent floor yields no parts and no regions.
FloorRegions LabelFloorRegions(const HousePlan& plan, int32_t level) {
  FloorRegions regions;
  const int32_t n = FloorWidth(plan, level);
  regions.size = n;
  const size_t parts = static_cast<size_t>(n) * static_cast<size_t>(n) * kParts;
  regions.labels.assign(parts, -1);
  std::vector<size_t> stack;
  auto claim = [&](size_t index, int32_t label) {
    if (regions.labels[index] != -1) return;
    regions.labels[index] = label;
    stack.push_back(index);
  };
  for (size_t start = 0; start < parts; ++start) {
    if (regions.labels[start] != -1) continue;
    const int32_t label = regions.region_count++;
    claim(start, label);
    while (!stack.empty()) {
      const size_t index = stack.back();
      stack.pop_back();
      const size_t tile = index / kParts;
      const int32_t c = static_cast<int32_t>(index % kParts);
      const int32_t x = static_cast<int32_t>(tile % static_cast<size_t>(n));
      const int32_t y = static_cast<int32_t>(tile / static_cast<size_t>(n));
      const uint8_t walls = HousePlanWalls(plan, level, x, y);
      // Within a tile, the fill spreads to every other part unless a diagonal separates them.
      for (int32_t p = 0; p < kParts; ++p)
        if (p != c && DiagonalAllowsStep(walls, c, p)) claim(tile * kParts + static_cast<size_t>(p), label);
      // Only this tile's own wall bit closes the side.
      if ((walls & kSideWall[c]) != 0) continue;
      const int32_t nx = x + kSideDx[c];
      const int32_t ny = y + kSideDy[c];
      if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
      // On the upper floor, the fill never crosses between floored and unfloored tiles, which
      // keeps open air apart from rooms.
      if (level > 1 && (HousePlanGridB(plan, level, x, y) != 0) != (HousePlanGridB(plan, level, nx, ny) != 0)) continue;
      // The fill enters the neighbour's facing part, which is (c + 2) % 4. For example, stepping
      // out of a tile's east part 1 enters the west part 3 of the tile to its east.
      claim(PartIndex(n, nx, ny, (c + 2) % kParts), label);
    }
  }
  return regions;
}

// Returns a label only when all four parts share it. Out-of-range tiles and tiles split by a
// diagonal return -1.
int32_t TileLabel(const FloorRegions& regions, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= regions.size || y >= regions.size) return -1;
  const size_t base = PartIndex(regions.size, x, y, 0);
  // This guards against a labels vector that is shorter than the size implies.
  if (base + kParts > regions.labels.size()) return -1;
  const int32_t label = regions.labels[base];
  for (int32_t p = 1; p < kParts; ++p)
    if (regions.labels[base + static_cast<size_t>(p)] != label) return -1;
  return label;
}

bool IsPlanObject(const DefinitionFacts& definition) {
  if (!definition.present) return false;
  const uint16_t kind = definition.kind;
  // Kind 7 counts only when it carries a catalog set. Names that IsSystemDefinitionName accepts
  // are excluded.
  const bool counts = kind == 2 || kind == 4 || kind == 34 || (kind == 7 && definition.catalog_set != 0);
  return counts && !IsSystemDefinitionName(definition.name);
}

struct CatalogKey GroupKey(const DefinitionFacts& definition) {
  struct CatalogKey key;
  key.type_key = definition.first_word;
  key.group_key = definition.group;
  return key;
}

bool IsKeptGroupPart(const PartGroups& groups, const DefinitionFacts& definition) {
  return IsPlanObject(definition) && KeepsGroupPart(groups, MemberOf(definition));
}

bool IsDoorEntry(const HouseObject& entry, const DefinitionFacts& definition) {
  return entry.kind == kPortalKind && definition.present && StartsWith(definition.name, "Door");
}

bool PlanHouse(const HousePlan& house, int32_t house_number, int32_t family_size, DefinitionFactsReader read_facts,
               LotPlan& out) {
  // Without a ground floor there is no plan, and out is left unchanged.
  if (FloorWidth(house, 1) < 1) return false;
  LotPlan plan;
  plan.family_size = family_size;
  EntryFacts facts;
  ReadEntryFacts(house, read_facts, facts);
  const KeptObjects kept = KeepObjects(house, facts, plan);
  FilledFloor floors[2];
  std::vector<int32_t> ground_outdoors;
  for (int32_t level = 1; level <= 2; ++level)
    FillFloor(house, house_number, level, floors[level - 1], plan, ground_outdoors);
  RegionGraph graph;
  // Floor 2's node numbers can only be fixed once floor 1 has been labelled.
  graph.second_floor = floors[0].regions.region_count;
  FileEntries(house, facts, kept, floors, graph, plan);
  MarkWaysIn(floors, ground_outdoors, graph, plan);

  // Sorting is done last because room_of holds indexes into the unsorted list. Floor 2's ids all
  // sit above floor 1's, so the order becomes floor 1 rooms, floor 1 outdoors, floor 2 rooms, then
  // floor 2 outdoors.
  std::stable_sort(plan.rooms.begin(), plan.rooms.end(),
                   [](const PlanRoom& a, const PlanRoom& b) { return a.room_id < b.room_id; });
  LogVerbose("house plan: House%02d, %d rooms and outdoors, %d outdoor tiles, %d objects, family %d", house_number,
             static_cast<int>(plan.rooms.size()), plan.outdoor_tiles, static_cast<int>(plan.object_names.size()),
             plan.family_size);
  // The plan is built locally and reaches out only on success.
  out = std::move(plan);
  return true;
}

bool BuildHousePlan(int32_t house_number, LotPlan& out) {
  HousePlan house;
  // Returns false when the file can't be read or it has no ground floor.
  if (!ReadHouseFile(house_number, house) || FloorWidth(house, 1) < 1) return false;
  return PlanHouse(house, house_number, CountFamilyMembers(house_number), &ReadDefinitionFacts, out);
}
