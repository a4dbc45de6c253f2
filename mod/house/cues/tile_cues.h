// One lot tile as every cursor hears it: the tile record read from the game, its
// sequence of positional sound cues, the single cue sender with the two cue
// settings, the spoken words for floors and edges, the arrow keys' step test, the
// memory of the last room for the room cue, and the cursor-sounds key.
//
// ResetRoomCue and ToggleCursorSounds are declared with the services the key
// dispatcher and the screens reach (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/core/text/message_ids.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/objects/objects.h"

// The sides of a tile, everywhere in this order.
enum TileSide : int32_t { kSideNorth = 0, kSideEast = 1, kSideSouth = 2, kSideWest = 3 };
constexpr int kTileSides = 4;

// The floor of a tile is the game model's surface code (kSurfaceGround ...
// kSurfacePoolEdge); any other value counts as ground.
using FloorKind = SurfaceCode;

enum EdgeKind : int32_t {
  kEdgeNone = 0,
  kEdgeWall = 1,
  kEdgeFence = 2,    // another wall kind on the ground floor
  kEdgeRailing = 3,  // another wall kind higher up
  kEdgeDoor = 4,
  kEdgeWindow = 5,   // any portal in the wall that is not a door
};

struct TileInfo {
  int32_t floor = kSurfaceGround;
  int32_t edges[kTileSides] = {};  // EdgeKind by TileSide
  uint8_t stairs = 0;  // a door-type portal facing a side without a wall
  uint8_t object = 0;
  uint8_t person = 0;
  uint8_t slope = 0;
  int32_t room = -1;
};

// North sounds higher, south lower, east and west to the right and left.
struct CueDirection {
  float pan = 0;
  float pitch = 1;
};
extern const CueDirection CueDirections[kTileSides];

struct TileCueState {
  int32_t cues_enabled = -1;    // -1 not read yet, else 0 or 1
  int32_t volume_percent = -1;  // negative: read again at the next cue; unclamped
  int32_t last_room = -2;       // -2: none yet, the next room sounds no cue
  int32_t last_level = 0;
};
const TileCueState& TileCues();
// Back to the load-time state (settings read again at the next cue).
void ResetTileCueState();

// The ignored object (and a multi-tile object's parts) counts as neither object
// nor person: it is the thing held over the tile.
TileInfo ReadTile(int32_t level, int32_t x, int32_t y, uint32_t ignored);
void PlayTileCues(const TileInfo& tile, int32_t level, const int32_t edges[kTileSides]);
// Nothing is read while the cues are off.
void CueTile(int32_t level, int32_t x, int32_t y, uint32_t ignored);
// The wall corner at the north-west of tile (x, y): the tile's cues with the four
// wall segments that leave that corner as its edges.
void CueTileWithNeighbours(int32_t level, int32_t x, int32_t y);
void PlayCue(const char* name, float pan, float pitch, float volume, int32_t delay_ms);
void CueBlocked();
void CueEdge();
void CueFits(bool fits);
bool CuesEnabled();
float CueVolume();

const char* FloorCueName(int32_t kind);
std::string FloorName(int32_t kind);
std::string DescribeEdges(const TileInfo& tile);
// Whether the start tile's own edge on the side of the step stops it (walls,
// fences, railings and windows do); the blocking edge's phrase in *text.
bool IsStepBlocked(int32_t level, int32_t x, int32_t y, int32_t dx, int32_t dy, std::string* text);

// The pieces of ReadTile.
// Portals on the level within one tile of (x, y), in list order, system objects left out.
std::vector<PlacedObject> NearbyPortals(const std::vector<PlacedObject>& placed, int32_t level, int32_t x,
                                        int32_t y);
// What the edge test needs of one nearby portal.
struct PortalFacts {
  int32_t tile_x = 0;
  int32_t tile_y = 0;
  int32_t facing = 0;
  bool door = false;
};
// The edge of one side from the wall mask, the patterns in mask-bit order (0x01,
// 0x02, 0x04, 0x08) and the nearby portals.
int32_t EdgeKindOfSide(int32_t side, int32_t wall_mask, const uint16_t patterns[kTileSides],
                       const std::vector<PortalFacts>& portals, int32_t level, int32_t x, int32_t y);
int32_t SideOfFacing(int32_t facing);
const char* EdgeCueName(int32_t kind);
MessageId DirectionWordId(int32_t side);
