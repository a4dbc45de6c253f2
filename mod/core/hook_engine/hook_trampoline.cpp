/*
 * Plans a hook without touching memory: it decodes the target's first instructions until at least
 * five bytes are covered and re-emits each into the plan's slot through an Emitter, which knows
 * the slot's run-time address. Relative jumps, calls and conditional jumps are re-aimed at their
 * original destinations, and rip-relative operands get new displacements. Then come the checks
 * that no branch lands inside the replaced bytes, a jump back to the first kept instruction, and a
 * relay when the detour is out of rel32 reach. Last, the patch is filled: a jmp rel32 and int3
 * padding.
 */
#include "hook_trampoline.h"

#include <cstring>

namespace {

// Writes into a fixed buffer while tracking the address each byte will run at; writes past
// capacity are dropped and set overflow, so callers check once after a sequence.
struct Emitter {
  uint8_t* buffer;
  size_t capacity;
  size_t pos;
  uint64_t base;  // address of buffer[0]
  X86Mode mode;
  bool overflow;
};

// In 32-bit mode addresses wrap like eip, so 0xFFFFFFFE + 5 becomes 3; this is also why the
// absolute forms below are never emitted in that mode.
uint64_t Wrap(X86Mode mode, uint64_t address) { return mode == X86Mode::kX86 ? address & 0xFFFFFFFFu : address; }

// 32-bit code reaches every address; x86-64 only within a signed 32-bit distance.
bool Reaches(X86Mode mode, uint64_t from_next, uint64_t dest) {
  if (mode == X86Mode::kX86) return true;
  // The unsigned difference read as signed gives the distance in either direction, e.g. dest
  // 0x1000 from 0x2000 is -0x1000.
  const int64_t distance = static_cast<int64_t>(dest - from_next);
  return distance >= INT32_MIN && distance <= INT32_MAX;
}

uint64_t Here(const Emitter& e) { return Wrap(e.mode, e.base + e.pos); }

void Put8(Emitter& e, uint8_t v) {
  if (e.pos >= e.capacity) {
    e.overflow = true;
    return;
  }
  e.buffer[e.pos++] = v;
}

void Put32(Emitter& e, uint32_t v) {
  for (int i = 0; i < 4; ++i) Put8(e, static_cast<uint8_t>(v >> (8 * i)));
}

void Put64(Emitter& e, uint64_t v) {
  for (int i = 0; i < 8; ++i) Put8(e, static_cast<uint8_t>(v >> (8 * i)));
}

// Truncating to 32 bits is enough because callers check Reaches first, or wrap in 32-bit mode.
uint32_t Rel32(uint64_t from_next, uint64_t dest) { return static_cast<uint32_t>(dest - from_next); }

void Store32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// 14 bytes: FF 25 with displacement 0 reads the 8-byte destination stored directly behind the
// instruction.
void EmitAbsoluteJump(Emitter& e, uint64_t dest) {
  // jmp [rip+0] with the address right behind it
  Put8(e, 0xFF);
  Put8(e, 0x25);
  Put32(e, 0);
  Put64(e, dest);
}

// Five bytes when the rel32 reaches from the jump's own end, else the 14-byte absolute form.
void EmitJump(Emitter& e, uint64_t dest) {
  if (Reaches(e.mode, Here(e) + 5, dest)) {
    const uint64_t next = Here(e) + 5;
    Put8(e, 0xE9);
    Put32(e, Rel32(next, dest));
  } else {
    EmitAbsoluteJump(e, dest);
  }
}

// The far form is 16 bytes: FF 15 with displacement 2 reads the address 2 bytes past its own end,
// skipping the EB 08 short jump; the return lands on that jump, which hops over the 8 stored
// bytes.
void EmitCall(Emitter& e, uint64_t dest) {
  if (Reaches(e.mode, Here(e) + 5, dest)) {
    const uint64_t next = Here(e) + 5;
    Put8(e, 0xE8);
    Put32(e, Rel32(next, dest));
  } else {
    // call [rip+2]; jmp over the address; the address
    Put8(e, 0xFF);
    Put8(e, 0x15);
    Put32(e, 2);
    Put8(e, 0xEB);
    Put8(e, 0x08);
    Put64(e, dest);
  }
}

// Flipping the low bit inverts an x86 condition, e.g. 4 (zero) becomes 5 (not zero); the short
// form's displacement 14 skips exactly the absolute jump.
void EmitJcc(Emitter& e, uint8_t condition, uint64_t dest) {
  if (Reaches(e.mode, Here(e) + 6, dest)) {
    const uint64_t next = Here(e) + 6;
    Put8(e, 0x0F);
    Put8(e, static_cast<uint8_t>(0x80 | condition));
    Put32(e, Rel32(next, dest));
  } else {
    // the opposite condition skips the absolute jump
    Put8(e, static_cast<uint8_t>(0x70 | (condition ^ 1)));
    Put8(e, 14);
    EmitAbsoluteJump(e, dest);
  }
}

// A relative branch in the function's body, from the end of the replaced bytes to
// its first return, that lands inside them (a loop back to its start, say).
// Undecodable bytes end the scan: what follows may be data, and nothing is known.
bool BranchesBackInto(X86Mode mode, const uint8_t* code, size_t available, uint64_t target, size_t patched) {
  // Scans at most kHookScanLength bytes past the patch, or fewer if fewer were read.
  const size_t end = available < patched + kHookScanLength ? available : patched + kHookScanLength;
  size_t pos = patched;
  while (pos < end) {
    X86Instruction ins;
    if (!DecodeX86(code + pos, end - pos, mode, &ins)) return false;
    pos += ins.length;
    const bool relative = ins.flow == X86Flow::kJumpRel || ins.flow == X86Flow::kJccRel ||
                          ins.flow == X86Flow::kCallRel || ins.flow == X86Flow::kLoopRel;
    if (relative) {
      // target + pos is the address after this instruction, which relative displacements count
      // from.
      const uint64_t dest = Wrap(mode, target + pos + static_cast<uint64_t>(static_cast<int64_t>(ins.branch_offset)));
      if (dest >= target && dest < target + patched) return true;
    }
    if (ins.flow == X86Flow::kReturn) return false;
  }
  return false;
}

}  // namespace

// Fills plan from scratch; any status other than kOk leaves it partly filled and not to be used.
HookStatus PlanHook(X86Mode mode, const uint8_t* code, size_t available, uint64_t target, uint64_t detour,
                    uint64_t slot, HookPlan* plan) {
  if ((code == nullptr && available != 0) || plan == nullptr) return HookStatus::kInvalidArgument;
  // In 32-bit mode every address must fit in 32 bits, or Wrap would silently change it.
  if (mode == X86Mode::kX86 && ((target | detour | slot) >> 32) != 0) return HookStatus::kInvalidArgument;
  *plan = HookPlan{};
  // The emitter's base is the slot's run-time address, so Here yields addresses the trampoline
  // will actually execute at.
  Emitter e{plan->slot, kHookSlotSize, 0, slot, mode, false};

  // Each instruction is at least one byte, so at most five start inside the first five bytes; that
  // bounds these arrays and moved_from/moved_to.
  uint64_t branch_dests[kHookMaxMoved] = {};
  size_t dest_count = 0;
  size_t pos = 0;
  bool ends = false;
  // The last instruction may run past byte 5; up to 4 + kX86MaxInstruction bytes get replaced.
  while (pos < kHookJumpSize) {
    X86Instruction ins;
    // Too few readable bytes counts as undecodable.
    if (pos >= available || !DecodeX86(code + pos, available - pos, mode, &ins)) {
      return HookStatus::kUnsupportedInstruction;
    }
    const uint64_t next = Wrap(mode, target + pos + ins.length);
    const uint64_t dest = Wrap(mode, next + static_cast<uint64_t>(static_cast<int64_t>(ins.branch_offset)));
    // Each pair maps an instruction's offset in the target to its offset in the slot, so an
    // address in one can be translated to the other.
    plan->moved_from[plan->moved_count] = static_cast<uint8_t>(pos);
    plan->moved_to[plan->moved_count] = static_cast<uint8_t>(e.pos);
    ++plan->moved_count;
    switch (ins.flow) {
      // Loop instructions have only an 8-bit displacement and no rel32 form, so they cannot be
      // moved.
      case X86Flow::kLoopRel:
        return HookStatus::kUnsupportedInstruction;
      case X86Flow::kJumpRel:
        branch_dests[dest_count++] = dest;
        EmitJump(e, dest);
        ends = true;
        break;
      case X86Flow::kJccRel:
        branch_dests[dest_count++] = dest;
        EmitJcc(e, ins.condition, dest);
        break;
      case X86Flow::kCallRel:
        // call $+5; pop: the pushed address would be the trampoline's, not the function's.
        if (ins.branch_offset == 0) return HookStatus::kReadsOwnAddress;
        branch_dests[dest_count++] = dest;
        EmitCall(e, dest);
        break;
      case X86Flow::kNext:
      case X86Flow::kJumpOther:
      case X86Flow::kReturn:
      case X86Flow::kStop: {
        const size_t at = e.pos;
        const uint64_t new_next = Here(e) + ins.length;
        for (size_t i = 0; i < ins.length; ++i) Put8(e, code[pos + i]);
        // Checked before Store32, which writes into plan->slot at `at` without a bounds check.
        if (e.overflow) return HookStatus::kUnsupportedInstruction;
        if (ins.rip_relative) {
          const uint8_t* d = code + pos + ins.disp_position;
          const int32_t disp = static_cast<int32_t>(static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 |
                                                    static_cast<uint32_t>(d[2]) << 16 |
                                                    static_cast<uint32_t>(d[3]) << 24);
          // The operand's address is computed from the original position, then re-expressed
          // relative to the copy's end.
          const uint64_t referenced = next + static_cast<uint64_t>(static_cast<int64_t>(disp));
          if (!Reaches(mode, new_next, referenced)) return HookStatus::kOutOfRange;
          Store32(plan->slot + at + ins.disp_position, Rel32(new_next, referenced));
        }
        ends = ins.flow != X86Flow::kNext;
        break;
      }
    }
    pos += ins.length;
    // Control leaves before five bytes are covered, so the jump would overwrite bytes past the
    // function's end; e.g. C2 10 00 (ret 10h) covers only 3.
    if (ends && pos < kHookJumpSize) return HookStatus::kFunctionTooShort;
    if (ends) break;
  }
  plan->patch_length = static_cast<uint8_t>(pos);

  // A branch back into the replaced bytes would land on the jump or its padding.
  for (size_t i = 0; i < dest_count; ++i) {
    // E.g. 31 C0 74 FD 90: the jz at offset 2 ends at 4, and 4 - 3 = 1 lies inside the 5 replaced
    // bytes.
    if (branch_dests[i] >= target && branch_dests[i] < target + pos) return HookStatus::kBranchIntoPatch;
  }
  if (!ends && BranchesBackInto(mode, code, available, target, pos)) return HookStatus::kBranchBackIntoPatch;

  if (!ends) {
    plan->has_back_jump = true;
    plan->back_jump_offset = static_cast<uint8_t>(e.pos);
    // Resumes at the first instruction not replaced.
    EmitJump(e, Wrap(mode, target + pos));
  }
  plan->trampoline_length = static_cast<uint8_t>(e.pos);

  uint64_t jump_to = detour;
  // If the detour is beyond rel32 from the patch's end, the patch jumps to a 14-byte relay placed
  // after the trampoline, which itself must be reachable.
  if (!Reaches(mode, target + kHookJumpSize, detour)) {
    jump_to = Here(e);
    EmitAbsoluteJump(e, detour);
    if (!Reaches(mode, target + kHookJumpSize, jump_to)) return HookStatus::kOutOfRange;
  }
  // One check covers the back jump and the relay.
  if (e.overflow) return HookStatus::kUnsupportedInstruction;
  plan->slot_length = static_cast<uint8_t>(e.pos);

  // The exact replaced bytes, kept so disabling can restore them.
  std::memcpy(plan->original, code, pos);
  plan->patch[0] = 0xE9;
  Store32(plan->patch + 1, Rel32(Wrap(mode, target + kHookJumpSize), jump_to));
  // Bytes left over from the last replaced instruction become int3.
  for (size_t i = kHookJumpSize; i < pos; ++i) plan->patch[i] = 0xCC;
  return HookStatus::kOk;
}
