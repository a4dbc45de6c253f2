// Where Sims can walk on one floor: a grid of what stands on each tile and which tile
// sides carry walls, flooded from the lot's entrances, and the questions answered
// from the flood (what no Sim can use, whether a room has a way in, what a planned
// wall, room or pool would cut off, whether a door just placed can be walked
// through).
//
// The game is read once per call into plain facts (FloorFacts, LotThing); the grid,
// the floods and the checks are plain functions over them. Nothing survives a call.
// ComputeReach is declared with the services the game model reaches
// (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/house/footprints.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/objects/objects.h"
#include "mod/game/reach_report.h"

// Wall side bits that make a tile unwalkable whatever else it holds.
constexpr int32_t kUnwalkableWallBits = 0x30;

// One floor level as the floods see it; cell (x, y) at x + y * size.
struct ReachGrid {
  int32_t size = 0;
  int32_t level = 0;
  std::vector<int32_t> walls;         // wall side mask
  std::vector<int32_t> object_ids;    // an object standing on the cell, 0 none
  std::vector<uint8_t> occupied;      // a blocking object stands on the cell
  std::vector<uint8_t> portals;       // a door or stairs stands on the cell
  std::vector<uint8_t> portal_approach;  // a portal cell or the cell in front of or behind one
  std::vector<uint8_t> free_portals;  // the portal has no wall on its front or back side
  std::vector<int32_t> rooms;         // -1 none
  std::vector<TilePosition> starts;
  std::vector<TilePosition> entrances;
  std::vector<uint8_t> floors;        // the tile has a floor (read on levels above 1 only)
  std::vector<uint8_t> portal_facing; // a portal cell: facing of the object the cell names
};

struct WallCheckResult {
  std::vector<std::string> unusable_names;  // usable before, not after; each once
  int32_t cut_tiles = 0;
  int32_t doors_closed = 0;
  int32_t stairs_cut = 0;
  std::vector<std::string> shut_in;  // game names of Sims reachable before, not after
};

// A wall segment a build would add: side 1 the tile's side toward y-1, 2 toward x-1.
constexpr int32_t kEdgeTowardYMinus = 1;
constexpr int32_t kEdgeTowardXMinus = 2;
struct WallEdge {
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = 0;
};

// How one placed object stands in the grid.
enum class PlacedRole : uint8_t {
  kLeftOut,   // a person, a system object or one resting on another
  kWindow,    // a portal that is no door: not in the grid
  kPortal,    // a door or stairs
  kBlocking,  // stands in the way
  kStanding,  // lets others stand on its tile
};

struct PlacedFact {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  PlacedRole role = PlacedRole::kLeftOut;
  int32_t facing = 0;
  bool lot_entry = false;  // a pedestrian or car portal of the lot
};

// What the grid of one floor is built from.
struct FloorFacts {
  int32_t size = 0;
  int32_t level = 0;
  std::vector<int32_t> walls;
  std::vector<int32_t> rooms;
  std::vector<uint8_t> floors;       // levels above 1
  std::vector<PlacedFact> placed;    // the floor's placed objects inside the lot, in the game's order
  std::vector<TilePosition> persons; // tiles of the listed persons on this floor
};

// One listed object of a floor, with what the checks ask of it.
struct LotThing {
  ObjectInfo info;
  TilePosition tile;  // InfoTile
  int32_t facing = 0;
  bool portal = false;
  uint32_t lead = 0;  // the first part of its footprint
  uint16_t lead_function_flags = 0;
  uint16_t resting_on = 0;  // id of the object it rests on
  std::string definition_name;
  std::vector<FootprintPart> parts;
  std::vector<TilePosition> footprint;  // at its tile
  std::vector<TilePosition> use_tiles;  // at its tile and facing
};

// How the checks name things; the game's names unless a test gives its own.
struct ThingNames {
  std::string (*display)(const LotThing& thing) = nullptr;
  std::string (*game)(const LotThing& thing) = nullptr;
};
ThingNames GameThingNames();

// Reads the facts of one floor; the lot's listed objects are passed in so that a
// caller reading both facts and things lists them once.
FloorFacts ReadFloorFacts(int32_t level, const std::vector<ObjectInfo>& lot_objects);
// The listed objects of the floor (persons too, without their footprints).
std::vector<LotThing> ReadLotThings(int32_t level, const std::vector<ObjectInfo>& lot_objects);
ReachGrid GridFromFacts(const FloorFacts& facts);
// The same, taking the fact layers over rather than copying them.
ReachGrid GridFromFacts(FloorFacts&& facts);

ReachGrid BuildPlacementGrid(int32_t level);
// Every caller that floods first lets the entrances, when the floor has any, replace
// the starts: the Sims' own tiles count only on a floor without entrances.
void ApplyStartRule(ReachGrid& grid);

bool InGrid(const ReachGrid& grid, int32_t x, int32_t y);
int32_t CellOf(const ReachGrid& grid, int32_t x, int32_t y);
int32_t WallBitForDirection(int32_t direction);
int32_t StepDirection(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool CanCross(const ReachGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// A mask shorter than the grid counts as zero beyond its end.
bool IsWalkableCell(const ReachGrid& grid, int32_t x, int32_t y, const std::vector<uint8_t>& mask);
std::vector<uint8_t> ReachableCells(const ReachGrid& grid, const std::vector<uint8_t>& mask);
// The same flood as a tree: the cells in the order reached, and each cell's children
// (the cells it reached) as the range child_begin .. child_end of that order.
struct FloodTree {
  std::vector<uint8_t> reached;
  std::vector<int32_t> order;
  std::vector<int32_t> child_begin;
  std::vector<int32_t> child_end;
};
FloodTree FloodWithTree(const ReachGrid& grid, const std::vector<uint8_t>& mask);
bool SameRoomStep(const ReachGrid& grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
std::vector<TilePosition> UsableUseTiles(const ReachGrid& grid, const std::vector<TilePosition>& use_tiles,
                                         const std::vector<TilePosition>& footprint, const std::vector<uint8_t>& mask,
                                         const std::vector<uint8_t>& reached);
bool PersonReached(const ReachGrid& grid, const std::vector<uint8_t>& reached, const TilePosition& cell);

// Cells taken from the flood queues since the last reset: the measure of how much
// flooding a search does.
uint64_t FloodCellVisits();
void CountFloodVisits(uint64_t visits);
void ResetFloodCellVisits();

// The checks over facts already read. A grid passed by value is a copy the check
// may change (its starts).
ReachReport ComputeReachOn(ReachGrid grid, const std::vector<LotThing>& things, const ThingNames& names);
WallCheckResult WallCheckOn(const ReachGrid& before, const ReachGrid& after, const WallCheckResult& initial,
                            const std::vector<LotThing>& things, const ThingNames& names);
WallCheckResult NewWallEdgesCheckOn(const ReachGrid& before, const std::vector<WallEdge>& edges,
                                    const std::vector<LotThing>& things, const ThingNames& names);
WallCheckResult BlockedTilesCheckOn(const ReachGrid& before, const std::vector<TilePosition>& tiles,
                                    const std::vector<LotThing>& things, const ThingNames& names);
int32_t PlacedReachOn(ReachGrid grid, const std::vector<TilePosition>& use_tiles,
                      const std::vector<TilePosition>& footprint);
// The id standing on the cell that is in the way goes to blocking_id (0 none).
int32_t DoorUseOn(ReachGrid grid, int32_t x, int32_t y, int32_t direction, int32_t& blocking_id);

WallCheckResult WallCheck(int32_t level, const ReachGrid& before, const ReachGrid& after,
                          const WallCheckResult& initial);
WallCheckResult CheckNewWallEdges(int32_t level, const std::vector<WallEdge>& edges);
WallCheckResult CheckBlockedTiles(int32_t level, const std::vector<TilePosition>& tiles);
// 1 Sims can get to the placed object to use it, 2 they cannot, 0 cannot be judged.
int32_t CheckPlacedReach(uint32_t object);
// 0 the door can be walked through, 1 something is in the way (its name in name when
// given), 2 neither side can be reached.
int32_t CheckDoorUse(int32_t x, int32_t y, int32_t direction, int32_t level, std::string* name);

std::string ObjectNameAt(int32_t object_id);
uint32_t LeadPart(uint32_t object);
std::vector<TilePosition> FootprintWithOrigin(const ObjectInfo& info);
TilePosition InfoTile(const ObjectInfo& info);
