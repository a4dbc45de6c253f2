// Cost of the navigator's tick on the walker's reference screen (the live view with
// its view control and a control panel, about 200 windows), settled: a tick with no
// rebuild due, which must allocate nothing, and a tick that rebuilds the unchanged
// screen. Allocations are counted by a replaced operator new.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/screens/navigator.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}

void* operator new(size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

std::string TextOf(int n) {
  std::string text = "Item " + std::to_string(n) + " ";
  while (text.size() < static_cast<size_t>(10 + (n * 7) % 31)) text += "abcdefgh"[n % 8];
  return text;
}

// The walker benchmark's reference screen.
uint32_t ReferenceScreen(FakeWindows& w) {
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  FakeWindows::ViewControl v = w.NewViewControl(screen, "Monday 8:00 AM, day 3");
  for (uint32_t b : v.modes) w.SetText(b, "Live mode");
  w.SetText(v.status, "Status");
  w.SetText(v.pause, "Pause");
  const uint32_t camera = w.NewControlPanel(screen, "cWinCamPanel");
  for (int i = 0; i < 6; ++i) w.SetText(w.NewWindow("cTSWinBtn", camera), TextOf(i));
  const char* classes[] = {"cTSWinBtn", "cTSWinText", "cTSWinCheck", "cTSWin", "cWinTextWrap", "cTSWinBtn"};
  for (int panel = 0; panel < 10; ++panel) {
    const uint32_t parent = w.NewWindow("cTSWin", screen);
    for (int i = 0; i < 16; ++i) {
      const uint32_t child = w.NewWindow(classes[(panel + i) % 6], parent);
      w.SetRect(child, {i % 4 * 60, panel * 100 + i / 4 * 20, i % 4 * 60 + 50, panel * 100 + i / 4 * 20 + 16});
      w.SetText(child, TextOf(panel * 16 + i));
      w.SetName(child, TextOf(panel * 16 + i + 3));
    }
  }
  return screen;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!game.ok()) {
    std::printf("the fake game's addresses are taken\n");
    return 1;
  }
  FakeWindows w(game);
  const uint32_t screen = ReferenceScreen(w);
  uint64_t now = 1000000;
  SetClockForTests(now);
  ResetUiState();
  w.SetActive(screen);
  TickUi();
  now += 1600;
  SetClockForTests(now);
  TickUi();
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
