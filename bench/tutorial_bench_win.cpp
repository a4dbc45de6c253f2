// Cost of the tutorial watch's tick on the reference live view with the tutorial
// running and nothing changing: with the tutorial's dialog and highlight shown, and
// with the dialog closed, where the tick must not allocate (counted by a replaced
// operator new).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_allocations.h"
#include "bench/bench_game.h"
#include "bench/bench_measure.h"
#include "bench/reference_screen.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_tutorial.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/speech_client.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/live/tutorial.h"

int wmain() {
  FakeGame game;
  if (!FakeGameSigned(game)) return 1;
  FakeWindows w(game);
  FakeObjects objects(game);
  FakeTutorial tutorial(w, objects);
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) texts.push_back("The tutorial's step " + std::to_string(i) + ", as the game words it.");
  tutorial.StartTutorial(texts);

  const uint32_t screen = ReferenceScreen(w);
  const uint32_t dialog = tutorial.Dialog(screen, {{"cWinTextWrap", texts[38]}, {"cTSWinText", "Press Next."}});
  tutorial.Highlight({300, 300, 340, 320});
  SettleScreen(w, screen);
  for (int i = 0; i < 3; ++i) AnnounceTutorialStep();
  ClearSpeechQueue();

  const double shown = Measure("AnnounceTutorialStep, dialog shown", 2000, [] {
    AnnounceTutorialStep();
    return 1;
  });

  w.SetShown(dialog, false);
  for (int i = 0; i < 3; ++i) AnnounceTutorialStep();
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < 1000; ++i) AnnounceTutorialStep();
  const uint64_t allocations = g_allocations.load() - before;
  std::printf("AnnounceTutorialStep, no dialog: %llu allocations in 1000 ticks (budget 0)\n",
              static_cast<unsigned long long>(allocations));
  const double closed = Measure("AnnounceTutorialStep, no dialog", 2000, [] {
    AnnounceTutorialStep();
    return 1;
  });
  std::printf("budgets: dialog shown %.2f us, no dialog %.2f us (median < 30)\n", shown / 1e3, closed / 1e3);
  ClearSpeechQueue();
  ClearClockForTests();
  return allocations == 0 ? 0 : 1;
}
