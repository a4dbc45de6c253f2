// Building at the build cursor: walls, rooms, ready-made rooms, floors, pools,
// wallpaper and terrain between the start mark and the cursor, through the game's
// own tools. Walls, rooms and pools are checked for what they would cut off first;
// the player is warned once and the same build within 10 s goes ahead.
//
// BuildAtCursor, BuildReadyMadeRoom and ChooseReadyMadeRoom are declared with the
// house services (house_services.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/game/lot/lot_tiles.h"
#include "mod/house/reach/reach_grid.h"

struct ReadyMadeRoom {
  int32_t width = 0;  // wall sections along x
  int32_t depth = 0;  // along y
};
constexpr int32_t kReadyMadeRoomCount = 10;
extern const ReadyMadeRoom ReadyMadeRooms[kReadyMadeRoomCount];

// A warning stands for the same build this long.
constexpr uint64_t kWarningHoldMs = 10000;

enum BuildKind : int32_t { kBuildWall = 0, kBuildRoom = 1, kBuildPool = 2 };

// The results below are the driver's (0 done).
int32_t BuildWalls(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, const std::string& line);
void BuildRoom(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t BuildFloors(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode, const std::string& line);
void BuildPool(bool fill);
void PaperRoom(bool strip);
void LevelTerrain();

// The warning text of new wall edges, empty when nothing is at stake; the check's
// result goes to *result when given.
std::string CheckNewWalls(const std::vector<WallEdge>& edges, bool is_room, WallCheckResult* result = nullptr);
// The pieces of a check's findings joined; a room's cut-off tiles alone are its
// inside without a door.
std::string WallCheckText(const WallCheckResult& result, bool is_room);
void WarnBeforeBuild(const std::string& text, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode);
bool IsRepeatedWarning(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode);

std::vector<WallEdge> StraightWallEdges(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
std::vector<WallEdge> RectangleWallEdges(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
bool HasNorthOrWestWall(int32_t wall_mask);

// A room's tiles that carry walls, in rows, those with a wall toward y-1 or x-1
// first: the order the wallpaper tool is tried in.
struct MaskedTile {
  TilePosition tile;
  int32_t wall_mask = 0;
};
std::vector<TilePosition> PaperOrder(std::vector<MaskedTile> tiles);
