// Planned hooks as tables: the function's first bytes, the patch and the trampoline
// expected for them. Shared by the engine's tests and the game hooks' tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mod/core/hook_engine/hook_trampoline.h"
#include "mod/core/hook_engine/tests/hook_test_bytes.h"

namespace hook_cases {

inline constexpr X86Mode k32 = X86Mode::kX86;
inline constexpr X86Mode k64 = X86Mode::kX64;

// 32-bit: trampolines in a block at 0x10000000, detours in a library at 0x6B001000.
inline constexpr uint64_t kSlot32 = 0x10000000;
inline constexpr uint64_t kDetour32 = 0x6B001000;
// 64-bit: a system function, a block 256 KiB below it, a detour in the program
// image (beyond 2 GiB) or one nearby.
inline constexpr uint64_t kTarget64 = 0x7FF812340000;
inline constexpr uint64_t kSlot64 = 0x7FF812300000;
inline constexpr uint64_t kFarSlot64 = 0x10000000;
inline constexpr uint64_t kDetour64 = 0x140001000;
inline constexpr uint64_t kNearDetour64 = 0x7FF812400000;

struct PlanCase {
  const char* name;
  X86Mode mode;
  uint64_t target, detour, slot;
  const char* code;   // the function's first bytes as found
  const char* patch;  // written over them
  const char* slot_bytes;  // the trampoline, then the relay when the detour is far
};

inline void ExpectPlans(const PlanCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const PlanCase& c = cases[i];
    const std::vector<uint8_t> code = HexBytes(c.code);
    HookPlan plan;
    ASSERT_EQ(PlanHook(c.mode, code.data(), code.size(), c.target, c.detour, c.slot, &plan), HookStatus::kOk)
        << c.name;
    EXPECT_EQ(HexText(plan.patch, plan.patch_length), c.patch) << c.name;
    EXPECT_EQ(HexText(plan.slot, plan.slot_length), c.slot_bytes) << c.name;
    EXPECT_EQ(HexText(plan.original, plan.patch_length), HexText(code.data(), plan.patch_length)) << c.name;
  }
}

}  // namespace hook_cases
