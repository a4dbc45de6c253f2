// The demo's scenario, headless: the stand-in game with its fake game image, the
// stand-in loader, the mod library, the speech host and the stand-in speech
// library; the keys come from another program, as scripts/demo.sh sends them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/tests/game/game_run.h"
#include "win/shared_files.h"

namespace {

constexpr char kGreeting[] =
    "Kestrune loaded. Control+Shift+F1 opens the manual; Control+F1 says the keys of each screen.";

std::string Spoke(const std::string& text) { return "Spoke: " + text; }

// Runs the key sender with the arguments; its exit code, or 99 when it did not end.
DWORD SendKeys(const std::wstring& arguments) {
  std::wstring command = L"\"" + ProgramFolder() + L"\\standin_keys.exe\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return 99;
  CloseHandle(info.hThread);
  DWORD code = 99;
  if (WaitForSingleObject(info.hProcess, 15000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(info.hProcess, &code);
  } else {
    // Left running, it would hold this test's output open.
    TerminateProcess(info.hProcess, 99);
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hProcess);
  return code;
}

TEST(DemoFakeDialog, DownDownAndEnterFromAnotherProgramSpeakTheButtonsAndThePress) {
  TempFolder spoken;
  const std::wstring transcript = spoken.File(L"transcript.txt");
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", transcript.c_str());
  GameRun game(GameSetup().Supported().Core(L"Kestrune.dll").SpeechHost().Arguments(L"--fake-game"));
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", nullptr);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.WaitForRecord("fake game at 0x10000000")) << game.Record().substr(0, 600);
  // The dialog is read and the focus is on its first button: the keys may come.
  ASSERT_TRUE(game.WaitForHostLog(Spoke("Yes, button"))) << game.Log() << game.HostLog();
  EXPECT_NE(game.Log().find("the stand-in game offers its fake game image at 0000000010000000"), std::string::npos)
      << game.Log();

  ASSERT_EQ(SendKeys(L"--pause 150 Down Down Enter"), 0u);
  ASSERT_TRUE(game.WaitForHostLog(Spoke("You pressed Cancel"))) << game.Log() << game.HostLog();
  const std::vector<std::string> heard = TextLines(game.HostLog());
  size_t at = 0;
  for (const char* line : {kGreeting, "Save changes?", "Yes, button", "No, button", "Cancel, button",
                                  "You pressed Cancel"}) {
    const size_t found = FindLine(heard, Spoke(line), at);
    EXPECT_LT(found, heard.size()) << "after line " << at << ": " << line << "\n" << game.HostLog();
    at = found;
  }
  // The mod took every key: the game saw none of them, and the one press it saw
  // came through the dialog's widget handler.
  const std::string record = game.Record();
  for (const char* message : {"message 0x0100 ", "message 0x0101 ", "message 0x0102 "})
    EXPECT_EQ(record.find(message), std::string::npos) << message << "\n" << record;
  const std::vector<std::string> record_lines = TextLines(record);
  const size_t press = FindLine(record_lines, "pressed ");
  ASSERT_LT(press, record_lines.size()) << record;
  EXPECT_EQ(record_lines[press], "pressed Cancel");
  EXPECT_EQ(FindLine(record_lines, "pressed ", press + 1), record_lines.size()) << record;

  DWORD code = 99;
  ASSERT_TRUE(game.Close(&code));
  EXPECT_EQ(code, 0u);
  // The speech library itself was asked for each line once.
  const std::string asked = ReadSharedFile(transcript);
  for (const char* line : {"No, button", "Cancel, button", "You pressed Cancel"}) {
    const std::string tail = std::string(": ") + line + "\n";
    size_t count = 0;
    for (size_t p = asked.find(tail); p != std::string::npos; p = asked.find(tail, p + 1)) ++count;
    EXPECT_EQ(count, 1u) << line << "\n" << asked;
  }
}

}  // namespace
