/*
 * Builds a per-floor walking grid of the lot from the game's walls, rooms, floors, placed objects
 * and persons, then floods it breadth-first from start tiles to answer reach questions. The flow
 * is ReadFloorFacts and ReadLotThings into GridFromFacts, then ApplyStartRule, then ReachableCells
 * or Flood, then a check. The checks report rooms and objects Sims cannot reach, whether new wall
 * edges or blocked tiles would shut Sims in or leave objects unusable, and whether a placed object
 * or a door can be used. The functions ending in On take a prepared grid and thing list; the
 * others read the game first and call them. A file-wide counter totals flood visits.
 */
#include "mod/house/reach/reach_grid.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lot/rooms.h"
#include "mod/game/objects/object_names.h"
#include "mod/house/house_services.h"

namespace {

// Flood steps only in these four directions; in the 0–7 numbering, adding 4 modulo 8 gives the
// opposite direction.
constexpr int32_t kStraightDirections[4] = {0, 2, 4, 6};

// Running total of cells placed in flood orders across every grid. It only grows, through
// CountFloodVisits, until ResetFloodCellVisits.
uint64_t g_flood_visits = 0;

// An empty mask masks nothing. A negative cell, cast to size_t, is out of range and so counts as
// unmasked.
bool Masked(const std::vector<uint8_t>& mask, int32_t cell) {
  return static_cast<size_t>(cell) < mask.size() && mask[static_cast<size_t>(cell)] != 0;
}

bool Reached(const std::vector<uint8_t>& reached, int32_t cell) {
  return cell >= 0 && static_cast<size_t>(cell) < reached.size() && reached[static_cast<size_t>(cell)] != 0;
}

// Persons, system objects and objects whose data word 2 is nonzero are left out of the grid. Of
// the rest, objects flagged as stood on by others are portals or windows when they are portals,
// and standing otherwise; unflagged objects block their tile.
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
  // Example: (3,3) to (4,5) gives max(1, 2) = 2, so only distances of 0 or 1 count as neighbours
  // for use tiles.
  return std::max(std::llabs(static_cast<int64_t>(a.x) - b.x), std::llabs(static_cast<int64_t>(a.y) - b.y));
}

bool WalkableIn(const ReachGrid& grid, int32_t x, int32_t y, const std::vector<uint8_t>& mask,
                const std::vector<uint8_t>& reached) {
  return IsWalkableCell(grid, x, y, mask) && Reached(reached, CellOf(grid, x, y));
}

// A step from a to b onto a neighbour within one tile: straight, or around either
// corner for a diagonal.
bool StepAround(const ReachGrid& grid, const TilePosition& a, const TilePosition& b) {
  // A diagonal step from (2,2) to (3,3) is allowed through (3,2) or through (2,3), as long as both
  // legs of one route can be crossed.
  if (a.x == b.x || a.y == b.y) return CanCross(grid, a.x, a.y, b.x, b.y);
  return (CanCross(grid, a.x, a.y, b.x, a.y) && CanCross(grid, b.x, a.y, b.x, b.y)) ||
         (CanCross(grid, a.x, a.y, a.x, b.y) && CanCross(grid, a.x, b.y, b.x, b.y));
}

// A linear search keeps each name once, in first-seen order.
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

std::string DisplayNameOf(const LotThing& thing) { return ObjectDisplayName(thing.info); }
std::string GameNameOf(const LotThing& thing) { return ObjectGameName(thing.info); }

}  // namespace

// Pairs the display-name and game-name readers so the On checks can be given other namers.
ThingNames GameThingNames() { return {&DisplayNameOf, &GameNameOf}; }

// Drops the low four bits of the position, so x values 80 through 95 all give tile 5.
TilePosition InfoTile(const ObjectInfo& info) { return {info.x >> 4, info.y >> 4}; }

// When the object has no footprint parts, the object itself is taken as the lead.
uint32_t LeadPart(uint32_t object) {
  const std::vector<uint32_t> parts = ObjectFootprint(object);
  return parts.empty() ? object : parts.front();
}

std::vector<TilePosition> FootprintWithOrigin(const ObjectInfo& info) {
  const TilePosition tile = InfoTile(info);
  std::vector<TilePosition> footprint = FootprintTiles(info.object, tile.x, tile.y);
  // The origin tile is added when the footprint does not list it, so the use-tile checks always
  // see the tile the object stands on.
  if (!Contains(footprint, tile)) footprint.push_back(tile);
  return footprint;
}

std::string ObjectNameAt(int32_t object_id) {
  const uint32_t object = ObjectById(object_id);
  ObjectInfo info;
  // An unknown id or an unreadable lead part gives an empty name.
  if (object == 0 || !ReadObjectInfo(LeadPart(object), info)) return {};
  return ObjectDisplayName(info);
}

// Cells are stored row-major as x + y * size. The ground floor (level 1) reads no floor flags,
// because IsWalkableCell treats level 1 as floored everywhere.
FloorFacts ReadFloorFacts(int32_t level, const std::vector<ObjectInfo>& lot_objects) {
  FloorFacts facts;
  facts.level = level;
  facts.size = LotSize();
  const size_t cells = static_cast<size_t>(facts.size) * static_cast<size_t>(facts.size);
  facts.walls.resize(cells);
  facts.rooms.resize(cells);
  if (level != 1) facts.floors.resize(cells);
  for (int32_t y = 0; y < facts.size; ++y) {
    for (int32_t x = 0; x < facts.size; ++x) {
      const size_t cell = static_cast<size_t>(x + y * facts.size);
      facts.walls[cell] = WallMaskAt(level, x, y);
      facts.rooms[cell] = RoomOfTile(level, x, y);
      if (level != 1) facts.floors[cell] = HasFloorAt(level, x, y) ? 1 : 0;
    }
  }
  for (const PlacedObject& placed : ListPlacedObjects()) {
    // Placed objects on another level or beyond the lot size are skipped. Negative tiles pass here
    // and are dropped later by GridFromFacts's InGrid check.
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
  // Persons on this level become flood starts at their tile.
  for (const ObjectInfo& info : lot_objects)
    if (info.is_person && info.level == level) facts.persons.push_back(InfoTile(info));
  return facts;
}

// Persons keep only their info and tile. Other objects also get their facing, footprint parts,
// footprint and use tiles, and take their function flags from the lead part when that part differs
// and can be read.
std::vector<LotThing> ReadLotThings(int32_t level, const std::vector<ObjectInfo>& lot_objects) {
  std::vector<LotThing> things;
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

ReachGrid GridFromFacts(const FloorFacts& facts) {
  ReachGrid grid;
  // The size is clamped to 0 through kMaxLotSize, and every vector is resized to size*size. Short
  // fact vectors are padded (rooms with -1, meaning no room) and long ones truncated, so later
  // indexing stays in range.
  grid.size = std::clamp(facts.size, 0, kMaxLotSize);
  grid.level = facts.level;
  const size_t cells = static_cast<size_t>(grid.size) * static_cast<size_t>(grid.size);
  grid.walls = facts.walls;
  grid.walls.resize(cells);
  grid.rooms = facts.rooms;
  grid.rooms.resize(cells, -1);
  grid.floors = facts.floors;
  grid.floors.resize(cells);
  grid.object_ids.assign(cells, 0);
  grid.occupied.assign(cells, 0);
  grid.portals.assign(cells, 0);
  grid.portal_approach.assign(cells, 0);
  grid.free_portals.assign(cells, 0);
  grid.portal_facing.assign(cells, 0);

  // emplace keeps the first facing seen for each id.
  std::unordered_map<int32_t, int32_t> facing_of;
  for (const PlacedFact& fact : facts.placed) {
    if (!InGrid(grid, fact.x, fact.y)) continue;
    const size_t cell = static_cast<size_t>(CellOf(grid, fact.x, fact.y));
    facing_of.emplace(fact.id, fact.facing);
    // The first blocking object on a cell claims its id even over a portal or standing object,
    // while portals and standing objects only fill an empty id. Windows and left-out objects leave
    // the cell untouched.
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
  // For each portal cell, the facing comes from the object holding the cell id, or 0 when it has
  // none. The portal cell and the cells in front and behind are marked as approaches. For facing
  // 2, those are directions 2 and 6.
  for (int32_t y = 0; y < grid.size; ++y) {
    for (int32_t x = 0; x < grid.size; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid, x, y));
      if (grid.portals[cell] == 0) continue;
      const auto found = facing_of.find(grid.object_ids[cell]);
      const int32_t facing = found == facing_of.end() ? 0 : found->second & 7;
      grid.portal_facing[cell] = static_cast<uint8_t>(facing);
      grid.portal_approach[cell] = 1;
      for (const int32_t direction : {facing, (facing + 4) & 7}) {
        const TilePosition next = StepInDirection(x, y, direction);
        if (InGrid(grid, next.x, next.y)) grid.portal_approach[static_cast<size_t>(CellOf(grid, next.x, next.y))] = 1;
      }
      const int32_t sides = WallBitForDirection(facing) | WallBitForDirection((facing + 4) & 7);
      // A portal is marked free when its cell has no wall bit on either the front or the back
      // side.
      grid.free_portals[cell] = (grid.walls[cell] & sides) == 0 ? 1 : 0;
    }
  }
  // Persons come first among the starts, then the entrances are appended. On the ground floor the
  // entrances are lot-entry portals; on other floors every portal cell is one.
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
  return grid;
}

ReachGrid BuildPlacementGrid(int32_t level) { return GridFromFacts(ReadFloorFacts(level, ListLotObjects())); }

// When there are entrances, only they are used as starts and persons are dropped. Without
// entrances, the persons remain as the starts.
void ApplyStartRule(ReachGrid& grid) {
  if (!grid.entrances.empty()) grid.starts = grid.entrances;
}

bool InGrid(const ReachGrid& grid, int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < grid.size && y < grid.size; }

// No bounds check is made here; callers test InGrid first.
int32_t CellOf(const ReachGrid& grid, int32_t x, int32_t y) { return x + y * grid.size; }

// Only the four straight directions have a wall bit; any other value gives 0, which blocks
// nothing.
int32_t WallBitForDirection(int32_t direction) {
  switch (direction) {
    case 0: return static_cast<int32_t>(kWallTowardXMinus);
    case 2: return static_cast<int32_t>(kWallTowardYPlus);
    case 4: return static_cast<int32_t>(kWallTowardXPlus);
    case 6: return static_cast<int32_t>(kWallTowardYMinus);
    default: return 0;
  }
}

// Priority is y decreasing, then x decreasing, then y increasing, and 4 otherwise, including the
// same cell. For a diagonal such as (2,2) to (1,1), this returns 6.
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
  // A wall on the source's side still lets a step through when either cell holds a portal.
  return grid.portals[from] != 0 || grid.portals[to] != 0;
}

bool IsWalkableCell(const ReachGrid& grid, int32_t x, int32_t y, const std::vector<uint8_t>& mask) {
  // The outer ring of cells is never walkable: on a 64-wide lot, only x and y from 1 to 62 can be.
  // Above the ground floor, a cell also needs a floor or a portal.
  if (x < 1 || y < 1 || x > grid.size - 2 || y > grid.size - 2) return false;
  const int32_t cell = CellOf(grid, x, y);
  const size_t at = static_cast<size_t>(cell);
  if (grid.occupied[at] != 0 || Masked(mask, cell) || (grid.walls[at] & kUnwalkableWallBits) != 0) return false;
  return grid.level == 1 || grid.floors[at] != 0 || grid.portals[at] != 0;
}

namespace {

// Breadth first from the starts; the children ranges only when asked for.
void Flood(const ReachGrid& grid, const std::vector<uint8_t>& mask, FloodTree& tree, bool with_children) {
  const size_t cells = static_cast<size_t>(grid.size) * static_cast<size_t>(grid.size);
  tree.reached.assign(cells, 0);
  tree.order.clear();
  tree.order.reserve(cells);
  if (with_children) {
    tree.child_begin.assign(cells, 0);
    tree.child_end.assign(cells, 0);
  }
  for (const TilePosition& start : grid.starts) {
    if (!InGrid(grid, start.x, start.y)) continue;
    const int32_t cell = CellOf(grid, start.x, start.y);
    if (tree.reached[static_cast<size_t>(cell)] != 0 || Masked(mask, cell)) continue;
    tree.reached[static_cast<size_t>(cell)] = 1;
    tree.order.push_back(cell);
  }
  for (size_t i = 0; i < tree.order.size(); ++i) {
    const int32_t from = tree.order[i];
    // The queue stores flat cells, so x and y are recovered from them.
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
  // Every cell put in the order, starts included, is added to the file-wide visit count.
  CountFloodVisits(tree.order.size());
}

}  // namespace

// The result holds 1 for each reached cell and 0 for all others, size*size entries long.
std::vector<uint8_t> ReachableCells(const ReachGrid& grid, const std::vector<uint8_t>& mask) {
  FloodTree tree;
  Flood(grid, mask, tree, false);
  return std::move(tree.reached);
}

FloodTree FloodWithTree(const ReachGrid& grid, const std::vector<uint8_t>& mask) {
  FloodTree tree;
  Flood(grid, mask, tree, true);
  return tree;
}

// Cells in different rooms, including the no-room value -1 on one side only, never count as a
// same-room step.
bool SameRoomStep(const ReachGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!InGrid(grid, x0, y0) || !InGrid(grid, x1, y1)) return false;
  if (grid.rooms[static_cast<size_t>(CellOf(grid, x0, y0))] != grid.rooms[static_cast<size_t>(CellOf(grid, x1, y1))])
    return false;
  return StepAround(grid, {x0, y0}, {x1, y1});
}

// A use tile counts when it is walkable and reached, and either no footprint tile lies within one
// tile of it or one nearby footprint tile can be stepped onto. For example, a use tile whose only
// neighbouring footprint tile is behind a wall is rejected.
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
    if (!near || steps_on) usable.push_back(use);
  }
  return usable;
}

// A person may stand on a cell the flood never marks, such as an occupied one. So a reached
// straight neighbour that can cross into the person's cell also counts.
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

// The grid is taken by value so ApplyStartRule does not change the caller's starts. Rooms with
// walkable tiles but none reached are reported as unreached, and cells with room -1 are ignored.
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

  // Persons, portals, definition names starting with "Car - ", objects off the grid or outside any
  // room, and objects without use tiles are never reported.
  for (const LotThing& thing : things) {
    if (thing.info.is_person || thing.portal) continue;
    if (thing.definition_name.rfind("Car - ", 0) == 0) continue;
    if (!InGrid(grid, thing.tile.x, thing.tile.y)) continue;
    if (grid.rooms[static_cast<size_t>(CellOf(grid, thing.tile.x, thing.tile.y))] == -1) continue;
    if (thing.use_tiles.empty()) continue;
    if (!UsableUseTiles(grid, thing.use_tiles, thing.footprint, no_mask, reached).empty()) continue;
    // An object is reported only when some use tile is walkable yet not reached. When every use
    // tile is simply unwalkable, the object is not reported.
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

// Both grids are flooded from the before grid's entrances when it has any, so a change cannot
// shift the starts. Persons reached before but not after are reported by game name.
WallCheckResult WallCheckOn(ReachGrid before, ReachGrid after, const WallCheckResult& initial,
                            const std::vector<LotThing>& things, const ThingNames& names) {
  WallCheckResult result = initial;
  LogVerbose("placement: wall check from %d entrance tiles", static_cast<int>(before.entrances.size()));
  if (!before.entrances.empty()) {
    before.starts = before.entrances;
    after.starts = before.entrances;
  }
  const std::vector<uint8_t> no_mask;
  const std::vector<uint8_t> reached_before = ReachableCells(before, no_mask);
  const std::vector<uint8_t> reached_after = ReachableCells(after, no_mask);

  for (const LotThing& thing : things) {
    if (!thing.info.is_person || !InGrid(before, thing.tile.x, thing.tile.y)) continue;
    if (PersonReached(before, reached_before, thing.tile) && !PersonReached(after, reached_after, thing.tile))
      result.shut_in.push_back(names.game(thing));
  }
  // Cells reached before but not after count as cut, unless they are now occupied, so blocked
  // tiles themselves are not counted.
  for (size_t cell = 0; cell < reached_before.size(); ++cell)
    if (reached_before[cell] != 0 && !Reached(reached_after, static_cast<int32_t>(cell)) &&
        (cell >= after.occupied.size() || after.occupied[cell] == 0))
      ++result.cut_tiles;
  for (const LotThing& thing : things) {
    if (thing.info.is_person || thing.portal) continue;
    // Objects already unusable before the change are skipped, so only objects the change makes
    // unusable are named.
    if (UsableUseTiles(before, thing.use_tiles, thing.footprint, no_mask, reached_before).empty()) {
      if (IsDevelopment())
        LogVerbose("placement: wall check skips %s (not usable now, %d use tiles)", names.display(thing).c_str(),
                   static_cast<int>(thing.use_tiles.size()));
      continue;
    }
    if (UsableUseTiles(after, thing.use_tiles, thing.footprint, no_mask, reached_after).empty())
      AddOnce(result.unusable_names, names.display(thing));
  }
  return result;
}

// Only edges toward Y minus or X minus are taken. Each is written on its own tile, and the
// opposite bit on the tile across, since CanCross reads only the source tile's wall. An edge that
// already existed changes no counts. A new edge counts when a portal on one side has its approach
// on the other: as stairs cut when either portal cell is free, and as doors closed otherwise.
WallCheckResult NewWallEdgesCheckOn(const ReachGrid& before, const std::vector<WallEdge>& edges,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  ReachGrid after = before;
  WallCheckResult counts;
  for (const WallEdge& edge : edges) {
    if (!InGrid(before, edge.x, edge.y)) continue;
    if (edge.side != kEdgeTowardYMinus && edge.side != kEdgeTowardXMinus) {
      LogLine("reach: wall edge at %d,%d with side %d left out", edge.x, edge.y, edge.side);
      continue;
    }
    const size_t tile = static_cast<size_t>(CellOf(before, edge.x, edge.y));
    const bool had = (before.walls[tile] & edge.side) != 0;
    after.walls[tile] |= edge.side;
    const TilePosition across = edge.side == kEdgeTowardYMinus ? TilePosition{edge.x, edge.y - 1}
                                                                : TilePosition{edge.x - 1, edge.y};
    // When the tile across lies off the grid, the wall stays on this tile only and nothing is
    // counted.
    if (!InGrid(before, across.x, across.y)) continue;
    const size_t other = static_cast<size_t>(CellOf(before, across.x, across.y));
    after.walls[other] |= static_cast<int32_t>(edge.side == kEdgeTowardYMinus ? kWallTowardYPlus : kWallTowardXPlus);
    if (had) continue;
    const bool closes = (before.portals[tile] != 0 && before.portal_approach[other] != 0) ||
                        (before.portals[other] != 0 && before.portal_approach[tile] != 0);
    if (!closes) continue;
    if (before.free_portals[tile] != 0 || before.free_portals[other] != 0)
      ++counts.stairs_cut;
    else
      ++counts.doors_closed;
  }
  return WallCheckOn(before, std::move(after), counts, things, names);
}

// Each blocked tile becomes occupied in the after grid. Every blocked tile that is a portal
// approach adds one closed door: blocking a door's own cell and the cell in front adds 2, and a
// tile listed twice counts twice.
WallCheckResult BlockedTilesCheckOn(const ReachGrid& before, const std::vector<TilePosition>& tiles,
                                    const std::vector<LotThing>& things, const ThingNames& names) {
  ReachGrid after = before;
  WallCheckResult counts;
  for (const TilePosition& tile : tiles) {
    if (!InGrid(before, tile.x, tile.y)) continue;
    const size_t cell = static_cast<size_t>(CellOf(before, tile.x, tile.y));
    after.occupied[cell] = 1;
    counts.doors_closed += before.portal_approach[cell];
  }
  return WallCheckOn(before, std::move(after), counts, things, names);
}

// Returns 1 when some use tile is usable, and 2 when none is usable but some use tile is walkable
// and unreached. It returns 0 otherwise, including when there are no use tiles.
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

// The door's cell and the cell opposite its direction are checked. The result is 1 when either is
// on the border, occupied, behind an unwalkable wall bit or unfloored upstairs, and blocking_id is
// then that cell's object id, which is 0 when no object holds it. The result is 0 when either cell
// is reached, and 2 otherwise.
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

// The lot objects are listed once and shared by the floor facts and the thing list, so both
// describe the same objects.
WallCheckResult CheckNewWallEdges(int32_t level, const std::vector<WallEdge>& edges) {
  const std::vector<ObjectInfo> objects = ListLotObjects();
  return NewWallEdgesCheckOn(GridFromFacts(ReadFloorFacts(level, objects)), edges, ReadLotThings(level, objects),
                             GameThingNames());
}

WallCheckResult CheckBlockedTiles(int32_t level, const std::vector<TilePosition>& tiles) {
  const std::vector<ObjectInfo> objects = ListLotObjects();
  return BlockedTilesCheckOn(GridFromFacts(ReadFloorFacts(level, objects)), tiles, ReadLotThings(level, objects),
                             GameThingNames());
}

// Unreadable objects and persons give 0. The grid is built for the object's own level.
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
  // A name is only written for result 1, and it is empty when no object holds the blocking cell.
  if (result == 1 && name != nullptr) *name = blocking_id != 0 ? ObjectNameAt(blocking_id) : std::string();
  return result;
}
