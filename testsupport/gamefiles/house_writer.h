// House and neighbourhood files for tests, written from their documented layouts:
// "Arry" grids (run-length coded), the "objt" type list, the "ObjM" object list
// with its bit stream and blocks, and "FAMI" families. Shares no code with the
// mod's readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamefiles/iff_writer.h"

namespace gamefiles {

// Bits most significant first; a value as presence bit, 2-bit selector and the
// narrowest width of the table that holds it (or the width asked for).
class BitWriter {
 public:
  void Bit(bool bit);
  void Bits(uint32_t value, int count);
  void Value(int32_t value, const int (&widths)[4], int selector = -1);
  size_t bit_count() const { return bits_.size(); }
  std::vector<uint8_t> Bytes() const;  // zero-padded to a whole byte

 private:
  std::vector<bool> bits_;
};

constexpr int kShortWidths[4] = {5, 8, 13, 16};
constexpr int kLongWidths[4] = {6, 11, 21, 32};

// A run of an "Arry" body: a repeat of `byte` `count` times, or literal bytes.
struct ArryRun {
  bool repeat = false;
  uint16_t count = 0;
  uint8_t byte = 0;
  std::vector<uint8_t> literal;
};
std::vector<uint8_t> ArryHeader(int32_t width, int32_t height, int32_t cell_bytes);
// The header, the runs as given and the 0 end header.
std::vector<uint8_t> ArryBody(int32_t width, int32_t height, int32_t cell_bytes, const std::vector<ArryRun>& runs);
// The cells coded with repeat runs for three or more equal bytes, literal otherwise.
std::vector<uint8_t> ArryGrid(int32_t width, int32_t cell_bytes, const std::vector<uint8_t>& cells);

struct TypeEntry {
  uint32_t guid = 0;  // 0: a 4-byte zero GUID is written instead of an entry
  uint16_t type_id = 0;
  uint16_t kind = 0;
  std::string name;
};
std::vector<uint8_t> ObjtBody(uint32_t version, const std::vector<TypeEntry>& entries);

struct ObjectBlock {
  int32_t id = 0;
  int32_t type = 0;
  int32_t y16 = 0;  // fifth long value: the row in sixteenths
  int32_t x16 = 0;  // sixth: the column in sixteenths
  int32_t level = 1;
  int32_t skipped = 0;  // m
  int32_t words[12] = {};  // w11 is set to id unless block_id_word says otherwise
  int32_t block_id_word = -1;
  int64_t end_override = -1;  // the end offset written at +12, as given
};
// "MjbO" body with format 1: the pair list and one block per object.
std::vector<uint8_t> ObjmBody(const std::vector<ObjectBlock>& objects, uint8_t format = 1);

std::vector<uint8_t> FamiBody(int32_t house, const std::vector<uint32_t>& members, int32_t count = -1);

struct HouseFloorSpec {
  int32_t width = 0;  // 0: the floor is left out
  std::vector<uint8_t> walls;  // 8 bytes a cell; zero-filled when short
  std::vector<uint8_t> floor;  // 1 byte a cell
  std::vector<uint8_t> flags;  // 1 byte a cell
};
struct HouseSpec {
  HouseFloorSpec floors[2];
  uint32_t type_version = 3;
  std::vector<TypeEntry> types;
  std::vector<ObjectBlock> objects;
};
std::vector<Chunk> HouseChunks(const HouseSpec& spec);
std::vector<uint8_t> HouseFile(const HouseSpec& spec);
// A two-floor house with a type list and three objects, used as a fuzz seed.
HouseSpec SampleHouse();

}  // namespace gamefiles
