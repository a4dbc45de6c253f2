// The game model over the fake game kit, natively: the fake address space and the
// fake guard, under the sanitizers. Beside the shared cases, what only the fake
// address space can show: how many reads a reader makes.
#include "mod/game/lot/tests/game_model_cases.h"

#include "native/fake_address_space.h"
#include "native/fake_game_files.h"

namespace model_cases {

TEST_F(Tiles, OutOfRangeRoomTilesAreRefusedWithoutARead) {
  FakeLot& lot = MakeLot(8);
  lot.SetRoom(1, 0, 0, 4);
  struct Case {
    int32_t level, x, y;
  } cases[] = {{8, 0, 0}, {-1, 0, 0}, {1, 256, 0}, {1, 0, -1}, {1, -1, 0}, {1, 0, 256}};
  for (const Case& c : cases) {
    const uint64_t before = FakeAccessCount();
    EXPECT_EQ(RoomOfTile(c.level, c.x, c.y), -1);
    EXPECT_EQ(FakeAccessCount(), before) << c.level << ":" << c.x << "," << c.y;
  }
  EXPECT_EQ(RoomOfTile(1, 0, 0), 4);
}

TEST_F(Tiles, CountingReadsEachTileOnceAndEachPointerOncePerRow) {
  for (int32_t n : {1, 8, 64}) {
    FakeLot& lot = MakeLot(n);
    lot.FillRooms(2, 1024);
    lot.SetRoom(2, 0, n - 1, 1025);
    const uint64_t before = FakeAccessCount();
    const int32_t count = CountRoomTiles(1024);
    const uint64_t reads = FakeAccessCount() - before;
    EXPECT_EQ(count, n * n - 1) << n;
    EXPECT_LE(reads, static_cast<uint64_t>(n * n + n + 8)) << n;
    int32_t by_tile = 0;
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) by_tile += RoomOfTile(2, x, y) == 1024;
    EXPECT_EQ(count, by_tile) << n;
  }
}

TEST_F(Tiles, TheCyclicTreeSearchStopsAfterSixtyFourSteps) {
  FakeLot& lot = MakeLot(8);
  lot.MakeCyclicPatternTree();
  const uint64_t before = FakeAccessCount();
  EXPECT_EQ(FindPatternRecord(15), 0u);
  // The map, the head and the root, then one read per node visited.
  EXPECT_EQ(FakeAccessCount() - before, 3u + 64u);
}

TEST_F(Strings, APlatformModulePathWithoutASeparator) {
  OverrideGameModulePath({});
  const fs::path saved = FakeGameModulePath();
  FakeGameModulePath() = "Sims.exe";
  EXPECT_EQ(GameDataPath("UIText.iff").wstring(), L"GameData\\UIText.iff");
  FakeGameModulePath() = "C:\\Games\\Sims.exe";
  EXPECT_EQ(GameDataPath("UIText.iff").wstring(), L"C:\\Games\\GameData\\UIText.iff");
  FakeGameModulePath() = saved;
}

}  // namespace model_cases
