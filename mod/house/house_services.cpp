#include "mod/house/house_services.h"

// The services whose tools have not landed yet answer their neutral value and do
// nothing; the built ones live in their modules (cues/, tools/, placement/, reach/,
// report/).

bool BuildCursorActive() { return false; }
bool BuildCursorPosition(int32_t&, int32_t&, int32_t&) { return false; }
bool IsPlacingObject() { return false; }
bool IsTerrainCursor() { return false; }
bool IsPoolCursor() { return false; }
bool IsWallpaperCursor() { return false; }
bool IsFloorCursor() { return false; }

void PlacementTick() {}
void BuildCursorTick() {}
void ResetPlacement() {}
void ResetBuildCursor() {}

void HoldPlacementFor(uint32_t) {}
void PickUpForMove() {}
void ForgetPlacement() {}
bool QueueBuildCursorStart(uint32_t) { return false; }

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

void MoveBuildCursor(int32_t, int32_t) {}
void JumpToRoom(int32_t) {}
void ChangeBuildFloor(int32_t) {}
void ChooseReadyMadeRoom(int32_t) {}
void BuildAtCursor(bool, bool) {}
void BuildCursorOff() {}
void ToggleBuildStart() {}
void BuildCursorToSim() {}
void BuildReadyMadeRoom() {}
void SayBuildCursorAll() {}
