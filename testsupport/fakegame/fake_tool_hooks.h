// What the fake game's tool code asks back while one of its methods runs, as the
// game's own code asks: Shift and Control through the system's GetKeyState, the
// hovered point through ScreenToWorld, the portal under the mouse through
// PickPortal, the move tool's MouseLeft, and ShowBuildError. Once the hooks are
// installed (Windows, after KR_Init over the fake image) the questions go through
// the real patched entries; otherwise straight into the hooks' detours.
//
// FakeToolHooks stands in for the hooked functions' own code: it puts fakes in the
// hooks' trampoline slots (and marks ScreenToWorld and MouseLeft hooked when no
// real hook is live) and takes them out again at its end.
#pragma once

#include <cstdint>

#include "fakegame/fake_game.h"

struct FakeHover {
  bool answered = false;  // the game's ScreenToWorld gave a tile
  int32_t x = 0;          // the tile result written (view sixteenths)
  int32_t y = 0;
};

bool FakeShiftDown();
bool FakeCtrlDown();
// The game's own answer is (game_x, game_y) of FakeToolHooks; the override replaces it.
FakeHover FakeAskHoveredPoint();
int32_t FakeAskPortal(uint32_t object);
// The game's MouseLeft on the move tool clears its placing byte (+151).
void FakeCallMouseLeft(uint32_t move_tool);
void FakeCallShowBuildError(int32_t code, int32_t value);

class FakeToolHooks {
 public:
  FakeToolHooks();
  ~FakeToolHooks();
  FakeToolHooks(const FakeToolHooks&) = delete;
  FakeToolHooks& operator=(const FakeToolHooks&) = delete;

  // What the game's own functions answer when nothing overrides them.
  int32_t game_x = 5;
  int32_t game_y = 6;
  int32_t game_portal = -7;
  int mouse_left_calls = 0;   // the game's MouseLeft ran (was not skipped)
  int build_error_calls = 0;  // the game's ShowBuildError ran
};
