// The house map: a cursor that walks the lot tile by tile on the live view without
// moving the camera, saying what stands on each tile, the room and floor when they
// change, the walls around it, stairs and slopes, with the tile's cues. From it the
// player opens what stands there, picks it up with the move tool, walks the Sim
// there, goes back to the Sim and changes floor.
//
// The key handlers, the tick's end and the reset (ToggleMap, MoveMapCursor, MapHome,
// MapChangeFloor, MapEnter, MapWalkHere, SayMapTileAll, CycleMapFilter, MapOff,
// MapFollowFocus, EndMapIfLeft, ResetMap, MapActive, MapCursor) are declared with
// the services the key dispatcher and the screens reach (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lists/lot_rooms.h"
#include "mod/game/objects/objects.h"
#include "mod/house/map/map_rules.h"

struct HouseMapState {
  bool active = false;
  int32_t filter = kMapEverything;  // kept when the map is turned off and on
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 1;
  MapMemory memory;
  std::vector<NamedRoom> rooms;  // built when the map starts or changes floor
  // The lot the map started on: another module is a lot that has gone.
  uint32_t module = 0;
};
const HouseMapState& HouseMap();

// The selected Sim's tile and floor (1 or 2); false without a Sim. The room memory
// is left alone.
bool MapCursorToSim();
// Speaks the cursor's tile, keeps its details and plays its cues.
void SayMapTile(bool full);
// The cursor's tile under the filter; takes the room and floor memory along.
std::string DescribeMapTile(bool full);
// What stands on the cursor's tile, in speaking order.
std::vector<ObjectInfo> ThingsOnMapTile();
std::string MapThingLine(const ObjectInfo& thing);
// The floor's words at the cursor.
std::string MapTileLine(const TileInfo& tile);
std::string MapRoomSummary(int32_t level, int32_t x, int32_t y);
bool FloorHasAnything(int32_t level);
// The first record whose object is this one or has it among its parts; null for none.
const ObjectInfo* FindObjectInfoFor(uint32_t object, const std::vector<ObjectInfo>& things);
