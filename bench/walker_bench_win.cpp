// Cost of collecting a screen's navigation model, which runs on every rescan and
// before every key handler: the live view with its view control and a control
// panel, about 200 windows in about 12 groups, texts of 10 to 40 bytes.
#include <cstdio>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "bench/reference_screen.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/game_access/class_test.h"
#include "mod/screens/model/window_walker.h"
#include "mod/screens/windows/game_windows.h"

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  const uint32_t screen = ReferenceScreen(w);
  const ScreenModel model = CollectWindowItems(screen);
  size_t items = 0;
  for (const ScreenGroup& g : model.groups) items += g.items.size();
  std::printf("reference screen: %d windows, %zu groups, %zu items\n", kReferenceScreenWindows, model.groups.size(), items);
  const uint32_t leaf = w.NewWindow("cTSWinBtn", screen);
  w.SetText(leaf, ReferenceText(30));
  w.SetShown(leaf, false);
  Measure("WindowText, 30 bytes", 2000, [&] { return WindowText(leaf).size(); });
  Measure("WindowChildren, leaf", 2000, [&] { return WindowChildren(leaf).size(); });
  Measure("WindowRect", 2000, [&] { return static_cast<size_t>(WindowRect(leaf).left); });
  Measure("IsA cached", 2000, [&] { return static_cast<size_t>(IsA(leaf, "cWinArch")); });
  Measure("walk only", 200, [&] {
    ScreenModel m;
    WindowWalk walk(m);
    for (uint32_t c : WindowChildren(screen)) WalkWindow(walk, c, 0);
    return walk.items.size();
  }, 5);
  Measure("CollectWindowItems, reference screen", 200, [&] { return CollectWindowItems(screen).groups.size(); }, 5);
  return 0;
}
