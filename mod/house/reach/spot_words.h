// The spot search's facts in words: the phrases of one spot, a room's label, why a
// room has no spot, the compass words, and what a seat serves or where an object is
// used from. Everything is read fresh; nothing is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lists/lot_rooms.h"
#include "mod/house/reach/spot_search.h"

std::vector<std::string> DescribeSpot(const PlacementSpot& spot);
std::string DescribeSpotLine(const PlacementSpot& spot);
std::string PlacementRoomLabel(int32_t room);
// The same among rooms already named: one search or one key may name them once.
std::string PlacementRoomLabelIn(const std::vector<NamedRoom>& rooms, int32_t room);
std::string PlacementFailureText(const PlacementArea& area);

// Compass indexes count clockwise from north (0) to north-west (7).
std::string CompassWord(int32_t direction);
int32_t CompassWordId(int32_t index);
int32_t CompassSector(int32_t from_x, int32_t from_y, int32_t to_x, int32_t to_y);
// The compass index halfway between two a quarter turn apart, around the short way.
int32_t CompassBetween(int32_t a, int32_t b);

// What the seat serves ("to use %s sitting down"), empty for anything else.
std::string SeatPurpose(uint32_t object);
// The seat it is used from, empty for a seat or when none faces it.
std::string SeatOfObject(uint32_t object);
