// The build cursor on the benchmark house (64 x 64 tiles, four rooms on each of two
// floors, 300 things) with three empty walled rooms in the yard, over the fake game
// with the real exception guard: a cursor step through the message export to its
// queued line, a room jump, and the check of a 4 x 3 room's walls, each median
// beside its budget. Then the room jump on a 256-tile lot, printed.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_cpu_win.h"
#include "bench/bench_game.h"
#include "bench/bench_house.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_build_mode.h"
#include "fakegame/fake_build_tools.h"
#include "mod/core/core_state.h"
#include "mod/assembly/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/build_cursor/build_actions.h"
#include "mod/house/build_cursor/build_cursor.h"
#include "mod/house/house_services.h"

namespace {

constexpr intptr_t kDownParam = 0x004D0001;  // keyboard input: bit 25 clear
constexpr intptr_t kUpParam = 0x004D0001 | (intptr_t{3} << 30);

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = median_ns <= budget_ns;
  std::printf("  %-48s median %8.3f ms   budget %5.1f ms   %s\n", name, median_ns / 1e6, budget_ns / 1e6,
              ok ? "ok" : "OVER");
  return ok;
}

// Rooms a side apart on an open lot of `size` tiles, each 6 x 5 tiles.
DrawnLot RoomsLot(int32_t size, int32_t rooms_a_side) {
  std::vector<std::string> floor;
  std::string tiles;
  for (int32_t x = 0; x < size; ++x) tiles += x == 0 ? "." : " .";
  for (int32_t y = 0; y < size; ++y) {
    if (y > 0) floor.push_back(std::string(tiles.size(), ' '));
    floor.push_back(tiles);
  }
  DrawnLot lot = DrawLot({floor}, {});
  const int32_t step = size / (rooms_a_side + 1);
  for (int32_t j = 1; j <= rooms_a_side; ++j)
    for (int32_t i = 1; i <= rooms_a_side; ++i) WallAround(lot, 1, i * step, j * step, i * step + 5, j * step + 4);
  FindDrawnRooms(lot);
  return lot;
}

}  // namespace

int wmain() {
  DrawnLot drawn = BenchHouse();
  for (const int32_t left : {2, 12, 22}) WallAround(drawn, 1, left, 2, left + 6, 5);
  FindDrawnRooms(drawn);
  BenchLot bench(2048);
  if (!bench.Place(drawn)) return 1;
  FakeWindows& windows = bench.windows;
  FakeBuildTools tools(bench.objects);

  const uint32_t screen = windows.NewWindow("cDDDSimsView", windows.root());
  windows.SetRect(screen, {0, 0, 800, 600});
  const FakeWindows::ViewControl view = windows.NewViewControl(screen, "Monday 8:00");
  const uint32_t arch = windows.NewControlPanel(screen, "cWinArch");
  FakeViewFloors floors(bench.game, windows, view);
  FakeBuildCatalog catalog(bench.game, windows, arch);
  const uint32_t wall = catalog.Add("Wall", 10, [] {});
  SettleScreen(windows, screen);
  tools.NewTool(tools.wall);
  if (!StartBuildCursor(wall)) {
    std::printf("no build cursor\n");
    return 1;
  }
  // The core is taken as active without starting it: only the key path is timed.
  MutableCore().active = true;
  ClearSpeechQueue();

  bool ok = true;
  const auto step_key = [](int i) {
    return TimedKeyPress(i % 2 == 0 ? VK_RIGHT : VK_LEFT, kDownParam, kUpParam) * 1e6;  // in ns
  };
  const auto jump = [](int i) {
    JumpToRoom(i % 2 == 0 ? 1 : -1);
    ClearSpeechQueue();
    return CursorState().jump_index;
  };
  const auto check = [](int) { return CheckNewWalls(RectangleWallEdges(30, 44, 34, 47), true).size(); };

  constexpr int kSteps = 400;
  std::vector<double> ns;
  size_t queued = 0;
  for (int i = 0; i < kSteps; ++i) {
    ns.push_back(step_key(i));
    for (const std::string& line : WaitingSpeechLines()) queued += line.compare(0, 4, "say ") == 0 ? 1 : 0;
    ClearSpeechQueue();
  }
  const Spread step = SortedSpread(ns);
  std::printf("cursor step from KR_OnMessage to its queued line (%zu lines of %d steps), p99 %.3f ms\n", queued,
              kSteps, step.p99 / 1e6);
  ok &= Report("cursor step, 64x64, 300 things", step.median, 5e6);
  PrintCpu("cursor step", kSteps, [&step_key](int i) {
    step_key(i);
    ClearSpeechQueue();
    return 1;
  });

  ok &= Report("JumpToRoom, 64x64, 7 rooms", Measure("JumpToRoom 64x64", 40, jump, 5), 5e6);
  PrintCpu("JumpToRoom, 64x64", 100, jump);

  CursorState().level = 1;
  ok &= Report("CheckNewWalls, a 4x3 room in the yard", Measure("CheckNewWalls 4x3", 20, check, 2), 10e6);
  PrintCpu("CheckNewWalls, 4x3", 40, check);

  bench.lot.emplace(bench.game, 256);
  PlaceDrawnLot(RoomsLot(256, 6), *bench.lot, bench.objects, bench.house);
  CursorState().jump_index = -1;
  const double big = Measure("JumpToRoom 256x256, 36 rooms", 10, jump, 2);
  std::printf("  %-48s median %8.3f ms   (no budget)\n", "JumpToRoom, 256x256, 36 rooms", big / 1e6);
  PrintCpu("JumpToRoom, 256x256", 20, jump);

  MutableCore().active = false;
  ResetBuildCursor();
  ClearClockForTests();
  return ok ? 0 : 1;
}
