/*
 * Turns placement spots, room ids and the search's refusals into the phrases read out, and tells
 * which seat serves which object. The functions that need the game read it again on each call: the
 * selected Sim for distances, the lot's objects for names and rooms, and the game's error words
 * for refusals. DescribeSpot picks one of four phrasings by the spot's kind, and DescribeSpotLine
 * joins them. The compass helpers turn facings and tile offsets into words: CompassSector measures
 * clockwise from north, and CompassWord passes through MirrorDirection before picking the word.
 */
#include "mod/house/reach/spot_words.h"

#include <cmath>
#include <optional>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lot/rooms.h"
#include "mod/house/tools/catalog.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Empty when the selected person cannot be read, so every spot then goes without a distance
// phrase.
std::optional<TilePosition> SelectedSimTile() {
  ObjectInfo sim;
  if (!ReadObjectInfo(SelectedPerson(), sim)) return std::nullopt;
  return InfoTile(sim);
}

// Only called with a set sim. The distance is rounded to whole tiles: from (2,2) to (4,4) is about
// 2.83, read as 3 tiles south-east. A distance of 0 reads as right here, with no direction.
std::string DistancePhrase(const std::optional<TilePosition>& sim, int32_t x, int32_t y) {
  const long tiles = std::lround(TileDistance(sim->x, sim->y, x, y));
  const char* word = ModText(CompassWordId(CompassSector(sim->x, sim->y, x, y)));
  if (tiles <= 0) return ModText(kMsgRightHere);
  if (tiles == 1) return FormatString(ModText(kMsgOneTile), word);
  return FormatString(ModText(kMsgTiles2), static_cast<int64_t>(tiles), word);
}

std::string TileText(int32_t x, int32_t y) { return FormatString(ModText(kMsgTile), x, y); }

std::string WallsPhrase(int32_t wall_sides, int32_t direction) {
  const bool back = (wall_sides & kWalledBack) != 0;
  // A side bit picks the side a quarter turn from the facing, and kWalledSide wins over
  // kWalledOtherSide. The front counts only when neither the back nor a side is walled.
  const int32_t side = (wall_sides & kWalledSide) != 0   ? (direction + 2) & 7
                       : (wall_sides & kWalledOtherSide) != 0 ? (direction + 6) & 7
                                                        : -1;
  // Facing south (2) with back and other side walled, the back lies toward 6 and the side toward
  // 0, and the word between them reads north-west.
  if (back && side >= 0)
    return FormatString(ModText(kMsgCorner),
                        ModText(CompassWordId(CompassBetween(MirrorDirection((direction + 4) & 7), MirrorDirection(side)))));
  if (back) return FormatString(ModText(kMsgBackWall), CompassWord(direction + 4));
  if (side >= 0) return FormatString(ModText(kMsgBesideWall), CompassWord(side));
  if ((wall_sides & kWalledFront) != 0) return FormatString(ModText(kMsgBesideWall), CompassWord(direction));
  return ModText(kMsgAwayWalls);
}

// The thing as a use record: every tile it is used from and its footprint.
UseRecord RecordOf(const ObjectInfo& info) {
  UseRecord record;
  const TilePosition tile = InfoTile(info);
  record.id = info.id;
  // Only use_tiles, footprint, seat and position are filled here; not_sit_down and faced stay 0.
  record.use_tiles = ObjectAccessTiles(info.object, tile.x, tile.y, ObjectFacing(info.object));
  record.footprint = FootprintWithOrigin(info);
  record.seat = (info.function_flags & kSeatingFlag) != 0 ? 1 : 0;
  record.x = tile.x;
  record.y = tile.y;
  return record;
}

}  // namespace

std::vector<std::string> DescribeSpot(const PlacementSpot& spot) {
  std::vector<std::string> phrases;
  // Read once per description; without a readable selected Sim, every kind of spot leaves out its
  // distance phrase.
  const std::optional<TilePosition> sim = SelectedSimTile();
  auto add_distance = [&](int32_t x, int32_t y) {
    if (sim) phrases.push_back(DistancePhrase(sim, x, y));
  };
  // The kinds are tried in the order stairs, wall opening, slot on an object, then floor, so a
  // spot carrying several marks is described by the first one.
  if (spot.stairs != 0) {
    if (spot.stairs_up >= 0) phrases.push_back(FormatString(ModText(kMsgClimbs), CompassWord(spot.stairs_up)));
    phrases.push_back(TileText(spot.stairs_bottom_x, spot.stairs_bottom_y));
    // Stairs with stairs_up below 0 give only the bottom tile, with no climb or upper-floor
    // phrase.
    if (spot.stairs_up >= 0)
      phrases.push_back(FormatString(ModText(kMsgReachesUpperFloorTile), spot.stairs_top_x, spot.stairs_top_y));
    add_distance(spot.stairs_bottom_x, spot.stairs_bottom_y);
  } else if (spot.in_wall != 0) {
    // The rooms are named again from the lot's objects on each call.
    const std::vector<NamedRoom> rooms = BuildLotRooms(ListLotObjects());
    // CompassWord masks direction − 4 with & 7, so direction 2 gives 6, read as the north wall.
    phrases.push_back(FormatString(ModText(kMsgWallOpeningOnto), CompassWord(spot.direction - 4),
                                   PlacementRoomLabelIn(rooms, spot.room_front),
                                   PlacementRoomLabelIn(rooms, spot.room_back)));
    if (spot.first_door != 0) phrases.push_back(ModText(kMsgFirstDoorRoom));
    phrases.push_back(TileText(spot.x, spot.y));
    add_distance(spot.x, spot.y);
  } else if (spot.on_object != 0) {
    phrases.push_back(FormatString(ModText(kMsgOnName), ObjectNameAt(spot.on_object)));
    add_distance(spot.x, spot.y);
  } else {
    phrases.push_back(WallsPhrase(spot.wall_sides, spot.direction));
    phrases.push_back(FormatString(ModText(kMsgFacing), CompassWord(spot.direction)));
    // Only one relation is said, in the order meant_for, then facing_object, then next_to.
    if (spot.meant_for != 0)
      phrases.push_back(FormatString(ModText(kMsgUseSittingDown), ObjectNameAt(spot.meant_for)));
    else if (spot.facing_object != 0)
      phrases.push_back(FormatString(ModText(kMsgFacing2), ObjectNameAt(spot.facing_object)));
    else if (spot.next_to != 0)
      phrases.push_back(FormatString(ModText(kMsgNext), ObjectNameAt(spot.next_to)));
    add_distance(spot.x, spot.y);
    if (spot.cut_tiles > 0) phrases.push_back(FormatString(ModText(kMsgCutsOffTiles), spot.cut_tiles));
  }
  return phrases;
}

std::string DescribeSpotLine(const PlacementSpot& spot) {
  std::string line;
  for (const std::string& phrase : DescribeSpot(spot)) {
    if (!line.empty()) line += ", ";
    line += phrase;
  }
  return line;
}

std::string PlacementRoomLabel(int32_t room) { return PlacementRoomLabelIn(BuildLotRooms(ListLotObjects()), room); }

std::string PlacementRoomLabelIn(const std::vector<NamedRoom>& rooms, int32_t room) {
  std::string label = RoomNameById(rooms, room);
  if (!label.empty()) return label;
  RoomInfo info;
  // A room the game cannot read, such as -1, is labelled outside, the same as a real outdoor room.
  if (!ReadRoomInfo(room, &info) || info.outside) return ModText(kMsgOutside);
  return FormatString(ModText(kMsgEmptyRoomTiles), CountRoomTiles(room));
}

std::string PlacementFailureText(const PlacementArea& area) {
  // The reasons are checked in a fixed order; an unusable object without a name falls through to
  // the next reason.
  if (area.leaves_unusable > 0) {
    const std::string name = ObjectNameAt(area.unusable_id);
    if (!name.empty()) return FormatString(ModText(kMsgWouldLeaveUnusable), name);
  }
  if (area.unreachable >= 1) return ModText(kMsgNoSimCouldGet);
  if (area.blocks_door >= 1) return ModText(kMsgWouldBlockDoor);
  // An error code the game has no words for ends in the generic refusal.
  const std::string game_text = ToolErrorText(area.main_error);
  return game_text.empty() ? std::string(ModText(kMsgDoesNotFit)) : game_text;
}

std::string CompassWord(int32_t direction) { return ModText(CompassWordId(MirrorDirection(direction & 7))); }

// Relies on the eight compass message ids following kMsgNorth in order; 9 wraps to 1, north-east.
int32_t CompassWordId(int32_t index) { return kMsgNorth + (index & 7); }

int32_t CompassSector(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y) {
  // atan2(dx, −dy) puts 0° at north (y falling) and grows clockwise; working in doubles keeps
  // large differences from overflowing.
  const double degrees = std::atan2(static_cast<double>(to_x) - static_cast<double>(from_x),
                                    static_cast<double>(from_y) - static_cast<double>(to_y)) *
                         180.0 / kPi;
  // Adding 22.5 centres each 45° sector on its direction, and adding 360 keeps the value positive.
  // East from (10,10) to (15,10) is 90°, (90+382.5)/45 = 10.5, floor 10, and 10 mod 8 = 2.
  const int64_t sector = static_cast<int64_t>(std::floor((degrees + 360.0 + 22.5) / 45.0)) % 8;
  return static_cast<int32_t>(sector < 0 ? sector + 8 : sector);
}

int32_t CompassBetween(int32_t a, int32_t b) {
  // turn is b's clockwise distance from a. Up to half a circle it steps on from a, otherwise from
  // b: for (0,6) turn is 6, so the result is 6+1 = 7.
  const int32_t turn = (b - a) & 7;
  return turn <= 4 ? (a + turn / 2) & 7 : (b + (8 - turn) / 2) & 7;
}

std::string SeatPurpose(uint32_t object) {
  ObjectInfo seat;
  if (!ReadObjectInfo(object, seat) || (seat.function_flags & kSeatingFlag) == 0) return {};
  const std::vector<TilePosition> footprint = FootprintWithOrigin(seat);
  const int32_t facing = ObjectFacing(object);
  // Skips Sims, the seat itself, portals and other seats; the first sit-down object in list order
  // that the seat faces from one of its use tiles is named.
  for (const ObjectInfo& thing : ListLotObjects()) {
    if (thing.level != seat.level || thing.is_person || thing.object == object || IsPortal(thing.object) ||
        (thing.function_flags & kSeatingFlag) != 0)
      continue;
    const UseRecord record = RecordOf(thing);
    if (IsSitDownUse(thing, record.use_tiles.size()) && FacesFromUseTile(footprint, facing, record))
      return ObjectDisplayName(thing);
  }
  return {};
}

std::string SeatOfObject(uint32_t object) {
  ObjectInfo used;
  if (!ReadObjectInfo(object, used) || (used.function_flags & kSeatingFlag) != 0) return {};
  const UseRecord record = RecordOf(used);
  // Names the first seat on the same level whose footprint and facing face one of the object's use
  // tiles.
  for (const ObjectInfo& seat : ListLotObjects()) {
    if (seat.level != used.level || seat.is_person || seat.object == object ||
        (seat.function_flags & kSeatingFlag) == 0)
      continue;
    if (FacesFromUseTile(FootprintWithOrigin(seat), ObjectFacing(seat.object), record)) return ObjectDisplayName(seat);
  }
  return {};
}
