// Cost of the window readers that the walker and the per-tick screen check run
// many times: a child list of 30, the current screen three levels below the root,
// the control panel test of the live view, and a press (three widget messages to
// a fake handler).
//
// Under Wine, three runs on a loaded 8-core machine: WindowChildren of 30 about
// 1.2 to 2.6 µs median (two guarded reads per node, 40 to 85 ns a child); TopWindow
// 3 levels deep 170 to 280 ns; IsControlPanelOpen 2.5 to 4.4 µs (two child walks and
// five class tests per child); ClickWindow 180 to 300 ns (60 to 100 ns a message).
#include <cstdio>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/live/live_controls.h"

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  const uint32_t screen = w.NewWindow("cDDDSimsView", w.root());
  for (int i = 0; i < 28; ++i) w.NewWindow(i % 2 == 0 ? "cTSWinBtn" : "cTSWinText", screen);
  w.NewViewControl(screen);
  w.NewControlPanel(screen, "cWinCamPanel");
  const uint32_t middle = w.NewWindow("cTSWin", screen);
  const uint32_t active = w.NewWindow("cTSWinBtn", middle);
  w.SetActive(active);
  w.SetRect(active, {0, 0, 40, 20});

  const double children = Measure("WindowChildren, 30 children", 2000, [&] {
    return static_cast<uint32_t>(WindowChildren(screen).size());
  });
  Measure("TopWindow, active 3 levels below the root", 2000, [&] { return TopWindow(); });
  Measure("IsControlPanelOpen, panel last of 31", 2000, [&] { return IsControlPanelOpen(screen) ? 1u : 0u; });
  const double press = Measure("ClickWindow, 3 widget messages", 2000, [&] {
    w.ClearPresses();
    return ClickWindow(active) ? 1u : 0u;
  });
  std::printf("per child %.1f ns; per widget message %.1f ns\n", children / 30, press / 3);
  return 0;
}
