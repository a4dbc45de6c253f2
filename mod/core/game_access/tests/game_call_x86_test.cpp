// The 32-bit call sequence of the game-call layer, as the i686 compiler assembles
// it, run in a CPU emulator against callees of each calling form.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kRoutine = 0x1000;
constexpr uint32_t kCallee = 0x2000;
constexpr uint32_t kReturn = 0x3000;
constexpr uint32_t kArgs = 0x4000;
constexpr uint32_t kStack = 0x100000;
constexpr uint32_t kStackSize = 0x10000;

std::vector<uint8_t> RoutineBytes() {
  std::ifstream in(KR_X86_CALL_BIN, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the callee saw on entry.
struct Entry {
  bool reached = false;
  uint32_t ecx = 0;
  uint32_t esp = 0;
  uint32_t eflags = 0;
  std::vector<uint32_t> stack;  // [esp], [esp + 4], ...
};

void OnCalleeEntry(uc_engine* uc, uint64_t, uint32_t, void* user) {
  Entry* e = static_cast<Entry*>(user);
  e->reached = true;
  uc_reg_read(uc, UC_X86_REG_ECX, &e->ecx);
  uc_reg_read(uc, UC_X86_REG_ESP, &e->esp);
  uc_reg_read(uc, UC_X86_REG_EFLAGS, &e->eflags);
  e->stack.assign(10, 0);
  uc_mem_read(uc, e->esp, e->stack.data(), 4 * e->stack.size());
}

uint32_t Read32(uc_engine* uc, int reg) {
  uint32_t value = 0;
  uc_reg_read(uc, reg, &value);
  return value;
}

TEST(GameCallX86, EveryFormGetsItsArgumentsAndTheStackComesBack) {
  const std::vector<uint8_t> routine = RoutineBytes();
  ASSERT_GT(routine.size(), 16u) << KR_X86_CALL_BIN;
  struct Case {
    const char* form;
    uint32_t self;
    std::vector<uint32_t> args;
    uint16_t callee_pops;  // what the callee's ret removes
  } cases[] = {
      {"thiscall, three arguments", 0x10203040, {1, 0xFFFFFFFF, 0x20000000}, 12},
      {"thiscall, none", 0x10203040, {}, 0},
      {"stdcall, two", 0, {7, 8}, 8},
      {"cdecl, one", 0, {0x43}, 0},
      {"cdecl, eight", 0, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"a callee removing more than it got", 0x55, {1, 2}, 16},
      {"a callee removing less than it got", 0x55, {1, 2, 3}, 4},
  };
  for (const Case& c : cases) {
    uc_engine* uc = nullptr;
    ASSERT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc), UC_ERR_OK);
    ASSERT_EQ(uc_mem_map(uc, 0, 0x10000, UC_PROT_ALL), UC_ERR_OK);
    ASSERT_EQ(uc_mem_map(uc, kStack, kStackSize, UC_PROT_READ | UC_PROT_WRITE), UC_ERR_OK);
    uc_mem_write(uc, kRoutine, routine.data(), routine.size());
    // The callee: mov eax, 0xC0FFEE01, then ret or ret n, after clobbering ECX and EDX
    // as any callee may.
    std::vector<uint8_t> callee = {0xB8, 0x01, 0xEE, 0xFF, 0xC0, 0xB9, 0xEF, 0xBE, 0xAD, 0xDE, 0x31, 0xD2};
    if (c.callee_pops == 0) {
      callee.push_back(0xC3);
    } else {
      callee.insert(callee.end(), {0xC2, static_cast<uint8_t>(c.callee_pops), static_cast<uint8_t>(c.callee_pops >> 8)});
    }
    uc_mem_write(uc, kCallee, callee.data(), callee.size());
    if (!c.args.empty()) uc_mem_write(uc, kArgs, c.args.data(), 4 * c.args.size());

    // The C caller: kr_game_call_x86(function, self, args, count), then return to kReturn.
    uint32_t esp = kStack + kStackSize - 64;
    const uint32_t frame[5] = {kReturn, kCallee, c.self, kArgs, static_cast<uint32_t>(c.args.size())};
    esp -= sizeof frame;
    uc_mem_write(uc, esp, frame, sizeof frame);
    const uint32_t esp_before = esp;
    const uint32_t saved[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    const int saved_regs[4] = {UC_X86_REG_EBX, UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP};
    for (int i = 0; i < 4; ++i) uc_reg_write(uc, saved_regs[i], &saved[i]);
    uc_reg_write(uc, UC_X86_REG_ESP, &esp);
    uint32_t eflags = 0x402;  // direction flag set by the caller
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &eflags);

    Entry entry;
    uc_hook hook;
    uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&OnCalleeEntry), &entry, kCallee, kCallee);
    ASSERT_EQ(uc_emu_start(uc, kRoutine, kReturn, 0, 10000), UC_ERR_OK) << c.form;

    EXPECT_EQ(Read32(uc, UC_X86_REG_EIP), kReturn) << c.form;
    ASSERT_TRUE(entry.reached) << c.form;
    EXPECT_EQ(entry.ecx, c.self) << c.form;
    EXPECT_EQ(entry.eflags & 0x400, 0u) << c.form << ": the game's code expects the direction flag clear";
    EXPECT_GE(entry.stack[0], kRoutine) << c.form;  // the return address, inside the routine
    EXPECT_LT(entry.stack[0], kRoutine + routine.size()) << c.form;
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(entry.stack[1 + i], c.args[i]) << c.form << " arg " << i;
    EXPECT_EQ(Read32(uc, UC_X86_REG_EAX), 0xC0FFEE01u) << c.form;
    // cdecl for our caller: only the return address is gone, whatever the callee removed.
    EXPECT_EQ(Read32(uc, UC_X86_REG_ESP), esp_before + 4) << c.form;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Read32(uc, saved_regs[i]), saved[i]) << c.form << " register " << i;
    uc_close(uc);
  }
}

}  // namespace
