// The detours and switches natively: the shared cases over the fake address space
// and the fake guard, the key-state rules against a fake clock, and installing
// over the hook engine's fake platform.
#include "mod/core/tests/hooks_cases.h"

#include <atomic>
#include <map>
#include <thread>

#include "mod/core/hook_engine/hook_engine.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hook_engine/tests/hook_test_bytes.h"
#include "native/fake_hook_platform.h"
#include "native/fake_hook_system.h"

namespace hooks_cases {
namespace {

// The key-state answers mark a held key with this sign bit, so a pressed key reads as negative;
// the tests compare against it exactly.
constexpr int16_t kDown = static_cast<int16_t>(0x8000);

// SetUp puts the fake clock at 0 and clears the fake physical keys, so report deadlines and the
// system's answers start from a known state in every test.
class KeyHooksTest : public HooksTest {
 protected:
  void SetUp() override {
    HooksTest::SetUp();
    FakeHookTick() = 0;
    FakeAsyncKeys().clear();
  }
  // The system's GetAsyncKeyState behind the hook: the fake's physical states.
  static int16_t SystemAnswer(int32_t key) { return SystemAsyncKeyState(key); }
  // Stands as the system's answer so that a key passed through reads 1, which differs from both
  // the override's 0 and kDown.
  static int16_t AlwaysOne(int32_t) { return 1; }
};

// Cases with on false set the override and then clear it, so keys 16 and 17 get the system's 1.
// With shift on and ctrl off, 16, 160 and 161 read kDown while 17, 162 and 163 read 0. Keys 18, 65
// and 164 always pass through to 1.
TEST_F(KeyHooksTest, GetKeyStateAnswersShiftAndControlFromTheOverride) {
  MutableHooks().get_key_state_original = &AlwaysOne;  // the system's answer
  struct Case {
    bool on, shift, ctrl;
    int32_t key;
    int16_t answer;
  } cases[] = {
      {false, true, true, 16, 1},  {false, true, true, 17, 1},
      {true, true, false, 16, kDown}, {true, true, false, 160, kDown}, {true, true, false, 161, kDown},
      {true, true, false, 17, 0},     {true, true, false, 162, 0},     {true, true, false, 163, 0},
      {true, false, true, 16, 0},     {true, false, true, 161, 0},     {true, false, true, 17, kDown},
      {true, false, true, 163, kDown}, {true, true, true, 18, 1},      {true, true, true, 65, 1},
      {true, true, true, 164, 1},
  };
  for (const Case& c : cases) {
    OverrideShiftCtrl(c.shift, c.ctrl);
    // The override is set first and cleared afterwards, so the off cases also check that clearing
    // undoes a live override.
    if (!c.on) ClearShiftCtrlOverride();
    EXPECT_EQ(GetKeyStateDetour(c.key), c.answer) << c.on << c.shift << c.ctrl << " key " << c.key;
  }
}

// No get_key_state_original is set here, so OverrideShiftCtrl leaves the switch off.
// KeyStateOverride then returns false and leaves the caller's answer untouched.
TEST_F(KeyHooksTest, ShiftCtrlOverrideStaysOffWithoutTheGetKeyStateHook) {
  OverrideShiftCtrl(true, true);
  EXPECT_FALSE(Hooks().shift_ctrl_override_on);
  int16_t answer = 1;
  EXPECT_FALSE(KeyStateOverride(Hooks(), 16, &answer));
  EXPECT_EQ(answer, 1);
}

// The down report at tick 10000 for 500 lasts until 10500, exclusive: 10499 still reads kDown and
// 10500 reads 0. Shift (16) answers the fake's physical 1, and key 18 is absent from the map, so
// it reads 0.
TEST_F(KeyHooksTest, ControlIsReportedDownOrUpForATimeWhileAsyncKeyDownStaysPhysical) {
  MutableHooks().get_async_key_state_original = &SystemAnswer;
  FakeAsyncKeys()[16] = 1;
  FakeHookTick() = 10000;
  ReportCtrlDownFor(500);
  struct Case {
    uint64_t now;
    int32_t key;
    int16_t answer;
  } down[] = {{10000, 17, kDown}, {10000, 162, kDown}, {10499, 163, kDown}, {10000, 16, 1},
              {10000, 18, 0},     {10500, 17, 0},      {20000, 162, 0}};
  for (const Case& c : down) {
    FakeHookTick() = c.now;
    EXPECT_EQ(GetAsyncKeyStateDetour(c.key), c.answer) << c.now << " key " << c.key;
    // AsyncKeyDown reads the physical state through the system call, whatever the detour reports.
    EXPECT_EQ(AsyncKeyDown(c.key), SystemAsyncKeyState(c.key)) << "physical, whatever is reported";
  }

  // Ctrl is now physically held, yet the up report from 30000 for 250 hides it until tick 30250.
  FakeAsyncKeys()[17] = kDown;  // held for real now
  FakeHookTick() = 30000;
  ReportCtrlUpFor(250);
  EXPECT_EQ(GetAsyncKeyStateDetour(17), 0);
  EXPECT_EQ(AsyncKeyDown(17), kDown);
  FakeHookTick() = 30250;
  EXPECT_EQ(GetAsyncKeyStateDetour(17), kDown) << "the deadline passed";

  // Each report replaces the other.
  FakeHookTick() = 40000;
  // The down report zeroes ctrl_released_until and the following up report zeroes
  // ctrl_pressed_until, so only the latest report counts; the last one hides the held key.
  ReportCtrlUpFor(1000);
  ReportCtrlDownFor(1000);
  EXPECT_EQ(Hooks().ctrl_released_until, 0u);
  ReportCtrlUpFor(1000);
  EXPECT_EQ(Hooks().ctrl_pressed_until, 0u);
  FakeAsyncKeys()[17] = kDown;
  EXPECT_EQ(GetAsyncKeyStateDetour(17), 0);
}

// No get_async_key_state_original is set here, yet AsyncKeyDown still returns the fake system's
// state, and the up report does not change it.
TEST_F(KeyHooksTest, AsyncKeyDownAsksTheSystemWithoutTheHook) {
  FakeAsyncKeys()[17] = kDown;
  FakeHookTick() = 100;
  ReportCtrlUpFor(1000);
  EXPECT_EQ(AsyncKeyDown(17), kDown);
  EXPECT_EQ(AsyncKeyDown(18), 0);
}

// Worked example: 0xABCDFFFE keeps 0xFFFE, which sign-extends to -2, and 0x12340005 keeps 5. The
// high half never matters.
TEST(SoundObjectIds, AreTheLow16BitsSignExtended) {
  struct Case {
    uint32_t argument;
    int32_t id;
  } cases[] = {{0x0000FFFF, -1}, {0x8000, -32768}, {0x7FFF, 32767}, {0x12340005, 5}, {0xABCDFFFE, -2}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(SoundObjectId(c.argument), c.id) << std::hex << c.argument;
}

// Installing over the engine's fake platform in x86-64 form: the fake image's
// 32-bit prologues decode as x86-64 instructions of the same lengths, and the
// detours sit far away, behind the engine's relay.
class InstallTest : public HooksTest {
 protected:
  // These are the export addresses of the fake user-library functions in the high x86-64 range,
  // far from the 32-bit fake image.
  static constexpr uintptr_t kGetKeyState = 0x7FF800001000;
  static constexpr uintptr_t kGetAsyncKeyState = 0x7FF800002000;
  // This is the prologue mapped at the user-library exports. Comparing these 10 bytes shows
  // whether a function was left unpatched.
  static constexpr const char* kUserCode = "48 89 5C 24 08 57 48 83 EC 20";

  // The engine is uninitialized before the platform is reset to x64, so it starts fresh over the
  // new fake. Trampoline blocks and signatures are then supplied before any test installs.
  void SetUp() override {
    HooksTest::SetUp();
    HookEngineUninitialize();
    ResetFakeHookPlatform(X86Mode::kX64);
    GiveBlocks();
    game_.WriteSignatures();
  }
  // refuse_protect is cleared first so that RemoveHooks can write the bytes back. The platform
  // then returns to x86 for the other tests.
  void TearDown() override {
    FakeHooks().refuse_protect = false;
    RemoveHooks();
    HookEngineUninitialize();
    ResetFakeHookPlatform(X86Mode::kX86);
    HooksTest::TearDown();
  }
  // Trampoline blocks near the fake image and near the user library.
  static void GiveBlocks() { FakeHooks().free_blocks = {0x30000000, 0x7FF800100000}; }
  // The function's bytes as the engine sees them: its row's bytes, then int3.
  static void MapGameCode(uint32_t game_address, bool executable = true) {
    // The row's bytes are padded to 32 with 0xCC. Passing false for executable maps the code
    // without execute access, which the install reports as "not executable code".
    std::vector<uint8_t> code = FakeSignatureRow(RowOf(game_address)).bytes;
    code.resize(32, 0xCC);
    FakeMapCode(FakeGame::Rebase(game_address), code, executable);
  }
  static int RowOf(uint32_t game_address) {
    for (const FakeSignature& s : FakeSignatures())
      if (s.game_address == game_address) return s.row;
    // An address with no row gives row 0.
    return 0;
  }
  static std::string Code(uintptr_t address, size_t length) { return HexText(FakeReadBytes(address, length)); }
  // Five bytes are enough to see either the E9 jump of a live hook or the restored prologue.
  static std::string GameCode(uint32_t game_address) { return Code(FakeGame::Rebase(game_address), 5); }
};

TEST_F(InstallTest, EachHookLogsItsLineAndOnlyLiveHooksAreKept) {
  for (uint32_t address : {kCountLinesAddress, kMouseLeftAddress, kSetBalloonPrimitiveAddress, kDoPrimitiveAddress,
                           kShowBuildErrorAddress, kPlayEventAddress, kPickPortalAddress})
    MapGameCode(address);
  MapGameCode(kScreenToWorldAddress, false);
  // The first byte is overwritten after mapping and before CheckSignatures, so the check sees a
  // mismatch and the hook is skipped.
  game_.WriteU8(FakeGame::Rebase(kSetBalloonPrimitiveAddress), 0xC3);
  CheckSignatures(kFakeImageBase);
  FakeMapCode(kGetKeyState, HexBytes(kUserCode));
  FakeHooks().exports = {{"user32!GetKeyState", kGetKeyState}};
  LogCapture::Clear();

  // Only GetKeyState is exported, so GetAsyncKeyState fails. GetKeyState logs ok but is never
  // enabled, as checked below. InstallHooks still returns true despite the partial failures.
  ASSERT_TRUE(InstallHooks(true));
  const std::vector<std::string> expected = {
      "hook cTSFont::CountLines: ok",
      "hook ScreenToWorld: not executable code",
      "hook cMoveTool::MouseLeft: ok",
      "hook SetBalloonPrimitive skipped: signature mismatch",
      "hook cXObject::DoPrimitive: ok",
      "hook ShowBuildError: ok",
      "hook SoundManager::PlayEvent: ok",
      "hook PickPortal: ok",
      "hook GetKeyState: ok",
      "hook GetAsyncKeyState: function not exported",
      "hook SetCursorPos (development): function not exported",
  };
  EXPECT_EQ(Lines(), expected);

  const HookOverrides& h = Hooks();
  EXPECT_TRUE(h.hooked);
  EXPECT_TRUE(IsTextCaptureHooked());
  EXPECT_FALSE(IsScreenToWorldHooked());
  EXPECT_TRUE(h.mouse_left_hooked);
  EXPECT_EQ(h.screen_to_world_original, nullptr);
  EXPECT_EQ(h.set_balloon_primitive_original, nullptr);
  EXPECT_NE(h.do_primitive_original, nullptr);
  EXPECT_EQ(GameCode(kCountLinesAddress).substr(0, 2), "E9");
  EXPECT_EQ(GameCode(kSetBalloonPrimitiveAddress), "55 8B EC 6A FF");
  EXPECT_EQ(ForcePortal(2), 2);

  // GetKeyState alone never goes live: without GetAsyncKeyState neither is enabled.
  EXPECT_EQ(Code(kGetKeyState, 10), kUserCode);
  EXPECT_EQ(h.get_key_state_original, nullptr);
  OverrideShiftCtrl(true, true);
  EXPECT_FALSE(h.shift_ctrl_override_on);

  // Removal puts each patched prologue back and clears the trampolines held in the overrides.
  RemoveHooks();
  EXPECT_FALSE(h.hooked);
  EXPECT_EQ(GameCode(kCountLinesAddress), "55 8B EC 51 8B");
  EXPECT_EQ(GameCode(kPickPortalAddress), "55 8B EC A1 CC");
  EXPECT_EQ(h.do_primitive_original, nullptr);
}

// With protection refused, ShowBuildError and GetAsyncKeyState fail. GetKeyState then loses its
// partner, so its trampoline also stays null.
TEST_F(InstallTest, HooksThatCannotBeEnabledAreForgotten) {
  MapGameCode(kShowBuildErrorAddress);
  CheckSignatures(kFakeImageBase);
  FakeMapCode(kGetKeyState, HexBytes(kUserCode));
  FakeMapCode(kGetAsyncKeyState, HexBytes(kUserCode));
  FakeHooks().exports = {{"user32!GetKeyState", kGetKeyState}, {"user32!GetAsyncKeyState", kGetAsyncKeyState}};
  FakeHooks().refuse_protect = true;
  LogCapture::Clear();

  ASSERT_TRUE(InstallHooks(false));
  auto has = [](const std::string& line) {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  };
  EXPECT_TRUE(has("hook ShowBuildError: memory protection failed"));
  EXPECT_TRUE(has("hook GetKeyState: ok"));
  EXPECT_TRUE(has("hook GetAsyncKeyState: memory protection failed"));
  EXPECT_EQ(Hooks().show_build_error_original, nullptr);
  EXPECT_EQ(Hooks().get_key_state_original, nullptr);
  EXPECT_EQ(Hooks().get_async_key_state_original, nullptr);
  // Nothing of them is left in the engine: once writable, enabling all changes nothing.
  FakeHooks().refuse_protect = false;
  // Enabling every hook once writes are allowed leaves all bytes untouched. This shows the failed
  // hooks were removed from the engine, not just left disabled.
  ASSERT_EQ(HookEngineEnable(kHookAll), HookStatus::kOk);
  EXPECT_EQ(GameCode(kShowBuildErrorAddress), "55 8B EC 6A FF");
  EXPECT_EQ(Code(kGetKeyState, 10), kUserCode);
  EXPECT_EQ(Code(kGetAsyncKeyState, 10), kUserCode);
  RemoveHooks();

  // Writable: both user-library hooks go live together.
  GiveBlocks();
  LogCapture::Clear();
  ASSERT_TRUE(InstallHooks(false));
  EXPECT_TRUE(has("hook GetKeyState: ok"));
  EXPECT_TRUE(has("hook GetAsyncKeyState: ok"));
  EXPECT_NE(Hooks().get_key_state_original, nullptr);
  EXPECT_NE(Hooks().get_async_key_state_original, nullptr);
  EXPECT_EQ(Code(kGetKeyState, 1), "E9");
  EXPECT_EQ(Code(kGetAsyncKeyState, 1), "E9");
  OverrideShiftCtrl(false, true);
  EXPECT_TRUE(Hooks().shift_ctrl_override_on);
  RemoveHooks();
  EXPECT_EQ(Code(kGetKeyState, 10), kUserCode);
  EXPECT_EQ(Hooks().get_key_state_original, nullptr);
}

// A hook whose bytes cannot be put back keeps its trampoline, since the game
// still jumps through it; the core then must not be freed.
TEST_F(InstallTest, AHookThatCannotBeRestoredIsNamedAndKeepsItsTrampoline) {
  MapGameCode(kShowBuildErrorAddress);
  MapGameCode(kPickPortalAddress);
  CheckSignatures(kFakeImageBase);
  ASSERT_TRUE(InstallHooks(false));
  ASSERT_EQ(GameCode(kShowBuildErrorAddress).substr(0, 2), "E9");
  FakeHooks().refuse_protect = true;
  LogCapture::Clear();

  // With protection refused, RemoveHooks returns false and names each hook. hooked stays true and
  // no block is freed, because the patched entries still jump through the trampolines.
  EXPECT_FALSE(RemoveHooks());
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "hook ShowBuildError: bytes not restored (memory protection failed); it stays",
                         "hook PickPortal: bytes not restored (memory protection failed); it stays"}));
  EXPECT_TRUE(Hooks().hooked);
  EXPECT_NE(Hooks().show_build_error_original, nullptr) << "the patched entry still leads through it";
  EXPECT_EQ(GameCode(kShowBuildErrorAddress).substr(0, 2), "E9");
  EXPECT_TRUE(FakeHooks().freed_blocks.empty());

  // Once the bytes can be written, the next try takes the rest out.
  FakeHooks().refuse_protect = false;
  // The retry restores the bytes, but blocks are freed only after WaitForDetoursToLeave confirms
  // that no detour is running.
  EXPECT_TRUE(RemoveHooks());
  EXPECT_EQ(GameCode(kShowBuildErrorAddress), "55 8B EC 6A FF");
  EXPECT_TRUE(FakeHooks().freed_blocks.empty()) << "trampolines stay until no detour runs";
  EXPECT_TRUE(WaitForDetoursToLeave(2000));
  EXPECT_FALSE(FakeHooks().freed_blocks.empty());
}

// The key-state detours run on any thread: the unload waits for them, bounded.
TEST_F(InstallTest, TheUnloadWaitsForDetoursOnOtherThreadsAndGivesUpAfterItsTime) {
  // These are static because the original must be a plain function pointer, so its lambda cannot
  // capture. They are reset because statics keep their values across runs.
  static std::atomic<bool> entered{false}, release{false};
  entered = false;
  release = false;
  MutableHooks().get_key_state_original = [](int32_t) -> int16_t {
    entered = true;
    while (!release) std::this_thread::yield();
    return 1;
  };
  std::thread caller([] { GetKeyStateDetour(65); });
  while (!entered) std::this_thread::yield();
  EXPECT_EQ(DetoursRunning(), 1);
  FakeHookTick() = 1000;
  LogCapture::Clear();
  // The wait advances the fake clock by its full 2000 ms, from 1000 to 3000. It then returns false
  // and logs the count still inside.
  EXPECT_FALSE(WaitForDetoursToLeave(2000));
  EXPECT_EQ(FakeHookTick(), 3000u) << "it waited its whole time";
  EXPECT_EQ(Lines(), std::vector<std::string>{"hooks: 1 detours still running after 2000 ms"});
  release = true;
  caller.join();
  EXPECT_EQ(DetoursRunning(), 0);
  EXPECT_TRUE(WaitForDetoursToLeave(2000));

  // A game detour of this very thread never leaves while the unload waits on it.
  FakeAllGameHooks();
  bool waited = true;
  // The action runs inside the detour on this thread, so the wait can never see that detour leave;
  // it returns false and logs that a detour is on the stack.
  Game().action[kBuildError] = [&] { waited = WaitForDetoursToLeave(2000); };
  ShowBuildErrorDetour(1, 2);
  EXPECT_FALSE(waited);
  EXPECT_TRUE(LogCapture::Has("hooks: a detour is on the stack at unload"));
}

}  // namespace
}  // namespace hooks_cases
