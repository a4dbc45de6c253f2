/*
 * Windows tests of the core library's entry functions, loaded from a temporary mod folder through
 * CoreLibrary. The fixture fills a HostRecord with layout 1, the folder, a supported flag, a
 * digest and a log callback that captures lines, and shuts the core down at teardown only after an
 * init that returned 1. The tests drive init, on_message, busy and shutdown and check the captured
 * log and the mod folder's files. They also compare the first bytes of user32's GetKeyState before
 * and after to tell whether a hook is in place.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "mod/assembly/entry.h"
#include "mod/core/seh_guard.h"
#include "win/core_library.h"
#include "win/temp_folder.h"

namespace {

// A 64-character hex digest handed over as exe_sha256; the unsupported-build log line must quote
// it exactly.
constexpr char kDigest[] = "ab12000000000000000000000000000000000000000000000000000000000000";

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogCapture::Clear();
    ASSERT_TRUE(core_.loaded());
    record_.layout_version = 1;
    record_.mod_folder = mod_.path().c_str();
    record_.supported = 1;
    record_.exe_sha256 = kDigest;
    record_.log = &LogCapture::Write;
  }
  void TearDown() override {
    if (started_) core_.shutdown();
  }
  int32_t Init() {
    const int32_t r = core_.init(&record_);
    // Only a result of 1 counts as started, so TearDown never shuts down a core whose init
    // refused.
    started_ = r == 1;
    return r;
  }

  TempFolder mod_;
  CoreLibrary core_{mod_.path()};
  HostRecord record_{};
  bool started_ = false;
};

TEST_F(EntryTest, RefusesNullRecordAndOtherLayoutsSilently) {
  // A null record and an unknown layout version both return 0 without writing a single log line.
  EXPECT_EQ(core_.init(nullptr), 0);
  record_.layout_version = 2;
  EXPECT_EQ(core_.init(&record_), 0);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(EntryTest, UnsupportedBuildInstallsNothingAndTakesNoMessage) {
  record_.supported = 0;
  mod_.Write(L"force_active.txt", "");
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(LogCapture::Contains(std::string("unsupported Sims.exe build ") + kDigest + ": installing nothing"));
  EXPECT_FALSE(LogCapture::Contains("forcing the game's app-active flag"));
  // Nothing was installed, so each message returns 0 and leaves the caller's result at its seeded
  // 1234.
  for (uint32_t message : {0x0100u, 0x0101u, 0x0102u, 0x0104u, 0x0105u, 0x0106u, 0x001Cu}) {
    intptr_t result = 1234;
    EXPECT_EQ(core_.on_message(nullptr, message, 0x70, 0, &result), 0);
    EXPECT_EQ(result, 1234);
  }
  EXPECT_EQ(core_.busy(), 0);
  core_.shutdown();
  // The shutdown already happened here, so clearing the flag keeps TearDown from running it a
  // second time.
  started_ = false;
  EXPECT_TRUE(LogCapture::Contains("Kestrune core shutdown"));
}

TEST_F(EntryTest, SupportedStartUpLogsTheBuildAndForcedActivity) {
  mod_.Write(L"force_active.txt", "");
  ASSERT_EQ(Init(), 1);
  const auto lines = LogCapture::Snapshot();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Kestrune core init (built ", 0), 0u) << lines[0];
  EXPECT_TRUE(LogCapture::Contains("development: forcing the game's app-active flag on"));
  // App switches and system key-ups always reach the game.
  intptr_t result = 99;
  EXPECT_EQ(core_.on_message(nullptr, WM_ACTIVATEAPP, 1, 0, &result), 0);
  EXPECT_EQ(core_.on_message(nullptr, WM_ACTIVATEAPP, 0, 0, &result), 0);
  EXPECT_EQ(core_.on_message(nullptr, WM_SYSKEYUP, VK_MENU, 0, &result), 0);
  EXPECT_EQ(result, 99);
}

TEST_F(EntryTest, ReturnFocusIsReadAndDeletedOnlyInDevelopmentMode) {
  struct Case {
    const char* text;
    uintptr_t window;
  } cases[] = {{"0x1A2B", 0x1A2B}, {"6699", 6699}, {"0100", 64}, {"none", 0}};
  for (const Case& c : cases) {
    // Each case gets its own folder and library, so one case's files and state cannot reach the
    // next.
    TempFolder mod;
    CoreLibrary core(mod.path());
    ASSERT_TRUE(core.loaded());
    // The fixture record is copied, then pointed at this case's folder, because the copy still
    // names the fixture's folder.
    HostRecord record = record_;
    record.mod_folder = mod.path().c_str();
    mod.Write(L"dev.txt", "");
    mod.Write(L"return_focus.txt", c.text);
    LogCapture::Clear();
    ASSERT_EQ(core.init(&record), 1);
    char expected[128];
    std::snprintf(expected, sizeof expected, "development: will hand the foreground back to window %p",
                  reinterpret_cast<void*>(c.window));
    EXPECT_TRUE(LogCapture::Contains(expected)) << c.text;
    EXPECT_FALSE(mod.Exists(L"return_focus.txt")) << c.text;
    core.shutdown();
  }
  // Without dev.txt the file is neither read nor deleted.
  mod_.Write(L"return_focus.txt", "0x1A2B");
  LogCapture::Clear();
  ASSERT_EQ(Init(), 1);
  EXPECT_TRUE(mod_.Exists(L"return_focus.txt"));
  EXPECT_FALSE(LogCapture::Contains("hand the foreground back"));
}

// The first 16 code bytes of a user32 export; comparing two reads shows whether anything rewrote
// its start.
std::vector<uint8_t> UserBytes(const char* name) {
  const auto* p = reinterpret_cast<const uint8_t*>(GetProcAddress(GetModuleHandleA("user32"), name));
  return std::vector<uint8_t>(p, p + 16);
}

// The host's log, made to fault at the line that follows the hooks: the start-up
// faults after its hooks went in.
void KR_CDECL FaultAfterTheHooks(const char* line) {
  LogCapture::Write(line);
  // Start-up writes this line after its hooks are in, so the fault lands after they were
  // installed.
  if (std::string(line).rfind("development: forcing", 0) == 0) RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
}

TEST_F(EntryTest, AStartUpThatFaultsAfterItsHooksLeavesNothingPatchedAtShutdown) {
  const std::vector<uint8_t> before = UserBytes("GetKeyState");
  mod_.Write(L"force_active.txt", "");
  record_.log = &FaultAfterTheHooks;
  uint32_t code = 0;
  // Guarded returns false when the body faults and stores the exception code through its second
  // argument.
  EXPECT_FALSE(Guarded([&] { core_.init(&record_); }, &code));
  EXPECT_EQ(code, static_cast<uint32_t>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_TRUE(LogCapture::Contains("hook GetAsyncKeyState: ok"));
  EXPECT_EQ(UserBytes("GetKeyState")[0], 0xE9) << "the hooks went in before the fault";
  // The normal log goes back before shutdown, so shutdown's own lines do not raise again.
  record_.log = &LogCapture::Write;
  EXPECT_TRUE(Guarded([&] { core_.shutdown(); }));
  // Read while the library is still loaded: nothing may lead into it any more.
  EXPECT_EQ(UserBytes("GetKeyState"), before);
}

// Any thread may ask for a key while the core comes and goes.
TEST_F(EntryTest, AnotherThreadAskingForKeysWhileTheCoreIsUnloadedAndLoaded20Times) {
  const std::vector<uint8_t> before = UserBytes("GetKeyState");
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  // Calls GetKeyState nonstop and counts them, so calls keep passing through whatever the core
  // installed at that moment.
  std::thread asker([&] {
    while (!stop) {
      GetKeyState(VK_SHIFT);
      ++calls;
    }
  });
  int waited = 0, kept = 0;
  for (int i = 0; i < 20; ++i) {
    CoreLibrary core(mod_.path());
    ASSERT_TRUE(core.loaded());
    HostRecord record = record_;
    // Every load after the first is marked as a reload.
    record.reloaded = i > 0 ? 1 : 0;
    ASSERT_EQ(core.init(&record), 1);
    EXPECT_EQ(UserBytes("GetKeyState")[0], 0xE9) << i;
    const long before_calls = calls;
    while (calls < before_calls + 50) std::this_thread::yield();  // it runs through the detour
    uint32_t code = 0;
    // Shutdown either returns normally, and then the bytes must match the originals, or it raises
    // kCoreKeepLoadedCode; the test counts that case as kept and calls core.Keep().
    if (Guarded([&] { core.shutdown(); }, &code)) {
      ++waited;
      EXPECT_EQ(UserBytes("GetKeyState"), before) << i;
    } else {
      EXPECT_EQ(code, kCoreKeepLoadedCode) << i;
      ++kept;
      core.Keep();
    }
  }
  stop = true;
  asker.join();
  // Every round ends one of the two ways, and the asker thread must have made more than 1000 calls
  // over the whole run.
  EXPECT_EQ(waited + kept, 20);
  EXPECT_GT(calls, 1000);
}

}  // namespace
