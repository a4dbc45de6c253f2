// The 32-bit hooks executed: small functions shaped like the game's are placed in
// the memory of a 32-bit CPU emulator, the engine patches them, and calls go
// through the detours and, through the trampolines, back to the functions.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstring>
#include <map>
#include <vector>

#include "mod/core/hook_engine/hook_engine.h"
#include "mod/core/hook_engine/hook_platform.h"
#include "mod/core/hook_engine/tests/hook_test_bytes.h"
#include "native/fake_hook_platform.h"

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kStackTop = 0x00210000;
constexpr uint32_t kReturnAddress = 0x00500000;  // a page of hlt; reaching it ends a call
constexpr uint32_t kBlock = 0x10000000;
constexpr uint32_t kDetours = 0x6B001000;
constexpr uint32_t kCells = 0x6B002000;  // the detours' state: trampoline pointers, counters, switches
constexpr uint32_t kObjects = 0x6B003000;

// Game-shaped functions at their game addresses.
constexpr uint32_t kShowBuildError = 0x56F7F0;
constexpr uint32_t kMouseLeft = 0x56EA50;
constexpr uint32_t kPickPortal = 0x5E00C0;
constexpr uint32_t kCountLines = 0x723A70;
constexpr uint32_t kBranchy = 0x401000;  // jcc and call inside the replaced bytes
constexpr uint32_t kHelper = 0x401100;
constexpr uint32_t kCounter = 0x401200;     // loops back into its first bytes
constexpr uint32_t kOwnAddress = 0x401300;  // call $+5; pop eax

struct Function {
  uint32_t address;
  const char* code;
};

const Function kFunctions[] = {
    // cdecl (code, value): push -1 as the game's SEH prologue does; returns code * 16 + value
    {kShowBuildError, "55 8B EC 6A FF 8B 45 08 C1 E0 04 03 45 0C 83 C4 04 5D C3"},
    // thiscall: clears a flag of the tool, returns [ecx+4]
    {kMouseLeft, "C6 81 97 00 00 00 00 8B 41 04 C3"},
    // thiscall: returns the game's global at kCells+0x30
    {kPickPortal, "55 8B EC A1 30 20 00 6B 5D C3"},
    // thiscall (text, length, third), callee cleans: returns length + the text's first byte
    {kCountLines, "55 8B EC 51 8B 45 0C 53 8B 5D 08 0F B6 1B 03 C3 5B 59 5D C2 0C 00"},
    // ecx == 0 ? 42 : helper(ecx) + 1, with helper(x) = 2x
    {kBranchy, "85 C9 74 08 E8 F7 00 00 00 40 C3 90 B8 2A 00 00 00 C3"},
    {kHelper, "8D 04 09 C3"},
    // eax := 0; do eax += 1 while eax < 10: returns 10
    {kCounter, "33 C0 40 83 F8 0A 7C FA C3"},
    // returns the address right after its call
    {kOwnAddress, "E8 00 00 00 00 58 C3"},
};

// Detours, each reading its trampoline pointer from a cell.
const Function kDetourCode[] = {
    // ShowBuildError: records the code at +0x10, counts at +0x04, calls the game's function
    {kDetours + 0x000,
     "8B 44 24 04 A3 10 20 00 6B FF 05 04 20 00 6B FF 74 24 08 FF 74 24 08 FF 15 00 20 00 6B 83 C4 08 C3"},
    // MouseLeft: while the switch at +0x20 is on, the game's function does not run
    {kDetours + 0x100, "83 3D 20 20 00 6B 00 74 03 31 C0 C3 FF 25 08 20 00 6B"},
    // PickPortal: a forced portal at +0x34 (negative: none) answers instead of the game
    {kDetours + 0x200, "A1 34 20 00 6B 85 C0 78 01 C3 FF 25 0C 20 00 6B"},
    // CountLines: counts at +0x44, passes the three arguments on, cleans them like the game
    {kDetours + 0x300, "FF 05 44 20 00 6B FF 74 24 0C FF 74 24 0C FF 74 24 0C FF 15 40 20 00 6B C2 0C 00"},
    // Branchy: the function's answer plus 100
    {kDetours + 0x400, "FF 15 50 20 00 6B 83 C0 64 C3"},
};

class Emulator {
 public:
  Emulator() {
    EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), UC_ERR_OK);
    Map(kStackTop - 0x10000, 0x10000);
    Map(kReturnAddress, kPage);
    const std::vector<uint8_t> hlt(kPage, 0xF4);
    Write(kReturnAddress, hlt);
    Map(kDetours, kPage);
    Map(kCells, kPage);
    Map(kObjects, kPage);
  }
  ~Emulator() { uc_close(uc_); }

  void Map(uint32_t address, uint32_t size) {
    const uint32_t base = address & ~(kPage - 1);
    const uint32_t end = (address + size + kPage - 1) & ~(kPage - 1);
    for (uint32_t page = base; page < end; page += kPage) {
      uc_mem_region* regions = nullptr;
      uint32_t count = 0;
      uc_mem_regions(uc_, &regions, &count);
      bool mapped = false;
      for (uint32_t i = 0; i < count; ++i) mapped |= page >= regions[i].begin && page <= regions[i].end;
      uc_free(regions);
      if (!mapped) {
        EXPECT_EQ(uc_mem_map(uc_, page, kPage, UC_PROT_ALL), UC_ERR_OK);
      }
    }
  }
  void Write(uint32_t address, const std::vector<uint8_t>& bytes) {
    Map(address, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(uc_mem_write(uc_, address, bytes.data(), bytes.size()), UC_ERR_OK);
    // The emulator's instruction cache, like a processor's, must forget rewritten code.
    uc_ctl_remove_cache(uc_, static_cast<uint64_t>(address), static_cast<uint64_t>(address) + bytes.size());
  }
  void Write32(uint32_t address, uint32_t value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    Write(address, bytes);
  }
  uint32_t Read32(uint32_t address) {
    uint32_t value = 0;
    uc_mem_read(uc_, address, &value, 4);
    return value;
  }
  // Everything the fake address space holds (functions, trampolines) into the emulator.
  void Sync() {
    for (const FakeRegion& region : FakeHooks().regions) Write(static_cast<uint32_t>(region.base), region.bytes);
  }

  uint32_t Reg(int reg) {
    uint32_t v = 0;
    uc_reg_read(uc_, reg, &v);
    return v;
  }
  void SetReg(int reg, uint32_t v) { uc_reg_write(uc_, reg, &v); }

  // Pushes the stack arguments (last first) and the return address; ecx for thiscall.
  void PrepareCall(const std::vector<uint32_t>& args, uint32_t ecx) {
    uint32_t esp = kStackTop - 0x100;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      esp -= 4;
      Write32(esp, *it);
    }
    esp -= 4;
    Write32(esp, kReturnAddress);
    SetReg(UC_X86_REG_ESP, esp);
    SetReg(UC_X86_REG_ECX, ecx);
    SetReg(UC_X86_REG_EAX, 0xDEADBEEF);
  }
  // Runs from address until the call returns; false on a fault or a runaway.
  bool Run(uint32_t address, size_t max_instructions = 1000) {
    return uc_emu_start(uc_, address, kReturnAddress, 0, max_instructions) == UC_ERR_OK &&
           Reg(UC_X86_REG_EIP) == kReturnAddress;
  }
  bool Step(uint32_t address, size_t instructions) {
    return uc_emu_start(uc_, address, kReturnAddress, 0, instructions) == UC_ERR_OK;
  }
  // The value of eax after a whole call; the stack must be balanced as the callee promised.
  uint32_t Call(uint32_t address, const std::vector<uint32_t>& args, uint32_t ecx = 0, uint32_t callee_cleans = 0) {
    PrepareCall(args, ecx);
    const uint32_t esp_before = Reg(UC_X86_REG_ESP);
    EXPECT_TRUE(Run(address)) << std::hex << address;
    EXPECT_EQ(Reg(UC_X86_REG_ESP), esp_before + 4 + callee_cleans) << std::hex << address;
    return Reg(UC_X86_REG_EAX);
  }

 private:
  uc_engine* uc_ = nullptr;
};

class HookEmulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HookEngineUninitialize();
    ResetFakeHookPlatform(X86Mode::kX86);
    FakeHooks().free_blocks = {kBlock};
    for (const Function& f : kFunctions) {
      const uint32_t page = f.address & ~(kPage - 1);
      std::vector<uint8_t> bytes(kPage, 0xCC);
      const std::vector<uint8_t> code = HexBytes(f.code);
      std::copy(code.begin(), code.end(), bytes.begin() + (f.address - page));
      bool merged = false;
      for (FakeRegion& r : FakeHooks().regions) {
        if (r.base == page) {
          std::copy(code.begin(), code.end(), r.bytes.begin() + (f.address - page));
          merged = true;
        }
      }
      if (!merged) FakeMapCode(page, bytes);
    }
    for (const Function& d : kDetourCode) emu_.Write(d.address, HexBytes(d.code));
    emu_.Write32(kCells + 0x30, 7);                 // the game's portal
    emu_.Write32(kCells + 0x34, 0xFFFFFFFF);        // no forced portal
    emu_.Write32(kObjects + 0x04, 0x1234);          // the move tool's field
    emu_.Write(kObjects + 0x100, HexBytes("41 00"));  // a text: "A"
    ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
    emu_.Sync();
  }
  void TearDown() override { HookEngineUninitialize(); }

  // Creates the hook and stores its trampoline where the detour reads it.
  void Hook(uint32_t target, uint32_t detour, uint32_t cell) {
    uintptr_t original = 0;
    ASSERT_EQ(HookEngineCreate(target, detour, &original), HookStatus::kOk) << std::hex << target;
    emu_.Write32(cell, static_cast<uint32_t>(original));
    trampolines_[target] = static_cast<uint32_t>(original);
  }
  void SetAll(bool enable) {
    ASSERT_EQ(enable ? HookEngineEnable(kHookAll) : HookEngineDisable(kHookAll), HookStatus::kOk);
    emu_.Sync();
  }

  Emulator emu_;
  std::map<uint32_t, uint32_t> trampolines_;
};

TEST_F(HookEmulationTest, CallsRunThroughDetoursAndTrampolines) {
  Hook(kShowBuildError, kDetours + 0x000, kCells + 0x00);
  Hook(kMouseLeft, kDetours + 0x100, kCells + 0x08);
  Hook(kPickPortal, kDetours + 0x200, kCells + 0x0C);
  Hook(kCountLines, kDetours + 0x300, kCells + 0x40);
  Hook(kBranchy, kDetours + 0x400, kCells + 0x50);
  emu_.Sync();
  const uint32_t tool = kObjects, text = kObjects + 0x100;

  struct Case {
    const char* name;
    uint32_t function;
    std::vector<uint32_t> args;
    uint32_t ecx, callee_cleans;
    uint32_t unhooked, hooked;  // the answer without and with the detour
  };
  const Case cases[] = {
      {"ShowBuildError(3, 5)", kShowBuildError, {3, 5}, 0, 0, 53, 53},
      {"PickPortal, nothing forced", kPickPortal, {}, tool, 0, 7, 7},
      {"CountLines(\"A\", 5, 0)", kCountLines, {text, 5, 0}, 0x6B003200, 12, 70, 70},
      {"Branchy(0): the jcc taken", kBranchy, {}, 0, 0, 42, 142},
      {"Branchy(5): the call made", kBranchy, {}, 5, 0, 11, 111},
  };
  for (bool enabled : {false, true, false}) {
    SetAll(enabled);
    for (const Case& c : cases) {
      EXPECT_EQ(emu_.Call(c.function, c.args, c.ecx, c.callee_cleans), enabled ? c.hooked : c.unhooked)
          << c.name << (enabled ? " hooked" : " unhooked");
      // The trampoline is the function unchanged, hooked or not.
      EXPECT_EQ(emu_.Call(trampolines_[c.function], c.args, c.ecx, c.callee_cleans), c.unhooked) << c.name;
    }
  }
  // Only the calls through the hooked functions reached the detours.
  EXPECT_EQ(emu_.Read32(kCells + 0x04), 1u);
  EXPECT_EQ(emu_.Read32(kCells + 0x10), 3u) << "the detour saw the arguments";
  EXPECT_EQ(emu_.Read32(kCells + 0x44), 1u);
}

TEST_F(HookEmulationTest, DetoursCanAnswerInsteadOfTheGame) {
  Hook(kMouseLeft, kDetours + 0x100, kCells + 0x08);
  Hook(kPickPortal, kDetours + 0x200, kCells + 0x0C);
  SetAll(true);
  const uint32_t tool = kObjects;

  emu_.Write(tool + 0x97, {0xAA});
  emu_.Write32(kCells + 0x20, 1);  // suppress the mouse leaving
  EXPECT_EQ(emu_.Call(kMouseLeft, {}, tool), 0u);
  EXPECT_EQ(emu_.Read32(tool + 0x97) & 0xFF, 0xAAu) << "the game's function did not run";
  emu_.Write32(kCells + 0x20, 0);
  EXPECT_EQ(emu_.Call(kMouseLeft, {}, tool), 0x1234u);
  EXPECT_EQ(emu_.Read32(tool + 0x97) & 0xFF, 0u) << "it ran through the trampoline";

  emu_.Write32(kCells + 0x34, 2);
  EXPECT_EQ(emu_.Call(kPickPortal, {}, tool), 2u);
  emu_.Write32(kCells + 0x34, 0xFFFFFFFF);
  EXPECT_EQ(emu_.Call(kPickPortal, {}, tool), 7u);
}

TEST_F(HookEmulationTest, AThreadPausedInsideTheReplacedBytesFinishesCorrectly) {
  Hook(kBranchy, kDetours + 0x400, kCells + 0x50);
  for (uint32_t ecx : {0u, 5u}) {
    const uint32_t expected = ecx == 0 ? 42 : 11;
    // Stopped after test ecx,ecx: standing on the jz when the hook goes in.
    emu_.PrepareCall({}, ecx);
    ASSERT_TRUE(emu_.Step(kBranchy, 1));
    ASSERT_EQ(emu_.Reg(UC_X86_REG_EIP), kBranchy + 2);
    FakeHooks().thread_ips = {kBranchy + 2};
    SetAll(true);
    ASSERT_NE(FakeHooks().thread_ips[0], kBranchy + 2u) << "moved into the trampoline";
    ASSERT_TRUE(emu_.Run(static_cast<uint32_t>(FakeHooks().thread_ips[0])));
    EXPECT_EQ(emu_.Reg(UC_X86_REG_EAX), expected) << "ecx " << ecx << ": finished without the detour";

    // Standing in the trampoline on the moved call when the hook comes out.
    emu_.PrepareCall({}, ecx);
    ASSERT_TRUE(emu_.Step(trampolines_[kBranchy], 2));
    const uint32_t ip = emu_.Reg(UC_X86_REG_EIP);
    FakeHooks().thread_ips = {ip};
    SetAll(false);
    if (ecx != 0) {
      EXPECT_EQ(FakeHooks().thread_ips[0], kBranchy + 4u) << "back onto the call in the function";
    }
    ASSERT_TRUE(emu_.Run(static_cast<uint32_t>(FakeHooks().thread_ips[0])));
    EXPECT_EQ(emu_.Reg(UC_X86_REG_EAX), expected) << "ecx " << ecx;
  }
}

// Two entry shapes that would run wrongly through a trampoline: a loop back into
// the replaced bytes would land on the jump, and the address taken would be the
// trampoline's. Both are refused and run on unchanged.
TEST_F(HookEmulationTest, FunctionsThatLoopBackOrTakeTheirOwnAddressAreRefused) {
  const struct {
    const char* name;
    uint32_t function;
    HookStatus status;
    uint32_t answer;
  } cases[] = {
      {"loop back into the patch", kCounter, HookStatus::kBranchBackIntoPatch, 10},
      {"call $+5; pop eax", kOwnAddress, HookStatus::kReadsOwnAddress, kOwnAddress + 5},
  };
  // Each refusal gives its block back to the system; the fake hands out no block twice.
  FakeHooks().free_blocks = {kBlock, kBlock + 0x10000};
  for (const auto& c : cases) {
    EXPECT_EQ(emu_.Call(c.function, {}, 0), c.answer) << c.name;
    uintptr_t original = 0;
    EXPECT_EQ(HookEngineCreate(c.function, kDetours + 0x100, &original), c.status) << c.name;
    SetAll(true);
    EXPECT_EQ(emu_.Call(c.function, {}, 0), c.answer) << c.name << ": untouched";
  }
  EXPECT_EQ(FakeHooks().frozen_writes, 0) << "nothing was written";
}

}  // namespace
