// The reach grid, its floods, the reach of a floor and the placement spot search on
// the benchmark house (64 x 64 tiles, four rooms on each of two floors with doors and
// stairs, 300 things) over the fake lot, objects and move tool with the real
// exception guard: each median beside its budget, and the game calls a run makes.
// Then one open room of 62 x 62 tiles as a stress case, without a budget.
#include <cstdio>
#include <string>

#include "bench/bench_cpu_win.h"
#include "bench/bench_game.h"
#include "bench/bench_house.h"
#include "bench/bench_measure.h"
#include "mod/house/house_services.h"
#include "mod/house/reach/reach_grid.h"
#include "mod/house/reach/spot_search.h"

namespace {

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = budget_ns <= 0 || median_ns <= budget_ns;
  if (budget_ns > 0)
    std::printf("  %-52s median %8.2f ms   budget %6.1f ms   %s\n", name, median_ns / 1e6, budget_ns / 1e6,
                ok ? "ok" : "OVER");
  else
    std::printf("  %-52s median %8.2f ms\n", name, median_ns / 1e6);
  return ok;
}

double MeasureSearch(const char* name, FakeBuyMode& buy) {
  size_t spots = 0;
  size_t areas = 0;
  const auto search = [&](int) {
    buy.calls.clear();
    const std::vector<PlacementArea> found = FindPlacementSpots();
    areas = found.size();
    spots = 0;
    for (const PlacementArea& area : found) spots += area.spots.size();
    return spots;
  };
  const double median = Measure(name, 9, search, 1);
  PrintCpu(name, 9, search);
  std::printf("  %zu areas, %zu spots; %d fit tests, %d turns a search\n", areas, spots,
              buy.CallsOf("cXObject::CanPlaceAt") + buy.CallsOf("cXMTObject::CanPlaceAt"),
              buy.CallsOf("cXObject::Turn") + buy.CallsOf("cXMTObject::Relayout"));
  return median;
}

bool HouseBench() {
  BenchLot bench(1024);
  if (!bench.Place(BenchHouse())) return false;
  const FakeLot& lot = *bench.lot;
  FakeBuyMode buy(bench.objects, bench.windows);
  bool ok = true;

  int walls = lot.wall_calls();
  const auto grids_and_floods = [](int) {
    size_t reached = 0;
    for (int32_t level = 1; level <= 2; ++level) {
      ReachGrid grid = BuildPlacementGrid(level);
      ApplyStartRule(grid);
      for (const uint8_t cell : ReachableCells(grid, {})) reached += cell;
    }
    return reached;
  };
  const double grids = Measure("BuildPlacementGrid and ReachableCells, floors 1 and 2", 15, grids_and_floods, 1);
  std::printf("  game calls a run: %d Grid::WallsAt\n", (lot.wall_calls() - walls) / 15);
  ok = Report("grids and floods of both floors", grids, 5e6) && ok;
  PrintCpu("grids and floods of both floors", 100, grids_and_floods);

  walls = lot.wall_calls();
  const int rooms = lot.room_calls();
  const auto both_floors = [](int) {
    return ComputeReach(1).unreachable_ids.size() + ComputeReach(2).unreachable_ids.size();
  };
  const double reach = Measure("ComputeReach, floors 1 and 2", 15, both_floors, 1);
  std::printf("  game calls a run: %d Grid::WallsAt, %d room manager calls\n", (lot.wall_calls() - walls) / 15,
              (lot.room_calls() - rooms) / 15);
  ok = Report("ComputeReach of both floors", reach, 10e6) && ok;
  PrintCpu("ComputeReach of both floors", 100, both_floors);

  RefuseOccupied(bench.drawn, buy);
  const uint32_t one = HoldBenchThing(bench, buy, false);
  ok = Report("FindPlacementSpots, 1 x 1, rotation step 2", MeasureSearch("spot search 1 x 1", buy), 50e6) && ok;
  buy.Release();
  bench.objects.Remove(one);
  HoldBenchThing(bench, buy, true);
  ok = Report("FindPlacementSpots, 2 x 1, rotation step 2", MeasureSearch("spot search 2 x 1", buy), 50e6) && ok;
  return ok;
}

void OpenRoomStress() {
  DrawnLot drawn;
  drawn.size = 64;
  drawn.floors.resize(1);
  drawn.Floor(1).walls.assign(64 * 64, 0);
  drawn.Floor(1).floors.assign(64 * 64, 1);
  WallAround(drawn, 1, 1, 1, 62, 62);
  DrawnThing door;
  door.kind = DrawnKind::kDoor;
  door.name = "Door - Front";
  door.facing = 2;
  drawn.Add(door, 32, 62, 1);
  DrawnThing entrance;
  entrance.kind = DrawnKind::kEntrance;
  entrance.name = "Portal - Pedestrian";
  drawn.Add(entrance, 32, 63, 1);
  FindDrawnRooms(drawn);
  BenchLot bench(64);
  if (!bench.Place(drawn)) return;
  FakeBuyMode buy(bench.objects, bench.windows);
  HoldBenchThing(bench, buy, false);
  Report("stress: FindPlacementSpots in one room of 62 x 62", MeasureSearch("spot search, open room", buy), 0);
}

}  // namespace

int wmain() {
  const bool ok = HouseBench();
  OpenRoomStress();
  return ok ? 0 : 1;
}
