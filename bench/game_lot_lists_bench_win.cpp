// The lot's thing lists on the paths the live view's rescan (every 250 ms) and the
// keys run, over the fake object kit and a fake lot with the real exception guard,
// at 300 and 2,000 things in eight rooms: the cached snapshot (also counted for heap
// allocations by a replaced operator new), building a snapshot, both browser groups
// from a cached snapshot in list mode and with a 40-thing category chosen, and a
// warm reachability answer.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/bench_allocations.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/model_neighbours.h"

namespace {

constexpr int kRooms = 8;
constexpr uint32_t kLightingThings = 40;

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = budget_ns <= 0 || median_ns <= budget_ns;
  if (budget_ns > 0)
    std::printf("  %-58s median %10.3f us   budget %8.3f us   %s\n", name, median_ns / 1000, budget_ns / 1000,
                ok ? "ok" : "OVER");
  else
    std::printf("  %-58s median %10.3f us\n", name, median_ns / 1000);
  return ok;
}

// `count` things of 20 kinds on a 64-tile lot split into eight rooms of 8 x 64 tiles;
// the first 40 are lamps of 40 names (the lighting category), the rest spread over the other
// kinds; one selected Sim in the middle.
void FillLot(FakeObjects& objects, FakeLot& lot, uint32_t count) {
  lot.InstallRooms();
  for (int r = 0; r < kRooms; ++r) lot.AddRoomRecord(static_cast<uint16_t>(r + 1), {8 * 64 * 2});
  for (int32_t x = 0; x < 64; ++x)
    for (int32_t y = 0; y < 64; ++y) lot.SetRoom(1, x, y, static_cast<uint16_t>(x / 8 + 1));
  const uint16_t flags[] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0};
  uint32_t definitions[20] = {};
  for (uint32_t d = 0; d < 20; ++d)
    definitions[d] = objects.Definition({"Thing " + std::to_string(d), 0,
                                         {{9, 4}, {40, flags[d % 8]}, {39, static_cast<uint16_t>(1u << (d % 8))}}});
  // Lamps of 40 names: 40 items, each with its caption and detail lines.
  uint32_t lamps[kLightingThings] = {};
  for (uint32_t l = 0; l < kLightingThings; ++l)
    lamps[l] = objects.Definition({"Lamp " + std::to_string(l), 0, {{9, 4}, {40, 0x80}, {39, 0x80}}});
  for (uint32_t i = 0; i + 1 < count; ++i) {
    FakeObjectSpec spec;
    spec.definition = i < kLightingThings ? lamps[i] : definitions[i % 20];
    spec.x = static_cast<int32_t>((i * 7 % 64) * 16 + 8);
    spec.y = static_cast<int32_t>((i / 64 % 64) * 16 + 8);
    objects.Add(spec);
  }
  FakeObjectSpec sim;
  sim.kind = FakeObjectKind::kPerson;
  sim.definition = objects.Definition({"Sim", 0, {{9, 2}}});
  sim.x = 32 * 16;
  sim.y = 2 * 16;
  sim.person_flags = 0x02;
  objects.Add(sim);
}

bool LotBench(uint32_t count) {
  FakeGame game;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  FakeObjects objects(game, count + 8);
  FakeLot lot(game, 64);
  FillLot(objects, lot, count);
  const bool budgets = count == 300;
  char name[128];
  bool ok = true;

  std::snprintf(name, sizeof name, "BuildLotSnapshot, %u things", count);
  ok = Report(name, Measure(name, budgets ? 50 : 10, [] { return BuildLotSnapshot().objects.size(); }, 1),
              budgets ? 3e6 : 0) && ok;

  // A frozen clock keeps the snapshot and the reach cache in force.
  SetClockForTests(1000000);
  LotObjects();
  std::snprintf(name, sizeof name, "LotObjects, cached, %u things", count);
  ok = Report(name, Measure(name, 2000, [] { return LotObjects().objects.size(); }), 1000) && ok;
  const uint64_t before = g_allocations.load();
  uint64_t sum = 0;
  for (int i = 0; i < 10000; ++i) sum += LotObjects().objects.size();
  const uint64_t allocations = g_allocations.load() - before;
  g_bench_sink = g_bench_sink + sum;
  std::printf("  cached LotObjects x10000: %llu heap allocations (budget 0)   %s\n",
              static_cast<unsigned long long>(allocations), allocations == 0 ? "ok" : "OVER");
  ok = ok && allocations == 0;

  std::snprintf(name, sizeof name, "both groups, list mode, %u things", count);
  ok = Report(name, Measure(name, budgets ? 100 : 20, [] {
                return BuildKindGroups().items.size() + BuildRoomGroups().items.size();
              }, 1), budgets ? 2e6 : 0) && ok;

  SetGroupSelection(kGroupThingsByKind, 8);  // lighting: the 40 lamps
  SetGroupSelection(kGroupThingsByRoom, 0);
  LotObjects();
  std::snprintf(name, sizeof name, "both groups, a 40-thing category, %u things", count);
  ok = Report(name, Measure(name, budgets ? 100 : 20, [] {
                return BuildKindGroups().items.size() + BuildRoomGroups().items.size();
              }, 1), budgets ? 2e6 : 0) && ok;

  ObjectReachable(1);
  std::snprintf(name, sizeof name, "ObjectReachable, warm, %u things", count);
  ok = Report(name, Measure(name, 2000, [](int i) { return ObjectReachable(i % 300) ? 1u : 0u; }), 1000) && ok;
  ClearClockForTests();
  return ok;
}

}  // namespace

int wmain() {
  {
    FakeGame probe;
    if (!probe.ok()) {
      std::printf("the fake game's addresses are taken\n");
      return 1;
    }
  }
  bool ok = LotBench(300);
  ok = LotBench(2000) && ok;
  return ok ? 0 : 1;
}
