// Drawn lots as the facts the reach checks and the spot search read from the game:
// the same walls, rooms, floors and things the fake game would hold after
// PlaceDrawnLot, without the game.
#pragma once

#include <string>
#include <vector>

#include "fakegame/drawn_lot.h"
#include "mod/house/reach/reach_grid.h"
#include "mod/house/reach/spot_search.h"

namespace reach_lots {

// The lot whose things DrawnNames names.
inline const DrawnLot* g_named = nullptr;

// Looks the thing's id up in the lot last passed to DrawnNames and returns that drawn thing's
// name. It returns an empty string when no lot was named or the id is not in it.
inline std::string DrawnName(const LotThing& thing) {
  const DrawnThing* drawn = g_named == nullptr ? nullptr : g_named->ThingWithId(thing.info.id);
  return drawn == nullptr ? std::string() : drawn->name;
}

// Things are spoken by their definition names; Sims by theirs too.
inline ThingNames DrawnNames(const DrawnLot& lot) {
  g_named = &lot;
  return {&DrawnName, &DrawnName};
}

// A stand-in for the game object of a thing: never read, only compared.
inline uint32_t HandleOf(int32_t id) { return 0x40000000u + static_cast<uint32_t>(id); }

// Persons and the entrance get kLeftOut, doors and stairs kPortal. A thing resting on another is
// also kLeftOut. Any other thing is kBlocking or kStanding by its blocks flag, so the Rug, drawn
// with blocks false, is standing.
inline PlacedRole RoleOf(const DrawnThing& thing) {
  switch (thing.kind) {
    case DrawnKind::kPerson:
    case DrawnKind::kEntrance: return PlacedRole::kLeftOut;
    case DrawnKind::kDoor:
    case DrawnKind::kStairs: return PlacedRole::kPortal;
    case DrawnKind::kWindow: return PlacedRole::kWindow;
    case DrawnKind::kThing: break;
  }
  if (thing.rests_on != 0) return PlacedRole::kLeftOut;
  return thing.blocks ? PlacedRole::kBlocking : PlacedRole::kStanding;
}

// The first part carries all of the thing's slots at the default offset, keeping only the low 8
// bits of each slot's directions. Each extra drawn part adds a part with its offset and no slots.
inline std::vector<FootprintPart> PartsOf(const DrawnThing& thing) {
  std::vector<FootprintPart> parts(1);
  for (const FakeSlot& slot : thing.slots)
    parts[0].slots.push_back({slot.along, slot.against, static_cast<uint8_t>(slot.directions & 0xFF), slot.distance,
                              slot.second_distance});
  for (const auto& [dx, dy] : thing.parts) {
    FootprintPart part;
    part.offset = {dx, dy};
    parts.push_back(part);
  }
  return parts;
}

// A level above the drawn floors yields no walls, room -1 everywhere and, above level 1, no floor;
// level 1 never gets a floors list. Each extra part becomes its own fact with id thing.id + 1 + i,
// so id 10 with two parts gives 10, 11 and 12. Only the thing itself can be the lot entry, and
// persons are also listed by tile.
inline FloorFacts FactsOf(const DrawnLot& lot, int32_t level) {
  FloorFacts facts;
  facts.size = lot.size;
  facts.level = level;
  if (static_cast<size_t>(level) > lot.floors.size()) {
    const size_t cells = static_cast<size_t>(lot.size) * static_cast<size_t>(lot.size);
    facts.walls.assign(cells, 0);
    facts.rooms.assign(cells, -1);
    if (level != 1) facts.floors.assign(cells, 0);
    return facts;
  }
  const DrawnFloor& floor = lot.Floor(level);
  facts.walls.assign(floor.walls.begin(), floor.walls.end());
  facts.rooms = floor.rooms;
  if (level != 1) facts.floors = floor.floors;
  for (const DrawnThing& thing : lot.things) {
    if (thing.level != level) continue;
    PlacedFact fact;
    fact.id = thing.id;
    fact.x = thing.x;
    fact.y = thing.y;
    fact.role = RoleOf(thing);
    fact.facing = fact.role == PlacedRole::kLeftOut ? 0 : thing.facing;
    fact.lot_entry = level == 1 && thing.kind == DrawnKind::kEntrance;
    facts.placed.push_back(fact);
    for (size_t i = 0; i < thing.parts.size(); ++i) {
      PlacedFact part = fact;
      part.id = thing.id + 1 + static_cast<int32_t>(i);
      part.x = thing.x + thing.parts[i].first;
      part.y = thing.y + thing.parts[i].second;
      part.lot_entry = false;
      facts.placed.push_back(part);
    }
    if (thing.kind == DrawnKind::kPerson) facts.persons.push_back({thing.x, thing.y});
  }
  return facts;
}

// The listed things of a floor: things and persons; portals and the entrance are not
// listed, and a multi-tile thing by its first part.
inline std::vector<LotThing> ThingsOf(const DrawnLot& lot, int32_t level) {
  std::vector<LotThing> things;
  for (const DrawnThing& drawn : lot.things) {
    if (drawn.level != level || (drawn.kind != DrawnKind::kThing && drawn.kind != DrawnKind::kPerson)) continue;
    LotThing thing;
    thing.info.object = HandleOf(drawn.id);
    thing.info.id = drawn.id;
    thing.info.x = drawn.x * 16 + 8;
    thing.info.y = drawn.y * 16 + 8;
    thing.info.level = level;
    thing.info.room = lot.Floor(level).rooms[lot.Cell(drawn.x, drawn.y)];
    thing.info.is_person = drawn.kind == DrawnKind::kPerson;
    thing.info.function_flags = drawn.function_flags;
    thing.info.room_flags = drawn.room_flags;
    thing.tile = {drawn.x, drawn.y};
    if (!thing.info.is_person) {
      thing.facing = drawn.facing;
      thing.lead = thing.info.object;
      thing.lead_function_flags = drawn.function_flags;
      thing.resting_on = static_cast<uint16_t>(drawn.rests_on);
      thing.definition_name = drawn.name;
      thing.parts = PartsOf(drawn);
      thing.footprint = FootprintFromParts(thing.parts, drawn.x, drawn.y);
      thing.use_tiles = AccessTilesFromParts(thing.parts, drawn.x, drawn.y, drawn.facing);
    }
    things.push_back(std::move(thing));
  }
  return things;
}

// Every call rebuilds the grid from the lot, so changes made to the lot after an earlier call show
// up in the next grid.
inline ReachGrid GridOf(const DrawnLot& lot, int32_t level) { return GridFromFacts(FactsOf(lot, level)); }

}  // namespace reach_lots

namespace reach_lots {

// blocks defaults to true, so a made thing blocks unless the caller passes false.
inline DrawnThing Made(DrawnKind kind, const std::string& name, int32_t facing, uint16_t function_flags = 0,
                       bool blocks = true) {
  DrawnThing thing;
  thing.kind = kind;
  thing.name = name;
  thing.facing = facing;
  thing.function_flags = function_flags;
  thing.blocks = blocks;
  return thing;
}

// The letters most drawings use. Facings: 0 west, 2 south, 4 east, 6 north.
inline std::map<char, DrawnThing> Legend(std::map<char, DrawnThing> more = {}) {
  std::map<char, DrawnThing> legend = {
      {'E', Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0)},
      {'S', Made(DrawnKind::kPerson, "Bob", 0)},
      {'c', Made(DrawnKind::kThing, "Chair", 2, 0x01)},
      {'t', Made(DrawnKind::kThing, "Table", 2, 0x02)},
      {'r', Made(DrawnKind::kThing, "Rug", 2, 0x20, false)},
      {'<', Made(DrawnKind::kDoor, "Door", 0)},
      {'v', Made(DrawnKind::kDoor, "Door", 2)},
      {'>', Made(DrawnKind::kDoor, "Door", 4)},
      {'^', Made(DrawnKind::kDoor, "Door", 6)},
      {'s', Made(DrawnKind::kStairs, "Stairs", 6)},
      {'w', Made(DrawnKind::kWindow, "Window", 2)},
  };
  for (auto& [letter, thing] : more) legend[letter] = thing;
  return legend;
}

inline DrawnLot Drawn(const std::vector<std::string>& first_floor, std::map<char, DrawnThing> more = {}) {
  return DrawLot({first_floor}, Legend(std::move(more)));
}

inline DrawnLot Drawn2(const std::vector<std::string>& first_floor, const std::vector<std::string>& second_floor,
                       std::map<char, DrawnThing> more = {}) {
  return DrawLot({first_floor, second_floor}, Legend(std::move(more)));
}

// Returns the id of the first thing, in list order, on (x, y) at that level, or 0 when none stands
// there.
inline int32_t IdAt(const DrawnLot& lot, int32_t x, int32_t y, int32_t level = 1) {
  for (const DrawnThing& thing : lot.things)
    if (thing.x == x && thing.y == y && thing.level == level) return thing.id;
  return 0;
}

inline int32_t RoomAt(const DrawnLot& lot, int32_t x, int32_t y, int32_t level = 1) {
  return lot.Floor(level).rooms[lot.Cell(x, y)];
}

inline bool ReachedAt(const ReachGrid& grid, const std::vector<uint8_t>& reached, int32_t x, int32_t y) {
  return reached[static_cast<size_t>(CellOf(grid, x, y))] != 0;
}

}  // namespace reach_lots

namespace reach_lots {

// An open lot of size x size tiles with floors on the first floor (and the second
// when asked); walls and things are added by the test.
inline DrawnLot OpenLot(int32_t size, bool upstairs = false) {
  std::string tiles;
  for (int32_t x = 0; x < size; ++x) tiles += x == 0 ? "." : " .";
  const std::string between(tiles.size(), ' ');
  std::vector<std::string> floor;
  for (int32_t y = 0; y < size; ++y) {
    if (y > 0) floor.push_back(between);
    floor.push_back(tiles);
  }
  std::vector<std::vector<std::string>> levels{floor};
  if (upstairs) levels.push_back(std::vector<std::string>(floor.size(), between));
  return DrawLot(levels, Legend());
}

// A wall on the side of (x, y) toward direction 0, 2, 4 or 6, kept on both tiles.
inline void AddWall(DrawnLot& lot, int32_t level, int32_t x, int32_t y, int32_t direction) {
  const int32_t dx = direction == 0 ? -1 : direction == 4 ? 1 : 0;
  const int32_t dy = direction == 6 ? -1 : direction == 2 ? 1 : 0;
  const uint32_t bits[8] = {0x02, 0, 0x04, 0, 0x08, 0, 0x01, 0};
  lot.Floor(level).walls[lot.Cell(x, y)] |= bits[direction & 7];
  if (x + dx >= 0 && y + dy >= 0 && x + dx < lot.size && y + dy < lot.size)
    lot.Floor(level).walls[lot.Cell(x + dx, y + dy)] |= bits[(direction + 4) & 7];
}

}  // namespace reach_lots
