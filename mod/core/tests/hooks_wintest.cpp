// The detours and switches under Wine: the shared cases with the real exception
// guard of the 64-bit build, and the hooks installed for real by KR_Init over the
// fake game (whose image is made executable so that it can be patched; nothing
// runs its 32-bit code) and over the system's user library.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "mod/assembly/entry.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/tests/hooks_cases.h"
#include "win/core_library.h"
#include "win/temp_folder.h"

namespace hooks_cases {
namespace {

const uint32_t kGameHooks[] = {kCountLinesAddress,  kScreenToWorldAddress,  kMouseLeftAddress,
                               kSetBalloonPrimitiveAddress, kDoPrimitiveAddress, kShowBuildErrorAddress,
                               kPlayEventAddress,   kPickPortalAddress};
const char* const kUserHooks[] = {"GetKeyState", "GetAsyncKeyState", "SetCursorPos"};

std::vector<uint8_t> BytesAt(uintptr_t address, size_t count) {
  const auto* p = reinterpret_cast<const uint8_t*>(address);
  return std::vector<uint8_t>(p, p + count);
}

uintptr_t UserFunction(const char* name) {
  return reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32"), name)));
}

class StartUpTest : public HooksTest {
 protected:
  void SetUp() override {
    HooksTest::SetUp();
    game_.WriteSignatures();
    game_.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
    // A game function whose first bytes differ from its row is not hooked.
    game_.WriteU8(FakeGame::Rebase(kSetBalloonPrimitiveAddress), 0xC3);
    host_.record().mod_folder = mod_.path().c_str();
    host_.record().supported = 1;
    host_.record().exe_sha256 = "";
    host_.record().game_module = reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase));
    for (uint32_t address : kGameHooks) before_[address] = GameBytes(address);
    for (const char* name : kUserHooks) user_before_[name] = BytesAt(UserFunction(name), 16);
  }
  void TearDown() override {
    if (started_) KR_Shutdown();
    HooksTest::TearDown();
  }
  int32_t Init() {
    const int32_t result = KR_Init(&host_.record());
    started_ = result == 1;
    return result;
  }
  void Shutdown() {
    KR_Shutdown();
    started_ = false;
  }
  static std::vector<uint8_t> GameBytes(uint32_t game_address) { return BytesAt(FakeGame::Rebase(game_address), 8); }
  static bool HasLine(const std::string& line) {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  static int LinesStartingWith(const std::string& prefix) {
    int n = 0;
    for (const std::string& l : Lines()) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Every patched byte is back.
  void ExpectOriginalBytes(const char* when) {
    for (uint32_t address : kGameHooks) EXPECT_EQ(GameBytes(address), before_[address]) << when << std::hex << address;
    for (const char* name : kUserHooks) EXPECT_EQ(BytesAt(UserFunction(name), 16), user_before_[name]) << when << name;
  }

  TempFolder mod_;
  bool started_ = false;
  std::map<uint32_t, std::vector<uint8_t>> before_;
  std::map<std::string, std::vector<uint8_t>> user_before_;
};

TEST_F(StartUpTest, KrInitInstallsWhatItCanAndShutdownTakesItOut) {
  ASSERT_EQ(Init(), 1);
  for (const char* line : {"hook cTSFont::CountLines: ok", "hook ScreenToWorld: ok", "hook cMoveTool::MouseLeft: ok",
                           "hook SetBalloonPrimitive skipped: signature mismatch", "hook cXObject::DoPrimitive: ok",
                           "hook ShowBuildError: ok", "hook SoundManager::PlayEvent: ok", "hook PickPortal: ok",
                           "hook GetKeyState: ok", "hook GetAsyncKeyState: ok"})
    EXPECT_TRUE(HasLine(line)) << line;
  EXPECT_EQ(LinesStartingWith("hook "), 10) << "no SetCursorPos hook without force_active.txt";
  for (uint32_t address : kGameHooks) {
    const bool hooked = address != kSetBalloonPrimitiveAddress;
    EXPECT_EQ(GameBytes(address)[0] == 0xE9, hooked) << std::hex << address;
  }
  EXPECT_EQ(BytesAt(UserFunction("GetKeyState"), 1)[0], 0xE9);
  EXPECT_TRUE(IsTextCaptureHooked() && IsScreenToWorldHooked());

  // The system's own functions now answer the overrides, to every caller.
  OverrideShiftCtrl(true, false);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  OverrideShiftCtrl(false, true);
  EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
  EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
  EXPECT_GE(GetKeyState(VK_F13), 0) << "other keys: the system's answer";
  ClearShiftCtrlOverride();
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);

  ReportCtrlDownFor(60000);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RCONTROL), 0);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(AsyncKeyDown(VK_CONTROL), 0) << "the physical state, not the report";
  ReportCtrlUpFor(0);
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);

  // KR_Busy says 1 while a game detour is on the stack.
  const ShowBuildErrorFn trampoline = Hooks().show_build_error_original;
  MutableHooks().show_build_error_original = &FakeBuildError;
  int32_t busy = -1;
  Game().action[kBuildError] = [&] { busy = KR_Busy(); };
  EXPECT_EQ(ShowBuildErrorDetour(3, 0), 106);
  EXPECT_EQ(busy, 1);
  EXPECT_EQ(KR_Busy(), 0);
  MutableHooks().show_build_error_original = trampoline;

  Shutdown();
  ExpectOriginalBytes("after shutdown: ");
  OverrideShiftCtrl(true, true);
  EXPECT_FALSE(Hooks().shift_ctrl_override_on);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(ForcePortal(1), -1);
}

TEST_F(StartUpTest, ForceActiveAlsoBlocksSetCursorPos) {
  mod_.Write(L"force_active.txt", "");
  mod_.Write(L"dev.txt", "");
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(HasLine("hook SetCursorPos (development): ok"));
  POINT before{}, after{};
  ASSERT_TRUE(GetCursorPos(&before));
  EXPECT_TRUE(SetCursorPos(before.x + 7, before.y + 9));
  ASSERT_TRUE(GetCursorPos(&after));
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  char line[64];
  std::snprintf(line, sizeof line, "blocked SetCursorPos(%ld, %ld)", before.x + 7, before.y + 9);
  EXPECT_TRUE(HasLine(line)) << line;
  Shutdown();
  ExpectOriginalBytes("after shutdown: ");
}

TEST_F(StartUpTest, AnUnsupportedBuildInstallsNothing) {
  host_.record().supported = 0;
  mod_.Write(L"force_active.txt", "");
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(LinesStartingWith("hook "), 0);
  EXPECT_FALSE(Hooks().hooked);
  ExpectOriginalBytes("unsupported: ");
  MutableHooks().show_build_error_original = &FakeBuildError;
  int32_t busy = -1;
  Game().action[kBuildError] = [&] { busy = KR_Busy(); };
  ShowBuildErrorDetour(3, 0);
  EXPECT_EQ(busy, 0) << "an inactive core is never busy";
  Shutdown();
}

TEST_F(StartUpTest, TheShippingLibraryHooksTheSameWay) {
  CoreLibrary core(mod_.path());
  ASSERT_TRUE(core.loaded());
  ASSERT_EQ(core.init(&host_.record()), 1);
  EXPECT_TRUE(HasLine("hook cXObject::DoPrimitive: ok"));
  EXPECT_TRUE(HasLine("hook GetAsyncKeyState: ok"));
  EXPECT_EQ(GameBytes(kDoPrimitiveAddress)[0], 0xE9);
  EXPECT_EQ(BytesAt(UserFunction("GetAsyncKeyState"), 1)[0], 0xE9);
  EXPECT_EQ(core.busy(), 0);
  core.shutdown();
  ExpectOriginalBytes("after the library's shutdown: ");
}

// A damaged structure read in a detour of the running core: the game's call
// completes, the next tick hands the fault to the loader's guard, and shutdown
// still takes every hook out.
TEST_F(StartUpTest, AFaultInADetourIsHandedToTheLoaderAndShutdownRestoresEveryByte) {
  ASSERT_EQ(Init(), 1);
  const uint32_t damaged = game_.Alloc(16);
  game_.WriteU32(damaged, UnreadablePage());
  DetourCalls().on_sound_event = [](uint32_t name, int32_t) { ReadFakeMemoryUnguarded(ReadFakeMemoryUnguarded(name)); };
  // The game's function itself never runs here: its fake stands in for the trampoline.
  const PlayEventFn trampoline = Hooks().play_event_original;
  MutableHooks().play_event_original = &FakePlayEvent;
  LogCapture::Clear();
  EXPECT_EQ(PlayEventDetour(0, damaged, 1), 107);
  EXPECT_EQ(PlayEventDetour(0, damaged, 1), 107);
  EXPECT_EQ(Game().calls[kPlayEvent], 2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"hooks: fault in PlayEventDetour (exception 0xc0000005); every detour "
                                              "passes through from now on"});
  MutableHooks().play_event_original = trampoline;

  // The real GetKeyState hook passes straight to the system now, override or not.
  OverrideShiftCtrl(true, true);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  uint32_t code = 0;
  EXPECT_FALSE(Guarded([] { KR_OnTick(); }, &code)) << "the tick reports the fault";
  EXPECT_EQ(code, 0xC0000005u);
  Shutdown();
  ExpectOriginalBytes("after a fault and shutdown: ");
}

// Each wait in the shutdown has its deadline: a fault that left the speech
// queue's lock held costs a line, not the shutdown.
TEST_F(StartUpTest, AStuckSpeechQueueLockDoesNotHoldUpTheShutdown) {
  ASSERT_EQ(Init(), 1);
  std::timed_mutex& lock = SpeechQueueLock();
  std::mutex gate;
  gate.lock();
  std::thread holder([&] {
    std::lock_guard<std::timed_mutex> stuck(lock);
    std::lock_guard<std::mutex> wait(gate);
  });
  while (lock.try_lock()) lock.unlock();  // until the holder has it
  Speak("lost", false);
  const auto start = std::chrono::steady_clock::now();
  Shutdown();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(4000)) << "the writer's 3 s stop deadline at most";
  EXPECT_TRUE(LogCapture::Contains("speech: queue lock not free after 500 ms"));
  gate.unlock();
  holder.join();
}

}  // namespace
}  // namespace hooks_cases
