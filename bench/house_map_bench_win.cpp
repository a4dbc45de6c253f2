// The house map's arrow keys on the benchmark house (64 x 64 tiles, two floors of four
// rooms, 300 things) over the fake lot and objects with the real exception guard:
// KR_OnMessage with an arrow, from the call to its return with the tile's line and
// cues queued, one step and a Shift step of five, each median beside its budget. Then
// the same with 1,700 more things in the garden, printed without a budget.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_house.h"
#include "bench/bench_measure.h"
#include "mod/core/clock.h"
#include "mod/core/core_state.h"
#include "mod/assembly/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/house_services.h"

namespace {

// Messages that carry their own modifier state (bit 25), so Shift is the message's.
constexpr intptr_t kOwnModifiers = intptr_t{1} << 25;

void Send(uint32_t message, uintptr_t key) {
  intptr_t result = 0;
  KR_OnMessage(nullptr, message, key, kOwnModifiers, &result);
}

// Right and Left in turn, so the cursor walks back and forth over the same tiles.
double MeasureArrows(const char* name, bool shift, int presses) {
  if (shift) Send(WM_KEYDOWN, VK_SHIFT);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(presses));
  size_t lines = 0;
  for (int i = 0; i < presses; ++i) {
    ClearSpeechQueue();
    ms.push_back(TimedKeyPress(i % 2 == 0 ? VK_RIGHT : VK_LEFT, kOwnModifiers, kOwnModifiers));
    lines += WaitingSpeechLines().size();
  }
  if (shift) Send(WM_KEYUP, VK_SHIFT);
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
  BenchLot bench(4096);
  if (!bench.Place(BenchHouse())) return 1;
  SettleScreen(bench.windows, bench.windows.NewWindow("cDDDSimsView", bench.windows.root()));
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

  const uint32_t flamingo = bench.objects.Definition({"Flamingo", 0, {{9, 4}, {39, 0x10}}});
  for (int32_t i = 0; i < 1700; ++i) {
    FakeObjectSpec spec;
    spec.definition = flamingo;
    spec.x = (2 + i * 17 % 60) * 16 + 8;
    spec.y = (41 + i * 5 % 20) * 16 + 8;
    spec.data = {{1, static_cast<int16_t>(i % 8 * 2 % 8)}};
    bench.objects.Add(spec);
  }
  MeasureArrows("one step, 2,000 things", false, 200);
  MeasureArrows("Shift step of five, 2,000 things", true, 100);

  MapOff();
  ClearSpeechQueue();
  MutableCore().active = false;
  ClearClockForTests();
  return ok ? 0 : 1;
}
