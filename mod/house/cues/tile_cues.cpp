/*
 * Turns a lot tile into audio cues. The tile's floor, room, wall mask and patterns, nearby doors
 * and windows, things on it and corner heights are read into a TileInfo. A floor cue plays first,
 * then room, edge, stairs, thing and slope cues at growing delays. One global state caches the cue
 * on/off and volume settings, each read at first use, and remembers the last room and level for
 * the room cue. Every cue passes through PlayCue, which drops it when cues are off and scales its
 * volume.
 */
#include "mod/house/cues/tile_cues.h"

#include <algorithm>
#include <cstdlib>

#include "mod/core/game_access/class_test.h"
#include "mod/core/settings.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/lot/rooms.h"
#include "mod/house/house_services.h"

// Pan and pitch per side, indexed north, east, south, west: north sounds higher, south lower, east
// right and west left.
const CueDirection CueDirections[kTileSides] = {{0.0f, 1.22f}, {0.8f, 1.0f}, {0.0f, 0.82f}, {-0.8f, 1.0f}};

namespace {

// Remembered-room value meaning no room has been heard since a reset; it differs from -1, which
// PlayTileCues treats as no room.
constexpr int32_t kNoRoomYet = -2;
constexpr int32_t kDefaultCues = 1;
constexpr int32_t kDefaultCueVolume = 80;

// Wall mask bit of each side, and where WallPatternsAt puts that bit's pattern.
constexpr int32_t kSideBit[kTileSides] = {0x01, 0x08, 0x04, 0x02};
// Where each side's pattern sits in the patterns array: east's is fourth and west's second, so
// mask bit 0x08 (east) looks at patterns[3].
constexpr int kPatternIndex[kTileSides] = {0, 3, 2, 1};
constexpr int32_t kSideDx[kTileSides] = {0, 1, 0, -1};
constexpr int32_t kSideDy[kTileSides] = {-1, 0, 1, 0};

// Edge cues start at 70 and step by 45 each; stairs and the thing cue each add 60 after them.
constexpr int32_t kFirstEdgeDelay = 70;
constexpr int32_t kEdgeDelayStep = 45;
constexpr int32_t kThingDelayStep = 60;

// Shared by every function here. cues_enabled of -1 and a negative volume_percent mean that
// setting is still to be read.
TileCueState g_cues;

// Only these patterns count as walls; any other pattern on a wall bit becomes a fence or a
// railing.
bool IsPlainWall(uint16_t pattern) { return pattern == 1 || pattern == 3 || pattern == 22; }

int32_t ReadCueSettingOnce() {
  // Any nonzero value enables cues, e.g. 7. The result is cached, so later edits of the setting
  // are ignored until a reset or a toggle.
  if (g_cues.cues_enabled == -1) g_cues.cues_enabled = ReadSetting("cues", kDefaultCues) != 0 ? 1 : 0;
  return g_cues.cues_enabled;
}

// The percentage a cue plays at; a negative setting is read again at the next cue.
int32_t VolumePercent() {
  // Only a negative value is read again. The stored value is clamped on each call, so 150 plays as
  // 100 and -5 as 0.
  if (g_cues.volume_percent < 0) g_cues.volume_percent = ReadSetting("cue_volume", kDefaultCueVolume);
  return std::clamp(g_cues.volume_percent, 0, 100);
}

// placed is the lot's object list, taken as a parameter so one list can serve several tiles.
// ignored names an object whose whole footprint is skipped; with 0 no footprint is looked up.
TileInfo ReadTileAmong(const std::vector<PlacedObject>& placed, int32_t level, int32_t x, int32_t y,
                       uint32_t ignored) {
  TileInfo tile;
  tile.floor = TileSurfaceKind(level, x, y);
  tile.room = RoomOfTile(level, x, y);
  const int32_t mask = WallMaskAt(level, x, y);
  uint16_t patterns[kTileSides] = {};
  WallPatternsAt(level, x, y, patterns);

  std::vector<PortalFacts> portals;
  for (const PlacedObject& p : NearbyPortals(placed, level, x, y))
    portals.push_back({p.tile_x, p.tile_y, ObjectFacing(p.object), IsDoor(p.object)});
  for (int side = 0; side < kTileSides; ++side)
    tile.edges[side] = EdgeKindOfSide(side, mask, patterns, portals, level, x, y);
  // A door on this tile whose side has no wall bit is taken as stairs.
  for (const PortalFacts& p : portals) {
    if (p.tile_x == x && p.tile_y == y && p.door && (mask & kSideBit[SideOfFacing(p.facing)]) == 0) tile.stairs = 1;
  }

  const std::vector<uint32_t> excluded = ignored != 0 ? ObjectFootprint(ignored) : std::vector<uint32_t>{};
  for (const PlacedObject& p : placed) {
    // Only things on this exact tile and level count; the ignored object and every part of its
    // footprint are skipped.
    if (p.level != level || p.tile_x != x || p.tile_y != y || p.object == ignored) continue;
    if (std::find(excluded.begin(), excluded.end(), p.object) != excluded.end()) continue;
    // Doors, windows and system objects are neither object nor person. A tile may get both flags,
    // and PlayTileCues then sounds only the person.
    if (IsPortal(p.object) || IsSystemObject(p.object)) continue;
    if (IsA(p.object, "cXPerson"))
      tile.person = 1;
    else
      tile.object = 1;
  }

  uint8_t heights[4] = {};
  // Any difference among the four corner heights marks a slope; when the read fails, slope keeps
  // its default.
  if (ObjectPointerAt(x, y, heights))
    tile.slope = heights[0] == heights[1] && heights[1] == heights[2] && heights[2] == heights[3] ? 0 : 1;
  return tile;
}

}  // namespace

const TileCueState& TileCues() { return g_cues; }
void ResetTileCueState() { g_cues = TileCueState{}; }

// Takes non-system portals in the 3×3 block around (x, y) on the same level, which covers the tile
// across each side.
std::vector<PlacedObject> NearbyPortals(const std::vector<PlacedObject>& placed, int32_t level, int32_t x,
                                        int32_t y) {
  std::vector<PlacedObject> portals;
  for (const PlacedObject& p : placed) {
    if (p.level != level || std::abs(p.tile_x - x) > 1 || std::abs(p.tile_y - y) > 1) continue;
    if (IsPortal(p.object) && !IsSystemObject(p.object)) portals.push_back(p);
  }
  return portals;
}

// Facing 2 is north, 0 east and 6 south; every other value, 4 included, is west.
int32_t SideOfFacing(int32_t facing) {
  switch (facing) {
    case 2: return kSideNorth;
    case 0: return kSideEast;
    case 6: return kSideSouth;
    default: return kSideWest;
  }
}

int32_t EdgeKindOfSide(int32_t side, int32_t wall_mask, const uint16_t patterns[kTileSides],
                       const std::vector<PortalFacts>& portals, int32_t level, int32_t x, int32_t y) {
  // No wall bit means no edge. Otherwise a portal on either face decides door or window, then a
  // plain pattern makes a wall, and what is left is a fence on level 1 and a railing higher up.
  // The opposite side is (side + 2) % 4, e.g. east (1) to west (3).
  if ((wall_mask & kSideBit[side]) == 0) return kEdgeNone;
  // The same wall is seen from the tile across it, with the portal facing back.
  const int32_t across_x = x + kSideDx[side];
  const int32_t across_y = y + kSideDy[side];
  const int32_t back = (side + 2) % kTileSides;
  for (const PortalFacts& p : portals) {
    const bool here = p.tile_x == x && p.tile_y == y && SideOfFacing(p.facing) == side;
    const bool there = p.tile_x == across_x && p.tile_y == across_y && SideOfFacing(p.facing) == back;
    if (here || there) return p.door ? kEdgeDoor : kEdgeWindow;
  }
  if (IsPlainWall(patterns[kPatternIndex[side]])) return kEdgeWall;
  return level == 1 ? kEdgeFence : kEdgeRailing;
}

const char* EdgeCueName(int32_t kind) {
  switch (kind) {
    case kEdgeFence:
    case kEdgeRailing: return "fence";
    case kEdgeDoor: return "door";
    case kEdgeWindow: return "window";
    default: return "wall";
  }
}

MessageId DirectionWordId(int32_t side) {
  static constexpr MessageId kWords[kTileSides] = {kMsgNorth2, kMsgEast2, kMsgSouth2, kMsgWest2};
  return kWords[side & 3];
}

const char* FloorCueName(int32_t kind) {
  switch (kind) {
    case kSurfaceWood: return "floor_wood";
    case kSurfaceTile: return "floor_tile";
    case kSurfaceCarpet: return "floor_carpet";
    case kSurfacePaving:
    case kSurfacePoolEdge: return "floor_stone";
    case kSurfaceNoFloor: return "floor_none";
    case kSurfaceWater: return "floor_water";
    default: return "floor_grass";
  }
}

std::string FloorName(int32_t kind) {
  switch (kind) {
    case kSurfaceWood: return ModText(kMsgWoodFloor);
    case kSurfaceTile: return ModText(kMsgTileFloor);
    case kSurfaceCarpet: return ModText(kMsgCarpet);
    case kSurfacePaving: return ModText(kMsgPaving);
    case kSurfaceNoFloor: return ModText(kMsgNoFloor2);
    case kSurfaceWater: return ModText(kMsgWater);
    case kSurfacePoolEdge: return ModText(kMsgPoolEdge);
    default: return ModText(kMsgGround);
  }
}

std::string DescribeEdges(const TileInfo& tile) {
  static constexpr MessageId kPhrases[] = {kMsgWall2, kMsgFence, kMsgRailing, kMsgDoor, kMsgWindow};
  std::string text;
  for (int side = 0; side < kTileSides; ++side) {
    const int32_t kind = tile.edges[side];
    // Only kinds 1 to 5 are described, and kind - 1 indexes the phrases, so railing (3) takes
    // kMsgRailing.
    if (kind < kEdgeWall || kind > kEdgeWindow) continue;
    if (!text.empty()) text += ", ";
    text += FormatString(ModText(kPhrases[kind - 1]), ModText(DirectionWordId(side)));
  }
  return text;
}

TileInfo ReadTile(int32_t level, int32_t x, int32_t y, uint32_t ignored) {
  return ReadTileAmong(ListPlacedObjects(), level, x, y, ignored);
}

void PlayCue(const char* name, float pan, float pitch, float volume, int32_t delay_ms) {
  if (ReadCueSettingOnce() != 1) return;
  // The base volume is scaled by the clamped percentage, e.g. 0.9 at 80% sends 0.72.
  SendCueLine(name, pan, pitch, volume * static_cast<float>(VolumePercent()) / 100.0f, delay_ms);
}

// edges is taken apart from tile.edges so a corner's four segments can play in place of the tile's
// own sides.
void PlayTileCues(const TileInfo& tile, int32_t level, const int32_t edges[kTileSides]) {
  PlayCue(FloorCueName(tile.floor), 0, 1, 1.0f, 0);
  if (tile.room != -1) {
    // The first room after a reset only records itself, and a room of -1 never reaches this block,
    // leaving the memory untouched.
    if (g_cues.last_room != kNoRoomYet && (tile.room != g_cues.last_room || level != g_cues.last_level))
      PlayCue("room", 0, 1, 0.8f, 0);
    g_cues.last_room = tile.room;
    g_cues.last_level = level;
  }
  int32_t delay = kFirstEdgeDelay;
  for (int side = 0; side < kTileSides; ++side) {
    if (edges[side] == kEdgeNone) continue;
    PlayCue(EdgeCueName(edges[side]), CueDirections[side].pan, CueDirections[side].pitch, 1.0f, delay);
    delay += kEdgeDelayStep;
  }
  if (tile.stairs != 0) {
    PlayCue("stairs", 0, 1, 0.9f, delay);
    delay += kThingDelayStep;
  }
  if (tile.person != 0) {
    PlayCue("person", 0, 1, 0.8f, delay);
    delay += kThingDelayStep;
  } else if (tile.object != 0) {
    PlayCue("object", 0, 1, 0.9f, delay);
    delay += kThingDelayStep;
  }
  if (tile.slope != 0) PlayCue("slope", 0, 1, 0.6f, delay);
}

void CueTile(int32_t level, int32_t x, int32_t y, uint32_t ignored) {
  if (!CuesEnabled()) return;
  const TileInfo tile = ReadTile(level, x, y, ignored);
  PlayTileCues(tile, level, tile.edges);
}

void CueTileWithNeighbours(int32_t level, int32_t x, int32_t y) {
  if (!CuesEnabled()) return;
  // One list of the lot's objects serves all three tiles.
  const std::vector<PlacedObject> placed = ListPlacedObjects();
  const TileInfo here = ReadTileAmong(placed, level, x, y, 0);
  const TileInfo north = ReadTileAmong(placed, level, x, y - 1, 0);
  const TileInfo west = ReadTileAmong(placed, level, x - 1, y, 0);
  // The north, east, south and west slots hold the four segments leaving this tile's north-west
  // corner. They are the west edge of the tile above, this tile's north and west edges, and the
  // north edge of the tile to the west.
  const int32_t corner[kTileSides] = {north.edges[kSideWest], here.edges[kSideNorth], here.edges[kSideWest],
                                      west.edges[kSideNorth]};
  PlayTileCues(here, level, corner);
}

void CueBlocked() { PlayCue("blocked", 0, 1, 0.8f, 30); }
void CueEdge() { PlayCue("edge", 0, 1, 1.0f, 0); }
void CueFits(bool fits) { PlayCue(fits ? "fits" : "nofit", 0, 1, 0.7f, 0); }

bool CuesEnabled() { return ReadCueSettingOnce() == 1; }

float CueVolume() { return static_cast<float>(VolumePercent()) / 100.0f; }

void ResetRoomCue() {
  g_cues.last_room = kNoRoomYet;
  g_cues.last_level = 0;
}

bool IsStepBlocked(int32_t level, int32_t x, int32_t y, int32_t dx, int32_t dy, std::string* text) {
  if (dx == 0 && dy == 0) return false;
  // dy is checked first, so a diagonal step takes north or south before east or west; (1, -1)
  // tests north.
  const int32_t side = dy < 0 ? kSideNorth : dx > 0 ? kSideEast : dy > 0 ? kSideSouth : kSideWest;
  const int32_t edge = ReadTile(level, x, y, 0).edges[side];
  const bool blocked = edge == kEdgeWall || edge == kEdgeFence || edge == kEdgeRailing || edge == kEdgeWindow;
  if (blocked && text != nullptr) {
    TileInfo alone;
    alone.edges[side] = edge;
    *text = DescribeEdges(alone);
  }
  return blocked;
}

void ToggleCursorSounds() {
  // Reads the cached state, loading the setting if needed, then flips and stores it. The fits cue
  // plays only when turning cues on, after the flag is set, so PlayCue lets it through.
  const bool on = ReadCueSettingOnce() != 1;
  g_cues.cues_enabled = on ? 1 : 0;
  WriteSetting("cues", g_cues.cues_enabled);
  Speak(ModText(on ? kMsgCursorSounds : kMsgCursorSoundsOff), false);
  if (on) PlayCue("fits", 0, 1, 1.0f, 0);
}
