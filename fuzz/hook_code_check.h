// One fuzz input for the instruction decoder and the trampoline builder, checked
// against what must hold whatever the bytes are. Shared by the fuzz target and the
// native replay of its corpus.
//
// Input: byte 0 chooses the mode (bit 0) and where the trampoline and the detour
// lie (bits 1-3); the rest is code.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "mod/core/hook_engine/hook_trampoline.h"
#include "mod/core/hook_engine/x86_decode.h"

namespace hook_fuzz {

inline uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t Load64(const uint8_t* p) { return Load32(p) | static_cast<uint64_t>(Load32(p + 4)) << 32; }

inline uint64_t Wrap(X86Mode mode, uint64_t a) { return mode == X86Mode::kX86 ? a & 0xFFFFFFFFu : a; }

// Where control goes from a jump at slot[at] that the builder emitted: jmp rel32
// or jmp [rip+0] with the address behind it. 0 when it is neither.
inline uint64_t JumpDestination(X86Mode mode, const uint8_t* slot, size_t at, size_t length, uint64_t slot_address) {
  if (at + 5 <= length && slot[at] == 0xE9) {
    return Wrap(mode, slot_address + at + 5 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(
                                                Load32(slot + at + 1)))));
  }
  if (at + 14 <= length && slot[at] == 0xFF && slot[at + 1] == 0x25 && Load32(slot + at + 2) == 0) {
    return Load64(slot + at + 6);
  }
  return 0;
}

// Empty when every rule holds, else the first rule broken.
inline std::string CheckHookCode(const uint8_t* data, size_t size) {
  if (size < 1) return "";
  const X86Mode mode = (data[0] & 1) != 0 ? X86Mode::kX64 : X86Mode::kX86;
  const uint8_t* code = data + 1;
  const size_t available = size - 1;

  // The decoder, at every start: lengths within bounds and decided by the bytes of
  // the instruction alone.
  for (size_t start = 0; start < available && start < 32; ++start) {
    X86Instruction ins;
    if (!DecodeX86(code + start, available - start, mode, &ins)) continue;
    if (ins.length == 0 || ins.length > kX86MaxInstruction || ins.length > available - start) return "length";
    if (ins.rip_relative && (mode != X86Mode::kX64 || ins.disp_position + 4u > ins.length)) return "rip disp";
    X86Instruction again;
    if (!DecodeX86(code + start, ins.length, mode, &again) || again.length != ins.length) return "not self-contained";
    if (DecodeX86(code + start, ins.length - 1u, mode, &again)) return "decoded from a cut instruction";
  }

  // The builder: places chosen so that both the rel32 and the absolute forms occur.
  uint64_t target, slot, detour;
  if (mode == X86Mode::kX86) {
    target = 0x00401000;
    slot = (data[0] & 2) != 0 ? 0x10000000 : 0xFFFF0000;
    detour = (data[0] & 4) != 0 ? 0x6B001000 : 0x00400010;
  } else {
    target = 0x7FF812340000;
    slot = (data[0] & 2) != 0 ? 0x7FF812300000 : 0x10000000;
    detour = (data[0] & 4) != 0 ? 0x140001000 : 0x7FF812400000;
  }
  HookPlan plan;
  const HookStatus status = PlanHook(mode, code, available, target, detour, slot, &plan);
  if (status != HookStatus::kOk) return "";

  if (plan.patch_length < kHookJumpSize || plan.patch_length > kHookMaxPatch) return "patch length";
  if (std::memcmp(plan.original, code, plan.patch_length) != 0) return "original bytes";
  if (plan.patch[0] != 0xE9) return "patch jump";
  for (size_t i = kHookJumpSize; i < plan.patch_length; ++i) {
    if (plan.patch[i] != 0xCC) return "patch padding";
  }
  const uint64_t jump_to =
      Wrap(mode, target + 5 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Load32(plan.patch + 1)))));
  if (jump_to != detour) {
    // then through the relay behind the trampoline
    if (jump_to < slot + plan.trampoline_length || jump_to >= slot + plan.slot_length) return "patch target";
    if (JumpDestination(mode, plan.slot, jump_to - slot, plan.slot_length, slot) != detour) return "relay";
  }
  if (plan.trampoline_length > plan.slot_length || plan.slot_length > kHookSlotSize) return "slot length";
  if (plan.moved_count == 0 || plan.moved_from[0] != 0 || plan.moved_to[0] != 0) return "first moved";

  for (size_t i = 0; i < plan.moved_count; ++i) {
    if (i > 0 && (plan.moved_from[i] <= plan.moved_from[i - 1] || plan.moved_to[i] <= plan.moved_to[i - 1])) {
      return "moved order";
    }
    if (plan.moved_from[i] >= kHookJumpSize) return "moved beyond the window";
    X86Instruction old_ins, new_ins;
    if (!DecodeX86(code + plan.moved_from[i], available - plan.moved_from[i], mode, &old_ins)) return "old decode";
    const size_t at = plan.moved_to[i];
    const uint64_t old_next = Wrap(mode, target + plan.moved_from[i] + old_ins.length);
    const uint64_t dest = Wrap(mode, old_next + static_cast<uint64_t>(static_cast<int64_t>(old_ins.branch_offset)));
    if (!DecodeX86(plan.slot + at, plan.trampoline_length - at, mode, &new_ins)) return "moved does not decode";
    const uint64_t new_next = Wrap(mode, slot + at + new_ins.length);
    switch (old_ins.flow) {
      case X86Flow::kJumpRel:
      case X86Flow::kCallRel:
      case X86Flow::kJccRel: {
        uint64_t reached = 0;
        if (new_ins.flow == old_ins.flow && new_ins.length >= 5) {
          reached = Wrap(mode, new_next + static_cast<uint64_t>(static_cast<int64_t>(new_ins.branch_offset)));
          if (old_ins.flow == X86Flow::kJccRel && new_ins.condition != old_ins.condition) return "jcc condition";
        } else if (old_ins.flow == X86Flow::kJccRel && new_ins.flow == X86Flow::kJccRel) {
          // the opposite condition over an absolute jump
          if (new_ins.condition != (old_ins.condition ^ 1) || new_ins.branch_offset != 14) return "jcc skip";
          reached = JumpDestination(mode, plan.slot, at + 2, plan.trampoline_length, slot);
        } else if (old_ins.flow == X86Flow::kJumpRel) {
          reached = JumpDestination(mode, plan.slot, at, plan.trampoline_length, slot);
        } else if (old_ins.flow == X86Flow::kCallRel && at + 16 <= plan.trampoline_length &&
                   std::memcmp(plan.slot + at, "\xFF\x15\x02\x00\x00\x00\xEB\x08", 8) == 0) {
          reached = Load64(plan.slot + at + 8);
        }
        if (reached != dest) return "branch re-aimed wrongly";
        break;
      }
      default:
        if (new_ins.length != old_ins.length) return "copied length";
        if (old_ins.rip_relative) {
          const uint8_t* o = code + plan.moved_from[i];
          const uint8_t* n = plan.slot + at;
          const size_t d = old_ins.disp_position;
          if (std::memcmp(o, n, d) != 0 || std::memcmp(o + d + 4, n + d + 4, old_ins.length - d - 4) != 0) {
            return "rip instruction changed beyond its displacement";
          }
          const uint64_t old_ref = old_next + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Load32(o + d))));
          const uint64_t new_ref = new_next + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Load32(n + d))));
          if (old_ref != new_ref) return "rip operand re-aimed wrongly";
        } else if (std::memcmp(code + plan.moved_from[i], plan.slot + at, old_ins.length) != 0) {
          return "copied bytes";
        }
        break;
    }
  }
  if (plan.has_back_jump &&
      JumpDestination(mode, plan.slot, plan.back_jump_offset, plan.trampoline_length, slot) !=
          Wrap(mode, target + plan.patch_length)) {
    return "jump back";
  }
  return "";
}

}  // namespace hook_fuzz
