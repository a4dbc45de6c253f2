/*
 * Lets fake game code ask the questions that the game's tool code asks. PatchedEntry decides each
 * route: through the patched game entry when the hook engine is live and the entry starts with a
 * jump, otherwise straight into the mod's detour. While a FakeToolHooks lives, g_hooks_fake points
 * to it. Its constructor saves the whole hook state and fills the trampoline slots with this
 * file's Game* functions, so a detour that passes a call on reaches them. Its destructor restores
 * the saved slots and turns the override switches off; a second instance made meanwhile would
 * overwrite the one saved state.
 */
#include "fakegame/fake_tool_hooks.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include "mod/core/hooks.h"

namespace {

constexpr uint32_t kScreenToWorld = 0x5E00E0;
constexpr uint32_t kPickPortal = 0x5E00C0;
constexpr uint32_t kMouseLeft = 0x56EA50;
constexpr uint32_t kShowBuildError = 0x56F7F0;
constexpr int32_t kShift = 0x10;
constexpr int32_t kControl = 0x11;
constexpr uint32_t kMoveToolPlacing = 151;
#if defined(_WIN32)
constexpr uint8_t kJumpOpcode = 0xE9;
#endif

// Set by FakeToolHooks' constructor and cleared by its destructor. The Game* functions check it,
// so a call outside that lifetime gives a default answer.
FakeToolHooks* g_hooks_fake = nullptr;

GameArg Addr(const void* p) { return reinterpret_cast<GameArg>(p); }

// The game's entry at this address carries the hook engine's jump: calling it runs
// the installed detour as the game's own call would.
template <class Fn>
Fn PatchedEntry(uint32_t game_address) {
#if defined(_WIN32)
  // The entry is returned only when hooks are installed and the first byte at the rebased address
  // is the jump opcode. nullptr tells the caller to call the detour directly; off Windows the
  // result is always nullptr.
  if (Hooks().hooked && *reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(FakeGame::Rebase(game_address))) ==
                            kJumpOpcode)
    return reinterpret_cast<Fn>(static_cast<uintptr_t>(FakeGame::Rebase(game_address)));
#else
  (void)game_address;
#endif
  return nullptr;
}

int16_t AskKeyState(int32_t key) {
#if defined(_WIN32)
  // With live hooks, the real GetKeyState is asked as the game's code would ask it. Otherwise the
  // mod's detour runs directly, and FakeToolHooks has pointed its original slot at SystemKeyUp.
  if (Hooks().hooked) return GetKeyState(key);
#endif
  return GetKeyStateDetour(key);
}

// The hooked functions' own code, as the fake game plays it.
int32_t GameScreenToWorld(GameArg tile, GameArg, uint32_t) {
  // Without a live FakeToolHooks, no tile is written and 0 reports no answer.
  if (g_hooks_fake == nullptr) return 0;
  // The tile argument points at two ints, x then y.
  int32_t* out = reinterpret_cast<int32_t*>(tile);
  out[0] = g_hooks_fake->game_x;
  out[1] = g_hooks_fake->game_y;
  return 1;
}

// Answers -1 when no FakeToolHooks is alive.
int32_t GamePickPortal(uint32_t) { return g_hooks_fake != nullptr ? g_hooks_fake->game_portal : -1; }

uint32_t GameMouseLeft(uint32_t move_tool) {
  if (g_hooks_fake != nullptr) ++g_hooks_fake->mouse_left_calls;
  const uint8_t cleared = 0;
  // The placing byte is cleared even when no FakeToolHooks is alive; only the call count depends
  // on one.
  WriteFakeMemory(move_tool + kMoveToolPlacing, &cleared, 1);
  return 0;
}

int32_t GameShowBuildError(int32_t, int32_t) {
  if (g_hooks_fake != nullptr) ++g_hooks_fake->build_error_calls;
  return 0;
}

// Reports every key as up. The result is never negative, so FakeShiftDown and FakeCtrlDown read
// false unless an override answers.
int16_t SystemKeyUp(int32_t) { return 0; }

struct SavedHooks {
  bool set = false;
  HookOverrides values;
};
SavedHooks g_saved;

}  // namespace

// A negative state, with the high bit set, means the key is down.
bool FakeShiftDown() { return AskKeyState(kShift) < 0; }
bool FakeCtrlDown() { return AskKeyState(kControl) < 0; }

FakeHover FakeAskHoveredPoint() {
  int32_t tile[2] = {0, 0};
  uint32_t point = 0;
  int32_t answer = 0;
  // The tile starts at (0, 0), so a call that writes nothing returns those coordinates along with
  // its answer.
  if (auto entry = PatchedEntry<ScreenToWorldFn>(kScreenToWorld))
    answer = entry(Addr(tile), Addr(&point), 0);
  else
    answer = ScreenToWorldDetour(Addr(tile), Addr(&point), 0);
  return {answer != 0, tile[0], tile[1]};
}

int32_t FakeAskPortal(uint32_t object) {
  if (auto entry = PatchedEntry<PickPortalFn>(kPickPortal)) return entry(object);
  return PickPortalDetour(object);
}

void FakeCallMouseLeft(uint32_t move_tool) {
  if (auto entry = PatchedEntry<MouseLeftFn>(kMouseLeft))
    entry(move_tool);
  else
    MouseLeftDetour(move_tool);
}

void FakeCallShowBuildError(int32_t code, int32_t value) {
  if (auto entry = PatchedEntry<ShowBuildErrorFn>(kShowBuildError))
    entry(code, value);
  else
    ShowBuildErrorDetour(code, value);
}

FakeToolHooks::FakeToolHooks() {
  g_hooks_fake = this;
  HookOverrides& h = MutableHooks();
  // The full state is saved before any slot changes, so the destructor can put back the slots as
  // they were.
  g_saved = {true, h};
  h.screen_to_world_original = &GameScreenToWorld;
  h.pick_portal_original = &GamePickPortal;
  h.mouse_left_original = &GameMouseLeft;
  h.show_build_error_original = &GameShowBuildError;
  if (!h.hooked) {
    // No hook engine: the switches work as they would over live hooks.
    h.get_key_state_original = &SystemKeyUp;
    h.screen_to_world_hooked = true;
    h.mouse_left_hooked = true;
  }
}

FakeToolHooks::~FakeToolHooks() {
  HookOverrides& h = MutableHooks();
  const HookOverrides& before = g_saved.values;
  h.screen_to_world_original = before.screen_to_world_original;
  h.pick_portal_original = before.pick_portal_original;
  h.mouse_left_original = before.mouse_left_original;
  h.show_build_error_original = before.show_build_error_original;
  // get_key_state_original is restored as well, although the constructor changes it only when no
  // hook engine is live.
  h.get_key_state_original = before.get_key_state_original;
  h.screen_to_world_hooked = before.screen_to_world_hooked;
  h.mouse_left_hooked = before.mouse_left_hooked;
  // The override switches are turned off rather than restored, so whatever a test switched on does
  // not outlive this fake.
  h.shift_ctrl_override_on = false;
  h.tile_override_on = false;
  h.suppress_mouse_left = false;
  h.forced_portal = -1;
  g_saved = {};
  g_hooks_fake = nullptr;
}
