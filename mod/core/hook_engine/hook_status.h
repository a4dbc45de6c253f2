// What every step of the hook engine answers: the engine's calls, the trampoline
// builder's plan and the platform's export lookup.
#pragma once

#include <cstdint>

enum class HookStatus : uint8_t {
  kOk,
  kAlreadyInitialized,
  kNotInitialized,
  kAlreadyCreated,      // the target, or bytes it would replace, are hooked already
  kNotCreated,
  kEnabled,             // enable of a hook that is enabled
  kDisabled,            // disable of a hook that is disabled
  kNotExecutable,       // the target is not in executable memory
  kUnsupportedInstruction,
  kFunctionTooShort,    // a return, jump or trap inside the first 5 bytes
  kBranchIntoPatch,     // a moved branch lands inside the replaced bytes
  kOutOfRange,          // a moved reference cannot reach its target from the trampoline
  kMemoryAlloc,         // no trampoline memory (within 2 GiB of the target in x86-64)
  kMemoryProtect,       // the target's bytes could not be made writable
  kModuleNotFound,
  kFunctionNotFound,
  kInvalidArgument,
  kBranchBackIntoPatch,  // a branch further on in the function lands inside the replaced bytes
  kReadsOwnAddress,      // a call to the next instruction: the function takes its own address
  kEngineBusy,           // the engine's lock stayed taken for 2 s (a fault left it held)
};
