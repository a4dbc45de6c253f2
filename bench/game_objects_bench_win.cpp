// The object reader on the paths the screens and the tick run, over the fake object
// kit with the real exception guard: the lot's lists at 300, 2,000 and 20,000
// objects, the fingerprint uncached (every thing of sale value 0, so it is computed
// on every call) and cached, the tutorial and help-tip polls (also counted for heap
// allocations by a replaced operator new), building the catalogue maps of 20,000
// products once, and the walks of a damaged object vector: 20,000 entries from a
// begin on unmapped memory, beside the 5 ms budget.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/bench_allocations.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/objects/object_names.h"
#include "mod/game/objects/objects.h"

namespace {

constexpr uint32_t kDistinctObjects = 2000;  // the fake heap holds this many; larger lots repeat them

bool Report(const char* name, double median_ns, double budget_ns) {
  const bool ok = budget_ns <= 0 || median_ns <= budget_ns;
  if (budget_ns > 0)
    std::printf("  %-52s median %10.3f us   budget %8.3f us   %s\n", name, median_ns / 1000, budget_ns / 1000,
                ok ? "ok" : "OVER");
  else
    std::printf("  %-52s median %10.3f us\n", name, median_ns / 1000);
  return ok;
}

// A lot of `count` entries over at most 2,000 distinct objects of 20 kinds of thing,
// every tenth a multi-tile part pair, every fiftieth a Sim.
void FillLot(FakeGame& game, FakeObjects& objects, uint32_t count, int32_t sale_value) {
  uint32_t definitions[20] = {};
  for (uint32_t d = 0; d < 20; ++d)
    definitions[d] = objects.Definition({"Thing " + std::to_string(d), 0x5000 + d,
                                         {{9, 4}, {10, static_cast<uint16_t>(d % 10 == 0 ? 3 : 0)},
                                          {11, static_cast<uint16_t>(d % 2)}, {40, 0x04}, {39, 0x01}}});
  const uint32_t person_definition = objects.Definition({"Person", 0x6000, {{9, 2}}});
  const uint32_t distinct = count < kDistinctObjects ? count : kDistinctObjects;
  for (uint32_t i = 0; i < distinct; ++i) {
    FakeObjectSpec spec;
    spec.kind = i % 50 == 49 ? FakeObjectKind::kPerson : FakeObjectKind::kObject;
    spec.definition = spec.kind == FakeObjectKind::kPerson ? person_definition : definitions[i % 20];
    spec.x = static_cast<int32_t>((i % 64) * 16 + 8);
    spec.y = static_cast<int32_t>((i / 64 % 64) * 16 + 8);
    objects.SetSaleValue(objects.Add(spec), sale_value);
  }
  for (uint32_t i = distinct; i < count; ++i)
    game.WriteU32(objects.object_vector() + 4 * i, game.ReadU32(objects.object_vector() + 4 * (i % distinct)));
  objects.SetObjectCount(count);
}

bool ListBench(uint32_t count, double objects_budget, double placed_budget) {
  FakeGame game;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  FakeObjects objects(game, count);
  FillLot(game, objects, count, 0);
  const int rounds = count > 2000 ? 20 : 200;
  char name[96];
  std::snprintf(name, sizeof name, "ListLotObjects, %u objects", count);
  bool ok = Report(name, Measure(name, rounds, [] { return ListLotObjects().size(); }, 1), objects_budget);
  std::snprintf(name, sizeof name, "ListPlacedObjects, %u objects", count);
  ok = Report(name, Measure(name, rounds, [] { return ListPlacedObjects().size(); }, 1), placed_budget) && ok;
  if (count == 20000) {
    ok = Report("FindTutorialObject, 20000 objects, none a tutorial",
                Measure("FindTutorialObject", rounds, [] { return FindTutorialObject(); }, 1), 0) &&
         ok;
  }
  if (count == 300) {
    ok = Report("LotObjectsFingerprint, uncached, 300 of value 0",
                Measure("LotObjectsFingerprint, uncached", rounds, [] { return LotObjectsFingerprint(); }, 1), 0.3e6) &&
         ok;
  }
  return ok;
}

bool PollBench() {
  FakeGame game;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  FakeObjects objects(game, 300);
  FillLot(game, objects, 300, 100);
  objects.SetHelpTip(0);
  // A frozen clock keeps the cached values in force for the whole measurement.
  SetClockForTests(1000000);
  LotObjectsFingerprint();
  TutorialObjectPresent();
  bool ok = Report("LotObjectsFingerprint, cached",
                   Measure("LotObjectsFingerprint, cached", 2000, [] { return LotObjectsFingerprint(); }), 1000);
  ok = Report("TutorialObjectPresent, cached",
              Measure("TutorialObjectPresent, cached", 2000, [] { return TutorialObjectPresent() ? 1u : 0u; }), 1000) &&
       ok;
  ok = Report("HelpTipPending", Measure("HelpTipPending", 2000, [] { return HelpTipPending() ? 1u : 0u; }), 1000) && ok;
  const uint64_t before = g_allocations.load();
  uint64_t sum = 0;
  for (int i = 0; i < 10000; ++i)
    sum += LotObjectsFingerprint() + (TutorialObjectPresent() ? 1u : 0u) + (HelpTipPending() ? 1u : 0u);
  const uint64_t allocations = g_allocations.load() - before;
  g_bench_sink = g_bench_sink + sum;
  std::printf("  cached fingerprint, tutorial and help-tip polls x10000: %llu heap allocations (budget 0)   %s\n",
              static_cast<unsigned long long>(allocations), allocations == 0 ? "ok" : "OVER");
  ClearClockForTests();
  return ok && allocations == 0;
}

bool CatalogueBench() {
  FakeGame game;
  RecordGameImage(kFakeImageBase);
  FakeObjects objects(game, 16);
  // 5,000 types of four products each, in groups 0 to 3.
  std::vector<uint32_t> definitions;
  for (uint32_t t = 0; t < 5000; ++t)
    for (uint16_t g = 0; g < 4; ++g) definitions.push_back(objects.Definition({"p", 0x10000 + t, {{10, g}}}));
  for (uint32_t i = 0; i < 20000; ++i) objects.AddProduct("Product " + std::to_string(i), definitions[i]);
  struct CatalogKey key;
  key.type_key = 0x10000 + 77;
  key.group_key = 2;
  const double build = Measure("catalogue maps, 20000 products", 7, [&] {
    objects.ReplaceCatalog();
    return CatalogName(key) ? 1u : 0u;
  }, 1);
  bool ok = Report("catalogue maps of 20000 products, built once", build, 50e6);
  ok = Report("CatalogName, maps built", Measure("CatalogName, maps built", 2000, [&] {
                return CatalogName(key) ? 1u : 0u;
              }), 0) && ok;
  return ok;
}

// Past the kit's heap nothing is mapped under wine64; checked, so that the figure
// is one of unmapped memory and not of a page some other allocation took.
constexpr uint32_t kUnmapped = kFakeHeapBase + kFakeHeapSize + 0x100000;

bool IsUnmapped(uint32_t address, uint32_t size) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &info, sizeof info) == 0) return false;
  const uintptr_t region_end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  return info.State == MEM_FREE && region_end >= static_cast<uintptr_t>(address) + size;
}

bool DamagedVectorBench() {
  FakeGame game;
  RecordGameImage(kFakeImageBase);
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  FakeObjects objects(game, 16);
  FillLot(game, objects, 16, 0);
  const uint32_t count = 20000;
  if (!IsUnmapped(kUnmapped, 4 * count + 4096)) {
    std::printf("  the unmapped range at 0x%08x is taken\n", kUnmapped);
    return false;
  }
  objects.SetObjectVector(kUnmapped + 8, kUnmapped + 8 + 4 * count);
  const double budget = 5e6;
  bool ok = Report("ListLotObjects, 20000 entries on unmapped memory",
                   Measure("ListLotObjects, unmapped", 15, [] { return ListLotObjects().size(); }, 1), budget);
  ok = Report("ListPlacedObjects, 20000 entries on unmapped memory",
              Measure("ListPlacedObjects, unmapped", 15, [] { return ListPlacedObjects().size(); }, 1), budget) &&
       ok;
  ok = Report("FindTutorialObject, 20000 entries on unmapped memory",
              Measure("FindTutorialObject, unmapped", 15, [] { return FindTutorialObject(); }, 1), budget) &&
       ok;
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
  bool ok = ListBench(300, 0.5e6, 0.1e6);
  ok = ListBench(2000, 0, 0) && ok;
  ok = ListBench(20000, 0, 0) && ok;
  ok = PollBench() && ok;
  ok = CatalogueBench() && ok;
  ok = DamagedVectorBench() && ok;
  return ok ? 0 : 1;
}
