// The lot readers that the tile cursor and the house map run for every tile they
// pass, over the fake lot with the real exception guard: counting a room's tiles
// on a 64- and a 256-tile lot, the walls of each tile of a 64-tile floor, and
// whether the per-tile readers allocate (counted by a replaced operator new).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/lot/lot_tiles.h"
#include "mod/game/lot/rooms.h"

namespace {

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = median_ns <= budget_ns;
  std::printf("  %-44s median %10.1f us   budget %8.1f us   %s\n", name, median_ns / 1000, budget_ns / 1000,
              ok ? "ok" : "OVER");
  return ok;
}

bool CountBench(FakeGame& game, int32_t n, double budget_ns) {
  FakeLot lot(game, n);
  lot.FillRooms(2, 1024);
  lot.SetRoom(2, 0, 0, 1025);
  char name[64];
  std::snprintf(name, sizeof name, "CountRoomTiles, %dx%d lot", n, n);
  const double median = Measure(name, n > 64 ? 30 : 200, [] { return CountRoomTiles(1024); }, 1);
  return Report(name, median, budget_ns);
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);

  bool ok = CountBench(game, 64, 0.5e6);
  ok = CountBench(game, 256, 8e6) && ok;

  FakeLot lot(game, 64);
  lot.InstallWalls();
  lot.FillRooms(1, 3);
  lot.AddPattern(20, "Oak", 0);
  lot.SetGrid(96, 64, 64, 200);
  lot.SetGrid(100, 64, 64, 255);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      lot.SetFloor(1, x, y, 20);
      if ((x + y) % 3 == 0) lot.SetWalls(x, y, 1, {0x05, {7, 0, 8, 0}});
    }
  }
  auto tile = [](int i) { return TilePosition{i % 64, (i / 64) % 64}; };
  const double walls = Measure("WallMaskAt, each tile of a 64x64 floor", 400, [&](int i) {
    const TilePosition t = tile(i);
    return static_cast<uint32_t>(WallMaskAt(1, t.x, t.y));
  }, 4096);
  ok = Report("WallMaskAt, one tile", walls, 1000) && ok;

  const uint64_t before = g_allocations.load();
  uint64_t sum = 0;
  for (int i = 0; i < 4096; ++i) {
    const TilePosition t = tile(i);
    sum += static_cast<uint64_t>(RoomOfTile(1, t.x, t.y)) + static_cast<uint64_t>(WallMaskAt(1, t.x, t.y)) +
           static_cast<uint64_t>(TileSurfaceKind(1, t.x, t.y));
  }
  const uint64_t allocations = g_allocations.load() - before;
  g_bench_sink = g_bench_sink + sum;
  std::printf("  RoomOfTile, WallMaskAt, TileSurfaceKind over 4096 tiles: %llu heap allocations (budget 0)   %s\n",
              static_cast<unsigned long long>(allocations), allocations == 0 ? "ok" : "OVER");
  return ok && allocations == 0 ? 0 : 1;
}
