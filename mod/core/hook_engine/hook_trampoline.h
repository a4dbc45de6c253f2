// Computes, from a function's first bytes and the addresses involved, the bytes
// that hook it: the jump written over the function and the trampoline that runs
// the replaced instructions elsewhere and jumps back. Touches no memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hook_status.h"
#include "x86_decode.h"

constexpr size_t kHookJumpSize = 5;
constexpr size_t kHookMaxPatch = kHookJumpSize - 1 + kX86MaxInstruction;
constexpr size_t kHookMaxMoved = kHookJumpSize;  // instructions that start inside the first 5 bytes
// Worst case in x86-64: five moved instructions in their 16-byte absolute forms, a
// 14-byte jump back and a 14-byte relay.
constexpr size_t kHookSlotSize = 128;
// How far past the replaced bytes a function is scanned, up to its first return,
// for relative branches back into them.
constexpr size_t kHookScanLength = 512;

struct HookPlan {
  uint8_t patch_length = 0;                // bytes replaced at the target: whole instructions, at least 5
  uint8_t original[kHookMaxPatch] = {};    // what they were
  uint8_t patch[kHookMaxPatch] = {};       // jmp rel32 to the detour or the relay, int3 over the rest
  uint8_t slot[kHookSlotSize] = {};        // the trampoline, then the relay when there is one
  uint8_t trampoline_length = 0;           // the moved instructions and the jump back
  uint8_t slot_length = 0;                 // all bytes of slot in use
  bool has_back_jump = false;              // false when the last moved instruction never falls through
  uint8_t back_jump_offset = 0;
  uint8_t moved_count = 0;
  uint8_t moved_from[kHookMaxMoved] = {};  // offset of each moved instruction in the target
  uint8_t moved_to[kHookMaxMoved] = {};    // and in the slot
};

// code[0..available) are the target's first bytes as they are now (as many as
// can be read, up to the replaced bytes plus kHookScanLength). In x86-64 a
// relative reference that no longer reaches with 32 bits is rewritten in an
// absolute form (jumps, calls, conditional jumps) or refused (memory operands);
// the detour is reached through a relay in the slot when it is beyond 2 GiB.
HookStatus PlanHook(X86Mode mode, const uint8_t* code, size_t available, uint64_t target, uint64_t detour,
                    uint64_t slot, HookPlan* plan);
