/*
 * Turns the chunks of a house IFF file into a HousePlan. The plan holds per-floor grids from
 * run-length-coded "Arry" chunks, a type table from "objt", and placed objects from the bit-packed
 * "ObjM" list, with GUIDs resolved through a caller's function. ParseHouseFile reads the container
 * and hands the map to HousePlanFromChunks, which writes the plan only after everything needed has
 * been decoded. The HousePlan* accessors read one grid byte by level and tile, giving 0 outside
 * the grid. CountFamilyMembersIn reads "FAMI" chunks from the same kind of map. BodyInt32,
 * BodyInt16 and ReadBits give 0 past the end of their data.
 */
#include <algorithm>
#include <cstring>

#include "mod/core/log.h"
#include "mod/game/house/house_files.h"

namespace {

constexpr size_t kArryHeaderBytes = 20;
constexpr int32_t kMaxGridWidth = 256;
constexpr uint32_t kMaxCellBytes = 16;
constexpr uint16_t kRepeatRun = 0x8000;
constexpr uint16_t kRunLength = 0x7FFF;
constexpr uint32_t kWallCellBytes = 8;
constexpr uint8_t kLotCellBits = 0x07;

constexpr size_t kTypeListMinBytes = 28;
constexpr size_t kTypeListStart = 12;
constexpr uint32_t kTypeNameVersion = 3;

constexpr size_t kObjectListHeaderBytes = 13;
constexpr uint8_t kObjectListFormat = 1;
constexpr size_t kBlockEndOffset = 12;
constexpr size_t kBlockStreamStart = 4;
constexpr int kBlockWords = 12;

constexpr size_t kFamilyMinBytes = 40;
constexpr size_t kFamilyHouse = 12;
constexpr size_t kFamilyCount = 36;
constexpr size_t kFamilyMembers = 40;

struct FloorIds {
  uint16_t a, b, c;
};
// Two levels, each naming the ids of its three Arry chunks. The ids of level 2 are those of level
// 1 plus 100.
constexpr FloorIds kFloorGrids[2] = {{2, 1, 8}, {102, 101, 108}};

// The key compares exactly the first four characters of type.
const std::vector<uint8_t>* FindChunk(const IffChunkMap& chunks, const char* type, uint16_t id) {
  const auto found = chunks.find({std::string(type, 4), id});
  return found == chunks.end() ? nullptr : &found->second;
}

bool TagAt(const std::vector<uint8_t>& body, size_t offset, const char* tag) {
  return body.size() >= offset + 4 && std::memcmp(body.data() + offset, tag, 4) == 0;
}

// Bits are read most significant first within each byte: reading 3 bits of 0xA0 gives 101, which
// is 5. Bits past end read as 0 while the position still advances, so an exhausted stream decodes
// zeros instead of failing.
uint32_t ReadBits(FieldStream& stream, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t bit = 0;
    if (stream.bit / 8 < stream.end) bit = (stream.bytes[stream.bit / 8] >> (7 - stream.bit % 8)) & 1u;
    value = value << 1 | bit;
    ++stream.bit;
  }
  return value;
}

// Floor f's grids: false with nothing changed when one is missing, and
// `understood` false when they are there but damaged.
bool DecodeFloor(const IffChunkMap& chunks, int f, HouseFloor* floor, bool* understood) {
  // understood is set to true first, so a missing chunk returns false with understood true,
  // meaning the floor is absent rather than damaged.
  const std::vector<uint8_t>* a = FindChunk(chunks, "Arry", kFloorGrids[f].a);
  const std::vector<uint8_t>* b = FindChunk(chunks, "Arry", kFloorGrids[f].b);
  const std::vector<uint8_t>* c = FindChunk(chunks, "Arry", kFloorGrids[f].c);
  *understood = true;
  if (a == nullptr || b == nullptr || c == nullptr) return false;
  HouseFloor decoded;
  int32_t width_a = 0, width_c = 0;
  // Grid b is decoded first to fix the width, and grids a and c must match it.
  if (!DecodeArry(*b, &decoded.width, &decoded.grid_b) || !DecodeArry(*a, &width_a, &decoded.grid_a) ||
      !DecodeArry(*c, &width_c, &decoded.grid_c) || width_a != decoded.width || width_c != decoded.width) {
    *understood = false;
    return false;
  }
  const size_t cells = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.width);
  // Grid a must hold 8 bytes per cell and grid c one byte per cell. The size of grid b is not
  // compared.
  if (decoded.grid_a.size() != cells * kWallCellBytes || decoded.grid_c.size() != cells) {
    *understood = false;
    return false;
  }
  *floor = std::move(decoded);
  return true;
}

// Gives the side of the smallest square at the origin that holds every cell whose low three bits
// in grid c are nonzero. For example, one such cell at (5,9) gives 10.
int32_t LotExtent(const HouseFloor& floor) {
  int32_t extent = 0;
  const int32_t w = floor.width;
  for (int32_t y = 0; y < w; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w);
      if (cell < floor.grid_c.size() && (floor.grid_c[cell] & kLotCellBits) != 0)
        extent = std::max(extent, std::max(x, y) + 1);
    }
  }
  return extent;
}

// The byte of one floor's grid at cell (x, y) times cell_bytes, indexed with that
// floor's own width.
uint8_t GridByte(const HousePlan& plan, int32_t level, int32_t x, int32_t y,
                 const std::vector<uint8_t> HouseFloor::*grid, size_t cell_bytes) {
  // level is 1-based. Any other level, or a tile outside that floor's width, reads as 0.
  if (level != 1 && level != 2) return 0;
  const HouseFloor& floor = plan.floors[level - 1];
  if (x < 0 || y < 0 || x >= floor.width || y >= floor.width) return 0;
  // Points at the first byte of the cell's record. For example, width 64, cell (2,1) and 8 bytes
  // per cell give (2 + 64) * 8 = 528.
  const size_t index =
      (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(floor.width)) * cell_bytes;
  const std::vector<uint8_t>& bytes = floor.*grid;
  return index < bytes.size() ? bytes[index] : 0;
}

}  // namespace

FieldStream MakeFieldStream(const uint8_t* bytes, size_t begin, size_t end) {
  FieldStream stream;
  stream.bytes = bytes;
  stream.end = end;
  // The position is kept in bits from the start of bytes, while end stays in bytes.
  stream.bit = begin * 8;
  return stream;
}

bool FieldStreamAtEnd(const FieldStream& stream) { return stream.bit >= stream.end * 8; }

// A field is a 1-bit presence flag (0 means the value 0), then 2 bits choosing a width from
// widths, then that many bits. For widths under 32 the top bit is a sign: width 4 with bits 1110
// gives 14 - 16 = -2.
int32_t ReadFieldValue(FieldStream& stream, const int (&widths)[4]) {
  if (ReadBits(stream, 1) == 0) return 0;
  const int w = widths[ReadBits(stream, 2)];
  const uint32_t bits = ReadBits(stream, w);
  if (w < 32 && (bits >> (w - 1)) != 0) return static_cast<int32_t>(static_cast<int64_t>(bits) - (int64_t{1} << w));
  return static_cast<int32_t>(bits);
}

uint32_t BodyInt32(const std::vector<uint8_t>& body, size_t offset) {
  // The check is written as a subtraction, so offset + 4 is never formed and cannot wrap. The
  // field is little-endian.
  if (offset > body.size() || body.size() - offset < 4) return 0;
  return static_cast<uint32_t>(body[offset]) | static_cast<uint32_t>(body[offset + 1]) << 8 |
         static_cast<uint32_t>(body[offset + 2]) << 16 | static_cast<uint32_t>(body[offset + 3]) << 24;
}

uint16_t BodyInt16(const std::vector<uint8_t>& body, size_t offset) {
  if (offset > body.size() || body.size() - offset < 2) return 0;
  return static_cast<uint16_t>(body[offset] | body[offset + 1] << 8);
}

// The header holds the width at 4, the height at 8 and the bytes per cell at 12. The grid must be
// square, 1 to 256 wide, with 1 to 16 bytes per cell. Runs follow, each starting with a 16-bit
// header whose low 15 bits give a length. A zero length or the body's end stops decoding and
// leaves the rest of the grid zero. A run longer than the space left is clipped to it.
bool DecodeArry(const std::vector<uint8_t>& body, int32_t* width, std::vector<uint8_t>* bytes) {
  if (body.size() < kArryHeaderBytes) return false;
  const int32_t w = static_cast<int32_t>(BodyInt32(body, 4));
  const int32_t h = static_cast<int32_t>(BodyInt32(body, 8));
  const uint32_t cell_bytes = BodyInt32(body, 12);
  if (w < 1 || w > kMaxGridWidth || h != w || cell_bytes < 1 || cell_bytes > kMaxCellBytes) return false;
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * cell_bytes, 0);
  size_t written = 0;
  size_t p = kArryHeaderBytes;
  while (p < body.size() && body.size() - p >= 2 && written < out.size()) {
    const uint16_t header = BodyInt16(body, p);
    size_t n = header & kRunLength;
    if (n == 0) break;
    n = std::min(n, out.size() - written);
    // When the high bit is set, one byte is repeated n times and the run takes 4 bytes. Otherwise
    // n literal bytes follow, padded to an even count, so n = 3 advances p by 6.
    if ((header & kRepeatRun) != 0) {
      // A missing repeat byte, or literal bytes running past the body, fails the whole decode
      // rather than stopping it.
      if (p + 2 >= body.size()) return false;
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), n, body[p + 2]);
      p += 4;
    } else {
      if (n > body.size() - (p + 2)) return false;
      std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(p + 2), n,
                  out.begin() + static_cast<std::ptrdiff_t>(written));
      p += 2 + n + (n & 1);
    }
    written += n;
  }
  *width = w;
  *bytes = std::move(out);
  return true;
}

// Entries start at offset 12. Each holds a 4-byte GUID, 16-bit type id and kind at +12 and +14,
// and a NUL-terminated name at +16. A zero GUID word is skipped as 4 bytes. A later entry with the
// same type id replaces an earlier one.
HouseObjectTypes ReadObjectTypes(const std::vector<uint8_t>& body) {
  HouseObjectTypes types;
  if (body.size() < kTypeListMinBytes) return types;
  const uint32_t version = BodyInt32(body, 4);
  size_t p = kTypeListStart;
  // Requires at least one byte at the name's position.
  while (p + 16 < body.size()) {
    const uint32_t guid = BodyInt32(body, p);
    if (guid == 0) {
      p += 4;
      continue;
    }
    const uint16_t type_id = BodyInt16(body, p + 12);
    const uint16_t kind = BodyInt16(body, p + 14);
    const uint8_t* name = body.data() + p + 16;
    const void* nul = std::memchr(name, 0, body.size() - (p + 16));
    if (nul == nullptr) break;
    const size_t name_length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - name);
    types[type_id] = {guid, kind};
    p += 16 + name_length + 1;
    // Version 3 and later put 4 more bytes after the name. An even-length name gets one pad byte,
    // so "Bed" advances 20 bytes and "Sofa" advances 22 bytes (version below 3).
    if (version >= kTypeNameVersion) p += 4;
    if (name_length % 2 == 0) p += 1;
  }
  return types;
}

// The body needs the tag at 8 and the format byte at 12. A bit stream of (id, type) pairs follows,
// ending at an id below 1, the body's end or the cap. After it come byte-aligned blocks, one per
// listed object in order, and the first block that fails a check ends the reading.
std::vector<ListedHouseObject> ReadObjectList(const std::vector<uint8_t>& body) {
  std::vector<ListedHouseObject> listed;
  if (body.size() < kObjectListHeaderBytes || !TagAt(body, 8, "MjbO") || body[12] != kObjectListFormat)
    return listed;
  FieldStream stream = MakeFieldStream(body.data(), kObjectListHeaderBytes, body.size());
  if (body.size() > kObjectListHeaderBytes) {
    while (listed.size() < kMaxListedHouseObjects) {
      const int32_t id = ReadFieldValue(stream, kShortFieldWidths);
      if (id < 1) break;
      ListedHouseObject entry;
      entry.id = id;
      entry.type = ReadFieldValue(stream, kShortFieldWidths);
      listed.push_back(entry);
      if (FieldStreamAtEnd(stream)) break;
    }
  }
  // Rounds up to the next whole byte: bit 109 gives byte 14.
  size_t start = (stream.bit + 7) / 8;
  for (ListedHouseObject& object : listed) {
    if (start >= body.size() || body.size() - start < 4) break;
    // The block's end is an absolute offset into the body. It must lie past the block's stream
    // start and inside the body. Objects after a failed block keep their default level and tile.
    const size_t end = BodyInt32(body, start + kBlockEndOffset);
    if (end <= start + kBlockStreamStart || end > body.size()) break;
    FieldStream block = MakeFieldStream(body.data(), start + kBlockStreamStart, end);
    int32_t longs[7] = {};
    // Each block holds seven long fields, one ignored short field, a count of short fields to skip
    // plus eight more, and then twelve short words.
    for (int32_t& value : longs) value = ReadFieldValue(block, kLongFieldWidths);
    ReadFieldValue(block, kShortFieldWidths);
    const uint32_t skipped = static_cast<uint32_t>(ReadFieldValue(block, kShortFieldWidths));
    // Capping the skip count bounds the loop even for a damaged count.
    if (skipped > kMaxSkippedBlockValues) break;
    for (uint32_t i = 0; i < skipped + 8; ++i) ReadFieldValue(block, kShortFieldWidths);
    int32_t words[kBlockWords] = {};
    for (int32_t& word : words) word = ReadFieldValue(block, kShortFieldWidths);
    // The level is taken before the id check, so an object whose block fails that check still
    // keeps it.
    object.level = longs[6];
    if (words[11] != object.id) {
      LogLine("house files: the block of object %d reads as object %d", object.id, words[11]);
      break;
    }
    // Both coordinates must be non-negative. The shift by 4 turns 40 into tile 2.
    if (longs[4] >= 0 && longs[5] >= 0) {
      object.tile_x = longs[5] >> 4;
      object.tile_y = longs[4] >> 4;
      object.extra = words[2];
    }
    start = end;
  }
  return listed;
}

// Floor 1 must be present. A missing floor 2 is allowed and stays default. A damaged floor on
// either level is logged and fails the whole plan.
bool HousePlanFromChunks(const IffChunkMap& chunks, int32_t house_number, GuidResolver resolve, HousePlan* plan) {
  HousePlan read;
  for (int f = 0; f < 2; ++f) {
    bool understood = true;
    if (DecodeFloor(chunks, f, &read.floors[f], &understood)) continue;
    if (!understood) {
      LogLine("house files: House%02d floor %d not understood", house_number, f + 1);
      return false;
    }
    if (f == 0) return false;
  }
  // Only floor 1 sets the lot size.
  read.grid_size = std::max(read.floors[0].width, read.floors[1].width);
  read.lot_size = LotExtent(read.floors[0]);

  const std::vector<uint8_t>* type_body = FindChunk(chunks, "objt", 0);
  const std::vector<uint8_t>* list_body = FindChunk(chunks, "ObjM", 1);
  if (type_body == nullptr || list_body == nullptr) return false;
  const HouseObjectTypes types = ReadObjectTypes(*type_body);
  for (const ListedHouseObject& listed : ReadObjectList(*list_body)) {
    // Objects whose type falls outside 16 bits, or is missing from the table, are dropped.
    if (listed.type < 0 || listed.type > 0xFFFF) continue;
    const auto type = types.find(static_cast<uint16_t>(listed.type));
    if (type == types.end()) continue;
    HouseObject object;
    object.object_id = listed.id;
    object.guid = type->second.guid;
    object.kind = type->second.kind;
    // Without a resolver, the definition is 0.
    object.definition = resolve != nullptr ? resolve(type->second.guid) : 0;
    object.tile_x = listed.tile_x;
    object.tile_y = listed.tile_y;
    object.level = listed.level;
    object.extra = listed.extra;
    read.objects.push_back(object);
  }
  LogVerbose("house files: House%02d, lot %d tiles a side, %d types, %d objects", house_number, read.lot_size,
             static_cast<int>(types.size()), static_cast<int>(read.objects.size()));
  *plan = std::move(read);
  return true;
}

bool ParseHouseFile(const uint8_t* bytes, size_t length, int32_t house_number, GuidResolver resolve,
                    HousePlan* plan) {
  IffChunkMap chunks;
  if (!ReadIffChunks(bytes, length, &chunks)) return false;
  return HousePlanFromChunks(chunks, house_number, resolve, plan);
}

// Uses the first "FAMI" chunk in key order that has the tag and this house number. It counts up to
// count member GUIDs stored every 4 bytes from 40, stops at the body's end, and leaves out those
// not_counted accepts. A house number or count of zero or below gives 0.
int32_t CountFamilyMembersIn(const IffChunkMap& chunks, int32_t house_number, bool (*not_counted)(uint32_t guid)) {
  if (house_number <= 0) return 0;
  for (const auto& [key, body] : chunks) {
    if (key.first != "FAMI" || body.size() < kFamilyMinBytes || !TagAt(body, 8, "IMAF") ||
        static_cast<int32_t>(BodyInt32(body, kFamilyHouse)) != house_number)
      continue;
    const int32_t count = static_cast<int32_t>(BodyInt32(body, kFamilyCount));
    int32_t members = 0;
    for (int32_t i = 0; i < count; ++i) {
      const size_t at = kFamilyMembers + 4 * static_cast<size_t>(i);
      if (at + 4 > body.size()) break;
      if (not_counted == nullptr || !not_counted(BodyInt32(body, at))) ++members;
    }
    return members;
  }
  return 0;
}

uint8_t HousePlanWalls(const HousePlan& plan, int32_t level, int32_t x, int32_t y) {
  return GridByte(plan, level, x, y, &HouseFloor::grid_a, kWallCellBytes);
}

uint8_t HousePlanGridB(const HousePlan& plan, int32_t level, int32_t x, int32_t y) {
  return GridByte(plan, level, x, y, &HouseFloor::grid_b, 1);
}

uint8_t HousePlanGridC(const HousePlan& plan, int32_t level, int32_t x, int32_t y) {
  return GridByte(plan, level, x, y, &HouseFloor::grid_c, 1);
}

// Linear search that returns the first object with this id.
const HouseObject* FindHouseObject(const HousePlan& plan, int32_t object_id) {
  for (const HouseObject& object : plan.objects)
    if (object.object_id == object_id) return &object;
  return nullptr;
}

// Assigning a default plan empties its floors and objects.
void FreeHousePlan(HousePlan& plan) { plan = HousePlan(); }
