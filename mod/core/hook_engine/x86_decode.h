// Length decoder for x86 and x86-64 instructions, as much of them as a hook needs
// to move a function's first instructions elsewhere: the length, whether control
// falls through, and where a relative branch or a RIP-relative operand sits.
// Anything it does not know for certain it refuses.
//
// What it accepts beyond the defined instructions: it decodes from tables, and a
// few encodings that processors reject, or run as aliases, share their
// neighbours' forms and pass: the SSE rows 0F 10-17, 0F 28-2F, 0F 50-76, 0F 7C-7F,
// 0F B8 and 0F D0-FE whatever their prefix (some exist only with 66, F2 or F3), the group
// members D0-D3 /6 and F6/F7 /1 (aliases of SAL and TEST), every reg field of the
// hint-NOP range 0F 18-1F, and 82 in 32-bit code. Their lengths follow from the
// same ModRM and immediate rules as their neighbours', so a hook moves them whole;
// compilers do not emit them.
#pragma once

#include <cstddef>
#include <cstdint>

enum class X86Mode : uint8_t { kX86, kX64 };

enum class X86Flow : uint8_t {
  kNext,       // falls through to the next instruction
  kJumpRel,    // jmp rel8 / rel32
  kJccRel,     // conditional jump rel8 / rel32
  kCallRel,    // call rel32
  kLoopRel,    // loop / loope / loopne / jcxz: rel8 only, cannot be widened
  kJumpOther,  // indirect or far jmp: never falls through
  kReturn,     // ret, retf, iret
  kStop,       // int3, hlt, ud2 and the like: never falls through
};

struct X86Instruction {
  uint8_t length = 0;
  X86Flow flow = X86Flow::kNext;
  uint8_t condition = 0;      // kJccRel: the condition code 0..15
  int32_t branch_offset = 0;  // relative branches: offset from the next instruction
  bool rip_relative = false;  // x86-64 memory operand [rip + disp32]
  uint8_t disp_position = 0;  // rip_relative: where the disp32 sits in the instruction
};

constexpr size_t kX86MaxInstruction = 15;

// Decodes the instruction at code[0..available). False for an opcode it does not
// know, one that user code cannot run, a VEX/EVEX/XOP encoding, a relative branch
// with an operand-size prefix, or bytes that end before the instruction does.
bool DecodeX86(const uint8_t* code, size_t available, X86Mode mode, X86Instruction* out);
