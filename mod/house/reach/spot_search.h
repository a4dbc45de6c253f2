// Where a held object can go on the floor the view shows: every candidate tile of
// every room in every facing the object can take, asked of the game's fit test, kept
// only where Sims can still use it, it blocks no door, leaves every other thing
// usable and cuts off fewer than 5 tiles; scored, described by its facts, grouped by
// room best first, with the counts of the refused tries per room.
//
// The search reads the game once into SpotSearchFacts, then searches over those
// records; the game's fit test, turn and slot tests come in as calls. One grid and
// one flood serve the whole search: a try's footprint goes into the blocked-cell
// mask and out again, and only the cells the flood reached through it are flooded
// again.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "mod/game/lists/lot_rooms.h"
#include "mod/house/reach/reach_grid.h"

// Function flags of things.
constexpr uint16_t kSeatingFlag = 0x01;
constexpr uint16_t kSurfaceFlag = 0x02;
// Appliances, electronics, miscellaneous: things used sitting down when they rest on another.
constexpr uint16_t kSitDownFlags = 0x04 | 0x08 | 0x40;
// Room flag of a thing meant for outside.
constexpr uint16_t kOutsideRoomFlag = 0x10;
// WalledSides bits: the footprint's front, one side, back and other side against walls.
constexpr int32_t kWalledFront = 1;
constexpr int32_t kWalledSide = 2;
constexpr int32_t kWalledBack = 4;
constexpr int32_t kWalledOtherSide = 8;
// A spot cutting off this many tiles of its room is refused.
constexpr int32_t kMostCutTiles = 4;
// Game error codes above this are tallied as this.
constexpr int32_t kHighestTalliedCode = 63;

struct PlacementSpot {
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;  // -1 on an object's slot
  int32_t on_object = 0;
  int32_t score = 0;
  std::vector<TilePosition> footprint;
  std::vector<TilePosition> use_tiles;
  int32_t wall_sides = 0;  // bit i: the footprint's side toward direction + 2i is against walls
  int32_t next_to = 0;
  int32_t facing_object = 0;
  int32_t meant_for = 0;
  uint8_t meant_for_taken = 0;
  int32_t cut_tiles = 0;
  uint8_t in_wall = 0;
  int32_t room_front = -1;
  int32_t room_back = -1;
  uint8_t first_door = 0;
  uint8_t stairs = 0;
  int32_t stairs_up = -1;
  int32_t stairs_bottom_x = 0;
  int32_t stairs_bottom_y = 0;
  int32_t stairs_top_x = 0;
  int32_t stairs_top_y = 0;
};

struct PlacementArea {
  int32_t room = 0;
  std::string label;
  int32_t kind = 0;  // message id of the room kind
  uint8_t preferred = 0;
  std::vector<PlacementSpot> spots;  // best first
  int32_t no_fit = 0;
  int32_t main_error = 0;
  int32_t unreachable = 0;
  int32_t blocks_door = 0;
  int32_t leaves_unusable = 0;
  int32_t unusable_id = 0;
};

// How one other thing on the floor is used.
struct UseRecord {
  int32_t id = 0;
  std::vector<TilePosition> use_tiles;  // usable before the held object is placed
  std::vector<TilePosition> footprint;  // with its own tile
  uint8_t seat = 0;
  uint8_t not_sit_down = 0;
  uint8_t faced = 0;  // a seat already faces it
  int32_t x = 0;
  int32_t y = 0;
};

// A thing resting on the held object, moving with it.
struct Rider {
  uint32_t object = 0;
  int32_t turn = 0;  // its facing less the held object's, & 7
  std::vector<FootprintPart> parts;
};

struct HeldTraitSet {
  int32_t slot_directions = 0;
  uint16_t function_flags = 0;
  uint16_t room_flags = 0;
};

struct HeldFacts {
  uint32_t object = 0;  // 0: nothing held
  int32_t id = 0;
  int32_t facing = 0;
  int32_t rotation_step = 0;
  HeldTraitSet traits;
  bool blocks = false;
  bool portal = false;
  bool door = false;
  bool moving = false;  // a lot object picked up, not a purchase
  TilePosition tile{-1, -1};
};

struct RoomRead {
  bool read = false;  // ReadRoomInfo knew the room
  bool outside = false;
};

// Everything the search reads of the game before it starts.
struct SpotSearchFacts {
  uint64_t started_ms = 0;
  int32_t level = 1;
  HeldFacts held;
  std::vector<Rider> riders;
  FloorFacts floor;
  std::vector<LotThing> things;  // the floor's listed objects
  std::vector<NamedRoom> named_rooms;
  std::map<int32_t, RoomRead> room_reads;  // every room of the floor
  std::map<int32_t, int32_t> room_tiles;   // tile counts of the rooms without a name
  std::vector<uint8_t> floors_above;       // a held portal: floor on the level above, per cell
  std::unordered_map<int32_t, uint16_t> lead_flags;  // by object id: its lead part's function flags
  bool remembered = false;  // the moved object's origin is the reference point
  TilePosition origin{-1, -1};
  bool sim_on_floor = false;
  TilePosition sim_tile;
};

// The game as the search asks it: turning the held object, its parts once turned,
// the fit test (0 fits, else the game's code, -1 when it cannot be asked) and how
// many free slots of a thing take the held object.
struct SpotSearchCalls {
  std::function<bool(int32_t facing)> turn;
  std::function<std::vector<FootprintPart>()> held_parts;
  std::function<int32_t(int32_t x, int32_t y, int32_t level)> fit;
  std::function<int32_t(int32_t object_id, int32_t x, int32_t y, int32_t level)> fitting_slots;
};

std::vector<PlacementArea> FindPlacementSpots();
// The search over facts already read; the facing the held object had is turned back
// to on every way out.
std::vector<PlacementArea> SearchSpots(const SpotSearchFacts& facts, const SpotSearchCalls& calls);
// Removes the move tool's cursor object on the way, as the search needs.
SpotSearchFacts ReadSpotSearchFacts();
// The facings tried: the current one alone for a rotation step of 0 or less.
std::vector<int32_t> SearchFacings(int32_t facing, int32_t rotation_step);

std::vector<TilePosition> RoomCandidateTiles(const ReachGrid& grid, int32_t room, bool outside, int32_t reference_x,
                                             int32_t reference_y);
void SpotsOnObject(const ReachGrid& grid, PlacementArea& area, int32_t x, int32_t y, int32_t level,
                   uint32_t held_object);
// A slot spot for each of slot_count slots of the object on (x, y), used from the
// tiles beside it that the flood reached.
void AddSlotSpots(const ReachGrid& grid, const std::vector<uint8_t>& reached, PlacementArea& area, int32_t x,
                  int32_t y, int32_t slot_count);
void StairsLanding(PlacementSpot& spot, int32_t level);
// floor_above: whether the level above has a floor on a tile of the size x size lot.
void StairsLandingOn(PlacementSpot& spot, const std::function<bool(int32_t x, int32_t y)>& floor_above,
                     int32_t size);

bool SpotOrder(const PlacementSpot& a, const PlacementSpot& b, const TilePosition& reference);
bool AreaOrder(const PlacementArea& a, const PlacementArea& b, uint16_t held_room_flags, bool moving,
               const TilePosition& reference);
double NearestSpotDistance(const PlacementArea& area, const TilePosition& reference);
// The code refused most often, the smallest of a tie; 0 without refusals.
int32_t MainError(const std::map<int32_t, int32_t>& tally);

void RememberMovedFrom(int32_t x, int32_t y, int32_t level);
// Nothing remembered (as at load).
void ForgetMovedFrom();

HeldTraitSet HeldTraits(uint32_t object);
uint16_t ObjectInfoShort(uint32_t object);
bool IsSitDownUse(const ObjectInfo& info, size_t use_tile_count);
bool IsSitDownThing(const LotThing& thing, size_t use_tile_count);
bool FacesFromUseTile(const std::vector<TilePosition>& footprint, int32_t facing, const UseRecord& record);
std::vector<int32_t> AdjacentObjectIds(const ReachGrid& grid, const std::vector<TilePosition>& footprint);
int32_t NeighbourObjectOnSide(const ReachGrid& grid, const std::vector<TilePosition>& footprint, int32_t direction);
int32_t WalledSides(const ReachGrid& grid, const std::vector<TilePosition>& footprint, int32_t direction);
// (-1, -1) when the object cannot be read.
TilePosition ObjectTile(uint32_t object);
double TileDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
