// The house files, access tiles, the room description and the house report over
// the fake game with the real exception guard, each median beside its budget:
// parsing a house file of 1,000 objects at 64 and 128 cells a side, the access
// tiles of a two-part object with four slots, Control+L's room description on a
// 64-tile lot with 300 things (one key press), the live house report on that lot
// with two floors and 12 rooms (the build panel coming up), and the plan text of a
// written house file of 1,000 objects at 64 (budget) and 128 (printed) cells a
// side. The report's per-tick check with the panel up must not allocate (counted
// by a replaced operator new).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_neighborhood.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "gamefiles/house_drawing.h"
#include "gamefiles/house_writer.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/speech_client.h"
#include "mod/game/house/footprints.h"
#include "mod/game/house/house_files.h"
#include "mod/game/house/room_description.h"
#include "mod/game/model_neighbours.h"
#include "mod/house/house_services.h"

namespace {

// Prints the median and its budget in microseconds, with OVER when the median is above it. Callers
// write `ok = Report(...) && ok` so Report runs first and every benchmark still runs after one
// fails.
bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = median_ns <= budget_ns;
  std::printf("  %-44s median %10.1f us   budget %8.1f us   %s\n", name, median_ns / 1000, budget_ns / 1000,
              ok ? "ok" : "OVER");
  return ok;
}

// The resolver handed to ParseHouseFile gives every guid back unchanged.
uint32_t Resolve(uint32_t guid) { return guid; }

// Builds two n-by-n floors with 8 wall bytes per cell, only the first of which is set, plus 50
// types and 1,000 objects. An object's grid values step by 16: at n = 64, i = 130 gives 32 and 32.
std::vector<uint8_t> BigHouse(int32_t n) {
  gamefiles::HouseSpec spec;
  for (int f = 0; f < 2; ++f) {
    gamefiles::HouseFloorSpec& floor = spec.floors[f];
    floor.width = n;
    const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    floor.walls.assign(cells * 8, 0);
    floor.floor.assign(cells, 0);
    floor.flags.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i) {
      floor.walls[i * 8] = static_cast<uint8_t>(i % 7 == 0 ? 5 : 0);
      floor.floor[i] = static_cast<uint8_t>(i % 5);
      floor.flags[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 : 0);
    }
  }
  for (uint16_t t = 1; t <= 50; ++t) spec.types.push_back({0x1000u + t, t, static_cast<uint16_t>(t % 9), "Thing"});
  for (int32_t i = 1; i <= 1000; ++i)
    spec.objects.push_back({i, 1 + i % 50, (i % n) * 16, ((i / n) % n) * 16, 1 + i % 2, i % 4, {0, 0, i}});
  return gamefiles::HouseFile(spec);
}

bool ParseBench(int32_t n, double budget_ns) {
  const std::vector<uint8_t> file = BigHouse(n);
  char name[64];
  std::snprintf(name, sizeof name, "ParseHouseFile, N = %d, 1000 objects", n);
  // One parse per round over 30 rounds. Each call starts from a fresh plan, so no objects carry
  // over between rounds.
  const double median = Measure(name, 30, [&] {
    HousePlan plan;
    ParseHouseFile(file.data(), file.size(), 1, &Resolve, &plan);
    return plan.objects.size();
  }, 1);
  return Report(name, median, budget_ns);
}

// Read by the is_live_view lambda below. A lambda with no captures can only reach it as a global.
bool g_live = true;

// A saved house of n cells a side on two floors: rooms of 6 tiles a side with a
// door each, stairs in one, and 1,000 things of 50 kinds spread over the rooms.
std::vector<uint8_t> PlannedHouse(int32_t n) {
  gamefiles::HouseSpec spec;
  for (int f = 0; f < 2; ++f) {
    gamefiles::HouseFloorSpec& floor = spec.floors[f];
    // Rooms start every 7 cells and `x + 6 < n` keeps each 6-tile box inside the floor. At n = 64,
    // x runs 2, 9, … 51, which gives 8 × 8 = 64 rooms a floor.
    floor = gamefiles::OpenFloor(n);
    gamefiles::FillCells(floor, &gamefiles::HouseFloorSpec::flags, 0, 0, n - 1, n - 1, gamefiles::kLotFlag);
    for (int32_t y = 2; y + 6 < n; y += 7)
      for (int32_t x = 2; x + 6 < n; x += 7) {
        gamefiles::Box(floor, x, y, x + 5, y + 5);
        if (f == 1) gamefiles::FillCells(floor, &gamefiles::HouseFloorSpec::floor, x, y, x + 5, y + 5, 1);
      }
  }
  spec.types.push_back({0xD00, 1, 8, "door"});
  spec.types.push_back({0xD01, 2, 8, "stairs"});
  for (uint16_t t = 3; t <= 52; ++t) spec.types.push_back({0x1000u + t, t, 1, "thing"});
  int32_t id = 1;
  for (int f = 0; f < 2; ++f)
    for (int32_t y = 2; y + 6 < n; y += 7)
      for (int32_t x = 2; x + 6 < n; x += 7) spec.objects.push_back({id++, 1, y * 16, (x + 2) * 16, f + 1});
  spec.objects.push_back({id++, 2, 4 * 16, 4 * 16, 1});
  spec.objects.push_back({id++, 2, 4 * 16, 4 * 16, 2});
  // The remaining ids up to 1,000 are things. Their index i maps to one of 64 rooms laid out 8 by
  // 8, with `i % 4` and `(i / 4) % 4` moving them inside it. At n = 128 the doors take ids up to
  // 648, so only 350 things are left.
  for (int32_t i = 0; id <= 1000; ++i, ++id) {
    const int32_t room = i % 64;
    const int32_t x = 3 + 7 * (room % 8) + i % 4, y = 3 + 7 * (room / 8) + (i / 4) % 4;
    spec.objects.push_back({id, 3 + i % 50, (y % n) * 16, (x % n) * 16, 1 + i % 2});
  }
  return gamefiles::HouseFile(spec);
}

// Picked by `t % 8` when PlanTextBench registers the 50 thing types.
const char* const kThingNames[] = {"Bed - Double", "Toilet - Hygeia", "Chair - Dining", "Fridge - Llamark",
                                   "Lamp - Floor", "Shower - Basic", "Sofa - Plaid", "Table - End"};

bool PlanTextBench(FakeGame& game, FakeObjects& objects, FakeHouse& house) {
  FakeNeighborhood neighborhood;
  ClearObjectTypeCache();
  // Registers names for the type ids PlannedHouse writes (0xD00, 0xD01 and 0x1000 + t). The object
  // type cache is cleared before and after the run.
  house.AddType(0xD00, objects.Definition({"Door - Basic", 0, {{9, 8}}}));
  house.AddType(0xD01, objects.Definition({"Stairs - Oak", 0, {{9, 8}}}));
  for (uint32_t t = 3; t <= 52; ++t)
    house.AddType(0x1000u + t, objects.Definition({kThingNames[t % 8], 0, {{9, 4}, {39, static_cast<uint16_t>(t % 5)}}}));
  (void)game;
  bool ok = true;
  for (int32_t n : {64, 128}) {
    // Returns at once, with false, if the fake neighborhood cannot take the file.
    if (!neighborhood.Write("UserData\\Houses\\House01.iff", PlannedHouse(n))) {
      std::printf("could not write the house file\n");
      return false;
    }
    char name[64];
    std::snprintf(name, sizeof name, "HousePlanText, N = %d, 1000 objects", n);
    const double median = Measure(name, 20, [] { return HousePlanText(1).size(); }, 1);
    // Only the 64-cell house counts toward the result, against 10 ms. The 128-cell figure is only
    // printed.
    if (n == 64) ok = Report(name, median, 10e6) && ok;
  }
  ClearObjectTypeCache();
  return ok;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  // The image is recorded before the signatures are written and checked, in that order.
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);

  bool ok = ParseBench(64, 5e6);
  // The budgets are 5 ms for 64 cells and 15 ms for 128.
  ok = ParseBench(128, 15e6) && ok;

  FakeObjects objects(game);
  FakeHouse house(game);
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kMultiTile;
  spec.definition = objects.Definition({"Sofa", 0, {{9, 4}}});
  const uint32_t lead = objects.Add(spec);
  const uint32_t second = objects.NewLoose(spec);
  objects.ChainParts(lead, {lead, second});
  house.SetPartOffset(lead, 0, 0);
  house.SetPartOffset(second, 1, 0);
  const std::vector<FakeSlot> slots = {{0, -16, 0, 0, 0}, {0, 0, 0x05, 32, 0}};
  house.SetSlots(lead, slots);
  house.SetSlots(second, slots);
  const double access = Measure("ObjectAccessTiles, two parts, four slots", 400,
                                [&](int i) { return ObjectAccessTiles(lead, 10, 10, i & 7).size(); }, 200);
  ok = Report("ObjectAccessTiles", access, 5000) && ok;

  FakeLot lot(game, 64);
  lot.InstallRooms();
  lot.InstallWalls();
  lot.AddRoomRecord(1, {512});
  FakeRoom garden;
  garden.outside = true;
  lot.AddRoomRecord(2, garden);
  // Floor 1 is first filled with the outdoor garden, room 2. The loop below then overwrites the 32
  // × 32 corner with room 1.
  lot.FillRooms(1, 2);
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t y = 0; y < 32; ++y) lot.SetRoom(1, x, y, 1);
  for (int32_t i = 0; i < 32; ++i) {
    lot.SetWalls(i, 0, 1, {0x01, {}});
    lot.SetWalls(0, i, 1, {0x02, {}});
  }
  // 300 things on a 30-wide grid, centred in their tiles: i = 45 lands at x = 248, y = 24. Every
  // tenth thing is a portal.
  for (int i = 0; i < 300; ++i) {
    FakeObjectSpec thing;
    thing.definition = objects.Definition({"Thing " + std::to_string(i % 40), 0, {{9, 4}}});
    thing.x = (i % 30) * 16 + 8;
    thing.y = (i / 30) * 16 + 8;
    if (i % 10 == 0) {
      thing.kind = FakeObjectKind::kPortal;
      thing.data = {{1, 4}, {8, 0x10}};
    }
    objects.Add(thing);
  }
  FakeObjectSpec sim;
  sim.kind = FakeObjectKind::kPerson;
  sim.definition = objects.Definition({"Bob", 0, {{9, 2}}});
  sim.x = 5 * 16;
  sim.y = 5 * 16;
  sim.person_flags = 0x0A;
  objects.Add(sim);
  ModelNeighbours& n = GameModelNeighbours();
  // The model neighbours are replaced for DescribeRoom and restored once it has been measured.
  n.is_live_view = [] { return g_live; };
  n.object_sale_value = [](uint32_t) { return 0; };
  const double describe = Measure("DescribeRoom, 64x64 lot, 300 things", 20, [] {
    DescribeRoom();
    ClearSpeechQueue();
    return 1;
  }, 1);
  ok = Report("DescribeRoom", describe, 20e6) && ok;
  RestoreModelNeighbours();

  // The same lot on two floors with 12 rooms, its ratings and a household of four.
  for (int32_t r = 0; r < 7; ++r) {
    // Seven ground-floor rooms, 10 to 16. Each is 4 tiles wide (`x % 4`) and 8 tall, starting at x
    // = 34 + 4r, and alternates between the top and second bands by r's parity. Impact runs from
    // -10 to 50.
    FakeRoom room;
    room.area = 128;
    room.window_light = r;
    room.impact = 10 * r - 10;
    lot.AddRoomRecord(static_cast<uint16_t>(10 + r), room);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) lot.SetRoom(1, 34 + 4 * r + x % 4, y + 8 * (r % 2), static_cast<uint16_t>(10 + r));
  }
  // The upper floor is made outdoor first, then four 4 × 4 rooms numbered 1025 and up are given
  // floor tiles.
  lot.FillRooms(2, 2);
  for (uint16_t r = 0; r < 4; ++r) {
    lot.AddRoomRecord(static_cast<uint16_t>(1025 + r), {32});
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        lot.SetRoom(2, 8 * r + x, y, static_cast<uint16_t>(1025 + r));
        lot.SetFloor(2, 8 * r + x, y, 1);
      }
  }
  house.InstallRatings();
  // Answers the game call with 20 to 23 for arguments 0 to 3 and all ones for any other.
  game.OnGameCall(0x43B3B0, [](const GameCall& c) -> uint32_t { return c.args[0] < 4 ? 20 + c.args[0] : 0xFFFFFFFFu; });
  const double report = Measure("HouseReport, 64x64, two floors, 300 things, 12 rooms", 20, [] {
    HouseReport();
    ClearSpeechQueue();
    return 1;
  }, 1);
  ok = Report("HouseReport (live)", report, 20e6) && ok;

  FakeWindows windows(game);
  const uint32_t view = windows.NewWindow("cDDDSimsView", windows.root());
  windows.NewControlPanel(view, "cWinArch");
  windows.SetActive(view);
  // The first call is made outside the count, so any set-up it does is not charged to the 1,000
  // ticks.
  HouseReportOnArrival();
  ClearSpeechQueue();
  // The allocation figure is only printed and does not change the exit code.
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) HouseReportOnArrival();
  std::printf("HouseReportOnArrival, build panel up: %llu allocations in 1000 ticks\n",
              static_cast<unsigned long long>(g_allocations.load() - before));

  // Reuses the same objects and house, which already hold this lot's definitions.
  ok = PlanTextBench(game, objects, house) && ok;
  // Exits with 1 if any budgeted median was over.
  return ok ? 0 : 1;
}
