// Tests of the game's data files, the lot's tiles and walls, and the rooms, over
// the fake game kit and test-written data files. Included by one native test
// program (fake address space, fake guard, under the sanitizers) and by one
// Windows test program (real pages below 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "gamefiles/iff_writer.h"
#include "log_capture.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/files/iff_files.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/lot/rooms.h"

namespace model_cases {

using gamefiles::Chunk;
using gamefiles::StrEntry;
namespace fs = std::filesystem;

// Rows of the fake signature table for Grid::WallsAt, the room manager's Find and the room's
// outside test. The failure tests write 0xCC over the first byte at a row's game address, so that
// signature no longer matches.
constexpr uint32_t kWallsAtRow = 71;
constexpr uint32_t kRoomFindRow = 45;
constexpr uint32_t kIsOutsideRow = 46;

// Fixture for every model test: a fake game, a captured host, and a fresh data folder for each
// test.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    RecordGameImage(kFakeImageBase);
    // The steady-clock stamp gives each test its own folder. The name also holds non-ASCII bytes,
    // built through u8path, so paths must survive conversion from UTF-8.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / fs::u8path("kestrune game \xD0\x96 " + std::to_string(stamp));
    // With the module path inside the temp folder, GameDataPath resolves under it, which is where
    // WriteGameFile puts its files.
    OverrideGameModulePath(folder_ / "Sims.exe");
    // String caches are reset so that no test sees files cached by another.
    ResetGameStrings();
  }
  void TearDown() override {
    // The override and the caches are undone before the folder is removed. Removal errors are
    // ignored, so a leftover folder cannot fail the test.
    OverrideGameModulePath({});
    ResetGameStrings();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Every checked function's row matched, with the log emptied afterwards.
  void OpenGates() {
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    LogCapture::Clear();
  }
  void WriteGameFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(gamefiles::WriteFile(GameDataPath(name), bytes)) << GameDataPath(name).u8string();
  }

  FakeGame game_;
  CapturedHost host_;
  fs::path folder_;
};

using Strings = ModelTest;

TEST_F(Strings, TheGamesLanguageElseCodeOneAndTheFileIsReadOnce) {
  // List 3 interleaves entries of languages 1 and 3. With language 3 only Uno and Dos remain, in
  // file order, so index 1 is Dos.
  WriteGameFile("UIText.iff", gamefiles::IffFile({gamefiles::StrChunk(
                                   3, {{1, "One", ""}, {3, "Uno", "c"}, {1, "Two", ""}, {3, "Dos", ""}})}));
  SetFakeGameLanguage(game_, 3);
  EXPECT_EQ(StringTableCache("UIText.iff", 3), (std::vector<std::string>{"Uno", "Dos"}));
  EXPECT_EQ(GameString("UIText.iff", 3, 1), "Dos");
  // Gone from disk: what follows comes from the file cache.
  fs::remove(GameDataPath("UIText.iff"));
  // Language 7 has no entries, so the list falls back to language 1's entries, still served from
  // the cache.
  SetFakeGameLanguage(game_, 7);
  EXPECT_EQ(StringTableCache("UIText.iff", 3), (std::vector<std::string>{"One", "Two"}));
  SetFakeGameLanguage(game_, 3);
  EXPECT_EQ(GameString("UIText.iff", 3, 0), "Uno");
  // A single file read across all these calls shows that the cache keeps the whole file, not just
  // one language's list.
  EXPECT_EQ(StrFilesRead(), 1u);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(Strings, AnIndexOutsideTheListOrAMissingListIsEmpty) {
  WriteGameFile("Live.iff", gamefiles::IffFile({gamefiles::StrChunk(9, {{1, "a", ""}, {1, "b", ""}})}));
  SetFakeGameLanguage(game_, 1);
  // Indexes −1 and 2 fall outside the two-entry list, and lists 10 and −1 don't exist. 0x10009
  // would alias list 9 if cut to 16 bits (0x10009 & 0xFFFF = 9), so it must also give empty.
  struct Case {
    int32_t list;
    int32_t index;
    const char* expected;
  } cases[] = {{9, -1, ""}, {9, 2, ""}, {9, 0, "a"}, {9, 1, "b"}, {10, 0, ""}, {-1, 0, ""}, {0x10009, 0, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(GameString("Live.iff", c.list, c.index), c.expected) << c.list << "/" << c.index;
}

TEST_F(Strings, AFileOfJustAHeaderHasNoListsAndAShortFileLogsOnce) {
  // A file holding only a header is a container with no chunks, and it logs nothing.
  std::vector<uint8_t> header_only = gamefiles::FileHeader();
  WriteGameFile("Header.iff", header_only);
  EXPECT_TRUE(ReadStrChunks("Header.iff").empty());
  EXPECT_TRUE(StringTableCache("Header.iff", 1).empty());
  EXPECT_TRUE(LogCapture::Snapshot().empty());

  // One byte shorter, the file cannot be read. Two lookups log once and count one read, so a
  // failure is cached just like a success.
  header_only.pop_back();
  WriteGameFile("Short.iff", header_only);
  ResetGameStrings();
  EXPECT_EQ(GameString("Short.iff", 1, 0), "");
  EXPECT_EQ(GameString("Short.iff", 2, 0), "");
  EXPECT_EQ(StrFilesRead(), 1u);
  EXPECT_EQ(LogCapture::Snapshot(),
            std::vector<std::string>{"strings: cannot read " + GameDataPath("Short.iff").u8string()});
}

TEST_F(Strings, AMissingOrOversizedFileCannotBeRead) {
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(ReadFileBytes(GameDataPath("Missing.iff"), &bytes));
  WriteGameFile("Huge.iff", gamefiles::IffFile({gamefiles::StrChunk(1, {{1, "x", ""}})}));
  // One byte over kMaxGameFileBytes is refused; shrunk to 200 bytes, the file reads in full.
  fs::resize_file(GameDataPath("Huge.iff"), kMaxGameFileBytes + 1);
  EXPECT_FALSE(ReadFileBytes(GameDataPath("Huge.iff"), &bytes));
  fs::resize_file(GameDataPath("Huge.iff"), 200);
  EXPECT_TRUE(ReadFileBytes(GameDataPath("Huge.iff"), &bytes));
  EXPECT_EQ(bytes.size(), 200u);
  // A missing file gives no lists and logs the path it tried.
  EXPECT_TRUE(ReadStrChunks("Missing.iff").empty());
  EXPECT_TRUE(LogCapture::Has("strings: cannot read " + GameDataPath("Missing.iff").u8string()));
}

TEST_F(Strings, TheChunkWalkKeepsTheLaterChunkAndStopsAtABadSize) {
  const Chunk first = gamefiles::StrChunk(4, {{1, "first", ""}});
  const Chunk second = gamefiles::StrChunk(4, {{1, "second", ""}});
  const Chunk other = gamefiles::StrChunk(5, {{1, "other", ""}});
  auto join = [](std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all = gamefiles::FileHeader();
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // Each case names the chunk ids left in the map and list 4's text. A later chunk with an id
  // already seen replaces the earlier one. A declared size that cannot fit ends the walk and keeps
  // only the chunks before it. The cases treat 76 plus the body as the exact size, so 75 is too
  // short and 76 + body + 1 ends one byte past the file.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint16_t> lists;
    std::string list4;
  } cases[] = {
      {"same id twice", join({ChunkBytes(first), ChunkBytes(other), ChunkBytes(second)}), {4, 5}, "second"},
      {"size 75", join({ChunkBytes(first), ChunkBytes(other, 75), ChunkBytes(second)}), {4}, "first"},
      {"size 0xFFFFFFF0", join({ChunkBytes(first), ChunkBytes(other, 0xFFFFFFF0)}), {4}, "first"},
      {"one byte past the end", join({ChunkBytes(first), ChunkBytes(other, 76 + other.body.size() + 1)}), {4}, "first"},
      {"a header cut short",
       [&] {
         // The last chunk loses its body and one byte more, so its header is incomplete.
         auto f = join({ChunkBytes(first), ChunkBytes(other)});
         f.resize(f.size() - other.body.size() - 1);
         return f;
       }(),
       {4},
       "first"},
  };
  for (const Case& c : cases) {
    // Each file only as long as it is: ASan sees any read past its end.
    IffChunkMap chunks;
    ASSERT_TRUE(ReadIffChunks(c.file.data(), c.file.size(), &chunks)) << c.name;
    std::vector<uint16_t> lists;
    // Keys are (type, id) pairs, and every chunk in these files is STR#.
    for (const auto& [key, body] : chunks) {
      EXPECT_EQ(key.first, "STR#") << c.name;
      lists.push_back(key.second);
    }
    EXPECT_EQ(lists, c.lists) << c.name;
    // Decoding list 4 for language 1 shows which of the two list-4 chunks survived.
    EXPECT_EQ(DecodeStr(chunks[{"STR#", 4}], 1), std::vector<std::string>{c.list4}) << c.name;
  }
}

TEST_F(Strings, OnlyTheExactHeaderTextIsAContainerButReadStrChunksWantsIffOnly) {
  std::vector<uint8_t> file = gamefiles::IffFile({gamefiles::StrChunk(2, {{1, "kept", ""}})});
  file[20] = static_cast<uint8_t>(file[20] ^ 0x20);  // one letter of the header text changed
  IffChunkMap chunks;
  chunks[{"XXXX", 1}] = {1, 2, 3};
  const IffChunkMap before = chunks;
  // Rejected, and the map keeps exactly what it held before: nothing is written on failure.
  EXPECT_FALSE(ReadIffChunks(file.data(), file.size(), &chunks));
  EXPECT_EQ(chunks, before);
  WriteGameFile("Changed.iff", file);
  // ReadStrChunks still finds list 2 in the same changed file, while the change at byte 1 below
  // makes it refuse.
  const StrChunkMap lists = ReadStrChunks("Changed.iff");
  ASSERT_EQ(lists.count(2), 1u);
  EXPECT_EQ(DecodeStr(lists.at(2), 1), std::vector<std::string>{"kept"});

  file[1] = 'G';  // "IGF ": not a container at all
  WriteGameFile("NotIff.iff", file);
  EXPECT_TRUE(ReadStrChunks("NotIff.iff").empty());
  // A 63-byte buffer is refused too.
  const std::vector<uint8_t> short_file(63, 'I');
  EXPECT_FALSE(ReadIffChunks(short_file.data(), short_file.size(), &chunks));
}

TEST_F(Strings, ATruncatedListKeepsOnlyTheEntriesBeforeTheCut) {
  // Builds a list body from the entries with the given count field, then drops `cut` bytes from
  // its end.
  auto body = [](std::vector<StrEntry> entries, int count, size_t cut) {
    std::vector<uint8_t> b = gamefiles::StrBody(entries, count);
    b.resize(b.size() - cut);
    return b;
  };
  const std::vector<StrEntry> three = {{1, "a", "x"}, {1, "b", "y"}, {1, "c", "z"}};
  // Any cut into the last entry drops that entry and keeps the ones before it. A count larger than
  // the entries stops at the entries, a smaller count stops at the count, and count 0 gives none.
  // A first byte of 0xFC, or a three-byte body, gives no entries, while empty values still count
  // as entries.
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
    std::vector<std::string> expected;
  } cases[] = {
      {"whole", body(three, -1, 0), {"a", "b", "c"}},
      {"comment without its NUL", body(three, -1, 1), {"a", "b"}},
      {"nothing after the value's NUL", body(three, -1, 2), {"a", "b"}},
      {"value without its NUL", body(three, -1, 3), {"a", "b"}},
      {"only the language byte", body(three, -1, 5), {"a", "b"}},
      {"count 3 with 2 entries", body({{1, "a", ""}, {1, "b", ""}}, 3, 0), {"a", "b"}},
      {"count 1 with 2 entries", body({{1, "a", ""}, {1, "b", ""}}, 1, 0), {"a"}},
      {"count 0", body(three, 0, 0), {}},
      {"another format", [] { auto b = gamefiles::StrBody({{1, "a", ""}}); b[0] = 0xFC; return b; }(), {}},
      {"three bytes", {0xFD, 0xFF, 1}, {}},
      {"empty values count", body({{1, "", ""}, {1, "", "c"}}, -1, 0), {"", ""}},
  };
  for (const Case& c : cases) {
    // Copied to a buffer of its own length, so ASan sees a read past the end.
    const std::vector<uint8_t> exact(c.body.begin(), c.body.end());
    EXPECT_EQ(DecodeStr(exact, 1), c.expected) << c.name;
  }
  // ReadBigEndian32 reads from the given offset: bytes 1 to 4 give 0x12345678, and the 0xFF before
  // them is skipped.
  EXPECT_EQ(ReadBigEndian32(std::vector<uint8_t>{0xFF, 0x12, 0x34, 0x56, 0x78}.data(), 1), 0x12345678u);
}

TEST_F(Strings, TheDataPathIsBesideTheModuleWhateverItsSeparators) {
  const std::string module = (folder_ / "Sims.exe").u8string();
  // The module's 8-character file name is replaced by GameData and a backslash, whatever
  // separators the folder path uses.
  EXPECT_EQ(GameDataPath("UIText.iff").u8string(), module.substr(0, module.size() - 8) + "GameData\\UIText.iff");
  struct Case {
    const wchar_t* module;
    const wchar_t* expected;
  } cases[] = {{L"C:/Games\\Sims/Sims.exe", L"C:/Games\\Sims/GameData\\Live.iff"},
               {L"D:\\Sims.exe", L"D:\\GameData\\Live.iff"},
               {L"Sims.exe", L"GameData\\Live.iff"}};
  // Forward slashes and backslashes in the folder are kept as they are, and a bare file name gives
  // a relative GameData path.
  for (const Case& c : cases) {
    OverrideGameModulePath(fs::path(c.module));
    EXPECT_EQ(GameDataPath("Live.iff").wstring(), c.expected);
  }
}

// ---- tiles ----

class Tiles : public ModelTest {
 protected:
  // A lot of `size` tiles with floors on level 1 at (1, 1), flags, objects,
  // heights, so that a reader that ignores the bounds finds something.
  FakeLot& MakeLot(int32_t stored_size) {
    lot_ = std::make_unique<FakeLot>(game_, stored_size);
    lot_->SetFloor(1, 1, 1, 12);
    lot_->SetFlags(1, 1, 1, 0x20);
    lot_->SetObjectId(1, 1, 1, 77);
    lot_->SetHeights(1, 1, 1, 2, 3, 4);
    // The fake wall function is installed here; wall_calls() counts how often the game side is
    // called.
    lot_->InstallWalls();
    // Mask 0x0F: walls on all four sides, with pattern ids 1 to 4.
    lot_->SetWalls(1, 1, 1, {0x0F, {1, 2, 3, 4}});
    return *lot_;
  }
  std::unique_ptr<FakeLot> lot_;
};

TEST_F(Tiles, AStoredSizeOutsideOneTo256IsNoLot) {
  OpenGates();
  // Size 1 is a valid lot, but tile (1, 1) lies outside it, so inside needs a size of at least 2.
  // Sizes 0, −1 and 257 make LotSize 0 and every reader neutral.
  for (int32_t stored : {0, 257, -1, 256, 1, 8}) {
    FakeLot& lot = MakeLot(stored);
    const bool valid = stored >= 1 && stored <= 256;
    const bool inside = valid && stored > 1;
    EXPECT_EQ(LotSize(), valid ? stored : 0) << stored;
    EXPECT_EQ(FloorPatternAt(1, 1, 1), inside ? 12 : 0) << stored;
    EXPECT_EQ(HasFloorAt(1, 1, 1), inside) << stored;
    EXPECT_EQ(TileFlags(1, 1, 1), inside ? 0x20 : 0) << stored;
    EXPECT_EQ(ObjectIdAt(1, 1, 1), inside ? 77 : 0) << stored;
    EXPECT_EQ(TileCell(32, 1, 1) != 0, inside) << stored;
    // Starting at 9 shows that a failed read clears the heights to 0.
    uint8_t heights[4] = {9, 9, 9, 9};
    EXPECT_EQ(ObjectPointerAt(1, 1, heights), inside) << stored;
    EXPECT_EQ(heights[3], inside ? 4 : 0) << stored;
    EXPECT_EQ(WallMaskAt(1, 1, 1), inside ? 0x0F : 0) << stored;
    // The game's wall function is called only for an inside tile; every other case returns before
    // the call.
    EXPECT_EQ(lot.wall_calls(), inside ? 1 : 0) << stored;
  }
}

TEST_F(Tiles, InnerTilesLeaveOutTheOuterRing) {
  // Inner means 1 ≤ x and y ≤ size − 2: a 2-tile lot has no inner tile, a 3-tile lot has only (1,
  // 1), and a 64-tile lot runs from 1 to 62.
  struct Case {
    int32_t size, x, y;
    bool inner;
  } cases[] = {{2, 0, 0, false},   {2, 1, 1, false},  {2, 1, 0, false},  {3, 1, 1, true},
               {3, 0, 1, false},   {3, 2, 1, false},  {3, 1, 2, false},  {64, 1, 62, true},
               {64, 63, 5, false}, {64, -1, 5, false}};
  for (const Case& c : cases) {
    MakeLot(c.size);
    EXPECT_EQ(IsInnerTile(c.x, c.y), c.inner) << c.size << ": " << c.x << "," << c.y;
  }
  game_.SetGlobal(0xA675B8, 0);
  EXPECT_FALSE(IsInnerTile(1, 1));
}

TEST_F(Tiles, EachLayerIsReadOnlyForTheLevelsItHasAlone) {
  FakeLot& lot = MakeLot(8);
  // Object level 0 is the word flag level 2 would read; floor level 4 is flag level 0.
  lot.SetObjectId(0, 3, 3, 0x4141);
  lot.SetFloor(3, 3, 3, 5);
  lot.SetFlags(1, 3, 3, 1);
  lot.SetObjectId(7, 3, 3, 9);
  // The floor layer has levels 0 to 3, the flags 0 and 1, and the objects 0 to 7. Offset 40 is not
  // a layer, so it gives no row for any level.
  struct Case {
    int layer;
    int32_t level;
    bool row;
  } cases[] = {{32, -1, false}, {32, 0, false}, {32, 3, true}, {32, 4, false}, {48, 1, true}, {48, 2, false},
               {56, 0, true},   {56, 7, true},  {56, 8, false}, {40, 0, false}, {32, 8, false}};
  for (const Case& c : cases) EXPECT_EQ(TileCell(c.layer, c.level, 3) != 0, c.row) << c.layer << "/" << c.level;
  // Flag level 2 and floor level 4 are refused even though the words they would read hold data.
  EXPECT_EQ(TileFlags(2, 3, 3), 0);
  EXPECT_EQ(TileFlags(1, 3, 3), 1);
  EXPECT_EQ(FloorPatternAt(4, 3, 3), 0);
  EXPECT_EQ(FloorPatternAt(3, 3, 3), 5);
  EXPECT_EQ(ObjectIdAt(7, 3, 3), 9);
  // Row 8 of an 8-tile lot and row −1 are refused before any pointer is read.
  EXPECT_EQ(TileCell(32, 1, 8), 0u);
  EXPECT_EQ(TileCell(32, 1, -1), 0u);
  EXPECT_EQ(FloorPatternAt(1, 8, 1), 0);
  // LotTable(36) is floor level 1 (32 + 4 × 1). Dropping its row 1 makes the tile unreadable,
  // which reads as no floor.
  lot.DropRow(lot.LotTable(32 + 4, 2), 1);
  EXPECT_EQ(FloorPatternAt(1, 1, 1), 0);
}

TEST_F(Tiles, DirectionsStepAndMirror) {
  // Direction 9 is 9 & 7 = 1, the step (−1, +1), so (5, 5) goes to (4, 6).
  EXPECT_EQ(StepInDirection(5, 5, 9).x, 4);
  EXPECT_EQ(StepInDirection(5, 5, 9).y, 6);
  const int expected_dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const int expected_dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int mirror[8] = {6, 5, 4, 3, 2, 1, 0, 7};
  for (int d = 0; d < 8; ++d) {
    // d − 16 is negative, yet it masks to d.
    const TilePosition at = StepInDirection(10, 20, d - 16);
    EXPECT_EQ(at.x, 10 + expected_dx[d]) << d;
    EXPECT_EQ(at.y, 20 + expected_dy[d]) << d;
    EXPECT_EQ(MirrorDirection(d), mirror[d]) << d;
    EXPECT_EQ(MirrorDirection(MirrorDirection(d)), d) << d;
    // The mirror exchanges the steps.
    EXPECT_EQ(expected_dx[MirrorDirection(d)], expected_dy[d]) << d;
    // d + 8 also masks to d, and the diagonals have length 1 after scaling.
    const DirectionXY v = DirectionVector(d + 8);
    EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0, 1e-9) << d;
    EXPECT_NEAR(v.x, (d & 1) ? expected_dx[d] / 1.41421356237 : expected_dx[d], 1e-12) << d;
  }
}

TEST_F(Tiles, TheCameraRotationIsTheNegatedWordModuloFour) {
  FakeLot& lot = MakeLot(8);
  // Each expected value is (−v) & 3: 1 gives 3, −1 gives 1, and 5 gives −5 & 3 = 3.
  const int32_t values[] = {0, 1, 2, 3, -1, 5};
  const int expected[] = {0, 3, 2, 1, 1, 3};
  for (size_t i = 0; i < 6; ++i) {
    lot.SetRotation(values[i]);
    EXPECT_EQ(CameraRotation(), expected[i]) << values[i];
  }
  game_.SetGlobal(0xA675B4, 0);
  EXPECT_EQ(CameraRotation(), 0);
}

TEST_F(Tiles, SurfaceCodes) {
  FakeLot& lot = MakeLot(8);
  // Both water grids are 8 × 8, the first filled with 200 and the second with 255, so neither
  // decides anything until a case sets cell (2, 2).
  lot.SetGrid(96, 8, 8, 200);
  lot.SetGrid(100, 8, 8, 255);
  // Surface bytes 0, 1, 3, 9 and 2 cover each branch, and id 99 has no record.
  lot.AddPattern(20, "Oak", 0);
  lot.AddPattern(21, "Slate", 1);
  lot.AddPattern(23, "Brick", 3);
  lot.AddPattern(29, "Shag", 9);
  lot.AddPattern(10, "Odd", 2);
  struct Case {
    const char* name;
    int32_t level;
    uint8_t first, second;
    uint16_t floor;
    int expected;
  } cases[] = {
      {"floor 255", 1, 200, 255, 255, 2},     {"floor 0 level 1", 1, 200, 255, 0, 0},
      {"floor 0 level 2", 2, 200, 255, 0, 5}, {"floor 0 level 0", 0, 200, 255, 0, 0},
      {"first grid 15", 1, 15, 3, 20, 6},     {"first grid 16", 1, 16, 3, 20, 7},
      {"first grid 17", 1, 17, 3, 20, 6},     {"grids on level 2", 2, 15, 3, 0, 5},
      {"no record", 1, 200, 255, 99, 3},      {"surface 0", 1, 200, 255, 20, 1},
      {"surface 1", 1, 200, 255, 21, 2},      {"surface 3", 2, 200, 255, 23, 4},
      {"surface 9", 1, 200, 255, 29, 3},      {"surface 2", 1, 200, 255, 10, 3},
  };
  // Each case sets cell (2, 2) of both grids and the floor, then checks that TileSurfaceKind and a
  // hand-fed SurfaceCodeFrom agree. Off level 1 the grids pass as 255, just as TileSurfaceKind
  // leaves them.
  for (const Case& c : cases) {
    lot.SetGridCell(96, 2, 2, c.first);
    lot.SetGridCell(100, 2, 2, c.second);
    lot.SetFloor(c.level, 2, 2, c.floor);
    EXPECT_EQ(TileSurfaceKind(c.level, 2, 2), c.expected) << c.name;
    const uint8_t surface = c.floor == 0 || c.floor == 255 ? 2 : FloorPatternSurface(c.floor);
    EXPECT_EQ(SurfaceCodeFrom(c.level, c.level == 1 ? c.first : 255, c.level == 1 ? c.second : 255, c.floor, surface),
              c.expected)
        << c.name;
  }
  EXPECT_EQ(FloorPatternSurface(99), 2);
  // x 8 equals the grid's width, y −1 is negative, the second grid's cells hold 255, and offset
  // 104 is not a water grid, so all four give 255.
  EXPECT_EQ(LotByteGrid(96, 8, 0), 255);
  EXPECT_EQ(LotByteGrid(96, 0, -1), 255);
  EXPECT_EQ(LotByteGrid(100, 7, 7), 255);
  EXPECT_EQ(LotByteGrid(96, 7, 7), 200);
  EXPECT_EQ(LotByteGrid(104, 7, 7), 255);
}

TEST_F(Tiles, PatternNamesFromRecordsElseTheBuildStrings) {
  std::vector<StrEntry> build;
  // List 130 gets 100 entries named by their index; entry 19 carries line breaks and extra spaces
  // for the cleaning.
  for (int i = 0; i < 100; ++i) build.push_back({1, "build " + std::to_string(i), ""});
  build[19].value = "Marble\r\n  tile ";
  WriteGameFile("Build.iff", gamefiles::IffFile({gamefiles::StrChunk(130, build)}));
  SetFakeGameLanguage(game_, 1);
  FakeLot& lot = MakeLot(8);
  // Pattern 7's record has an empty name, so it falls back to entry 7 × 3 − 2 = 19. Pattern 9 has
  // no record and takes entry 25. Pattern 30 has no record and is not below 30, and 40 has an
  // empty name and is too high, so both stay empty.
  lot.AddPattern(7, "", 1);
  lot.AddPattern(8, "Pine  planks", 0);
  lot.AddPattern(40, "", 0);
  struct Case {
    uint16_t floor;
    const char* expected;
  } cases[] = {{7, "Marble. tile"}, {8, "Pine planks"}, {30, ""}, {40, ""}, {9, "build 25"}, {255, ""}, {0, ""}};
  for (const Case& c : cases) {
    lot.SetFloor(1, 4, 4, c.floor);
    EXPECT_EQ(FloorPatternName(1, 4, 4), c.expected) << c.floor;
  }
  // Column 8 lies outside the 8-tile lot.
  EXPECT_EQ(FloorPatternName(1, 8, 4), "");
}

TEST_F(Tiles, ACyclicPatternTreeEndsTheSearch) {
  FakeLot& lot = MakeLot(8);
  lot.AddPattern(10, "Ten", 1);
  EXPECT_NE(FindPatternRecord(10), 0u);
  // In the cyclic tree, a search for 15 never meets a null link. The step limit ends it with no
  // record, and the surface falls back to 2.
  lot.MakeCyclicPatternTree();
  EXPECT_EQ(FindPatternRecord(15), 0u);
  EXPECT_EQ(FloorPatternSurface(15), 2);
  game_.SetGlobal(0xA72E40, 0);
  EXPECT_EQ(FindPatternRecord(10), 0u);
}

TEST_F(Tiles, WallsComeFromTheGamesFunctionWithTheWholeMask) {
  OpenGates();
  FakeLot& lot = MakeLot(8);
  // Mask 0x31 holds the side bit 0x01 plus 0x10 and 0x20, while 0x0A holds sides 0x02 and 0x08.
  lot.SetWalls(3, 5, 2, {0x31, {11, 12, 13, 14}});
  lot.SetWalls(5, 3, 2, {0x0A, {21, 22, 23, 24}});
  // WallMaskAt returns the whole word, further bits included.
  EXPECT_EQ(WallMaskAt(2, 3, 5), 0x31);
  uint16_t patterns[4] = {9, 9, 9, 9};
  WallPatternsAt(2, 3, 5, patterns);
  // Only side 0x01 has its bit set, so only its pattern 11 is kept.
  EXPECT_EQ(std::vector<uint16_t>(patterns, patterns + 4), (std::vector<uint16_t>{11, 0, 0, 0}));
  WallPatternsAt(2, 5, 3, patterns);
  EXPECT_EQ(std::vector<uint16_t>(patterns, patterns + 4), (std::vector<uint16_t>{0, 22, 0, 24}));
  EXPECT_EQ(WallMaskAt(1, 3, 5), 0);
  // Four calls: two mask reads and two pattern reads. Level 1 at (3, 5) has no walls set but still
  // makes a call.
  EXPECT_EQ(lot.wall_calls(), 4);
}

TEST_F(Tiles, WallsGiveZerosOnEveryFailure) {
  OpenGates();
  FakeLot& lot = MakeLot(8);
  lot.SetWalls(7, 2, 1, {0x0F, {1, 2, 3, 4}});
  struct Case {
    const char* name;
    int32_t level, x, y;
  } no_call[] = {
      {"level 0", 0, 7, 2}, {"level 8", 8, 7, 2}, {"x = size", 1, 8, 2}, {"y = size", 1, 7, 8}, {"x -1", 1, -1, 2}};
  // Each case has a level or tile out of range, so nothing reaches the game, and the patterns are
  // cleared from 9 to 0.
  for (const Case& c : no_call) {
    uint16_t patterns[4] = {9, 9, 9, 9};
    EXPECT_EQ(WallMaskAt(c.level, c.x, c.y), 0) << c.name;
    WallPatternsAt(c.level, c.x, c.y, patterns);
    EXPECT_EQ(std::vector<uint16_t>(patterns, patterns + 4), std::vector<uint16_t>(4, 0)) << c.name;
  }
  EXPECT_EQ(lot.wall_calls(), 0);

  // Overwriting the row's code byte makes the next signature check fail, so WallMaskAt returns 0
  // without calling.
  game_.WriteU8(FakeGame::Rebase(FakeSignatureRow(kWallsAtRow).game_address), 0xCC);
  CheckSignatures(kFakeImageBase);
  EXPECT_EQ(WallMaskAt(1, 7, 2), 0);
  EXPECT_EQ(lot.wall_calls(), 0);

  OpenGates();
  EXPECT_EQ(WallMaskAt(1, 7, 2), 0x0F);
  // With the call itself failing, both readers return zeros. The count is 3: the successful call
  // above plus these two.
  lot.FaultWalls(true);
  uint16_t patterns[4] = {9, 9, 9, 9};
  EXPECT_EQ(WallMaskAt(1, 7, 2), 0);
  WallPatternsAt(1, 7, 2, patterns);
  EXPECT_EQ(std::vector<uint16_t>(patterns, patterns + 4), std::vector<uint16_t>(4, 0));
  EXPECT_EQ(lot.wall_calls(), 3);
}

TEST_F(Tiles, HeightsAreTheWorldCellsFourBytes) {
  FakeLot& lot = MakeLot(8);
  lot.SetHeights(7, 6, 10, 20, 30, 40);
  uint8_t heights[4] = {};
  ASSERT_TRUE(ObjectPointerAt(7, 6, heights));
  // The four bytes come back in memory order.
  EXPECT_EQ(std::vector<uint8_t>(heights, heights + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
  EXPECT_FALSE(ObjectPointerAt(8, 6, heights));
  EXPECT_FALSE(ObjectPointerAt(7, -1, heights));
  // The failed reads leave zeros behind, not the previous values.
  EXPECT_EQ(std::vector<uint8_t>(heights, heights + 4), std::vector<uint8_t>(4, 0));
  // Dropping row 6 of the world's table at +20 leaves the cell unreadable.
  lot.DropRow(lot.WorldTable(20, 4), 6);
  EXPECT_FALSE(ObjectPointerAt(7, 6, heights));
  game_.SetGlobal(0xA675B4, 0);
  EXPECT_FALSE(ObjectPointerAt(1, 1, heights));
}

// ---- rooms ----

using Rooms = Tiles;

TEST_F(Rooms, TheTileValueOrMinusOne) {
  FakeLot& lot = MakeLot(8);
  lot.SetRoom(1, 2, 3, 0);
  lot.SetRoom(2, 2, 3, 1030);
  // Room 0 is a real room. Level 3 has no room set, level 8 is above 7, x 256 is above 255, and y
  // −1 becomes a huge unsigned value, so all of these give −1.
  struct Case {
    int32_t level, x, y, expected;
  } cases[] = {{1, 2, 3, 0},  {1, 3, 2, -1},   {2, 2, 3, 1030}, {3, 2, 3, -1},
               {8, 2, 3, -1}, {1, 256, 3, -1}, {1, 2, -1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(RoomOfTile(c.level, c.x, c.y), c.expected) << c.level << ":" << c.x << "," << c.y;
  // WorldTable(44) is level 1's room layer (40 + 4 × 1); without its row 3 the room cannot be
  // read.
  lot.DropRow(lot.WorldTable(44, 2), 3);
  EXPECT_EQ(RoomOfTile(1, 2, 3), -1);
  game_.SetGlobal(0xA675B4, 0);
  EXPECT_EQ(RoomOfTile(2, 2, 3), -1);
}

TEST_F(Rooms, CountingUsesTheLevelOfTheId) {
  FakeLot& lot = MakeLot(16);
  // Room 1030 belongs to level 2 (1030 / 1024 + 1), where it has five tiles in row 15 and one at
  // (15, 0), for a count of 6.
  for (int32_t x = 0; x < 5; ++x) lot.SetRoom(2, x, 15, 1030);
  lot.SetRoom(2, 15, 0, 1030);
  lot.SetRoom(1, 0, 0, 1030);  // on the wrong level: not counted
  // A tile holding 7168 on level 7 is never counted, because 7168 is at the id limit.
  lot.SetRoom(7, 0, 0, 7168 & 0xFFFF);
  struct Case {
    int32_t id, expected;
  } cases[] = {{1030, 6}, {7168, 0}, {-1, 0}, {1031, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(CountRoomTiles(c.id), c.expected) << c.id;
  lot.FillRooms(1, 3);
  // A full level 1 of a 16-tile lot gives 16 × 16 = 256.
  EXPECT_EQ(CountRoomTiles(3), 256);
  // Dropping row 15 of level 2's layer (48 = 40 + 4 × 2) leaves only (15, 0).
  lot.DropRow(lot.WorldTable(48, 2), 15);
  EXPECT_EQ(CountRoomTiles(1030), 1);
  // A stored size of 0 is no lot, so nothing is counted.
  lot.SetStoredSize(0);
  EXPECT_EQ(CountRoomTiles(3), 0);
}

TEST_F(Rooms, ARowRunningIntoAnUnreadablePageKeepsItsReadableTiles) {
  FakeLot& lot = MakeLot(16);
  lot.FillRooms(2, 1030);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) lot.SetFloor(1, x, y, 5);
  // Row 3 of both layers moved to end 10 bytes (5 tiles) into an unreadable page.
  const uint32_t block = game_.Alloc(5 * 4096);
  // Rounded up to a page boundary. The five-page block leaves room for four whole pages after it.
  const uint32_t page = (block + 4095) & ~4095u;
  struct Layer {
    uint32_t table;
    uint16_t value;
  } layers[] = {{lot.WorldTable(48, 2), 1030}, {lot.LotTable(36, 2), 5}};
  for (size_t n = 0; n < 2; ++n) {
    // Row n starts 10 bytes before the page at page + 4096 + 8192n, so five 2-byte tiles stay
    // readable and the rest falls into the page protected below.
    const uint32_t row = page + 8192 * static_cast<uint32_t>(n) + 4096 - 10;
    for (uint32_t x = 0; x < 5; ++x) game_.WriteU16(row + 2 * x, layers[n].value);
    // The table's row pointers at its +12.
    game_.WriteU32(game_.ReadU32(layers[n].table + 12) + 4 * 3, row);
  }
  game_.Protect(page + 4096, 4096, PageAccess::kNone);
  game_.Protect(page + 3 * 4096, 4096, PageAccess::kNone);
  std::vector<int32_t> rooms;
  ReadRoomLayer(2, 16, rooms);
  std::vector<uint8_t> floors;
  ReadFloorPresence(1, 16, floors);
  for (int32_t x = 0; x < 16; ++x) {
    // The walks and the single-tile readers agree: tiles 0 to 4 of row 3 are read, tiles 5 to 15
    // are not, and row 4 is untouched.
    EXPECT_EQ(rooms[3 * 16 + x], x < 5 ? 1030 : -1) << x;
    EXPECT_EQ(RoomOfTile(2, x, 3), x < 5 ? 1030 : -1) << x;
    EXPECT_EQ(floors[3 * 16 + x], x < 5 ? 1 : 0) << x;
    EXPECT_EQ(HasFloorAt(1, x, 3), x < 5) << x;
    EXPECT_EQ(rooms[4 * 16 + x], 1030) << x;
    EXPECT_EQ(floors[4 * 16 + x], 1) << x;
  }
  // Row 3 loses 11 of its 16 tiles.
  EXPECT_EQ(CountRoomTiles(1030), 256 - 11);
  game_.Protect(page + 4096, 4096, PageAccess::kReadWrite);
  game_.Protect(page + 3 * 4096, 4096, PageAccess::kReadWrite);
}

TEST_F(Rooms, TheRecordThroughTheRoomManager) {
  OpenGates();
  FakeLot& lot = MakeLot(8);
  lot.InstallRooms();
  FakeRoom kitchen;
  // Area 13 halves to 6 and −7 to −3, because integer division rounds toward zero.
  kitchen.area = 13;
  kitchen.window_light = 1, kitchen.object_light = 2, kitchen.dirt = 3, kitchen.impact = 4, kitchen.good = 5;
  kitchen.bedroom = 6, kitchen.bathroom = 7, kitchen.lamps = 8;
  lot.AddRoomRecord(1030, kitchen);
  FakeRoom yard;
  yard.area = -7;
  yard.outside = true;
  lot.AddRoomRecord(2, yard);

  RoomInfo info;
  ASSERT_TRUE(ReadRoomInfo(1030, &info));
  EXPECT_EQ(info.room_id, 1030);
  EXPECT_EQ(info.size, 6);
  EXPECT_FALSE(info.outside);
  EXPECT_EQ(std::vector<int32_t>({info.window_light, info.object_light, info.dirt, info.impact, info.good,
                                  info.bedroom_count, info.bathroom_count, info.lamps}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(ReadRoomInfo(2, &info));
  EXPECT_EQ(info.size, -3);
  EXPECT_TRUE(info.outside);
  // Four game calls: Find and the outside test for each of the two rooms.
  EXPECT_EQ(lot.room_calls(), 4);
}

TEST_F(Rooms, ReadRoomInfoFailures) {
  OpenGates();
  FakeLot& lot = MakeLot(8);
  lot.InstallRooms();
  lot.AddRoomRecord(5, FakeRoom{});
  RoomInfo info;
  // Ids below 0 or above 0xFFFF are refused before any call; 0x10005 would otherwise name room 5.
  EXPECT_FALSE(ReadRoomInfo(-1, &info));
  EXPECT_FALSE(ReadRoomInfo(0x10005, &info));
  EXPECT_EQ(lot.room_calls(), 0);
  EXPECT_FALSE(ReadRoomInfo(6, &info));  // unknown: Find answers 0
  // Only Find was called, since the outside test needs a room.
  EXPECT_EQ(lot.room_calls(), 1);
  // A faulting outside test fails the whole read.
  lot.FaultIsOutside(true);
  EXPECT_FALSE(ReadRoomInfo(5, &info));
  lot.FaultIsOutside(false);
  EXPECT_TRUE(ReadRoomInfo(5, &info));

  // With either signature broken, ReadRoomInfo returns false before calling either function.
  for (uint32_t row : {kRoomFindRow, kIsOutsideRow}) {
    OpenGates();
    game_.WriteU8(FakeGame::Rebase(FakeSignatureRow(static_cast<int>(row)).game_address), 0xCC);
    CheckSignatures(kFakeImageBase);
    const int calls = lot.room_calls();
    EXPECT_FALSE(ReadRoomInfo(5, &info)) << row;
    EXPECT_EQ(lot.room_calls(), calls) << row;
  }
  OpenGates();
  // Without a room manager the game's Find is never called on a null object.
  const int calls = lot.room_calls();
  // The holder's +36 is the room manager pointer; once it is zeroed, ReadRoomInfo stops before any
  // call.
  const uint32_t holder = game_.ReadU32(FakeGameRoot(game_));
  game_.WriteU32(holder + 36, 0);
  EXPECT_FALSE(ReadRoomInfo(5, &info));
  EXPECT_EQ(lot.room_calls(), calls);
  game_.SetGlobal(0xA67044, 0);
  EXPECT_FALSE(ReadRoomInfo(5, &info));
  EXPECT_EQ(lot.room_calls(), calls);
}

}  // namespace model_cases
