// The set-up the benchmarks over the fake game share: the game's pages, and a screen
// settled in the navigator as it is once the game has shown it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/screens/navigation/navigator.h"

// False, with the line that says why, when the fake game could not have its pages.
inline bool FakeGameReady(const FakeGame& game) {
  if (game.ok()) return true;
  std::printf("the fake game's addresses are taken\n");
  return false;
}

// FakeGameReady, then the signatures written to the image and checked, as the core
// checks them when it starts.
inline bool FakeGameSigned(FakeGame& game) {
  if (!FakeGameReady(game)) return false;
  game.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  return true;
}

// Shows the screen and ticks the navigator once it has settled; returns the clock
// the later ticks go on from.
inline uint64_t SettleScreen(FakeWindows& w, uint32_t screen) {
  uint64_t now = 1000000;
  SetClockForTests(now);
  ResetUiState();
  w.SetActive(screen);
  TickUi();
  now += 1600;
  SetClockForTests(now);
  TickUi();
  return now;
}
