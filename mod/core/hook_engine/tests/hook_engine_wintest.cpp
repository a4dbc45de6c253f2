// The hook engine on real code of this 64-bit process: functions of the test
// program whose first bytes hold a short conditional jump and a RIP-relative
// operand, and the system's GetKeyState.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "mod/core/hook_engine/hook_engine.h"

extern "C" int KrProbe(int x);     // x == 0 ? 42 : table[1] + x, with table[1] = 1000
extern "C" int KrTooShort(int x);  // returns 0 at once

// Written in assembly so the bytes under the patch are fixed: KrProbe opens with a short jz and a
// RIP-relative lea, which the trampoline must rewrite, and KrTooShort has three bytes of code
// before int3 padding, fewer than a 5-byte jump needs. The table lives in .rdata, apart from the
// code, so the moved lea really has to be re-aimed.
asm(R"(
  .intel_syntax noprefix
  .text
  .p2align 4
  .globl KrProbe
KrProbe:
  test ecx, ecx
  jz 1f
  lea rax, [rip + kr_probe_table]
  mov eax, [rax + 4]
  add eax, ecx
  ret
1:
  mov eax, 42
  ret
  .p2align 4
  .globl KrTooShort
KrTooShort:
  xor eax, eax
  ret
  int3
  int3
  int3
  int3
  .section .rdata,"dr"
  .p2align 3
kr_probe_table:
  .long 0, 1000
  .text
  .att_syntax prefix
)");

namespace {

using ProbeFn = int (*)(int);
using KeyStateFn = SHORT(WINAPI*)(int);

// Set by HookEngineCreateFunction to the trampoline; ProbeDetour calls through it, so it must be
// filled before the hook is enabled.
ProbeFn g_probe_original = nullptr;
// Atomic because the worker thread of the last test runs the detour as well.
std::atomic<int> g_probe_detour_calls{0};

// Adding 100 makes a hooked answer (142, 1105, 1107) stand apart from the function's own (42,
// 1005, 1007).
int ProbeDetour(int x) {
  g_probe_detour_calls.fetch_add(1, std::memory_order_relaxed);
  return g_probe_original(x) + 100;
}

KeyStateFn g_key_state_original = nullptr;
// Read on every call, so a test can change the detour's answer while the hook stays in place.
std::atomic<int> g_forced_key{0};

SHORT WINAPI KeyStateDetour(int key) {
  // 0x8000 sets only the high bit, which GetKeyState uses for a key held down; every check here
  // masks with 0x8000.
  if (key == g_forced_key.load()) return static_cast<SHORT>(0x8000);
  return g_key_state_original(key);
}

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The address must be readable for n bytes; used to compare a function's start before and after
// patching.
std::vector<uint8_t> Bytes(uintptr_t address, size_t n) {
  const auto* p = reinterpret_cast<const uint8_t*>(address);
  return std::vector<uint8_t>(p, p + n);
}

// The call goes through a volatile pointer so that the compiler cannot inline or
// predict it.
int CallProbe(int x) {
  ProbeFn volatile fn = &KrProbe;
  return fn(x);
}

class HookEngineWinTest : public ::testing::Test {
 protected:
  // Uninitialize runs first with its result ignored, so each test starts from a newly initialised
  // engine even if the previous one stopped at a failed assertion.
  void SetUp() override {
    HookEngineUninitialize();
    ASSERT_EQ(HookEngineInitialize(), HookStatus::kOk);
  }
  void TearDown() override { HookEngineUninitialize(); }
};

TEST_F(HookEngineWinTest, HooksAFunctionOfTheProgram) {
  const uintptr_t target = Address(reinterpret_cast<const void*>(&KrProbe));
  const std::vector<uint8_t> before = Bytes(target, 16);
  ASSERT_EQ(HookEngineCreateFunction(target, &ProbeDetour, &g_probe_original), HookStatus::kOk);
  const uintptr_t trampoline = Address(reinterpret_cast<const void*>(g_probe_original));
  const int64_t distance = static_cast<int64_t>(trampoline - target);
  // The moved lea keeps a 32-bit displacement to kr_probe_table, which only reaches it if the
  // trampoline lies within ±2 GiB of the function.
  EXPECT_LT(distance < 0 ? -distance : distance, 0x80000000LL) << "trampoline within 2 GiB";

  // Two rounds show that a disabled hook can be enabled again and that its trampoline still works.
  for (int round = 0; round < 2; ++round) {
    g_probe_detour_calls = 0;
    EXPECT_EQ(CallProbe(0), 42);
    EXPECT_EQ(CallProbe(5), 1005);
    // Creating the hook alone leaves calls going to the function itself.
    EXPECT_EQ(g_probe_detour_calls.load(), 0);

    ASSERT_EQ(HookEngineEnable(target), HookStatus::kOk);
    // 0xE9 is the opcode of jmp rel32, the first byte the patch writes.
    EXPECT_EQ(Bytes(target, 1)[0], 0xE9);
    EXPECT_EQ(CallProbe(0), 142) << "the short jz, moved and widened";
    EXPECT_EQ(CallProbe(5), 1105) << "the rip-relative lea, moved and re-aimed";
    // The trampoline alone gives the unhooked answer and does not bump the counter, so the 2
    // counts only the two CallProbe calls.
    EXPECT_EQ(g_probe_original(5), 1005);
    EXPECT_EQ(g_probe_detour_calls.load(), 2);

    ASSERT_EQ(HookEngineDisable(target), HookStatus::kOk);
    // Disabling restores every one of the 16 bytes.
    EXPECT_EQ(Bytes(target, 16), before);
    EXPECT_EQ(CallProbe(5), 1005);
  }
  // Uninitialising while the hook is enabled must also put the original bytes back.
  ASSERT_EQ(HookEngineEnable(kHookAll), HookStatus::kOk);
  ASSERT_EQ(HookEngineUninitialize(), HookStatus::kOk);
  EXPECT_EQ(Bytes(target, 16), before);
  EXPECT_EQ(CallProbe(5), 1005);
}

TEST_F(HookEngineWinTest, HooksTheSystemsGetKeyState) {
  const int key = VK_F13;  // nobody presses it under Wine
  const HMODULE user32 = GetModuleHandleA("user32");
  ASSERT_NE(user32, nullptr);
  // The export's address, to check that the engine resolves the same function and to compare its
  // bytes.
  const uintptr_t exported = Address(reinterpret_cast<const void*>(GetProcAddress(user32, "GetKeyState")));
  const std::vector<uint8_t> before = Bytes(exported, 16);
  // Baseline: the key is not reported down before the hook.
  EXPECT_EQ(GetKeyState(key) & 0x8000, 0);

  uintptr_t target = 0;
  const HookStatus created =
      HookEngineCreateApiFunction("user32", "GetKeyState", &KeyStateDetour, &g_key_state_original, &target);
  ASSERT_EQ(created, HookStatus::kOk) << HookEngineStatusText(created);
  EXPECT_EQ(target, exported);
  ASSERT_EQ(HookEngineEnable(kHookAll), HookStatus::kOk);

  g_forced_key = key;
  EXPECT_NE(GetKeyState(key) & 0x8000, 0) << "the detour answers";
  // Calling the trampoline skips the detour even though g_forced_key still names the key.
  EXPECT_EQ(g_key_state_original(key) & 0x8000, 0) << "the trampoline reaches the system's function";
  EXPECT_EQ(GetKeyState(VK_F14) & 0x8000, 0) << "other keys pass through";
  g_forced_key = 0;
  EXPECT_EQ(GetKeyState(key) & 0x8000, 0);

  ASSERT_EQ(HookEngineDisable(target), HookStatus::kOk);
  EXPECT_EQ(Bytes(exported, 16), before);
  g_forced_key = key;
  EXPECT_EQ(GetKeyState(key) & 0x8000, 0) << "disabled: the detour is not reached";
  // Enabled again just before Uninitialize, to check that uninitialising unpatches the system
  // function too.
  ASSERT_EQ(HookEngineEnable(target), HookStatus::kOk);
  ASSERT_EQ(HookEngineUninitialize(), HookStatus::kOk);
  EXPECT_EQ(Bytes(exported, 16), before);
  EXPECT_EQ(GetKeyState(key) & 0x8000, 0) << "uninitialised: the detour is not reached";
  g_forced_key = 0;
}

TEST_F(HookEngineWinTest, RefusesWhatItCannotPatch) {
  // KrTooShort returns after three bytes, fewer than the patch needs, so creation fails and its
  // bytes stay as they were.
  const uintptr_t too_short = Address(reinterpret_cast<const void*>(&KrTooShort));
  const std::vector<uint8_t> before = Bytes(too_short, 8);
  EXPECT_EQ(HookEngineCreate(too_short, Address(reinterpret_cast<const void*>(&ProbeDetour)), nullptr),
            HookStatus::kFunctionTooShort);
  EXPECT_EQ(Bytes(too_short, 8), before);

  // A static int lies in data, not code, so creation stops with kNotExecutable.
  static int data = 0;
  EXPECT_EQ(HookEngineCreate(Address(&data), Address(reinterpret_cast<const void*>(&ProbeDetour)), nullptr),
            HookStatus::kNotExecutable);
  uintptr_t original = 0;
  // A detour of 1 is enough here, as both calls are expected to fail while looking up the module
  // or the export.
  EXPECT_EQ(HookEngineCreateApi("user32", "NoSuchFunction", 1, &original), HookStatus::kFunctionNotFound);
  EXPECT_EQ(HookEngineCreateApi("nosuchmodule", "GetKeyState", 1, &original), HookStatus::kModuleNotFound);
}

TEST_F(HookEngineWinTest, AnotherThreadCallingAllTheTimeSeesOneOrTheOther) {
  // The worker calls the hooked function without pause while it is patched and
  // restored: every answer is the function's or the detour's, and nothing faults.
  const uintptr_t target = Address(reinterpret_cast<const void*>(&KrProbe));
  ASSERT_EQ(HookEngineCreateFunction(target, &ProbeDetour, &g_probe_original), HookStatus::kOk);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, calls{0};
  std::thread worker([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      const int a = CallProbe(0), b = CallProbe(7);
      // Any answer other than the function's or the detour's counts as wrong.
      if ((a != 42 && a != 142) || (b != 1007 && b != 1107)) wrong.fetch_add(1);
      calls.fetch_add(1, std::memory_order_relaxed);
    }
  });
  while (calls.load() == 0) Sleep(0);
  // The wait just above makes sure the worker is already calling before the 80 enable and disable
  // cycles start.
  for (int i = 0; i < 80; ++i) {
    ASSERT_EQ(HookEngineEnable(target), HookStatus::kOk);
    ASSERT_EQ(HookEngineDisable(target), HookStatus::kOk);
  }
  stop = true;
  worker.join();
  EXPECT_EQ(wrong.load(), 0);
  // Shows that the worker really ran alongside the patching.
  EXPECT_GT(calls.load(), 0);
}

}  // namespace
