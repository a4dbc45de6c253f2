/*
 * Starts the built speech host as a separate process in a temp folder with SpeechHostProcess.
 * Tests write to its named pipe with PipeWriter and check its log file and exit code. Tests wait
 * on log lines before the next step, because the host runs concurrently. The tests cover: serving
 * lines until quit, the default pipe and mute, partial lines when a client leaves, refusing
 * clients other than the game, ending when the game ends, a second host for the same game, and a
 * game pid with no process.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace {

// Each wchar_t is truncated to one char. This matches the host's log only for ASCII names.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The process id, tag and a rising counter keep pipe names distinct between tests and between test
// processes run at once.
std::wstring UniquePipe(const wchar_t* tag) {
  static unsigned counter = 0;
  return L"\\\\.\\pipe\\kr-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + tag + L"-" +
         std::to_wstring(++counter);
}

std::wstring Args(const std::wstring& pipe, DWORD pid, const wchar_t* more = L"") {
  return L"--pipe " + pipe + L" --pid " + std::to_wstring(pid) + L" " + more;
}

TEST(SpeechHost, ServesTheGameLineByLineUntilQuit) {
  TempFolder folder;
  const std::wstring pipe = UniquePipe(L"serve");
  SpeechHostProcess host(folder.path(), Args(pipe, GetCurrentProcessId()));
  ASSERT_TRUE(host.started());
  // The writer connects only after the host logs that it is listening.
  ASSERT_TRUE(WaitForHostLog(folder.path(), "listening on " + Narrow(pipe)));
  {
    PipeWriter writer(pipe);
    ASSERT_TRUE(writer.connected());
    // The first write ends mid-line, and the rest follows after the connection is logged. So "Hel"
    // + "lo\r\n" must join into one spoken line.
    ASSERT_TRUE(writer.Write("say 0 Hel"));
    ASSERT_TRUE(WaitForHostLog(folder.path(), "client connected"));
    ASSERT_TRUE(writer.Write("lo\r\nsay 1 now\nbogus\n"));
    // Lines after quit are never handled, so "late" must not appear, and the host exits with 0.
    ASSERT_TRUE(writer.Write("quit\nsay 0 late\n"));
  }
  EXPECT_EQ(host.WaitExit(), 0u);
  const auto log = ReadHostLog(folder.path());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Vocadell starting, game pid " + std::to_string(GetCurrentProcessId()));
  EXPECT_EQ(log.back(), "Vocadell exiting");
  EXPECT_EQ(CountHostLog(folder.path(), "Spoke: Hello"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "Spoke (interrupt): now"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "unknown command: bogus"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "quit"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "late"), 0);
}

TEST(SpeechHost, DefaultPipeFollowsTheGamePidAndMuteOnlyLogs) {
  TempFolder folder;
  // Without --pipe, the host listens on the name SpeechPipeNameOf derives from the game pid.
  SpeechHostProcess host(folder.path(), L"--pid " + std::to_wstring(GetCurrentProcessId()) + L" --mute");
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(WaitForHostLog(folder.path(), "listening on " + Narrow(SpeechPipeNameOf(GetCurrentProcessId()))));
  EXPECT_EQ(CountHostLog(folder.path(), "muted: lines are logged, not spoken"), 1);
  PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
  ASSERT_TRUE(writer.Write("say 0 hello\nquit\n"));
  EXPECT_EQ(host.WaitExit(), 0u);
  EXPECT_EQ(CountHostLog(folder.path(), "Muted: hello"), 1);
}

TEST(SpeechHost, ClientGoneMidLineDropsThePartialLine) {
  TempFolder folder;
  const std::wstring pipe = UniquePipe(L"partial");
  SpeechHostProcess host(folder.path(), Args(pipe, GetCurrentProcessId(), L"--mute"));
  ASSERT_TRUE(host.started());
  {
    PipeWriter first(pipe);
    ASSERT_TRUE(first.Write("say 0 one\nsay 0 half"));
    ASSERT_TRUE(WaitForHostLog(folder.path(), "Muted: one"));
  }
  // The host logs the disconnect with its error code. The unfinished "say 0 half" is thrown away,
  // not kept for the next client.
  ASSERT_TRUE(WaitForHostLog(folder.path(), "client disconnected (109)"));
  PipeWriter second(pipe);
  // The second client's "way" starts a fresh line, so it is an unknown command rather than the end
  // of "half".
  ASSERT_TRUE(second.Write("way\nsay 0 two\nquit\n"));
  EXPECT_EQ(host.WaitExit(), 0u);
  EXPECT_EQ(CountHostLog(folder.path(), "client connected"), 2);
  EXPECT_EQ(CountHostLog(folder.path(), "unknown command: way"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "Muted: two"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "half"), 0);
}

TEST(SpeechHost, OnlyTheGameMayWriteAndTheHostEndsWithIt) {
  TempFolder game_folder, folder;
  // Any process serves as the game: here another host waiting on a pipe of its own.
  SpeechHostProcess game(game_folder.path(), L"--mute --pipe " + UniquePipe(L"game"));
  ASSERT_TRUE(game.started());
  const std::wstring pipe = UniquePipe(L"guarded");
  SpeechHostProcess host(folder.path(), Args(pipe, game.pid(), L"--mute"));
  ASSERT_TRUE(host.started());
  ASSERT_TRUE(WaitForHostLog(folder.path(), "listening on"));
  {
    PipeWriter intruder(pipe);
    ASSERT_TRUE(intruder.connected());
    intruder.Write("say 0 intruder\n");
    EXPECT_TRUE(WaitForHostLog(folder.path(), "refused client pid " + std::to_string(GetCurrentProcessId()) +
                                                  ": only the game (pid " + std::to_string(game.pid()) +
                                                  ") may write"));
  }
  // Killing the game process makes the watching host log "game exited" and exit with 0. The
  // refused client was never logged as connected.
  game.Kill();
  EXPECT_EQ(host.WaitExit(), 0u);
  EXPECT_EQ(CountHostLog(folder.path(), "game exited"), 1);
  EXPECT_EQ(CountHostLog(folder.path(), "intruder"), 0);
  EXPECT_EQ(CountHostLog(folder.path(), "client connected"), 0);
}

TEST(SpeechHost, SecondHostForTheSameGameExitsWithOne) {
  TempFolder folder, other_folder;
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  SpeechHostProcess first(folder.path(), L"--mute --pid " + pid);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(WaitForHostLog(folder.path(), "listening on"));
  const auto before = ReadHostLog(folder.path());

  // A second host for the same pid exits with 1, whether or not it shares the first host's folder.
  SpeechHostProcess same_folder(folder.path(), L"--mute --pid " + pid);
  ASSERT_TRUE(same_folder.started());
  EXPECT_EQ(same_folder.WaitExit(), 1u);
  SpeechHostProcess elsewhere(other_folder.path(), L"--mute --pid " + pid);
  ASSERT_TRUE(elsewhere.started());
  EXPECT_EQ(elsewhere.WaitExit(), 1u);
  // In its own folder, the second host logs why it failed: the pipe name is already in use.
  EXPECT_EQ(CountHostLog(other_folder.path(),
                         "CreateNamedPipe " + Narrow(SpeechPipeNameOf(GetCurrentProcessId())) + " failed: "),
            1);
  // The first host's log is unchanged, so the duplicate wrote nothing into it.
  EXPECT_EQ(ReadHostLog(folder.path()), before);

  PipeWriter writer(SpeechPipeNameOf(GetCurrentProcessId()));
  ASSERT_TRUE(writer.Write("quit\n"));
  EXPECT_EQ(first.WaitExit(), 0u);
}

TEST(SpeechHost, MissingGameProcessEndsWithOne) {
  TempFolder folder;
  // A pid the test expects no process to have. The host still logs its exiting line before
  // returning 1.
  SpeechHostProcess host(folder.path(), L"--mute --pid 4294967200");
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.WaitExit(), 1u);
  const auto log = ReadHostLog(folder.path());
  EXPECT_EQ(CountHostLog(folder.path(), "game pid 4294967200 not found"), 1);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Vocadell exiting");
}

}  // namespace
