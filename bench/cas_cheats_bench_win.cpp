// A cheat pick on the manager's 500 commands with 500 help texts (two map walks,
// 1000 guarded string copies, the help index, SetText and the spoken line), and a
// look description from the head table.
//
// Under Wine, two runs on a loaded machine: a pick 0.7 to 1.2 ms median (budget
// 3 ms), a description about 0.38 µs median (budget 2 µs).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "fakegame/fake_cheat_console.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/speech/speech_client.h"
#include "mod/screens/create_a_sim/appearance.h"
#include "mod/screens/console/cheat_console.h"

int wmain() {
  FakeGame game;
  if (!FakeGameReady(game)) return 1;
  FakeWindows w(game);
  FakeCheatConsole console(game, w);
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> help;
  for (int i = 0; i < 500; ++i) {
    const std::string name = "cheat_" + std::to_string(10000 + i);
    names.push_back(name);
    help.emplace_back(name, name + " - does thing number " + std::to_string(i) + " to the household");
  }
  console.SetCommands(names);
  console.SetHelp(help);

  const double pick = Measure("SelectCheat, 500 commands, 500 help texts", 101, [&](int i) {
    ClearSpeechQueue();
    SelectCheat(i % 500);
    return CurrentCheatConsoleState().selected_index;
  }, 1);
  const double look = Measure("DescribeAppearance, a body of 6 words", 2001, [] {
    return DescribeAppearance("b002mcchdlgt_sporty").size();
  });
  std::printf("cheat pick %.2f ms (budget 3 ms); description %.2f us (budget 2 us)\n", pick / 1e6, look / 1e3);
  return 0;
}
