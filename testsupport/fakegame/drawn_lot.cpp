/*
 * Builds test lots as tile grids and loads them into the fake game. DrawLot turns a text drawing
 * into per-level wall masks, floor flags and things, while BenchHouse builds one in code with
 * WallAround and WallBetween. FindDrawnRooms floods each level into numbered rooms, and it must
 * run again after any wall or floor change. PlaceDrawnLot then writes walls, floors, room records
 * and objects into FakeLot, FakeObjects and FakeHouse. It relies on the ids DrawnLot::Add hands
 * out matching the order in which objects are added.
 */
#include "fakegame/drawn_lot.h"

#include <cstdlib>
#include <set>

namespace {

// Side bits ORed into a cell's mask: south faces y + 1, west x - 1 and east x + 1, as
// WallBetween's neighbour choice shows. kBlockedTile shares the mask but is no side.
constexpr uint32_t kNorthWall = 0x01;  // the tile's side toward y - 1
constexpr uint32_t kWestWall = 0x02;
constexpr uint32_t kSouthWall = 0x04;
constexpr uint32_t kEastWall = 0x08;
constexpr uint32_t kBlockedTile = 0x10;
// Room ids on level L start at (L - 1) * 1024 + 1; cells with no room are written to the fake lot
// as kNoRoom.
constexpr int32_t kRoomsPerLevel = 1024;
constexpr uint16_t kNoRoom = 0xFFFB;

// Attribute words of a definition and data words of an object.
constexpr int kKindWord = 9;
constexpr int kGroupWord = 10;
constexpr int kOrderWord = 11;
constexpr int kRoomFlagsWord = 39;
constexpr int kFunctionFlagsWord = 40;
constexpr int kFacingData = 1;
constexpr int kRestsOnData = 2;
constexpr int kFlagsData = 8;

// Tiles off the lot are ignored, so a wall on the lot's edge marks only the tile inside.
void SetWall(DrawnLot& lot, int32_t level, int32_t x, int32_t y, uint32_t side) {
  if (x < 0 || y < 0 || x >= lot.size || y >= lot.size) return;
  lot.Floor(level).walls[lot.Cell(x, y)] |= side;
}

// A wall between (x, y) and its neighbour toward the side, on both tiles.
void WallBetween(DrawnLot& lot, int32_t level, int32_t x, int32_t y, uint32_t side) {
  // Any side other than north, south or west is handled as east.
  SetWall(lot, level, x, y, side);
  switch (side) {
    case kNorthWall: SetWall(lot, level, x, y - 1, kSouthWall); break;
    case kSouthWall: SetWall(lot, level, x, y + 1, kNorthWall); break;
    case kWestWall: SetWall(lot, level, x - 1, y, kEastWall); break;
    default: SetWall(lot, level, x + 1, y, kWestWall); break;
  }
}

DrawnThing Thing(DrawnKind kind, const std::string& name, int32_t facing) {
  DrawnThing thing;
  thing.kind = kind;
  thing.name = name;
  thing.facing = facing;
  return thing;
}

}  // namespace

// Parts take the ids right after their thing: at next_id 5, a thing with two parts gets 5 and the
// next thing gets 8.
int32_t DrawnLot::Add(DrawnThing thing, int32_t x, int32_t y, int32_t level) {
  thing.id = next_id;
  thing.x = x;
  thing.y = y;
  thing.level = level;
  next_id += 1 + static_cast<int32_t>(thing.parts.size());
  things.push_back(std::move(thing));
  return things.back().id;
}

// Linear search over the listed things only, so a part's id returns nullptr.
const DrawnThing* DrawnLot::ThingWithId(int32_t id) const {
  for (const DrawnThing& thing : things)
    if (thing.id == id) return &thing;
  return nullptr;
}

DrawnLot DrawLot(const std::vector<std::vector<std::string>>& levels, const std::map<char, DrawnThing>& legend) {
  DrawnLot lot;
  if (levels.empty() || levels[0].empty()) std::abort();  // nothing drawn
  // The width of the first line gives the size: 7 characters give (7 + 1) / 2 = 4 tiles. Shorter
  // lines read as spaces.
  lot.size = static_cast<int32_t>((levels[0][0].size() + 1) / 2);
  const size_t cells = static_cast<size_t>(lot.size) * static_cast<size_t>(lot.size);
  lot.floors.resize(levels.size());
  for (DrawnFloor& floor : lot.floors) {
    floor.walls.assign(cells, 0);
    floor.floors.assign(cells, 0);
    // Rooms stay -1 until FindDrawnRooms runs at the end.
    floor.rooms.assign(cells, -1);
  }
  const size_t lines = static_cast<size_t>(2 * lot.size - 1);
  for (size_t l = 0; l < levels.size(); ++l) {
    const int32_t level = static_cast<int32_t>(l + 1);
    // Only the line count is checked; a line's width is not.
    if (levels[l].size() != lines) std::abort();  // every floor of one lot has the same size
    auto at = [&](size_t line, size_t column) {
      const std::string& text = levels[l][line];
      return column < text.size() ? text[column] : ' ';
    };
    for (int32_t y = 0; y < lot.size; ++y) {
      for (int32_t x = 0; x < lot.size; ++x) {
        const size_t line = static_cast<size_t>(2 * y);
        const size_t column = static_cast<size_t>(2 * x);
        // The last column and row are skipped, so nothing is read past the edge. Walls are read
        // before the tile test, so a wall beside an empty tile still counts.
        if (x + 1 < lot.size && at(line, column + 1) == '|') WallBetween(lot, level, x, y, kEastWall);
        if (y + 1 < lot.size && at(line + 1, column) == '-') WallBetween(lot, level, x, y, kSouthWall);
        const char tile = at(line, column);
        const size_t cell = lot.Cell(x, y);
        if (tile == ' ') continue;
        // A legend letter also lays a floor under its thing.
        lot.Floor(level).floors[cell] = 1;
        if (tile == '.') continue;
        if (tile == '#') {
          lot.Floor(level).walls[cell] |= kBlockedTile;
          continue;
        }
        const auto found = legend.find(tile);
        if (found == legend.end()) std::abort();  // a letter the legend does not know
        // A copy of the legend entry is added, so a letter used twice gives two things, each
        // reserving ids for its parts.
        lot.Add(found->second, x, y, level);
      }
    }
  }
  FindDrawnRooms(lot);
  return lot;
}

void WallAround(DrawnLot& lot, int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t x = x0; x <= x1; ++x) {
    WallBetween(lot, level, x, y0, kNorthWall);
    WallBetween(lot, level, x, y1, kSouthWall);
  }
  for (int32_t y = y0; y <= y1; ++y) {
    WallBetween(lot, level, x0, y, kWestWall);
    WallBetween(lot, level, x1, y, kEastWall);
  }
}

// Breadth-first fill per level, with the growing vector as the queue. On level 1 every tile gets a
// room, floor or not; upstairs floorless tiles stay -1. Seeds are met in reading order, so rooms
// are numbered that way.
void FindDrawnRooms(DrawnLot& lot) {
  lot.outside.clear();
  const int32_t n = lot.size;
  for (size_t l = 0; l < lot.floors.size(); ++l) {
    const int32_t level = static_cast<int32_t>(l + 1);
    DrawnFloor& floor = lot.floors[l];
    floor.rooms.assign(floor.walls.size(), -1);
    int32_t count = 0;
    for (int32_t y = 0; y < n; ++y) {
      for (int32_t x = 0; x < n; ++x) {
        const size_t cell = lot.Cell(x, y);
        if (floor.rooms[cell] != -1 || (level > 1 && floor.floors[cell] == 0)) continue;
        // E.g. the second region found on level 2 is 1 * 1024 + 2 = 1026.
        const int32_t room = (level - 1) * kRoomsPerLevel + ++count;
        bool outside = false;
        std::vector<std::pair<int32_t, int32_t>> queue{{x, y}};
        floor.rooms[cell] = room;
        for (size_t i = 0; i < queue.size(); ++i) {
          const auto [cx, cy] = queue[i];
          // Any tile of the region on the lot's edge marks the whole region outside.
          if (cx == 0 || cy == 0 || cx == n - 1 || cy == n - 1) outside = true;
          const struct {
            int32_t dx, dy;
            uint32_t wall;
          } steps[] = {{1, 0, kEastWall}, {-1, 0, kWestWall}, {0, 1, kSouthWall}, {0, -1, kNorthWall}};
          for (const auto& step : steps) {
            const int32_t nx = cx + step.dx;
            const int32_t ny = cy + step.dy;
            if (nx < 0 || ny < 0 || nx >= n || ny >= n) continue;
            const size_t next = lot.Cell(nx, ny);
            // Only the current tile's side bit is tested; the blocked bit 0x10 does not stop the
            // fill.
            if ((floor.walls[lot.Cell(cx, cy)] & step.wall) != 0 || floor.rooms[next] != -1) continue;
            if (level > 1 && floor.floors[next] == 0) continue;
            floor.rooms[next] = room;
            queue.push_back({nx, ny});
          }
        }
        lot.outside[room] = outside;
      }
    }
  }
}

void PlaceDrawnLot(const DrawnLot& lot, FakeLot& fake_lot, FakeObjects& objects, FakeHouse& house) {
  FakeGame& game = objects.game();
  // The kit's walls and rooms are installed before any of the Set calls below.
  fake_lot.InstallWalls();
  fake_lot.InstallRooms();
  std::map<int32_t, int32_t> tiles;
  for (const DrawnFloor& floor : lot.floors)
    for (const int32_t room : floor.rooms)
      if (room >= 0) ++tiles[room];
  for (const auto& [room, outside] : lot.outside) {
    FakeRoom record;
    // A room's area is written as twice its tile count across all levels, e.g. 12 tiles give 24.
    record.area = 2 * tiles[room];
    record.outside = outside;
    fake_lot.AddRoomRecord(static_cast<uint16_t>(room), record);
  }
  for (size_t l = 0; l < lot.floors.size(); ++l) {
    const int32_t level = static_cast<int32_t>(l + 1);
    const DrawnFloor& floor = lot.floors[l];
    for (int32_t y = 0; y < lot.size; ++y) {
      for (int32_t x = 0; x < lot.size; ++x) {
        const size_t cell = lot.Cell(x, y);
        if (floor.walls[cell] != 0) fake_lot.SetWalls(x, y, level, {floor.walls[cell], {}});
        if (floor.floors[cell] != 0) fake_lot.SetFloor(level, x, y, 1);
        // Every cell gets a room value; -1 becomes kNoRoom.
        fake_lot.SetRoom(level, x, y, floor.rooms[cell] < 0 ? kNoRoom : static_cast<uint16_t>(floor.rooms[cell]));
      }
    }
  }
  for (const DrawnThing& thing : lot.things) {
    // Ids are places in the object vector: the drawing's things go in first.
    const uint32_t module = objects.module();
    // The words at module + 24 and module + 28 differ by 4 per object. That count plus one must
    // equal this thing's id, so things must be added in id order. Parts are added right after
    // their thing, matching the ids Add reserved.
    if ((game.ReadU32(module + 28) - game.ReadU32(module + 24)) / 4 + 1 != static_cast<uint32_t>(thing.id))
      std::abort();
    // By default a blocking thing gets flags 0 and any other thing 0x08; people and portals
    // override both the kind word and the flags.
    uint16_t kind_word = 4;
    int16_t flags = thing.blocks ? 0 : 0x08;
    FakeObjectSpec spec;
    switch (thing.kind) {
      case DrawnKind::kPerson:
        spec.kind = FakeObjectKind::kPerson;
        kind_word = 2;
        flags = 0;
        break;
      case DrawnKind::kDoor:
      case DrawnKind::kStairs:
      case DrawnKind::kEntrance:
        spec.kind = FakeObjectKind::kPortal;
        kind_word = 8;
        flags = 0x10;
        break;
      case DrawnKind::kWindow:
        spec.kind = FakeObjectKind::kPortal;
        kind_word = 8;
        flags = 0x08;
        break;
      case DrawnKind::kThing:
        spec.kind = thing.parts.empty() ? FakeObjectKind::kObject : FakeObjectKind::kMultiTile;
        break;
    }
    std::map<int, uint16_t> attributes = {
        {kKindWord, kind_word}, {kFunctionFlagsWord, thing.function_flags}, {kRoomFlagsWord, thing.room_flags}};
    // Group word 1 with order words 0, 1, 2 ... mark the lead and each following part.
    if (!thing.parts.empty()) {
      attributes[kGroupWord] = 1;
      attributes[kOrderWord] = 0;
    }
    const uint32_t definition = objects.Definition({thing.name, 0, attributes});
    spec.definition = definition;
    // Tile to world coordinate at the tile's centre, 16 units per tile: tile 3 gives 56.
    spec.x = thing.x * 16 + 8;
    spec.y = thing.y * 16 + 8;
    spec.level = thing.level;
    spec.data = {{kFacingData, static_cast<int16_t>(thing.facing)},
                 {kRestsOnData, static_cast<int16_t>(thing.rests_on)},
                 {kFlagsData, flags}};
    if (thing.selected) spec.person_flags = 0x02;
    const uint32_t object = objects.Add(spec);
    if (thing.kind == DrawnKind::kPerson) objects.SetNeighborId(object, thing.id);
    if (!thing.slots.empty()) house.SetSlots(object, thing.slots);
    if (thing.parts.empty()) continue;
    // Each part copies the lead's spec with its own definition (order i + 1, and objects.SourceOf
    // the lead's definition) and its offset tile. ChainParts then links the lead and its parts in
    // that order.
    std::vector<uint32_t> parts{object};
    house.SetPartOffset(object, 0, 0);
    for (size_t i = 0; i < thing.parts.size(); ++i) {
      attributes[kOrderWord] = static_cast<uint16_t>(i + 1);
      FakeObjectSpec part = spec;
      part.definition = objects.Definition({thing.name, objects.SourceOf(definition), attributes});
      part.x = (thing.x + thing.parts[i].first) * 16 + 8;
      part.y = (thing.y + thing.parts[i].second) * 16 + 8;
      const uint32_t added = objects.Add(part);
      house.SetPartOffset(added, thing.parts[i].first, thing.parts[i].second);
      parts.push_back(added);
    }
    objects.ChainParts(object, parts);
  }
}

// Both levels floor tiles 8..55 by 8..39 and wall them round; three inner walls split each level
// into four rooms. Portals come first, so they take the lowest ids, followed by the Sims,
// wall-side things and then trees.
DrawnLot BenchHouse() {
  constexpr int32_t kSize = 64;
  constexpr int32_t kLeft = 8, kTop = 8, kRight = 55, kBottom = 39;
  // The walls between the four rooms of a floor stand east of these columns.
  constexpr int32_t kInner[3] = {20, 32, 44};
  constexpr int32_t kThings = 300;
  constexpr int32_t kOutdoorThings = 40;
  DrawnLot lot;
  lot.size = kSize;
  const size_t cells = static_cast<size_t>(kSize * kSize);
  lot.floors.resize(2);
  for (int32_t level = 1; level <= 2; ++level) {
    DrawnFloor& floor = lot.Floor(level);
    floor.walls.assign(cells, 0);
    floor.floors.assign(cells, 0);
    for (int32_t y = kTop; y <= kBottom; ++y)
      for (int32_t x = kLeft; x <= kRight; ++x) floor.floors[lot.Cell(x, y)] = 1;
    WallAround(lot, level, kLeft, kTop, kRight, kBottom);
    for (const int32_t column : kInner)
      for (int32_t y = kTop; y <= kBottom; ++y) WallBetween(lot, level, column, y, kEastWall);
  }

  // Tiles within one step of each portal, including the portal's own tile, get no furniture.
  std::set<std::pair<int32_t, int32_t>> clear[2];  // tiles by the portals, per floor
  auto portal = [&](DrawnKind kind, const char* name, int32_t facing, int32_t x, int32_t y, int32_t level) {
    lot.Add(Thing(kind, name, facing), x, y, level);
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) clear[level - 1].insert({x + dx, y + dy});
  };
  // The entrance at (32, 62) lies outside the walls, near the lot's south edge.
  portal(DrawnKind::kEntrance, "Portal - Pedestrian", 6, 32, 62, 1);
  portal(DrawnKind::kDoor, "Door - Front", 2, 26, kBottom, 1);
  portal(DrawnKind::kStairs, "Stairs - Oak", 6, 12, 14, 1);
  for (int32_t level = 1; level <= 2; ++level)
    for (const int32_t column : kInner) portal(DrawnKind::kDoor, "Door - Inner", 4, column, level == 1 ? 20 : 28, level);
  // Sim 1, the selected one, stands at (26, 45), south of the house; the tree loop skips that
  // tile.
  const int32_t sims[3][2] = {{26, 45}, {14, 30}, {38, 30}};
  for (int i = 0; i < 3; ++i) {
    DrawnThing sim = Thing(DrawnKind::kPerson, "Sim " + std::to_string(i + 1), 0);
    sim.selected = i == 0;
    lot.Add(sim, sims[i][0], sims[i][1], 1);
  }

  // Things along the inside of each room's walls, facing into the room, taken from
  // the rooms in turn; then trees outdoors.
  struct Spot {
    int32_t x, y, facing, level;
  };
  std::vector<std::vector<Spot>> rooms;
  for (int32_t level = 1; level <= 2; ++level) {
    // Room r spans lefts[r] to rights[r]; each inner wall stands on the east side of its column,
    // so the next room starts one column further.
    const int32_t lefts[4] = {kLeft, kInner[0] + 1, kInner[1] + 1, kInner[2] + 1};
    const int32_t rights[4] = {kInner[0], kInner[1], kInner[2], kRight};
    for (int r = 0; r < 4; ++r) {
      std::vector<Spot> spots;
      // Spots lie every other tile along the top and bottom walls, facing 2 and 6. Along the side
      // walls they lie every other row, away from the corners, facing 4 and 0.
      for (int32_t x = lefts[r] + 1; x < rights[r]; x += 2) {
        spots.push_back({x, kTop, 2, level});
        spots.push_back({x, kBottom, 6, level});
      }
      for (int32_t y = kTop + 2; y < kBottom - 1; y += 2) {
        spots.push_back({lefts[r], y, 4, level});
        spots.push_back({rights[r], y, 0, level});
      }
      std::vector<Spot> kept;
      for (const Spot& spot : spots)
        if (clear[level - 1].count({spot.x, spot.y}) == 0) kept.push_back(spot);
      rooms.push_back(kept);
    }
  }
  int32_t placed = 0;
  // Round-robin: round r takes the r-th spot of every room in turn until 300 - 40 = 260 things
  // stand indoors.
  for (size_t round = 0; placed < kThings - kOutdoorThings; ++round) {
    bool any = false;
    for (const std::vector<Spot>& spots : rooms) {
      if (round >= spots.size() || placed >= kThings - kOutdoorThings) continue;
      any = true;
      const Spot& spot = spots[round];
      DrawnThing thing = Thing(DrawnKind::kThing, "Thing " + std::to_string(placed % 20), spot.facing);
      thing.function_flags = static_cast<uint16_t>(1u << (placed % 8));
      thing.room_flags = static_cast<uint16_t>(1u << (placed % 6));
      // Names cycle through 20, flags through 8 and 6 bits, and every seventh thing, where placed
      // % 7 == 3, does not block.
      thing.blocks = placed % 7 != 3;
      lot.Add(thing, spot.x, spot.y, spot.level);
      ++placed;
    }
    // When every room is out of spots the loop stops, and the trees below fill the count up to
    // 300.
    if (!any) break;
  }
  for (int32_t i = 0; placed < kThings; ++i) {
    // E.g. i = 1 gives (3 + 13, 43 + 7) = (16, 50); tiles near the entrance and Sim 1's tile are
    // skipped.
    const int32_t x = 3 + (i * 13) % 58;
    const int32_t y = 43 + (i * 7) % 14;
    if (clear[0].count({x, y}) != 0 || (x == 26 && y == 45)) continue;
    DrawnThing tree = Thing(DrawnKind::kThing, "Trees - Oak", (i % 4) * 2);
    tree.function_flags = 0x20;
    tree.room_flags = 0x10;
    lot.Add(tree, x, y, 1);
    ++placed;
  }
  // Rooms are found once, after every wall is in place.
  FindDrawnRooms(lot);
  return lot;
}
