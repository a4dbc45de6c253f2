// The house files, access tiles and the room description over the fake game with
// the real exception guard, each median beside its budget: parsing a house file
// of 1,000 objects at 64 and 128 cells a side, the access tiles of a two-part
// object with four slots, and Control+L's room description on a 64-tile lot with
// 300 things (one key press).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "gamefiles/house_writer.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/speech_client.h"
#include "mod/game/house/footprints.h"
#include "mod/game/house/house_files.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/house/room_description.h"

namespace {

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = median_ns <= budget_ns;
  std::printf("  %-44s median %10.1f us   budget %8.1f us   %s\n", name, median_ns / 1000, budget_ns / 1000,
              ok ? "ok" : "OVER");
  return ok;
}

uint32_t Resolve(uint32_t guid) { return guid; }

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
  const double median = Measure(name, 30, [&] {
    HousePlan plan;
    ParseHouseFile(file.data(), file.size(), 1, &Resolve, &plan);
    return plan.objects.size();
  }, 1);
  return Report(name, median, budget_ns);
}

bool g_live = true;

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);

  bool ok = ParseBench(64, 5e6);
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
  lot.FillRooms(1, 2);
  for (int32_t x = 0; x < 32; ++x)
    for (int32_t y = 0; y < 32; ++y) lot.SetRoom(1, x, y, 1);
  for (int32_t i = 0; i < 32; ++i) {
    lot.SetWalls(i, 0, 1, {0x01, {}});
    lot.SetWalls(0, i, 1, {0x02, {}});
  }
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
  n.is_live_view = [] { return g_live; };
  n.object_sale_value = [](uint32_t) { return 0; };
  const double describe = Measure("DescribeRoom, 64x64 lot, 300 things", 20, [] {
    DescribeRoom();
    ClearSpeechQueue();
    return 1;
  }, 1);
  ok = Report("DescribeRoom", describe, 20e6) && ok;
  RestoreModelNeighbours();
  return ok ? 0 : 1;
}
