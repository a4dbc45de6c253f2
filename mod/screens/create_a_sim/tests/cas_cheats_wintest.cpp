// Create-a-Sim, appearance, cheat console and credits cases under Wine: real pages
// below 4 GiB, the real exception guard and the system's code pages.
#include <windows.h>

#include "mod/screens/create_a_sim/tests/cas_cheats_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace cas_cases {

// The shared cases read and clear spoken lines and set lead bytes through these three functions;
// here they use the queue of the started core and the system's own code pages.
std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }
void UseJapaneseLeadBytes(bool) {}  // the system knows code page 932

namespace {

// Each modifier goes down first, then the key goes down and up, then the modifiers come up in the
// same order, so the core sees them held while the key goes down; Press('C', {VK_CONTROL,
// VK_SHIFT}) offers six messages.
void Press(uint32_t virtual_key, std::initializer_list<uint32_t> modifiers = {}) {
  for (uint32_t m : modifiers) OfferMessage(WM_KEYDOWN, m);
  OfferMessage(WM_KEYDOWN, virtual_key);
  OfferMessage(WM_KEYUP, virtual_key);
  for (uint32_t m : modifiers) OfferMessage(WM_KEYUP, m);
}

using EndToEnd = CheatTest;

// Opens the console with Control+Shift+C, moves over three commands with Down, End and Home, and
// runs klapaucius twice with Enter; with funds 20,000 and a change of 1,000 the runs are read back
// as $21,000 and then $22,000.
TEST_F(EndToEnd, ControlShiftCOpensTheConsoleAndItsKeysPickAndRunCheats) {
  TempFolder mod;
  c_.SetCommands({"aging", "klapaucius", "rosebud"});
  c_.SetHelp({{"klapaucius", "klapaucius - adds money"}});
  c_.Accept("klapaucius");
  c_.SetFunds(20000);
  c_.SetFundsChange(1000);
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  // The console state is set back to its defaults after the start, so the first press finds a
  // closed console.
  CurrentCheatConsoleState() = CheatConsoleState{};

  SetClockForTests(100000);
  KR_OnTick();
  Press('C', {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(c_.show_calls(), 1);
  EXPECT_TRUE(CheatConsoleActive());
  // Ticks every 30 ms for 750 ms so the delayed pick-with-arrows line gets spoken; the count at
  // the end checks it came only once.
  for (uint64_t t = 30; t <= 750; t += 30) {
    SetClockForTests(100000 + t);
    KR_OnTick();
  }
  EXPECT_TRUE(WaitForHostLog(mod.path(), std::string("Spoke: ") + ModText(kMsgUpDownPick)));
  Press(VK_DOWN);
  Press(VK_DOWN);
  // The help entry's text after the dash, "adds money", follows the command's place in the list.
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: klapaucius, 2 of 3. adds money"));
  Press(VK_END);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: rosebud, 3 of 3"));
  Press(VK_HOME);
  Press(VK_DOWN);
  // Home and then one Down leave klapaucius as the last text put into the console's field.
  EXPECT_EQ(c_.set_texts().back(), "klapaucius");
  Press(VK_RETURN);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: cheat: klapaucius. funds $21,000, +$1,000"));
  // Nothing is retyped, so a second Enter runs the same cheat again, for two runs in all.
  Press(VK_RETURN);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: cheat: klapaucius. funds $22,000, +$1,000")) << "Enter again repeats";

  // Control+Shift+F1: the English page of the mod folder's docs, through the shell once.
  static std::vector<std::wstring> opened;
  // Static so the hook, which captures nothing, can record into it; it is cleared because it
  // outlives a single run of the test.
  opened.clear();
  // the page is looked for in the mod folder's docs for real; only the shell is faked
  ASSERT_TRUE(CreateDirectoryW((mod.path() + L"\\docs").c_str(), nullptr));
  HANDLE page = CreateFileW((mod.path() + L"\\docs\\en.html").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(page, INVALID_HANDLE_VALUE);
  CloseHandle(page);
  // Records each page the mod hands to the shell, without opening it.
  ManualPlatformHooks().open_page = [](const std::wstring& page) -> intptr_t {
    opened.push_back(page);
    return 42;
  };
  Press(VK_F1, {VK_CONTROL, VK_SHIFT});
  // The hooks are put back right after the one press that needs them.
  ResetManualPlatform();
  EXPECT_EQ(opened, std::vector<std::wstring>{mod.path() + L"\\docs\\en.html"});
  KR_Shutdown();
  const std::vector<std::string> lines = ReadHostLog(mod.path());
  EndStartedHosts(0);
  int help = 0;
  // Only exact matches of the pick-with-arrows line are counted.
  for (const std::string& line : lines) help += line == std::string("Spoke: ") + ModText(kMsgUpDownPick);
  EXPECT_EQ(help, 1);
  EXPECT_EQ(c_.runs().size(), 2u);
}

using CasEndToEnd = CasTest;

// A Right press on the focused personality widget clicks once at (99, 10) and reports the points
// left; a press of the second head arrow is spoken only after some ticks.
TEST_F(CasEndToEnd, RightStepsAPersonalityAndAHeadArrowPressSaysTheNewHead) {
  TempFolder mod;
  const DesignScene scene = LayOutDesignScreen();
  const FakeDesignScreen& s = scene.s;
  const uint32_t widget = scene.widget;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));

  uint64_t now = 200000;
  // Each tick advances the test clock, lets the fake window apply its due reactions and then runs
  // the core's tick, so game-side changes are in place before the mod looks.
  auto tick = [&](uint64_t ms) {
    now += ms;
    SetClockForTests(now);
    w_.ApplyDueReactions();
    KR_OnTick();
  };
  tick(0);
  tick(360);
  ASSERT_TRUE(FocusWindowItem(widget));
  w_.ClearPresses();
  Press(VK_RIGHT);
  EXPECT_EQ(PressPoints(), (std::vector<std::pair<int32_t, int32_t>>{{99, 10}}));
  EXPECT_TRUE(WaitForHostLog(mod.path(), "5 points left"));

  ASSERT_TRUE(FocusWindowItem(s.head_arrows[1]));
  Press(VK_RETURN);
  // the game redraws the head a tick later; the words come with the tick's follow-up
  for (int i = 0; i < 5; ++i) tick(30);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: head 3 of 12: brown hair, short"));
  KR_Shutdown();
  ClearClockForTests();
  EndStartedHosts(0);
}

}  // namespace
}  // namespace cas_cases
