// Rooms of the world: the room id of a tile, a room's tile count, and a room's
// record read through the game's room manager.
//
// Room ids are unique over the lot: the rooms of level L have ids (L-1)*1024 to
// L*1024-1; -1 is no room. Nothing here logs.
#pragma once

#include <cstdint>

constexpr int32_t kRoomIdsPerLevel = 1024;
constexpr int32_t kRoomIdLimit = 7168;
constexpr uint16_t kNoRoomTile = 0xFFFB;

struct RoomInfo {
  int32_t room_id = 0;
  int32_t size = 0;  // tiles: the game's half-tile area halved
  bool outside = false;
  int32_t bedroom_count = 0;
  int32_t bathroom_count = 0;
  int32_t window_light = 0;
  int32_t object_light = 0;
  int32_t dirt = 0;
  int32_t impact = 0;
  int32_t good = 0;
  int32_t lamps = 0;
};

// Room id of a tile on level 0 to 7 (x and y 0 to 255, not compared with the lot
// size); -1 for no room or when anything on the way cannot be read.
int32_t RoomOfTile(int32_t level, int32_t x, int32_t y);
// Tiles of the lot carrying this id on its own level; 0 for a negative id, an id
// of 7168 or more, or without a lot.
int32_t CountRoomTiles(int32_t room_id);
// True and the record filled when the game's room manager knows the id.
bool ReadRoomInfo(int32_t room_id, RoomInfo* info);
