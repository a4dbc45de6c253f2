// The lot's tiles: the current GameLot and GameWorld, their tile layers read tile
// by tile with bounds checks, the floor pattern records, the eight directions, the
// walls through the game's Grid::WallsAt, and the surface code of a tile.
//
// Levels: the lot's floors are 1 and 2. Every reader returns its neutral value
// (0, 255, false, empty) on a missing lot, an argument outside the lot or a failed
// read, and logs nothing.
#pragma once

#include <cstdint>
#include <string>

// GameLot: tiles a side, and the three tile layers at offset + 4 x level.
constexpr uint32_t kLotSizeOffset = 16;
constexpr int kFloorLayer = 32;   // unsigned 16-bit floor pattern id
constexpr int kFlagLayer = 48;    // 8-bit flags
constexpr int kObjectLayer = 56;  // unsigned 16-bit object id
constexpr int kFirstWaterGrid = 96;
constexpr int kSecondWaterGrid = 100;
constexpr int kMaxLotSize = 256;
constexpr uint16_t kFloorPatternApart = 255;  // no name, tile surface

// Surface codes of TileSurfaceKind.
enum SurfaceCode : int {
  kSurfaceGround = 0,
  kSurfaceWood = 1,
  kSurfaceTile = 2,
  kSurfaceCarpet = 3,
  kSurfacePaving = 4,
  kSurfaceNoFloor = 5,
  kSurfaceWater = 6,
  kSurfacePoolEdge = 7,
};

struct TilePosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct DirectionStep {
  int32_t dx = 0;
  int32_t dy = 0;
};
// 0 toward x-1, 2 toward y+1, 4 toward x+1, 6 toward y-1; odd ones the diagonals.
extern const DirectionStep DirectionTable[8];

struct DirectionXY {
  double x = 0;
  double y = 0;
};

uint32_t CurrentGameLot();
uint32_t CurrentGameWorld();
// The camera's rotation r = (-value) & 3 of the world's rotation word; 0 when unreadable.
int CameraRotation();

// 1 to 256; 0 without a lot or with a stored size outside that range.
int32_t LotSize();
// Inside the lot's outer ring of tiles.
bool IsInnerTile(int32_t x, int32_t y);
// Process address of row y of a GameLot layer (kFloorLayer, kFlagLayer or
// kObjectLayer); 0 outside the lot, for a level that layer does not have, or when
// a pointer on the way is null or unreadable.
uint32_t TileCell(int layer_offset, int32_t level, int32_t y);
uint16_t FloorPatternAt(int32_t level, int32_t x, int32_t y);
bool HasFloorAt(int32_t level, int32_t x, int32_t y);
uint8_t TileFlags(int32_t level, int32_t x, int32_t y);
uint16_t ObjectIdAt(int32_t level, int32_t x, int32_t y);
// The world's per-tile word at +20 is the terrain's four corner heights, one
// unsigned byte each (the name is the game's old one for that layer). False
// outside the lot or when the cell cannot be read.
bool ObjectPointerAt(int32_t x, int32_t y, uint8_t heights[4]);
// The byte of a water grid (kFirstWaterGrid, kSecondWaterGrid) at (x, y); 255
// without a lot or grid, outside the grid, or when unreadable.
uint8_t LotByteGrid(int grid_offset, int32_t x, int32_t y);

// The floor pattern record of an id (process address), 0 when not found. The
// search gives up after 64 steps, so a damaged tree cannot hold it.
uint32_t FindPatternRecord(int32_t pattern_id);
// The record's surface class byte; 2 without a record or when unreadable.
uint8_t FloorPatternSurface(int32_t pattern_id);
// The pattern's name (UTF-8, cleaned for speech); the game's build strings for
// the first built-in patterns; empty when none.
std::string FloorPatternName(int32_t level, int32_t x, int32_t y);
// The surface code from what TileSurfaceKind read: the two water grids' bytes
// (read on level 1 only; pass 255 elsewhere), the floor pattern id and its
// surface byte (FloorPatternSurface).
int SurfaceCodeFrom(int32_t level, uint8_t first_grid, uint8_t second_grid, uint16_t pattern_id, uint8_t surface);
int TileSurfaceKind(int32_t level, int32_t x, int32_t y);

TilePosition StepInDirection(int32_t x, int32_t y, int32_t direction);
// The step as a unit vector (diagonals divided by the square root of 2).
DirectionXY DirectionVector(int32_t direction);
// The direction with the x and y steps exchanged: the compass order north,
// north-east, ... (north is y-1); its own inverse.
int32_t MirrorDirection(int32_t direction);

// Wall side mask bits of Grid::WallsAt; 0x10 and 0x20 are the game's further wall bits.
constexpr uint32_t kWallTowardYMinus = 0x01;
constexpr uint32_t kWallTowardXMinus = 0x02;
constexpr uint32_t kWallTowardYPlus = 0x04;
constexpr uint32_t kWallTowardXPlus = 0x08;
// The whole mask word through the game's Grid::WallsAt; 0 on any failure.
int32_t WallMaskAt(int32_t level, int32_t x, int32_t y);
// The wall pattern id of each side in mask-bit order (0x01, 0x02, 0x04, 0x08);
// 0 for a side without a wall and on any failure.
void WallPatternsAt(int32_t level, int32_t x, int32_t y, uint16_t patterns[4]);
