// Control+L on the live lot view: the room at the build cursor, else at the house
// map's cursor, else around the selected Sim, spoken as one line (name, size and
// extent, doors and windows with the wall they sit in and where they lead) and kept
// whole, with what stands along each wall and in the middle, as the details list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lists/lot_rooms.h"

// A wall side of a room: its word, the tile's wall-mask bit and the direction
// that crosses it.
struct WallSide {
  int message = 0;
  uint32_t mask_bit = 0;
  int32_t direction = 0;
};
// North, east, south, west.
extern const WallSide WallSideTable[4];

void DescribeRoom();
std::string RoomSizeText(const std::vector<NamedRoom>& rooms, int32_t room_id);
std::string JoinItems(const std::vector<std::string>& items);
// The side (index into WallSideTable) of a direction: 2 south, 4 east, 6 north,
// anything else west.
int WallSideOfDirection(int32_t direction);
