// The player's view of where the held object can go: stepping through the spots
// and areas the search found, putting the object on the current spot or beside a
// thing of the lot, and describing a spot, an area and a free position in words,
// with the details list Control+Up and Control+Down read.
//
// The keys' handlers StepPlacementSpot, StepPlacementArea, PlaceBesideNextThing and
// RepeatPlacementSpot are declared with the services the key dispatcher reaches
// (house_services.h); FootprintText is with the placement's words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lot/lot_tiles.h"
#include "mod/house/reach/spot_search.h"

// Puts the held object on the current spot; without one only ends the move tool's
// overrides.
void GoToSpot();
// Moves the held object to the free position and describes it there; the room is
// named when it changed, or always with force_room.
std::string DescribePlacement(bool force_room);
std::string DescribePlacementArea();
std::string SpotLine();
std::vector<std::string> ListSpots();
// The names of what stands on the tiles (the held object, its parts and the game's
// own cursor and system objects left out), each name once, joined by ", ".
std::string ObjectsOnTiles(const std::vector<TilePosition>& tiles, int32_t level, uint32_t held);
// The tiles in front of the footprint in the facing that lie in the same room.
std::vector<TilePosition> FrontTiles(const std::vector<TilePosition>& tiles, int32_t facing, int32_t level);
std::string SpotFootprintText(const PlacementSpot& spot);
// The spots as the details list, then the text spoken.
void SpeakWithSpotList(const std::string& text);
