// Cost of one key press through the message export on the walker's reference
// screen, settled: KR_OnMessage with WM_KEYDOWN, Down and Up alternating, from the
// call to its return with the spoken line queued for the speech pipe (the writer
// thread is not started, so the queue is only emptied between calls).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "bench/reference_screen.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/core_state.h"
#include "mod/core/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/screens/navigation/navigator.h"

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr intptr_t kDownParam = 0x00500001;  // keyboard input: bit 25 clear
constexpr intptr_t kUpParam = 0x00480001;

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  const uint32_t screen = ReferenceScreen(w);
  SettleScreen(w, screen);
  std::printf("settled: %zu groups, pending %d\n", Navigator().groups.size(), Navigator().change_pending ? 1 : 0);
  // The core is taken as active without starting it: only the key path is timed.
  MutableCore().active = true;
  ClearSpeechQueue();

  constexpr int kPresses = 3000;
  std::vector<double> ms;
  ms.reserve(kPresses);
  size_t queued = 0;
  intptr_t result = 0;
  for (int i = 0; i < kPresses; ++i) {
    const uintptr_t key = i % 2 == 0 ? 0x28 : 0x26;
    const auto start = std::chrono::steady_clock::now();
    const int32_t taken = KR_OnMessage(nullptr, kKeyDown, key, kDownParam, &result);
    const auto stop = std::chrono::steady_clock::now();
    KR_OnMessage(nullptr, kKeyUp, key, kUpParam, &result);
    queued += taken == 1 ? WaitingSpeechLines().size() : 0;
    ClearSpeechQueue();
    ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  const Spread spread = SortedSpread(ms);
  std::printf("KR_OnMessage Down/Up to the queued line: median %.4f ms, p99 %.4f ms (budgets 0.2 and 1 ms)\n",
              spread.median, spread.p99);
  std::printf("lines queued: %zu of %d presses\n", queued, kPresses);
  MutableCore().active = false;
  ClearClockForTests();
  return 0;
}
