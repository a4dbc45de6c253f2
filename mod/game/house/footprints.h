// The tiles an object covers (its footprint) and the tiles from which Sims use it
// (its access tiles), from its multi-tile parts and their slot records.
//
// The geometry is a plain function over the parts' facts (FootprintPart); the
// readers fill those from the game objects. Unreadable values count as 0; nothing
// here logs.
#pragma once

#include <cstdint>
#include <vector>

#include "mod/game/lot/lot_tiles.h"

constexpr uint32_t kObjectSlotBytes = 60;
constexpr int kMaxSlotsPerPart = 32;

// One slot as the geometry needs it.
struct FootprintSlot {
  double along = 0;    // sixteenths of a tile, along the side axis
  double against = 0;  // sixteenths of a tile, against the facing
  uint8_t directions = 0;  // bit k: direction (facing - k) & 7
  int32_t distance = 0;    // the first approach distance
  int32_t second_distance = 0;
};

struct FootprintPart {
  TilePosition offset;  // the part's tile offset (+424 x, +420 y)
  std::vector<FootprintSlot> slots;  // at most 32
};

// The parts of an object in chain order, with their slots; empty for anything
// that is not a cXObject.
std::vector<FootprintPart> ReadFootprintParts(uint32_t object);
std::vector<TilePosition> FootprintFromParts(const std::vector<FootprintPart>& parts, int32_t x, int32_t y);
std::vector<TilePosition> AccessTilesFromParts(const std::vector<FootprintPart>& parts, int32_t x, int32_t y,
                                               int32_t facing);

std::vector<TilePosition> FootprintTiles(uint32_t object, int32_t x, int32_t y);
int32_t FootprintSlotDirections(uint32_t object);
std::vector<TilePosition> ObjectAccessTiles(uint32_t object, int32_t x, int32_t y, int32_t facing);
// A non-finite value counts as unreadable.
float ReadFloatOr(uint32_t address, float default_value);
