// What the house map says of a tile and where its cursor goes, from facts alone:
// the five filters, one tile's words with the room and floor memory they carry to
// the next step, the order of the things on a tile, and the arrow's step loop. The
// game is read by house_map; nothing here reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/core/text/message_ids.h"
#include "mod/house/cues/tile_cues.h"

enum MapFilter : int32_t {
  kMapEverything = 0,
  kMapObjectsOnly = 1,
  kMapFloorsOnly = 2,
  kMapWallsOnly = 3,
  kMapRoomsOnly = 4,
};
constexpr int32_t kMapFilterCount = 5;
// A lot with fewer tiles a side has no inner tile for the cursor.
constexpr int32_t kMinMapLot = 3;

enum class MapThings : uint8_t { kNo, kYes, kOrNothingToUse };
enum class MapRoomRule : uint8_t { kNo, kOnChange, kAlways };
enum class MapWalls : uint8_t { kNo, kYes, kOrNoWalls };

// What one filter lets a step say; full says the room and the floor always.
struct MapFilterRow {
  MessageId name;
  MapThings things;
  bool stairs;
  MapRoomRule room;
  MapRoomRule floor;
  MapWalls walls;
  bool slope;
};
extern const MapFilterRow MapFilterTable[kMapFilterCount];
// Any value is taken modulo the filter count.
const MapFilterRow& MapFilterOf(int32_t filter);

// What the last steps said of rooms and floors, so a step says only what changed.
struct MapMemory {
  std::string last_floor_text;
  int32_t last_room = -2;
  int32_t last_room_level = 0;
  std::string last_summary;
  bool have_last_floor = false;
};

// One thing on the tile as the map words it.
struct MapThing {
  std::string name;
  bool is_person = false;
  int32_t facing = 0;  // in the step-direction numbering
};

struct MapTileFacts {
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 1;
  std::vector<MapThing> things;  // in speaking order
  TileInfo tile;
  std::string room_summary;  // empty: the room could not be read
  std::string floor_words;
};

struct MapTileWords {
  std::string text;
  MapMemory memory;
};

MapTileWords DescribeMapTile(int32_t filter, bool full, const MapMemory& memory, const MapTileFacts& facts);
// A person by name alone; anything else with the compass word of its facing.
std::string MapThingWords(const MapThing& thing);
// The speaking order of a tile's things, kept stable within each rank: persons,
// then things resting on another, then the rest.
int32_t MapThingRank(bool is_person, bool rests_on_another);

// The step test of the arrows (IsStepBlocked's form): whether the start tile's edge
// toward (dx, dy) stops the step, with the edge's words in *text.
using StepBlockedTest = bool (*)(int32_t level, int32_t x, int32_t y, int32_t dx, int32_t dy, std::string* text);

struct MapStep {
  int32_t x = 0;
  int32_t y = 0;
  int32_t moved = 0;
  std::string blocked;  // the words of the edge that stopped it, or empty
};

// Up to max(|dx|, |dy|) unit steps from (x, y), never onto the lot's outer ring;
// walls stop it unless `through`. The lot is at least 3 tiles a side.
MapStep StepMapCursor(int32_t x, int32_t y, int32_t level, int32_t dx, int32_t dy, bool through, int32_t lot_size,
                      StepBlockedTest blocked);

// Whether Control+M starts the map: only on the live view of a lot of at least 3
// tiles a side, and silently not while the build cursor is on or an object is held.
enum class MapStart : uint8_t { kStart, kNotOnLot, kSilentlyRefused };
MapStart MapStartVerdict(bool live_view, uint32_t module, int32_t lot_size, bool build_cursor, bool holding);
// Whether a map started on `started_on` ends now: the lot gone or another one, the
// build cursor on, or an object in hand.
bool MapMustEnd(uint32_t module, uint32_t started_on, int32_t lot_size, bool build_cursor, bool holding);
