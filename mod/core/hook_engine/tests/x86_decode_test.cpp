#include <gtest/gtest.h>

#include "mod/core/hook_engine/tests/hook_test_bytes.h"
#include "mod/core/hook_engine/x86_decode.h"

namespace {

constexpr X86Mode k32 = X86Mode::kX86;
constexpr X86Mode k64 = X86Mode::kX64;

struct LengthCase {
  X86Mode mode;
  const char* bytes;  // the instruction, then a few bytes that must not count
  int length;
  X86Flow flow;
};

TEST(X86Decode, LengthsAndFlowOfKnownInstructions) {
  const LengthCase cases[] = {
      // prologues and their usual companions
      {k32, "55 90", 1, X86Flow::kNext},                       // push ebp
      {k32, "8B EC 90", 2, X86Flow::kNext},                    // mov ebp,esp
      {k32, "8B FF 90", 2, X86Flow::kNext},                    // mov edi,edi
      {k32, "6A FF 90", 2, X86Flow::kNext},                    // push -1
      {k32, "68 10 20 30 40 90", 5, X86Flow::kNext},           // push imm32
      {k32, "66 68 10 20 90", 4, X86Flow::kNext},              // push imm16
      {k32, "83 EC 10 90", 3, X86Flow::kNext},                 // sub esp,imm8
      {k32, "81 EC 00 01 00 00 90", 6, X86Flow::kNext},        // sub esp,imm32
      {k32, "8B 45 0C 90", 3, X86Flow::kNext},                 // mov eax,[ebp+0Ch]
      {k32, "8B 4D 08 90", 3, X86Flow::kNext},
      {k32, "C6 81 97 00 00 00 00 90", 7, X86Flow::kNext},     // mov byte [ecx+97h],0
      {k32, "C7 01 00 00 00 00 90", 6, X86Flow::kNext},        // mov dword [ecx],0
      {k32, "66 C7 01 34 12 90", 5, X86Flow::kNext},           // mov word [ecx],1234h
      {k32, "A1 34 12 9A 00 90", 5, X86Flow::kNext},           // mov eax,[abs]
      {k32, "67 A1 34 12 90", 4, X86Flow::kNext},              // mov eax,[abs16]
      {k32, "64 A1 00 00 00 00 90", 6, X86Flow::kNext},        // mov eax,fs:[0]
      {k32, "8B 89 A4 00 00 00 90", 6, X86Flow::kNext},        // mov ecx,[ecx+0A4h]
      {k32, "8B 04 24 90", 3, X86Flow::kNext},                 // mov eax,[esp]
      {k32, "8B 44 24 04 90", 4, X86Flow::kNext},              // mov eax,[esp+4]
      {k32, "8B 84 24 00 01 00 00 90", 7, X86Flow::kNext},     // mov eax,[esp+100h]
      {k32, "8B 04 85 00 10 40 00 90", 7, X86Flow::kNext},     // mov eax,[eax*4+401000h]
      {k32, "8B 05 00 10 40 00 90", 6, X86Flow::kNext},        // mov eax,[401000h]: absolute in 32-bit
      {k32, "67 8B 46 02 90", 4, X86Flow::kNext},              // 16-bit addressing [bp+2]
      {k32, "67 8B 06 34 12 90", 5, X86Flow::kNext},           // 16-bit [disp16]
      {k32, "80 3D 10 20 30 40 00 90", 7, X86Flow::kNext},     // cmp byte [abs],0
      {k32, "F6 41 04 01 90", 4, X86Flow::kNext},              // test byte [ecx+4],1: group 3 with imm
      {k32, "F7 41 04 01 00 00 00 90", 7, X86Flow::kNext},     // test dword [ecx+4],1
      {k32, "F7 D8 90", 2, X86Flow::kNext},                    // neg eax: group 3 without imm
      {k32, "69 C0 10 27 00 00 90", 6, X86Flow::kNext},        // imul eax,eax,10000
      {k32, "6B C0 0A 90", 3, X86Flow::kNext},
      {k32, "C8 10 00 00 90", 4, X86Flow::kNext},              // enter 10h,0
      {k32, "B8 01 00 00 00 90", 5, X86Flow::kNext},
      {k32, "66 B8 01 00 90", 4, X86Flow::kNext},
      {k32, "0F B6 45 08 90", 4, X86Flow::kNext},              // movzx eax,byte [ebp+8]
      {k32, "0F AF C1 90", 3, X86Flow::kNext},                 // imul eax,ecx
      {k32, "0F BA E0 03 90", 4, X86Flow::kNext},              // bt eax,3
      {k32, "F3 0F 1E FB 90", 4, X86Flow::kNext},              // endbr32
      {k32, "66 0F 6F 05 00 10 40 00 90", 8, X86Flow::kNext},  // movdqa xmm0,[abs]
      {k32, "66 0F 3A 0F C1 08 90", 6, X86Flow::kNext},        // palignr xmm0,xmm1,8
      {k32, "66 0F 38 00 C1 90", 5, X86Flow::kNext},           // pshufb xmm0,xmm1
      {k32, "D9 45 08 90", 3, X86Flow::kNext},                 // fld dword [ebp+8]
      {k32, "DD 1C 24 90", 3, X86Flow::kNext},                 // fstp qword [esp]
      {k32, "D9 E8 90", 2, X86Flow::kNext},                    // fld1
      {k32, "9B 90", 1, X86Flow::kNext},                       // wait: an instruction of its own
      {k32, "F0 0F B1 0A 90", 4, X86Flow::kNext},              // lock cmpxchg [edx],ecx
      {k32, "F3 A5 90", 2, X86Flow::kNext},                    // rep movsd
      {k32, "9A 00 10 00 00 08 00 90", 7, X86Flow::kNext},     // call far ptr16:32
      {k32, "FF 15 00 10 40 00 90", 6, X86Flow::kNext},        // call [abs]: comes back
      {k32, "FF D0 90", 2, X86Flow::kNext},                    // call eax
      {k32, "CD 2E 90", 2, X86Flow::kNext},                    // int 2Eh
      {k32, "40 90", 1, X86Flow::kNext},                       // inc eax (a REX in x86-64)
      {k32, "C4 45 08 90", 3, X86Flow::kNext},                 // les eax,[ebp+8]
      {k32, "66 66 66 66 66 66 66 66 66 66 66 66 66 66 90 90", 15, X86Flow::kNext},  // the longest
      // control transfers
      {k32, "C3 90", 1, X86Flow::kReturn},
      {k32, "F3 C3 90", 2, X86Flow::kReturn},                  // rep ret
      {k32, "C2 10 00 90", 3, X86Flow::kReturn},
      {k32, "CB 90", 1, X86Flow::kReturn},
      {k32, "CC 90", 1, X86Flow::kStop},
      {k32, "F4 90", 1, X86Flow::kStop},
      {k32, "0F 0B 90", 2, X86Flow::kStop},                    // ud2
      {k32, "EB 10 90", 2, X86Flow::kJumpRel},
      {k32, "E9 00 01 00 00 90", 5, X86Flow::kJumpRel},
      {k32, "E8 00 01 00 00 90", 5, X86Flow::kCallRel},
      {k32, "74 08 90", 2, X86Flow::kJccRel},
      {k32, "0F 85 00 01 00 00 90", 6, X86Flow::kJccRel},
      {k32, "E2 FE 90", 2, X86Flow::kLoopRel},
      {k32, "E3 10 90", 2, X86Flow::kLoopRel},
      {k32, "FF 25 00 10 40 00 90", 6, X86Flow::kJumpOther},   // jmp [abs]: import thunk
      {k32, "FF E0 90", 2, X86Flow::kJumpOther},               // jmp eax
      {k32, "FF 2D 00 10 40 00 90", 6, X86Flow::kJumpOther},   // jmp far [abs]
      {k32, "EA 00 10 00 00 08 00 90", 7, X86Flow::kJumpOther},
      // x86-64
      {k64, "48 83 EC 28 90", 4, X86Flow::kNext},              // sub rsp,28h
      {k64, "48 81 EC 00 01 00 00 90", 7, X86Flow::kNext},
      {k64, "48 89 5C 24 08 90", 5, X86Flow::kNext},           // mov [rsp+8],rbx
      {k64, "40 53 90", 2, X86Flow::kNext},                    // push rbx (REX form)
      {k64, "41 57 90", 2, X86Flow::kNext},                    // push r15
      {k64, "4C 8B DC 90", 3, X86Flow::kNext},                 // mov r11,rsp
      {k64, "48 8B 05 10 00 00 00 90", 7, X86Flow::kNext},     // mov rax,[rip+10h]
      {k64, "48 8D 0D F0 FF FF FF 90", 7, X86Flow::kNext},     // lea rcx,[rip-10h]
      {k64, "C7 05 10 00 00 00 01 00 00 00 90", 10, X86Flow::kNext},  // mov dword [rip+10h],1
      {k64, "48 B8 88 77 66 55 44 33 22 11 90", 10, X86Flow::kNext},  // mov rax,imm64
      {k64, "B8 01 00 00 00 90", 5, X86Flow::kNext},
      {k64, "48 C7 C0 FF FF FF FF 90", 7, X86Flow::kNext},     // mov rax,-1 (imm32)
      {k64, "66 48 05 01 02 03 04 90", 7, X86Flow::kNext},     // REX.W outranks the operand-size prefix
      {k64, "48 A1 88 77 66 55 44 33 22 11 90", 10, X86Flow::kNext},  // mov rax,[moffs64]
      {k64, "67 A1 44 33 22 11 90", 6, X86Flow::kNext},        // mov eax,[moffs32]
      {k64, "65 48 8B 04 25 30 00 00 00 90", 9, X86Flow::kNext},  // mov rax,gs:[30h]
      {k64, "48 63 C1 90", 3, X86Flow::kNext},                 // movsxd rax,ecx
      {k64, "F3 0F 1E FA 90", 4, X86Flow::kNext},              // endbr64
      {k64, "0F 05 90", 2, X86Flow::kNext},                    // syscall
      {k64, "4C 8B D1 90", 3, X86Flow::kNext},                 // mov r10,rcx
      {k64, "FF 15 10 00 00 00 90", 6, X86Flow::kNext},        // call [rip+10h]
      {k64, "FF 25 10 00 00 00 90", 6, X86Flow::kJumpOther},   // jmp [rip+10h]: import thunk
      {k64, "48 FF 25 10 00 00 00 90", 7, X86Flow::kJumpOther},
      {k64, "E9 10 00 00 00 90", 5, X86Flow::kJumpRel},
      {k64, "48 E9 10 00 00 00 90", 6, X86Flow::kJumpRel},
      {k64, "0F 84 10 00 00 00 90", 6, X86Flow::kJccRel},
      {k64, "C3 90", 1, X86Flow::kReturn},
  };
  for (const LengthCase& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.bytes);
    X86Instruction ins;
    ASSERT_TRUE(DecodeX86(code.data(), code.size(), c.mode, &ins)) << c.bytes;
    EXPECT_EQ(ins.length, c.length) << c.bytes;
    EXPECT_EQ(ins.flow, c.flow) << c.bytes;
  }
}

TEST(X86Decode, RefusesWhatItCannotCopySafely) {
  const struct {
    X86Mode mode;
    const char* bytes;
    const char* why;
  } cases[] = {
      {k64, "06", "push es does not exist in x86-64"},
      {k64, "27", "daa does not exist in x86-64"},
      {k64, "9A 00 10 00 00 08 00", "far call ptr does not exist in x86-64"},
      {k64, "C5 F8 77", "VEX (vzeroupper)"},
      {k64, "C4 E2 79 18 05 00 00 00 00", "VEX three-byte"},
      {k64, "62 F1 7C 48 10 C1", "EVEX"},
      {k32, "C5 F8 77", "VEX in 32-bit code (register form of lds)"},
      {k32, "62 C1", "EVEX in 32-bit code (register form of bound)"},
      {k32, "8F E8 78 C2 C1 00", "XOP"},
      {k32, "D6", "undefined"},
      {k32, "0F 04", "undefined two-byte"},
      {k32, "0F 0F C1 B4", "3DNow!"},
      {k32, "0F 22 C0", "mov cr0,eax: privileged"},
      {k32, "0F 30", "wrmsr: privileged"},
      {k32, "0F 38 FF C0", "undefined three-byte"},
      {k32, "FF F8", "ff /7"},
      {k32, "FE D0", "fe /2"},
      {k32, "C7 F8 00 00 00 00", "xbegin: a relative branch in disguise"},
      {k32, "8D C0", "lea with a register operand"},
      {k32, "D9 D1", "undefined x87 register form"},
      {k32, "66 E9 10 00", "operand-size prefix on a relative jump"},
      {k32, "66 74 10", "operand-size prefix on a short jcc"},
      {k64, "66 E8 10 00 00 00", "operand-size prefix on a relative call"},
      {k64, "48 66 8B C0", "REX before another prefix"},
      {k64, "48 48 8B C0", "two REX"},
      {k64, "67 8B 05 10 00 00 00", "eip-relative operand"},
      {k32, "66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 90", "16 bytes is too long"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.bytes);
    X86Instruction ins;
    EXPECT_FALSE(DecodeX86(code.data(), code.size(), c.mode, &ins)) << c.why;
  }
}

TEST(X86Decode, StopsAtTheEndOfTheBytesGiven) {
  // Every proper prefix of these instructions is refused; the whole one decodes.
  const struct {
    X86Mode mode;
    const char* bytes;
  } cases[] = {
      {k32, "8B 84 24 00 01 00 00"},
      {k32, "C7 01 00 00 00 00"},
      {k32, "0F 85 00 01 00 00"},
      {k32, "66 0F 3A 0F C1 08"},
      {k64, "48 B8 88 77 66 55 44 33 22 11"},
      {k64, "C7 05 10 00 00 00 01 00 00 00"},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.bytes);
    X86Instruction ins;
    for (size_t n = 0; n < code.size(); ++n) {
      EXPECT_FALSE(DecodeX86(code.data(), n, c.mode, &ins)) << c.bytes << " cut to " << n;
    }
    EXPECT_TRUE(DecodeX86(code.data(), code.size(), c.mode, &ins)) << c.bytes;
    EXPECT_EQ(ins.length, code.size()) << c.bytes;
  }
}

TEST(X86Decode, ReportsBranchOffsetsConditionsAndRipOperands) {
  const struct {
    X86Mode mode;
    const char* bytes;
    int32_t branch_offset;
    int condition;
    bool rip_relative;
    int disp_position;
  } cases[] = {
      {k32, "EB FE", -2, 0, false, 0},
      {k32, "74 08", 8, 4, false, 0},
      {k32, "7F 80", -128, 15, false, 0},
      {k32, "0F 8C 00 00 00 80", INT32_MIN, 12, false, 0},
      {k32, "E8 7B FE 04 00", 0x4FE7B, 0, false, 0},
      {k32, "8B 05 10 00 00 00", 0, 0, false, 0},  // absolute in 32-bit code
      {k64, "48 8B 05 10 00 00 00", 0, 0, true, 3},
      {k64, "C7 05 F0 FF FF FF 01 00 00 00", 0, 0, true, 2},  // the immediate follows the displacement
      {k64, "66 0F 6F 05 00 01 00 00", 0, 0, true, 4},
      {k64, "FF 25 10 00 00 00", 0, 0, true, 2},
      {k64, "8B 04 25 10 00 00 00", 0, 0, false, 0},  // [disp32] through a SIB byte is absolute
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> code = HexBytes(c.bytes);
    X86Instruction ins;
    ASSERT_TRUE(DecodeX86(code.data(), code.size(), c.mode, &ins)) << c.bytes;
    EXPECT_EQ(ins.branch_offset, c.branch_offset) << c.bytes;
    EXPECT_EQ(ins.condition, c.condition) << c.bytes;
    EXPECT_EQ(ins.rip_relative, c.rip_relative) << c.bytes;
    if (c.rip_relative) {
      EXPECT_EQ(ins.disp_position, c.disp_position) << c.bytes;
    }
  }
}

}  // namespace
