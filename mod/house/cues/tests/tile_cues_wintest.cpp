// The tile cues under Wine: real pages below 4 GiB, the real exception guard and a
// settings file; the cue lines wait in the speech client's queue. The end-to-end
// case starts the core through its exports with a copy of the speech host.
#include <windows.h>

#include "fakegame/fake_build_tools.h"
#include "mod/core/settings.h"
#include "mod/core/speech/speech_client.h"
#include "mod/house/cues/tests/tile_cues_cases.h"
#include "mod/house/tools/build_drivers.h"
#include "mod/house/tools/tool_calls.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace cue_cases {

namespace {

TempFolder& SettingsFolder() {
  static TempFolder folder;
  return folder;
}

std::string IniValue(const std::wstring& file, const char* key) {
  wchar_t text[64] = {};
  GetPrivateProfileStringW(L"mod", WidenAscii(key).c_str(), L"", text, 64, file.c_str());
  std::string narrow;
  for (const wchar_t* p = text; *p != 0; ++p) narrow.push_back(static_cast<char>(*p));
  return narrow;
}

}  // namespace

std::vector<std::string> SentLines() { return WaitingSpeechLines(); }
void ClearSent() { ClearSpeechQueue(); }
void SetSettingText(const char* key, const std::string& text) {
  WritePrivateProfileStringW(L"mod", WidenAscii(key).c_str(), WidenAscii(text).c_str(),
                             SettingsFolder().File(L"Kestrune.ini").c_str());
}
std::string SettingText(const char* key) { return IniValue(SettingsFolder().File(L"Kestrune.ini"), key); }
void ClearSettings() {
  DeleteFileW(SettingsFolder().File(L"Kestrune.ini").c_str());
  SetSettingsPath(SettingsFolder().path().c_str());
}

namespace {

bool CoreLogged(const std::string& line) { return LogCapture::Has(line); }

TEST(CursorSoundsEndToEnd, ControlShiftSTwiceThroughTheMessageExportAndABuildCostThroughTheHook) {
  FakeGame game;
  CapturedHost host;
  ASSERT_TRUE(ReadyForCore(game));
  FakeObjects objects(game);
  TempFolder mod;
  mod.Write(L"dev.txt", "");
  ResetTileCueState();
  StartedCore started(&ResetTileCueState);
  ASSERT_TRUE(StartCoreOverFakeGame(host.record(), mod.path()));

  PressKey('S', {VK_CONTROL, VK_SHIFT});
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: cursor sounds off"));
  EXPECT_EQ(IniValue(mod.File(L"Kestrune.ini"), "cues"), "0");
  ASSERT_TRUE(WaitForSpeechSent());
  EXPECT_FALSE(CoreLogged("Cue: play fits 0.00 1.00 0.80 0")) << "no cue while turning them off";
  PressKey('S', {VK_CONTROL, VK_SHIFT});
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: cursor sounds on"));
  EXPECT_EQ(IniValue(mod.File(L"Kestrune.ini"), "cues"), "1");
  ASSERT_TRUE(WaitForSpeechSent());
  EXPECT_TRUE(CoreLogged("Cue: play fits 0.00 1.00 0.80 0"));

  // A build tool's cost reported by the game during a press reaches the build
  // result through the installed ShowBuildError hook.
  {
    ASSERT_EQ(game.ReadU8(FakeGame::Rebase(0x56F7F0)), 0xE9) << "ShowBuildError's entry carries the hook";
    FakeToolHooks hooks;
    FakeBuildTools tools(objects);
    tools.NewTool(tools.pool);
    tools.pool_tiles = 2;
    tools.reports = {{"cPoolTool::MouseUp", 1, 26, 150}};
    EXPECT_EQ(DrivePoolTool(1, 1, 2, 2, false, nullptr), 0);
    EXPECT_EQ(LastBuildCost(), 150);
    EXPECT_EQ(hooks.build_error_calls, 1) << "the game's own function ran after the hook";
  }
}

}  // namespace
}  // namespace cue_cases
