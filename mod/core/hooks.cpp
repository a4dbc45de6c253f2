#include "mod/core/hooks.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#include "mod/core/detour_neighbours.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/hook_engine/hook_engine.h"
#include "mod/core/log.h"
#include "mod/core/seh_guard.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/text/text_utils.h"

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
constexpr uint32_t kQuietPauseMs = 20;

HookOverrides g_hooks;

// Detours of any kind now running, on any thread (the key-state detours run
// wherever the process asks for a key). The core is freed only once this is 0.
std::atomic<int32_t> g_in_flight{0};
// Set by the first fault in a detour's own work; from then on every detour goes
// straight to the hooked function.
std::atomic<bool> g_faulted{false};
std::atomic<uint32_t> g_fault_code{0};

void LowerDepth() {
  int32_t now = __atomic_load_n(&g_hooks.depth, __ATOMIC_SEQ_CST);
  while (now > 0 && !__atomic_compare_exchange_n(&g_hooks.depth, &now, now - 1, false, __ATOMIC_SEQ_CST,
                                                 __ATOMIC_SEQ_CST)) {
  }
}

void LeaveRunning() {
  int32_t now = g_in_flight.load();
  while (now > 0 && !g_in_flight.compare_exchange_weak(now, now - 1)) {
  }
}

// This thread's share of the counts.
struct OwnCounts {
  int32_t depth = 0;
  int32_t running = 0;
};

#if defined(_WIN32) && defined(__i386__)
// The 32-bit guard unwinds: the notices lower the counts themselves, and no
// thread's share is kept.
OwnCounts* Own() { return nullptr; }
#else
// The guards that jump back without unwinding put back what this thread's
// detours added to the counts since the guard's entry, and nothing of another
// thread's. Looked up once per detour: a thread-local costs a call here.
thread_local OwnCounts t_own;
OwnCounts* Own() { return &t_own; }
// Both counts in one value: a thread nests far fewer than 65536 detours.
int32_t SaveCounts() { return (t_own.running << 16) | (t_own.depth & 0xFFFF); }
void RestoreCounts(int32_t saved) {
  while (t_own.depth > (saved & 0xFFFF)) {
    --t_own.depth;
    LowerDepth();
  }
  while (t_own.running > (saved >> 16)) {
    --t_own.running;
    LeaveRunning();
  }
}
[[maybe_unused]] const bool g_counts_kept = (SetGuardKeeper(&SaveCounts, &RestoreCounts), true);
#endif

// A detour outside the depth (PickPortal, the user library's) running, on any
// thread; lowered also when a fault's unwind leaves its frame.
struct InFlight {
  UnwindNotice notice;
  OwnCounts* own = Own();
  InFlight() {
    g_in_flight.fetch_add(1);
    if (own != nullptr) ++own->running;
    EnterUnwindNotice(&notice, &LeaveRunning);
  }
  ~InFlight() {
    LeaveUnwindNotice(&notice);
    if (own != nullptr) --own->running;
    g_in_flight.fetch_sub(1);
  }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

void LeaveCountedDetour() {
  LowerDepth();
  LeaveRunning();
}

// One game detour on the stack, running and in the depth. A fault that leaves the
// detour's frame without returning through it lowers both as well: through the
// notice in the 32-bit build, through the guard keeper elsewhere. Otherwise a
// development reload, and the unload, would wait for ever.
struct CountedCall {
  UnwindNotice notice;
  OwnCounts* own = Own();
  CountedCall() {
    g_in_flight.fetch_add(1);
    __atomic_add_fetch(&g_hooks.depth, 1, __ATOMIC_SEQ_CST);
    if (own != nullptr) {
      ++own->running;
      ++own->depth;
    }
    EnterUnwindNotice(&notice, &LeaveCountedDetour);
  }
  ~CountedCall() {
    LeaveUnwindNotice(&notice);
    if (own != nullptr) {
      --own->depth;
      --own->running;
    }
    // What this frame added is still there: only the unwind and the keeper lower
    // the counts for frames that never come back.
    __atomic_sub_fetch(&g_hooks.depth, 1, __ATOMIC_SEQ_CST);
    g_in_flight.fetch_sub(1);
  }
  CountedCall(const CountedCall&) = delete;
  CountedCall& operator=(const CountedCall&) = delete;
};

bool Faulted() { return g_faulted.load(std::memory_order_relaxed); }

void MarkFaulted(const char* detour, uint32_t code) {
  if (g_faulted.exchange(true)) return;
  g_fault_code.store(code);
  if (code != 0) {
    LogLine("hooks: fault in %s (exception 0x%08lx); every detour passes through from now on", detour,
            static_cast<unsigned long>(code));
  } else {
    LogLine("hooks: exception in %s; every detour passes through from now on", detour);
  }
}

// The mod's own part of a detour. Neither a fault nor a C++ exception in it may
// reach the game's frames: the game would end.
template <class F>
void ModWork(const char* detour, F&& body) {
  uint32_t code = 0;
  bool threw = false;
  const bool returned = Guarded(
      [&] {
        try {
          body();
        } catch (...) {
          threw = true;
        }
      },
      &code);
  if (!returned || threw) MarkFaulted(detour, returned ? 0 : code);
}

bool IsShiftKey(int32_t key) { return key == 16 || key == 160 || key == 161; }
bool IsControlKey(int32_t key) { return key == 17 || key == 162 || key == 163; }

void CaptureText(uint32_t text, int32_t length) {
  if (text == 0 || length < 1 || length > kMaxCapturedText) return;
  std::string bytes(static_cast<size_t>(length), '\0');
  if (SafeRead(text, bytes.data(), bytes.size())) g_hooks.captured_text = std::move(bytes);
}

// The tile result lies in the caller's memory (the game's stack, or ours).
void WriteTileResult(GameArg tile, int32_t x, int32_t y) {
  const int32_t values[2] = {x, y};
  std::memcpy(reinterpret_cast<void*>(tile), values, sizeof values);
}

template <class Fn>
Fn LoadOriginal(Fn const& slot) {
  return __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
}
template <class Fn>
void StoreOriginal(Fn& slot, Fn value) {
  __atomic_store_n(&slot, value, __ATOMIC_RELEASE);
}

// A function's or a local's address as a number.
template <class Pointer>
uintptr_t Address(Pointer pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

// The live hooks, so that each one's removal can be checked and named.
struct LiveHook {
  const char* name = nullptr;
  uintptr_t target = 0;
};
constexpr size_t kMaxHooks = 11;
LiveHook g_live[kMaxHooks];
size_t g_live_count = 0;

void RememberHook(const char* name, uintptr_t target) {
  if (g_live_count < kMaxHooks) g_live[g_live_count++] = {name, target};
}

// The trampoline is in its slot before the patch goes live: a thread that enters
// the detour at once must find it.
template <class Store>
bool HookGameInto(uint32_t game_address, uintptr_t detour, const char* name, Store store) {
  if (!SignatureOk(game_address)) {
    LogLine("hook %s skipped: signature mismatch", name);
    return false;
  }
  const uintptr_t target = GameAddress(game_address);
  uintptr_t created = 0;
  HookStatus status = HookEngineCreate(target, detour, &created);
  if (status == HookStatus::kOk) {
    store(created);
    status = HookEngineEnable(target);
    // Created but not enabled would pass for a live hook; forget it.
    if (status != HookStatus::kOk) {
      HookEngineRemove(target);
      store(0);
    }
  }
  LogLine("hook %s: %s", name, HookEngineStatusText(status));
  if (status != HookStatus::kOk) return false;
  RememberHook(name, target);
  return true;
}

template <class FnPointer>
bool HookGame(uint32_t game_address, FnPointer detour, FnPointer* slot, const char* name) {
  return HookGameInto(game_address, Address(detour), name,
                      [slot](uintptr_t t) { StoreOriginal(*slot, reinterpret_cast<FnPointer>(t)); });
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
  if (async_created) {
    if (key == HookStatus::kOk) StoreOriginal(g_hooks.get_key_state_original, reinterpret_cast<KeyStateFn>(key_trampoline));
    StoreOriginal(g_hooks.get_async_key_state_original, reinterpret_cast<KeyStateFn>(async_trampoline));
    async = HookEngineEnable(kHookAll);
  }
  LogLine("hook GetAsyncKeyState: %s", HookEngineStatusText(async));
  if (async != HookStatus::kOk) {
    if (key == HookStatus::kOk) HookEngineRemove(key_target);
    if (async_created) HookEngineRemove(async_target);
    StoreOriginal(g_hooks.get_key_state_original, KeyStateFn{});
    StoreOriginal(g_hooks.get_async_key_state_original, KeyStateFn{});
    return;
  }
  if (key == HookStatus::kOk) RememberHook("GetKeyState", key_target);
  RememberHook("GetAsyncKeyState", async_target);
}

void InstallCursorHook() {
  uintptr_t target = 0, trampoline = 0;
  HookStatus status =
      HookEngineCreateApi("user32", "SetCursorPos", Address(&SetCursorPosDetour), &trampoline, &target);
  const bool created = status == HookStatus::kOk;
  if (created) {
    StoreOriginal(g_hooks.set_cursor_pos_original, reinterpret_cast<SetCursorPosFn>(trampoline));
    status = HookEngineEnable(kHookAll);
  }
  LogLine("hook SetCursorPos (development): %s", HookEngineStatusText(status));
  if (status == HookStatus::kOk) {
    RememberHook("SetCursorPos", target);
  } else if (created) {
    HookEngineRemove(target);
    StoreOriginal(g_hooks.set_cursor_pos_original, SetCursorPosFn{});
  }
}

}  // namespace

const HookOverrides& Hooks() { return g_hooks; }
HookOverrides& MutableHooks() { return g_hooks; }

bool HookGameFunction(uint32_t game_address, uintptr_t detour, uintptr_t* trampoline, const char* name) {
  return HookGameInto(game_address, detour, name,
                      [trampoline](uintptr_t t) { __atomic_store_n(trampoline, t, __ATOMIC_RELEASE); });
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

bool RemoveHooks() {
  if (!g_hooks.hooked) return true;
  // One at a time, so that a hook whose bytes cannot be put back is named and
  // keeps its trampoline: the game still jumps through it.
  bool all_removed = true;
  size_t kept = 0;
  for (size_t i = 0; i < g_live_count; ++i) {
    const HookStatus status = HookEngineRemove(g_live[i].target);
    if (status == HookStatus::kOk || status == HookStatus::kNotCreated) continue;
    LogLine("hook %s: bytes not restored (%s); it stays", g_live[i].name, HookEngineStatusText(status));
    all_removed = false;
    g_live[kept++] = g_live[i];
  }
  g_live_count = kept;
  if (!all_removed) return false;
  HookOverrides& h = g_hooks;
  h.hooked = false;
  h.count_lines_hooked = false;
  h.screen_to_world_hooked = false;
  h.mouse_left_hooked = false;
  h.tile_override_on = false;
  h.suppress_mouse_left = false;
  h.shift_ctrl_override_on = false;
  // A thread already past a restored entry may still load these: it then takes
  // the system's or a neutral answer instead of a trampoline about to go.
  StoreOriginal(h.count_lines_original, CountLinesFn{});
  StoreOriginal(h.screen_to_world_original, ScreenToWorldFn{});
  StoreOriginal(h.mouse_left_original, MouseLeftFn{});
  StoreOriginal(h.set_balloon_primitive_original, SetBalloonPrimitiveFn{});
  StoreOriginal(h.do_primitive_original, DoPrimitiveFn{});
  StoreOriginal(h.show_build_error_original, ShowBuildErrorFn{});
  StoreOriginal(h.play_event_original, PlayEventFn{});
  StoreOriginal(h.pick_portal_original, PickPortalFn{});
  StoreOriginal(h.get_key_state_original, KeyStateFn{});
  StoreOriginal(h.get_async_key_state_original, KeyStateFn{});
  StoreOriginal(h.set_cursor_pos_original, SetCursorPosFn{});
  return true;
}

bool WaitForDetoursToLeave(uint32_t timeout_ms) {
  // A detour of this thread still on the stack never leaves while we wait.
  if (InHookedCall()) {
    LogLine("hooks: a detour is on the stack at unload");
    return false;
  }
  // A thread that took a patched entry just before the bytes went back may stand
  // between the jump and the detour's count (a relay in the trampoline block, the
  // detour's first instructions): nothing counts it yet. It is through within a
  // moment once it runs again, so the count must read 0 twice, a pause apart.
  const uint64_t start = HookTickMs();
  for (int quiet = 0; quiet < 2;) {
    if (g_in_flight.load() > 0) {
      quiet = 0;
      if (HookTickMs() - start >= timeout_ms) {
        LogLine("hooks: %d detours still running after %lu ms", static_cast<int>(g_in_flight.load()),
                static_cast<unsigned long>(timeout_ms));
        return false;
      }
      HookSleepMs(1);
      continue;
    }
    if (++quiet < 2) HookSleepMs(kQuietPauseMs);
  }
  // The trampolines go only now that no thread can be inside one.
  const HookStatus status = HookEngineUninitialize();
  if (status != HookStatus::kOk && status != HookStatus::kNotInitialized) {
    LogLine("hooks: engine not shut down (%s)", HookEngineStatusText(status));
    return false;
  }
  return true;
}

int32_t DetoursRunning() { return g_in_flight.load(); }
bool DetoursFaulted() { return Faulted(); }
uint32_t DetourFaultCode() { return g_fault_code.load(); }
void ResetDetourFault() {
  g_faulted.store(false);
  g_fault_code.store(0);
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
  const KeyStateFn original = LoadOriginal(g_hooks.get_async_key_state_original);
  return original != nullptr ? original(virtual_key) : SystemAsyncKeyState(virtual_key);
}

bool InHookedCall() { return __atomic_load_n(&g_hooks.depth, __ATOMIC_SEQ_CST) > 0; }

void LeaveHookedCall() { LowerDepth(); }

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

// Every detour: counted while it runs; after a fault, straight to the hooked
// function. The mod's own part runs under the guard.
uint32_t KR_GAME_THISCALL CountLinesDetour(uint32_t font, uint32_t text, int32_t length, uint32_t third) {
  CountedCall counted;
  const CountLinesFn original = LoadOriginal(g_hooks.count_lines_original);
  // Only the first text after the start: the later ones are the game's own.
  if (!Faulted() && g_hooks.capture_armed && g_hooks.captured_text.empty()) {
    ModWork("CountLinesDetour", [&] { CaptureText(text, length); });
  }
  return original != nullptr ? original(font, text, length, third) : 0;
}

int32_t KR_GAME_CDECL ScreenToWorldDetour(GameArg tile, GameArg point, uint32_t third) {
  CountedCall counted;
  const ScreenToWorldFn original = LoadOriginal(g_hooks.screen_to_world_original);
  const int32_t result = original != nullptr ? original(tile, point, third) : 0;
  if (!Faulted() && g_hooks.tile_override_on && tile != 0) {
    ModWork("ScreenToWorldDetour", [&] { WriteTileResult(tile, g_hooks.forced_tile_x, g_hooks.forced_tile_y); });
  }
  return result;
}

uint32_t KR_GAME_THISCALL MouseLeftDetour(uint32_t move_tool) {
  CountedCall counted;
  const MouseLeftFn original = LoadOriginal(g_hooks.mouse_left_original);
  if ((g_hooks.suppress_mouse_left && !Faulted()) || original == nullptr) return 0;
  return original(move_tool);
}

int32_t KR_GAME_THISCALL SetBalloonPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t operand) {
  CountedCall counted;
  const SetBalloonPrimitiveFn original = LoadOriginal(g_hooks.set_balloon_primitive_original);
  BalloonCapture capture{};
  if (!Faulted()) {
    ModWork("SetBalloonPrimitiveDetour",
            [&] { DetourCalls().read_balloon_primitive(object, frame, operand, &capture); });
  }
  const int32_t result = original != nullptr ? original(object, frame, operand) : 0;
  if (capture.valid != 0 && !Faulted()) {
    ModWork("SetBalloonPrimitiveDetour", [&] { DetourCalls().queue_balloon(capture); });
  }
  return result;
}

int32_t KR_GAME_THISCALL DoPrimitiveDetour(uint32_t object, uint32_t frame, uint32_t instruction) {
  CountedCall counted;
  const DoPrimitiveFn original = LoadOriginal(g_hooks.do_primitive_original);
  // A guarded read: the common case pays for no second guard.
  const int32_t opcode = Faulted() ? -1 : PrimitiveOpcode(instruction);
  // Before the game removes anything, while the object can still be read.
  if (opcode == kOpcodeRemoveObject) {
    ModWork("DoPrimitiveDetour", [&] { DetourCalls().on_object_removed(object, frame, instruction); });
  }
  const int32_t result = original != nullptr ? original(object, frame, instruction) : 0;
  if (opcode == kOpcodeCreateObject && !Faulted()) {
    ModWork("DoPrimitiveDetour", [&] { DetourCalls().on_sim_created(object, frame); });
  }
  return result;
}

int32_t KR_GAME_CDECL ShowBuildErrorDetour(int32_t code, int32_t value) {
  CountedCall counted;
  const ShowBuildErrorFn original = LoadOriginal(g_hooks.show_build_error_original);
  if (!Faulted()) ModWork("ShowBuildErrorDetour", [&] { DetourCalls().record_build_error(code, value); });
  return original != nullptr ? original(code, value) : 0;
}

int32_t KR_GAME_THISCALL PlayEventDetour(uint32_t sound_manager, uint32_t name, uint32_t object_id) {
  CountedCall counted;
  const PlayEventFn original = LoadOriginal(g_hooks.play_event_original);
  if (!Faulted()) {
    ModWork("PlayEventDetour", [&] { DetourCalls().on_sound_event(name, SoundObjectId(object_id)); });
  }
  return original != nullptr ? original(sound_manager, name, object_id) : 0;
}

// Not counted in the depth: it only answers, and never calls into the narrator.
int32_t KR_GAME_THISCALL PickPortalDetour(uint32_t object) {
  InFlight running;
  const PickPortalFn original = LoadOriginal(g_hooks.pick_portal_original);
  if (g_hooks.forced_portal >= 0 && !Faulted()) return g_hooks.forced_portal;
  return original != nullptr ? original(object) : -1;
}

// The key-state detours run on any thread.
int16_t KR_SYSTEM_API GetKeyStateDetour(int32_t virtual_key) {
  InFlight running;
  int16_t answer = 0;
  bool answered = false;
  if (!Faulted()) ModWork("GetKeyStateDetour", [&] { answered = KeyStateOverride(g_hooks, virtual_key, &answer); });
  if (answered && !Faulted()) return answer;
  const KeyStateFn original = LoadOriginal(g_hooks.get_key_state_original);
  return original != nullptr ? original(virtual_key) : SystemKeyState(virtual_key);
}

int16_t KR_SYSTEM_API GetAsyncKeyStateDetour(int32_t virtual_key) {
  InFlight running;
  int16_t answer = 0;
  bool answered = false;
  if (!Faulted()) {
    ModWork("GetAsyncKeyStateDetour",
            [&] { answered = AsyncKeyStateOverride(g_hooks, virtual_key, HookTickMs(), &answer); });
  }
  if (answered && !Faulted()) return answer;
  const KeyStateFn original = LoadOriginal(g_hooks.get_async_key_state_original);
  return original != nullptr ? original(virtual_key) : SystemAsyncKeyState(virtual_key);
}

int32_t KR_SYSTEM_API SetCursorPosDetour(int32_t x, int32_t y) {
  InFlight running;
  if (Faulted()) {
    const SetCursorPosFn original = LoadOriginal(g_hooks.set_cursor_pos_original);
    return original != nullptr ? original(x, y) : 1;
  }
  ModWork("SetCursorPosDetour", [&] { LogVerbose("blocked SetCursorPos(%d, %d)", x, y); });
  return 1;
}
