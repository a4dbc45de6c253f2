// House floors drawn tile by tile for house files and plans: the wall byte of each
// cell (side walls on both tiles they part, diagonal walls), floor and flags bytes,
// from the file's documented layout.
#pragma once

#include <cstdint>
#include <vector>

#include "gamefiles/house_writer.h"

namespace gamefiles {

// The wall byte's bits by the side of the tile they close, and the two diagonals.
constexpr uint8_t kWallNorth = 0x01;  // toward y - 1
constexpr uint8_t kWallWest = 0x02;   // toward x - 1
constexpr uint8_t kWallSouth = 0x04;  // toward y + 1
constexpr uint8_t kWallEast = 0x08;   // toward x + 1
constexpr uint8_t kDiagonalNorthWest = 0x10;  // parts the north and west halves from the east and south
constexpr uint8_t kDiagonalNorthEast = 0x20;  // parts the north and east halves from the south and west
constexpr uint8_t kOutdoorFlag = 0x04;
constexpr uint8_t kLotFlag = 0x01;

inline size_t CellOf(const HouseFloorSpec& floor, int32_t x, int32_t y) {
  return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(floor.width);
}

inline HouseFloorSpec OpenFloor(int32_t width) {
  HouseFloorSpec floor;
  floor.width = width;
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(width);
  floor.walls.assign(cells * 8, 0);
  floor.floor.assign(cells, 0);
  floor.flags.assign(cells, 0);
  return floor;
}

inline bool OnFloor(const HouseFloorSpec& floor, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < floor.width && y < floor.width;
}

inline void AddWallBits(HouseFloorSpec& floor, int32_t x, int32_t y, uint8_t bits) {
  if (OnFloor(floor, x, y)) floor.walls[CellOf(floor, x, y) * 8] |= bits;
}

// A wall on one side of (x, y), marked on the tile beyond it too.
inline void WallNorth(HouseFloorSpec& floor, int32_t x, int32_t y) {
  AddWallBits(floor, x, y, kWallNorth);
  AddWallBits(floor, x, y - 1, kWallSouth);
}
inline void WallSouth(HouseFloorSpec& floor, int32_t x, int32_t y) { WallNorth(floor, x, y + 1); }
inline void WallWest(HouseFloorSpec& floor, int32_t x, int32_t y) {
  AddWallBits(floor, x, y, kWallWest);
  AddWallBits(floor, x - 1, y, kWallEast);
}
inline void WallEast(HouseFloorSpec& floor, int32_t x, int32_t y) { WallWest(floor, x + 1, y); }

// Walls all round the tiles x0..x1, y0..y1.
inline void Box(HouseFloorSpec& floor, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t x = x0; x <= x1; ++x) {
    WallNorth(floor, x, y0);
    WallSouth(floor, x, y1);
  }
  for (int32_t y = y0; y <= y1; ++y) {
    WallWest(floor, x0, y);
    WallEast(floor, x1, y);
  }
}

// One byte grid (floor or flags) set over the tiles x0..x1, y0..y1.
inline void FillCells(HouseFloorSpec& floor, std::vector<uint8_t> HouseFloorSpec::*grid, int32_t x0, int32_t y0,
                      int32_t x1, int32_t y1, uint8_t value) {
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      if (OnFloor(floor, x, y)) (floor.*grid)[CellOf(floor, x, y)] = value;
}

}  // namespace gamefiles
