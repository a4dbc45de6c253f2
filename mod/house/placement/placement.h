// Buy-mode placement: following the object in the move tool's hand from the moment
// it is taken (a purchase pressed in the catalogue, or a lot object picked up) until
// it is put down, put back, sold or thrown away, and the keys that place, cancel,
// sell, move and turn it, pick a lot object up and remove a door or window.
//
// The tick, the reset and the key handlers are declared with the services the
// screens and the key dispatcher reach (house_services.h): PlacementTick,
// ResetPlacement, HoldPlacementFor, ForgetPlacement, IsPlacingObject,
// PlaceHeldObject, CancelPlacement, SellHeldObject, MoveHeldObject, TurnOnSpot,
// PickUpForMove and RemoveDoorOrWindow.
#pragma once

#include <cstdint>
#include <string>

// The placement's clocks beside its record, all in the 64-bit tick count (ms).
struct PlacementTimers {
  uint64_t hold_until = 0;  // until then the tick cancels purchases
  uint32_t forgotten_identity = 0;
  uint64_t forgotten_at = 0;
  int32_t moved_from_x = -1;  // where a picked-up lot object stood; -1 none
  int32_t moved_from_y = -1;
  int32_t moved_from_facing = 0;
  uint64_t no_object_logged_at = 0;
};
PlacementTimers& Timers();

// A new placement for the held object, with its start line.
void AnnounceMoving(uint32_t held);
// The held object's spoken name; empty when it cannot be read.
std::string HeldObjectName();
// The free position's branch of TurnOnSpot.
void TurnFreePosition(int32_t delta);
