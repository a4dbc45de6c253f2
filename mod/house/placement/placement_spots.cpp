/*
 * Moves the held object between the precomputed placement areas and their spots, and in free mode
 * describes the free position by turning and moving the object in the game and asking whether it
 * fits there. Spot mode keeps area_index and spot_index in the shared Placement() record. Free
 * mode keeps free_x, free_y, free_direction, fits_here and announced_room. The beside-a-thing key
 * keeps its own nearest-first list in things and thing_index. The spot and area steppers leave
 * free mode and call GoToSpot to show the spot. SpeakWithSpotList fills the details pane with
 * ListSpots before each spoken line.
 */
#include "mod/house/placement/placement_spots.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/house/footprints.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/game/lot/rooms.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"
#include "mod/house/house_services.h"
#include "mod/house/placement/placement_state.h"
#include "mod/house/placement/placement_words.h"
#include "mod/house/reach/reach_grid.h"
#include "mod/house/reach/spot_words.h"
#include "mod/house/tools/catalog.h"
#include "mod/house/tools/move_tool.h"
#include "mod/screens/live/live_controls.h"

namespace {

// Object definitions whose names start with this prefix (rfind at position 0) are left out of
// ObjectsOnTiles.
constexpr const char* kTileCursorPrefix = "Tile Cursor";
// Only the four even directions are tried as sides of a thing.
constexpr int32_t kSideSteps[] = {0, 2, 4, 6};

bool SameTile(const TilePosition& a, const TilePosition& b) { return a.x == b.x && a.y == b.y; }

// Tiles match on coordinates alone.
bool Holds(const std::vector<TilePosition>& tiles, const TilePosition& tile) {
  return std::any_of(tiles.begin(), tiles.end(), [&](const TilePosition& t) { return SameTile(t, tile); });
}

// The lot's rooms named once for one description.
class RoomLabels {
 public:
  std::string Of(int32_t room) {
    if (!rooms_) rooms_ = BuildLotRooms(ListLotObjects());
    return PlacementRoomLabelIn(*rooms_, room);
  }

 private:
  // Empty until the first Of; DescribePlacement makes a new RoomLabels on each call, so rooms are
  // rebuilt once per description.
  std::optional<std::vector<NamedRoom>> rooms_;
};

// False when any footprint tile has a wall bit or when the room is -1, unreadable or outside.
bool AwayFromWalls(const std::vector<TilePosition>& footprint, int32_t level, int32_t room) {
  for (const TilePosition& tile : footprint)
    if (WallMaskAt(level, tile.x, tile.y) != 0) return false;
  RoomInfo info;
  return room != -1 && ReadRoomInfo(room, &info) && !info.outside;
}

// Where the lot's things are measured from: the free position, the current spot,
// the selected Sim, or the lot's corner.
TilePosition ThingsReference() {
  const PlacementState& p = Placement();
  if (p.free_mode) return {p.free_x, p.free_y};
  if (const PlacementSpot* spot = CurrentSpot()) return {spot->x, spot->y};
  ObjectInfo sim;
  if (ReadObjectInfo(SelectedPerson(), sim)) return InfoTile(sim);
  return {0, 0};
}

// The floor's things by squared distance from the reference (computed wide: game
// positions can be anything), then by id.
std::vector<int32_t> ThingsNearestFirst(uint32_t held, const std::vector<uint32_t>& parts, int32_t level) {
  const TilePosition reference = ThingsReference();
  // Pairs sort by distance, then id: with reference (5,5), id 9 at (6,5) and id 3 at (5,4) both
  // give 1, so id 3 comes first. People, other levels, the held object and its parts are skipped.
  std::vector<std::pair<int64_t, int32_t>> pairs;
  for (const ObjectInfo& thing : ListLotObjects()) {
    if (thing.is_person || thing.level != level || thing.object == held ||
        std::find(parts.begin(), parts.end(), thing.object) != parts.end())
      continue;
    const TilePosition tile = InfoTile(thing);
    const int64_t dx = int64_t{tile.x} - reference.x;
    const int64_t dy = int64_t{tile.y} - reference.y;
    pairs.emplace_back(dx * dx + dy * dy, thing.id);
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<int32_t> ids;
  ids.reserve(pairs.size());
  for (const auto& pair : pairs) ids.push_back(pair.second);
  return ids;
}

// Collects the placed entries of the target and its parts on this level; when none are found, the
// object's own tile is used.
std::vector<TilePosition> TilesOfThing(uint32_t target, const ObjectInfo& info, int32_t level) {
  const std::vector<uint32_t> parts = ObjectFootprint(target);
  std::vector<TilePosition> tiles;
  for (const PlacedObject& placed : ListPlacedObjects()) {
    if (placed.level != level) continue;
    if (placed.object == target || std::find(parts.begin(), parts.end(), placed.object) != parts.end())
      tiles.push_back({placed.tile_x, placed.tile_y});
  }
  if (tiles.empty()) tiles.push_back(InfoTile(info));
  return tiles;
}

// face is the direction back toward the thing: a step in direction 2 gives (2+4)&7 = 6.
struct BesideTile {
  TilePosition tile;
  int32_t face = 0;
};

// The tiles beside the thing, in its room, each facing it.
std::vector<BesideTile> TilesBeside(const std::vector<TilePosition>& target_tiles, int32_t level) {
  std::vector<BesideTile> found;
  // A candidate tile must be inside the lot, not part of the thing and in the same room as the
  // thing's tile it was stepped from; a tile next to two of the thing's tiles is listed twice.
  for (const TilePosition& t : target_tiles) {
    const int32_t room = RoomOfTile(level, t.x, t.y);
    for (const int32_t d : kSideSteps) {
      const TilePosition c = StepInDirection(t.x, t.y, d);
      if (!IsInnerTile(c.x, c.y) || Holds(target_tiles, c) || RoomOfTile(level, c.x, c.y) != room) continue;
      found.push_back({c, (d + 4) & 7});
    }
  }
  return found;
}

// Leaves the held object turned to facing in the game, whether or not it fits.
bool FitsTurned(const BesideTile& beside, int32_t facing, int32_t level) {
  return TurnHeldObject(facing) && CanPlaceHeldAt(beside.tile.x, beside.tile.y, level) == 0;
}

void SetFreePosition(const TilePosition& tile, int32_t facing) {
  PlacementState& p = Placement();
  p.free_x = tile.x;
  p.free_y = tile.y;
  p.free_direction = facing;
}

}  // namespace

// With no current spot, the move-tool overrides are ended instead. The object is turned only when
// the spot has a direction (>= 0).
void GoToSpot() {
  const PlacementSpot* spot = CurrentSpot();
  if (spot == nullptr) {
    EndMoveToolOverrides();
    return;
  }
  RemoveCursorObject();
  if (spot->direction >= 0) TurnHeldObject(spot->direction);
  MoveHeldObjectTo(spot->x, spot->y);
  CenterCameraOn(HeldObject());
  if (IsDevelopment())
    LogVerbose("spot %d,%d direction %d walls %x score %d, walls there %x", spot->x, spot->y, spot->direction,
               static_cast<unsigned>(spot->wall_sides), spot->score,
               static_cast<unsigned>(WallMaskAt(CurrentViewLevel(), spot->x, spot->y)));
}

// Clamps without wrapping: with 5 spots at index 4, delta +1 stays on 4. Delta 0 re-shows the
// current spot.
void StepPlacementSpot(int32_t delta) {
  PlacementState& p = Placement();
  p.free_mode = false;
  const PlacementArea* area = CurrentArea();
  if (area == nullptr) {
    Speak(ModText(kMsgDoesNotFit), false);
    return;
  }
  if (area->spots.empty()) {
    SpeakWithSpotList(DescribePlacementArea());
    return;
  }
  CurrentSpot();  // the stored index within the spots before the step
  const int64_t last = static_cast<int64_t>(area->spots.size()) - 1;
  p.spot_index = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.spot_index} + delta, 0, last));
  GoToSpot();
  SpeakWithSpotList(SpotLine());
}

// Wraps, and starts each new area at its first spot: with 3 areas at 0, delta -1 moves to area 2.
void StepPlacementArea(int32_t delta) {
  PlacementState& p = Placement();
  p.free_mode = false;
  if (p.areas.empty()) {
    Speak(ModText(kMsgDoesNotFit), false);
    return;
  }
  const int64_t count = static_cast<int64_t>(p.areas.size());
  p.spot_index = 0;
  p.area_index = static_cast<int32_t>(((int64_t{p.area_index} + delta) % count + count) % count);
  GoToSpot();
  SpeakWithSpotList(DescribePlacementArea());
}

void RepeatPlacementSpot() {
  if (Placement().free_mode) {
    const std::string text = DescribePlacement(true);
    SetDetails({text});
    Speak(text, false);
  } else if (CurrentSpot() != nullptr) {
    SpeakWithSpotList(SpotLine());
  } else {
    SpeakWithSpotList(DescribePlacementArea());
  }
}

// The nearest-first list is built once and kept across presses. The first press takes the nearest
// thing for a positive delta, otherwise the farthest; later presses wrap. An unreadable target
// clears the list so the next press rebuilds it.
void PlaceBesideNextThing(int32_t delta) {
  const uint32_t held = HeldObject();
  if (!IsHoldingSomething() || held == 0) return;
  PlacementState& p = Placement();
  const int32_t level = CurrentViewLevel();
  if (p.things.empty()) {
    p.things = ThingsNearestFirst(held, ObjectFootprint(held), level);
    p.thing_index = -1;
  }
  if (p.things.empty()) {
    Speak(ModText(kMsgNoObjectsHere), false);
    return;
  }
  const int64_t count = static_cast<int64_t>(p.things.size());
  if (p.thing_index < 0)
    p.thing_index = delta > 0 ? 0 : static_cast<int32_t>(count - 1);
  else
    p.thing_index = static_cast<int32_t>(((int64_t{p.thing_index} + delta) % count + count) % count);
  const uint32_t target = ObjectById(p.things[static_cast<size_t>(p.thing_index)]);
  ObjectInfo info;
  if (!ReadObjectInfo(target, info)) {
    p.things.clear();
    Speak(ModText(kMsgNoObjectsHere), false);
    return;
  }
  const std::vector<BesideTile> beside = TilesBeside(TilesOfThing(target, info, level), level);
  RemoveCursorObject();
  bool placed = false;
  // The first pass tries every side facing the thing; the second tries each side's other facings
  // in steps of 2.
  for (const BesideTile& b : beside) {
    if (FitsTurned(b, b.face, level)) {
      SetFreePosition(b.tile, b.face);
      placed = true;
      break;
    }
  }
  for (size_t i = 0; !placed && i < beside.size(); ++i) {
    for (int32_t turn = 0; turn < 8 && !placed; turn += 2) {
      const int32_t facing = (beside[i].face + turn) & 7;
      if (FitsTurned(beside[i], facing, level)) {
        SetFreePosition(beside[i].tile, facing);
        placed = true;
      }
    }
  }
  // A thing with every side taken still gets the object on its first side: the
  // description then says why it does not fit there.
  if (!placed && !beside.empty()) SetFreePosition(beside.front().tile, beside.front().face);
  // With no tile beside the thing, free mode still starts from the old free position.
  p.free_mode = true;
  const std::string line = FormatString(ModText(kMsgBeside), ObjectDisplayName(info)) + ": " + DescribePlacement(true);
  SetDetails({line});
  Speak(line, false);
}

// Turns and moves the held object in the game to the free position before describing it. This sets
// fits_here, centres the camera and updates announced_room. The room is said when forced or
// changed, and the previous room only on an unforced change from a known room.
std::string DescribePlacement(bool force_room) {
  PlacementState& p = Placement();
  const int32_t level = CurrentViewLevel();
  const uint32_t held = HeldObject();
  RemoveCursorObject();
  TurnHeldObject(p.free_direction);
  FreePositionFacts facts;
  facts.code = CanPlaceHeldAt(p.free_x, p.free_y, level);
  p.fits_here = facts.code == 0;
  MoveHeldObjectTo(p.free_x, p.free_y);
  CenterCameraOn(held);
  const std::vector<TilePosition> footprint = FootprintTiles(held, p.free_x, p.free_y);
  if (facts.code != 0) {
    facts.error = ToolErrorText(facts.code);
    facts.runs_into = ObjectsOnTiles(footprint, level, held);
  }
  RoomLabels labels;
  const int32_t room = RoomOfTile(level, p.free_x, p.free_y);
  if (force_room || room != p.announced_room) {
    facts.room_said = true;
    if (p.announced_room >= 0 && !force_room) facts.previous_room = labels.Of(p.announced_room);
    facts.current_room = labels.Of(room);
    p.announced_room = room;
  }
  facts.wall_mask = WallMaskAt(level, p.free_x, p.free_y);
  if (WallSideWords(facts.wall_mask).empty()) facts.away_from_walls = AwayFromWalls(footprint, level, room);
  facts.direction = p.free_direction;
  // A fitting door or window with a wall on its back side names the rooms on its two sides; behind
  // is one step in the opposite direction.
  if (facts.code == 0 && IsPortal(held) && (facts.wall_mask & BackWallBit(p.free_direction)) != 0) {
    const TilePosition behind = StepInDirection(p.free_x, p.free_y, (p.free_direction + 4) & 7);
    facts.door_in_wall = true;
    facts.door_room = labels.Of(room);
    facts.behind_room = labels.Of(RoomOfTile(level, behind.x, behind.y));
  }
  facts.toward = ObjectsOnTiles(FrontTiles(footprint, p.free_direction, level), level, held);
  facts.x = p.free_x;
  facts.y = p.free_y;
  return FreePositionText(facts);
}

// Empty when there is no current spot.
std::string SpotLine() {
  const PlacementSpot* spot = CurrentSpot();
  if (spot == nullptr) return {};
  return SpotLineText(Placement().spot_index, CurrentArea()->spots.size(), DescribeSpotLine(*spot));
}

std::string DescribePlacementArea() {
  const PlacementArea* area = CurrentArea();
  if (area == nullptr) return {};
  // An area without spots names its failure instead of a spot line.
  if (area->spots.empty()) return AreaLineText(area->label, 0, PlacementFailureText(*area), {});
  return AreaLineText(area->label, area->spots.size(), {}, SpotLine());
}

std::vector<std::string> ListSpots() {
  SpotListFacts facts;
  CatalogProduct product;
  if (IsPlacingPurchase() && HeldProduct(product)) facts.product_line = ProductLine(product, MoneyText(product.price));
  const PlacementArea* area = CurrentArea();
  if (area != nullptr) {
    facts.has_area = true;
    facts.label = area->label;
    facts.spot_count = area->spots.size();
    if (const PlacementSpot* spot = CurrentSpot()) {
      facts.has_spot = true;
      facts.spot_index = Placement().spot_index;
      facts.spot_phrases = DescribeSpot(*spot);
      facts.footprint = spot->footprint;
      facts.tile = {spot->x, spot->y};
      facts.use_tile_count = spot->use_tiles.size();
    } else {
      facts.failure = PlacementFailureText(*area);
    }
    facts.no_fit = area->no_fit;
    facts.unreachable = area->unreachable;
    facts.blocks_door = area->blocks_door;
    facts.leaves_unusable = area->leaves_unusable;
    // Only error codes of 1 or more are put into words.
    if (area->main_error >= 1) facts.main_error = ToolErrorText(area->main_error);
  }
  return SpotListLines(facts);
}

// Lists names in tile order, each name once, joined by commas, as in Chair, Table. Skipped are the
// held object and its parts, unreadable objects, system objects and cursor objects.
std::string ObjectsOnTiles(const std::vector<TilePosition>& tiles, int32_t level, uint32_t held) {
  if (tiles.empty()) return {};
  const std::vector<uint32_t> held_parts = ObjectFootprint(held);
  const std::vector<PlacedObject> placed = ListPlacedObjects();
  std::vector<std::string> names;
  for (const TilePosition& tile : tiles) {
    for (const PlacedObject& object : placed) {
      if (object.level != level || object.tile_x != tile.x || object.tile_y != tile.y) continue;
      if (object.object == held ||
          std::find(held_parts.begin(), held_parts.end(), object.object) != held_parts.end())
        continue;
      ObjectInfo info;
      if (!ReadObjectInfo(object.object, info) || IsSystemObject(object.object) ||
          IsA(object.object, "cXCursorObject") || ObjectDefinitionName(info).rfind(kTileCursorPrefix, 0) == 0)
        continue;
      const std::string name = ObjectDisplayName(info);
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Takes the next tile in the facing direction from each footprint tile, keeping it only when it
// lies outside the footprint and in the same room.
std::vector<TilePosition> FrontTiles(const std::vector<TilePosition>& tiles, int32_t facing, int32_t level) {
  std::vector<TilePosition> front;
  for (const TilePosition& tile : tiles) {
    const TilePosition next = StepInDirection(tile.x, tile.y, facing);
    if (!Holds(tiles, next) && RoomOfTile(level, next.x, next.y) == RoomOfTile(level, tile.x, tile.y))
      front.push_back(next);
  }
  return front;
}

std::string SpotFootprintText(const PlacementSpot& spot) { return FootprintText(spot.footprint); }

// The details pane is filled before speaking, so it matches the spoken line.
void SpeakWithSpotList(const std::string& text) {
  SetDetails(ListSpots());
  Speak(text, false);
}
