/*
 * Checks PlanHook, which works from a copy of a function's first bytes, the mode, and the target,
 * detour and slot addresses to produce the patch, the trampoline with any relay, and the saved
 * original bytes, or else refuses with a status. Table rows go through ExpectPlans and are
 * compared as hex text, so a failing row prints its name and both byte strings. The other tests
 * cover the map of moved instructions, the refusals, the scan for branches back into the replaced
 * bytes and the check on 32-bit addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "mod/core/hook_engine/hook_trampoline.h"
#include "mod/core/hook_engine/tests/hook_plan_cases.h"
#include "mod/core/hook_engine/tests/hook_test_bytes.h"

namespace {

using namespace hook_cases;

// The patch is a 5-byte jmp rel32, padded with CC to the end of the last instruction it covers;
// the trampoline holds those instructions and then a jump back. In the first row the patch's
// displacement is 0x6B001000 - (0x7E411000 + 5) = 0xECBEFFFB, stored low byte first, and the jump
// back at slot offset 5 gives 0x7E411005 - 0x1000000A = 0x6E410FFB. The import thunk's absolute
// jump is copied unchanged and gets no jump back.
TEST(HookTrampoline, SystemLibraryPrologues32) {
  const PlanCase cases[] = {
      {"mov edi,edi; push ebp; mov ebp,esp", k32, 0x7E411000, kDetour32, kSlot32, "8B FF 55 8B EC 83 EC 10",
       "E9 FB FF BE EC", "8B FF 55 8B EC E9 FB 0F 41 6E"},
      {"push ebp; mov ebp,esp; sub esp,imm8", k32, 0x7E412000, kDetour32, kSlot32, "55 8B EC 83 EC 10 56 57",
       "E9 FB EF BE EC CC", "55 8B EC 83 EC 10 E9 FB 1F 41 6E"},
      {"push ebp; mov ebp,esp; sub esp,imm32", k32, 0x7E413000, kDetour32, kSlot32,
       "55 8B EC 81 EC 00 01 00 00 53", "E9 FB DF BE EC CC CC CC CC",
       "55 8B EC 81 EC 00 01 00 00 E9 FB 2F 41 6E"},
      {"mov eax,fs:[0]", k32, 0x7E414000, kDetour32, kSlot32, "64 A1 00 00 00 00 50 89", "E9 FB CF BE EC CC",
       "64 A1 00 00 00 00 E9 FB 3F 41 6E"},
      {"jmp [abs32] import thunk: copied, no jump back", k32, 0x7E416000, kDetour32, kSlot32,
       "FF 25 04 50 41 7E CC CC", "E9 FB AF BE EC CC", "FF 25 04 50 41 7E"},
  };
  ExpectPlans(cases, sizeof cases / sizeof cases[0]);
}

// A moved rel32 branch is recomputed from its new end in the slot so that it reaches the same
// address: the call at 0x590080 targets 0x590085 + 0x4FE7B = 0x5DFF00, and when copied to
// 0x10000000 it needs 0x5DFF00 - 0x10000005 = 0xF05DFEFB.
TEST(HookTrampoline, RelativeBranchesAreRetargeted32) {
  const PlanCase cases[] = {
      // call rel32 first, as in the game's CurrentLevel: the call still reaches 0x5DFF00
      {"call rel32", k32, 0x590080, kDetour32, kSlot32, "E8 7B FE 04 00 85 C0 B9", "E9 7B 0F A7 6A",
       "E8 FB FE 5D F0 E9 7B 00 59 F0"},
      // test ecx,ecx; jz +8 (widened to jz rel32); call helper at 0x401100
      {"short jcc widened and call", k32, 0x401000, kDetour32, kSlot32,
       "85 C9 74 08 E8 F7 00 00 00 40 C3 90 B8 2A 00 00 00 C3", "E9 FB FF BF 6A CC CC CC CC",
       "85 C9 0F 84 04 10 40 F0 E8 F3 10 40 F0 E9 F7 0F 40 F0"},
      // a function hooked by someone else already: their jump is kept, ours goes first
      {"jmp rel32 of an earlier hook", k32, 0x7E415000, kDetour32, kSlot32, "E9 FB AF BE ED 90 90 90",
       "E9 FB BF BE EC", "E9 FB FF FF 5B"},
  };
  ExpectPlans(cases, sizeof cases / sizeof cases[0]);
}

// The relay follows the trampoline in the slot: in the second row the trampoline is 5 bytes plus a
// 5-byte jump back, so the patch aims at kSlot64 + 10, a displacement of 0x7FF81230000A -
// 0x7FF812340005 = 0xFFFC0005. A moved RIP operand gains target minus slot, 0x40000, so
// [rip+1000h] becomes [rip+41000h].
TEST(HookTrampoline, SystemLibraryPrologues64) {
  // The detour is beyond 2 GiB of the function, so the patch jumps to a relay
  // (jmp [rip+0] and the address) behind the trampoline.
  const PlanCase cases[] = {
      {"sub rsp,28h; mov rax,[rip+1000h]", k64, kTarget64, kDetour64, kSlot64,
       "48 83 EC 28 48 8B 05 00 10 00 00 90", "E9 0B 00 FC FF CC CC CC CC CC CC",
       "48 83 EC 28 48 8B 05 00 10 04 00 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"mov [rsp+8],rbx", k64, kTarget64, kDetour64, kSlot64, "48 89 5C 24 08 57 48 83", "E9 05 00 FC FF",
       "48 89 5C 24 08 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"push rbx; sub rsp,20h", k64, kTarget64, kDetour64, kSlot64, "40 53 48 83 EC 20 8B D9", "E9 06 00 FC FF CC",
       "40 53 48 83 EC 20 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"mov r11,rsp; mov [r11+8],rbx", k64, kTarget64, kDetour64, kSlot64, "4C 8B DC 49 89 5B 08 49",
       "E9 07 00 FC FF CC CC", "4C 8B DC 49 89 5B 08 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"jmp [rip+x] import thunk", k64, kTarget64, kDetour64, kSlot64, "FF 25 F2 0F 00 00 CC CC", "E9 01 00 FC FF CC",
       "FF 25 F2 0F 04 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"lea rax,[rip-7] (its own start)", k64, kTarget64, kDetour64, kSlot64, "48 8D 05 F9 FF FF FF C3",
       "E9 07 00 FC FF CC CC", "48 8D 05 F9 FF 03 00 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00"},
      {"detour within reach: no relay", k64, kTarget64, kNearDetour64, kSlot64, "48 89 5C 24 08 57 48 83",
       "E9 FB FF 0B 00", "48 89 5C 24 08 E9 FB FF 03 00"},
  };
  ExpectPlans(cases, sizeof cases / sizeof cases[0]);
}

// kFarSlot64 lies more than 2 GiB from the target, so branches leaving the trampoline become jmp
// [rip+0] followed by the 8-byte address; in the jmp rel32 row that address is 0x7FF812340005 +
// 0x100 = 0x7FF812340105. The patch still jumps straight to the nearby detour, so no relay is
// added.
TEST(HookTrampoline, AbsoluteFormsWhenTheTrampolineIsFar64) {
  const PlanCase cases[] = {
      {"jmp rel32", k64, kTarget64, kNearDetour64, kFarSlot64, "E9 00 01 00 00 CC CC CC", "E9 FB FF 0B 00",
       "FF 25 00 00 00 00 05 01 34 12 F8 7F 00 00"},
      {"jz: the opposite condition skips an absolute jump", k64, kTarget64, kNearDetour64, kFarSlot64,
       "85 C9 74 10 90 90 90 90", "E9 FB FF 0B 00",
       "85 C9 75 0E FF 25 00 00 00 00 14 00 34 12 F8 7F 00 00 90 FF 25 00 00 00 00 05 00 34 12 F8 7F 00 00"},
      {"call rel32: call [rip+2] over the address", k64, kTarget64, kNearDetour64, kFarSlot64,
       "E8 00 02 00 00 90 90 90", "E9 FB FF 0B 00",
       "FF 15 02 00 00 00 EB 08 05 02 34 12 F8 7F 00 00 FF 25 00 00 00 00 05 00 34 12 F8 7F 00 00"},
  };
  ExpectPlans(cases, sizeof cases / sizeof cases[0]);
}

TEST(HookTrampoline, MovedInstructionsAreMapped) {
  // test ecx,ecx (0 -> 0); jz short (2 -> 2, widened to 6 bytes); call (4 -> 8)
  const std::vector<uint8_t> code = HexBytes("85 C9 74 08 E8 F7 00 00 00 40 C3");
  HookPlan plan;
  ASSERT_EQ(PlanHook(k32, code.data(), code.size(), 0x401000, kDetour32, kSlot32, &plan), HookStatus::kOk);
  ASSERT_EQ(plan.moved_count, 3);
  EXPECT_EQ(plan.moved_from[0], 0);
  EXPECT_EQ(plan.moved_to[0], 0);
  EXPECT_EQ(plan.moved_from[1], 2);
  EXPECT_EQ(plan.moved_to[1], 2);
  EXPECT_EQ(plan.moved_from[2], 4);
  EXPECT_EQ(plan.moved_to[2], 8);
  EXPECT_TRUE(plan.has_back_jump);
  // The back jump follows the call, which was moved to 8 and is 5 bytes long, so it starts at 13;
  // its own 5 bytes make the trampoline 18 long. The window covers 9 original bytes (2 + 2 + 5),
  // the first sum to reach 5.
  EXPECT_EQ(plan.back_jump_offset, 13);
  EXPECT_EQ(plan.trampoline_length, 18);
}

TEST(HookTrampoline, RefusesWithoutPatching) {
  // Every row must be refused. Too short: a return, a jump away or padding comes within the first
  // 5 bytes. Unsupported: an opcode the planner does not take, a loop with no wider form, or code
  // that ends inside the window. kBranchIntoPatch: a branch in the window lands in the window.
  // kBranchBackIntoPatch: a later branch lands back in it. kReadsOwnAddress: a call $+5.
  // kOutOfRange: a RIP operand that a far slot cannot reach.
  const struct {
    const char* name;
    X86Mode mode;
    uint64_t slot;
    const char* code;
    HookStatus status;
  } cases[] = {
      {"ret", k32, kSlot32, "C3 CC CC CC CC CC", HookStatus::kFunctionTooShort},
      {"ret 10h (cGrassTool::MouseUp)", k32, kSlot32, "C2 10 00 CC CC CC", HookStatus::kFunctionTooShort},
      {"xor eax,eax; ret", k32, kSlot32, "33 C0 C3 CC CC CC", HookStatus::kFunctionTooShort},
      {"short jmp away", k32, kSlot32, "EB 10 90 90 90 90", HookStatus::kFunctionTooShort},
      {"jmp eax after a push", k32, kSlot32, "50 FF E0 90 90 90", HookStatus::kFunctionTooShort},
      {"int3 padding", k32, kSlot32, "CC CC CC CC CC CC", HookStatus::kFunctionTooShort},
      {"ud2", k64, kSlot64, "0F 0B 90 90 90 90", HookStatus::kFunctionTooShort},
      {"x64 ret", k64, kSlot64, "C3", HookStatus::kFunctionTooShort},
      {"unknown opcode first", k32, kSlot32, "D6 90 90 90 90 90", HookStatus::kUnsupportedInstruction},
      {"unknown opcode second", k32, kSlot32, "55 0F 04 90 90 90", HookStatus::kUnsupportedInstruction},
      {"no x86-64 push es", k64, kSlot64, "06 90 90 90 90 90", HookStatus::kUnsupportedInstruction},
      {"VEX in the window", k64, kSlot64, "C5 F8 77 90 90 90", HookStatus::kUnsupportedInstruction},
      {"loop cannot be widened", k32, kSlot32, "90 E2 10 90 90 90", HookStatus::kUnsupportedInstruction},
      {"code ends inside the window", k32, kSlot32, "55 8B EC", HookStatus::kUnsupportedInstruction},
      {"nothing readable", k32, kSlot32, "", HookStatus::kUnsupportedInstruction},
      {"jz back into the window", k32, kSlot32, "31 C0 74 FD 90 90", HookStatus::kBranchIntoPatch},
      {"jnz to the function's start", k32, kSlot32, "90 90 75 FC 90 90", HookStatus::kBranchIntoPatch},
      {"loop back into the patch (xor; inc; cmp; jl)", k32, kSlot32, "33 C0 40 83 F8 0A 7C FA C3",
       HookStatus::kBranchBackIntoPatch},
      {"jmp rel32 back to the start after a forward jcc", k32, kSlot32,
       "55 8B EC 85 C0 74 05 E9 F4 FF FF FF 5D C3", HookStatus::kBranchBackIntoPatch},
      {"x64 loop back into the patch", k64, kSlot64, "31 C0 FF C0 83 F8 0A 7C F9 C3",
       HookStatus::kBranchBackIntoPatch},
      {"call $+5; pop eax", k32, kSlot32, "E8 00 00 00 00 58 C3", HookStatus::kReadsOwnAddress},
      {"x64 call $+5; pop rax", k64, kSlot64, "E8 00 00 00 00 58 C3", HookStatus::kReadsOwnAddress},
      {"call $+5 after a push", k32, kSlot32, "55 E8 00 00 00 00 5D C3", HookStatus::kReadsOwnAddress},
      {"rip operand out of reach of a far trampoline", k64, kFarSlot64, "48 8B 05 00 10 00 00",
       HookStatus::kOutOfRange},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.code);
    // Addresses follow the mode, since a 32-bit plan only accepts 32-bit addresses.
    const uint64_t target = c.mode == k32 ? 0x401000 : kTarget64;
    const uint64_t detour = c.mode == k32 ? kDetour32 : kDetour64;
    HookPlan plan;
    EXPECT_EQ(PlanHook(c.mode, code.data(), code.size(), target, detour, c.slot, &plan), c.status) << c.name;
  }
}

// Branches further on are looked at up to the first return only, and only those
// landing inside the replaced bytes count.
TEST(HookTrampoline, TheScanForBranchesBackStopsAtTheFirstReturn) {
  // Every row begins with the same five bytes, which form the window. In the row for the first
  // byte after the patch, the jz at offset 5 ends at 7, and its -2 lands on 5, just outside. In
  // the row for a branch back before the return, the jnz ends at 7, and its -7 lands on 0.
  const struct {
    const char* name;
    const char* code;
    HookStatus status;
  } cases[] = {
      {"loop back past the patch", "55 8B EC 6A FF 90 40 75 FD 5D C3", HookStatus::kOk},
      {"branch back after the first return", "55 8B EC 6A FF 5D C3 EB F7", HookStatus::kOk},
      {"branch back before the return", "55 8B EC 6A FF 75 F9 5D C3", HookStatus::kBranchBackIntoPatch},
      {"onto the first byte after the patch", "55 8B EC 6A FF 74 FE C3", HookStatus::kOk},
      {"undecodable bytes end the scan", "55 8B EC 6A FF D6 75 F7 C3", HookStatus::kOk},
      {"call into the patch further on", "55 8B EC 6A FF E8 F6 FF FF FF C3", HookStatus::kBranchBackIntoPatch},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.code);
    HookPlan plan;
    EXPECT_EQ(PlanHook(k32, code.data(), code.size(), 0x401000, kDetour32, kSlot32, &plan), c.status) << c.name;
  }
  // A jump back to the start placed just inside, or just beyond, the scanned bytes.
  for (const bool inside : {true, false}) {
    // When inside is true the jump starts at offset kHookScanLength and must be found; otherwise
    // it starts at 5 + kHookScanLength, beyond the scan, and the plan goes ahead.
    std::vector<uint8_t> code = HexBytes("55 8B EC 6A FF");
    code.resize(inside ? kHookScanLength : 5 + kHookScanLength, 0x90);
    // The jmp placed at offset size ends at size + 5, so a displacement of minus that lands on
    // offset 0, the function's start.
    const uint32_t rel = 0u - static_cast<uint32_t>(code.size() + 5);
    code.push_back(0xE9);
    for (int i = 0; i < 4; ++i) code.push_back(static_cast<uint8_t>(rel >> (8 * i)));
    HookPlan plan;
    EXPECT_EQ(PlanHook(k32, code.data(), code.size(), 0x401000, kDetour32, kSlot32, &plan),
              inside ? HookStatus::kBranchBackIntoPatch : HookStatus::kOk)
        << (inside ? "inside" : "beyond");
  }
}

TEST(HookTrampoline, ThirtyTwoBitAddressesOnlyIn32BitMode) {
  const std::vector<uint8_t> code = HexBytes("55 8B EC 6A FF");
  HookPlan plan;
  // Only the detour differs between the two calls: kDetour64 lies above 4 GiB, which makes a
  // 32-bit plan fail with kInvalidArgument.
  EXPECT_EQ(PlanHook(k32, code.data(), code.size(), 0x401000, kDetour64, kSlot32, &plan), HookStatus::kInvalidArgument);
  EXPECT_EQ(PlanHook(k32, code.data(), code.size(), 0x401000, kDetour32, kSlot32, &plan), HookStatus::kOk);
}

}  // namespace
