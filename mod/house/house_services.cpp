#include "mod/house/house_services.h"

// The services whose tools have not landed yet answer their neutral value and do
// nothing; the built ones live in their modules (cues/, tools/, placement/, reach/,
// report/).

bool BuildCursorActive() { return false; }
bool BuildCursorPosition(int32_t&, int32_t&, int32_t&) { return false; }
bool MapActive() { return false; }
bool MapCursor(int32_t&, int32_t&, int32_t&) { return false; }
bool IsTerrainCursor() { return false; }
bool IsPoolCursor() { return false; }
bool IsWallpaperCursor() { return false; }
bool IsFloorCursor() { return false; }

void BuildCursorTick() {}
void EndMapIfLeft() {}
void ResetBuildCursor() {}
void ResetMap() {}

bool QueueBuildCursorStart(uint32_t) { return false; }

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
