// The hook engine: puts a detour in front of a function of this process by
// replacing the function's first whole instructions (at least 5 bytes) with a jump,
// and builds a trampoline through which the detour calls the function unchanged.
//
// Use:
//   HookEngineInitialize();
//   HookEngineCreate(target, detour, &original);  // original: the trampoline
//   HookEngineEnable(target);                      // or kHookAll
//   ... the detour calls the function through original ...
//   HookEngineDisable(kHookAll); HookEngineUninitialize();
//
// Creating reads and plans only; the target's bytes change on enable and are put
// back exactly on disable, remove and uninitialise. Other threads of the process
// are suspended while bytes are written, and any thread standing on moved bytes is
// moved with them. Refused with a status and left untouched: code it cannot decode,
// a function that returns or jumps away within its first 5 bytes, one that takes
// its own address there (call to the next instruction), and one with a relative
// branch into the replaced bytes, whether among them or further on up to its
// first return (at most kHookScanLength bytes are looked at).
// Addresses are plain numbers: the engine reads and writes memory only through the
// platform functions of hook_platform.h.
#pragma once

#include <cstdint>

#include "hook_status.h"

// Enable and disable take this for every created hook.
constexpr uintptr_t kHookAll = 0;

HookStatus HookEngineInitialize();
// Disables and removes every hook and frees the trampolines.
HookStatus HookEngineUninitialize();

// Plans the hook and writes its trampoline; *original receives the trampoline's
// address (before any enable), through which the detour calls the target.
HookStatus HookEngineCreate(uintptr_t target, uintptr_t detour, uintptr_t* original);
// The same for an exported function of a module already loaded in the process
// (e.g. "user32", "GetKeyState"); *target_out, when given, receives its address.
HookStatus HookEngineCreateApi(const char* module, const char* function, uintptr_t detour, uintptr_t* original,
                               uintptr_t* target_out = nullptr);

// One hook, or kHookAll (then only the hooks not yet in that state are changed,
// all together, and kOk is returned also when there was nothing to change).
HookStatus HookEngineEnable(uintptr_t target);
HookStatus HookEngineDisable(uintptr_t target);
// Disables the hook when enabled and forgets it. Its trampoline stays, unused,
// until uninitialise: a thread may still run in it. Uninitialise frees every
// trampoline; the caller calls it only once no thread can be inside one.
HookStatus HookEngineRemove(uintptr_t target);

// A short English text for the log ("ok", "unsupported instruction", ...).
const char* HookEngineStatusText(HookStatus status);

// Typed forms for function pointers.
template <class Fn>
HookStatus HookEngineCreateFunction(uintptr_t target, Fn* detour, Fn** original) {
  uintptr_t trampoline = 0;
  const HookStatus status = HookEngineCreate(target, reinterpret_cast<uintptr_t>(detour), &trampoline);
  if (status == HookStatus::kOk) *original = reinterpret_cast<Fn*>(trampoline);
  return status;
}

template <class Fn>
HookStatus HookEngineCreateApiFunction(const char* module, const char* function, Fn* detour, Fn** original,
                                       uintptr_t* target_out = nullptr) {
  uintptr_t trampoline = 0;
  const HookStatus status =
      HookEngineCreateApi(module, function, reinterpret_cast<uintptr_t>(detour), &trampoline, target_out);
  if (status == HookStatus::kOk) *original = reinterpret_cast<Fn*>(trampoline);
  return status;
}
