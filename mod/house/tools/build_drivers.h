// One whole mouse gesture on the game's current build tool: a press, a drag where
// the tool has one, and a release, with the Shift and Control answers the gesture
// needs. The drivers never speak; each logs one line per gesture.
//
// Results: 0 done; above 0 the game's error code (for the level tool its refusal
// value); -1 not done (wrong tool, a corner off the view, a slot mismatch, a fault);
// -2 the game took the gesture but nothing was built.
#pragma once

#include <cstdint>
#include <vector>

#include "mod/game/lot/lot_tiles.h"

constexpr int32_t kDriveNotDone = -1;
constexpr int32_t kDriveNothingBuilt = -2;

// Modes: 0 walls, 1 a room's four walls (Shift), 2 removal (Control).
int32_t DriveWallTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode);
// Modes: 0 floor the rectangle, 1 remove it (Control), 2 the whole room (Shift),
// 3 remove the whole room's (both).
int32_t DriveFloorTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, int32_t* tiles);
int32_t DrivePoolTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool fill_back, int32_t* tiles);
int32_t DriveLevelTool(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* cost);
// Presses the room's tiles in order until one takes wall sides, then releases there.
int32_t DriveWallpaperTool(const std::vector<TilePosition>& tiles, bool strip, int32_t* sides);
int32_t DriveTerrainTool(int32_t x, int32_t y);

// Development log of the current wall tool's stroke.
void LogWallToolStroke(const char* label);
// Wall sides in the current wallpaper tool's stroke; 0 without one.
int32_t WallpaperSideCount();
