// The lot's rooms as a player names them: collected from the things standing in
// them, given a kind from the game's counters, the things' names and their room
// flags, numbered within a floor and given the floor when the house has several.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mod/game/objects/objects.h"
#include "mod/game/lot/rooms.h"

struct RoomObject {
  std::string definition_name;
  uint16_t room_flags = 0;
};

struct LotRoom {
  int32_t room_id = 0;
  int32_t level = 0;  // of the first thing found in it
  int32_t size = 0;
  bool outside = false;
  int32_t bedroom_count = 0;
  int32_t bathroom_count = 0;
  std::vector<RoomObject> objects;
};

struct NamedRoom {
  int32_t room_id = 0;
  std::string name;
  int32_t size = 0;
  int32_t kind = 0;  // message id of the room kind
};

// The readers BuildLotRooms uses; tests script them.
using RoomInfoReader = std::function<bool(int32_t room_id, RoomInfo* info)>;
using DefinitionNameReader = std::function<std::string(const ObjectInfo& info)>;

std::vector<NamedRoom> BuildLotRooms(const std::vector<ObjectInfo>& things);
std::vector<NamedRoom> BuildLotRooms(const std::vector<ObjectInfo>& things, const RoomInfoReader& read_room,
                                     const DefinitionNameReader& read_name);
std::vector<NamedRoom> NameLotRooms(const std::vector<LotRoom>& rooms);
int32_t RoomKindFromContents(const LotRoom& room);
bool NameContainsAny(const RoomObject& thing, const std::vector<const char*>& words);
bool RoomFlagsMatchKind(int32_t kind, uint16_t room_flags);
std::string RoomNameById(const std::vector<NamedRoom>& rooms, int32_t room_id);

bool IsBathroomObject(const RoomObject& thing);
bool IsKitchenObject(const RoomObject& thing);
bool IsShopObject(const RoomObject& thing);
bool IsPetObject(const RoomObject& thing);
