/*
 * Drives the engine's public calls against a fake platform that maps code, hands out trampoline
 * blocks, counts frozen writes, can refuse protection changes and holds thread instruction
 * pointers. SetUp resets both engine and fake, so each test starts uninitialised with three free
 * blocks. Tests map function bytes at game-like addresses and then check returned statuses and the
 * exact bytes of targets and trampolines. They also cover thread relocation, lock timeouts, x86-64
 * range rules and export lookup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "mod/core/hook_engine/hook_engine.h"
#include "mod/core/hook_engine/hook_platform.h"
#include "mod/core/hook_engine/hook_trampoline.h"
#include "mod/core/hook_engine/tests/hook_test_bytes.h"
#include "native/fake_hook_platform.h"

namespace {

constexpr uintptr_t kCountLines = 0x723A70;
constexpr uintptr_t kShowBuildError = 0x56F7F0;
constexpr uintptr_t kPlayEvent = 0x527250;
constexpr uintptr_t kDetour = 0x6B001000;
constexpr uintptr_t kBlock = 0x10000000;
constexpr const char* kCountLinesCode = "55 8B EC 51 8B 45 0C 53 56 57";
constexpr const char* kSehPrologue = "55 8B EC 6A FF 68 10 20 30 00";

class HookEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(X86Mode::kX86); }
  void TearDown() override {
    FakeHooks().refuse_protect = false;
    HookEngineUninitialize();
  }

  void Reset(X86Mode mode) {
    FakeHooks().refuse_protect = false;
    HookEngineUninitialize();
    ResetFakeHookPlatform(mode);
    // Three blocks: enough for the tests that create up to three hooks.
    FakeHooks().free_blocks = {kBlock, kBlock + 0x10000, kBlock + 0x20000};
  }

  static std::string BytesAt(uintptr_t address, size_t length) {
    return HexText(FakeReadBytes(address, length));
  }
};

TEST_F(HookEngineTest, LifeCycleStatuses) {
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  uintptr_t original = 0;
  const struct {
    const char* step;
    HookStatus (*run)(uintptr_t* original);
    HookStatus expected;
  } steps[] = {
      {"create before initialise", [](uintptr_t* o) { return HookEngineCreate(kCountLines, kDetour, o); },
       HookStatus::kNotInitialized},
      {"enable before initialise", [](uintptr_t*) { return HookEngineEnable(kHookAll); }, HookStatus::kNotInitialized},
      {"initialise", [](uintptr_t*) { return HookEngineInitialize(); }, HookStatus::kOk},
      {"initialise twice", [](uintptr_t*) { return HookEngineInitialize(); }, HookStatus::kAlreadyInitialized},
      {"enable unknown", [](uintptr_t*) { return HookEngineEnable(kCountLines); }, HookStatus::kNotCreated},
      {"create", [](uintptr_t* o) { return HookEngineCreate(kCountLines, kDetour, o); }, HookStatus::kOk},
      {"create twice", [](uintptr_t* o) { return HookEngineCreate(kCountLines, kDetour, o); },
       HookStatus::kAlreadyCreated},
      {"disable a disabled hook", [](uintptr_t*) { return HookEngineDisable(kCountLines); }, HookStatus::kDisabled},
      {"enable", [](uintptr_t*) { return HookEngineEnable(kCountLines); }, HookStatus::kOk},
      {"enable twice", [](uintptr_t*) { return HookEngineEnable(kCountLines); }, HookStatus::kEnabled},
      {"enable all with nothing to do", [](uintptr_t*) { return HookEngineEnable(kHookAll); }, HookStatus::kOk},
      {"disable", [](uintptr_t*) { return HookEngineDisable(kCountLines); }, HookStatus::kOk},
      {"remove", [](uintptr_t*) { return HookEngineRemove(kCountLines); }, HookStatus::kOk},
      {"remove twice", [](uintptr_t*) { return HookEngineRemove(kCountLines); }, HookStatus::kNotCreated},
      {"null detour", [](uintptr_t* o) { return HookEngineCreate(kCountLines, 0, o); }, HookStatus::kInvalidArgument},
      {"uninitialise", [](uintptr_t*) { return HookEngineUninitialize(); }, HookStatus::kOk},
      {"uninitialise twice", [](uintptr_t*) { return HookEngineUninitialize(); }, HookStatus::kNotInitialized},
  };
  for (const auto& s : steps) EXPECT_EQ(s.run(&original), s.expected) << s.step;
}

TEST_F(HookEngineTest, EnablePatchesAndDisableRestoresExactly) {
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  uintptr_t original = 0;
  ASSERT_EQ(HookEngineCreate(kCountLines, kDetour, &original), HookStatus::kOk);
  // The first hook takes the first slot of the first free block.
  EXPECT_EQ(original, kBlock);
  // Creating writes the trampoline only.
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);
  // push ebp, mov ebp,esp, push ecx, mov eax,[ebp+0C] are 1+2+1+3 = 7 bytes; the jump back from
  // kBlock+12 to kCountLines+7 is 0x723A77 - 0x1000000C = 0xF0723A6B.
  EXPECT_EQ(BytesAt(original, 12), "55 8B EC 51 8B 45 0C E9 6B 3A 72 F0");

  ASSERT_EQ(HookEngineEnable(kCountLines), HookStatus::kOk);
  // rel32 = kDetour - (kCountLines + 5) = 0x6A8DD58B; the two leftover bytes of the 3-byte mov
  // become CC, and 53 56 57 stay.
  EXPECT_EQ(BytesAt(kCountLines, 10), "E9 8B D5 8D 6A CC CC 53 56 57");
  ASSERT_EQ(HookEngineDisable(kCountLines), HookStatus::kOk);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);

  ASSERT_EQ(HookEngineEnable(kHookAll), HookStatus::kOk);
  ASSERT_EQ(HookEngineUninitialize(), HookStatus::kOk);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);
  // Uninitialise disables every hook before freeing the block.
  EXPECT_EQ(FakeHooks().freed_blocks, std::vector<uintptr_t>{kBlock});
}

TEST_F(HookEngineTest, AllHooksChangeTogetherInOnePause) {
  const uintptr_t targets[] = {kCountLines, kShowBuildError, kPlayEvent};
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  FakeMapCode(kShowBuildError, HexBytes(kSehPrologue));
  FakeMapCode(kPlayEvent, HexBytes(kSehPrologue));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  std::set<uintptr_t> trampolines;
  for (uintptr_t t : targets) {
    uintptr_t original = 0;
    ASSERT_EQ(HookEngineCreate(t, kDetour, &original), HookStatus::kOk);
    trampolines.insert(original);
  }
  // Slots are kHookSlotSize (128) bytes apart inside the first block.
  EXPECT_EQ(trampolines, (std::set<uintptr_t>{kBlock, kBlock + kHookSlotSize, kBlock + 2 * kHookSlotSize}))
      << "three hooks share one block";
  ASSERT_EQ(HookEngineEnable(kShowBuildError), HookStatus::kOk);

  const int pauses = FakeHooks().frozen_writes;
  ASSERT_EQ(HookEngineEnable(kHookAll), HookStatus::kOk);
  // Enabling all takes one pause even though only two hooks changed.
  EXPECT_EQ(FakeHooks().frozen_writes, pauses + 1);
  for (uintptr_t t : targets) EXPECT_EQ(FakeReadBytes(t, 1)[0], 0xE9) << std::hex << t;

  ASSERT_EQ(HookEngineDisable(kHookAll), HookStatus::kOk);
  EXPECT_EQ(FakeHooks().frozen_writes, pauses + 2);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);
  EXPECT_EQ(BytesAt(kShowBuildError, 10), kSehPrologue);
  EXPECT_EQ(BytesAt(kPlayEvent, 10), kSehPrologue);
}

TEST_F(HookEngineTest, RefusedFunctionsAreLeftUntouched) {
  const struct {
    const char* name;
    const char* code;
    bool executable;
    HookStatus status;
  } cases[] = {
      {"ret 10h", "C2 10 00 CC CC CC CC CC", true, HookStatus::kFunctionTooShort},
      {"unknown opcode", "55 8B EC D6 90 90 90 90", true, HookStatus::kUnsupportedInstruction},
      {"branch into the window", "31 C0 74 FD 90 90 90 90", true, HookStatus::kBranchIntoPatch},
      {"a loop back into the window", "33 C0 40 83 F8 0A 7C FA", true, HookStatus::kBranchBackIntoPatch},
      {"call $+5; pop eax", "E8 00 00 00 00 58 C3 CC", true, HookStatus::kReadsOwnAddress},
      {"data, not code", "55 8B EC 6A FF 68 10 20", false, HookStatus::kNotExecutable},
  };
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  // Each refusal gives its block back to the system; the fake hands out no block twice.
  for (uintptr_t b = kBlock + 0x30000; b < kBlock + 0x80000; b += 0x10000) FakeHooks().free_blocks.push_back(b);
  uintptr_t at = 0x401000;
  for (const auto& c : cases) {
    FakeMapCode(at, HexBytes(c.code), c.executable);
    // A sentinel that a refused create must not overwrite.
    uintptr_t original = 0x1234;
    EXPECT_EQ(HookEngineCreate(at, kDetour, &original), c.status) << c.name;
    EXPECT_EQ(original, 0x1234u) << c.name;
    EXPECT_EQ(HookEngineEnable(at), HookStatus::kNotCreated) << c.name;
    EXPECT_EQ(BytesAt(at, 8), c.code) << c.name;
    at += 0x100;
  }
  // A null output pointer is accepted; an unmapped address reads as not executable.
  EXPECT_EQ(HookEngineCreate(0x7000000, kDetour, nullptr), HookStatus::kNotExecutable) << "nothing mapped";
  EXPECT_EQ(FakeHooks().frozen_writes, 0);
  // The block taken for a refused hook went back.
  for (const FakeRegion& region : FakeHooks().regions) EXPECT_LT(region.base, kBlock);
}

TEST_F(HookEngineTest, ThreadsStandingOnMovedInstructionsMoveWithThem) {
  // test ecx,ecx (0) / jz (2) / call (4) / inc eax (9): moved to 0, 2, 8, back jump at 13
  const uintptr_t f = 0x401000;
  FakeMapCode(f, HexBytes("85 C9 74 08 E8 F7 00 00 00 40 C3 90 B8 2A 00 00 00 C3"));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  uintptr_t slot = 0;
  ASSERT_EQ(HookEngineCreate(f, kDetour, &slot), HookStatus::kOk);

  // The jz (74 08) becomes a 6-byte 0F 84 rel32, so the call at f+4 moves to slot+2+6 = slot+8;
  // the patch covers 2+2+5 = 9 bytes, so f+9 is past it.
  FakeHooks().thread_ips = {f, f + 2, f + 4, f + 3, f + 9, 0x500000};
  ASSERT_EQ(HookEngineEnable(f), HookStatus::kOk);
  EXPECT_EQ(FakeHooks().thread_ips, (std::vector<uintptr_t>{slot, slot + 2, slot + 8, f + 3, f + 9, 0x500000}))
      << "instruction starts inside the window move; the middle of one and code past the window stay";

  // slot+13 is the jump back (8 + 5-byte call), which leads to f+9; slot+1 is mid-instruction and
  // stays.
  FakeHooks().thread_ips = {slot, slot + 2, slot + 8, slot + 13, slot + 1};
  ASSERT_EQ(HookEngineDisable(f), HookStatus::kOk);
  EXPECT_EQ(FakeHooks().thread_ips, (std::vector<uintptr_t>{f, f + 2, f + 4, f + 9, slot + 1}))
      << "threads in the trampoline go back, the one on the jump back to where it leads";
}

// A thread may still run in a removed hook's trampoline: its slot is not handed
// to a new hook before uninitialise.
TEST_F(HookEngineTest, SlotsOfRemovedHooksAreNotReusedWhileTheEngineRuns) {
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  FakeMapCode(kShowBuildError, HexBytes(kSehPrologue));
  FakeMapCode(kPlayEvent, HexBytes(kSehPrologue));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  uintptr_t first = 0, second = 0, third = 0;
  ASSERT_EQ(HookEngineCreate(kCountLines, kDetour, &first), HookStatus::kOk);
  ASSERT_EQ(HookEngineCreate(kShowBuildError, kDetour, &second), HookStatus::kOk);
  ASSERT_EQ(HookEngineEnable(kCountLines), HookStatus::kOk);
  const std::string trampoline = BytesAt(first, 10);
  ASSERT_EQ(HookEngineRemove(kCountLines), HookStatus::kOk);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode) << "remove disables first";
  EXPECT_TRUE(FakeHooks().freed_blocks.empty()) << "the block stays while the engine runs";
  ASSERT_EQ(HookEngineCreate(kPlayEvent, kDetour, &third), HookStatus::kOk);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(BytesAt(first, 10), trampoline) << "the removed trampoline is left as it was";
  ASSERT_EQ(HookEngineUninitialize(), HookStatus::kOk);
  EXPECT_FALSE(FakeHooks().freed_blocks.empty()) << "uninitialise frees it";
}

// A lock left held (here: taken for longer than the deadline) costs the caller a
// status, never a hang.
TEST_F(HookEngineTest, ALockHeldTooLongAnswersBusyInsteadOfHanging) {
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  ASSERT_EQ(HookEngineCreate(kCountLines, kDetour, nullptr), HookStatus::kOk);
  // Static so the capture-less lambdas can reach it.
  static HookStatus answer;
  answer = HookStatus::kOk;
  // Runs while Enable holds the lock; the other thread's Disable waits on it, and join keeps
  // Enable holding it until that wait gives up.
  FakeHooks().during_write = [] {
    std::thread other([] { answer = HookEngineDisable(kHookAll); });
    other.join();
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HookEngineEnable(kCountLines), HookStatus::kOk);
  EXPECT_EQ(answer, HookStatus::kEngineBusy);
  // Slightly under the 2 s deadline to allow for timer slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  FakeHooks().during_write = nullptr;
  EXPECT_EQ(HookEngineDisable(kHookAll), HookStatus::kOk) << "free again";
}

TEST_F(HookEngineTest, OverlappingTargetsAreRefused) {
  FakeMapCode(0x401000, HexBytes("90 90 55 8B EC 6A FF 68 10 20 30 00"));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  ASSERT_EQ(HookEngineCreate(0x401002, kDetour, nullptr), HookStatus::kOk);
  ASSERT_EQ(HookEngineEnable(0x401002), HookStatus::kOk);
  // The hook at 0x401002 replaced 55 8B EC 6A FF, i.e. 0x401002 up to 0x401007.
  EXPECT_EQ(HookEngineCreate(0x401004, kDetour, nullptr), HookStatus::kAlreadyCreated) << "inside its patch";
  // A hook at 0x401000 would replace 90 90 plus bytes from 0x401002 on.
  EXPECT_EQ(HookEngineCreate(0x401000, kDetour, nullptr), HookStatus::kAlreadyCreated) << "window reaches into it";
}

TEST_F(HookEngineTest, X64TrampolinesMustBeNearAndFarDetoursUseTheRelay) {
  Reset(X86Mode::kX64);
  const uintptr_t target = 0x7FF812340000;
  const uintptr_t near_block = 0x7FF812300000;
  // The detour lies far more than 2 GiB from the target.
  const uintptr_t detour = 0x140001000;
  FakeMapCode(target, HexBytes("48 89 5C 24 08 57 48 83 EC 20"));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);

  FakeHooks().free_blocks = {0x10000000};
  // The refused block is handed back, as freed_blocks shows.
  EXPECT_EQ(HookEngineCreate(target, detour, nullptr), HookStatus::kMemoryAlloc) << "a block beyond 2 GiB";
  EXPECT_EQ(FakeHooks().freed_blocks, std::vector<uintptr_t>{0x10000000});
  FakeHooks().free_blocks = {};
  EXPECT_EQ(HookEngineCreate(target, detour, nullptr), HookStatus::kMemoryAlloc) << "no block at all";

  FakeHooks().free_blocks = {near_block};
  uintptr_t original = 0;
  ASSERT_EQ(HookEngineCreate(target, detour, &original), HookStatus::kOk);
  EXPECT_EQ(original, near_block);
  ASSERT_EQ(HookEngineEnable(target), HookStatus::kOk);
  // E9 rel32 0xFFFC0005 is -0x3FFFB: from target+5, that lands on near_block+10, after the 5 moved
  // bytes and the 5-byte jump back.
  EXPECT_EQ(BytesAt(target, 5), "E9 05 00 FC FF") << "to the relay at block + 10";
  // The jump back, +0x3FFFB from near_block+10, reaches target+5; then the relay is FF 25 with its
  // 8-byte detour address.
  EXPECT_EQ(BytesAt(near_block, 24), "48 89 5C 24 08 E9 FB FF 03 00 FF 25 00 00 00 00 00 10 00 40 01 00 00 00");
}

TEST_F(HookEngineTest, ProtectionFailureChangesNothing) {
  FakeMapCode(kCountLines, HexBytes(kCountLinesCode));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  ASSERT_EQ(HookEngineCreate(kCountLines, kDetour, nullptr), HookStatus::kOk);
  FakeHooks().refuse_protect = true;
  // The hook stays disabled and the target unchanged.
  EXPECT_EQ(HookEngineEnable(kHookAll), HookStatus::kMemoryProtect);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);
  FakeHooks().refuse_protect = false;
  ASSERT_EQ(HookEngineEnable(kCountLines), HookStatus::kOk) << "still disabled, so it can be enabled";

  FakeHooks().refuse_protect = true;
  // Uninitialise stops on the failure: the engine stays initialised and keeps its blocks.
  EXPECT_EQ(HookEngineUninitialize(), HookStatus::kMemoryProtect);
  EXPECT_TRUE(FakeHooks().freed_blocks.empty()) << "the patched function still leads to the trampoline";
  EXPECT_EQ(HookEngineInitialize(), HookStatus::kAlreadyInitialized);
  FakeHooks().refuse_protect = false;
  EXPECT_EQ(HookEngineUninitialize(), HookStatus::kOk);
  EXPECT_EQ(BytesAt(kCountLines, 10), kCountLinesCode);
}

TEST_F(HookEngineTest, ExportedFunctionsAreFoundByModuleAndName) {
  FakeMapCode(0x77001000, HexBytes("8B FF 55 8B EC 83 EC 10"));
  // Exports are keyed as module!name.
  FakeHooks().exports = {{"user32!GetKeyState", 0x77001000}};
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  uintptr_t original = 0, target = 0;
  EXPECT_EQ(HookEngineCreateApi("gdi32", "GetKeyState", kDetour, &original, &target), HookStatus::kModuleNotFound);
  EXPECT_EQ(HookEngineCreateApi("user32", "GetKeyStat", kDetour, &original, &target), HookStatus::kFunctionNotFound);
  EXPECT_EQ(target, 0u);
  ASSERT_EQ(HookEngineCreateApi("user32", "GetKeyState", kDetour, &original, &target), HookStatus::kOk);
  EXPECT_EQ(target, 0x77001000u);
  // The jump back from kBlock+10 to 0x77001005 has rel32 0x67000FFB.
  EXPECT_EQ(BytesAt(original, 10), "8B FF 55 8B EC E9 FB 0F 00 67");
}

TEST_F(HookEngineTest, TypedCreateFillsTheFunctionPointer) {
  using Fn = int (*)(int);
  FakeMapCode(kShowBuildError, HexBytes(kSehPrologue));
  ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  Fn original = nullptr;
  const Fn detour = reinterpret_cast<Fn>(kDetour);
  ASSERT_EQ(HookEngineCreateFunction(kShowBuildError, detour, &original), HookStatus::kOk);
  // The typed form stores the trampoline address in the function pointer.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(original), kBlock);
}

TEST(HookEngineStatus, EveryStatusHasItsOwnText) {
  std::set<std::string> texts;
  // Relies on kEngineBusy being the last enumerator and the values running from 0 without gaps.
  for (int s = 0; s <= static_cast<int>(HookStatus::kEngineBusy); ++s) {
    const std::string text = HookEngineStatusText(static_cast<HookStatus>(s));
    EXPECT_NE(text, "unknown status") << s;
    texts.insert(text);
  }
  // Each status has text different from every other.
  EXPECT_EQ(texts.size(), static_cast<size_t>(HookStatus::kEngineBusy) + 1);
  EXPECT_STREQ(HookEngineStatusText(HookStatus::kOk), "ok");
}

}  // namespace
