/*
 * DescribeRoom picks a tile (build cursor, then house-map cursor, then the selected Sim), finds
 * its room and builds lines. The lines give the room's size and extent, each door and window in
 * its walls with the room it leads to, and the objects along each wall and in the middle. Every
 * line goes to the details list, but only the lines up to the doors and windows are spoken,
 * followed by a hint. Walls are named through WallSideTable, indexed north, east, south, west;
 * WallSideOfDirection maps an eight-way direction onto it, and ThingSide picks a side from the
 * wall masks of an object's tiles.
 */
#include "mod/game/house/room_description.h"

#include <algorithm>
#include <climits>

#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/house/footprints.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/objects/objects.h"
#include "mod/game/lot/rooms.h"

// Rows must stay in kSideNorth..kSideWest order, since those indices select them. Each row holds
// the wall-mask bit of that side of a tile and the direction that crosses it, matching
// WallSideOfDirection.
const WallSide WallSideTable[4] = {
    {kMsgNorth2, 0x01, 6},
    {kMsgEast2, 0x08, 4},
    {kMsgSouth2, 0x04, 2},
    {kMsgWest2, 0x02, 0},
};

namespace {

// Indices into WallSideTable; their order is also the order of the along-wall lines.
constexpr int kSideNorth = 0;
constexpr int kSideEast = 1;
constexpr int kSideSouth = 2;
constexpr int kSideWest = 3;
// Middle names are put in lines of at most five: seven names give one line of five and one of two.
constexpr size_t kMiddleGroup = 5;

// The wall-mask bit of the side a direction crosses; odd directions and 0 map to west.
uint32_t MaskBit(int32_t direction) { return WallSideTable[WallSideOfDirection(direction)].mask_bit; }

// Skips empty and repeated names and keeps first-seen order, so two objects with the same display
// name give one entry.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The side a thing stands along: its back when a wall is there, else the first
// walled side of its tiles; -1 for the middle.
int ThingSide(int32_t level, const std::vector<TilePosition>& footprint, int32_t facing) {
  // The masks of all footprint tiles are ORed, so a wall on any one tile counts for the whole
  // object.
  uint32_t walls = 0;
  for (const TilePosition& tile : footprint) walls |= static_cast<uint32_t>(WallMaskAt(level, tile.x, tile.y));
  // The back is opposite the facing: facing 2 gives direction 6, the north side.
  const int back = WallSideOfDirection((facing + 4) & 7);
  if ((walls & WallSideTable[back].mask_bit) != 0) return back;
  // Without a wall at the back, the first walled side in north, east, south, west order wins.
  for (int side = kSideNorth; side <= kSideWest; ++side)
    if ((walls & WallSideTable[side].mask_bit) != 0) return side;
  return -1;
}

}  // namespace

int WallSideOfDirection(int32_t direction) {
  switch (direction) {
    case 2: return kSideSouth;
    case 4: return kSideEast;
    case 6: return kSideNorth;
    default: return kSideWest;
  }
}

// Items are separated by ", "; no items give empty text.
std::string JoinItems(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ", ";
    joined += item;
  }
  return joined;
}

// A named room wins by id. An id ReadRoomInfo cannot read, such as -1 past the lot's edge, reads
// as outside, as does an outside room; any other room is described by its tile count.
std::string RoomSizeText(const std::vector<NamedRoom>& rooms, int32_t room_id) {
  for (const NamedRoom& room : rooms)
    if (room.room_id == room_id) return room.name;
  RoomInfo info;
  if (!ReadRoomInfo(room_id, &info) || info.outside) return ModText(kMsgOutside);
  return FormatString(ModText(kMsgEmptyRoomTiles), CountRoomTiles(room_id));
}

void DescribeRoom() {
  const ModelNeighbours& n = GameModelNeighbours();
  if (!n.is_live_view() || FindObjectModule() == 0) {
    Speak(ModText(kMsgNotLot), false);
    return;
  }
  int32_t x = 0, y = 0, level = 0;
  // The map cursor is asked only when the build cursor gives nothing; the Sim is used only when
  // both fail.
  if (!n.build_cursor_position(x, y, level) && !n.map_cursor(x, y, level)) {
    const uint32_t person = SelectedPerson();
    ObjectInfo sim;
    if (person == 0 || !ReadObjectInfo(person, sim)) {
      Speak(ModText(kMsgNoSimSelected), false);
      return;
    }
    // Object positions are in sixteenths of a tile: x 168 is tile 10.
    x = sim.x >> 4;
    y = sim.y >> 4;
    level = sim.level;
  }

  // A tile of no room, or a room whose record cannot be read, is refused by speech alone, and the
  // earlier details list is kept.
  const int32_t room = RoomOfTile(level, x, y);
  const std::vector<ObjectInfo> things = ListLotObjects();
  const std::vector<NamedRoom> rooms = BuildLotRooms(things);
  RoomInfo info;
  if (room == -1 || !ReadRoomInfo(room, &info)) {
    Speak(ModText(kMsgNoRoomHere), false);
    return;
  }

  // Scans every tile of the lot on this level for the room, counting tiles and tracking the
  // bounding box. Example: the room at x 4-7, y 0-3 gives 16 tiles, 4 by 4, from (4, 0) to (7, 3).
  const int32_t size = LotSize();
  int32_t count = 0, min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
  for (int32_t ty = 0; ty < size; ++ty) {
    for (int32_t tx = 0; tx < size; ++tx) {
      if (RoomOfTile(level, tx, ty) != room) continue;
      ++count;
      min_x = std::min(min_x, tx);
      max_x = std::max(max_x, tx);
      min_y = std::min(min_y, ty);
      max_y = std::max(max_y, ty);
    }
  }
  // Keeps the INT32 sentinels out of the text when no tile matched.
  if (count == 0) min_x = min_y = max_x = max_y = 0;

  std::vector<std::string> lines;
  const std::string name = RoomSizeText(rooms, room);
  // An outside room gets only its name and tile count; an inside room also gets its width, depth
  // and corner tiles.
  if (info.outside) {
    lines.push_back(FormatString(ModText(kMsgTiles5), name, count));
  } else {
    lines.push_back(FormatString(ModText(kMsgTiles6), name, max_x - min_x + 1, max_y - min_y + 1, count, min_x, min_y,
                                 max_x, max_y));
  }

  std::vector<std::string> doors, windows;
  for (const PlacedObject& placed : ListPlacedObjects()) {
    if (placed.level != level || !IsPortal(placed.object) || IsSystemObject(placed.object)) continue;
    const int32_t facing = ObjectFacing(placed.object) & 7;
    // d points behind the portal, opposite its facing. The portal is taken only when its own tile
    // has a wall on that side.
    const int32_t d = (facing + 4) & 7;
    const TilePosition beyond = StepInDirection(placed.tile_x, placed.tile_y, d);
    if ((static_cast<uint32_t>(WallMaskAt(level, placed.tile_x, placed.tile_y)) & MaskBit(d)) == 0) continue;
    const int32_t here = RoomOfTile(level, placed.tile_x, placed.tile_y);
    // Past the lot's edge lies no room; the room layer's rows end there.
    const bool beyond_on_lot = beyond.x >= 0 && beyond.y >= 0 && beyond.x < size && beyond.y < size;
    const int32_t there = beyond_on_lot ? RoomOfTile(level, beyond.x, beyond.y) : -1;
    int side = 0;
    int32_t leads_to = -1;
    // Example: a door at (3, 1) facing 0 has d 4, so it sits in the room's east wall and leads to
    // (4, 1). The same door at (4, 1) facing 4 has d 0, and the room beyond it is this one, so the
    // side comes from the facing: east again. A portal with this room on both sides, or on
    // neither, is skipped.
    if (here == room && there != room) {
      side = WallSideOfDirection(d);
      leads_to = there;
    } else if (there == room && here != room) {
      side = WallSideOfDirection(facing);
      leads_to = here;
    } else {
      continue;
    }
    const std::string entry =
        FormatString(ModText(kMsgWall), ModText(WallSideTable[side].message), RoomSizeText(rooms, leads_to));
    (IsDoor(placed.object) ? doors : windows).push_back(entry);
  }
  // The doors line is always there; the windows line is left out outdoors.
  lines.push_back(doors.empty() ? ModText(kMsgNoDoors) : FormatString(ModText(kMsgDoors), JoinItems(doors)));
  if (!info.outside)
    lines.push_back(windows.empty() ? ModText(kMsgNoWindows) : FormatString(ModText(kMsgWindows), JoinItems(windows)));
  // The number of lines spoken; what follows goes only to the details.
  const size_t head = lines.size();

  std::vector<std::string> along[4], middle;
  for (const ObjectInfo& thing : things) {
    // People, portals and objects on another level or in another room are left out.
    if (thing.is_person || thing.level != level || thing.room != room || IsPortal(thing.object)) continue;
    const std::vector<TilePosition> footprint = FootprintTiles(thing.object, thing.x >> 4, thing.y >> 4);
    const int side = ThingSide(level, footprint, ObjectFacing(thing.object));
    AddOnce(side < 0 ? middle : along[side], ObjectDisplayName(thing));
  }
  for (int side = kSideNorth; side <= kSideWest; ++side) {
    if (along[side].empty()) continue;
    lines.push_back(
        FormatString(ModText(kMsgAlongWall), ModText(WallSideTable[side].message), JoinItems(along[side])));
  }
  // Groups of kMiddleGroup names, each becoming one line.
  for (size_t i = 0; i < middle.size(); i += kMiddleGroup) {
    const size_t end = std::min(middle.size(), i + kMiddleGroup);
    const std::vector<std::string> group(middle.begin() + static_cast<std::ptrdiff_t>(i),
                                         middle.begin() + static_cast<std::ptrdiff_t>(end));
    lines.push_back(FormatString(ModText(kMsgMiddle), JoinItems(group)));
  }
  // The placeholder line is added only when nothing stands along a wall or in the middle; it is
  // never spoken.
  if (lines.size() == head) lines.push_back(ModText(kMsgNothingYet));

  // The whole list replaces the details; each spoken line is followed by ". " and then the hint.
  SetDetails(lines);
  std::string spoken;
  for (size_t i = 0; i < head; ++i) spoken += lines[i] + ". ";
  Speak(spoken + ModText(kMsgControlUpSaysWhat), false);
}
