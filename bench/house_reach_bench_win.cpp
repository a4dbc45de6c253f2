// The reach grid, its floods, the reach of a floor and the placement spot search on
// the benchmark house (64 x 64 tiles, four rooms on each of two floors with doors and
// stairs, 300 things) over the fake lot, objects and move tool with the real
// exception guard: each median beside its budget, and the game calls a run makes.
// Then one open room of 62 x 62 tiles as a stress case, without a budget.
#include <cstdio>
#include <optional>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/drawn_lot.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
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

// The held object in the move tool's cursor: one part, or two side by side.
uint32_t Held(FakeObjects& objects, FakeHouse& house, FakeBuyMode& buy, bool two_tiles) {
  FakeObjectSpec spec;
  spec.kind = two_tiles ? FakeObjectKind::kMultiTile : FakeObjectKind::kObject;
  spec.definition = objects.Definition({"Bench Thing", 0, {{9, 4}, {40, 0x01}}});
  spec.placed = false;
  const uint32_t lead = objects.Add(spec);
  if (two_tiles) {
    const uint32_t part = objects.Add(spec);
    house.SetPartOffset(lead, 0, 0);
    house.SetPartOffset(part, 1, 0);
    objects.ChainParts(lead, {lead, part});
  }
  buy.Hold(lead);
  buy.SetRotationStep(lead, 2);
  return lead;
}

// Refused on every tile a thing of the floor stands on, as the game refuses them.
void RefuseOccupied(const DrawnLot& drawn, FakeBuyMode& buy) {
  for (const DrawnThing& thing : drawn.things)
    if (thing.level == 1)
      for (int32_t facing = 0; facing < 8; facing += 2) buy.SetFit(thing.x, thing.y, facing, {false, 7});
}

double MeasureSearch(const char* name, FakeBuyMode& buy) {
  size_t spots = 0;
  size_t areas = 0;
  const double median = Measure(name, 9, [&] {
    buy.calls.clear();
    const std::vector<PlacementArea> found = FindPlacementSpots();
    areas = found.size();
    spots = 0;
    for (const PlacementArea& area : found) spots += area.spots.size();
    return spots;
  }, 1);
  std::printf("  %zu areas, %zu spots; %d fit tests, %d turns a search\n", areas, spots,
              buy.CallsOf("cXObject::CanPlaceAt") + buy.CallsOf("cXMTObject::CanPlaceAt"),
              buy.CallsOf("cXObject::Turn") + buy.CallsOf("cXMTObject::Relayout"));
  return median;
}

bool HouseBench() {
  FakeGame game;
  if (!FakeGameSigned(game)) return false;
  FakeWindows windows(game);
  FakeObjects objects(game, 1024);
  FakeHouse house(game);
  const DrawnLot drawn = BenchHouse();
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  FakeBuyMode buy(objects, windows);
  bool ok = true;

  int walls = lot.wall_calls();
  const double grids = Measure("BuildPlacementGrid and ReachableCells, floors 1 and 2", 15, [] {
    size_t reached = 0;
    for (int32_t level = 1; level <= 2; ++level) {
      ReachGrid grid = BuildPlacementGrid(level);
      ApplyStartRule(grid);
      for (const uint8_t cell : ReachableCells(grid, {})) reached += cell;
    }
    return reached;
  }, 1);
  std::printf("  game calls a run: %d Grid::WallsAt\n", (lot.wall_calls() - walls) / 15);
  ok = Report("grids and floods of both floors", grids, 5e6) && ok;

  walls = lot.wall_calls();
  const int rooms = lot.room_calls();
  const double reach = Measure("ComputeReach, floors 1 and 2", 15, [] {
    return ComputeReach(1).unreachable_ids.size() + ComputeReach(2).unreachable_ids.size();
  }, 1);
  std::printf("  game calls a run: %d Grid::WallsAt, %d room manager calls\n", (lot.wall_calls() - walls) / 15,
              (lot.room_calls() - rooms) / 15);
  ok = Report("ComputeReach of both floors", reach, 10e6) && ok;

  RefuseOccupied(drawn, buy);
  const uint32_t one = Held(objects, house, buy, false);
  ok = Report("FindPlacementSpots, 1 x 1, rotation step 2", MeasureSearch("spot search 1 x 1", buy), 50e6) && ok;
  buy.Release();
  objects.Remove(one);
  Held(objects, house, buy, true);
  ok = Report("FindPlacementSpots, 2 x 1, rotation step 2", MeasureSearch("spot search 2 x 1", buy), 50e6) && ok;
  return ok;
}

void OpenRoomStress() {
  FakeGame game;
  if (!FakeGameSigned(game)) return;
  FakeWindows windows(game);
  FakeObjects objects(game, 64);
  FakeHouse house(game);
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
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  FakeBuyMode buy(objects, windows);
  Held(objects, house, buy, false);
  Report("stress: FindPlacementSpots in one room of 62 x 62", MeasureSearch("spot search, open room", buy), 0);
}

}  // namespace

int wmain() {
  const bool ok = HouseBench();
  OpenRoomStress();
  return ok ? 0 : 1;
}
