// Lots drawn as text for the reach and placement tests, and put into the fake game.
//
// A floor is drawn in 2n - 1 lines of 2n - 1 characters for an n-tile lot: tiles at
// even columns of even lines, a wall between two tiles at the position between
// them ('|' between x and x + 1 on a tile line, '-' below a tile on the line
// between y and y + 1). A wall is kept on both tiles it parts. Tiles: '.' floor,
// ' ' no floor (ground on the first floor), '#' a tile with the game's unwalkable
// wall bit 0x10, any other character a thing of the legend standing on a floor.
//
// Rooms are the regions the walls enclose, numbered in reading order from
// (level - 1) * 1024 + 1; a region touching the lot's edge is outside. Upstairs only
// tiles with a floor have a room. Things get ids 1, 2, ... in the object module's
// order (reading order, the parts of a multi-tile thing right after it).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"

enum class DrawnKind : uint8_t {
  kThing,
  kPerson,
  kDoor,      // a door-type portal in a wall
  kStairs,    // a door-type portal standing free
  kWindow,
  kEntrance,  // the lot's pedestrian portal
};

struct DrawnThing {
  DrawnKind kind = DrawnKind::kThing;
  std::string name;  // its definition name
  int32_t facing = 0;
  bool blocks = true;  // a thing whose flags have none of the bits 0x1C
  uint16_t function_flags = 0;
  uint16_t room_flags = 0;
  int32_t rests_on = 0;  // id of the thing it rests on
  bool selected = false;  // a person: the selected Sim
  std::vector<std::pair<int32_t, int32_t>> parts;  // further parts' tile offsets from it
  std::vector<FakeSlot> slots;                     // its own part's slots
  // Where the drawing put it.
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 1;
};

struct DrawnFloor {
  std::vector<uint32_t> walls;  // wall side mask per cell, x + y * size
  std::vector<uint8_t> floors;
  std::vector<int32_t> rooms;   // -1 none
};

struct DrawnLot {
  int32_t size = 0;
  std::vector<DrawnFloor> floors;  // [0] is level 1
  std::vector<DrawnThing> things;  // in the object module's order, parts not listed
  std::map<int32_t, bool> outside;  // every room id: whether it is outside

  size_t Cell(int32_t x, int32_t y) const { return static_cast<size_t>(x + y * size); }
  DrawnFloor& Floor(int32_t level) { return floors[static_cast<size_t>(level - 1)]; }
  const DrawnFloor& Floor(int32_t level) const { return floors[static_cast<size_t>(level - 1)]; }
  // A thing added on a tile after the drawing (one resting on another, say); its id.
  int32_t Add(DrawnThing thing, int32_t x, int32_t y, int32_t level);
  const DrawnThing* ThingWithId(int32_t id) const;
  // Ids the next thing and its parts take.
  int32_t next_id = 1;
};

// levels[0] is the first floor; a letter outside the legend aborts.
DrawnLot DrawLot(const std::vector<std::vector<std::string>>& levels, const std::map<char, DrawnThing>& legend);
// Walls on every edge of the rectangle of tiles x0..x1, y0..y1 (inclusive), both sides.
void WallAround(DrawnLot& lot, int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Rooms again from the walls (after walls or floors changed).
void FindDrawnRooms(DrawnLot& lot);

// Into the fake game: the lot's walls (Grid::WallsAt), floors, rooms with their
// records, and things with their definitions, data words, parts and slots. The
// kit's rooms and walls are installed here.
void PlaceDrawnLot(const DrawnLot& lot, FakeLot& fake_lot, FakeObjects& objects, FakeHouse& house);

// The benchmark house: 64 x 64 tiles, four rooms on each of two floors with doors,
// stairs, the lot's entrance, three Sims and 300 things.
DrawnLot BenchHouse();
