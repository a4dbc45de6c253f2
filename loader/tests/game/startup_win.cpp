// The game starts with the loader and the mod library as built.
#include <windows.h>

#include <winver.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "loader/build_hash.h"
#include "loader/tests/game/game_run.h"
#include "standin_game/standin_commands.h"

namespace {

// Spoken once on a supported build's first load; the first test counts it in the host log and in
// the speech library's transcript, and the second test expects it never.
constexpr char kGreeting[] =
    "Kestrune loaded. Control+Shift+F1 opens the manual; Control+F1 says the keys of each screen.";
// Spoken on every load when the game's digest is not the supported one.
constexpr char kUnsupportedMessage[] = "Kestrune: unsupported game version, mod disabled";

// The loader's digest line is compared with the digest of standin_game.exe in the program folder.
std::string StandinDigest() { return HashFileSha256((ProgramFolder() + L"\\standin_game.exe").c_str()); }

// This program takes the system's version library from the system folder: the
// proxy sits beside it.
template <class Fn>
Fn SystemVersion(const char* name) {
  wchar_t path[MAX_PATH];
  GetSystemDirectoryW(path, MAX_PATH);
  lstrcatW(path, L"\\version.dll");
  // A function-local static is initialised once per template instantiation, so each function type
  // resolves its address from a library loaded on its own first call.
  static HMODULE module = LoadLibraryW(path);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// What the stand-in should have read through the proxy: the system library's answer.
std::string SystemVersionLine() {
  wchar_t path[MAX_PATH];
  StandinVersionFile(path, MAX_PATH);
  DWORD handle = 0;
  const DWORD size = SystemVersion<decltype(&GetFileVersionInfoSizeW)>("GetFileVersionInfoSizeW")(path, &handle);
  // At least one byte, so data() points at storage even when the size call returns 0.
  std::vector<char> data(size > 0 ? size : 1);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The || chain stops at the first failure. With size 0, neither later call is made, and any
  // failure gives the fixed text below.
  if (size == 0 || !SystemVersion<decltype(&GetFileVersionInfoW)>("GetFileVersionInfoW")(path, 0, size, data.data()) ||
      !SystemVersion<decltype(&VerQueryValueW)>("VerQueryValueW")(data.data(), L"\\", reinterpret_cast<void**>(&info),
                                                                  &length))
    return "no version information";
  char line[600];
  std::snprintf(line, sizeof line, "version %ls %d.%d.%d.%d size %lu", path, HIWORD(info->dwFileVersionMS),
                LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS), size);
  return line;
}

std::string SystemLanguageLine() {
  char language[128] = {};
  using LanguageName = DWORD(WINAPI*)(DWORD, LPSTR, DWORD);
  auto name = reinterpret_cast<LanguageName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "VerLanguageNameA")));
  // When kernel32 has no such export, language stays empty and the line reads just "language ".
  if (name != nullptr) name(0x409, language, sizeof language);
  return std::string("language ") + language;
}

std::string Spoke(const char* text) { return std::string("Spoke: ") + text; }

// The speech host the mod library started, from its log line.
HANDLE OpenSpeechHost(const GameRun& game) {
  const std::string log = game.Log();
  const size_t at = log.find("started Vocadell (pid ");
  if (at == std::string::npos) return nullptr;
  // 22 is the length of "started Vocadell (pid ", so parsing starts at the first digit, and
  // strtoul stops at the closing parenthesis.
  const DWORD pid = std::strtoul(log.c_str() + at + 22, nullptr, 10);
  return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

DWORD WaitForExit(HANDLE process) {
  DWORD code = 99;
  // 99 stays when the handle is null or when the wait fails or runs past 15000 ms, so each of
  // these cases fails the exit-code check.
  if (process != nullptr && WaitForSingleObject(process, 15000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  return code;
}

// Lines of the stand-in speech library's transcript that spoke the text.
int SpokenInTranscript(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  // -1 for a missing transcript, which never equals the expected count.
  if (file == INVALID_HANDLE_VALUE) return -1;
  std::string all;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) all.append(chunk, got);
  CloseHandle(file);
  int n = 0;
  for (const char* form : {"speak interrupt=0: ", "output interrupt=0: "}) {
    const std::string line = form + text;
    // Counts non-overlapping matches of each of the two line forms and sums them: one speak line
    // and one output line for the same text give 2.
    for (size_t at = 0; (at = all.find(line, at)) != std::string::npos; at += line.size()) ++n;
  }
  return n;
}

TEST(StartupSupported, GreetsOnceReloadsWithoutGreetingAndEndsWithTheGame) {
  // What the speech library itself was asked to say, beyond the host's log.
  TempFolder spoken;
  const std::wstring transcript = spoken.File(L"transcript.txt");
  // Set only while GameRun is constructed, then cleared so this process's environment does not
  // keep it.
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", transcript.c_str());
  GameRun game(GameSetup().Supported().Core(L"Kestrune.dll").SpeechHost());
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", nullptr);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log() << game.Record().substr(0, 600);
  const std::vector<std::string> lines = game.LogLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Kestrune loader starting");
  EXPECT_EQ(lines[1], "Sims.exe sha256 " + StandinDigest() + " (supported)");
  // The window must be subclassed before the first core load.
  EXPECT_LT(FindLine(lines, "subclassed window "), FindLine(lines, "core loaded (load 1)"));
  ASSERT_TRUE(game.WaitForHostLog(Spoke(kGreeting))) << game.Log() << game.HostLog();
  HANDLE host = OpenSpeechHost(game);
  EXPECT_NE(host, nullptr) << game.Log();

  // The version functions answered through the proxy as the system library does.
  const std::string record = game.Record();
  EXPECT_NE(record.find(SystemVersionLine()), std::string::npos) << record.substr(0, 300);
  EXPECT_NE(record.find(SystemLanguageLine()), std::string::npos) << record.substr(0, 300);

  // Control+Alt+F12 asks for a reload, which must produce load 2.
  game.Key(VK_F12, kKeyControl | kKeyAlt);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1")) << game.Log();
  EXPECT_EQ(game.LogCount("reloading core"), 1);
  // After the reload, the run copy of load 1 is gone and that of load 2 is in place; closing the
  // game removes copy 2 as well.
  EXPECT_FALSE(game.Exists(game.CopyPath(1)));
  EXPECT_TRUE(game.Exists(game.CopyPath(2)));
  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  // Two shutdowns: one for the reload and one as the game closes.
  EXPECT_EQ(game.LogCount("Kestrune core shutdown"), 2);
  EXPECT_FALSE(game.Exists(game.CopyPath(2)));
  EXPECT_EQ(WaitForExit(host), 0u) << game.HostLog();
  EXPECT_EQ(game.HostLogCount("game exited"), 1) << game.HostLog();
  // The reload did not greet again.
  EXPECT_EQ(game.HostLogCount(Spoke(kGreeting)), 1) << "one greeting in all\n" << game.HostLog();
  EXPECT_EQ(SpokenInTranscript(transcript, kGreeting), 1) << "the speech library was asked once";
  if (host != nullptr) CloseHandle(host);
}

TEST(StartupUnsupported, LateWindowIsFoundAndEveryLoadSaysUnsupported) {
  // The window appears late, and Supported() is not asked for, so the digest is reported as
  // unsupported.
  GameRun game(GameSetup().Core(L"Kestrune.dll").SpeechHost().Arguments(L"--window-delay 1500"));
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.WaitForLog("core loaded (load 1), KR_Init -> 1")) << game.Log();
  const std::string digest = StandinDigest();
  EXPECT_EQ(game.LogCount("Sims.exe sha256 " + digest + " (UNSUPPORTED build)"), 1) << game.Log();
  EXPECT_EQ(game.LogCount("unsupported Sims.exe build " + digest + ": installing nothing"), 1);
  EXPECT_TRUE(game.WaitForHostLog(Spoke(kUnsupportedMessage))) << game.Log() << game.HostLog();

  game.Key(VK_F12, kKeyControl | kKeyAlt);
  ASSERT_TRUE(game.WaitForLog("core loaded (load 2), KR_Init -> 1")) << game.Log();
  // Each load, the reload included, logs that it installs nothing.
  EXPECT_EQ(game.LogCount("unsupported Sims.exe build " + digest + ": installing nothing"), 2);
  EXPECT_TRUE(game.WaitForHostLog(Spoke(kUnsupportedMessage), 10000, 2)) << game.HostLog();
  // No greeting on either load of an unsupported build.
  EXPECT_EQ(game.HostLogCount(Spoke(kGreeting)), 0);

  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
