// Cost of one key press through the message export on the walker's reference
// screen, settled: KR_OnMessage with WM_KEYDOWN, Down and Up alternating, from the
// call to its return with the spoken line queued for the speech pipe (the writer
// thread is not started, so the queue is only emptied between calls).
//
// Then a key while an object is in hand, on the same screen over the spot search's
// benchmark house (64 x 64 tiles, 300 things): the start of the placement, search
// included, beside the search's own budget, and Page Down and Page Up alternating
// through the spots it found.
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_house.h"
#include "bench/bench_measure.h"
#include "bench/reference_screen.h"
#include "fakegame/fake_tool_hooks.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/core_state.h"
#include "mod/assembly/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/placement/placement.h"
#include "mod/house/placement/placement_state.h"
#include "mod/house/reach/spot_search.h"
#include "mod/house/tools/move_tool.h"
#include "mod/screens/navigation/navigator.h"

namespace {

constexpr intptr_t kDownParam = 0x00500001;  // keyboard input: bit 25 clear
constexpr intptr_t kUpParam = 0x00480001;

// Key presses through the message export, from the call to its return; the texts
// of the lines they queued are counted. What runs between presses is not timed.
std::vector<double> TimeKeys(int presses, uintptr_t first, uintptr_t second, size_t& queued,
                             const std::function<void()>& between = nullptr) {
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(presses));
  for (int i = 0; i < presses; ++i) {
    int32_t taken = 0;
    ms.push_back(TimedKeyPress(i % 2 == 0 ? first : second, kDownParam, kUpParam, &taken));
    queued += taken == 1 ? WaitingSpeechLines().size() : 0;
    ClearSpeechQueue();
    if (between) between();
  }
  return ms;
}

bool PlacementKeys() {
  BenchLot bench(1024);
  if (!bench.Place(BenchHouse())) return false;
  FakeBuyMode buy(bench.objects, bench.windows);
  FakeToolHooks hooks;
  RefuseOccupied(bench.drawn, buy);
  HoldBenchThing(bench, buy, false);
  SettleScreen(bench.windows, ReferenceScreen(bench.windows));
  MutableCore().active = true;

  size_t spots = 0;
  // The fake move tool keeps every call it gets and counts them on each: emptied
  // before each run so that the list's growth is not measured.
  const double start = Measure("AnnounceMoving", 9, [&] {
    buy.calls.clear();
    AnnounceMoving(HeldObject());
    ClearSpeechQueue();
    spots = 0;
    for (const PlacementArea& area : Placement().areas) spots += area.spots.size();
    return spots;
  }, 1);
  const double search = Measure("FindPlacementSpots", 9, [&] {
    buy.calls.clear();
    return FindPlacementSpots().size();
  }, 1);
  std::printf("AnnounceMoving, 1 x 1 held, rotation step 2: median %.2f ms; the search alone, measured after it, "
              "%.2f ms (its budget 50 ms); %zu areas, %zu spots\n",
              start / 1e6, search / 1e6, Placement().areas.size(), spots);

  TimedKeyPress(VK_NEXT, kDownParam, kUpParam);
  const std::vector<std::string> said = WaitingSpeechLines();
  std::printf("a Page Down queues: %s", said.empty() ? "nothing\n" : said.back().c_str());
  ClearSpeechQueue();
  constexpr int kPresses = 400;
  size_t queued = 0;
  std::vector<double> ms = TimeKeys(kPresses, VK_NEXT, VK_PRIOR, queued, [&] { buy.calls.clear(); });
  const Spread spread = SortedSpread(ms);
  std::printf("KR_OnMessage Page Down/Page Up while placing, to the queued line: median %.3f ms, p99 %.3f ms "
              "(budget 5 ms median); lines queued: %zu of %d presses\n",
              spread.median, spread.p99, queued, kPresses);
  MutableCore().active = false;
  ClearPlacementState();
  ClearClockForTests();
  return spread.median <= 5.0;
}

bool ScreenKeys() {
  FakeGame game;
  if (!FakeGameReady(game)) return false;
  FakeWindows w(game);
  const uint32_t screen = ReferenceScreen(w);
  SettleScreen(w, screen);
  std::printf("settled: %zu groups, pending %d\n", Navigator().groups.size(), Navigator().change_pending ? 1 : 0);
  // The core is taken as active without starting it: only the key path is timed.
  MutableCore().active = true;
  ClearSpeechQueue();

  constexpr int kPresses = 3000;
  size_t queued = 0;
  std::vector<double> ms = TimeKeys(kPresses, VK_DOWN, VK_UP, queued);
  const Spread spread = SortedSpread(ms);
  std::printf("KR_OnMessage Down/Up to the queued line: median %.4f ms, p99 %.4f ms (budgets 0.2 and 1 ms)\n",
              spread.median, spread.p99);
  std::printf("lines queued: %zu of %d presses\n", queued, kPresses);
  MutableCore().active = false;
  ClearClockForTests();
  return true;
}

}  // namespace

int wmain() {
  if (!ScreenKeys()) return 1;
  return PlacementKeys() ? 0 : 1;
}
