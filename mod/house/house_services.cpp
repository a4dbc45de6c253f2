#include "mod/house/house_services.h"

// The services whose tools have not landed yet answer their neutral value and do
// nothing; the built ones live in their modules (cues/, tools/, placement/, reach/,
// build_cursor/, report/).

bool MapActive() { return false; }
bool MapCursor(int32_t&, int32_t&, int32_t&) { return false; }
bool IsPlacingObject() { return false; }

void PlacementTick() {}
void EndMapIfLeft() {}
void ResetPlacement() {}
void ResetMap() {}

void HoldPlacementFor(uint32_t) {}
void PickUpForMove() {}
void ForgetPlacement() {}

void MoveHeldObject(int32_t, int32_t, int32_t) {}
void StepPlacementSpot(int32_t) {}
void StepPlacementArea(int32_t) {}
void TurnOnSpot(int32_t) {}
void PlaceBesideNextThing(int32_t) {}
void PlaceHeldObject() {}
void RepeatPlacementSpot() {}
void SellHeldObject() {}
bool CancelPlacement() { return false; }
bool RemoveDoorOrWindow() { return false; }

void MoveMapCursor(int32_t, int32_t, int32_t) {}
void MapEnter() {}
void MapWalkHere() {}
void MapOff() {}
void MapHome() {}
void SayMapTileAll() {}
void MapChangeFloor(int32_t) {}
void CycleMapFilter(int32_t) {}
void MapFollowFocus() {}
void ToggleMap() {}
