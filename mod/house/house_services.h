// What the screens, the game model and the key dispatcher ask of the house and
// building tools. Each is defined in the module of its tool (cues/, tools/,
// placement/, reach/, build_cursor/, map/, report/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/catalog_product.h"
#include "mod/game/reach_report.h"

bool BuildCursorActive();
bool BuildCursorPosition(int32_t& tile_x, int32_t& tile_y, int32_t& level);
bool MapActive();
bool MapCursor(int32_t& tile_x, int32_t& tile_y, int32_t& level);
// The game's current tool is the move tool (read fresh on every use).
bool IsMoveToolActive();
bool IsPlacingObject();
bool IsTerrainCursor();
bool IsPoolCursor();
bool IsWallpaperCursor();
bool IsFloorCursor();

bool IsProductButton(uint32_t window);
// The record is left untouched when this answers false.
bool ReadProductButton(uint32_t window, CatalogProduct& product);
uint32_t CatalogCurrentButton();
bool IsUnlimitedFunds();
bool ReadFamilyFunds(int32_t& funds);
// What an object sells for; 0 for anything else (the game model's fingerprint
// counts only things with a sale value).
int32_t ObjectSaleValue(uint32_t object);
ReachReport ComputeReach(int32_t level);
std::string ProductButtonLine(uint32_t window);
std::vector<std::string> ProductDetails(uint32_t window);
std::vector<std::string> HousePlanText(int32_t lot_number);

void PlacementTick();
void BuildCursorTick();
void EndMapIfLeft();
void HouseReportOnArrival();
void ResetPlacement();
void ResetBuildCursor();
void ResetMap();
void ResetRoomCue();
void ResetHouseReport();

void HoldPlacementFor(uint32_t duration_ms);
void PickUpForMove();
void ForgetPlacement();
bool QueueBuildCursorStart(uint32_t product_button);

void MoveHeldObject(int32_t dx, int32_t dy, int32_t through_walls);
void StepPlacementSpot(int32_t direction);
void StepPlacementArea(int32_t direction);
void TurnOnSpot(int32_t direction);
void PlaceBesideNextThing(int32_t direction);
void PlaceHeldObject();
void RepeatPlacementSpot();
void SellHeldObject();
bool CancelPlacement();
bool RemoveDoorOrWindow();

void MoveBuildCursor(int32_t dx, int32_t dy);
void JumpToRoom(int32_t direction);
void ChangeBuildFloor(int32_t direction);
void ChooseReadyMadeRoom(int32_t direction);
void BuildAtCursor(bool shift, bool ctrl);
void BuildCursorOff();
void ToggleBuildStart();
void BuildCursorToSim();
void BuildReadyMadeRoom();
void SayBuildCursorAll();

void MoveMapCursor(int32_t dx, int32_t dy, int32_t through_walls);
void MapEnter();
void MapWalkHere();
void MapOff();
void MapHome();
void SayMapTileAll();
void MapChangeFloor(int32_t direction);
void CycleMapFilter(int32_t direction);
void MapFollowFocus();
void ToggleMap();
void HouseReport();
void ToggleCursorSounds();
// RecordBuildError, called by the build-error detour, is in tools/tool_calls.h.
