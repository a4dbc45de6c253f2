// Cost of collecting a screen's navigation model, which runs on every rescan and
// before every key handler: the live view with its view control and a control
// panel, about 200 windows in about 12 groups, texts of 10 to 40 bytes.
#include <cstdio>
#include <string>

#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/game_access/class_test.h"
#include "mod/screens/window_walker.h"
#include "mod/screens/game_windows.h"

namespace {

std::string TextOf(int n) {
  std::string text = "Item " + std::to_string(n) + " ";
  while (text.size() < static_cast<size_t>(10 + (n * 7) % 31)) text += "abcdefgh"[n % 8];
  return text;
}

}  // namespace

int wmain() {
  FakeGame game;
  if (!game.ok()) {
    std::printf("the fake game's addresses are taken\n");
    return 1;
  }
  FakeWindows w(game);
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  FakeWindows::ViewControl v = w.NewViewControl(screen, "Monday 8:00 AM, day 3");
  for (uint32_t b : v.modes) w.SetText(b, "Live mode");
  w.SetText(v.status, "Status");
  w.SetText(v.pause, "Pause");
  const uint32_t camera = w.NewControlPanel(screen, "cWinCamPanel");
  for (int i = 0; i < 6; ++i) w.SetText(w.NewWindow("cTSWinBtn", camera), TextOf(i));
  int windows = 20;
  const char* classes[] = {"cTSWinBtn", "cTSWinText", "cTSWinCheck", "cTSWin", "cWinTextWrap", "cTSWinBtn"};
  for (int panel = 0; panel < 10; ++panel) {
    const uint32_t parent = w.NewWindow("cTSWin", screen);
    ++windows;
    for (int i = 0; i < 16; ++i, ++windows) {
      const char* cls = classes[(panel + i) % 6];
      const uint32_t child = w.NewWindow(cls, parent);
      w.SetRect(child, {i % 4 * 60, panel * 100 + i / 4 * 20, i % 4 * 60 + 50, panel * 100 + i / 4 * 20 + 16});
      w.SetText(child, TextOf(panel * 16 + i));
      w.SetName(child, TextOf(panel * 16 + i + 3));
    }
  }
  const ScreenModel model = CollectWindowItems(screen);
  size_t items = 0;
  for (const ScreenGroup& g : model.groups) items += g.items.size();
  std::printf("reference screen: %d windows, %zu groups, %zu items\n", windows, model.groups.size(), items);
  const uint32_t leaf = w.NewWindow("cTSWinBtn", screen);
  w.SetText(leaf, TextOf(30));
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
