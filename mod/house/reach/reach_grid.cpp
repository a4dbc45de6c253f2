#include "mod/house/reach/reach_grid.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lot/rooms.h"
#include "mod/game/objects/object_names.h"
#include "mod/house/house_services.h"

namespace {

constexpr int32_t kStraightDirections[4] = {0, 2, 4, 6};

uint64_t g_flood_visits = 0;

bool Masked(const std::vector<uint8_t>& mask, int32_t cell) {
  return static_cast<size_t>(cell) < mask.size() && mask[static_cast<size_t>(cell)] != 0;
}

bool Reached(const std::vector<uint8_t>& reached, int32_t cell) {
  return cell >= 0 && static_cast<size_t>(cell) < reached.size() && reached[static_cast<size_t>(cell)] != 0;
}

PlacedRole RoleOf(uint32_t object) {
  if (IsA(object, "cXPerson") || IsSystemObject(object) || ObjectDataWord2(object) != 0) return PlacedRole::kLeftOut;
  const bool others_stand_on = TestObjectFlags1C(object);
  if (IsPortal(object) && others_stand_on) return IsDoor(object) ? PlacedRole::kPortal : PlacedRole::kWindow;
  return others_stand_on ? PlacedRole::kStanding : PlacedRole::kBlocking;
}

bool Contains(const std::vector<TilePosition>& tiles, const TilePosition& tile) {
  return std::any_of(tiles.begin(), tiles.end(), [&](const TilePosition& t) { return t.x == tile.x && t.y == tile.y; });
}

// Footprint tiles come from game data: their distances are taken in 64 bits.
int64_t Chebyshev(const TilePosition& a, const TilePosition& b) {
  return std::max(std::llabs(static_cast<int64_t>(a.x) - b.x), std::llabs(static_cast<int64_t>(a.y) - b.y));
}

bool WalkableIn(const ReachGrid& grid, int32_t x, int32_t y, const std::vector<uint8_t>& mask,
                const std::vector<uint8_t>& reached) {
  return IsWalkableCell(grid, x, y, mask) && Reached(reached, CellOf(grid, x, y));
}

// A step from a to b onto a neighbour within one tile: straight, or around either
// corner for a diagonal.
bool StepAround(const ReachGrid& grid, const TilePosition& a, const TilePosition& b) {
  if (a.x == b.x || a.y == b.y) return CanCross(grid, a.x, a.y, b.x, b.y);
  return (CanCross(grid, a.x, a.y, b.x, a.y) && CanCross(grid, b.x, a.y, b.x, b.y)) ||
         (CanCross(grid, a.x, a.y, a.x, b.y) && CanCross(grid, a.x, b.y, b.x, b.y));
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::string DisplayNameOf(const LotThing& thing) { return ObjectDisplayName(thing.info); }
std::string GameNameOf(const LotThing& thing) { return ObjectGameName(thing.info); }

}  // namespace

ThingNames GameThingNames() { return {&DisplayNameOf, &GameNameOf}; }

TilePosition InfoTile(const ObjectInfo& info) { return {info.x >> 4, info.y >> 4}; }

uint32_t LeadPart(uint32_t object) {
  const std::vector<uint32_t> parts = ObjectFootprint(object);
  return parts.empty() ? object : parts.front();
}

std::vector<TilePosition> FootprintWithOrigin(const ObjectInfo& info) {
  const TilePosition tile = InfoTile(info);
  std::vector<TilePosition> footprint = FootprintTiles(info.object, tile.x, tile.y);
  if (!Contains(footprint, tile)) footprint.push_back(tile);
  return footprint;
}

std::string ObjectNameAt(int32_t object_id) {
  const uint32_t object = ObjectById(object_id);
  ObjectInfo info;
  if (object == 0 || !ReadObjectInfo(LeadPart(object), info)) return {};
  return ObjectDisplayName(info);
}

FloorFacts ReadFloorFacts(int32_t level, const std::vector<ObjectInfo>& lot_objects) {
  FloorFacts facts;
  facts.level = level;
  facts.size = LotSize();
  ReadWallMasks(level, facts.size, facts.walls);
  ReadRoomLayer(level, facts.size, facts.rooms);
  if (level != 1) ReadFloorPresence(level, facts.size, facts.floors);
  const std::vector<PlacedObject> placed_objects = ListPlacedObjects();
  facts.placed.reserve(placed_objects.size());
  for (const PlacedObject& placed : placed_objects) {
    if (placed.level != level || placed.tile_x >= facts.size || placed.tile_y >= facts.size) continue;
    PlacedFact fact;
    fact.id = placed.id;
    fact.x = placed.tile_x;
    fact.y = placed.tile_y;
    fact.role = RoleOf(placed.object);
    if (fact.role != PlacedRole::kLeftOut) fact.facing = ObjectFacing(placed.object);
    fact.lot_entry = level == 1 && IsLotEntryPortal(placed.object);
    facts.placed.push_back(fact);
  }
  for (const ObjectInfo& info : lot_objects)
    if (info.is_person && info.level == level) facts.persons.push_back(InfoTile(info));
  return facts;
}

std::vector<LotThing> ReadLotThings(int32_t level, const std::vector<ObjectInfo>& lot_objects) {
  std::vector<LotThing> things;
  const auto on_level = [level](const ObjectInfo& info) { return info.level == level; };
  things.reserve(static_cast<size_t>(std::count_if(lot_objects.begin(), lot_objects.end(), on_level)));
  for (const ObjectInfo& info : lot_objects) {
    if (info.level != level) continue;
    LotThing thing;
    thing.info = info;
    thing.tile = InfoTile(info);
    if (!info.is_person) {
      thing.facing = ObjectFacing(info.object);
      thing.portal = IsPortal(info.object);
      thing.lead = LeadPart(info.object);
      thing.lead_function_flags = info.function_flags;
      ObjectInfo lead;
      if (thing.lead != info.object && ReadObjectInfo(thing.lead, lead))
        thing.lead_function_flags = lead.function_flags;
      thing.resting_on = ObjectDataWord2(info.object);
      thing.definition_name = ObjectDefinitionName(info);
      thing.parts = ReadFootprintParts(info.object);
      thing.footprint = FootprintFromParts(thing.parts, thing.tile.x, thing.tile.y);
      thing.use_tiles = AccessTilesFromParts(thing.parts, thing.tile.x, thing.tile.y, thing.facing);
    }
    things.push_back(std::move(thing));
  }
  return things;
}

namespace {

// The grid around the fact layers already in it (walls, rooms, floors), sized to
// the lot, with the placed objects, portals and starts.
void AssembleGrid(ReachGrid& grid, const FloorFacts& facts) {
  grid.size = std::clamp(facts.size, 0, kMaxLotSize);
  grid.level = facts.level;
  const size_t cells = static_cast<size_t>(grid.size) * static_cast<size_t>(grid.size);
  grid.walls.resize(cells);
  grid.rooms.resize(cells, -1);
  grid.floors.resize(cells);
  grid.object_ids.assign(cells, 0);
  grid.occupied.assign(cells, 0);
  grid.portals.assign(cells, 0);
  grid.portal_approach.assign(cells, 0);
  grid.free_portals.assign(cells, 0);
  grid.portal_facing.assign(cells, 0);

  // The facing of the first fact of each id, found by id.
  std::vector<std::pair<int32_t, int32_t>> facing_of;
  facing_of.reserve(facts.placed.size());
  for (const PlacedFact& fact : facts.placed) {
    if (!InGrid(grid, fact.x, fact.y)) continue;
    const size_t cell = static_cast<size_t>(CellOf(grid, fact.x, fact.y));
    facing_of.emplace_back(fact.id, fact.facing);
    switch (fact.role) {
      case PlacedRole::kPortal:
        grid.portals[cell] = 1;
        if (grid.object_ids[cell] == 0) grid.object_ids[cell] = fact.id;
        break;
      case PlacedRole::kBlocking:
        if (grid.occupied[cell] == 0) {
          grid.object_ids[cell] = fact.id;
          grid.occupied[cell] = 1;
        }
        break;
      case PlacedRole::kStanding:
        if (grid.object_ids[cell] == 0) grid.object_ids[cell] = fact.id;
        break;
      case PlacedRole::kLeftOut:
      case PlacedRole::kWindow:
        break;
    }
  }
  using IdFacing = std::pair<int32_t, int32_t>;
  std::stable_sort(facing_of.begin(), facing_of.end(),
                   [](const IdFacing& a, const IdFacing& b) { return a.first < b.first; });
  for (int32_t y = 0; y < grid.size; ++y) {
    for (int32_t x = 0; x < grid.size; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid, x, y));
      if (grid.portals[cell] == 0) continue;
      const auto found = std::lower_bound(facing_of.begin(), facing_of.end(), grid.object_ids[cell],
                                          [](const IdFacing& entry, int32_t id) { return entry.first < id; });
      const int32_t facing = found == facing_of.end() || found->first != grid.object_ids[cell] ? 0 : found->second & 7;
      grid.portal_facing[cell] = static_cast<uint8_t>(facing);
      grid.portal_approach[cell] = 1;
      for (const int32_t direction : {facing, (facing + 4) & 7}) {
        const TilePosition next = StepInDirection(x, y, direction);
        if (InGrid(grid, next.x, next.y)) grid.portal_approach[static_cast<size_t>(CellOf(grid, next.x, next.y))] = 1;
      }
      const int32_t sides = WallBitForDirection(facing) | WallBitForDirection((facing + 4) & 7);
      grid.free_portals[cell] = (grid.walls[cell] & sides) == 0 ? 1 : 0;
    }
  }
  grid.starts = facts.persons;
  if (grid.level == 1) {
    for (const PlacedFact& fact : facts.placed)
      if (fact.lot_entry && InGrid(grid, fact.x, fact.y)) grid.entrances.push_back({fact.x, fact.y});
  } else {
    for (int32_t y = 0; y < grid.size; ++y)
      for (int32_t x = 0; x < grid.size; ++x)
        if (grid.portals[static_cast<size_t>(CellOf(grid, x, y))] != 0) grid.entrances.push_back({x, y});
  }
  grid.starts.insert(grid.starts.end(), grid.entrances.begin(), grid.entrances.end());
}

}  // namespace

ReachGrid GridFromFacts(const FloorFacts& facts) {
  ReachGrid grid;
  grid.walls = facts.walls;
  grid.rooms = facts.rooms;
  grid.floors = facts.floors;
  AssembleGrid(grid, facts);
  return grid;
}

ReachGrid GridFromFacts(FloorFacts&& facts) {
  ReachGrid grid;
  grid.walls = std::move(facts.walls);
  grid.rooms = std::move(facts.rooms);
  grid.floors = std::move(facts.floors);
  AssembleGrid(grid, facts);
  return grid;
}

ReachGrid BuildPlacementGrid(int32_t level) { return GridFromFacts(ReadFloorFacts(level, ListLotObjects())); }

void ApplyStartRule(ReachGrid& grid) {
  if (!grid.entrances.empty()) grid.starts = grid.entrances;
}

bool InGrid(const ReachGrid& grid, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < grid.size && y < grid.size; }

int32_t CellOf(const ReachGrid& grid, int32_t x, int32_t y) { return x + y * grid.size; }

int32_t WallBitForDirection(int32_t direction) {
  switch (direction) {
    case 0: return static_cast<int32_t>(kWallTowardXMinus);
    case 2: return static_cast<int32_t>(kWallTowardYPlus);
    case 4: return static_cast<int32_t>(kWallTowardXPlus);
    case 6: return static_cast<int32_t>(kWallTowardYMinus);
    default: return 0;
  }
}

int32_t StepDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (y1 < y0) return 6;
  if (x1 < x0) return 0;
  if (y1 > y0) return 2;
  return 4;
}

// The source's wall bit alone decides: the game keeps a wall on both tiles it parts.
bool CanCross(const ReachGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!InGrid(grid, x0, y0) || !InGrid(grid, x1, y1)) return false;
  const size_t from = static_cast<size_t>(CellOf(grid, x0, y0));
  const size_t to = static_cast<size_t>(CellOf(grid, x1, y1));
  if ((grid.walls[from] & WallBitForDirection(StepDirection(x0, y0, x1, y1))) == 0) return true;
  return grid.portals[from] != 0 || grid.portals[to] != 0;
}

bool IsWalkableCell(const ReachGrid& grid, int32_t x, int32_t y, const std::vector<uint8_t>& mask) {
  if (x < 1 || y < 1 || x > grid.size - 2 || y > grid.size - 2) return false;
  const int32_t cell = CellOf(grid, x, y);
  const size_t at = static_cast<size_t>(cell);
  if (grid.occupied[at] != 0 || Masked(mask, cell) || (grid.walls[at] & kUnwalkableWallBits) != 0) return false;
  return grid.level == 1 || grid.floors[at] != 0 || grid.portals[at] != 0;
}

namespace {

// Breadth first from the starts; the children ranges only when asked for.
void Flood(const ReachGrid& grid, const std::vector<TilePosition>& starts, const std::vector<uint8_t>& mask,
           FloodTree& tree, bool with_children) {
  const size_t cells = static_cast<size_t>(grid.size) * static_cast<size_t>(grid.size);
  tree.reached.assign(cells, 0);
  tree.order.clear();
  tree.order.reserve(cells);
  if (with_children) {
    tree.child_begin.assign(cells, 0);
    tree.child_end.assign(cells, 0);
  }
  for (const TilePosition& start : starts) {
    if (!InGrid(grid, start.x, start.y)) continue;
    const int32_t cell = CellOf(grid, start.x, start.y);
    if (tree.reached[static_cast<size_t>(cell)] != 0 || Masked(mask, cell)) continue;
    tree.reached[static_cast<size_t>(cell)] = 1;
    tree.order.push_back(cell);
  }
  for (size_t i = 0; i < tree.order.size(); ++i) {
    const int32_t from = tree.order[i];
    const int32_t x = from % grid.size;
    const int32_t y = from / grid.size;
    const int32_t first_child = static_cast<int32_t>(tree.order.size());
    for (const int32_t direction : kStraightDirections) {
      const TilePosition next = StepInDirection(x, y, direction);
      if (!InGrid(grid, next.x, next.y)) continue;
      const size_t cell = static_cast<size_t>(CellOf(grid, next.x, next.y));
      if (tree.reached[cell] != 0 || !IsWalkableCell(grid, next.x, next.y, mask) ||
          !CanCross(grid, x, y, next.x, next.y))
        continue;
      tree.reached[cell] = 1;
      tree.order.push_back(static_cast<int32_t>(cell));
    }
    if (with_children) {
      tree.child_begin[static_cast<size_t>(from)] = first_child;
      tree.child_end[static_cast<size_t>(from)] = static_cast<int32_t>(tree.order.size());
    }
  }
  CountFloodVisits(tree.order.size());
}

}  // namespace

std::vector<uint8_t> ReachableCells(const ReachGrid& grid, const std::vector<uint8_t>& mask) {
  FloodTree tree;
  Flood(grid, grid.starts, mask, tree, false);
  return std::move(tree.reached);
}

FloodTree FloodWithTree(const ReachGrid& grid, const std::vector<uint8_t>& mask) {
  FloodTree tree;
  Flood(grid, grid.starts, mask, tree, true);
  return tree;
}

bool SameRoomStep(const ReachGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!InGrid(grid, x0, y0) || !InGrid(grid, x1, y1)) return false;
  if (grid.rooms[static_cast<size_t>(CellOf(grid, x0, y0))] != grid.rooms[static_cast<size_t>(CellOf(grid, x1, y1))])
    return false;
  return StepAround(grid, {x0, y0}, {x1, y1});
}

std::vector<TilePosition> UsableUseTiles(const ReachGrid& grid, const std::vector<TilePosition>& use_tiles,
                                         const std::vector<TilePosition>& footprint, const std::vector<uint8_t>& mask,
                                         const std::vector<uint8_t>& reached) {
  std::vector<TilePosition> usable;
  for (const TilePosition& use : use_tiles) {
    if (!WalkableIn(grid, use.x, use.y, mask, reached)) continue;
    bool near = false;
    bool steps_on = false;
    for (const TilePosition& part : footprint) {
      if (Chebyshev(use, part) > 1) continue;
      near = true;
      if (StepAround(grid, use, part)) {
        steps_on = true;
        break;
      }
    }
    if (!near || steps_on) {
      if (usable.empty()) usable.reserve(use_tiles.size());
      usable.push_back(use);
    }
  }
  return usable;
}

bool PersonReached(const ReachGrid& grid, const std::vector<uint8_t>& reached, const TilePosition& cell) {
  if (!InGrid(grid, cell.x, cell.y)) return false;
  if (Reached(reached, CellOf(grid, cell.x, cell.y))) return true;
  for (const int32_t direction : kStraightDirections) {
    const TilePosition next = StepInDirection(cell.x, cell.y, direction);
    if (InGrid(grid, next.x, next.y) && Reached(reached, CellOf(grid, next.x, next.y)) &&
        CanCross(grid, next.x, next.y, cell.x, cell.y))
      return true;
  }
  return false;
}

uint64_t FloodCellVisits() { return g_flood_visits; }
void CountFloodVisits(uint64_t visits) { g_flood_visits += visits; }
void ResetFloodCellVisits() { g_flood_visits = 0; }

ReachReport ComputeReachOn(ReachGrid grid, const std::vector<LotThing>& things, const ThingNames& names) {
  ReachReport report;
  ApplyStartRule(grid);
  const std::vector<uint8_t> no_mask;
  const std::vector<uint8_t> reached = ReachableCells(grid, no_mask);

  struct RoomCount {
    int32_t walkable = 0;
    int32_t reached = 0;
  };
  std::map<int32_t, RoomCount> rooms;
  int32_t reached_cells = 0;
  for (int32_t y = 0; y < grid.size; ++y) {
    for (int32_t x = 0; x < grid.size; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid, x, y));
      reached_cells += reached[cell];
      if (grid.rooms[cell] == -1 || !IsWalkableCell(grid, x, y, no_mask)) continue;
      RoomCount& count = rooms[grid.rooms[cell]];
      ++count.walkable;
      count.reached += reached[cell];
    }
  }
  for (const auto& [room, count] : rooms)
    if (count.reached == 0) report.unreached_rooms.push_back(room);
  if (IsDevelopment()) {
    std::string counts;
    for (const auto& [room, count] : rooms)
      counts += " " + std::to_string(room) + ":" + std::to_string(count.reached) + "/" + std::to_string(count.walkable);
    LogVerbose("reach level %d: %d entrance tiles, %d starts, %d tiles reached; rooms%s", grid.level,
               static_cast<int>(grid.entrances.size()), static_cast<int>(grid.starts.size()), reached_cells,
               counts.c_str());
  }

  for (const LotThing& thing : things) {
    if (thing.info.is_person || thing.portal) continue;
    if (thing.definition_name.rfind("Car - ", 0) == 0) continue;
    if (!InGrid(grid, thing.tile.x, thing.tile.y)) continue;
    if (grid.rooms[static_cast<size_t>(CellOf(grid, thing.tile.x, thing.tile.y))] == -1) continue;
    if (thing.use_tiles.empty()) continue;
    if (!UsableUseTiles(grid, thing.use_tiles, thing.footprint, no_mask, reached).empty()) continue;
    const bool cut_off = std::any_of(thing.use_tiles.begin(), thing.use_tiles.end(), [&](const TilePosition& use) {
      return IsWalkableCell(grid, use.x, use.y, no_mask) && !Reached(reached, CellOf(grid, use.x, use.y));
    });
    if (!cut_off) continue;
    LogVerbose("reach: %s (#%d at %d,%d) has no reachable use tile of %d", thing.definition_name.c_str(),
               thing.info.id, thing.tile.x, thing.tile.y, static_cast<int>(thing.use_tiles.size()));
    report.unreachable_ids.push_back(thing.info.id);
    AddOnce(report.unreachable_names, names.display(thing));
  }
  return report;
}

ReachReport ComputeReach(int32_t level) {
  const std::vector<ObjectInfo> objects = ListLotObjects();
  return ComputeReachOn(GridFromFacts(ReadFloorFacts(level, objects)), ReadLotThings(level, objects),
                        GameThingNames());
}

namespace {

// The starts of a check's floods: the entrances when the floor has any.
const std::vector<TilePosition>& CheckStarts(const ReachGrid& grid) {
  return grid.entrances.empty() ? grid.starts : grid.entrances;
}

std::vector<uint8_t> FloodFrom(const ReachGrid& grid, const std::vector<TilePosition>& starts) {
  FloodTree tree;
  Flood(grid, starts, {}, tree, false);
  return std::move(tree.reached);
}

// What a check needs of the floor before the change, per thing in list order.
struct BeforeChange {
  std::vector<uint8_t> reached;
  std::vector<uint8_t> person_reached;  // a person inside the grid that Sims reach
  std::vector<uint8_t> usable;          // a thing with a usable use tile
};

BeforeChange AnswersBefore(const ReachGrid& before, const std::vector<TilePosition>& starts,
                           const std::vector<LotThing>& things) {
  LogVerbose("placement: wall check from %d entrance tiles", static_cast<int>(before.entrances.size()));
  BeforeChange answers;
  answers.reached = FloodFrom(before, starts);
  answers.person_reached.assign(things.size(), 0);
  answers.usable.assign(things.size(), 0);
  const std::vector<uint8_t> no_mask;
  for (size_t i = 0; i < things.size(); ++i) {
    const LotThing& thing = things[i];
    if (thing.info.is_person) {
      answers.person_reached[i] =
          InGrid(before, thing.tile.x, thing.tile.y) && PersonReached(before, answers.reached, thing.tile) ? 1 : 0;
    } else if (!thing.portal) {
      const bool usable = !UsableUseTiles(before, thing.use_tiles, thing.footprint, no_mask, answers.reached).empty();
      answers.usable[i] = usable ? 1 : 0;
    }
  }
  return answers;
}

void AnswersAfter(const ReachGrid& after, const std::vector<TilePosition>& starts, const BeforeChange& before,
                  const std::vector<LotThing>& things, const ThingNames& names, WallCheckResult& result) {
  const std::vector<uint8_t> no_mask;
  const std::vector<uint8_t> reached_after = FloodFrom(after, starts);
  for (size_t i = 0; i < things.size(); ++i)
    if (before.person_reached[i] != 0 && !PersonReached(after, reached_after, things[i].tile))
      result.shut_in.push_back(names.game(things[i]));
  for (size_t cell = 0; cell < before.reached.size(); ++cell)
    if (before.reached[cell] != 0 && !Reached(reached_after, static_cast<int32_t>(cell)) &&
        (cell >= after.occupied.size() || after.occupied[cell] == 0))
      ++result.cut_tiles;
  for (size_t i = 0; i < things.size(); ++i) {
    const LotThing& thing = things[i];
    if (thing.info.is_person || thing.portal) continue;
    if (before.usable[i] == 0) {
      if (IsDevelopment())
        LogVerbose("placement: wall check skips %s (not usable now, %d use tiles)", names.display(thing).c_str(),
                   static_cast<int>(thing.use_tiles.size()));
      continue;
    }
    if (UsableUseTiles(after, thing.use_tiles, thing.footprint, no_mask, reached_after).empty())
      AddOnce(result.unusable_names, names.display(thing));
  }
}

// The new walls' counts, read from the grid before any of them is put in; then the
// walls go into the grid, on both tiles of each edge.
WallCheckResult PutInWallEdges(ReachGrid& grid, const std::vector<WallEdge>& edges) {
  WallCheckResult counts;
  const auto across_of = [](const WallEdge& edge) {
    return edge.side == kEdgeTowardYMinus ? TilePosition{edge.x, edge.y - 1} : TilePosition{edge.x - 1, edge.y};
  };
  const auto usable = [&grid](const WallEdge& edge) {
    return InGrid(grid, edge.x, edge.y) && (edge.side == kEdgeTowardYMinus || edge.side == kEdgeTowardXMinus);
  };
  for (const WallEdge& edge : edges) {
    if (!InGrid(grid, edge.x, edge.y)) continue;
    if (!usable(edge)) {
      LogLine("reach: wall edge at %d,%d with side %d left out", edge.x, edge.y, edge.side);
      continue;
    }
    const TilePosition across = across_of(edge);
    if (!InGrid(grid, across.x, across.y)) continue;
    const size_t tile = static_cast<size_t>(CellOf(grid, edge.x, edge.y));
    const size_t other = static_cast<size_t>(CellOf(grid, across.x, across.y));
    if ((grid.walls[tile] & edge.side) != 0) continue;
    const bool closes = (grid.portals[tile] != 0 && grid.portal_approach[other] != 0) ||
                        (grid.portals[other] != 0 && grid.portal_approach[tile] != 0);
    if (!closes) continue;
    if (grid.free_portals[tile] != 0 || grid.free_portals[other] != 0)
      ++counts.stairs_cut;
    else
      ++counts.doors_closed;
  }
  for (const WallEdge& edge : edges) {
    if (!usable(edge)) continue;
    grid.walls[static_cast<size_t>(CellOf(grid, edge.x, edge.y))] |= edge.side;
    const TilePosition across = across_of(edge);
    if (!InGrid(grid, across.x, across.y)) continue;
    grid.walls[static_cast<size_t>(CellOf(grid, across.x, across.y))] |=
        static_cast<int32_t>(edge.side == kEdgeTowardYMinus ? kWallTowardYPlus : kWallTowardXPlus);
  }
  return counts;
}

// The blocked tiles' counts, then the tiles taken in the grid.
WallCheckResult PutInBlockedTiles(ReachGrid& grid, const std::vector<TilePosition>& tiles) {
  WallCheckResult counts;
  for (const TilePosition& tile : tiles)
    if (InGrid(grid, tile.x, tile.y))
      counts.doors_closed += grid.portal_approach[static_cast<size_t>(CellOf(grid, tile.x, tile.y))];
  for (const TilePosition& tile : tiles)
    if (InGrid(grid, tile.x, tile.y)) grid.occupied[static_cast<size_t>(CellOf(grid, tile.x, tile.y))] = 1;
  return counts;
}

// One grid serves as before and after: the answers before, the change, the answers
// after; no copy of the floor.
template <class Change>
WallCheckResult CheckChangeInPlace(ReachGrid& grid, Change&& change, const std::vector<LotThing>& things,
                                   const ThingNames& names) {
  const std::vector<TilePosition> starts = CheckStarts(grid);
  const BeforeChange before = AnswersBefore(grid, starts, things);
  WallCheckResult result = change(grid);
  AnswersAfter(grid, starts, before, things, names, result);
  return result;
}

WallCheckResult NewWallEdgesInPlace(ReachGrid& grid, const std::vector<WallEdge>& edges,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  return CheckChangeInPlace(grid, [&edges](ReachGrid& g) { return PutInWallEdges(g, edges); }, things, names);
}

WallCheckResult BlockedTilesInPlace(ReachGrid& grid, const std::vector<TilePosition>& tiles,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  return CheckChangeInPlace(grid, [&tiles](ReachGrid& g) { return PutInBlockedTiles(g, tiles); }, things, names);
}

}  // namespace

WallCheckResult WallCheckOn(const ReachGrid& before, const ReachGrid& after, const WallCheckResult& initial,
                            const std::vector<LotThing>& things, const ThingNames& names) {
  WallCheckResult result = initial;
  const std::vector<TilePosition>& starts_after = before.entrances.empty() ? after.starts : before.entrances;
  AnswersAfter(after, starts_after, AnswersBefore(before, CheckStarts(before), things), things, names, result);
  return result;
}

WallCheckResult NewWallEdgesCheckOn(const ReachGrid& before, const std::vector<WallEdge>& edges,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  ReachGrid grid = before;
  return NewWallEdgesInPlace(grid, edges, things, names);
}

WallCheckResult BlockedTilesCheckOn(const ReachGrid& before, const std::vector<TilePosition>& tiles,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  ReachGrid grid = before;
  return BlockedTilesInPlace(grid, tiles, things, names);
}

int32_t PlacedReachOn(ReachGrid grid, const std::vector<TilePosition>& use_tiles,
                      const std::vector<TilePosition>& footprint) {
  if (use_tiles.empty()) return 0;
  ApplyStartRule(grid);
  const std::vector<uint8_t> no_mask;
  const std::vector<uint8_t> reached = ReachableCells(grid, no_mask);
  if (!UsableUseTiles(grid, use_tiles, footprint, no_mask, reached).empty()) return 1;
  for (const TilePosition& use : use_tiles)
    if (IsWalkableCell(grid, use.x, use.y, no_mask) && !Reached(reached, CellOf(grid, use.x, use.y))) return 2;
  return 0;
}

int32_t DoorUseOn(ReachGrid grid, int32_t x, int32_t y, int32_t direction, int32_t& blocking_id) {
  blocking_id = 0;
  ApplyStartRule(grid);
  const std::vector<uint8_t> reached = ReachableCells(grid, {});
  const TilePosition cells[2] = {{x, y}, StepInDirection(x, y, (direction - 4) & 7)};
  for (const TilePosition& tile : cells) {
    if (!InGrid(grid, tile.x, tile.y)) continue;
    const size_t cell = static_cast<size_t>(CellOf(grid, tile.x, tile.y));
    const bool inner = tile.x >= 1 && tile.y >= 1 && tile.x <= grid.size - 2 && tile.y <= grid.size - 2;
    const bool no_floor = grid.level != 1 && grid.floors[cell] == 0 && grid.portals[cell] == 0;
    if (!inner || grid.occupied[cell] != 0 || (grid.walls[cell] & kUnwalkableWallBits) != 0 || no_floor) {
      blocking_id = grid.object_ids[cell];
      return 1;
    }
  }
  for (const TilePosition& tile : cells)
    if (InGrid(grid, tile.x, tile.y) && Reached(reached, CellOf(grid, tile.x, tile.y))) return 0;
  return 2;
}

WallCheckResult WallCheck(int32_t level, const ReachGrid& before, const ReachGrid& after,
                          const WallCheckResult& initial) {
  return WallCheckOn(before, after, initial, ReadLotThings(level, ListLotObjects()), GameThingNames());
}

WallCheckResult CheckNewWallEdges(int32_t level, const std::vector<WallEdge>& edges) {
  const std::vector<ObjectInfo> objects = ListLotObjects();
  ReachGrid grid = GridFromFacts(ReadFloorFacts(level, objects));
  return NewWallEdgesInPlace(grid, edges, ReadLotThings(level, objects), GameThingNames());
}

WallCheckResult CheckBlockedTiles(int32_t level, const std::vector<TilePosition>& tiles) {
  const std::vector<ObjectInfo> objects = ListLotObjects();
  ReachGrid grid = GridFromFacts(ReadFloorFacts(level, objects));
  return BlockedTilesInPlace(grid, tiles, ReadLotThings(level, objects), GameThingNames());
}

int32_t CheckPlacedReach(uint32_t object) {
  ObjectInfo info;
  if (!ReadObjectInfo(object, info) || info.is_person) return 0;
  const TilePosition tile = InfoTile(info);
  const std::vector<TilePosition> use_tiles = ObjectAccessTiles(object, tile.x, tile.y, ObjectFacing(object));
  if (use_tiles.empty()) return 0;
  return PlacedReachOn(BuildPlacementGrid(info.level), use_tiles, FootprintWithOrigin(info));
}

int32_t CheckDoorUse(int32_t x, int32_t y, int32_t direction, int32_t level, std::string* name) {
  int32_t blocking_id = 0;
  const int32_t result = DoorUseOn(BuildPlacementGrid(level), x, y, direction, blocking_id);
  if (result == 1 && name != nullptr) *name = blocking_id != 0 ? ObjectNameAt(blocking_id) : std::string();
  return result;
}
