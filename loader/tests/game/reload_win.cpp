// Reloading the core: the hot key, the development check, and requests that come
// while core code is on the stack.
#include <windows.h>

#include <gtest/gtest.h>

#include "loader/tests/game/game_run.h"
#include "loader/tests/test_core.h"
#include "standin_game/standin_commands.h"

namespace {

TEST(ReloadHotKey, OnlyControlAltF12Reloads) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  // By the cases, Control is needed together with Alt or the system-key form; Control alone or Alt
  // alone does not reload.
  struct Case {
    const char* name;
    LPARAM flags;
    bool reload;
    const char* seen;  // the message number and key as the core and the game see them
  } cases[] = {
      {"F12 alone", 0, false, "0x100 0x7b"},
      {"Control+F12", kKeyControl, false, "0x100 0x7b"},
      {"Alt+F12 as a system key", kKeyAlt | kKeySystem, false, "0x104 0x7b"},
      {"Control+Alt+F12", kKeyControl | kKeyAlt, true, nullptr},
      {"Control+F12 as a system key", kKeyControl | kKeySystem, true, nullptr},
  };
  // Cases run in order on one game, so the counts add up. A key that does not reload is seen by
  // both core and game as WM_KEYDOWN 0x100 or WM_SYSKEYDOWN 0x104 with VK_F12 0x7b; a reloading
  // key is seen by neither.
  int loads = 1, core_saw = 0, game_saw = 0;
  for (const Case& c : cases) {
    // Send returns after the key was handled, so the counts are read straight away.
    game.Send(kStandinKey, VK_F12, c.flags);
    if (c.reload) ++loads;
    if (c.seen != nullptr) {
      ++core_saw;
      ++game_saw;
    }
    EXPECT_EQ(game.LogCount("core loaded (load "), loads) << c.name;
    EXPECT_EQ(game.LogCount("testcore: message 0x100 0x7b") + game.LogCount("testcore: message 0x104 0x7b"),
              core_saw)
        << c.name;
    const std::string record = game.Record();
    int seen = 0;
    for (const char* form : {"message 0x0100 0x7b ", "message 0x0104 0x7b "})
      for (size_t at = record.find(form); at != std::string::npos; at = record.find(form, at + 1)) ++seen;
    EXPECT_EQ(seen, game_saw) << c.name;
  }
}

TEST(ReloadDevelopment, ChangedCoreReloadsOnlyInDevelopmentMode) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  // The core's write time moves a minute ahead, yet without dev.txt no reload follows within 1.6
  // seconds.
  game.TouchCore(FileTimeFromNow(60));
  Sleep(1600);
  EXPECT_EQ(game.LogCount("reloading core"), 0) << "no dev.txt, no reload";

  // Timing starts when dev.txt appears; the reload must follow in under 3 seconds.
  const ULONGLONG marked = GetTickCount64();
  HANDLE marker = CreateFileW(game.ModFile(L"dev.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(marker);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1", 5000)) << game.Log();
  // The next check within a second, then the 300 ms pause; some slack for the machine.
  EXPECT_LT(GetTickCount64() - marked, 3000u);
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));

  // A write time that moves backwards is a change too.
  game.TouchCore(FileTimeFromNow(-3600));
  ASSERT_TRUE(game.WaitForLog("core loaded (load 3), KR_Init -> 1", 5000)) << game.Log();
  // After load 3 the write time stays put, so 1.3 seconds bring no third reload.
  Sleep(1300);
  EXPECT_EQ(game.LogCount("reloading core"), 2) << "an unchanged file reloads nothing";
}

TEST(ReloadDevelopment, BusyCoreHoldsTheReloadBack) {
  GameRun game(GameSetup().Behaviour("busy").Development());
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  game.TouchCore(FileTimeFromNow(60));
  // Waiting for the second "core changed" line shows the check keeps finding the change and keeps
  // deferring it while the core is busy.
  ASSERT_TRUE(game.WaitForLog("core changed; the reload waits until the core is off the stack", 5000, 2)) << game.Log();
  game.Send(kStandinKey, VK_F12, kKeyControl | kKeyAlt);
  EXPECT_EQ(game.LogCount("reload requested; it waits until the core is off the stack"), 1);
  EXPECT_EQ(game.LogCount("reloading core"), 0);
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  // At the close the busy core is neither shut down nor freed.
  EXPECT_EQ(game.LogCount("core busy when the game window went; it stays loaded"), 1) << game.Log();
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 0);
}

TEST(ReloadNested, RequestsInsideTheCoresMessageLoopWaitForItsReturn) {
  GameRun game(GameSetup().Development());
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  // The core runs a message loop of its own. While it is on the stack, both a hot key and a
  // changed core file arrive, and the reload is made only once the loop ends.
  game.Post(kCoreNestedLoop, 2500);
  ASSERT_TRUE(game.WaitForLog("testcore: nested loop begins")) << game.Log();
  game.Key(VK_F12, kKeyControl | kKeyAlt);
  game.TouchCore(FileTimeFromNow(60));
  ASSERT_TRUE(game.WaitForLog("reload requested; it waits until the core is off the stack", 3000)) << game.Log();
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1", 8000)) << game.Log();
  const std::vector<std::string> lines = game.LogLines();
  const size_t begins = FindLine(lines, "testcore: nested loop begins");
  const size_t ends = FindLine(lines, "testcore: nested loop ends");
  EXPECT_LT(FindLine(lines, "testcore: tick", begins), ends) << "ticks go on inside the loop";
  EXPECT_LT(ends, FindLine(lines, "reloading core"));
  // The reload took the changed file: the development check has nothing left to do.
  Sleep(1500);
  // One reload served both requests, because it loaded the file with its new write time.
  EXPECT_EQ(game.LogCount("reloading core"), 1) << game.Log();
  EXPECT_EQ(game.Send(kStandinEcho, 21), 42);
}

TEST(ReloadNested, WindowDestroyedInsideTheCoresMessageLoopUnloadsAfterIt) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  game.Post(kCoreNestedLoop, 3000);
  ASSERT_TRUE(game.WaitForLog("testcore: nested loop begins")) << game.Log();
  game.Post(kStandinClose);
  DWORD code = 99;
  ASSERT_TRUE(game.WaitExit(&code)) << game.Log();
  EXPECT_EQ(code, 0u);
  const std::vector<std::string> lines = game.LogLines();
  // The unload is logged as deferred before the loop ends, and the shutdown follows the loop's
  // end.
  const size_t destroyed =
      FindLine(lines, "game window destroyed while the core is on the stack; unloading once it returns");
  const size_t ends = FindLine(lines, "testcore: nested loop ends");
  const size_t shutdown = FindLine(lines, "testcore: shutdown");
  EXPECT_LT(destroyed, ends) << game.Log();
  EXPECT_LT(ends, shutdown) << game.Log();
  EXPECT_LT(shutdown, lines.size());
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
}

TEST(ReloadNested, WindowDestroyedWhileTheCoreStartsUnloadsAfterItsStart) {
  GameRun game(GameSetup().Behaviour("init_loop"));
  ASSERT_TRUE(game.WaitForLog("testcore: nested loop begins")) << game.Log();
  game.Post(kStandinClose);
  DWORD code = 99;
  ASSERT_TRUE(game.WaitExit(&code)) << game.Log();
  EXPECT_EQ(code, 0u);
  const std::vector<std::string> lines = game.LogLines();
  // With init_loop the core's loop runs inside KR_Init, so the destroy line comes before the load
  // line, which carries KR_Init's result.
  const size_t destroyed = FindLine(lines, "game window destroyed while the core is on the stack");
  const size_t loaded = FindLine(lines, "core loaded (load 1), KR_Init -> 1");
  const size_t shutdown = FindLine(lines, "testcore: shutdown");
  EXPECT_LT(destroyed, loaded) << game.Log();
  EXPECT_LT(loaded, shutdown) << game.Log();
  EXPECT_LT(shutdown, lines.size());
  // No tick runs once the window is gone, yet the core is shut down and its copy deleted.
  EXPECT_EQ(game.LogCount("testcore: tick"), 0) << "no tick after the window went";
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
}

// The window goes while a development reload starts the new core, which then
// faults: the unload put off until the core is off the stack still happens, with
// the faulted core's shutdown, although the tick that reloaded finds no core to run.
TEST(ReloadNested, WindowDestroyedWhileAReloadedCoreStartsAndFaultsStillUnloads) {
  GameRun game(GameSetup().Behaviour("loop_then_fault").Development());
  // Load 1 returns the negated fault code from KR_Init. The second "nested loop begins" is the
  // reloaded core starting, and the close is posted at that point.
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1073741819", 8000)) << game.Log();
  game.TouchCore(FileTimeFromNow(60));
  ASSERT_TRUE(game.WaitForLog("testcore: nested loop begins", 8000, 2)) << game.Log();
  game.Post(kStandinClose);
  DWORD code = 99;
  ASSERT_TRUE(game.WaitExit(&code)) << game.Log();
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(game.LogCount("game window destroyed while the core is on the stack"), 1) << game.Log();
  EXPECT_EQ(game.LogCount("core loaded (load 2), KR_Init -> 1073741819"), 1) << game.Log();
  // Each faulted load is shut down, and load 2's copy is deleted.
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 2) << "both faulted cores shut down\n" << game.Log();
  EXPECT_FALSE(game.Exists(game.CopyPath(2)));
}

}  // namespace
