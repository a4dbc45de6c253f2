// Cost of the Sim data readers on the paths that run most: a cached neighbour name
// (labels, queue targets, narrator lines) and a rescan of the live view with the
// people panel open: 8 Sims, their needs, 10 relationships, the job panel and a
// 10-entry action queue.
#include <cstdio>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "mod/core/game_access/signatures.h"
#include "mod/screens/people/sim_data.h"
#include "mod/screens/model/window_walker.h"

int wmain() {
  FakeGame game;
  // Without a ready fake game there is nothing to read, so the benchmark exits with 1 before
  // creating any window.
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  FakeObjects objects(game);
  FakeSims sims(game);
  // Sims 0 to 7 get names of the form "Sim number N", so the name reader below finds "Sim number
  // 3" for id 3.
  for (int32_t id = 0; id < 8; ++id) sims.Sim(id).name = "Sim number " + std::to_string(id);
  // The signatures are checked against the fake image base before the first reader is timed.
  CheckSignatures(kFakeImageBase);
  Measure("NeighborNameCached, a hit", 2000, [] { return NeighborNameCached(3).size(); });

  const uint32_t live = w.NewWindow("cDDDSimsView", w.root());
  const uint32_t people = w.NewControlPanel(live, "cWinPeople");
  int32_t x = 0;
  // Lays the windows out in rows: each is 30 by 30 and x steps by 40, so a row of 600 holds 15.
  // The 16th window (x = 600) gets {0, 440, 30, 470}.
  auto place = [&](const char* cls, uint32_t parent, const std::string& text) {
    const uint32_t window = w.NewWindow(cls, parent);
    w.SetRect(window, {x % 600, 400 + x / 600 * 40, x % 600 + 30, 430 + x / 600 * 40});
    x += 40;
    w.SetText(window, text);
    return window;
  };
  // A 32-byte block holds the 8 portrait window ids at 4 bytes each. The people panel's words at
  // 328 and 332 are set to its start and to 32 bytes past it, one past the last id.
  const uint32_t portraits = game.Alloc(32);
  for (uint32_t i = 0; i < 8; ++i) game.WriteU32(portraits + 4 * i, place("cTSWinBtn", people, "Sim " + std::to_string(i)));
  w.SetU32(people, 328, portraits);
  w.SetU32(people, 332, portraits + 32);
  // Each motive window gets 10 * i at offset 480, so the eight needs carry 0, 10, …, 70.
  for (int i = 0; i < 8; ++i) w.SetU32(place("cWinMotive", people, "Need " + std::to_string(i)), 480, 10 * i);
  for (int i = 0; i < 10; ++i) place("cWinRelationship", people, "Friend " + std::to_string(i));
  const uint32_t job = place("cWinSubpanelJob", people, "");
  // 16 bytes hold the 4 job entry ids and 24 bytes the 6 skill ids. Offsets 316 and 304 of the job
  // subpanel point at them.
  const uint32_t entries = game.Alloc(16);
  const uint32_t skills = game.Alloc(24);
  for (uint32_t i = 0; i < 4; ++i) game.WriteU32(entries + 4 * i, place("cTSWinBtn", job, "Job " + std::to_string(i)));
  for (uint32_t i = 0; i < 6; ++i) game.WriteU32(skills + 4 * i, place("cTSWinBtn", job, "Skill " + std::to_string(i)));
  w.SetU32(job, 316, entries);
  w.SetU32(job, 304, skills);
  for (int i = 0; i < 10; ++i) place("cActionIcon", live, "Action " + std::to_string(i));
  // An untimed collection first, only to print how many groups and items the timed rescan returns.
  const ScreenModel model = CollectWindowItems(live);
  size_t items = 0;
  for (const ScreenGroup& g : model.groups) items += g.items.size();
  std::printf("live view with the people panel: %zu groups, %zu items\n", model.groups.size(), items);
  Measure("rescan of that live view", 200, [&] { return CollectWindowItems(live).groups.size(); }, 5);
  return 0;
}
