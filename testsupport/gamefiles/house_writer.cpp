/*
 * Builds test house-file bytes by hand from small specs. BitWriter collects bits most significant
 * first and codes each value as a presence bit, a 2-bit selector and a payload of the selected
 * width. ArryGrid sizes a square cell grid and run-length codes it through ArryBody. ObjtBody
 * writes the type list, and ObjmBody writes a bit-coded id/type pair list and then one block per
 * object, with each block's end offset patched in after padding. HouseChunks turns each present
 * floor into three grid chunks plus the two lists, and HouseFile wraps them with IffFile.
 */
#include "gamefiles/house_writer.h"

#include <algorithm>

namespace gamefiles {

namespace {

// Stores value little-endian at at..at+3 and first grows the vector with zeros when it is too
// short, so writing at bytes.size() appends: 0x01020304 at 4 gives 04 03 02 01 in bytes 4 to 7.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void Append16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// True when value fits width bits of two's complement: width 5 gives half 16, so -16 to 15 fit; 32
// or more always fits.
bool Fits(int32_t value, int width) {
  if (width >= 32) return true;
  const int64_t half = int64_t{1} << (width - 1);
  return value >= -half && value < half;
}

}  // namespace

void BitWriter::Bit(bool bit) { bits_.push_back(bit); }

void BitWriter::Bits(uint32_t value, int count) {
  // Positions 32 and above emit 0, so Bits(0, 33) writes 33 zero bits while Bits(0x3, 2) writes 1,
  // 1.
  for (int i = count - 1; i >= 0; --i) bits_.push_back(i < 32 && ((value >> i) & 1u) != 0);
}

void BitWriter::Value(int32_t value, const int (&widths)[4], int selector) {
  // Without a forced selector a zero costs one 0 bit; a forced one takes the full form, as in
  // Value(0, kLongWidths, 2): 1 + 2 + 21 = 24 bits.
  if (value == 0 && selector < 0) {
    Bit(false);
    return;
  }
  int s = selector;
  // The first width that holds the value wins, and index 3 is used when none does: 20 misses
  // kShortWidths' 5 bits (limit 15), fits 8, and is written 1, 01, 00010100.
  if (s < 0) {
    s = 0;
    while (s < 3 && !Fits(value, widths[s])) ++s;
  }
  Bit(true);
  Bits(static_cast<uint32_t>(s), 2);
  const int w = widths[s];
  // The mask keeps the low w bits of the two's complement, so -1 at width 5 is 11111.
  Bits(w >= 32 ? static_cast<uint32_t>(value) : static_cast<uint32_t>(value) & ((1u << w) - 1), w);
}

std::vector<uint8_t> BitWriter::Bytes() const {
  // Bit i goes into byte i / 8 under mask 0x80 >> (i % 8), so 11 bits give 2 bytes.
  std::vector<uint8_t> bytes((bits_.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits_.size(); ++i)
    if (bits_[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
  return bytes;
}

std::vector<uint8_t> ArryHeader(int32_t width, int32_t height, int32_t cell_bytes) {
  std::vector<uint8_t> body(20, 0);
  Put32(body, 4, static_cast<uint32_t>(width));
  Put32(body, 8, static_cast<uint32_t>(height));
  Put32(body, 12, static_cast<uint32_t>(cell_bytes));
  return body;
}

std::vector<uint8_t> ArryBody(int32_t width, int32_t height, int32_t cell_bytes, const std::vector<ArryRun>& runs) {
  std::vector<uint8_t> body = ArryHeader(width, height, cell_bytes);
  for (const ArryRun& run : runs) {
    // A repeat is 0x8000 plus count, then the byte and a zero, so count must stay within 15 bits;
    // ArryGrid caps it at 0x7FFF.
    if (run.repeat) {
      Append16(body, static_cast<uint16_t>(0x8000 | run.count));
      body.push_back(run.byte);
      body.push_back(0);
    } else {
      // A literal is its byte count and its bytes, padded to an even length.
      Append16(body, static_cast<uint16_t>(run.literal.size()));
      body.insert(body.end(), run.literal.begin(), run.literal.end());
      if (run.literal.size() % 2 != 0) body.push_back(0xEE);  // the pad byte, never read
    }
  }
  Append16(body, 0);
  return body;
}

std::vector<uint8_t> ArryGrid(int32_t width, int32_t cell_bytes, const std::vector<uint8_t>& cells) {
  // The grid is square, width * width * cell_bytes bytes; short cells are zero-filled and long
  // ones cut, so ArryGrid(8, 4, {}) codes 256 zeros.
  std::vector<uint8_t> all(static_cast<size_t>(width) * static_cast<size_t>(width) * static_cast<size_t>(cell_bytes),
                           0);
  std::copy_n(cells.begin(), std::min(cells.size(), all.size()), all.begin());
  std::vector<ArryRun> runs;
  size_t i = 0;
  while (i < all.size()) {
    size_t same = 1;
    while (i + same < all.size() && all[i + same] == all[i] && same < 0x7FFF) ++same;
    // Only three or more equal bytes repeat: for 5 5 7 7 7 7 the first 5 goes literal, the second
    // is checked again and joins it, and then a repeat of four 7s follows.
    if (same >= 3) {
      runs.push_back({true, static_cast<uint16_t>(same), all[i], {}});
      i += same;
      continue;
    }
    // A literal run starts afresh after a repeat, at the start, or when the last one holds 0x7FFF
    // bytes.
    if (runs.empty() || runs.back().repeat || runs.back().literal.size() >= 0x7FFF) runs.push_back({});
    runs.back().literal.push_back(all[i]);
    ++i;
  }
  return ArryBody(width, width, cell_bytes, runs);
}

std::vector<uint8_t> ObjtBody(uint32_t version, const std::vector<TypeEntry>& entries) {
  std::vector<uint8_t> body(12, 0);
  Put32(body, 4, version);
  for (const TypeEntry& e : entries) {
    const size_t p = body.size();
    if (e.guid == 0) {
      body.resize(p + 4, 0);
      continue;
    }
    // The fixed part holds the guid at 0 and zeros at 4 to 11, with type_id at 12 and kind at 14,
    // little-endian; the NUL-ended name follows.
    body.resize(p + 16, 0);
    Put32(body, p, e.guid);
    body[p + 12] = static_cast<uint8_t>(e.type_id);
    body[p + 13] = static_cast<uint8_t>(e.type_id >> 8);
    body[p + 14] = static_cast<uint8_t>(e.kind);
    body[p + 15] = static_cast<uint8_t>(e.kind >> 8);
    body.insert(body.end(), e.name.begin(), e.name.end());
    body.push_back(0);
    if (version >= 3) body.insert(body.end(), {0xA1, 0xA2, 0xA3, 0xA4});
    // An even name plus its NUL is odd, so a pad makes the entry even: at version 3, "Door" takes
    // 16 + 5 + 4 + 1 = 26 bytes and "Chair" 16 + 6 + 4 = 26.
    if (e.name.size() % 2 == 0) body.push_back(0xA5);
  }
  if (body.size() < 28) body.resize(28, 0);
  return body;
}

std::vector<uint8_t> ObjmBody(const std::vector<ObjectBlock>& objects, uint8_t format) {
  std::vector<uint8_t> body(13, 0);
  body[8] = 'M';
  body[9] = 'j';
  body[10] = 'b';
  body[11] = 'O';
  body[12] = format;
  BitWriter pairs;
  for (const ObjectBlock& o : objects) {
    pairs.Value(o.id, kShortWidths);
    pairs.Value(o.type, kShortWidths);
  }
  pairs.Bit(false);  // an id of 0 ends the list
  const std::vector<uint8_t> pair_bytes = pairs.Bytes();
  body.insert(body.end(), pair_bytes.begin(), pair_bytes.end());

  for (const ObjectBlock& o : objects) {
    const size_t start = body.size();
    // The block's stream begins at +4, and its end offset sits at +12 inside it
    // (stream bits 64 to 95). Four ignored values of 24, 24, 14 and 35 bits put
    // that word into the last one's payload; its selector's low bit is the end's
    // bit 7, which the padding below sets.
    BitWriter stream;
    stream.Value(0, kLongWidths, 2);
    stream.Value(0, kLongWidths, 2);
    stream.Value(0, kLongWidths, 1);
    stream.Bits(0x3, 2);  // presence and the selector's high bit
    stream.Bits(0, 33);   // selector low bit (the end's bit 7, overwritten), 32 payload bits
    stream.Value(o.y16, kLongWidths);
    stream.Value(o.x16, kLongWidths);
    stream.Value(o.level, kLongWidths);
    stream.Value(0, kShortWidths);
    stream.Value(o.skipped, kShortWidths);
    // There are skipped + 8 filler values, at most 2000: skipped 2 gives 0 to 9.
    for (int32_t i = 0; i < o.skipped + 8 && i < 2000; ++i) stream.Value(i, kShortWidths);
    for (int i = 0; i < 12; ++i) {
      const int32_t w = i == 11 ? (o.block_id_word >= 0 ? o.block_id_word : o.id) : o.words[i];
      stream.Value(w, kShortWidths);
    }
    std::vector<uint8_t> block(4, 0);
    const std::vector<uint8_t> bits = stream.Bytes();
    block.insert(block.end(), bits.begin(), bits.end());
    uint32_t end = static_cast<uint32_t>(start + block.size());
    while ((end & 0x80) == 0) ++end;
    block.resize(end - start, 0);
    // An override fills the same four bytes, and its own bit 7 then becomes that selector's low
    // bit.
    Put32(block, 12, o.end_override >= 0 ? static_cast<uint32_t>(o.end_override) : end);
    body.insert(body.end(), block.begin(), block.end());
  }
  return body;
}

std::vector<uint8_t> FamiBody(int32_t house, const std::vector<uint32_t>& members, int32_t count) {
  std::vector<uint8_t> body(40, 0);
  body[8] = 'I';
  body[9] = 'M';
  body[10] = 'A';
  body[11] = 'F';
  Put32(body, 12, static_cast<uint32_t>(house));
  // A count of 0 or more is written as given, even if it differs from the members listed.
  Put32(body, 36, static_cast<uint32_t>(count >= 0 ? count : static_cast<int32_t>(members.size())));
  for (uint32_t guid : members) Put32(body, body.size(), guid);
  return body;
}

std::vector<Chunk> HouseChunks(const HouseSpec& spec) {
  std::vector<Chunk> chunks;
  const uint16_t ids[2][3] = {{2, 1, 8}, {102, 101, 108}};
  for (int f = 0; f < 2; ++f) {
    const HouseFloorSpec& floor = spec.floors[f];
    if (floor.width == 0) continue;
    // Walls take 8 bytes a cell, and floor and flags 1 each; when the first floor is present, its
    // walls are chunks[0].
    chunks.push_back({"Arry", ids[f][0], ArryGrid(floor.width, 8, floor.walls)});
    chunks.push_back({"Arry", ids[f][1], ArryGrid(floor.width, 1, floor.floor)});
    chunks.push_back({"Arry", ids[f][2], ArryGrid(floor.width, 1, floor.flags)});
  }
  chunks.push_back({"objt", 0, ObjtBody(spec.type_version, spec.types)});
  chunks.push_back({"ObjM", 1, ObjmBody(spec.objects)});
  return chunks;
}

std::vector<uint8_t> HouseFile(const HouseSpec& spec) { return IffFile(HouseChunks(spec)); }

HouseSpec SampleHouse() {
  HouseSpec spec;
  for (int f = 0; f < 2; ++f) {
    HouseFloorSpec& floor = spec.floors[f];
    floor.width = 8;
    floor.walls.assign(8 * 8 * 8, 0);
    // One wall byte, the first of cell 2 + 3 * 8 = 26, at index 208.
    floor.walls[(2 + 3 * 8) * 8] = 0x05;
    floor.floor.assign(64, static_cast<uint8_t>(f == 0 ? 1 : 0));
    floor.flags.assign(64, 0);
    for (int i = 0; i < 6; ++i) floor.flags[static_cast<size_t>(i + i * 8)] = static_cast<uint8_t>(f == 0 ? 3 : 0);
  }
  spec.types = {{0x1000, 10, 8, "Door"}, {0, 0, 0, ""}, {0x2000, 11, 1, "Chair"}};
  // Fields in order: id, type, y16, x16, level, skipped, words; the first object sets word 2 to 7,
  // and the second skips 2 values.
  spec.objects = {{1, 10, 40, 56, 1, 0, {0, 0, 7}}, {2, 11, 72, 24, 1, 2, {}}, {3, 11, 24, 24, 2, 0, {}}};
  return spec;
}

}  // namespace gamefiles
