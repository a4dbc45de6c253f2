// The house and neighbourhood file parsers as plain functions over bytes written by
// the test writer (no memory image), natively under the sanitizers; the fuzz
// target's seeds and every truncation of a house file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "fuzz/house_file_check.h"
#include "gamefiles/house_writer.h"
#include "log_capture.h"
#include "mod/game/house/house_files.h"

namespace {

using namespace gamefiles;

// Builds the chunk map keyed by type and id; a later chunk with the same key overwrites the
// earlier body, because the map entry is assigned rather than inserted.
IffChunkMap ChunksOf(const std::vector<Chunk>& chunks) {
  IffChunkMap map;
  for (const Chunk& c : chunks) map[{c.type, c.id}] = c.body;
  return map;
}

// Gives every guid a definition, so no object is dropped for lack of one. For example, the door's
// guid 0x1000 becomes definition 0x1100, which the plan test expects.
uint32_t KnowsEveryGuid(uint32_t guid) { return guid + 0x100; }

class HouseFiles : public ::testing::Test {
 protected:
  CapturedHost host_{true};
};

TEST_F(HouseFiles, ArryRunsRepeatAndPadLiteralsAndRefuseABytePastTheBody) {
  int32_t width = 0;
  std::vector<uint8_t> bytes;
  // The output is width × height × cell bytes: 2 × 2 × 2 = 8. The three runs fill it as 3 + 3 + 2.
  ASSERT_TRUE(DecodeArry(ArryBody(2, 2, 2, {{true, 3, 7, {}}, {false, 0, 0, {1, 2, 3}}, {true, 2, 9, {}}}), &width,
                         &bytes));
  EXPECT_EQ(width, 2);
  // The pad byte after the three literals is skipped; the last run is cut to the room left.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{7, 7, 7, 1, 2, 3, 9, 9}));

  std::vector<uint8_t> cut = ArryHeader(2, 2, 1);
  cut.insert(cut.end(), {0x03, 0x80});  // a repeat header whose byte lies past the body
  EXPECT_FALSE(DecodeArry(cut, &width, &bytes));
  std::vector<uint8_t> literal = ArryHeader(2, 2, 1);
  literal.insert(literal.end(), {0x04, 0x00, 1, 2, 3});  // four literals, three there
  EXPECT_FALSE(DecodeArry(literal, &width, &bytes));

  // The rows find the header limits by their edges. Zero sizes, 257, a 4 × 5 grid, and cells of 0
  // or 17 bytes are refused. A 256 × 256 grid with 16-byte cells and a 1 × 1 grid with 1-byte
  // cells are taken.
  struct Case {
    int32_t w, h, cell;
    bool ok;
  } headers[] = {{0, 0, 1, false}, {257, 257, 1, false}, {4, 5, 1, false}, {4, 4, 0, false},
                 {4, 4, 17, false}, {256, 256, 16, true}, {1, 1, 1, true}};
  for (const Case& c : headers) {
    EXPECT_EQ(DecodeArry(ArryBody(c.w, c.h, c.cell, {}), &width, &bytes), c.ok) << c.w << " " << c.cell;
    if (c.ok) {
      // With no runs at all, an accepted header still yields the full grid size. For 256 × 256 ×
      // 16 that is 1,048,576 bytes.
      EXPECT_EQ(bytes.size(), static_cast<size_t>(c.w * c.h * c.cell));
    }
  }
  EXPECT_FALSE(DecodeArry(std::vector<uint8_t>(19, 0), &width, &bytes));
}

TEST_F(HouseFiles, FieldValuesReadBySelectorAndSign) {
  struct Case {
    std::string bits;
    int32_t expected;
  } cases[] = {{"1" "01" "00000101", 5}, {"1" "01" "10000101", -123}, {"0", 0}, {"1" "00" "01111", 15},
               {"1" "00" "10000", -16}, {"1" "11" "1000000000000000", -32768}};
  for (const Case& c : cases) {
    // Bits are packed most significant first. The buffer rounds the bit count up to whole bytes
    // and adds one spare byte.
    std::vector<uint8_t> bytes((c.bits.size() + 7) / 8 + 1, 0);
    for (size_t i = 0; i < c.bits.size(); ++i)
      if (c.bits[i] == '1') bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    FieldStream stream = MakeFieldStream(bytes.data(), 0, bytes.size());
    EXPECT_EQ(ReadFieldValue(stream, kShortFieldWidths), c.expected) << c.bits;
    // The cursor must stop exactly after the bits the value used. Otherwise the next field in a
    // stream would start in the wrong place.
    EXPECT_EQ(stream.bit, c.bits.size()) << c.bits;
  }
  // A stream that has run out reads 0, however many values are asked.
  const uint8_t ones[1] = {0xFF};
  FieldStream stream = MakeFieldStream(ones, 0, 1);
  // 1, 11 (32 bits), then five bits before the end: the rest reads as zeros.
  EXPECT_EQ(ReadFieldValue(stream, kLongFieldWidths), static_cast<int32_t>(0xF8000000u));
  // Once the single byte is used up, each further read is 0 and raises no error.
  EXPECT_EQ(ReadFieldValue(stream, kLongFieldWidths), 0);
  // A start equal to the size gives a stream that is already at its end.
  FieldStream empty = MakeFieldStream(ones, 1, 1);
  EXPECT_TRUE(FieldStreamAtEnd(empty));
  EXPECT_EQ(ReadFieldValue(empty, kLongFieldWidths), 0);
  // Every width of both tables, written at its limits with the writer's own
  // widths, reads back through the reader's.
  struct Table {
    const int (*written)[4];
    const int (*read)[4];
  } tables[] = {{&kShortWidths, &kShortFieldWidths}, {&kLongWidths, &kLongFieldWidths}};
  for (const Table& t : tables) {
    BitWriter writer;
    std::vector<int32_t> values;
    for (int s = 0; s < 4; ++s) {
      const int w = (*t.written)[s];
      // The limits are computed in 64 bits so that a 31-bit width does not overflow. Widths of 32
      // and above take the int32 limits directly. For example, w = 8 gives 127 and −128.
      const int32_t top = w >= 32 ? INT32_MAX : static_cast<int32_t>((int64_t{1} << (w - 1)) - 1);
      const int32_t bottom = w >= 32 ? INT32_MIN : static_cast<int32_t>(-(int64_t{1} << (w - 1)));
      values.insert(values.end(), {top, bottom});
    }
    for (int32_t v : values) writer.Value(v, *t.written);
    const std::vector<uint8_t> bytes = writer.Bytes();
    FieldStream s = MakeFieldStream(bytes.data(), 0, bytes.size());
    for (int32_t v : values) EXPECT_EQ(ReadFieldValue(s, *t.read), v);
  }
}

TEST_F(HouseFiles, BodyReadsPastTheEndAreZero) {
  const std::vector<uint8_t> body = {1, 2, 3, 4, 5};
  // Reads are little-endian: bytes 1, 2, 3, 4 give 0x04030201.
  EXPECT_EQ(BodyInt32(body, 0), 0x04030201u);
  EXPECT_EQ(BodyInt32(body, 1), 0x05040302u);
  // At offset 2 only three of the four bytes exist, so the whole read is 0 rather than a partial
  // value.
  EXPECT_EQ(BodyInt32(body, 2), 0u);
  EXPECT_EQ(BodyInt16(body, 3), 0x0504u);
  EXPECT_EQ(BodyInt16(body, 4), 0u);
  // The offset plus the read's width would wrap around here, and the result is still 0.
  EXPECT_EQ(BodyInt32(body, SIZE_MAX - 1), 0u);
}

TEST_F(HouseFiles, TypeListSkipsZeroGuidsAndPadsByVersion) {
  const std::vector<TypeEntry> entries = {
      {0x11, 1, 8, "Door"}, {0, 0, 0, ""}, {0x22, 2, 3, "Sofa!"}, {0x33, 1, 5, "Later door"}};
  for (uint32_t version : {2u, 3u, 4u}) {
    const HouseObjectTypes types = ReadObjectTypes(ObjtBody(version, entries));
    // Four entries give two types. The zero-guid entry is skipped, and the two entries with type
    // id 1 collapse into one.
    ASSERT_EQ(types.size(), 2u) << version;
    // A later entry with the same type id replaces the earlier one.
    EXPECT_EQ(types.at(1).guid, 0x33u);
    EXPECT_EQ(types.at(1).kind, 5);
    EXPECT_EQ(types.at(2).guid, 0x22u);
    EXPECT_EQ(types.at(2).kind, 3);
  }
  // Written as version 3 but read as version 2, the 4 bytes after each name are
  // taken for the next entry: the list no longer reads right.
  std::vector<uint8_t> body = ObjtBody(3, entries);
  // Byte 4 holds the version the reader goes by.
  body[4] = 2;
  EXPECT_NE(ReadObjectTypes(body).size(), 2u);
  // An entry without its name's terminator ends the list.
  std::vector<uint8_t> cut = ObjtBody(2, {{0x11, 1, 8, "Door"}});
  // The body is cut to 32 bytes, and every byte from 28 on is set to 'x', so no terminator lies
  // inside the body.
  cut.resize(12 + 16 + 4);
  for (size_t i = 28; i < cut.size(); ++i) cut[i] = 'x';
  EXPECT_TRUE(ReadObjectTypes(cut).empty());
  EXPECT_TRUE(ReadObjectTypes(std::vector<uint8_t>(27, 0)).empty());
}

TEST_F(HouseFiles, ObjectListBlocksGiveTilesLevelsAndExtra) {
  ObjectBlock a{5, 1, 40, 72, 1, 0, {0, 0, 77}};
  ObjectBlock b{6, 2, -1, 30, 2, 3, {}};
  ObjectBlock c{9, 1, 1600, 4000, 1, 1000, {0, 0, -5}};
  const std::vector<ListedHouseObject> listed = ReadObjectList(ObjmBody({a, b, c}));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].id, 5);
  EXPECT_EQ(listed[0].type, 1);
  // For block c the same rule gives 4000 >> 4 = 250 and 1600 >> 4 = 100.
  EXPECT_EQ(listed[0].tile_x, 4);  // the sixth value >> 4
  EXPECT_EQ(listed[0].tile_y, 2);  // the fifth
  EXPECT_EQ(listed[0].extra, 77);
  EXPECT_EQ(listed[0].level, 1);
  // A negative coordinate leaves the tile at -1 and extra at 0; the level is read.
  EXPECT_EQ(listed[1].tile_x, -1);
  EXPECT_EQ(listed[1].tile_y, -1);
  EXPECT_EQ(listed[1].extra, 0);
  EXPECT_EQ(listed[1].level, 2);
  EXPECT_EQ(listed[2].tile_x, 250);
  EXPECT_EQ(listed[2].tile_y, 100);
  EXPECT_EQ(listed[2].extra, -5);

  EXPECT_TRUE(ReadObjectList(ObjmBody({a}, 2)).empty());
  std::vector<uint8_t> no_tag = ObjmBody({a});
  // Changing byte 8 breaks the tag, and the reader then returns no objects at all.
  no_tag[8] = 'X';
  EXPECT_TRUE(ReadObjectList(no_tag).empty());
}

TEST_F(HouseFiles, ADamagedBlockEndsTheListThere) {
  struct Case {
    const char* what;
    ObjectBlock damaged;
    std::string log;
  } cases[] = {
      {"w11 names another object",
       {6, 2, 16, 16, 2, 0, {}, 44},
       "house files: the block of object 6 reads as object 44"},
      {"m = 1001", {6, 2, 16, 16, 2, 1001, {}}, ""},
      {"end past the body", {6, 2, 16, 16, 2, 0, {}, -1, 1 << 20}, ""},
      {"end at the block's start + 4", {6, 2, 16, 16, 2, 0, {}, -1, 0}, ""},
  };
  for (const Case& c : cases) {
    LogCapture::Clear();
    const std::vector<ListedHouseObject> listed =
        ReadObjectList(ObjmBody({{5, 1, 40, 72, 1, 0, {}}, c.damaged, {7, 1, 16, 16, 1, 0, {}}}));
    // The count stays 3 in every case: the objects after the damage are still listed. They carry
    // tile −1 and, for the last one, level 0 instead of their block's values.
    ASSERT_EQ(listed.size(), 3u) << c.what;
    EXPECT_EQ(listed[0].tile_x, 4) << c.what;
    for (size_t i : {1u, 2u}) {
      EXPECT_EQ(listed[i].tile_x, -1) << c.what;
      EXPECT_EQ(listed[i].tile_y, -1) << c.what;
    }
    EXPECT_EQ(listed[2].level, 0) << c.what;
    // Only the case where the block names another object logs anything. Every other failure here
    // stops reading silently.
    const std::vector<std::string> expected = c.log.empty() ? std::vector<std::string>{} : std::vector{c.log};
    EXPECT_EQ(LogCapture::Snapshot(), expected) << c.what;
  }
}

// A single floor with 8 wall bytes and one floor byte and one flag byte per cell. Object 2 uses
// type 99, which the type list does not contain.
HouseSpec OneFloor(int32_t width) {
  HouseSpec spec;
  HouseFloorSpec& floor = spec.floors[0];
  floor.width = width;
  floor.walls.assign(static_cast<size_t>(width * width * 8), 0);
  floor.floor.assign(static_cast<size_t>(width * width), 0);
  floor.flags.assign(static_cast<size_t>(width * width), 0);
  spec.types = {{0x500, 1, 8, "Door"}};
  spec.objects = {{1, 1, 16, 32, 1, 0, {}}, {2, 99, 0, 0, 1, 0, {}}};
  return spec;
}

TEST_F(HouseFiles, AHouseFileGivesItsPlan) {
  HouseSpec spec = SampleHouse();
  HousePlan plan;
  const std::vector<uint8_t> file = HouseFile(spec);
  // House number 1 and a lookup that resolves every guid. House numbers appear in log lines as two
  // digits, as House01.
  ASSERT_TRUE(ParseHouseFile(file.data(), file.size(), 1, &KnowsEveryGuid, &plan));
  EXPECT_EQ(plan.grid_size, 8);
  EXPECT_EQ(plan.lot_size, 6);
  EXPECT_EQ(HousePlanWalls(plan, 1, 2, 3), 0x05);
  EXPECT_EQ(HousePlanWalls(plan, 2, 2, 3), 0x05);
  EXPECT_EQ(HousePlanWalls(plan, 3, 2, 3), 0);
  EXPECT_EQ(HousePlanGridB(plan, 1, 7, 7), 1);
  EXPECT_EQ(HousePlanGridB(plan, 2, 7, 7), 0);
  EXPECT_EQ(HousePlanGridC(plan, 1, 5, 5), 3);
  // Coordinates outside 0..grid_size−1 on either axis read 0 for both the walls and grid B.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {8, 0}, {0, 8}}) {
    EXPECT_EQ(HousePlanGridB(plan, 1, x, y), 0);
    EXPECT_EQ(HousePlanWalls(plan, 1, x, y), 0);
  }
  ASSERT_EQ(plan.objects.size(), 3u);
  const HouseObject* door = FindHouseObject(plan, 1);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->guid, 0x1000u);
  EXPECT_EQ(door->kind, 8);
  EXPECT_EQ(door->definition, 0x1100u);
  EXPECT_EQ(door->tile_x, 3);
  EXPECT_EQ(door->tile_y, 2);
  EXPECT_EQ(door->extra, 7);
  EXPECT_EQ(FindHouseObject(plan, 3)->level, 2);
  EXPECT_EQ(FindHouseObject(plan, 4), nullptr);
  EXPECT_TRUE(LogCapture::Has("house files: House01, lot 6 tiles a side, 2 types, 3 objects"));
  // Freeing the plan empties the object list and the grids and resets the size. This lets the same
  // plan value be parsed into again.
  FreeHousePlan(plan);
  EXPECT_TRUE(plan.objects.empty());
  EXPECT_TRUE(plan.floors[0].grid_a.empty());
  EXPECT_EQ(plan.grid_size, 0);
}

TEST_F(HouseFiles, FloorsAndTheirFailures) {
  HousePlan plan;
  // Floor 2 missing: an empty second floor; objects of an unknown type dropped.
  IffChunkMap chunks = ChunksOf(HouseChunks(OneFloor(8)));
  // A null lookup still parses, but each object's definition stays 0.
  ASSERT_TRUE(HousePlanFromChunks(chunks, 3, nullptr, &plan));
  EXPECT_TRUE(plan.floors[1].grid_a.empty() && plan.floors[1].grid_b.empty() && plan.floors[1].grid_c.empty());
  ASSERT_EQ(plan.objects.size(), 1u);
  // Only object 1 is kept, because object 2's type 99 is not in the list.
  EXPECT_EQ(plan.objects[0].definition, 0u);

  // Grid B's cell size is not checked: a floor grid of two bytes a cell is taken.
  IffChunkMap wide_floor = chunks;
  // 8 × 8 cells at 2 bytes each gives 128 bytes in grid B.
  wide_floor[{"Arry", 1}] = ArryGrid(8, 2, {});
  ASSERT_TRUE(HousePlanFromChunks(wide_floor, 3, nullptr, &plan));
  EXPECT_EQ(plan.floors[0].grid_b.size(), 128u);

  // Grid A with 4 bytes a cell.
  LogCapture::Clear();
  IffChunkMap narrow = chunks;
  narrow[{"Arry", 2}] = ArryGrid(8, 4, {});
  EXPECT_FALSE(HousePlanFromChunks(narrow, 3, nullptr, &plan));
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"house files: House03 floor 1 not understood"});
  // A floor-2 grid of another width than its siblings.
  HouseSpec two = OneFloor(8);
  two.floors[1] = two.floors[0];
  IffChunkMap mixed = ChunksOf(HouseChunks(two));
  // Floor 1 is still 8 wide, and only this floor-2 grid is 9 wide. The floor is refused, and the
  // log names the floor and the house number as House12.
  mixed[{"Arry", 108}] = ArryGrid(9, 1, {});
  LogCapture::Clear();
  EXPECT_FALSE(HousePlanFromChunks(mixed, 12, nullptr, &plan));
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"house files: House12 floor 2 not understood"});

  // Floor 1, the type list or the object list missing: false, nothing logged.
  for (std::pair<std::string, uint16_t> key : {std::pair<std::string, uint16_t>{"Arry", 8}, {"objt", 0}, {"ObjM", 1}}) {
    IffChunkMap less = chunks;
    less.erase(key);
    LogCapture::Clear();
    EXPECT_FALSE(HousePlanFromChunks(less, 3, nullptr, &plan)) << key.first;
    EXPECT_TRUE(LogCapture::Snapshot().empty()) << key.first;
  }
}

TEST_F(HouseFiles, LotSizeIsOnePastTheFurthestMarkedCell) {
  HouseSpec spec = OneFloor(16);
  // A cell counts as marked when any of the flag's low three bits is set. The mark at (3, 9)
  // reaches 10, and the mark at (10, 2) reaches 11.
  spec.floors[0].flags[3 + 9 * 16] = 0x04;
  spec.floors[0].flags[10 + 2 * 16] = 0x01;
  spec.floors[0].flags[14 + 14 * 16] = 0xF8;  // none of the low three bits
  HousePlan plan;
  ASSERT_TRUE(HousePlanFromChunks(ChunksOf(HouseChunks(spec)), 1, nullptr, &plan));
  // The lot size is the largest max(x, y) + 1 over all marked cells: 10 + 1 = 11. The 0xF8 cell
  // adds nothing.
  EXPECT_EQ(plan.lot_size, 11);
  ASSERT_TRUE(HousePlanFromChunks(ChunksOf(HouseChunks(OneFloor(16))), 1, nullptr, &plan));
  // With no marked cell, the lot size is 0.
  EXPECT_EQ(plan.lot_size, 0);
}

TEST_F(HouseFiles, EachFloorIsIndexedWithItsOwnWidth) {
  HouseSpec spec = OneFloor(64);
  spec.floors[0].floor[40 + 40 * 64] = 0x2A;
  // The first of the cell's eight wall bytes is the one HousePlanWalls returns.
  spec.floors[0].walls[(40 + 40 * 64) * 8] = 0x09;
  spec.floors[1].width = 32;
  spec.floors[1].walls.assign(32 * 32 * 8, 0);
  spec.floors[1].floor.assign(32 * 32, 0x11);
  spec.floors[1].flags.assign(32 * 32, 0);
  HousePlan plan;
  ASSERT_TRUE(HousePlanFromChunks(ChunksOf(HouseChunks(spec)), 1, nullptr, &plan));
  // The plan's grid size comes from floor 1, even though floor 2 is only 32 wide.
  EXPECT_EQ(plan.grid_size, 64);
  EXPECT_EQ(HousePlanGridB(plan, 1, 40, 40), 0x2A);
  EXPECT_EQ(HousePlanWalls(plan, 1, 40, 40), 0x09);
  // (40, 40) lies outside floor 2's 32-wide grid, so it reads 0 instead of indexing with floor 1's
  // width. (31, 31) is inside and reads the fill value.
  EXPECT_EQ(HousePlanGridB(plan, 2, 40, 40), 0);
  EXPECT_EQ(HousePlanGridB(plan, 2, 31, 31), 0x11);
}

// Only guid 0xB0 is hidden, so it is left out of every count.
bool HiddenGuid(uint32_t guid) { return guid == 0xB0; }

TEST_F(HouseFiles, FamilyMembersOfTheHouse) {
  const IffChunkMap chunks = ChunksOf({{"FAMI", 1, FamiBody(4, {0xA0})},
                                      {"FAMI", 2, FamiBody(7, {0xA0, 0xB0, 0xC0})},
                                      {"FAMI", 3, FamiBody(7, {0xA0})},
                                      {"FAMX", 0, FamiBody(9, {0xA0})},
                                      {"FAMI", 4, FamiBody(8, {0xA0, 0xC0}, 5)}});
  struct Case {
    int32_t house, expected;
  } cases[] = {{7, 2}, {4, 1}, {9, 0}, {0, 0}, {-3, 0}, {5, 0}, {8, 2}};
  for (const Case& c : cases) EXPECT_EQ(CountFamilyMembersIn(chunks, c.house, &HiddenGuid), c.expected) << c.house;
  std::vector<uint8_t> no_tag = FamiBody(7, {0xA0});
  no_tag[8] = 'X';
  EXPECT_EQ(CountFamilyMembersIn(ChunksOf({{"FAMI", 1, no_tag}}), 7, &HiddenGuid), 0);
}

std::string CheckExact(const std::vector<uint8_t>& bytes) {
  // The copy is sized exactly to the input, so any read past its last byte falls outside the
  // allocation, where a sanitizer reports it. An empty input gives a zero-length array.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return house_fuzz::CheckHouseFile(exact.get(), bytes.size());
}

TEST_F(HouseFiles, EveryTruncationOfAHouseFileParsesClean) {
  const std::vector<uint8_t> file = HouseFile(SampleHouse());
  // Every prefix of the file is checked, from empty to whole. An empty string from the check means
  // nothing was found.
  for (size_t length = 0; length <= file.size(); ++length) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(CheckExact(cut), "") << length;
  }
}

TEST_F(HouseFiles, TheFuzzSeedsReplayClean) {
  const std::filesystem::path folder = std::filesystem::path(KR_SOURCE_ROOT) / "fuzz/corpus/house_file";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CheckExact(data), "") << entry.path();
    ++seeds;
  }
  // Requiring at least two seeds keeps an empty corpus folder from passing with nothing replayed.
  EXPECT_GE(seeds, 2);
}

}  // namespace
