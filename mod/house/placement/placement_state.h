// What buy-mode placement knows about the object in hand, in one record: what is
// held, the areas of spots the search found for it, which spot is current, and the
// free position the arrows or a thing of the lot chose. The placement's keys and its
// spot views both read and write it.
//
// Tiles are whole tiles on the floor the view shows; facings are 0..7 in the
// numbering of StepInDirection (0 west, 2 south, 4 east, 6 north).
#pragma once

#include <cstdint>
#include <vector>

#include "mod/house/reach/spot_search.h"

struct PlacementState {
  // 0: no placement. A purchase's game definition, or the moved lot object itself.
  uint32_t identity = 0;
  uint32_t held_object = 0;  // as seen at the start or the last change
  std::vector<PlacementArea> areas;  // best area first, as the search gave them
  int32_t area_index = 0;  // clamped to the list on every use
  int32_t spot_index = 0;
  bool free_mode = false;  // at the free position instead of the current spot
  int32_t free_x = 0;
  int32_t free_y = 0;
  int32_t free_direction = 0;
  bool fits_here = false;  // the last description of the free position
  int32_t announced_room = -1;
  std::vector<int32_t> things;  // the lot's things by object id, nearest first
  int32_t thing_index = -1;
};

PlacementState& Placement();
// The default record, as at load.
void ClearPlacementState();

// The current area with area_index clamped and stored back; null without areas
// (the index then left alone).
PlacementArea* CurrentArea();
// The current spot of the current area with spot_index clamped and stored back;
// null without an area or when it has no spots.
PlacementSpot* CurrentSpot();
// The purchase's definition while a purchase is in hand (the game may swap the
// object that stands for it), else the held object.
uint32_t HeldIdentity();
// The WallMaskAt bit of the tile side behind an object with this facing; 0 for a
// diagonal facing.
int32_t BackWallBit(int32_t facing);
