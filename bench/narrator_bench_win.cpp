// Cost of the narrator on the game's thread: its tick on a lot of 300 things with 8
// Sims (4 of the household) when nothing happened and no poller is due (it must not
// allocate: counted by a replaced operator new) and when every poller is due, and
// the two detours the game calls most often: a sound event that is no honk and a
// balloon call that leaves the balloon as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/hooks.h"
#include "mod/core/speech/speech_client.h"
#include "mod/narrator/narrator_output.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/screens/navigation/navigator.h"

namespace {

const char* const kKinds[6] = {"Chair", "Table", "Lamp", "Sofa", "Fridge", "Plant"};
// Out of wmain, whose inlined allocations the compiler would pair with the replaced
// operator new's frees.
const std::vector<int32_t> kHousehold = {1, 2, 3, 4};
const std::vector<FakeBalloonRecord> kThought = {{1, 3, 0x2000, 4, 5}};

int32_t SetBalloonLeavesIt(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t PlayEventPlays(uint32_t, uint32_t, uint32_t) { return 0; }

uint64_t AllocationsIn(int calls, void (*body)()) {
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < calls; ++i) body();
  return g_allocations.load() - before;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeWindows w(game);
  FakeObjects objects(game);
  FakeSims sims(game);
  FakeEvents events(game, objects, sims);
  const char* const names[8] = {"Ann", "Bob", "Dee", "Eve", "Cy", "Fay", "Gil", "Hal"};
  uint32_t sims_on_lot[8] = {};
  for (int i = 0; i < 8; ++i) sims_on_lot[i] = events.Sim(i + 1, names[i]);
  sims.SetHousehold(kHousehold);
  sims.RecordHouseholdCalls(false);
  for (int i = 0; i < 300; ++i) events.Thing(kKinds[i % 6], std::string(kKinds[i % 6]) + " " + std::to_string(i), 1, 50 + i);
  for (int i = 0; i < 3; ++i) events.Thing("Bills", "Bills", 0, 0);
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  uint64_t now = SettleScreen(w, screen);

  // The lot taken up and settled: the first polls have taken stock.
  for (int i = 0; i < 20; ++i) {
    now += 1000;
    SetClockForTests(now);
    NarratorTick();
  }
  ClearSpeechQueue();
  std::printf("on a lot: %s, %zu visitors known\n", Narration().lot != 0 ? "yes" : "no", Narration().visitors.size());

  // Nothing happened and nothing is due: the clock stands still.
  const uint64_t quiet = AllocationsIn(1000, &NarratorTick);
  std::printf("NarratorTick, no events and no poller due: %llu allocations in 1000 ticks\n",
              static_cast<unsigned long long>(quiet));
  const double tick = Measure("NarratorTick, no events, no poller due", 4000, [] {
    NarratorTick();
    return 1;
  });

  // Every poller due on every call: the visitors, the bills and the lot's identity.
  const double due = Measure(
      "NarratorTick, every poller due", 200,
      [&] {
        now += 1000;
        SetClockForTests(now);
        NarratorTick();
        return 1;
      },
      5);
  ClearSpeechQueue();

  MutableHooks().play_event_original = &PlayEventPlays;
  MutableHooks().set_balloon_primitive_original = &SetBalloonLeavesIt;
  static uint32_t bell = events.NewName("object_phone_ring");
  const uint64_t sound = AllocationsIn(1000, [] { PlayEventDetour(0, bell, 7); });
  std::printf("PlayEventDetour, no honk: %llu allocations in 1000 calls\n", static_cast<unsigned long long>(sound));
  const double play = Measure("PlayEventDetour, no honk", 4000, [] { return PlayEventDetour(0, bell, 7) + 1; });

  static uint32_t over = sims_on_lot[4];
  events.SetBalloons(over, kThought);
  FakeBalloonOperand thought;
  thought.group = 3;
  thought.icon = 2;
  static uint32_t operand = events.NewOperand(thought);
  static uint32_t frame = events.NewFrame({17, 0, 0, 0, {}});
  const uint64_t balloon = AllocationsIn(1000, [] { SetBalloonPrimitiveDetour(over, frame, operand); });
  std::printf("SetBalloonPrimitiveDetour, balloon unchanged: %llu allocations in 1000 calls\n",
              static_cast<unsigned long long>(balloon));
  const double shown =
      Measure("SetBalloonPrimitiveDetour, balloon unchanged", 4000, [] { return SetBalloonPrimitiveDetour(over, frame, operand) + 1; });

  std::printf(
      "budgets: quiet tick %.4f ms (< 0.05, no allocation); every poller due %.3f ms (< 1); "
      "PlayEventDetour %.3f us (< 1, no allocation); SetBalloonPrimitiveDetour %.3f us (< 2)\n",
      tick / 1e6, due / 1e6, play / 1e3, shown / 1e3);
  MutableHooks() = HookOverrides{};
  ClearClockForTests();
  return 0;
}
