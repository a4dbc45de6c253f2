// Cost of a travel screen on the UI thread: the rescan of a Downtown map with 60
// lot buttons and a full lot-state array (1000 pairs), which asks the array once
// per lot button while ordering; the lot-state answer alone, by whole copy and
// pair by pair; and the tab search of a window without a row over 500 windows
// that hold no tab row.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_travel.h"
#include "fakegame/fake_windows.h"
#include "mod/screens/travel/travel_screens.h"
#include "mod/screens/model/window_walker.h"

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  FakeTravel travel(game, w);

  std::vector<FakeTab> tabs;
  for (int i = 0; i < 7; ++i) tabs.push_back({"Filter tab " + std::to_string(i), 100 + 60 * i});
  const FakeTravelScreen screen = travel.NewTravelScreen("cWinDowntown", w.root(), tabs, 16 | 8);
  const uint32_t map = w.NewWindow("cTSWin", screen.window);
  w.SetRect(map, {0, 100, 800, 600});
  for (int i = 0; i < 60; ++i) {
    const uint32_t holder = w.NewWindow("cTSWin", map);
    const uint32_t button = w.NewLotButton(holder, 940 + i, "Lot " + std::to_string(i), i % 3 == 0 ? 32 : 16);
    w.SetRect(button, {10 * i, 120 + 5 * i, 10 * i + 40, 160 + 5 * i});
  }
  // The lots on the map lie at the array's end, so each question walks it all.
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t id = 0; id < 1000; ++id) pairs.push_back({id, id % 2 == 0 ? 2 : 1});
  travel.SetLotStates(pairs);

  const ScreenModel model = CollectWindowItems(screen.window);
  size_t items = 0;
  for (const ScreenGroup& g : model.groups) items += g.items.size();
  std::printf("travel screen: 60 lot buttons (40 shown by the filter), %zu groups, %zu items\n", model.groups.size(),
              items);
  const double rescan = Measure(
      "CollectWindowItems, travel screen", 200, [&] { return CollectWindowItems(screen.window).groups.size(); }, 5);
  Measure("LotStateOf, 1000 pairs, whole copy", 500,
          [](int i) { return static_cast<size_t>(LotStateOf(940 + i % 60)); });
  Measure("LotStateOf, 1000 pairs, pair by pair", 100,
          [](int i) { return static_cast<size_t>(LotStateOfPairByPair(940 + i % 60)); }, 10);

  // A neighbourhood window whose 600 windows hold at most three labelled buttons each.
  const uint32_t hood = travel.NewNeighborhood(w.root(), false);
  int made = 0;
  for (uint32_t panel = hood; made < 600;) {
    const uint32_t next = w.NewWindow("cTSWin", panel);
    for (int b = 0; b < 3; ++b) travel.NewTab(next, "Button " + std::to_string(b), 20 * b);
    w.NewWindow("cTSWinText", next);
    made += 5;
    panel = made % 50 == 0 ? hood : next;
  }
  std::printf("tab search: %zu tabs found in %d windows\n", LotButtonsLeftToRight(hood).size(), made + 1);
  const double search =
      Measure("LotButtonsLeftToRight, no row, 500 windows", 200, [&] { return LotButtonsLeftToRight(hood).size(); }, 5);

  std::printf("budgets: rescan %.3f ms (<= 2), tab search %.3f ms (<= 0.5)\n", rescan / 1e6, search / 1e6);
  return 0;
}
