// Hooks of eight functions of the game and three of the system's user library.
// The game detours let the mod see what the game does (balloons, objects created
// and removed, sounds, build errors, the text a font lays out) and let the tool
// drivers steer the game's own tools (the hovered tile, the picked portal, the
// move tool's reaction to the mouse leaving). The user-library detours make the
// game believe that Shift or Control is held.
//
// Detours, switches and the narrator's queues share state without any lock: the
// game calls the hooked functions on its UI thread, which also runs the mod's tick
// and message handling. The key-state detours are the exception: any thread may
// ask for a key, so every detour counts itself on an atomic counter that the
// unload waits on, the depth is atomic, and the trampoline slots are written
// before a patch goes live and read once per call.
#pragma once

#include <cstdint>
#include <string>

#include "mod/core/game_access/game_call.h"

// The calling forms of the hooked functions. In the 32-bit build the detours and
// trampolines must have exactly the game's and the system's forms; the other
// builds never run game code and call the detours directly.
#if defined(__i386__)
#define KR_GAME_THISCALL __attribute__((thiscall))
#define KR_GAME_CDECL __attribute__((cdecl))
#define KR_SYSTEM_API __attribute__((stdcall))
#else
#define KR_GAME_THISCALL
#define KR_GAME_CDECL
#define KR_SYSTEM_API
#endif

// The hooked functions' forms (a detour's and its trampoline's). Game pointers are
// 32-bit; the tile and point of ScreenToWorld may also point into the mod's own
// memory (ScreenToWorldPlain). Each argument keeps its whole 32-bit stack slot, so
// the game's function receives exactly what its caller passed.
using CountLinesFn = uint32_t(KR_GAME_THISCALL*)(uint32_t font, uint32_t text, int32_t length, uint32_t third);
using ScreenToWorldFn = int32_t(KR_GAME_CDECL*)(GameArg tile, GameArg point, uint32_t third);
using MouseLeftFn = uint32_t(KR_GAME_THISCALL*)(uint32_t move_tool);
using SetBalloonPrimitiveFn = int32_t(KR_GAME_THISCALL*)(uint32_t object, uint32_t frame, uint32_t operand);
using DoPrimitiveFn = int32_t(KR_GAME_THISCALL*)(uint32_t object, uint32_t frame, uint32_t instruction);
using ShowBuildErrorFn = int32_t(KR_GAME_CDECL*)(int32_t code, int32_t value);
using PlayEventFn = int32_t(KR_GAME_THISCALL*)(uint32_t sound_manager, uint32_t name, uint32_t object_id);
using PickPortalFn = int32_t(KR_GAME_THISCALL*)(uint32_t object);
using KeyStateFn = int16_t(KR_SYSTEM_API*)(int32_t virtual_key);
using SetCursorPosFn = int32_t(KR_SYSTEM_API*)(int32_t x, int32_t y);

// The game functions hooked, for the game's preferred base.
constexpr uint32_t kCountLinesAddress = 0x723A70;
constexpr uint32_t kScreenToWorldAddress = 0x5E00E0;
constexpr uint32_t kMouseLeftAddress = 0x56EA50;
constexpr uint32_t kSetBalloonPrimitiveAddress = 0x61BC40;
constexpr uint32_t kDoPrimitiveAddress = 0x615CB0;
constexpr uint32_t kShowBuildErrorAddress = 0x56F7F0;
constexpr uint32_t kPlayEventAddress = 0x527250;
constexpr uint32_t kPickPortalAddress = 0x5E00C0;

// The switches and the hook state; all zero or false at load but forced_portal.
// A trampoline is the entry through which a detour calls the hooked function
// unchanged; it is set only while its hook is live.
struct HookOverrides {
  bool hooked = false;  // the hook engine was initialised by InstallHooks
  bool count_lines_hooked = false;
  bool screen_to_world_hooked = false;
  bool mouse_left_hooked = false;

  CountLinesFn count_lines_original = nullptr;
  ScreenToWorldFn screen_to_world_original = nullptr;
  MouseLeftFn mouse_left_original = nullptr;
  SetBalloonPrimitiveFn set_balloon_primitive_original = nullptr;
  DoPrimitiveFn do_primitive_original = nullptr;
  ShowBuildErrorFn show_build_error_original = nullptr;
  PlayEventFn play_event_original = nullptr;
  PickPortalFn pick_portal_original = nullptr;
  KeyStateFn get_key_state_original = nullptr;
  KeyStateFn get_async_key_state_original = nullptr;
  SetCursorPosFn set_cursor_pos_original = nullptr;

  int32_t depth = 0;  // game detours now on the stack
  bool capture_armed = false;
  std::string captured_text;  // bytes in the game's code page
  bool tile_override_on = false;
  int32_t forced_tile_x = 0;
  int32_t forced_tile_y = 0;
  bool suppress_mouse_left = false;
  bool shift_ctrl_override_on = false;
  bool override_shift = false;
  bool override_ctrl = false;
  uint64_t ctrl_pressed_until = 0;   // millisecond tick deadlines, 0 = none
  uint64_t ctrl_released_until = 0;
  int32_t forced_portal = -1;  // below 0: no portal forced
};

const HookOverrides& Hooks();
// Tests: fake trampolines and a fresh state.
HookOverrides& MutableHooks();

// Installing and removing, once per load (KR_Init on a supported build, KR_Shutdown).
// Every hook logs its own line; a hook that fails leaves the others in place.
// False when the hook engine could not be initialised (then no hook at all).
bool InstallHooks(bool hook_set_cursor_pos);
// Hooks one game function when its row of the checked functions matched: created
// and enabled, or (on any failure) not hooked at all. *trampoline is written before
// the patch goes live, and put back to 0 when enabling fails.
bool HookGameFunction(uint32_t game_address, uintptr_t detour, uintptr_t* trampoline, const char* name);
// Takes every hook out and resets the on/off switches. The deadlines, the
// captured text and the forced portal stay. A hook whose bytes cannot be put back
// is logged and stays live with its trampoline; then false, and the core must
// stay loaded.
bool RemoveHooks();
// After RemoveHooks: waits, at most timeout_ms, until no detour runs on any
// thread, then frees the trampolines. False (logged) when a detour is still
// running, one is on this thread's stack, or the engine kept its memory: then the
// core must stay loaded.
bool WaitForDetoursToLeave(uint32_t timeout_ms);
// Detours of any kind running now, on any thread.
int32_t DetoursRunning();
// A detour's own work faulted (or threw): every detour passes straight through
// to the hooked function from then on; logged once. The exception code, 0 for a
// C++ exception.
bool DetoursFaulted();
uint32_t DetourFaultCode();
// Tests: no fault seen.
void ResetDetourFault();

// Switches for the tool drivers and the screens; all cheap setters.
// GetKeyState answers Shift (16, 160, 161) and Control (17, 162, 163) from these
// flags; stays off when the GetKeyState hook is not live.
void OverrideShiftCtrl(bool shift, bool ctrl);
void ClearShiftCtrlOverride();
// GetAsyncKeyState reports Control (17, 162, 163) down, or up, for ms from now.
void ReportCtrlDownFor(uint32_t ms);
void ReportCtrlUpFor(uint32_t ms);
// The game's ScreenToWorld still runs, but its tile result becomes (x, y), stored
// as given (the tool drivers pass 1/16-tile view coordinates), until cleared.
void ForceHoveredTile(int32_t x, int32_t y);
void ClearHoveredTile();
// Skips the move tool's MouseLeft while on; stays off without that hook.
void SuppressMouseLeft(bool on);
// While 0 or more, PickPortal answers value without running; -1 lets it run. The
// value stored, -1 when the PickPortal hook is not live (forcing has no effect).
int32_t ForcePortal(int32_t value);
// The first text the game lays out after the start (1 to 4095 bytes) is kept;
// stopping returns it as UTF-8.
void StartTextCapture();
std::string StopTextCapture();
bool IsTextCaptureHooked();
bool IsScreenToWorldHooked();
// The game's own screen-to-tile answer for the point (a, b), without the tile
// override; false without the hook, on a fault or when the game answered 0.
bool ScreenToWorldPlain(int32_t a, int32_t b, int32_t* x, int32_t* y);
// The key's physical state, never the mod's own overrides.
int16_t AsyncKeyDown(int32_t virtual_key);
// A game detour is on the stack (KR_Busy).
bool InHookedCall();
void LeaveHookedCall();

// The detours' rules as plain functions.
// The answer of GetKeyState for the key while the switches say so; false: the system's.
bool KeyStateOverride(const HookOverrides& hooks, int32_t virtual_key, int16_t* answer);
// The same for GetAsyncKeyState at the tick count now.
bool AsyncKeyStateOverride(const HookOverrides& hooks, int32_t virtual_key, uint64_t now, int16_t* answer);
// A primitive's opcode: its first 16-bit word without the top bit; -1 when unreadable.
int32_t PrimitiveOpcode(uint32_t instruction);
// PlayEvent's 16-bit object id, sign-extended from its 32-bit stack slot.
int32_t SoundObjectId(uint32_t argument);

// The detours, in the hooked functions' forms.
uint32_t KR_GAME_THISCALL CountLinesDetour(uint32_t font, uint32_t text, int32_t length, uint32_t third);
int32_t KR_GAME_CDECL ScreenToWorldDetour(GameArg tile, GameArg point, uint32_t third);
uint32_t KR_GAME_THISCALL MouseLeftDetour(uint32_t move_tool);
int32_t KR_GAME_THISCALL SetBalloonPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t operand);
int32_t KR_GAME_THISCALL DoPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t instruction);
int32_t KR_GAME_CDECL ShowBuildErrorDetour(int32_t code, int32_t value);
int32_t KR_GAME_THISCALL PlayEventDetour(uint32_t sound_manager, uint32_t name, uint32_t object_id);
int32_t KR_GAME_THISCALL PickPortalDetour(uint32_t object);
int16_t KR_SYSTEM_API GetKeyStateDetour(int32_t virtual_key);
int16_t KR_SYSTEM_API GetAsyncKeyStateDetour(int32_t virtual_key);
int32_t KR_SYSTEM_API SetCursorPosDetour(int32_t x, int32_t y);

// Platform (hooks_win.cpp; native tests fake them): the 64-bit millisecond tick
// count, the system's GetKeyState and GetAsyncKeyState, a pause.
uint64_t HookTickMs();
int16_t SystemKeyState(int32_t virtual_key);
int16_t SystemAsyncKeyState(int32_t virtual_key);
void HookSleepMs(uint32_t ms);
