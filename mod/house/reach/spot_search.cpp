/*
 * Finds and scores the spots on the viewed floor where the object the player holds could be placed
 * or moved, one result area per room. ReadSpotSearchFacts reads the game once into
 * SpotSearchFacts, and SearchSpots runs a Search over those facts, reaching the game only through
 * SpotSearchCalls to turn the held object, read its parts and test a fit. Search floods the floor
 * once as a tree, then for each facing and candidate tile masks the footprint and finds the cells
 * cut off by patching that tree instead of flooding again. It then keeps the spots that leave
 * every used object reachable, scores them and sorts the spots and areas. The tile a moved object
 * was picked up from is kept in file-wide state between searches.
 */
#include "mod/house/reach/spot_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>

#include "mod/core/clock.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lot/rooms.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/move_tool.h"

namespace {

// The tile and level a moved object was picked up from; x of -1 means none is remembered.
// RememberMovedFrom sets it and ForgetMovedFrom clears it. ReadSpotSearchFacts clears x and y when
// a purchase is being placed, and reads the tile only for a move on the same level.
struct MovedFrom {
  int32_t x = -1;
  int32_t y = -1;
  int32_t level = 0;
};
// Outlives every search; only the functions of this file touch it.
MovedFrom g_moved_from;

// Bit k of inside_ and steps_out_, and offsets_[k], stand for kStraightDirections[k]; k ^ 2 is the
// opposite index (0 and 2 pair directions 0 and 4, while 1 and 3 pair directions 2 and 6).
constexpr int32_t kStraightDirections[4] = {0, 2, 4, 6};
// Outdoors only the tiles near the reference point or near a room are tried.
constexpr int64_t kOutdoorReach = 8;
// Steps go in eight directions and through walls; the step table is int8_t and uses 6 for anything
// farther.
constexpr int8_t kNearRoomSteps = 5;
// Lets an area without spots compare as farthest in AreaOrder.
constexpr double kNoSpotDistance = 1e9;
// Object kinds of the slot directions that make an object used from around it.
constexpr int32_t kAroundSlotBits = 0x08 | 0x10 | 0x20;
// Scores.
constexpr int32_t kSlotSpotScore = 10;
// The first two scores apply only to a portal set into a wall: a first door joining two rooms
// scores 120, a later door joining rooms scores 20, and one with the same room on both sides
// scores 0.
constexpr int32_t kFirstDoorScore = 100;
constexpr int32_t kJoinsRoomsScore = 20;
// Given per usable access tile, only to held objects used from around them.
constexpr int32_t kPerUseTileScore = 2;
constexpr int32_t kCornerScore = 15;
constexpr int32_t kBackToWallScore = 10;
constexpr int32_t kSlotBackToWallScore = 30;
constexpr int32_t kSlotBesideWallScore = 5;
constexpr int32_t kMeantForScore = 60;
constexpr int32_t kMeantForTakenScore = 15;
constexpr int32_t kFacingSurfaceScore = 40;
constexpr int32_t kSharedFunctionScore = 5;
// Caps the shared-function bonus at 2 neighbours, so it adds at most 10 points.
constexpr size_t kMostSharedNeighbours = 2;
// Taken off once for every cut-off tile of the spot's room that is not under the footprint.
constexpr int32_t kCutTilePenalty = 15;
// Taken off for a footprint tile on a portal approach and again for each straight neighbour on
// one, so a single tile can lose up to 25 points.
constexpr int32_t kApproachPenalty = 5;
// Part offsets and slot reaches a moved access tile stays exact for (in tiles and
// sixteenths), and the grain of slot positions that keeps it exact.
constexpr int64_t kExactOffset = 1 << 15;
// A value passes only when it is a whole multiple of 1/256: 0.5 gives 128 and passes, 0.001 gives
// 0.256 and fails.
constexpr double kExactGrain = 256;

// Matches on x and y only, by a linear scan.
bool Has(const std::vector<TilePosition>& tiles, const TilePosition& tile) {
  return std::any_of(tiles.begin(), tiles.end(), [&](const TilePosition& t) { return t.x == tile.x && t.y == tile.y; });
}

// In 32-bit wrap-around, as the footprint geometry adds offsets.
TilePosition Moved(const TilePosition& offset, int32_t x, int32_t y) {
  // The sums are done unsigned so that overflow wraps instead of being undefined signed overflow.
  return {static_cast<int32_t>(static_cast<uint32_t>(offset.x) + static_cast<uint32_t>(x)),
          static_cast<int32_t>(static_cast<uint32_t>(offset.y) + static_cast<uint32_t>(y))};
}

// Keeps the order of the offsets, so a moved footprint lists its tiles in the same order as at (0,
// 0).
std::vector<TilePosition> MovedAll(const std::vector<TilePosition>& offsets, int32_t x, int32_t y) {
  std::vector<TilePosition> tiles;
  tiles.reserve(offsets.size());
  for (const TilePosition& offset : offsets) tiles.push_back(Moved(offset, x, y));
  return tiles;
}

// Leaves out the one-tile border: on a 64-tile lot, x and y run from 1 to 62.
bool IsInner(int32_t size, int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= size - 2 && y <= size - 2; }

// Access tiles worked out at (0, 0) and moved to a candidate equal those worked out
// there when every sum on the way is exact: a straight facing, straight slot
// directions, and part offsets and slot positions of moderate size on a fine grain.
bool AccessMovesExactly(const std::vector<FootprintPart>& parts, int32_t facing) {
  // An odd facing is diagonal; such shapes work out their access tiles again at every candidate.
  if ((facing & 1) != 0) return false;
  for (const FootprintPart& part : parts) {
    if (std::llabs(part.offset.x) > kExactOffset || std::llabs(part.offset.y) > kExactOffset) return false;
    for (const FootprintSlot& slot : part.slots) {
      // 0xAA holds bits 1, 3, 5 and 7; a slot with any of these set is refused.
      if ((slot.directions & 0xAA) != 0) return false;
      for (const double value : {slot.along, slot.against}) {
        if (!std::isfinite(value) || std::fabs(value) > kExactOffset) return false;
        // Also rejects a value that is not on the grain, even when it is finite and small.
        if (value * kExactGrain != std::round(value * kExactGrain)) return false;
      }
    }
  }
  return true;
}

// The held object's tiles in one facing, read once and moved to each candidate.
struct HeldShape {
  // The facing the parts were read in; AccessAt passes it on when access tiles are worked out
  // again.
  int32_t facing = 0;
  std::vector<FootprintPart> parts;
  std::vector<TilePosition> footprint;  // at (0, 0)
  bool access_moves = false;
  std::vector<TilePosition> access;  // at (0, 0) when it moves exactly

  // Built once per facing in Run, after the held object has been turned, so the parts read match
  // that facing.
  HeldShape(std::vector<FootprintPart> read, int32_t turned_to) : facing(turned_to), parts(std::move(read)) {
    footprint = FootprintFromParts(parts, 0, 0);
    access_moves = AccessMovesExactly(parts, facing);
    if (access_moves) access = AccessTilesFromParts(parts, 0, 0, facing);
  }
  std::vector<TilePosition> FootprintAt(int32_t x, int32_t y) const { return MovedAll(footprint, x, y); }
  std::vector<TilePosition> AccessAt(int32_t x, int32_t y) const {
    // Without exact moves, the access tiles are worked out from the parts at every candidate.
    return access_moves ? MovedAll(access, x, y) : AccessTilesFromParts(parts, x, y, facing);
  }
};

// The held object is turned back to its facing on every way out of the search.
class FacingRestore {
 public:
  // Holds calls by reference, so the calls must outlive it.
  FacingRestore(const SpotSearchCalls& calls, int32_t facing) : calls_(calls), facing_(facing) {}
  ~FacingRestore() { Restore(); }
  FacingRestore(const FacingRestore&) = delete;
  FacingRestore& operator=(const FacingRestore&) = delete;
  // Runs once: an explicit call in Run and the destructor on any other way out share the done_
  // flag.
  void Restore() {
    if (done_) return;
    done_ = true;
    // A missing turn call or a failed turn is only logged; the search goes on.
    if (!calls_.turn || !calls_.turn(facing_)) LogLine("placement: cannot turn back to %d", facing_);
  }

 private:
  const SpotSearchCalls& calls_;
  int32_t facing_ = 0;
  bool done_ = false;
};

// Measured from the spot's origin tile only, not from its footprint.
double SpotDistance(const PlacementSpot& spot, const TilePosition& reference) {
  return TileDistance(spot.x, spot.y, reference.x, reference.y);
}

// The tile of a footprint farthest toward a straight direction; the first tile for
// a diagonal or a tie.
TilePosition FarthestToward(const std::vector<TilePosition>& footprint, int32_t direction) {
  // Needs a non-empty footprint because of front(). Direction 0 takes the smallest x, 2 the
  // largest y, 4 the largest x and 6 the smallest y; strict comparisons keep the earlier tile on a
  // tie.
  TilePosition best = footprint.front();
  for (const TilePosition& tile : footprint) {
    switch (direction) {
      case 0: if (tile.x < best.x) best = tile; break;
      case 2: if (tile.y > best.y) best = tile; break;
      case 4: if (tile.x > best.x) best = tile; break;
      case 6: if (tile.y < best.y) best = tile; break;
      default: break;
    }
  }
  return best;
}

// Counts the free slots of the object with this id on which CanPlaceHeldOnSlot returns 0 at the
// tile; an id with no object gives 0.
int32_t FittingSlotCount(int32_t object_id, int32_t x, int32_t y, int32_t level) {
  const uint32_t object = ObjectById(object_id);
  if (object == 0) return 0;
  int32_t count = 0;
  for (const int32_t slot : FreeSlotsForHeld(object))
    if (CanPlaceHeldOnSlot(x, y, level, object, slot) == 0) ++count;
  return count;
}

// One search over its facts.
class Search {
 public:
  // Keeps facts and calls by reference; Run fills member state without clearing it, so each Search
  // runs once.
  Search(const SpotSearchFacts& facts, const SpotSearchCalls& calls) : facts_(facts), calls_(calls) {}
  std::vector<PlacementArea> Run();

 private:
  void BaseFlood();
  void MakeRecords();
  void MakeAreas();
  void Try(size_t area, int32_t x, int32_t y, const HeldShape& shape, bool first_pass);
  void Evaluate(PlacementArea& area, PlacementSpot& spot, const HeldShape& shape);
  void NumberTree();
  bool UnderMasked(int32_t cell) const;
  bool NothingCutOff(uint64_t& visits);
  void CutOff();
  void Restore();
  void TouchedRecords(const std::vector<TilePosition>& footprint);
  void Score(PlacementSpot& spot) const;
  void SortSpots(std::vector<PlacementSpot>& spots) const;
  void Finish();
  bool ReadsOutside(int32_t room) const;
  bool ReadsIndoors(int32_t room) const;
  uint16_t LeadFlags(int32_t id) const;

  const SpotSearchFacts& facts_;
  const SpotSearchCalls& calls_;
  // Built from facts_.floor in Run, with the start rule applied before any flood.
  ReachGrid grid_;
  // Whether the held object carries the seating flag; this enables the seat-facing tests and the
  // meant-for scoring.
  bool held_seat_ = false;
  // Distances for sorting, and the outdoor candidate box, are measured from this tile.
  TilePosition reference_;
  // The room of the move's first reference tile, only when the held object is moving and that tile
  // is inner; otherwise -1.
  int32_t origin_room_ = -1;

  // The flood with nothing masked; every try is measured against it.
  FloodTree base_;
  // Fixed for the search, per cell: walkable with nothing masked, the straight
  // neighbours inside the lot and the steps toward them that may be taken (bit k for
  // kStraightDirections[k]), and the cell offsets of those neighbours.
  std::vector<uint8_t> walkable_;
  // A bit is set only when the neighbour lies in the grid, so adding offsets_[k] never wraps into
  // another row or leaves the array.
  std::vector<uint8_t> inside_;
  // A bit is set when CanCross allows the step from this cell toward that neighbour.
  std::vector<uint8_t> steps_out_;
  // Filled by BaseFlood as {-1, size, 1, -size}: direction 0 is x - 1, 2 is y + 1, 4 is x + 1 and
  // 6 is y - 1.
  int32_t offsets_[4] = {};
  // The base flood's tree numbered in preorder: a cell's descendants are the cells
  // numbered from its own number to below its number plus its subtree's size.
  std::vector<int32_t> preorder_;
  // Size of each cell's subtree, counting the cell itself; cells the flood did not reach keep 1
  // and preorder 0.
  std::vector<int32_t> subtree_;
  // A try: the mask, the cells reached through it (cut), those reached again, and
  // the flood after the try (the base flood less the lost cells).
  std::vector<uint8_t> mask_;
  // Starts as a copy of base_.reached; a try clears its lost cells, and Restore sets them again.
  std::vector<uint8_t> after_;
  // Set only on cells in cut_, so Restore clears it by walking cut_ rather than the whole grid.
  std::vector<uint8_t> in_cut_;
  std::vector<uint8_t> again_;
  // Only the cells this try newly set in mask_, so duplicate footprint tiles are masked and
  // unmasked once.
  std::vector<int32_t> masked_;
  // Scratch lists kept between tries so their storage is reused.
  std::vector<int32_t> cut_;
  std::vector<int32_t> lost_;
  std::vector<int32_t> stack_;
  std::vector<int32_t> queue_;

  // Use records and, per cell, the records with a use tile there.
  std::vector<UseRecord> records_;
  // Laid out so that record_cells_[begin[c] .. begin[c + 1]) holds the records with a use tile on
  // cell c, in record order; it has one entry more than the grid has cells.
  std::vector<int32_t> record_cells_begin_;
  std::vector<int32_t> record_cells_;
  // A record already added in the current try carries the current stamp_, so nothing has to be
  // cleared between tries.
  std::vector<uint64_t> record_stamp_;
  uint64_t stamp_ = 0;
  std::vector<int32_t> touched_;

  // Portals per room id; a portal counts for its own room and, when different, for the room behind
  // it. The key -1 can appear.
  std::map<int32_t, int32_t> door_counts_;
  std::vector<PlacementArea> areas_;
  // Candidate tiles per area; this list and tallies_ line up with areas_ by index until Finish
  // sorts areas_.
  std::vector<std::vector<TilePosition>> candidates_;
  // Per area, how often each refusal code of the fit test came back.
  std::vector<std::map<int32_t, int32_t>> tallies_;
};

// The order matters: the grid and flood come first, records need the flood, areas need reference_,
// and Finish runs after the held object is turned back.
std::vector<PlacementArea> Search::Run() {
  const HeldFacts& held = facts_.held;
  grid_ = GridFromFacts(facts_.floor);
  ApplyStartRule(grid_);
  held_seat_ = (held.traits.function_flags & kSeatingFlag) != 0;
  BaseFlood();
  MakeRecords();

  // Counts the portals standing in each room. For a portal cell in room 3 facing 2, the cell
  // behind is one step toward (2 - 4) & 7 = 6; when that cell is in room 5, both room 3 and room 5
  // get one count.
  for (int32_t y = 0; y < grid_.size; ++y) {
    for (int32_t x = 0; x < grid_.size; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid_, x, y));
      if (grid_.portals[cell] == 0) continue;
      ++door_counts_[grid_.rooms[cell]];
      const TilePosition back = StepInDirection(x, y, (grid_.portal_facing[cell] - 4) & 7);
      if (!InGrid(grid_, back.x, back.y)) continue;
      const int32_t room = grid_.rooms[static_cast<size_t>(CellOf(grid_, back.x, back.y))];
      if (room != grid_.rooms[cell]) ++door_counts_[room];
    }
  }

  // Prefers the remembered pick-up tile on this floor over the object's current tile.
  const TilePosition first_reference = facts_.remembered ? facts_.origin : held.tile;
  if (held.moving && IsInner(grid_.size, first_reference.x, first_reference.y))
    origin_room_ = grid_.rooms[static_cast<size_t>(CellOf(grid_, first_reference.x, first_reference.y))];
  // The reference is the remembered origin, else the selected Sim's tile on this floor, else the
  // lot's centre, for example (32, 32) on a 64-tile lot.
  if (facts_.remembered)
    reference_ = facts_.origin;
  else if (facts_.sim_on_floor)
    reference_ = facts_.sim_tile;
  else
    reference_ = {grid_.size / 2, grid_.size / 2};
  MakeAreas();

  {
    // Set up before the first turn, so the held object gets its facing back even if a later step
    // throws.
    FacingRestore restore(calls_, held.facing);
    const std::vector<int32_t> facings = SearchFacings(held.facing, held.rotation_step);
    for (size_t k = 0; k < facings.size(); ++k) {
      const int32_t facing = facings[k];
      // A facing the object cannot take is skipped, and nothing is counted for it.
      if (!calls_.turn || !calls_.turn(facing)) {
        LogLine("placement: cannot turn to %d", facing);
        continue;
      }
      const HeldShape shape(calls_.held_parts ? calls_.held_parts() : std::vector<FootprintPart>{}, facing);
      // Slot spots are added only in the first facing, which is the held object's own facing, so
      // each occupied candidate yields them once.
      for (size_t a = 0; a < areas_.size(); ++a)
        for (const TilePosition& tile : candidates_[a]) Try(a, tile.x, tile.y, shape, k == 0);
    }
    // Turns the object back before Finish, so the time logged there includes the turn.
    restore.Restore();
  }
  Finish();
  return std::move(areas_);
}

// Floods once with an all-zero mask and keeps the flood tree, then records per cell the
// walkability and the steps that the tries reuse.
void Search::BaseFlood() {
  const int32_t size = grid_.size;
  const size_t cells = static_cast<size_t>(size) * static_cast<size_t>(size);
  mask_.assign(cells, 0);
  base_ = FloodWithTree(grid_, mask_);
  after_ = base_.reached;
  in_cut_.assign(cells, 0);
  again_.assign(cells, 0);
  walkable_.assign(cells, 0);
  inside_.assign(cells, 0);
  steps_out_.assign(cells, 0);
  // Written as neighbour offsets in cell numbers for kStraightDirections in order.
  const int32_t offsets[4] = {-1, size, 1, -size};
  std::copy(std::begin(offsets), std::end(offsets), offsets_);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid_, x, y));
      // Judged with the all-zero mask; tries test their own mask separately.
      walkable_[cell] = IsWalkableCell(grid_, x, y, mask_) ? 1 : 0;
      for (int32_t k = 0; k < 4; ++k) {
        const TilePosition next = StepInDirection(x, y, kStraightDirections[k]);
        if (!InGrid(grid_, next.x, next.y)) continue;
        inside_[cell] = static_cast<uint8_t>(inside_[cell] | 1 << k);
        if (CanCross(grid_, x, y, next.x, next.y)) steps_out_[cell] = static_cast<uint8_t>(steps_out_[cell] | 1 << k);
      }
    }
  }
  NumberTree();
}

// Gives each cell a preorder number so that subtree membership is a range test.
void Search::NumberTree() {
  const size_t cells = base_.reached.size();
  // Cells that are nobody's child are roots: the cells the flood started from.
  std::vector<uint8_t> is_child(cells, 0);
  subtree_.assign(cells, 1);
  preorder_.assign(cells, 0);
  for (const int32_t cell : base_.order) {
    const size_t at = static_cast<size_t>(cell);
    for (int32_t i = base_.child_begin[at]; i < base_.child_end[at]; ++i)
      is_child[static_cast<size_t>(base_.order[static_cast<size_t>(i)])] = 1;
  }
  // Children come after their parents in the flood's order: sizes from the end.
  for (size_t i = base_.order.size(); i-- > 0;) {
    const size_t at = static_cast<size_t>(base_.order[i]);
    for (int32_t c = base_.child_begin[at]; c < base_.child_end[at]; ++c)
      subtree_[at] += subtree_[static_cast<size_t>(base_.order[static_cast<size_t>(c)])];
  }
  // Roots get consecutive blocks. Within a parent numbered n, the first child gets n + 1 and each
  // later child starts after the block of the one before. For example, a root of subtree size 5
  // with children of sizes 3 and 1 gets 0, its children get 1 and 4, and the first child's two
  // children get 2 and 3. This works because the flood order numbers every parent before its
  // children.
  int32_t next_root = 0;
  for (const int32_t cell : base_.order) {
    const size_t at = static_cast<size_t>(cell);
    if (is_child[at] == 0) {
      preorder_[at] = next_root;
      next_root += subtree_[at];
    }
    int32_t next = preorder_[at] + 1;
    for (int32_t c = base_.child_begin[at]; c < base_.child_end[at]; ++c) {
      const size_t child = static_cast<size_t>(base_.order[static_cast<size_t>(c)]);
      preorder_[child] = next;
      next += subtree_[child];
    }
  }
}

// True when the cell is a reached masked cell or lies in the subtree of one; the cost grows with
// the number of masked cells.
bool Search::UnderMasked(int32_t cell) const {
  const int32_t number = preorder_[static_cast<size_t>(cell)];
  for (const int32_t masked : masked_) {
    const size_t at = static_cast<size_t>(masked);
    if (base_.reached[at] != 0 && preorder_[at] <= number && number < preorder_[at] + subtree_[at]) return true;
  }
  return false;
}

// Most tries cut nothing off: when every child of a masked cell can still be
// stepped onto from a reached cell that no masked cell leads to, every cell below
// the masked ones stays reached along the tree, and only the masked cells are lost.
bool Search::NothingCutOff(uint64_t& visits) {
  // Masked cells the base flood did not reach have no subtree and are passed over.
  for (const int32_t masked : masked_) {
    const size_t at = static_cast<size_t>(masked);
    if (base_.reached[at] == 0) continue;
    for (int32_t i = base_.child_begin[at]; i < base_.child_end[at]; ++i) {
      const int32_t child = base_.order[static_cast<size_t>(i)];
      const size_t child_at = static_cast<size_t>(child);
      // A masked child is lost anyway; its own children are checked when the loop comes to it as a
      // masked cell.
      if (mask_[child_at] != 0) continue;
      // Counts each child examined as a flood visit.
      ++visits;
      bool entered = false;
      for (int32_t k = 0; k < 4 && !entered; ++k) {
        if (((inside_[child_at] >> k) & 1) == 0) continue;
        const int32_t from = child + offsets_[k];
        const size_t from_at = static_cast<size_t>(from);
        // The neighbour at offsets_[k] steps back into the child through index k ^ 2. For k = 0
        // the neighbour is at x - 1 and must be able to step in direction 4. A neighbour below a
        // masked cell does not count, because it may be lost itself.
        entered = base_.reached[from_at] != 0 && mask_[from_at] == 0 && ((steps_out_[from_at] >> (k ^ 2)) & 1) != 0 &&
                  !UnderMasked(from);
      }
      // One child without a safe way in sends CutOff to the full recomputation.
      if (!entered) return false;
    }
  }
  return true;
}

// Makes one use record for each listed object that other Sims use, and indexes the records by the
// cells of their use tiles.
void Search::MakeRecords() {
  const HeldFacts& held = facts_.held;
  auto is_rider = [&](const LotThing& thing) {
    return std::any_of(facts_.riders.begin(), facts_.riders.end(),
                       [&](const Rider& rider) { return rider.object == thing.info.object; });
  };
  std::vector<const LotThing*> sources;
  for (const LotThing& thing : facts_.things) {
    // Leaves out persons, portals, the held object and objects whose lead is the held object, and
    // the objects riding on it.
    if (thing.info.is_person || thing.portal || thing.info.object == held.object || thing.lead == held.object ||
        is_rider(thing))
      continue;
    std::vector<TilePosition> usable =
        UsableUseTiles(grid_, thing.use_tiles, thing.footprint, mask_, base_.reached);
    // An object with no usable use tile in the base flood gets no record, so no spot can be
    // refused for cutting it off.
    if (usable.empty()) continue;
    UseRecord record;
    record.id = thing.info.id;
    record.use_tiles = std::move(usable);
    record.footprint = thing.footprint;
    // The object's own tile always counts as part of its footprint.
    if (!Has(record.footprint, thing.tile)) record.footprint.push_back(thing.tile);
    record.seat = ((thing.info.function_flags | thing.lead_function_flags) & kSeatingFlag) != 0 ? 1 : 0;
    // Stored inverted: 0 marks a sit-down thing.
    record.not_sit_down = IsSitDownThing(thing, thing.use_tiles.size()) ? 0 : 1;
    record.x = thing.tile.x;
    record.y = thing.tile.y;
    records_.push_back(std::move(record));
    // Lines up with records_ by index; the seat pass below needs each record's full, unfiltered
    // use tiles.
    sources.push_back(&thing);
  }

  // For a held seat, a non-seat record is marked faced when an existing seat other than the held
  // object already faces it from one of its use tiles. The test uses every use tile, not only the
  // usable ones.
  if (held_seat_) {
    for (size_t r = 0; r < records_.size(); ++r) {
      if (records_[r].seat != 0) continue;
      UseRecord every = records_[r];
      every.use_tiles = sources[r]->use_tiles;
      for (const LotThing& seat : facts_.things) {
        if ((seat.info.function_flags & kSeatingFlag) == 0 || seat.info.is_person || seat.info.object == held.object)
          continue;
        // A seat without a footprint is tested on its own tile.
        const std::vector<TilePosition> seat_footprint =
            seat.footprint.empty() ? std::vector<TilePosition>{seat.tile} : seat.footprint;
        if (FacesFromUseTile(seat_footprint, seat.facing, every)) {
          records_[r].faced = 1;
          break;
        }
      }
    }
  }

  // A counting sort: each count is stored one cell ahead and then summed. Counts of 2, 0 and 1 on
  // cells 0, 1 and 2 give begin = {0, 2, 2, 3}.
  const size_t cells = base_.reached.size();
  record_cells_begin_.assign(cells + 1, 0);
  for (const UseRecord& record : records_)
    for (const TilePosition& use : record.use_tiles) ++record_cells_begin_[static_cast<size_t>(CellOf(grid_, use.x, use.y)) + 1];
  for (size_t c = 0; c < cells; ++c) record_cells_begin_[c + 1] += record_cells_begin_[c];
  record_cells_.assign(static_cast<size_t>(record_cells_begin_[cells]), 0);
  // Fill cursors start at each cell's begin. Records are placed in increasing r, so each cell
  // lists its records in record order.
  std::vector<int32_t> fill(record_cells_begin_.begin(), record_cells_begin_.end() - 1);
  for (size_t r = 0; r < records_.size(); ++r)
    for (const TilePosition& use : records_[r].use_tiles)
      record_cells_[static_cast<size_t>(fill[static_cast<size_t>(CellOf(grid_, use.x, use.y))]++)] =
          static_cast<int32_t>(r);
  // stamp_ is raised before every use, so stamps of 0 never match.
  record_stamp_.assign(records_.size(), 0);
}

// Makes one area per room id of 0 or more, in ascending id order, and needs reference_ already set
// for the outdoor candidates.
void Search::MakeAreas() {
  std::set<int32_t> rooms;
  for (const int32_t room : grid_.rooms)
    if (room >= 0) rooms.insert(room);
  for (const int32_t room : rooms) {
    PlacementArea area;
    area.room = room;
    area.label = RoomNameById(facts_.named_rooms, room);
    // The kind comes from the first named room with this id.
    for (const NamedRoom& named : facts_.named_rooms) {
      if (named.room_id != room) continue;
      area.kind = named.kind;
      break;
    }
    // An unnamed room is labelled as outside when it was read as outside; otherwise it gets the
    // empty-room label with its tile count, which is 0 when the count was not read.
    if (area.label.empty()) {
      if (ReadsOutside(room)) {
        area.kind = kMsgOutside;
        area.label = ModText(kMsgOutside);
      } else {
        const auto tiles = facts_.room_tiles.find(room);
        area.label = FormatString(ModText(kMsgEmptyRoomTiles), tiles == facts_.room_tiles.end() ? 0 : tiles->second);
        area.kind = kMsgRoom;
      }
    }
    candidates_.push_back(RoomCandidateTiles(grid_, room, ReadsOutside(room), reference_.x, reference_.y));
    areas_.push_back(std::move(area));
    tallies_.emplace_back();
  }
}

// A room that could not be read is neither outside nor indoors for this and ReadsIndoors.
bool Search::ReadsOutside(int32_t room) const {
  const auto found = facts_.room_reads.find(room);
  return found != facts_.room_reads.end() && found->second.read && found->second.outside;
}

bool Search::ReadsIndoors(int32_t room) const {
  const auto found = facts_.room_reads.find(room);
  return found != facts_.room_reads.end() && found->second.read && !found->second.outside;
}

// Gives 0 for ids that ReadSpotSearchFacts did not collect, such as windows and left-out objects.
uint16_t Search::LeadFlags(int32_t id) const {
  const auto found = facts_.lead_flags.find(id);
  return found == facts_.lead_flags.end() ? 0 : found->second;
}

// One candidate in one facing. Slot spots are added first, then the fit test, then the masking and
// cut-off, the evaluation and the Restore.
void Search::Try(size_t area_index, int32_t x, int32_t y, const HeldShape& shape, bool first_pass) {
  PlacementArea& area = areas_[area_index];
  const int32_t level = facts_.level;
  const size_t cell = static_cast<size_t>(CellOf(grid_, x, y));
  if (first_pass && grid_.occupied[cell] != 0 && calls_.fitting_slots)
    AddSlotSpots(grid_, base_.reached, area, x, y, calls_.fitting_slots(grid_.object_ids[cell], x, y, level));
  // A missing fit call counts as refusal code -1.
  const int32_t code = calls_.fit ? calls_.fit(x, y, level) : -1;
  if (code != 0) {
    ++area.no_fit;
    // Codes above kHighestTalliedCode share its entry; negative codes are kept as they are.
    ++tallies_[area_index][std::min(code, kHighestTalliedCode)];
    return;
  }
  PlacementSpot spot;
  spot.x = x;
  spot.y = y;
  spot.direction = shape.facing;
  spot.footprint = shape.FootprintAt(x, y);
  masked_.clear();
  // A held object that does not block masks nothing, so after_ stays the base flood and nothing is
  // lost.
  if (facts_.held.blocks) {
    for (const TilePosition& tile : spot.footprint) {
      if (!InGrid(grid_, tile.x, tile.y)) continue;
      const size_t at = static_cast<size_t>(CellOf(grid_, tile.x, tile.y));
      if (grid_.portal_approach[at] != 0) {
        ++area.blocks_door;
        // Returns before any cell is masked, so nothing is left for Restore.
        return;
      }
    }
    for (const TilePosition& tile : spot.footprint) {
      if (!InGrid(grid_, tile.x, tile.y)) continue;
      const int32_t at = CellOf(grid_, tile.x, tile.y);
      if (mask_[static_cast<size_t>(at)] != 0) continue;
      mask_[static_cast<size_t>(at)] = 1;
      masked_.push_back(at);
    }
    // Runs only after every footprint cell is in mask_, since the cut-off tests read mask_.
    CutOff();
  }
  Evaluate(area, spot, shape);
  // Must follow every masked try, so that the next try starts from the base flood.
  Restore();
}

// The cells the base flood reached only through the masked ones are its subtrees:
// flooding again from their surviving neighbours finds which are still reached.
void Search::CutOff() {
  // Fills lost_ with the cells the base flood reached that the masked footprint now cuts off, and
  // clears them in after_.
  uint64_t visits = 0;
  cut_.clear();
  stack_.clear();
  lost_.clear();
  // Fast path: only the reached masked cells are lost; their count is added to the visits.
  if (NothingCutOff(visits)) {
    for (const int32_t cell : masked_) {
      if (base_.reached[static_cast<size_t>(cell)] == 0) continue;
      lost_.push_back(cell);
      after_[static_cast<size_t>(cell)] = 0;
    }
    CountFloodVisits(visits + masked_.size());
    return;
  }
  // Slow path: every subtree of a reached masked cell goes into cut_, found by a depth-first walk
  // over the tree's children.
  for (const int32_t cell : masked_) {
    const size_t at = static_cast<size_t>(cell);
    if (base_.reached[at] == 0 || in_cut_[at] != 0) continue;
    in_cut_[at] = 1;
    cut_.push_back(cell);
    stack_.push_back(cell);
  }
  while (!stack_.empty()) {
    const size_t from = static_cast<size_t>(stack_.back());
    stack_.pop_back();
    ++visits;
    for (int32_t i = base_.child_begin[from]; i < base_.child_end[from]; ++i) {
      const int32_t child = base_.order[static_cast<size_t>(i)];
      if (in_cut_[static_cast<size_t>(child)] != 0) continue;
      in_cut_[static_cast<size_t>(child)] = 1;
      cut_.push_back(child);
      stack_.push_back(child);
    }
  }
  // A cut cell is reached again from a neighbour the try left reached, or from one
  // reached again; the neighbour toward k steps back through direction k ^ 2.
  queue_.clear();
  for (const int32_t cell : cut_) {
    const size_t at = static_cast<size_t>(cell);
    if (mask_[at] != 0) continue;
    ++visits;
    // Masked and unwalkable cells in the cut never seed the refill, so they stay lost.
    if (walkable_[at] == 0) continue;
    for (int32_t k = 0; k < 4; ++k) {
      if (((inside_[at] >> k) & 1) == 0) continue;
      const size_t from = static_cast<size_t>(cell + offsets_[k]);
      // The neighbour must be outside the cut and reached in the base flood, so it keeps its way
      // in after the try.
      if (base_.reached[from] == 0 || in_cut_[from] != 0 || ((steps_out_[from] >> (k ^ 2)) & 1) == 0) continue;
      again_[at] = 1;
      queue_.push_back(cell);
      break;
    }
  }
  // A breadth-first fill that stays inside the cut, with queue_ growing as it goes.
  for (size_t i = 0; i < queue_.size(); ++i) {
    ++visits;
    const int32_t cell = queue_[i];
    const uint8_t out = steps_out_[static_cast<size_t>(cell)];
    for (int32_t k = 0; k < 4; ++k) {
      if (((out >> k) & 1) == 0) continue;
      const int32_t next = cell + offsets_[k];
      const size_t at = static_cast<size_t>(next);
      // Steps only onto cut cells that are walkable, unmasked and not yet reached again.
      if (in_cut_[at] == 0 || again_[at] != 0 || walkable_[at] == 0 || mask_[at] != 0) continue;
      again_[at] = 1;
      queue_.push_back(next);
    }
  }
  lost_.clear();
  // Lost cells are the cut cells nothing reached again; masked cells always end up here.
  for (const int32_t cell : cut_) {
    if (again_[static_cast<size_t>(cell)] != 0) continue;
    lost_.push_back(cell);
    after_[static_cast<size_t>(cell)] = 0;
  }
  CountFloodVisits(visits);
}

// Puts back in_cut_, again_, after_ and mask_ from the lists of this try. The fast path leaves
// cut_ empty and in_cut_ untouched.
void Search::Restore() {
  for (const int32_t cell : cut_) {
    in_cut_[static_cast<size_t>(cell)] = 0;
    again_[static_cast<size_t>(cell)] = 0;
  }
  for (const int32_t cell : lost_) after_[static_cast<size_t>(cell)] = 1;
  for (const int32_t cell : masked_) mask_[static_cast<size_t>(cell)] = 0;
  cut_.clear();
  lost_.clear();
  masked_.clear();
}

// The records a try can change: those with a use tile on the footprint (the seat
// test) or among the lost cells, in record order.
void Search::TouchedRecords(const std::vector<TilePosition>& footprint) {
  // A new stamp for each try marks the records already added.
  ++stamp_;
  touched_.clear();
  auto add = [this](size_t cell) {
    for (int32_t k = record_cells_begin_[cell]; k < record_cells_begin_[cell + 1]; ++k) {
      const size_t record = static_cast<size_t>(record_cells_[static_cast<size_t>(k)]);
      if (record_stamp_[record] == stamp_) continue;
      record_stamp_[record] = stamp_;
      touched_.push_back(static_cast<int32_t>(record));
    }
  };
  for (const TilePosition& tile : footprint)
    if (InGrid(grid_, tile.x, tile.y)) add(static_cast<size_t>(CellOf(grid_, tile.x, tile.y)));
  for (const int32_t cell : lost_) add(static_cast<size_t>(cell));
  // Sorted into record order, so Evaluate's last unusable record is the highest-numbered one.
  std::sort(touched_.begin(), touched_.end());
}

// Decides whether a masked candidate is a spot, and records why when it is not.
void Search::Evaluate(PlacementArea& area, PlacementSpot& spot, const HeldShape& shape) {
  const HeldFacts& held = facts_.held;
  const int32_t d = shape.facing;
  const size_t cell = static_cast<size_t>(CellOf(grid_, spot.x, spot.y));
  // Access tiles count only when they are unmasked, reached after the try and pass UsableUseTiles.
  spot.use_tiles = UsableUseTiles(grid_, shape.AccessAt(spot.x, spot.y), spot.footprint, mask_, after_);
  const int32_t behind = (d - 4) & 7;
  const bool wall_behind = (grid_.walls[cell] & WallBitForDirection(behind)) != 0;
  // A portal with no wall behind its tile is treated as stairs and kept even without use tiles.
  // The floor-above lookup guards both the lot bounds and the size of floors_above.
  if (held.portal && !wall_behind) {
    const int32_t size = grid_.size;
    StairsLandingOn(spot, [this, size](int32_t x, int32_t y) {
      const size_t at = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(size);
      return x >= 0 && y >= 0 && x < size && y < size && at < facts_.floors_above.size() &&
             facts_.floors_above[at] != 0;
    }, size);
  } else if (spot.use_tiles.empty()) {
    ++area.unreachable;
    return;
  }
  // Every object riding on the held one, in its turned facing at this spot, needs a usable access
  // tile.
  for (const Rider& rider : facts_.riders) {
    const std::vector<TilePosition> tiles = AccessTilesFromParts(rider.parts, spot.x, spot.y, (rider.turn + d) & 7);
    if (UsableUseTiles(grid_, tiles, spot.footprint, mask_, after_).empty()) {
      ++area.unreachable;
      return;
    }
  }

  TouchedRecords(spot.footprint);
  int32_t last_unusable = 0;
  for (const int32_t r : touched_) {
    const UseRecord& record = records_[static_cast<size_t>(r)];
    // A held seat facing a record from one of the record's use tiles keeps that record usable,
    // even when the seat stands on the tile.
    const bool seat_test = held_seat_ && FacesFromUseTile(spot.footprint, d, record);
    bool usable = seat_test;
    for (size_t i = 0; !usable && i < record.use_tiles.size(); ++i) {
      const size_t at = static_cast<size_t>(CellOf(grid_, record.use_tiles[i].x, record.use_tiles[i].y));
      usable = mask_[at] == 0 && after_[at] != 0;
    }
    // The first sit-down record faced is taken, and it is replaced by an unfaced one while the
    // current one is already faced. For example, if record 4 is faced and record 7 is not,
    // meant_for ends as 7 with meant_for_taken 0.
    if (seat_test && record.not_sit_down == 0 &&
        (spot.meant_for == 0 || (record.faced == 0 && spot.meant_for_taken != 0))) {
      spot.meant_for = record.id;
      spot.meant_for_taken = record.faced;
    }
    if (!usable) last_unusable = record.id;
  }
  // One record left unusable refuses the spot; the area remembers that record's id.
  if (last_unusable != 0) {
    ++area.leaves_unusable;
    area.unusable_id = last_unusable;
    return;
  }

  // Counts only lost cells of this area's room that lie outside the footprint.
  for (const int32_t lost : lost_)
    if (mask_[static_cast<size_t>(lost)] == 0 && grid_.rooms[static_cast<size_t>(lost)] == area.room) ++spot.cut_tiles;
  if (spot.cut_tiles > kMostCutTiles) {
    ++area.unreachable;
    return;
  }

  // A portal set into a wall is scored only on the rooms it joins; Score is not called.
  if (held.portal && wall_behind) {
    spot.in_wall = 1;
    spot.room_front = grid_.rooms[cell];
    const TilePosition back = StepInDirection(spot.x, spot.y, behind);
    spot.room_back = InGrid(grid_, back.x, back.y) ? grid_.rooms[static_cast<size_t>(CellOf(grid_, back.x, back.y))]
                                                   : -1;
    const bool differ = spot.room_front != spot.room_back;
    // Differing rooms with an outside front and an indoor back drop the spot without counting it.
    if (differ && ReadsOutside(spot.room_front) && ReadsIndoors(spot.room_back)) return;
    auto doors_of = [this](int32_t room) {
      const auto found = door_counts_.find(room);
      return found == door_counts_.end() ? 0 : found->second;
    };
    // A first door joins two rooms, at least one of which has no portal yet.
    spot.first_door = held.door && differ && (doors_of(spot.room_front) == 0 || doors_of(spot.room_back) == 0);
    spot.score = (spot.first_door != 0 ? kFirstDoorScore : 0) + (differ ? kJoinsRoomsScore : 0);
    area.spots.push_back(std::move(spot));
    return;
  }
  spot.wall_sides = WalledSides(grid_, spot.footprint, d);
  spot.facing_object = NeighbourObjectOnSide(grid_, spot.footprint, d);
  Score(spot);
  area.spots.push_back(std::move(spot));
}

// Three cases. A held object with no slot directions, or with around slots, scores 2 per access
// tile plus 15 in a corner or 10 with its back to a wall. Other slot objects score 30 with the
// back walled, else 5 beside a wall. For example, a seat with 2 access tiles in a corner, meant
// for an unfaced table and facing a surface scores 4 + 15 + 60 + 40 = 119 before neighbours and
// penalties.
void Search::Score(PlacementSpot& spot) const {
  const HeldTraitSet& traits = facts_.held.traits;
  const std::vector<int32_t> adjacent = AdjacentObjectIds(grid_, spot.footprint);
  spot.next_to = adjacent.empty() ? 0 : adjacent.front();
  const bool back = (spot.wall_sides & kWalledBack) != 0;
  const bool side = (spot.wall_sides & (kWalledSide | kWalledOtherSide)) != 0;
  int32_t score = 0;
  if (traits.slot_directions == 0 || (traits.slot_directions & kAroundSlotBits) != 0) {
    score += kPerUseTileScore * static_cast<int32_t>(spot.use_tiles.size());
    if (back) score += side ? kCornerScore : kBackToWallScore;
  } else if (back) {
    score += kSlotBackToWallScore;
  } else if (side) {
    score += kSlotBesideWallScore;
  }
  if (spot.meant_for != 0) score += spot.meant_for_taken != 0 ? kMeantForTakenScore : kMeantForScore;
  if (held_seat_ && spot.facing_object != 0 && (LeadFlags(spot.facing_object) & kSurfaceFlag) != 0)
    score += kFacingSurfaceScore;
  size_t shared = 0;
  // A neighbour counts when its lead flags share a function flag with the held object.
  for (const int32_t id : adjacent)
    if ((LeadFlags(id) & traits.function_flags) != 0) ++shared;
  score += kSharedFunctionScore * static_cast<int32_t>(std::min(shared, kMostSharedNeighbours));
  score -= kCutTilePenalty * spot.cut_tiles;
  for (const TilePosition& tile : spot.footprint) {
    if (!InGrid(grid_, tile.x, tile.y)) continue;
    if (grid_.portal_approach[static_cast<size_t>(CellOf(grid_, tile.x, tile.y))] != 0) score -= kApproachPenalty;
    // Neighbours inside the footprint are penalised too when they are on an approach.
    for (const int32_t direction : kStraightDirections) {
      const TilePosition next = StepInDirection(tile.x, tile.y, direction);
      if (InGrid(grid_, next.x, next.y) && grid_.portal_approach[static_cast<size_t>(CellOf(grid_, next.x, next.y))] != 0)
        score -= kApproachPenalty;
    }
  }
  spot.score = score;
}

// In SpotOrder's order, each spot's distance worked out once.
void Search::SortSpots(std::vector<PlacementSpot>& spots) const {
  struct Key {
    int32_t score;
    double distance;
    size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(spots.size());
  for (size_t i = 0; i < spots.size(); ++i) keys.push_back({spots[i].score, SpotDistance(spots[i], reference_), i});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.score != b.score ? a.score > b.score : a.distance < b.distance;
  });
  std::vector<PlacementSpot> sorted;
  sorted.reserve(spots.size());
  for (const Key& key : keys) sorted.push_back(std::move(spots[key.index]));
  spots = std::move(sorted);
}

// Sets each area's main error and preference, sorts the spots and areas, and logs.
void Search::Finish() {
  const HeldFacts& held = facts_.held;
  std::string tallied;
  for (size_t a = 0; a < areas_.size(); ++a) {
    PlacementArea& area = areas_[a];
    area.main_error = MainError(tallies_[a]);
    for (const auto& [code, count] : tallies_[a])
      tallied += " room " + std::to_string(area.room) + " reason " + std::to_string(code) + " x" +
                 std::to_string(count) + ";";
    SortSpots(area.spots);
    // For portals, a door area is preferred when its best spot is a first door; any other portal
    // prefers indoor rooms.
    if (held.portal) {
      area.preferred = held.door ? !area.spots.empty() && area.spots.front().first_door != 0 : ReadsIndoors(area.room);
      continue;
    }
    // A move prefers its origin room; a placement prefers rooms whose kind matches the room flags,
    // and a seat also prefers an area holding a spot meant for an unfaced object.
    bool preferred = held.moving ? area.room == origin_room_ : RoomFlagsMatchKind(area.kind, held.traits.room_flags);
    if (!held.moving && held_seat_)
      preferred = preferred || std::any_of(area.spots.begin(), area.spots.end(), [](const PlacementSpot& spot) {
                    return spot.meant_for != 0 && spot.meant_for_taken == 0;
                  });
    area.preferred = preferred ? 1 : 0;
  }
  // Stable, so equal areas keep ascending room id order.
  std::stable_sort(areas_.begin(), areas_.end(), [&](const PlacementArea& a, const PlacementArea& b) {
    return AreaOrder(a, b, held.traits.room_flags, held.moving, reference_);
  });

  size_t spots = 0;
  for (const PlacementArea& area : areas_) spots += area.spots.size();
  LogLine("placement: %d areas, %d spots on level %d in %llu ms", static_cast<int>(areas_.size()),
          static_cast<int>(spots), facts_.level, static_cast<unsigned long long>(NowMs() - facts_.started_ms));
  // The detailed refusal counts are logged only in development builds and only when no area has a
  // spot.
  if (spots == 0 && IsDevelopment()) {
    for (const PlacementArea& area : areas_)
      tallied += " [room " + std::to_string(area.room) + ": refused " + std::to_string(area.no_fit) +
                 ", blocks door " + std::to_string(area.blocks_door) + ", unusable " +
                 std::to_string(area.unreachable) + ", blocks others " + std::to_string(area.leaves_unusable) + "]";
    LogVerbose("placement: nothing fits:%s", tallied.c_str());
  }
}

}  // namespace

// Returns no areas when no object is held.
std::vector<PlacementArea> SearchSpots(const SpotSearchFacts& facts, const SpotSearchCalls& calls) {
  if (facts.held.object == 0) return {};
  Search search(facts, calls);
  return search.Run();
}

// The current facing always comes first. A step of 1 is raised to 2, so facing 6 with step 2 gives
// 6, 0, 2, 4, and a step of 3 gives three facings. A step of 0 or less gives only facing & 7.
std::vector<int32_t> SearchFacings(int32_t facing, int32_t rotation_step) {
  if (rotation_step <= 0) return {facing & 7};
  const int32_t step = std::max(rotation_step, 2);
  std::vector<int32_t> facings;
  for (int32_t k = 0; k < 8; k += step) facings.push_back((facing + k) & 7);
  return facings;
}

// Reads everything the search needs from the game; started_ms starts the timing logged by Finish.
SpotSearchFacts ReadSpotSearchFacts() {
  SpotSearchFacts facts;
  facts.started_ms = NowMs();
  const uint32_t held = HeldObject();
  if (held == 0) return facts;
  facts.level = CurrentViewLevel();
  HeldFacts& h = facts.held;
  h.object = held;
  h.moving = !IsPlacingPurchase();
  ObjectInfo info;
  const bool info_read = ReadObjectInfo(held, info);
  h.id = info_read ? info.id : 0;
  h.tile = ObjectTile(held);
  h.facing = ObjectFacing(held);
  h.rotation_step = HeldRotationStep();
  h.traits = HeldTraits(held);
  // blocks is set when TestObjectFlags1C returns false; only blocking objects mask their footprint
  // in Try.
  h.blocks = !TestObjectFlags1C(held);
  h.portal = IsPortal(held);
  h.door = h.portal && IsDoor(held);

  // A remembered origin counts only on the current level; placing a purchase forgets it.
  if (h.moving) {
    facts.remembered = g_moved_from.x >= 0 && g_moved_from.level == facts.level;
    if (facts.remembered) facts.origin = {g_moved_from.x, g_moved_from.y};
  } else {
    g_moved_from.x = -1;
    g_moved_from.y = -1;
  }
  // Riders are listed objects whose ObjectDataWord2 equals the held object's id. Their turn is
  // stored relative to the held facing, so Evaluate can turn them with each candidate facing.
  if (h.moving && info_read) {
    const TilePosition reference = facts.remembered ? facts.origin : h.tile;
    for (const ObjectInfo& thing : ListLotObjects()) {
      if (thing.is_person || ObjectDataWord2(thing.object) != info.id) continue;
      Rider rider;
      rider.object = thing.object;
      rider.turn = (ObjectFacing(thing.object) - h.facing) & 7;
      rider.parts = ReadFootprintParts(thing.object);
      if (IsDevelopment())
        LogVerbose("placement: an object on the held one moves with it (turn %d, %d use tiles here)", rider.turn,
                   static_cast<int>(AccessTilesFromParts(rider.parts, reference.x, reference.y,
                                                         (h.facing + rider.turn) & 7)
                                        .size()));
      facts.riders.push_back(std::move(rider));
    }
  }

  RemoveCursorObject();
  // One listing feeds the floor facts, the things and the named rooms.
  const std::vector<ObjectInfo> objects = ListLotObjects();
  facts.floor = ReadFloorFacts(facts.level, objects);
  facts.things = ReadLotThings(facts.level, objects);
  facts.named_rooms = BuildLotRooms(objects);
  // Reads each room id of 0 or more once. outside stays false when the read fails, and the tile
  // count is read only for unnamed rooms, which MakeAreas labels by it.
  for (const int32_t room : std::set<int32_t>(facts.floor.rooms.begin(), facts.floor.rooms.end())) {
    if (room < 0) continue;
    RoomInfo read;
    RoomRead& answer = facts.room_reads[room];
    answer.read = ReadRoomInfo(room, &read);
    answer.outside = answer.read && read.outside;
    if (RoomNameById(facts.named_rooms, room).empty()) facts.room_tiles[room] = CountRoomTiles(room);
  }
  const int32_t size = facts.floor.size;
  // Floors above are read only for portals, since only the stairs landing in Evaluate uses them.
  if (h.portal) {
    facts.floors_above.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int32_t y = 0; y < size; ++y)
      for (int32_t x = 0; x < size; ++x)
        facts.floors_above[static_cast<size_t>(x + y * size)] = HasFloorAt(facts.level + 1, x, y) ? 1 : 0;
  }
  // Reads lead flags once per placed id, leaving out windows and left-out objects.
  for (const PlacedFact& placed : facts.floor.placed) {
    if (placed.role == PlacedRole::kLeftOut || placed.role == PlacedRole::kWindow) continue;
    if (facts.lead_flags.count(placed.id) != 0) continue;
    facts.lead_flags[placed.id] = ObjectInfoShort(LeadPart(ObjectById(placed.id)));
  }
  ObjectInfo sim;
  if (ReadObjectInfo(SelectedPerson(), sim) && sim.level == facts.level) {
    facts.sim_on_floor = true;
    facts.sim_tile = InfoTile(sim);
  }
  return facts;
}

// Wires the search to the live game. The fit lambda captures the resolved test by reference, which
// is valid because SearchSpots returns before this frame ends.
std::vector<PlacementArea> FindPlacementSpots() {
  const SpotSearchFacts facts = ReadSpotSearchFacts();
  if (facts.held.object == 0) return {};
  const uint32_t held = facts.held.object;
  const HeldFitTest fit = ResolveHeldFitTest();
  SpotSearchCalls calls;
  calls.turn = [](int32_t facing) { return TurnHeldObject(facing); };
  calls.held_parts = [held] { return ReadFootprintParts(held); };
  calls.fit = [&fit](int32_t x, int32_t y, int32_t level) { return CanPlaceResolvedAt(fit, x, y, level); };
  calls.fitting_slots = &FittingSlotCount;
  return SearchSpots(facts, calls);
}

// An indoor room yields all its inner tiles. An outside room yields only inner tiles inside the
// reference box, or within 5 steps of another room's tile, counted through walls in eight
// directions.
std::vector<TilePosition> RoomCandidateTiles(const ReachGrid& grid, int32_t room, bool outside, int32_t reference_x,
                                             int32_t reference_y) {
  std::vector<TilePosition> tiles;
  const int32_t size = grid.size;
  std::vector<int8_t> steps;
  if (outside) {
    // Steps in eight directions, through walls, to the nearest tile of another room.
    steps.assign(static_cast<size_t>(size) * static_cast<size_t>(size), kNearRoomSteps + 1);
    std::vector<int32_t> queue;
    for (size_t cell = 0; cell < steps.size(); ++cell) {
      // The flood starts from every tile of a room other than this one that is not -1.
      if (grid.rooms[cell] == -1 || grid.rooms[cell] == room) continue;
      steps[cell] = 0;
      queue.push_back(static_cast<int32_t>(cell));
    }
    for (size_t i = 0; i < queue.size(); ++i) {
      const int8_t next_steps = static_cast<int8_t>(steps[static_cast<size_t>(queue[i])] + 1);
      // Cells are not expanded at 5 steps, so tiles farther away keep 6 and fail the test below.
      if (next_steps > kNearRoomSteps) continue;
      const int32_t x = queue[i] % size;
      const int32_t y = queue[i] / size;
      for (int32_t direction = 0; direction < 8; ++direction) {
        const TilePosition next = StepInDirection(x, y, direction);
        if (!InGrid(grid, next.x, next.y)) continue;
        const size_t at = static_cast<size_t>(CellOf(grid, next.x, next.y));
        if (steps[at] <= next_steps) continue;
        steps[at] = next_steps;
        queue.push_back(static_cast<int32_t>(at));
      }
    }
  }
  for (int32_t y = 1; y <= size - 2; ++y) {
    for (int32_t x = 1; x <= size - 2; ++x) {
      const size_t cell = static_cast<size_t>(CellOf(grid, x, y));
      if (grid.rooms[cell] != room) continue;
      const bool near_reference = std::llabs(static_cast<int64_t>(x) - reference_x) <= kOutdoorReach &&
                                  std::llabs(static_cast<int64_t>(y) - reference_y) <= kOutdoorReach;
      // steps is read only when outside; the short-circuit keeps the empty vector untouched for
      // indoor rooms.
      if (!outside || near_reference || steps[cell] <= kNearRoomSteps) tiles.push_back({x, y});
    }
  }
  return tiles;
}

// One identical spot per fitting slot on the object at (x, y), used from its straight neighbours
// that are reached and in the same room. With no such neighbour, each slot is counted as
// unreachable instead.
void AddSlotSpots(const ReachGrid& grid, const std::vector<uint8_t>& reached, PlacementArea& area, int32_t x,
                  int32_t y, int32_t slot_count) {
  if (slot_count <= 0 || !InGrid(grid, x, y)) return;
  const int32_t id = grid.object_ids[static_cast<size_t>(CellOf(grid, x, y))];
  std::vector<TilePosition> uses;
  for (const int32_t direction : kStraightDirections) {
    const TilePosition next = StepInDirection(x, y, direction);
    if (!InGrid(grid, next.x, next.y)) continue;
    const size_t at = static_cast<size_t>(CellOf(grid, next.x, next.y));
    if (at < reached.size() && reached[at] != 0 && SameRoomStep(grid, x, y, next.x, next.y)) uses.push_back(next);
  }
  for (int32_t slot = 0; slot < slot_count; ++slot) {
    if (uses.empty()) {
      ++area.unreachable;
      continue;
    }
    PlacementSpot spot;
    spot.x = x;
    spot.y = y;
    // Direction -1 marks a spot on an object rather than on the floor.
    spot.direction = -1;
    spot.on_object = id;
    spot.footprint = {{x, y}};
    spot.use_tiles = uses;
    spot.next_to = id;
    spot.score = kSlotSpotScore;
    area.spots.push_back(std::move(spot));
  }
}

// Floods the given grid again with an empty mask, which counts as all zero, instead of using a
// search's flood.
void SpotsOnObject(const ReachGrid& grid, PlacementArea& area, int32_t x, int32_t y, int32_t level,
                   uint32_t held_object) {
  if (held_object == 0 || !InGrid(grid, x, y)) return;
  const int32_t count = FittingSlotCount(grid.object_ids[static_cast<size_t>(CellOf(grid, x, y))], x, y, level);
  if (count > 0) AddSlotSpots(grid, ReachableCells(grid, {}), area, x, y, count);
}

// Defaults the bottom to the spot's tile and leaves stairs_up unset when no direction fits. The
// facing is tried first, then its opposite. For facing 4 and footprint (10,5),(11,5),(12,5), the
// top is (12,5), or (13,5) when (12,5) has no floor above, and the bottom is (10,5).
void StairsLandingOn(PlacementSpot& spot, const std::function<bool(int32_t x, int32_t y)>& floor_above,
                     int32_t size) {
  spot.stairs = 1;
  spot.stairs_bottom_x = spot.x;
  spot.stairs_bottom_y = spot.y;
  if (spot.footprint.empty()) return;
  for (const int32_t direction : {spot.direction & 7, (spot.direction - 4) & 7}) {
    TilePosition top = FarthestToward(spot.footprint, direction);
    if (!floor_above(top.x, top.y)) top = StepInDirection(top.x, top.y, direction);
    if (!IsInner(size, top.x, top.y) || !floor_above(top.x, top.y)) continue;
    spot.stairs_up = direction;
    spot.stairs_top_x = top.x;
    spot.stairs_top_y = top.y;
    const TilePosition bottom = FarthestToward(spot.footprint, (direction + 4) & 7);
    spot.stairs_bottom_x = bottom.x;
    spot.stairs_bottom_y = bottom.y;
    return;
  }
}

// The same rule over the game's floor above and lot size.
void StairsLanding(PlacementSpot& spot, int32_t level) {
  StairsLandingOn(spot, [level](int32_t x, int32_t y) { return HasFloorAt(level + 1, x, y); }, LotSize());
}

// The same order that SortSpots applies with precomputed keys.
bool SpotOrder(const PlacementSpot& a, const PlacementSpot& b, const TilePosition& reference) {
  if (a.score != b.score) return a.score > b.score;
  return SpotDistance(a, reference) < SpotDistance(b, reference);
}

double NearestSpotDistance(const PlacementArea& area, const TilePosition& reference) {
  double nearest = kNoSpotDistance;
  for (const PlacementSpot& spot : area.spots) nearest = std::min(nearest, SpotDistance(spot, reference));
  return nearest;
}

// Areas with spots come first, then preferred ones. When placing something without the outside
// room flag, indoor areas come next. Ties go to the area whose nearest spot is closer.
bool AreaOrder(const PlacementArea& a, const PlacementArea& b, uint16_t held_room_flags, bool moving,
               const TilePosition& reference) {
  const bool spots_a = !a.spots.empty();
  const bool spots_b = !b.spots.empty();
  if (spots_a != spots_b) return spots_a;
  if ((a.preferred != 0) != (b.preferred != 0)) return a.preferred != 0;
  if ((held_room_flags & kOutsideRoomFlag) == 0 && !moving) {
    const bool outside_a = a.kind == kMsgOutside;
    const bool outside_b = b.kind == kMsgOutside;
    if (outside_a != outside_b) return !outside_a;
  }
  return NearestSpotDistance(a, reference) < NearestSpotDistance(b, reference);
}

// Ties keep the smallest code, since the map is walked in ascending order and only a strictly
// larger count wins: {-1: 3, 2: 3, 5: 1} gives -1. An empty tally gives 0.
int32_t MainError(const std::map<int32_t, int32_t>& tally) {
  int32_t code = 0;
  int32_t most = 0;
  for (const auto& [refusal, count] : tally) {
    if (count <= most) continue;
    most = count;
    code = refusal;
  }
  return code;
}

void RememberMovedFrom(int32_t x, int32_t y, int32_t level) { g_moved_from = {x, y, level}; }
void ForgetMovedFrom() { g_moved_from = MovedFrom{}; }

// The flags stay zero when the object's info cannot be read.
HeldTraitSet HeldTraits(uint32_t object) {
  HeldTraitSet traits;
  traits.slot_directions = FootprintSlotDirections(object);
  ObjectInfo info;
  if (ReadObjectInfo(object, info)) {
    traits.function_flags = info.function_flags;
    traits.room_flags = info.room_flags;
  }
  return traits;
}

uint16_t ObjectInfoShort(uint32_t object) {
  ObjectInfo info;
  return ReadObjectInfo(object, info) ? info.function_flags : 0;
}

// Needs one or two use tiles, a nonzero ObjectDataWord2 and a sit-down flag on the object or its
// lead part.
bool IsSitDownUse(const ObjectInfo& info, size_t use_tile_count) {
  if (use_tile_count < 1 || use_tile_count > 2 || ObjectDataWord2(info.object) == 0) return false;
  return ((info.function_flags | ObjectInfoShort(LeadPart(info.object))) & kSitDownFlags) != 0;
}

// Needs one or two use tiles, a resting_on of nonzero and a sit-down flag on the thing or its
// lead.
bool IsSitDownThing(const LotThing& thing, size_t use_tile_count) {
  if (use_tile_count < 1 || use_tile_count > 2 || thing.resting_on == 0) return false;
  return ((thing.info.function_flags | thing.lead_function_flags) & kSitDownFlags) != 0;
}

// A seat record is never faced. For example, a held chair at (5,5) facing 4, with a table whose
// use tile is (5,5) and whose footprint holds (6,5), faces the table.
bool FacesFromUseTile(const std::vector<TilePosition>& footprint, int32_t facing, const UseRecord& record) {
  if (record.seat != 0) return false;
  for (const TilePosition& use : record.use_tiles) {
    if (!Has(footprint, use)) continue;
    if (Has(record.footprint, StepInDirection(use.x, use.y, facing))) return true;
  }
  return false;
}

// Occupied cells among the eight neighbours of each footprint tile, reached in the same room; each
// id is kept once, in the order first met.
std::vector<int32_t> AdjacentObjectIds(const ReachGrid& grid, const std::vector<TilePosition>& footprint) {
  std::vector<int32_t> ids;
  for (const TilePosition& tile : footprint) {
    for (int32_t direction = 0; direction < 8; ++direction) {
      const TilePosition next = StepInDirection(tile.x, tile.y, direction);
      if (!InGrid(grid, next.x, next.y)) continue;
      const size_t at = static_cast<size_t>(CellOf(grid, next.x, next.y));
      if (grid.occupied[at] == 0 || !SameRoomStep(grid, tile.x, tile.y, next.x, next.y)) continue;
      if (std::find(ids.begin(), ids.end(), grid.object_ids[at]) == ids.end()) ids.push_back(grid.object_ids[at]);
    }
  }
  return ids;
}

// The first occupied same-room cell just outside the footprint on that side, in footprint order; 0
// when none.
int32_t NeighbourObjectOnSide(const ReachGrid& grid, const std::vector<TilePosition>& footprint, int32_t direction) {
  for (const TilePosition& tile : footprint) {
    const TilePosition next = StepInDirection(tile.x, tile.y, direction);
    if (!InGrid(grid, next.x, next.y) || Has(footprint, next)) continue;
    const size_t at = static_cast<size_t>(CellOf(grid, next.x, next.y));
    if (grid.occupied[at] != 0 && SameRoomStep(grid, tile.x, tile.y, next.x, next.y)) return grid.object_ids[at];
  }
  return 0;
}

// Bit i stands for side (direction + 2i) & 7, so bit 0 is the front and bit 2 the back. A side
// counts as walled when every footprint tile on that edge has the wall bit on its own cell; a tile
// outside the grid breaks it, and a diagonal direction gives 0.
int32_t WalledSides(const ReachGrid& grid, const std::vector<TilePosition>& footprint, int32_t direction) {
  if ((direction & 1) != 0) return 0;
  int32_t sides = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t side = (direction + 2 * i) & 7;
    const int32_t bit = WallBitForDirection(side);
    bool any_edge = false;
    bool all_walled = true;
    for (const TilePosition& tile : footprint) {
      const TilePosition next = StepInDirection(tile.x, tile.y, side);
      if (Has(footprint, next)) continue;
      any_edge = true;
      if (!InGrid(grid, tile.x, tile.y) || (grid.walls[static_cast<size_t>(CellOf(grid, tile.x, tile.y))] & bit) == 0)
        all_walled = false;
    }
    if (any_edge && all_walled) sides |= 1 << i;
  }
  return sides;
}

// Gives (-1, -1) when the object's info cannot be read.
TilePosition ObjectTile(uint32_t object) {
  ObjectInfo info;
  return ReadObjectInfo(object, info) ? InfoTile(info) : TilePosition{-1, -1};
}

// Straight-line distance: (0, 0) to (3, 4) is 5.
double TileDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::hypot(static_cast<double>(x1) - static_cast<double>(x2), static_cast<double>(y1) - static_cast<double>(y2));
}
