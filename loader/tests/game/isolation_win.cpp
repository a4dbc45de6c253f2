// Faults and refusals inside the core never reach the game.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "loader/tests/game/game_run.h"
#include "loader/tests/test_core.h"
#include "standin_game/standin_commands.h"

namespace {

// WM_APP is 0x8000, so this shows in the game's record as message 0x8070.
constexpr UINT kPlain = WM_APP + 0x70;  // a message nobody handles

// Gives lowercase hex without "0x" or padding, e.g. 0x8061 gives "8061", matching how the core's
// log writes numbers; the game's record pads to four digits ("0x0113").
std::string ToHex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// Lines of the test core after the first line that contains `marker`.
int CoreLinesAfter(const GameRun& game, const std::string& marker, const std::string& what = "testcore: ") {
  // When the marker is missing, FindLine returns lines.size() and the count starts past the end,
  // giving 0.
  const std::vector<std::string> lines = game.LogLines();
  int n = 0;
  for (size_t i = FindLine(lines, marker) + 1; i < lines.size(); ++i)
    if (lines[i].find(what) != std::string::npos) ++n;
  return n;
}

TEST(IsolationTick, FaultDisablesTheCoreUntilAReloadShutsItDown) {
  GameRun game(GameSetup().Behaviour("tick_fault"));
  const std::string crash = "core crashed in tick (exception 0xc0000005); core disabled";
  ASSERT_TRUE(game.WaitForLog(crash)) << game.Log();
  // The game's own procedure still answers after the core is disabled: the echo turns 21 into 42.
  EXPECT_EQ(game.Send(kStandinEcho, 21), 42);
  // An unhandled message reaching the record shows the game's message loop has run past the crash.
  // The pause then gives timers time to fire, and the core must log nothing after the crash line.
  game.Post(kPlain, 5);
  ASSERT_TRUE(game.WaitForRecord("message 0x8070 0x5 "));
  Sleep(200);
  EXPECT_EQ(CoreLinesAfter(game, crash), 0) << game.Log();

  // A faulted core may still hold what it started: it is shut down before it goes.
  game.Key(VK_F12, kKeyControl | kKeyAlt);
  // Control+Alt+F12 reloads. The log must show the reload request, the faulted core's shutdown and
  // the new load in that order, and the first load's copy must be gone.
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1")) << game.Log();
  const std::vector<std::string> lines = game.LogLines();
  EXPECT_LT(FindLine(lines, "reloading core"), FindLine(lines, "testcore: shutdown"));
  EXPECT_LT(FindLine(lines, "testcore: shutdown"), FindLine(lines, "core loaded (load 2)"));
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
  EXPECT_TRUE(game.WaitForLog("testcore: tick 5", 3000)) << "the fresh copy ticks on";
}

TEST(IsolationMessage, FaultingMessageAndAllLaterOnesReachTheGame) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  // Send returns only once the window has handled the message (or after the 5-second cap), so the
  // log and record are read at once without waiting.
  game.Send(kCorePoison, 3);
  const std::string crash = "core crashed in message 0x8060 (exception 0xc0000005); core disabled";
  EXPECT_EQ(game.LogCount(crash), 1) << game.Log();
  EXPECT_NE(game.Record().find("message 0x8060 0x3 "), std::string::npos);
  EXPECT_EQ(game.Send(kStandinEcho, 21), 42);
  // A live core answers this message with 0x1239 (see the next test); here the answer is 0, and
  // the message goes on to the game's record instead.
  EXPECT_EQ(game.Send(kCoreHandleStore, 1), 0) << "the disabled core no longer answers";
  EXPECT_NE(game.Record().find("message 0x8061 0x1 "), std::string::npos);
  Sleep(200);
  EXPECT_EQ(CoreLinesAfter(game, crash), 0) << game.Log();
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 1) << "a faulted core is shut down with the window";
}

TEST(IsolationMessage, HandledMessagesReturnWhatTheCoreStored) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  struct Case {
    UINT message;
    WPARAM word;
    LRESULT result;
    const char* record;  // the game's procedure saw it
  } cases[] = {
      {kCoreHandleStore, 5, 0x1239, nullptr},
      {kCoreHandleNoStore, 5, 0, nullptr},
      {kStandinEcho, 21, 42, "message 0x8054 0x15 "},
  };
  for (const Case& c : cases) {
    // Each send is checked twice: by its answer and by the core's own log line, which names the
    // message in ToHex form.
    EXPECT_EQ(game.Send(c.message, c.word), c.result) << std::hex << c.message;
    EXPECT_TRUE(game.WaitForLog("testcore: message 0x" + ToHex(c.message), 3000)) << std::hex << c.message;
  }
  const std::string record = game.Record();
  // The two messages the core handled never reach the game's record; only the echo, which the core
  // passes on, does.
  EXPECT_EQ(record.find("message 0x8061"), std::string::npos);
  EXPECT_EQ(record.find("message 0x8062"), std::string::npos);
  EXPECT_NE(record.find("message 0x8054 0x15 "), std::string::npos);

  // A negative answer counts as a fault without an exception.
  game.Send(kCoreNegative, 1);
  // The exception field reads 0x00000000, and the message still reaches the game afterwards.
  EXPECT_EQ(game.LogCount("core crashed in message 0x8063 (exception 0x00000000); core disabled"), 1) << game.Log();
  EXPECT_NE(game.Record().find("message 0x8063 0x1 "), std::string::npos);
}

TEST(IsolationMessage, LoaderTimerStaysWithTheLoaderOtherTimersReachBoth) {
  GameRun game;
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  game.Post(kStandinTimer, 7, 40);
  // The posted timer 7 reaches both the game (WM_TIMER is 0x0113) and the core. Waiting for tick
  // 10 lets timers fire repeatedly before the record and log are searched for timer 0x5a11 and
  // message 0x85a1.
  ASSERT_TRUE(game.WaitForRecord("message 0x0113 0x7 "));
  EXPECT_TRUE(game.WaitForLog("testcore: message 0x113 0x7", 3000));
  ASSERT_TRUE(game.WaitForLog("testcore: tick 10", 3000));
  const std::string record = game.Record();
  EXPECT_EQ(record.find("message 0x0113 0x5a11 "), std::string::npos);
  EXPECT_EQ(record.find("message 0x85a1 "), std::string::npos);
  EXPECT_EQ(game.LogCount("testcore: message 0x113 0x5a11"), 0);
  EXPECT_EQ(game.LogCount("testcore: message 0x85a1"), 0);

  // The window's last message goes to the core first, then the core goes, then the game sees it.
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  const std::vector<std::string> lines = game.LogLines();
  // 0x82 is WM_NCDESTROY; the core logs it before its shutdown line, and the game's record holds
  // it as 0x0082.
  EXPECT_LT(FindLine(lines, "testcore: message 0x82 "), FindLine(lines, "testcore: shutdown")) << game.Log();
  EXPECT_LT(FindLine(lines, "testcore: shutdown"), lines.size());
  EXPECT_NE(game.Record().find("message 0x0082 "), std::string::npos);
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
}

TEST(IsolationRefused, RefusedCoreGetsNoCallsAndIsFreedOnReload) {
  GameRun game(GameSetup().Behaviour("refuse"));
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 0")) << game.Log();
  // A refused core is skipped: the echo still answers (4 becomes 8), the core's message gets 0,
  // and no core log line follows the load.
  EXPECT_EQ(game.Send(kStandinEcho, 4), 8);
  EXPECT_EQ(game.Send(kCoreHandleStore, 1), 0);
  Sleep(200);
  EXPECT_EQ(CoreLinesAfter(game, "core loaded (load 1)"), 0) << game.Log();

  game.Key(VK_F12, kKeyControl | kKeyAlt);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 0")) << game.Log();
  // A refused core gets no KR_Shutdown, at the reload or at the close, yet its copy is deleted.
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 0);
  // The core's init line names its copy and a reload flag: the first load reported 0, and the
  // second, after the hot key, reported 1.
  EXPECT_EQ(game.LogCount("testcore: init Kestrune_" + std::to_string(game.process_id()) + "_2.dll reloaded 1"), 1)
      << game.Log();
  EXPECT_EQ(game.LogCount("testcore: init Kestrune_" + std::to_string(game.process_id()) + "_1.dll reloaded 0"), 1);
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 0);
}

TEST(IsolationRefused, FaultInInitDisablesButStillShutsDown) {
  // 1073741819 is 2^32 minus 0xC0000005 (4294967296 − 3221225477), the same code the tick fault
  // logs.
  GameRun game(GameSetup().Behaviour("init_fault"));
  // The exception code negated as a 32-bit number.
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1073741819")) << game.Log();
  Sleep(200);
  // After the failed start the core logs nothing, but the close still calls its shutdown once.
  EXPECT_EQ(CoreLinesAfter(game, "core loaded (load 1)"), 0) << game.Log();
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(game.LogCount("testcore: shutdown"), 1);
}

// A C++ exception out of any entry function becomes the core's structured
// exception, which the loader's guard takes as any fault; the game lives on.
TEST(IsolationThrown, AnExceptionFromEachEntryIsAFaultTheGameOutlives) {
  // Each case builds its own game; the loader line is the trace the loader leaves when that entry
  // throws. 531934651 is 2^32 minus 0xE04B5245 (4294967296 − 3763032645).
  struct Case {
    const char* behaviour;
    const char* entry;
    const char* loader_line;  // what the loader made of it
  } cases[] = {
      // The exception code 0xE04B5245 negated as a 32-bit number.
      {"throw_init", "KR_Init", "core loaded (load 1), KR_Init -> 531934651"},
      {"throw_tick", "KR_OnTick", "core crashed in tick (exception 0xe04b5245); core disabled"},
      {"throw_message", "KR_OnMessage", "core crashed in message 0x8065 (exception 0xe04b5245); core disabled"},
      {"throw_busy", "KR_Busy", "testcore: shutdown"},  // counted as not busy: unloaded at the close
      {"throw_shutdown", "KR_Shutdown", "core shutdown crashed"},
  };
  for (const Case& c : cases) {
    GameRun game(GameSetup().Behaviour(c.behaviour));
    ASSERT_TRUE(game.WaitForLog("core loaded (load 1)")) << c.behaviour << "\n" << game.Log();
    // Only the message entry needs a trigger. The tick entry throws on its own, so its crash is
    // awaited before the echo, and the busy and shutdown entries are reached by the Close below.
    if (std::string(c.behaviour) == "throw_message") game.Send(kCoreThrow, 1);
    if (std::string(c.behaviour) == "throw_tick") {
      EXPECT_TRUE(game.WaitForLog(c.loader_line)) << c.behaviour << "\n" << game.Log();
    }
    EXPECT_EQ(game.Send(kStandinEcho, 21), 42) << c.behaviour;
    DWORD code = 99;
    ASSERT_TRUE(game.Close(&code)) << c.behaviour;
    EXPECT_EQ(code, 0u) << c.behaviour;
    // Whichever entry threw, the core logs the exception once and the loader line appears once.
    EXPECT_EQ(game.LogCount(std::string("core: exception in ") + c.entry + ": thrown in the core"), 1)
        << c.behaviour << "\n" << game.Log();
    EXPECT_EQ(game.LogCount(c.loader_line), 1) << c.behaviour << "\n" << game.Log();
  }
}

TEST(IsolationShutdown, CrashedShutdownKeepsTheCopyLoaded) {
  GameRun game(GameSetup().Behaviour("shutdown_fault"));
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  // The faulting shutdown at the reload leaves load 1 loaded and its copy on disk. Load 2 faults
  // the same way at the close, which makes two crash lines.
  game.Key(VK_F12, kKeyControl | kKeyAlt);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1")) << game.Log();
  EXPECT_EQ(game.LogCount("core shutdown crashed"), 1);
  EXPECT_TRUE(game.Exists(game.CopyPath(1))) << "its code stays where hooks may point";
  EXPECT_EQ(game.Send(kStandinEcho, 21), 42);
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(game.LogCount("core shutdown crashed"), 2);
}

// A core whose hooks are not all gone, or whose detours still run on another
// thread, must not be freed: it stays loaded and its copy stays on disk.
TEST(IsolationShutdown, ACoreThatCannotLetGoOfItsHooksStaysLoaded) {
  GameRun game(GameSetup().Behaviour("shutdown_keep"));
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  game.Key(VK_F12, kKeyControl | kKeyAlt);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1")) << game.Log();
  EXPECT_EQ(game.LogCount("core could not let go of its hooks; it stays loaded"), 1) << game.Log();
  EXPECT_EQ(game.LogCount("core shutdown crashed"), 0);
  EXPECT_TRUE(game.Exists(game.CopyPath(1)));
  EXPECT_EQ(game.Send(kStandinEcho, 21), 42);
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(game.Exists(game.CopyPath(2)));
}

// A game folder under C:\Jeux\Café\中: the path in the loader's log is whole and
// readable, as UTF-8.
TEST(IsolationShutdown, PathsOutsideAsciiReachTheLogAsUtf8) {
  GameRun game(GameSetup().Core(L"").InFolder(L"Jeux\\Caf\u00e9\\\u4e2d"));
  // The expected tail is the UTF-8 form of the folder names given to InFolder. With Core(L"")
  // there is no core file, and error 2 is ERROR_FILE_NOT_FOUND.
  const std::string tail = "\\Jeux\\Caf\xC3\xA9\\\xE4\xB8\xAD\\Kestrune\\Kestrune.dll (error 2)";
  ASSERT_TRUE(game.WaitForLog(tail)) << game.Log();
  const std::vector<std::string> lines = game.LogLines();
  const size_t at = FindLine(lines, "cannot copy ");
  ASSERT_LT(at, lines.size());
  EXPECT_EQ(lines[at].rfind("cannot copy ", 0), 0u) << lines[at];
  EXPECT_NE(lines[at].find(tail), std::string::npos) << lines[at];
}

TEST(IsolationShutdown, CoreFilesThatCannotBeUsedLeaveTheGameAsItWas) {
  // On copy_stays: with no core file nothing is copied, while a file that is not a library, or
  // lacks the entry functions, is copied before it fails, and that copy remains.
  struct Case {
    const char* name;
    GameSetup setup;
    const char* line;  // logged for each attempt
    bool copy_stays;
  } cases[] = {
      {"no core file", GameSetup().Core(L""), "\\Kestrune\\Kestrune.dll (error 2)", false},
      {"not a library", GameSetup().CoreText("not a library"), "cannot load core (error ", true},
      {"entry functions missing", GameSetup().Core(L"loader_test_core_partial.dll"), "core is missing exports", true},
  };
  for (const Case& c : cases) {
    GameRun game(c.setup);
    ASSERT_TRUE(game.WaitForLog(c.line)) << c.name << "\n" << game.Log();
    EXPECT_EQ(game.Exists(game.CopyPath(1)), c.copy_stays) << c.name;
    EXPECT_EQ(game.Send(kStandinEcho, 21), 42) << c.name;
    // The timer and the subclassing stay: the hot key tries again with the next number.
    game.Key(VK_F12, kKeyControl | kKeyAlt);
    // The failure is logged again for the second attempt, with load number 2, and no load or tick
    // ever happens.
    EXPECT_TRUE(game.WaitForLog(c.line, 5000, 2)) << c.name << "\n" << game.Log();
    EXPECT_EQ(game.Exists(game.CopyPath(2)), c.copy_stays) << c.name;
    EXPECT_EQ(game.LogCount("core loaded"), 0) << c.name;
    EXPECT_EQ(game.LogCount("testcore: tick"), 0) << c.name;
  }
}

TEST(IsolationShutdown, LogThatCannotBeOpenedChangesNothingElse) {
  GameRun game(GameSetup().LogBlocked());
  // The core runs: it answers a message it handles.
  LRESULT answer = 0;
  // With the log blocked there is no line to wait for, so the test polls the core's answer up to
  // 150 times, 50 ms apart: about 7.5 seconds plus the sends.
  for (int i = 0; i < 150 && answer != 0x1239; ++i) {
    answer = game.Send(kCoreHandleStore, 5);
    Sleep(50);
  }
  EXPECT_EQ(answer, 0x1239);
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
