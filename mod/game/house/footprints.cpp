/*
 * Works out which tiles a multi-tile object covers and the tiles from which it is used.
 * ReadFootprintParts copies each part's tile offset and up to 32 slot records from game memory
 * into FootprintPart values. FootprintFromParts places the parts relative to the first one at a
 * given tile. AccessTilesFromParts turns each slot into points around its part's tile centre,
 * rotated by the facing, and collects the tiles under them. FootprintSlotDirections only ORs the
 * slots' direction bytes, and the functions taking an object read the parts and then call the
 * geometry.
 */
#include "mod/game/house/footprints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "mod/core/game_access/class_test.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/game_vectors.h"
#include "mod/game/objects/objects.h"

namespace {

constexpr uint32_t kPartOffsetX = 424;
constexpr uint32_t kPartOffsetY = 420;
constexpr uint32_t kSlotsBegin = 320;
constexpr uint32_t kSlotsEnd = 324;
constexpr uint32_t kSlotAlong = 0;
constexpr uint32_t kSlotAgainst = 4;
constexpr uint32_t kSlotDirections = 28;
constexpr uint32_t kSlotDistance = 36;
constexpr uint32_t kSlotSecondDistance = 44;
constexpr int32_t kDefaultDistance = 32;
constexpr int32_t kMaxDistance = 256;
constexpr double kDiagonal = 1.41421356237;
constexpr double kTileScale = 0.0625;
// A tile further out than this is no tile of any lot; converting a larger double to
// int would be undefined.
constexpr double kTileLimit = 1 << 20;

// There are 16 world units to a tile, and floor is used rather than truncation: x = 40 gives tile
// 2, while x = -1 gives tile -1 instead of 0. The negated comparison also rejects NaN.
std::optional<TilePosition> TileOf(double x, double y) {
  const double tx = std::floor(x * kTileScale);
  const double ty = std::floor(y * kTileScale);
  if (!(std::fabs(tx) <= kTileLimit) || !(std::fabs(ty) <= kTileLimit)) return std::nullopt;
  return TilePosition{static_cast<int32_t>(tx), static_cast<int32_t>(ty)};
}

bool Contains(const std::vector<TilePosition>& tiles, const TilePosition& tile) {
  return std::any_of(tiles.begin(), tiles.end(),
                     [&tile](const TilePosition& t) { return t.x == tile.x && t.y == tile.y; });
}

// Skips tiles already found and tiles under the object itself, so the result keeps the order of
// first discovery without duplicates.
void AddTile(std::vector<TilePosition>& result, const std::vector<TilePosition>& footprint,
             const std::optional<TilePosition>& tile) {
  if (tile && !Contains(result, *tile) && !Contains(footprint, *tile)) result.push_back(*tile);
}

// Masking the index keeps any direction inside the 8-entry table. Callers pass k = √2 for odd
// (diagonal) directions.
DirectionXY Scaled(int32_t direction, double k) {
  const DirectionStep& step = DirectionTable[direction & 7];
  return {step.dx / k, step.dy / k};
}

// A non-positive first distance falls back to the second one. Anything below 1 or above 256
// becomes 32. For example, distance 0 with second distance 300 gives 32.
int32_t SlotDistance(const FootprintSlot& slot) {
  int32_t d = slot.distance > 0 ? slot.distance : slot.second_distance;
  if (d < 1) d = kDefaultDistance;
  if (d > kMaxDistance) d = kDefaultDistance;
  return d;
}

// A slot as a walk copied it; an unreadable one reads as all zero, as its fields
// read one by one would.
FootprintSlot SlotOfRecord(const uint8_t* record) {
  FootprintSlot s;
  if (record == nullptr) return s;
  // memcpy reads each field at its byte offset without needing the record to be aligned.
  auto field = [record](uint32_t offset, auto& value) { std::memcpy(&value, record + offset, sizeof value); };
  float along = 0;
  float against = 0;
  field(kSlotAlong, along);
  field(kSlotAgainst, against);
  // Non-finite floats become 0, so they cannot carry NaN into the tile arithmetic.
  s.along = std::isfinite(along) ? along : 0;
  s.against = std::isfinite(against) ? against : 0;
  s.directions = record[kSlotDirections];
  field(kSlotDistance, s.distance);
  field(kSlotSecondDistance, s.second_distance);
  return s;
}

}  // namespace

// A failed SafeRead or a NaN or infinite value both give the default.
float ReadFloatOr(uint32_t address, float default_value) {
  float value = 0;
  if (!SafeRead(address, &value, sizeof value) || !std::isfinite(value)) return default_value;
  return value;
}

std::vector<FootprintPart> ReadFootprintParts(uint32_t object) {
  std::vector<FootprintPart> parts;
  GameVectorWalk walk;
  for (const uint32_t part : ObjectFootprint(object)) {
    FootprintPart facts;
    facts.offset = {ReadIntOr(part + kPartOffsetX, 0), ReadIntOr(part + kPartOffsetY, 0)};
    const uint32_t begin = ReadPointerOr(part + kSlotsBegin, 0);
    const uint32_t end = ReadPointerOr(part + kSlotsEnd, 0);
    if (begin != 0 && begin < end) {
      // With 150 bytes between begin and end, the 60-byte records give 2 slots. The trailing
      // partial record is dropped, and more than 32 slots are cut to 32.
      const uint32_t count = std::min<uint32_t>((end - begin) / kObjectSlotBytes, kMaxSlotsPerPart);
      // One walk object is reused for every part. It is restarted here before GameRecordAt is
      // asked for indices below count.
      StartGameRecordWalk(walk, begin, count, kObjectSlotBytes);
      for (uint32_t i = 0; i < count; ++i) facts.slots.push_back(SlotOfRecord(GameRecordAt(walk, i)));
    }
    parts.push_back(std::move(facts));
  }
  return parts;
}

std::vector<TilePosition> FootprintFromParts(const std::vector<FootprintPart>& parts, int32_t x, int32_t y) {
  std::vector<TilePosition> tiles;
  if (parts.empty()) return tiles;
  // A single part sits at (x, y) itself, whatever offset it stores.
  if (parts.size() == 1) {
    tiles.push_back({x, y});
    return tiles;
  }
  // Tiles are placed relative to the first part. For example, offsets (3,5) and (4,5) placed at
  // (10,20) give tiles (10,20) and (11,20).
  const TilePosition first = parts.front().offset;
  for (const FootprintPart& part : parts) {
    // Unsigned arithmetic: offsets read from a damaged object must not overflow.
    tiles.push_back({static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(part.offset.x) -
                                          static_cast<uint32_t>(first.x)),
                     static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(part.offset.y) -
                                          static_cast<uint32_t>(first.y))});
  }
  return tiles;
}

std::vector<TilePosition> AccessTilesFromParts(const std::vector<FootprintPart>& parts, int32_t x, int32_t y,
                                               int32_t facing) {
  const std::vector<TilePosition> footprint = FootprintFromParts(parts, x, y);
  std::vector<TilePosition> result;
  // f is the facing direction and s is the direction two steps before it, which is the side axis.
  // Both are divided by √2 when the facing is diagonal.
  const int32_t c = facing & 7;
  const double k = (c & 1) != 0 ? kDiagonal : 1.0;
  const DirectionXY f = Scaled(c, k);
  const DirectionXY s = Scaled((c - 2) & 7, k);
  // Parts and footprint tiles pair up by index.
  for (size_t i = 0; i < parts.size() && i < footprint.size(); ++i) {
    // The tile centre in world units: tile 2 has its centre at 40.
    const double cx = 16.0 * footprint[i].x + 8;
    const double cy = 16.0 * footprint[i].y + 8;
    const size_t count = std::min<size_t>(parts[i].slots.size(), kMaxSlotsPerPart);
    for (size_t n = 0; n < count; ++n) {
      const FootprintSlot& slot = parts[i].slots[n];
      const double along = std::isfinite(slot.along) ? slot.along : 0;
      const double against = std::isfinite(slot.against) ? slot.against : 0;
      // The slot point is the part's centre, moved by along on the side axis and moved back
      // against the facing by against.
      const double px = cx + along * s.x - against * f.x;
      const double py = cy + along * s.y - against * f.y;
      // Each set bit k adds the tile half the slot distance away from the slot point, in direction
      // (facing + 8 - k) & 7. For example, facing 2 with bit 1 set points in direction 1.
      if (slot.directions != 0) {
        const double half = SlotDistance(slot) * 0.5;
        for (int bit = 0; bit < 8; ++bit) {
          if ((slot.directions & (1u << bit)) == 0) continue;
          const DirectionXY e = DirectionVector((c + 8 - bit) & 7);
          AddTile(result, footprint, TileOf(e.x * half + px, e.y * half + py));
        }
      } else if (along != 0 || against != 0) {
        AddTile(result, footprint, TileOf(px, py));
      }
    }
  }
  // When no slot produced a tile, the tile one step in the facing direction from the first part is
  // tried, and it is still refused if the object covers it.
  if (result.empty() && !footprint.empty())
    AddTile(result, footprint, StepInDirection(footprint[0].x, footprint[0].y, c));
  return result;
}

std::vector<TilePosition> FootprintTiles(uint32_t object, int32_t x, int32_t y) {
  return FootprintFromParts(ReadFootprintParts(object), x, y);
}

int32_t FootprintSlotDirections(uint32_t object) {
  int32_t directions = 0;
  GameVectorWalk walk;
  for (const uint32_t part : ObjectFootprint(object)) {
    const uint32_t begin = ReadPointerOr(part + kSlotsBegin, 0);
    const uint32_t end = ReadPointerOr(part + kSlotsEnd, 0);
    if (begin == 0 || end <= begin) continue;
    // Every slot that starts before the end counts, one cut short by it too: the
    // whole ones come from the walk, the cut one from its directions byte alone.
    const uint64_t bytes = static_cast<uint64_t>(end) - begin;
    // The byte count is in 64 bits, so adding 59 to round up cannot wrap. For example, 130 bytes
    // count as 3 slots, of which 2 are whole.
    const uint32_t slots = static_cast<uint32_t>(
        std::min<uint64_t>((bytes + kObjectSlotBytes - 1) / kObjectSlotBytes, kMaxSlotsPerPart));
    const uint32_t whole = std::min<uint32_t>(static_cast<uint32_t>(bytes / kObjectSlotBytes), slots);
    StartGameRecordWalk(walk, begin, whole, kObjectSlotBytes);
    for (uint32_t i = 0; i < whole; ++i) {
      const uint8_t* slot = GameRecordAt(walk, i);
      if (slot != nullptr) directions |= slot[kSlotDirections];
    }
    // Only the one partial slot inside the 32-slot cap is read this way.
    if (whole < slots) directions |= ReadByteOr(begin + whole * kObjectSlotBytes + kSlotDirections, 0);
  }
  return directions;
}

std::vector<TilePosition> ObjectAccessTiles(uint32_t object, int32_t x, int32_t y, int32_t facing) {
  return AccessTilesFromParts(ReadFootprintParts(object), x, y, facing);
}
