// The house map's arrow keys on the benchmark house (64 x 64 tiles, two floors of four
// rooms, 300 things) over the fake lot and objects with the real exception guard:
// KR_OnMessage with an arrow, from the call to its return with the tile's line and
// cues queued, one step and a Shift step of five, each median beside its budget. Then
// the same with 1,700 more things in the garden, printed without a budget.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/drawn_lot.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/core_state.h"
#include "mod/core/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/house_services.h"

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kShift = 0x10;
// Messages that carry their own modifier state (bit 25), so Shift is the message's.
constexpr intptr_t kOwnModifiers = intptr_t{1} << 25;

intptr_t g_result = 0;

void Send(uint32_t message, uintptr_t key) { KR_OnMessage(nullptr, message, key, kOwnModifiers, &g_result); }

// Right and Left in turn, so the cursor walks back and forth over the same tiles.
double MeasureArrows(const char* name, bool shift, int presses) {
  if (shift) Send(kKeyDown, kShift);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(presses));
  size_t lines = 0;
  for (int i = 0; i < presses; ++i) {
    const uintptr_t key = i % 2 == 0 ? kRight : kLeft;
    ClearSpeechQueue();
    const auto start = std::chrono::steady_clock::now();
    KR_OnMessage(nullptr, kKeyDown, key, kOwnModifiers, &g_result);
    const auto stop = std::chrono::steady_clock::now();
    Send(kKeyUp, key);
    lines += WaitingSpeechLines().size();
    ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  if (shift) Send(kKeyUp, kShift);
  ClearSpeechQueue();
  const Spread spread = SortedSpread(ms);
  std::printf("  %-44s median %7.3f ms   p99 %7.3f ms   %.1f lines a press\n", name, spread.median, spread.p99,
              static_cast<double>(lines) / presses);
  return spread.median;
}

bool Report(double median, double budget) {
  const bool ok = median <= budget;
  std::printf("    budget %.1f ms   %s\n", budget, ok ? "ok" : "OVER");
  return ok;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeWindows windows(game);
  const uint32_t screen = windows.NewWindow("cDDDSimsView", windows.root());
  FakeObjects objects(game, 4096);
  FakeHouse house(game);
  const DrawnLot drawn = BenchHouse();
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  SettleScreen(windows, screen);
  // The core is taken as active without starting it: only the key path is timed.
  MutableCore().active = true;
  ToggleMap();
  if (!MapActive()) {
    std::printf("the map did not start\n");
    return 1;
  }
  bool ok = true;
  ok = Report(MeasureArrows("one step, 300 things", false, 400), 5.0) && ok;
  ok = Report(MeasureArrows("Shift step of five, 300 things", true, 200), 5.0) && ok;

  const uint32_t flamingo = objects.Definition({"Flamingo", 0, {{9, 4}, {39, 0x10}}});
  for (int32_t i = 0; i < 1700; ++i) {
    FakeObjectSpec spec;
    spec.definition = flamingo;
    spec.x = (2 + i * 17 % 60) * 16 + 8;
    spec.y = (41 + i * 5 % 20) * 16 + 8;
    spec.data = {{1, static_cast<int16_t>(i % 8 * 2 % 8)}};
    objects.Add(spec);
  }
  MeasureArrows("one step, 2,000 things", false, 200);
  MeasureArrows("Shift step of five, 2,000 things", true, 100);

  MapOff();
  ClearSpeechQueue();
  MutableCore().active = false;
  ClearClockForTests();
  return ok ? 0 : 1;
}
