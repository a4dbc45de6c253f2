// Cost of the navigator's tick on the walker's reference screen (the live view with
// its view control and a control panel, about 200 windows), settled: a tick with no
// rebuild due, which must allocate nothing, and a tick that rebuilds the unchanged
// screen. Allocations are counted by a replaced operator new.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "bench/reference_screen.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/screens/navigation/navigator.h"


int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  const uint32_t screen = ReferenceScreen(w);
  uint64_t now = SettleScreen(w, screen);
  std::printf("settled: %zu groups, pending %d\n", Navigator().groups.size(), Navigator().change_pending ? 1 : 0);

  // Rebuilt once more so the next 250 ms hold no rebuild.
  now += 251;
  SetClockForTests(now);
  TickUi();
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) TickUi();
  std::printf("tick without rebuild: %llu allocations in 1000 ticks\n",
              static_cast<unsigned long long>(g_allocations.load() - before));
  const double idle = Measure("TickUi, no rebuild due", 2000, [] {
    TickUi();
    return 1;
  });
  const double rebuild = Measure("TickUi, rebuild of the unchanged screen", 200, [&] {
    now += 251;
    SetClockForTests(now);
    TickUi();
    return Navigator().groups.size();
  }, 5);
  std::printf("budgets: idle %.4f ms (< 0.05), rebuild %.4f ms (< 0.3)\n", idle / 1e6, rebuild / 1e6);
  ClearClockForTests();
  return 0;
}
