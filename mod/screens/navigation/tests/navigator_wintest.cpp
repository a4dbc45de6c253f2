// The navigator under Wine: real pages below 4 GiB and the real exception guard.
// The speech client is not started, so spoken lines wait in its queue; the entry
// case starts it with a copy of the speech host.
#include <windows.h>

#include "mod/screens/navigation/tests/navigator_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace nav_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

namespace {

int HostLogIndex(const std::vector<std::string>& lines, const std::string& line) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<int>(i);
  return -1;
}

using Entry = NavigatorTest;

TEST_F(Entry, TheTickExportSettlesAndSpeaksADialogOnlyAfterTheQuietTime) {
  TempFolder mod;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));

  const uint32_t dialog = Screen("cTSWinDlg");
  Text(dialog, "Quit the game?", {10, 0, 200, 10});
  Buttons(dialog, {"Yes", "No"}, 200);
  w_.SetActive(dialog);
  for (uint64_t t = 0; t <= 330; t += 30) {
    At(t);
    KR_OnTick();
  }
  EXPECT_TRUE(Navigator().change_pending);
  EXPECT_TRUE(SpokenTexts().empty());
  At(360);
  KR_OnTick();
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Yes, button"));
  KR_Shutdown();
  const std::vector<std::string> lines = ReadHostLog(mod.path());
  EndStartedHosts(0);

  const int label = HostLogIndex(lines, "Spoke: Quit the game?");
  const int focus = HostLogIndex(lines, "Spoke: Yes, button");
  ASSERT_GE(label, 0);
  EXPECT_GT(focus, label);
  int spoken = 0;
  for (const std::string& line : lines) spoken += line.rfind("Spoke: ", 0) == 0;
  EXPECT_EQ(spoken, 2) << "nothing before the dialog settled";
}

}  // namespace
}  // namespace nav_cases
