#include "mod/core/hooks.h"

#include <cstring>
#include <type_traits>

#include "mod/core/game_access/game_memory.h"
#include "mod/core/hook_engine/hook_engine.h"
#include "mod/core/log.h"
#include "mod/core/seh_guard.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/text/text_utils.h"
#include "mod/house/tool_calls.h"
#include "mod/narrator/event_capture.h"

// A detour of another form than its hooked function would wreck the game's stack.
static_assert(std::is_same_v<decltype(&CountLinesDetour), CountLinesFn>);
static_assert(std::is_same_v<decltype(&ScreenToWorldDetour), ScreenToWorldFn>);
static_assert(std::is_same_v<decltype(&MouseLeftDetour), MouseLeftFn>);
static_assert(std::is_same_v<decltype(&SetBalloonPrimitiveDetour), SetBalloonPrimitiveFn>);
static_assert(std::is_same_v<decltype(&DoPrimitiveDetour), DoPrimitiveFn>);
static_assert(std::is_same_v<decltype(&ShowBuildErrorDetour), ShowBuildErrorFn>);
static_assert(std::is_same_v<decltype(&PlayEventDetour), PlayEventFn>);
static_assert(std::is_same_v<decltype(&PickPortalDetour), PickPortalFn>);
static_assert(std::is_same_v<decltype(&GetKeyStateDetour), KeyStateFn>);
static_assert(std::is_same_v<decltype(&GetAsyncKeyStateDetour), KeyStateFn>);
static_assert(std::is_same_v<decltype(&SetCursorPosDetour), SetCursorPosFn>);

namespace {

constexpr int32_t kMaxCapturedText = 4095;
constexpr int32_t kOpcodeRemoveObject = 18;
constexpr int32_t kOpcodeCreateObject = 42;
constexpr int16_t kKeyDown = static_cast<int16_t>(0x8000);

HookOverrides g_hooks;

// The guards that do not unwind put the depth back to what it was at their entry.
// Only ever lowered: a guard on another thread must not raise it.
int32_t SaveDepth() { return g_hooks.depth; }
void RestoreDepth(int32_t saved) {
  if (g_hooks.depth > saved) g_hooks.depth = saved;
}
[[maybe_unused]] const bool g_depth_kept = (SetGuardKeeper(&SaveDepth, &RestoreDepth), true);

// One game detour on the stack. A fault that leaves the detour's frame without
// returning through it lowers the depth as well: through the notice in the 32-bit
// build, through the guard keeper elsewhere. Otherwise a development reload would
// wait for ever.
struct CountedCall {
  UnwindNotice notice;
  CountedCall() {
    ++g_hooks.depth;
    EnterUnwindNotice(&notice, &LeaveHookedCall);
  }
  ~CountedCall() {
    LeaveUnwindNotice(&notice);
    LeaveHookedCall();
  }
  CountedCall(const CountedCall&) = delete;
  CountedCall& operator=(const CountedCall&) = delete;
};

// A C++ exception must not travel into the game's frames: the game would end.
template <class F>
void Sheltered(const char* what, F&& body) {
  try {
    body();
  } catch (...) {
    LogLine("hooks: exception in %s", what);
  }
}

bool IsShiftKey(int32_t key) { return key == 16 || key == 160 || key == 161; }
bool IsControlKey(int32_t key) { return key == 17 || key == 162 || key == 163; }

void CaptureText(uint32_t text, int32_t length) {
  if (text == 0 || length < 1 || length > kMaxCapturedText) return;
  Sheltered("text capture", [&] {
    std::string bytes(static_cast<size_t>(length), '\0');
    if (SafeRead(text, bytes.data(), bytes.size())) g_hooks.captured_text = std::move(bytes);
  });
}

// The tile result lies in the caller's memory (the game's stack, or ours).
void WriteTileResult(GameArg tile, int32_t x, int32_t y) {
  const int32_t values[2] = {x, y};
  Guarded([&] { std::memcpy(reinterpret_cast<void*>(tile), values, sizeof values); });
}

// A function's or a local's address as a number.
template <class Pointer>
uintptr_t Address(Pointer pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

template <class FnPointer>
bool HookGame(uint32_t game_address, FnPointer detour, FnPointer* slot, const char* name) {
  uintptr_t trampoline = 0;
  const bool ok = HookGameFunction(game_address, Address(detour), &trampoline, name);
  *slot = ok ? reinterpret_cast<FnPointer>(trampoline) : nullptr;
  return ok;
}

// GetKeyState is created alone and enabled together with GetAsyncKeyState; when
// the second cannot be had, neither goes live.
void InstallKeyHooks() {
  uintptr_t key_target = 0, key_trampoline = 0, async_target = 0, async_trampoline = 0;
  const HookStatus key =
      HookEngineCreateApi("user32", "GetKeyState", Address(&GetKeyStateDetour), &key_trampoline, &key_target);
  LogLine("hook GetKeyState: %s", HookEngineStatusText(key));
  HookStatus async = HookEngineCreateApi("user32", "GetAsyncKeyState", Address(&GetAsyncKeyStateDetour),
                                         &async_trampoline, &async_target);
  const bool async_created = async == HookStatus::kOk;
  if (async_created) async = HookEngineEnable(kHookAll);
  LogLine("hook GetAsyncKeyState: %s", HookEngineStatusText(async));
  if (async != HookStatus::kOk) {
    if (key == HookStatus::kOk) HookEngineRemove(key_target);
    if (async_created) HookEngineRemove(async_target);
    return;
  }
  if (key == HookStatus::kOk) g_hooks.get_key_state_original = reinterpret_cast<KeyStateFn>(key_trampoline);
  g_hooks.get_async_key_state_original = reinterpret_cast<KeyStateFn>(async_trampoline);
}

void InstallCursorHook() {
  uintptr_t target = 0, trampoline = 0;
  HookStatus status =
      HookEngineCreateApi("user32", "SetCursorPos", Address(&SetCursorPosDetour), &trampoline, &target);
  const bool created = status == HookStatus::kOk;
  if (created) status = HookEngineEnable(kHookAll);
  LogLine("hook SetCursorPos (development): %s", HookEngineStatusText(status));
  if (status == HookStatus::kOk) {
    g_hooks.set_cursor_pos_original = reinterpret_cast<SetCursorPosFn>(trampoline);
  } else if (created) {
    HookEngineRemove(target);
  }
}

}  // namespace

const HookOverrides& Hooks() { return g_hooks; }
HookOverrides& MutableHooks() { return g_hooks; }

bool HookGameFunction(uint32_t game_address, uintptr_t detour, uintptr_t* trampoline, const char* name) {
  if (!SignatureOk(game_address)) {
    LogLine("hook %s skipped: signature mismatch", name);
    return false;
  }
  const uintptr_t target = GameAddress(game_address);
  uintptr_t created = 0;
  HookStatus status = HookEngineCreate(target, detour, &created);
  if (status == HookStatus::kOk) {
    status = HookEngineEnable(target);
    // Created but not enabled would pass for a live hook; forget it.
    if (status != HookStatus::kOk) HookEngineRemove(target);
  }
  LogLine("hook %s: %s", name, HookEngineStatusText(status));
  if (status != HookStatus::kOk) return false;
  *trampoline = created;
  return true;
}

bool InstallHooks(bool hook_set_cursor_pos) {
  const HookStatus init = HookEngineInitialize();
  if (init != HookStatus::kOk && init != HookStatus::kAlreadyInitialized) {
    g_hooks.hooked = false;
    LogLine("hook engine init failed: %s", HookEngineStatusText(init));
    return false;
  }
  g_hooks.hooked = true;
  HookOverrides& h = g_hooks;
  h.count_lines_hooked = HookGame(kCountLinesAddress, &CountLinesDetour, &h.count_lines_original,
                                  "cTSFont::CountLines");
  h.screen_to_world_hooked =
      HookGame(kScreenToWorldAddress, &ScreenToWorldDetour, &h.screen_to_world_original, "ScreenToWorld");
  h.mouse_left_hooked =
      HookGame(kMouseLeftAddress, &MouseLeftDetour, &h.mouse_left_original, "cMoveTool::MouseLeft");
  HookGame(kSetBalloonPrimitiveAddress, &SetBalloonPrimitiveDetour, &h.set_balloon_primitive_original,
           "SetBalloonPrimitive");
  HookGame(kDoPrimitiveAddress, &DoPrimitiveDetour, &h.do_primitive_original, "cXObject::DoPrimitive");
  HookGame(kShowBuildErrorAddress, &ShowBuildErrorDetour, &h.show_build_error_original, "ShowBuildError");
  HookGame(kPlayEventAddress, &PlayEventDetour, &h.play_event_original, "SoundManager::PlayEvent");
  HookGame(kPickPortalAddress, &PickPortalDetour, &h.pick_portal_original, "PickPortal");
  InstallKeyHooks();
  if (hook_set_cursor_pos) InstallCursorHook();
  return true;
}

void RemoveHooks() {
  if (!g_hooks.hooked) return;
  HookEngineDisable(kHookAll);
  HookEngineUninitialize();
  HookOverrides& h = g_hooks;
  h.hooked = false;
  h.count_lines_hooked = false;
  h.screen_to_world_hooked = false;
  h.mouse_left_hooked = false;
  h.tile_override_on = false;
  h.suppress_mouse_left = false;
  h.shift_ctrl_override_on = false;
  // The trampolines are freed: nothing may call through them any more.
  h.count_lines_original = nullptr;
  h.screen_to_world_original = nullptr;
  h.mouse_left_original = nullptr;
  h.set_balloon_primitive_original = nullptr;
  h.do_primitive_original = nullptr;
  h.show_build_error_original = nullptr;
  h.play_event_original = nullptr;
  h.pick_portal_original = nullptr;
  h.get_key_state_original = nullptr;
  h.get_async_key_state_original = nullptr;
  h.set_cursor_pos_original = nullptr;
}

void OverrideShiftCtrl(bool shift, bool ctrl) {
  g_hooks.override_shift = shift;
  g_hooks.override_ctrl = ctrl;
  g_hooks.shift_ctrl_override_on = g_hooks.get_key_state_original != nullptr;
}

void ClearShiftCtrlOverride() { g_hooks.shift_ctrl_override_on = false; }

void ReportCtrlDownFor(uint32_t ms) {
  g_hooks.ctrl_pressed_until = HookTickMs() + ms;
  g_hooks.ctrl_released_until = 0;
}

void ReportCtrlUpFor(uint32_t ms) {
  g_hooks.ctrl_released_until = HookTickMs() + ms;
  g_hooks.ctrl_pressed_until = 0;
}

void ForceHoveredTile(int32_t x, int32_t y) {
  g_hooks.forced_tile_x = x;
  g_hooks.forced_tile_y = y;
  g_hooks.tile_override_on = true;
}

void ClearHoveredTile() { g_hooks.tile_override_on = false; }

void SuppressMouseLeft(bool on) { g_hooks.suppress_mouse_left = on && g_hooks.mouse_left_hooked; }

int32_t ForcePortal(int32_t value) {
  g_hooks.forced_portal = g_hooks.pick_portal_original != nullptr ? value : -1;
  return g_hooks.forced_portal;
}

void StartTextCapture() {
  g_hooks.captured_text.clear();
  g_hooks.capture_armed = true;
}

std::string StopTextCapture() {
  g_hooks.capture_armed = false;
  return GameTextToUtf8(g_hooks.captured_text);
}

bool IsTextCaptureHooked() { return g_hooks.count_lines_hooked; }
bool IsScreenToWorldHooked() { return g_hooks.screen_to_world_hooked; }

bool ScreenToWorldPlain(int32_t a, int32_t b, int32_t* x, int32_t* y) {
  const ScreenToWorldFn original = g_hooks.screen_to_world_original;
  if (!g_hooks.screen_to_world_hooked || original == nullptr) return false;
  uint32_t point = (static_cast<uint32_t>(a) << 16) | (static_cast<uint32_t>(b) & 0xFFFFu);
  int32_t tile[2] = {0, 0};
  int32_t answer = 0;
  const bool saved = g_hooks.tile_override_on;
  g_hooks.tile_override_on = false;
  const bool returned = Guarded([&] { answer = original(Address(tile), Address(&point), 0); });
  g_hooks.tile_override_on = saved;
  if (!returned || answer == 0) return false;
  if (x != nullptr) *x = tile[0];
  if (y != nullptr) *y = tile[1];
  return true;
}

int16_t AsyncKeyDown(int32_t virtual_key) {
  const KeyStateFn original = g_hooks.get_async_key_state_original;
  return original != nullptr ? original(virtual_key) : SystemAsyncKeyState(virtual_key);
}

bool InHookedCall() { return g_hooks.depth > 0; }

void LeaveHookedCall() {
  if (g_hooks.depth > 0) --g_hooks.depth;
}

bool KeyStateOverride(const HookOverrides& hooks, int32_t virtual_key, int16_t* answer) {
  if (!hooks.shift_ctrl_override_on) return false;
  if (IsShiftKey(virtual_key)) {
    *answer = hooks.override_shift ? kKeyDown : 0;
    return true;
  }
  if (IsControlKey(virtual_key)) {
    *answer = hooks.override_ctrl ? kKeyDown : 0;
    return true;
  }
  return false;
}

bool AsyncKeyStateOverride(const HookOverrides& hooks, int32_t virtual_key, uint64_t now, int16_t* answer) {
  if (!IsControlKey(virtual_key)) return false;
  if (now < hooks.ctrl_pressed_until) {
    *answer = kKeyDown;
    return true;
  }
  if (now < hooks.ctrl_released_until) {
    *answer = 0;
    return true;
  }
  return false;
}

int32_t PrimitiveOpcode(uint32_t instruction) {
  uint16_t word = 0;
  if (!SafeRead(instruction, &word, sizeof word)) return -1;
  return word & 0x7FFF;
}

int32_t SoundObjectId(uint32_t argument) { return static_cast<int16_t>(static_cast<uint16_t>(argument)); }

uint32_t KR_GAME_THISCALL CountLinesDetour(uint32_t font, uint32_t text, int32_t length, uint32_t third) {
  CountedCall counted;
  // Only the first text after the start: the later ones are the game's own.
  if (g_hooks.capture_armed && g_hooks.captured_text.empty()) CaptureText(text, length);
  const CountLinesFn original = g_hooks.count_lines_original;
  return original != nullptr ? original(font, text, length, third) : 0;
}

int32_t KR_GAME_CDECL ScreenToWorldDetour(GameArg tile, GameArg point, uint32_t third) {
  CountedCall counted;
  const ScreenToWorldFn original = g_hooks.screen_to_world_original;
  const int32_t result = original != nullptr ? original(tile, point, third) : 0;
  if (g_hooks.tile_override_on && tile != 0) WriteTileResult(tile, g_hooks.forced_tile_x, g_hooks.forced_tile_y);
  return result;
}

uint32_t KR_GAME_THISCALL MouseLeftDetour(uint32_t move_tool) {
  CountedCall counted;
  const MouseLeftFn original = g_hooks.mouse_left_original;
  if (g_hooks.suppress_mouse_left || original == nullptr) return 0;
  return original(move_tool);
}

int32_t KR_GAME_THISCALL SetBalloonPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t operand) {
  CountedCall counted;
  BalloonCapture capture{};
  Sheltered("ReadBalloonPrimitive", [&] { ReadBalloonPrimitive(object, frame, operand, &capture); });
  const SetBalloonPrimitiveFn original = g_hooks.set_balloon_primitive_original;
  const int32_t result = original != nullptr ? original(object, frame, operand) : 0;
  if (capture.valid != 0) Sheltered("QueueBalloon", [&] { QueueBalloon(capture); });
  return result;
}

int32_t KR_GAME_THISCALL DoPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t instruction) {
  CountedCall counted;
  const int32_t opcode = PrimitiveOpcode(instruction);
  // Before the game removes anything, while the object can still be read.
  if (opcode == kOpcodeRemoveObject) {
    Sheltered("OnObjectRemoved", [&] { OnObjectRemoved(object, frame, instruction); });
  }
  const DoPrimitiveFn original = g_hooks.do_primitive_original;
  const int32_t result = original != nullptr ? original(object, frame, instruction) : 0;
  if (opcode == kOpcodeCreateObject) Sheltered("OnSimCreated", [&] { OnSimCreated(object, frame); });
  return result;
}

int32_t KR_GAME_CDECL ShowBuildErrorDetour(int32_t code, int32_t value) {
  CountedCall counted;
  Sheltered("RecordBuildError", [&] { RecordBuildError(code, value); });
  const ShowBuildErrorFn original = g_hooks.show_build_error_original;
  return original != nullptr ? original(code, value) : 0;
}

int32_t KR_GAME_THISCALL PlayEventDetour(uint32_t sound_manager, uint32_t name, uint32_t object_id) {
  CountedCall counted;
  Sheltered("OnSoundEvent", [&] { OnSoundEvent(name, SoundObjectId(object_id)); });
  const PlayEventFn original = g_hooks.play_event_original;
  return original != nullptr ? original(sound_manager, name, object_id) : 0;
}

// Not counted: it only answers, and never calls into the narrator.
int32_t KR_GAME_THISCALL PickPortalDetour(uint32_t object) {
  if (g_hooks.forced_portal >= 0) return g_hooks.forced_portal;
  const PickPortalFn original = g_hooks.pick_portal_original;
  return original != nullptr ? original(object) : -1;
}

int16_t KR_SYSTEM_API GetKeyStateDetour(int32_t virtual_key) {
  int16_t answer = 0;
  if (KeyStateOverride(g_hooks, virtual_key, &answer)) return answer;
  const KeyStateFn original = g_hooks.get_key_state_original;
  return original != nullptr ? original(virtual_key) : 0;
}

int16_t KR_SYSTEM_API GetAsyncKeyStateDetour(int32_t virtual_key) {
  int16_t answer = 0;
  if (AsyncKeyStateOverride(g_hooks, virtual_key, HookTickMs(), &answer)) return answer;
  const KeyStateFn original = g_hooks.get_async_key_state_original;
  return original != nullptr ? original(virtual_key) : 0;
}

int32_t KR_SYSTEM_API SetCursorPosDetour(int32_t x, int32_t y) {
  LogVerbose("blocked SetCursorPos(%d, %d)", x, y);
  return 1;
}
