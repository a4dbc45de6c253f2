/*
 * Decodes one x86 or x86-64 instruction in stages. DecodeX86 consumes legacy prefixes and, in
 * x86-64, an optional REX. It then classifies the opcode through OneByte, TwoByte or the
 * ThreeByte38/ThreeByte3A sets into an Op: whether a ModRM byte follows, which immediate kind, and
 * how control flows. Next it refines that Op by the ModRM reg field, walks the SIB and
 * displacement bytes, and sizes the immediate from the prefixes. Any invalid Op or any shortfall
 * against the byte limit ends with false, and out is written only when the whole instruction fits.
 */
#include "x86_decode.h"

namespace {

// Immediate operand kinds.
enum class Imm : uint8_t {
  kNone,
  kB,      // 1 byte
  kW,      // 2 bytes
  kZ,      // 2 with an operand-size prefix, else 4
  kV,      // mov reg, imm: 8 with REX.W, 2 with an operand-size prefix, else 4
  kWB,     // enter: 2 + 1
  // Sized in DecodeX86 by mode and the 67 prefix: 8 bytes in x86-64 (4 with 67), 4 in 32-bit code
  // (2 with 67); 48 A1 plus 8 bytes gives length 10.
  kMoffs,  // address-sized offset of mov al/eax <-> [moffs]
  kFar,    // ptr16:32 of a far call or jump (2 + 4, or 2 + 2)
};

// The shape of one opcode; a default-built Op has valid false, which is what Invalid() returns.
struct Op {
  bool valid = false;
  bool modrm = false;
  Imm imm = Imm::kNone;
  X86Flow flow = X86Flow::kNext;
};

constexpr Op Invalid() { return Op{}; }
constexpr Op Plain(Imm imm = Imm::kNone, X86Flow flow = X86Flow::kNext) { return Op{true, false, imm, flow}; }
// Always kNext: ModRM opcodes that jump (FF /4, /5) get their flow from DecodeX86 after the reg
// field is read.
constexpr Op WithModrm(Imm imm = Imm::kNone) { return Op{true, true, imm, X86Flow::kNext}; }

// Inclusive at both ends.
bool InRange(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

// Maps a first opcode byte to its Op; with x64 set, encodings that do not exist in 64-bit code
// come back invalid; 0F, 62, C4 and C5 are also invalid here because DecodeX86 decides them
// itself.
Op OneByte(uint8_t op, bool x64) {
  // Rows 00-3D with low bits 0-5: bits 0-3 take ModRM, 4 takes imm8, 5 takes imm16/32; 05 (add
  // eax,imm32) gives Plain(kZ), 5 bytes in all.
  if (op < 0x40 && (op & 7) < 6) {  // the eight ALU rows: r/m forms, then al/eax immediates
    const unsigned low = op & 7;
    if (low < 4) return WithModrm();
    return Plain(low == 4 ? Imm::kB : Imm::kZ);
  }
  if (op < 0x40) {  // x6, x7, xE, xF: segment pushes/pops, BCD adjusts, the 0F escape
    if (op == 0x0F) return Invalid();  // handled by the caller
    // These four are segment prefixes, which the prefix loop in DecodeX86 consumes before an
    // opcode is read.
    if ((op & 7) == 6 && (op == 0x26 || op == 0x2E || op == 0x36 || op == 0x3E)) return Invalid();  // prefixes
    return x64 ? Invalid() : Plain();
  }
  if (InRange(op, 0x40, 0x4F)) return x64 ? Invalid() : Plain();  // inc/dec (REX in x86-64)
  if (InRange(op, 0x50, 0x5F)) return Plain();
  switch (op) {
    case 0x60:
    case 0x61:
      return x64 ? Invalid() : Plain();
    case 0x62:  // bound, or EVEX: decided by the caller
      return Invalid();
    case 0x63:
      return WithModrm();
    case 0x68:
      return Plain(Imm::kZ);
    case 0x69:
      return WithModrm(Imm::kZ);
    case 0x6A:
      return Plain(Imm::kB);
    case 0x6B:
      return WithModrm(Imm::kB);
    case 0x6C:
    case 0x6D:
    case 0x6E:
    case 0x6F:
      return Plain();
    default:
      break;
  }
  // Jcc rel8; DecodeX86 takes the condition from the low nibble, so 74 gives 4.
  if (InRange(op, 0x70, 0x7F)) return Plain(Imm::kB, X86Flow::kJccRel);
  switch (op) {
    case 0x80:
    case 0x83:
      return WithModrm(Imm::kB);
    case 0x81:
      return WithModrm(Imm::kZ);
    case 0x82:
      return x64 ? Invalid() : WithModrm(Imm::kB);
    default:
      break;
  }
  if (InRange(op, 0x84, 0x8F)) return WithModrm();  // 8D and 8F are checked further by the caller
  if (InRange(op, 0x90, 0x99)) return Plain();
  switch (op) {
    case 0x9A:
      return x64 ? Invalid() : Plain(Imm::kFar);
    case 0x9B:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:
      return Plain();
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
      return Plain(Imm::kMoffs);
    case 0xA8:
      return Plain(Imm::kB);
    case 0xA9:
      return Plain(Imm::kZ);
    default:
      break;
  }
  if (InRange(op, 0xA4, 0xAF)) return Plain();
  if (InRange(op, 0xB0, 0xB7)) return Plain(Imm::kB);
  // mov reg,imm: 48 B8 with REX.W carries 8 immediate bytes, 10 in all.
  if (InRange(op, 0xB8, 0xBF)) return Plain(Imm::kV);
  switch (op) {
    case 0xC0:
    case 0xC1:
      return WithModrm(Imm::kB);
    case 0xC2:
    case 0xCA:
      // ret imm16 and retf imm16: C2 10 00 is 3 bytes.
      return Plain(Imm::kW, X86Flow::kReturn);
    case 0xC3:
    case 0xCB:
    case 0xCF:
      return Plain(Imm::kNone, X86Flow::kReturn);
    case 0xC4:
    case 0xC5:  // les/lds, or VEX: decided by the caller
      return Invalid();
    case 0xC6:
      return WithModrm(Imm::kB);
    case 0xC7:
      return WithModrm(Imm::kZ);
    case 0xC8:
      return Plain(Imm::kWB);
    case 0xC9:
      return Plain();
    case 0xCC:
      return Plain(Imm::kNone, X86Flow::kStop);
    case 0xCD:
      return Plain(Imm::kB);
    case 0xCE:
      return x64 ? Invalid() : Plain();
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
      return WithModrm();
    case 0xD4:
    case 0xD5:
      return x64 ? Invalid() : Plain(Imm::kB);
    case 0xD6:
      return Invalid();
    case 0xD7:
      return Plain();
    default:
      break;
  }
  if (InRange(op, 0xD8, 0xDF)) return WithModrm();  // x87
  switch (op) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
      // loop, loope, loopne and jcxz carry only rel8.
      return Plain(Imm::kB, X86Flow::kLoopRel);
    case 0xE4:
    case 0xE5:
    case 0xE6:
    case 0xE7:
      return Plain(Imm::kB);
    case 0xE8:
      return Plain(Imm::kZ, X86Flow::kCallRel);
    case 0xE9:
      return Plain(Imm::kZ, X86Flow::kJumpRel);
    case 0xEA:
      return x64 ? Invalid() : Plain(Imm::kFar, X86Flow::kJumpOther);
    case 0xEB:
      return Plain(Imm::kB, X86Flow::kJumpRel);
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
      return Plain();
    case 0xF1:
    case 0xF4:
      return Plain(Imm::kNone, X86Flow::kStop);
    case 0xF5:
      return Plain();
    case 0xF6:
    case 0xF7:
    case 0xFE:
    case 0xFF:
      // F6/F7 immediates and the FE/FF reg-field limits are applied in DecodeX86 once ModRM is
      // known.
      return WithModrm();  // immediates and validity by the reg field, in the caller
    default:
      break;
  }
  if (InRange(op, 0xF8, 0xFD)) return Plain();
  // Reached by the prefix bytes F0, F2, F3 and the remaining unlisted bytes.
  return Invalid();
}

// Maps the byte after 0F; 0F 38 and 0F 3A never reach it because DecodeX86 routes them to the
// three-byte sets.
Op TwoByte(uint8_t op) {
  switch (op) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x0D:
      return WithModrm();
    case 0x05:  // syscall
    case 0x0E:  // femms
    case 0x31:  // rdtsc
    case 0x33:  // rdpmc
    case 0x34:  // sysenter
    case 0x77:  // emms
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA8:
    case 0xA9:
      return Plain();
    case 0x0B:  // ud2
      return Plain(Imm::kNone, X86Flow::kStop);
    case 0xB9:  // ud1
    case 0xFF:  // ud0
      // ud1 and ud0 carry a ModRM byte yet stop execution.
      return Op{true, true, Imm::kNone, X86Flow::kStop};
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0xA4:
    case 0xAC:
    case 0xBA:
    case 0xC2:
    case 0xC4:
    case 0xC5:
    case 0xC6:
      return WithModrm(Imm::kB);
    default:
      break;
  }
  if (InRange(op, 0x10, 0x1F)) return WithModrm();
  if (InRange(op, 0x28, 0x2F)) return WithModrm();
  if (InRange(op, 0x40, 0x76)) return WithModrm();
  if (InRange(op, 0x7C, 0x7F)) return WithModrm();
  // Jcc rel32: kZ here is always 4 bytes, since DecodeX86 refuses an operand-size prefix on a
  // relative branch.
  if (InRange(op, 0x80, 0x8F)) return Plain(Imm::kZ, X86Flow::kJccRel);
  if (InRange(op, 0x90, 0x9F)) return WithModrm();
  if (op == 0xA3 || op == 0xA5 || InRange(op, 0xAB, 0xAF)) return WithModrm();
  if (InRange(op, 0xB0, 0xC7)) return WithModrm();
  if (InRange(op, 0xC8, 0xCF)) return Plain();  // bswap
  if (InRange(op, 0xD0, 0xFE)) return WithModrm();
  // Left: privileged (mov to control and debug registers, msr access, invd, sysret,
  // sysexit, rsm), reserved, 3DNow! and the AMD extract/insert forms.
  return Invalid();
}

// Accepted third bytes after 0F 38; each takes ModRM and no immediate.
bool ThreeByte38(uint8_t op) {
  return op <= 0x0B || op == 0x10 || op == 0x14 || op == 0x15 || op == 0x17 || InRange(op, 0x1C, 0x1E) ||
         InRange(op, 0x20, 0x25) || InRange(op, 0x28, 0x2B) || InRange(op, 0x30, 0x35) || InRange(op, 0x37, 0x41) ||
         InRange(op, 0xC8, 0xCD) || op == 0xCF || InRange(op, 0xDB, 0xDF) || op == 0xF0 || op == 0xF1 ||
         op == 0xF6;
}

// Accepted third bytes after 0F 3A; each takes ModRM and imm8, so 66 0F 3A 0F C1 08 is 6 bytes.
bool ThreeByte3A(uint8_t op) {
  return InRange(op, 0x08, 0x0F) || InRange(op, 0x14, 0x17) || InRange(op, 0x20, 0x22) || InRange(op, 0x40, 0x42) ||
         op == 0x44 || InRange(op, 0x60, 0x63) || op == 0xCC || op == 0xCE || op == 0xCF || op == 0xDF;
}

// The x87 encodings that exist (escape d8..df, then the ModRM byte).
bool X87Defined(uint8_t escape, uint8_t modrm) {
  // Memory forms (mod below 3) are judged by reg alone; register forms by the whole ModRM. D9 D1
  // is a register form above D0 and outside the listed values, so false; D9 E8 (fld1) is true.
  const unsigned reg = (modrm >> 3) & 7;
  if ((modrm >> 6) != 3) {
    switch (escape) {
      case 0xD9:
        return reg != 1;
      case 0xDB:
        return reg != 4 && reg != 6;
      case 0xDD:
        return reg != 5;
      default:
        return true;
    }
  }
  switch (escape) {
    case 0xD8:
    case 0xDC:
      // D8 accepts every register form; DC refuses reg 2 and 3.
      return escape == 0xD8 || (reg != 2 && reg != 3);
    case 0xD9:
      return modrm <= 0xD0 || modrm == 0xE0 || modrm == 0xE1 || modrm == 0xE4 || modrm == 0xE5 ||
             (modrm >= 0xE8 && modrm != 0xEF);
    case 0xDA:
      return modrm < 0xE0 || modrm == 0xE9;
    case 0xDB:
      return modrm < 0xE0 || (modrm >= 0xE2 && modrm <= 0xE3) || (modrm >= 0xE8 && modrm < 0xF8);
    case 0xDD:
      return reg != 1 && reg < 6;
    case 0xDE:
      return reg != 2 && (reg != 3 || modrm == 0xD9);
    case 0xDF:
      return modrm == 0xE0 || (modrm >= 0xE8 && modrm < 0xF8);
    default:
      return false;
  }
}

// Lock, the two rep prefixes, the six segment overrides, and the operand-size and address-size
// prefixes; only 66 and 67 change any length.
bool IsLegacyPrefix(uint8_t b) {
  switch (b) {
    case 0xF0:
    case 0xF2:
    case 0xF3:
    case 0x2E:
    case 0x36:
    case 0x3E:
    case 0x26:
    case 0x64:
    case 0x65:
    case 0x66:
    case 0x67:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool DecodeX86(const uint8_t* code, size_t available, X86Mode mode, X86Instruction* out) {
  if (code == nullptr || out == nullptr) return false;
  const bool x64 = mode == X86Mode::kX64;
  // Capped at 15: fifteen 66 bytes then 90 use up the limit in the prefix loop and fail at the
  // check below, while fourteen 66 bytes and 90 decode to length 15.
  const size_t limit = available < kX86MaxInstruction ? available : kX86MaxInstruction;
  size_t pos = 0;
  bool operand16 = false, address_override = false, rex_w = false;

  while (pos < limit && IsLegacyPrefix(code[pos])) {
    if (code[pos] == 0x66) operand16 = true;
    if (code[pos] == 0x67) address_override = true;
    ++pos;
  }
  // A REX is taken only after all legacy prefixes; its W bit later outranks 66 for kZ and kV
  // immediates.
  if (x64 && pos < limit && (code[pos] & 0xF0) == 0x40) {
    rex_w = (code[pos] & 0x08) != 0;
    ++pos;
    // A REX counts only right before the opcode; compilers never emit another
    // prefix after it, so such bytes are not taken for code.
    if (pos < limit && (IsLegacyPrefix(code[pos]) || (code[pos] & 0xF0) == 0x40)) return false;
  }
  if (pos >= limit) return false;

  X86Instruction ins;
  const uint8_t first = code[pos++];
  Op op;
  bool two_byte = false;
  uint8_t opcode = first;
  if (first == 0x0F) {
    if (pos >= limit) return false;
    opcode = code[pos++];
    two_byte = true;
    if (opcode == 0x38 || opcode == 0x3A) {
      if (pos >= limit) return false;
      const uint8_t third = code[pos++];
      if (opcode == 0x38 ? !ThreeByte38(third) : !ThreeByte3A(third)) return false;
      op = WithModrm(opcode == 0x3A ? Imm::kB : Imm::kNone);
    } else {
      op = TwoByte(opcode);
    }
  } else if (!x64 && (first == 0x62 || first == 0xC4 || first == 0xC5)) {
    // bound, les, lds in 32-bit code; with a register form they are EVEX/VEX.
    if (pos >= limit) return false;
    if ((code[pos] >> 6) == 3) return false;
    op = WithModrm();
  } else {
    op = OneByte(first, x64);
  }
  if (!op.valid) return false;

  // Only these flows carry an offset in their immediate, which is read into branch_offset below.
  const bool relative = op.flow == X86Flow::kJumpRel || op.flow == X86Flow::kJccRel || op.flow == X86Flow::kCallRel ||
                        op.flow == X86Flow::kLoopRel;
  // An operand-size prefix would cut the instruction pointer to 16 bits (or is
  // treated differently by different processors).
  if (relative && operand16) return false;
  ins.flow = op.flow;
  // For two-byte Jcc, opcode holds the second byte: 0F 8C gives 12.
  if (op.flow == X86Flow::kJccRel) ins.condition = opcode & 0x0F;

  // A copy, because F6/F7 change it by the reg field.
  Imm imm = op.imm;
  if (op.modrm) {
    if (pos >= limit) return false;
    const uint8_t modrm = code[pos++];
    const unsigned mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;

    if (!two_byte) {
      switch (first) {
        case 0x8D:  // lea needs a memory operand
          if (mod == 3) return false;
          break;
        case 0x8F:  // pop r/m; other reg values are XOP
          if (reg != 0) return false;
          break;
        case 0xC6:
        case 0xC7:  // mov r/m, imm only; the rest are xabort/xbegin or reserved
          if (reg != 0) return false;
          break;
        case 0xF6:
          // Only reg 0 and 1 (test) carry an immediate: F6 41 04 01 is 4 bytes, F7 D8 (neg, reg 3)
          // is 2.
          if (reg < 2) imm = Imm::kB;
          break;
        case 0xF7:
          if (reg < 2) imm = Imm::kZ;
          break;
        case 0xFE:
          if (reg > 1) return false;
          break;
        case 0xD8:
        case 0xD9:
        case 0xDA:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
          if (!X87Defined(first, modrm)) return false;
          break;
        case 0xFF:
          if (reg == 7) return false;
          if ((reg == 3 || reg == 5) && mod == 3) return false;  // far forms need memory
          // Only /4 and /5 are jumps; the calls /2 and /3 return and stay kNext.
          if (reg == 4 || reg == 5) ins.flow = X86Flow::kJumpOther;
          break;
        default:
          break;
      }
    }

    // 16-bit addressing has no SIB; mod 0 with rm 6 is a bare disp16, so 67 8B 06 34 12 is 5 bytes
    // and 67 8B 46 02 is 4.
    if (!x64 && address_override) {
      // 16-bit addressing
      if (mod == 0 && rm == 6) pos += 2;
      else if (mod == 1) pos += 1;
      else if (mod == 2) pos += 2;
    } else if (mod != 3) {
      // A SIB base of 5 with mod 0 means disp32 with no base, which is absolute even in x86-64, so
      // 8B 04 25 is not marked RIP-relative.
      if (rm == 4) {
        if (pos >= limit) return false;
        const uint8_t sib = code[pos++];
        if (mod == 0 && (sib & 7) == 5) pos += 4;
      } else if (mod == 0 && rm == 5) {
        if (x64) {
          if (address_override) return false;  // eip-relative: nothing here emits it
          ins.rip_relative = true;
          ins.disp_position = static_cast<uint8_t>(pos);
        }
        pos += 4;
      }
      // These displacements come after any SIB byte.
      if (mod == 1) pos += 1;
      if (mod == 2) pos += 4;
    }
  }

  size_t imm_size = 0;
  switch (imm) {
    case Imm::kNone:
      break;
    case Imm::kB:
      imm_size = 1;
      break;
    case Imm::kW:
      imm_size = 2;
      break;
    case Imm::kZ:
      // 66 48 05 keeps a 4-byte immediate because REX.W wins.
      imm_size = operand16 && !rex_w ? 2 : 4;
      break;
    case Imm::kV:
      imm_size = rex_w ? 8 : operand16 ? 2 : 4;
      break;
    case Imm::kWB:
      imm_size = 3;
      break;
    case Imm::kMoffs:
      imm_size = x64 ? (address_override ? 4 : 8) : (address_override ? 2 : 4);
      break;
    case Imm::kFar:
      imm_size = operand16 ? 4 : 6;
      break;
  }
  const size_t imm_position = pos;
  pos += imm_size;
  // One check covers every displacement and immediate added above; no byte past pos is read before
  // it.
  if (pos > limit) return false;

  if (relative) {
    if (imm_size == 1) {
      // rel8 is sign-extended: FE gives -2, 80 gives -128.
      ins.branch_offset = static_cast<int8_t>(code[imm_position]);
    } else {
      // The only other size a relative branch reaches is 4 bytes, read little-endian: 00 00 00 80
      // gives INT32_MIN.
      const uint32_t v = static_cast<uint32_t>(code[imm_position]) | static_cast<uint32_t>(code[imm_position + 1]) << 8 |
                         static_cast<uint32_t>(code[imm_position + 2]) << 16 |
                         static_cast<uint32_t>(code[imm_position + 3]) << 24;
      ins.branch_offset = static_cast<int32_t>(v);
    }
  }
  // pos never exceeds the 15-byte limit, so it fits in uint8_t.
  ins.length = static_cast<uint8_t>(pos);
  *out = ins;
  return true;
}
