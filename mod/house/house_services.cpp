#include "mod/house/house_services.h"

// The services whose tools have not landed yet answer their neutral value and do
// nothing; the built ones live in their modules (cues/, tools/, placement/, reach/,
// build_cursor/, report/).

bool MapActive() { return false; }
bool MapCursor(int32_t&, int32_t&, int32_t&) { return false; }
void EndMapIfLeft() {}
void ResetMap() {}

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
