// A house as its last save left it, for a lot the game has not loaded: the house
// file's floors divided into regions by a fill over their walls, the regions taken
// as rooms or outdoor areas, linked through doors, stairs and teleporters, the
// objects filed into the rooms, and the household counted.
//
// The plan is a plain function of a read house file and of what the game's object
// definitions say (DefinitionFacts), so it is worked out without the game; only
// BuildHousePlan reads the files and the definitions. Nothing is cached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mod/game/house/house_files.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/game/objects/objects.h"

// Every tile is cut into four parts, one toward each side: 0 north (y-1), 1 east
// (x+1), 2 south (y+1), 3 west (x-1); part p of (x, y) is (x + y * size) * 4 + p.
struct FloorRegions {
  int32_t size = 0;  // tiles a side of the floor
  std::vector<int32_t> labels;
  int32_t region_count = 0;
};

// One region while a floor is classified; tiles count only when whole (all four
// parts in the region) and inside the lot.
struct RegionTally {
  int32_t tiles = 0;
  int32_t floored_tiles = 0;
  int32_t flagged_tiles = 0;
  bool touches_edge = false;
};

// A room, or an outdoor area (outside set, size 0). Ids: floor L has the block
// (L-1) * 1024; its rooms are numbered from 1, its outdoor areas from 768 up.
struct PlanRoom : LotRoom {
  bool has_way_in = false;  // reachable from the outdoors of floor 1
};

struct LotPlan {
  std::vector<PlanRoom> rooms;  // ascending id
  int32_t outdoor_tiles = 0;    // flagged tiles of floor 1's outdoor areas
  std::vector<std::string> object_names;  // the kept objects, in file order
  int32_t family_size = 0;  // -1 when the neighbourhood file cannot be read
};

// What the plan reads of an object definition (attribute words by number).
struct DefinitionFacts {
  bool present = false;
  std::string name;
  uint32_t first_word = 0;
  uint16_t kind = 0;         // 9
  uint16_t group = 0;        // 10
  uint16_t order = 0;        // 11
  uint16_t room_flags = 0;   // 39
  uint16_t catalog_set = 0;  // 41
};
using DefinitionFactsReader = DefinitionFacts (*)(uint32_t definition);

// Read from the game's definition; unreadable words read as 0 and the name as empty.
DefinitionFacts ReadDefinitionFacts(uint32_t definition);

// Reads House<n>.iff and the neighbourhood's family; false (out untouched) when the
// house file cannot be read or its first floor is empty.
bool BuildHousePlan(int32_t house_number, LotPlan& out);
bool PlanHouse(const HousePlan& house, int32_t house_number, int32_t family_size, DefinitionFactsReader read_facts,
               LotPlan& out);

FloorRegions LabelFloorRegions(const HousePlan& plan, int32_t level);
// The label all four parts share; -1 when a diagonal wall cuts the tile, or outside.
int32_t TileLabel(const FloorRegions& regions, int32_t x, int32_t y);
bool IsPlanObject(const DefinitionFacts& definition);
struct CatalogKey GroupKey(const DefinitionFacts& definition);
// Whether a plan object stays in the lists under its group's part rule.
bool IsKeptGroupPart(const PartGroups& groups, const DefinitionFacts& definition);
// Whether the fill may step between two parts of one tile with this wall byte.
bool DiagonalAllowsStep(uint8_t wall_byte, int32_t part_a, int32_t part_b);
bool IsDoorEntry(const HouseObject& entry, const DefinitionFacts& definition);
bool StartsWith(std::string_view text, std::string_view prefix);
