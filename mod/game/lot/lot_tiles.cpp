/*
 * Reads the current lot out of the game's memory. The lot and world objects are reached through
 * two globals. Each tile layer is a table whose row pointers lead to rows of 8- or 16-bit cells,
 * and every pointer read falls back to 0. Single-tile readers check the level and the lot bounds
 * before touching memory, while ReadFloorPresence and ReadWallMasks fill a whole size × size grid
 * row by row. Floor pattern ids are looked up in the game's pattern tree for a surface byte and a
 * name, and SurfaceCodeFrom combines these with the level-1 water grids into a surface code. Walls
 * come only from calling the game's Grid::WallsAt, and only after its signature check passes.
 */
#include "mod/game/lot/lot_tiles.h"

#include <algorithm>
#include <cstring>

#include "mod/core/game_access/game_build.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/files/iff_files.h"

namespace {

// Checked with SignatureOk before any wall call is made.
constexpr uint32_t kGridWallsAt = 0x585A30;

// Offset of the row pointer array inside a tile table; the lot layers and the world's height table
// use the same layout.
constexpr uint32_t kTileTableRows = 12;
constexpr uint32_t kWorldHeights = 20;
// Offset of the world's rotation word, which CameraRotation negates modulo 4.
constexpr uint32_t kWorldRotation = 132;
// A water grid's header: its own width at +8, height at +12 and row pointers at +16.
constexpr uint32_t kByteGridWidth = 8;
constexpr uint32_t kByteGridHeight = 12;
constexpr uint32_t kByteGridRows = 16;

// Floor pattern tree node and record.
constexpr uint32_t kHeadRoot = 4;
// Node layout of the floor pattern tree: left child at 0, right child at 8, a nonzero byte at 13
// marking the head sentinel, the int key at 16 and the record pointer at 20. kNodeBytes covers all
// of these, so one SafeRead copies a whole node.
constexpr uint32_t kNodeLeft = 0;
constexpr uint32_t kNodeRight = 8;
constexpr uint32_t kNodeIsHead = 13;
constexpr uint32_t kNodeKey = 16;
constexpr uint32_t kNodeRecord = 20;
constexpr uint32_t kNodeBytes = 24;
// Upper bound on the nodes visited in one search, so a cyclic or damaged tree ends as not found.
constexpr int kPatternSearchSteps = 64;
// Pattern record: the name string at +20 and the surface class byte at +68.
constexpr uint32_t kPatternName = 20;
constexpr uint32_t kPatternSurface = 68;
// Reported when no record is found; SurfaceCodeFrom maps it, like every byte other than 0, 1 and
// 3, to carpet.
constexpr uint8_t kSurfaceUnknown = 2;

// Fallback names: list 130 of this file, one entry per pattern id below 30, at index id × 3 − 2.
constexpr const char* kBuildStrings = "Build.iff";
constexpr int32_t kFloorNameList = 130;
constexpr int32_t kFirstUnnamedPattern = 30;

constexpr size_t kWallsBufferBytes = 44;
constexpr size_t kWallPatternsAt = 8;
// Levels handed to the wall function must lie in 1 to this value.
constexpr int32_t kHighestLevel = 7;

// The layers of consecutive levels overlap (floor level 4 is flag level 0, flag
// level 2 is object level 0): each is read only for the levels it has alone.
int32_t LevelsOfLayer(int layer_offset) {
  // Example: floor level 3 reads lot+44, but floor level 4 would read lot+48, the flag layer's
  // level 0. An unknown offset has 0 levels, so TileCell refuses every level of it.
  switch (layer_offset) {
    case kFloorLayer: return 4;
    case kFlagLayer: return 2;
    case kObjectLayer: return 8;
    default: return 0;
  }
}

// Both upper bounds are strict, and a size of 0 (no lot) admits no tile.
bool InLot(int32_t x, int32_t y, int32_t size) { return x >= 0 && y >= 0 && x < size && y < size; }

// Addresses are 32-bit, so offsets are computed unsigned and wrap modulo 2^32.
uint32_t U32(int32_t value) { return static_cast<uint32_t>(value); }

// The row pointer table of a GameLot layer's level; 0 when a pointer on the way is
// null or unreadable.
uint32_t LayerRows(int layer_offset, int32_t level) {
  // The level's table pointer sits at lot + layer offset + 4 × level; the table's row pointers are
  // at its +12.
  const uint32_t table = ReadPointerOr(CurrentGameLot() + U32(layer_offset) + 4 * U32(level), 0);
  return table == 0 ? 0 : ReadPointerOr(table + kTileTableRows, 0);
}

// Grid::WallsAt fills a 44-byte buffer: the mask word, then from byte 8 one
// 16-bit pattern id per side.
bool ReadWalls(int32_t level, int32_t x, int32_t y, uint8_t (&buffer)[kWallsBufferBytes]) {
  // Cleared first, so every early return hands back zeros.
  std::memset(buffer, 0, sizeof buffer);
  // A level outside 1 to 7 or an unmatched signature never reaches the game.
  if (!SignatureOk(kGridWallsAt) || level < 1 || level > kHighestLevel) return false;
  if (!InLot(x, y, LotSize())) return false;
  const uint32_t lot = CurrentGameLot();
  if (lot == 0) return false;
  // The game takes the tile as four bytes: y, then x, then level. x and y fit in a byte because
  // InLot keeps them below LotSize, which is at most 256.
  uint8_t tile[4] = {static_cast<uint8_t>(y), static_cast<uint8_t>(x), static_cast<uint8_t>(level), 0};
  if (!CallGameFunction(kGridWallsAt, GameCallForm::kThiscall, lot,
                        {reinterpret_cast<GameArg>(&buffer[0]), reinterpret_cast<GameArg>(&tile[0])})) {
    // Cleared again, because the failed call may have written part of the buffer.
    std::memset(buffer, 0, sizeof buffer);
    return false;
  }
  return true;
}

}  // namespace

const DirectionStep DirectionTable[8] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};

uint32_t CurrentGameLot() { return ReadPointerOr(GameAddress(kGameCurrentLot), 0); }

uint32_t CurrentGameWorld() { return ReadPointerOr(GameAddress(kGameCurrentWorld), 0); }

int CameraRotation() {
  const uint32_t world = CurrentGameWorld();
  if (world == 0) return 0;
  // Example: a stored 1 gives (0 − 1) & 3 = 3, a stored −1 gives 1, and a stored 5 gives 3.
  return static_cast<int>((0u - U32(ReadIntOr(world + kWorldRotation, 0))) & 3u);
}

int32_t LotSize() {
  const uint32_t lot = CurrentGameLot();
  if (lot == 0) return 0;
  const int32_t size = ReadIntOr(lot + kLotSizeOffset, 0);
  // A stored size outside 1 to 256 counts as no lot, and every bounds check then sees size 0.
  return size >= 1 && size <= kMaxLotSize ? size : 0;
}

bool IsInnerTile(int32_t x, int32_t y) {
  const int32_t size = LotSize();
  // With a size of 2 or less, size − 2 is at most 0, so no tile is inner; with size 0 (no lot) the
  // check also fails.
  return x >= 1 && y >= 1 && x <= size - 2 && y <= size - 2;
}

uint32_t TileCell(int layer_offset, int32_t level, int32_t y) {
  // The level is checked against the layer's own level count, so a level that would run into the
  // next layer gives 0.
  if (level < 0 || level >= LevelsOfLayer(layer_offset)) return 0;
  if (y < 0 || y >= LotSize()) return 0;
  const uint32_t rows = LayerRows(layer_offset, level);
  return rows == 0 ? 0 : ReadPointerOr(rows + 4 * U32(y), 0);
}

uint16_t FloorPatternAt(int32_t level, int32_t x, int32_t y) {
  if (x < 0 || x >= LotSize()) return 0;
  const uint32_t row = TileCell(kFloorLayer, level, y);
  // Floor cells are 16-bit, so tile x sits at row + 2x.
  return row == 0 ? 0 : ReadInt16Or(row + 2 * U32(x), 0);
}

bool HasFloorAt(int32_t level, int32_t x, int32_t y) { return FloorPatternAt(level, x, y) != 0; }

void ReadFloorPresence(int32_t level, int32_t size, std::vector<uint8_t>& present) {
  // The output is always size × size with a row stride of size, even when the lot is smaller.
  // Tiles beyond the lot, and rows whose pointer can't be read, stay 0.
  present.assign(static_cast<size_t>(std::max(size, 0)) * static_cast<size_t>(std::max(size, 0)), 0);
  const int32_t lot_size = LotSize();
  if (level < 0 || level >= LevelsOfLayer(kFloorLayer)) return;
  const uint32_t rows = LayerRows(kFloorLayer, level);
  if (rows == 0) return;
  // Only min(size, lot size) rows and columns are read, so a larger size never reads past the
  // lot's rows.
  const int32_t width = std::min(size, lot_size);
  if (width <= 0) return;
  GameVectorWalk row_pointers;
  // Row pointers are walked page by page, and each row below them as 2-byte records. GamePointerAt
  // gives 0, and GameRecordAt gives null, for whatever could not be read.
  StartGamePointerWalk(row_pointers, rows, U32(width));
  // A row that runs into an unreadable page keeps the tiles of its readable pages,
  // as HasFloorAt reads them.
  GameVectorWalk tiles;
  for (int32_t y = 0; y < width; ++y) {
    const uint32_t address = GamePointerAt(row_pointers, U32(y));
    if (address == 0) continue;
    uint8_t* out = present.data() + static_cast<size_t>(y) * static_cast<size_t>(size);
    StartGameRecordWalk(tiles, address, U32(width), 2);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* tile = GameRecordAt(tiles, U32(x));
      // A tile has a floor when either byte of its 16-bit pattern id is nonzero, the same test as
      // FloorPatternAt(...) != 0.
      out[x] = tile != nullptr && (tile[0] | tile[1]) != 0 ? 1 : 0;
    }
  }
}

uint8_t TileFlags(int32_t level, int32_t x, int32_t y) {
  if (x < 0 || x >= LotSize()) return 0;
  const uint32_t row = TileCell(kFlagLayer, level, y);
  // Flag cells are single bytes, so tile x sits at row + x.
  return row == 0 ? 0 : ReadByteOr(row + U32(x), 0);
}

uint16_t ObjectIdAt(int32_t level, int32_t x, int32_t y) {
  if (x < 0 || x >= LotSize()) return 0;
  const uint32_t row = TileCell(kObjectLayer, level, y);
  return row == 0 ? 0 : ReadInt16Or(row + 2 * U32(x), 0);
}

bool ObjectPointerAt(int32_t x, int32_t y, uint8_t heights[4]) {
  // Cleared first, so a false return leaves all four heights at 0.
  std::memset(heights, 0, 4);
  if (!InLot(x, y, LotSize())) return false;
  const uint32_t world = CurrentGameWorld();
  if (world == 0) return false;
  const uint32_t table = ReadPointerOr(world + kWorldHeights, 0);
  if (table == 0) return false;
  const uint32_t rows = ReadPointerOr(table + kTileTableRows, 0);
  if (rows == 0) return false;
  const uint32_t row = ReadPointerOr(rows + 4 * U32(y), 0);
  if (row == 0) return false;
  uint8_t cell[4] = {};
  // The four bytes are read in one SafeRead and copied out only when the whole cell was readable.
  if (!SafeRead(row + 4 * U32(x), cell, sizeof cell)) return false;
  std::memcpy(heights, cell, sizeof cell);
  return true;
}

uint8_t LotByteGrid(int grid_offset, int32_t x, int32_t y) {
  // Only the two water grid offsets are accepted; any other offset, a negative coordinate or a
  // failed read gives 255. Width and height come from the grid's own header, not from LotSize.
  if ((grid_offset != kFirstWaterGrid && grid_offset != kSecondWaterGrid) || x < 0 || y < 0) return 255;
  const uint32_t lot = CurrentGameLot();
  if (lot == 0) return 255;
  const uint32_t grid = ReadPointerOr(lot + U32(grid_offset), 0);
  if (grid == 0) return 255;
  const int32_t width = ReadIntOr(grid + kByteGridWidth, 0);
  const int32_t height = ReadIntOr(grid + kByteGridHeight, 0);
  if (x >= width || y >= height) return 255;
  const uint32_t rows = ReadPointerOr(grid + kByteGridRows, 0);
  if (rows == 0) return 255;
  const uint32_t row = ReadPointerOr(rows + 4 * U32(y), 0);
  return row == 0 ? 255 : ReadByteOr(row + U32(x), 255);
}

uint32_t FindPatternRecord(int32_t pattern_id) {
  // The global points at a holder of the tree's head node, and the head's +4 holds the root.
  const uint32_t map = ReadPointerOr(GameAddress(kGameFloorPatternMap), 0);
  if (map == 0) return 0;
  const uint32_t head = ReadPointerOr(map, 0);
  if (head == 0) return 0;
  uint32_t node = ReadPointerOr(head + kHeadRoot, 0);
  for (int step = 0; step < kPatternSearchSteps; ++step) {
    uint8_t bytes[kNodeBytes];
    // The search ends at a null link, a link back to the head, an unreadable node, or a node whose
    // head flag is set.
    if (node == 0 || node == head || !SafeRead(node, bytes, sizeof bytes) || bytes[kNodeIsHead] != 0) return 0;
    auto word = [&bytes](uint32_t at) {
      uint32_t value;
      std::memcpy(&value, bytes + at, sizeof value);
      return value;
    };
    const int32_t key = static_cast<int32_t>(word(kNodeKey));
    if (key == pattern_id) return word(kNodeRecord);
    // A binary search: larger ids go right, smaller ids go left.
    node = word(pattern_id > key ? kNodeRight : kNodeLeft);
  }
  return 0;
}

uint8_t FloorPatternSurface(int32_t pattern_id) {
  const uint32_t record = FindPatternRecord(pattern_id);
  return record == 0 ? kSurfaceUnknown : ReadByteOr(record + kPatternSurface, kSurfaceUnknown);
}

std::string FloorPatternName(int32_t level, int32_t x, int32_t y) {
  const uint16_t id = FloorPatternAt(level, x, y);
  // Id 0 (no floor) and kFloorPatternApart have no name.
  if (id == 0 || id == kFloorPatternApart) return std::string();
  const uint32_t record = FindPatternRecord(id);
  std::string name = record == 0 ? std::string() : CleanSpeechText(ReadGameStringUtf8(record + kPatternName));
  // Example: id 7 with an empty record name takes entry 7 × 3 − 2 = 19 of list 130. An id of 30 or
  // more keeps its empty name.
  if (name.empty() && id < kFirstUnnamedPattern)
    name = CleanSpeechText(GameString(kBuildStrings, kFloorNameList, id * 3 - 2));
  return name;
}

int SurfaceCodeFrom(int32_t level, uint8_t first_grid, uint8_t second_grid, uint16_t pattern_id, uint8_t surface) {
  // On level 1 the water grids come first: a first-grid value below 16 is water, exactly 16 is
  // pool edge, and above 16 is water only when the second grid is not 255.
  if (level == 1) {
    if (first_grid < 16) return kSurfaceWater;
    if (first_grid == 16) return kSurfacePoolEdge;
    if (second_grid != 255) return kSurfaceWater;
  }
  if (pattern_id == kFloorPatternApart) return kSurfaceTile;
  // No pattern means bare ground on level 1 or below, and no floor above it.
  if (pattern_id == 0) return level <= 1 ? kSurfaceGround : kSurfaceNoFloor;
  // Surface 0 is wood, 1 is tile and 3 is paving; every other byte, kSurfaceUnknown included, is
  // carpet.
  switch (surface) {
    case 0: return kSurfaceWood;
    case 1: return kSurfaceTile;
    case 3: return kSurfacePaving;
    default: return kSurfaceCarpet;
  }
}

int TileSurfaceKind(int32_t level, int32_t x, int32_t y) {
  uint8_t first = 255;
  uint8_t second = 255;
  if (level == 1) {
    first = LotByteGrid(kFirstWaterGrid, x, y);
    // The second grid only matters when the first is above 16, so it is read only then.
    if (first > 16) second = LotByteGrid(kSecondWaterGrid, x, y);
  }
  const uint16_t id = FloorPatternAt(level, x, y);
  // Ids 0 and kFloorPatternApart are decided without a record, so no tree search is made for them.
  const bool patterned = id != 0 && id != kFloorPatternApart;
  return SurfaceCodeFrom(level, first, second, id, patterned ? FloorPatternSurface(id) : kSurfaceUnknown);
}

TilePosition StepInDirection(int32_t x, int32_t y, int32_t direction) {
  // direction & 7 makes any int a valid index: 9 and −15 both step as direction 1.
  const DirectionStep& step = DirectionTable[direction & 7];
  return {x + step.dx, y + step.dy};
}

DirectionXY DirectionVector(int32_t direction) {
  const DirectionStep& step = DirectionTable[direction & 7];
  // Odd directions are the diagonals, scaled by 1/√2 to unit length.
  const double scale = (direction & 1) != 0 ? 1.41421356237 : 1.0;
  return {step.dx / scale, step.dy / scale};
}

// (−d − 2) & 7 pairs 0 with 6, 1 with 5 and 2 with 4, and leaves 3 and 7 unchanged.
int32_t MirrorDirection(int32_t direction) { return static_cast<int32_t>((0u - U32(direction) - 2u) & 7u); }

int32_t WallMaskAt(int32_t level, int32_t x, int32_t y) {
  uint8_t buffer[kWallsBufferBytes];
  if (!ReadWalls(level, x, y, buffer)) return 0;
  int32_t mask;
  // The mask is the buffer's first 32 bits, including the 0x10 and 0x20 bits.
  std::memcpy(&mask, buffer, sizeof mask);
  return mask;
}

void ReadWallMasks(int32_t level, int32_t size, std::vector<int32_t>& masks) {
  // The same layout as ReadFloorPresence: size × size with stride size, and zeros wherever nothing
  // was read.
  masks.assign(static_cast<size_t>(std::max(size, 0)) * static_cast<size_t>(std::max(size, 0)), 0);
  const int32_t width = std::min(size, LotSize());
  // The signature and the level are checked once for the whole floor instead of once per tile.
  if (width <= 0 || !SignatureOk(kGridWallsAt) || level < 1 || level > kHighestLevel) return;
  const uint32_t lot = CurrentGameLot();
  if (lot == 0) return;
  // One call record for the floor: only the tile it points at changes.
  uint8_t buffer[kWallsBufferBytes];
  uint8_t tile[4] = {0, 0, static_cast<uint8_t>(level), 0};
  GameCall call;
  call.form = GameCallForm::kThiscall;
  call.function = GameAddress(kGridWallsAt);
  call.self = lot;
  call.args[0] = reinterpret_cast<GameArg>(&buffer[0]);
  call.args[1] = reinterpret_cast<GameArg>(&tile[0]);
  call.count = 2;
  for (int32_t y = 0; y < width; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Reset for each tile, so every call starts from a zeroed buffer; a tile whose call fails is
      // skipped and keeps its 0.
      std::memset(buffer, 0, sizeof buffer);
      tile[0] = static_cast<uint8_t>(y);
      tile[1] = static_cast<uint8_t>(x);
      if (!GuardedGameCall(call, nullptr)) continue;
      std::memcpy(&masks[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(size)], buffer, 4);
    }
  }
}

void WallPatternsAt(int32_t level, int32_t x, int32_t y, uint16_t patterns[4]) {
  std::memset(patterns, 0, 4 * sizeof patterns[0]);
  uint8_t buffer[kWallsBufferBytes];
  if (!ReadWalls(level, x, y, buffer)) return;
  uint32_t mask;
  std::memcpy(&mask, buffer, sizeof mask);
  // Only sides whose bit is set get a pattern: mask 0x0A (bits 1 and 3) fills sides 1 and 3 and
  // leaves sides 0 and 2 at 0.
  for (int side = 0; side < 4; ++side)
    if ((mask & (1u << side)) != 0) std::memcpy(&patterns[side], buffer + kWallPatternsAt + 2 * side, 2);
}
