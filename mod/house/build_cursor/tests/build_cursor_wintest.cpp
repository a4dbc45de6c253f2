// The build cursor and building at it under Wine: real pages below 4 GiB and the
// real exception guard; the lines wait in the speech client's queue. The
// end-to-end case starts the core through its exports over the fake lot, in
// development mode, with a copy of the speech host.
#include <windows.h>

#include <algorithm>

#include "mod/core/speech/speech_client.h"
#include "mod/house/build_cursor/tests/build_actions_cases.h"
#include "mod/house/build_cursor/tests/build_cursor_cases.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace cursor_cases {

// SentLines and ClearSent, which the shared cases call, read and empty the speech client's waiting
// queue here rather than a fake writer.
Lines SentLines() { return WaitingSpeechLines(); }
void ClearSent() { ClearSpeechQueue(); }

namespace {

using BuildCursorEndToEnd = DrawnLotGame;

// Drives the whole path with real key presses and clock ticks: Enter on the catalogue's wall
// product, a move, a start mark, four moves, Enter to build, a step back, Page Up and Escape, each
// checked by the line the host logs.
TEST_F(BuildCursorEndToEnd, EnterOnAWallProductStartsTheCursorThatBuildsAWallAndGoesUpstairs) {
  ASSERT_TRUE(ReadyForCore(game_));
  FakeBuildTools tools(objects_);
  Place(StandardLot());
  const uint32_t screen = windows_.NewWindow("cDDDSimsView", windows_.root());
  windows_.SetRect(screen, {0, 0, 800, 600});
  const FakeWindows::ViewControl view = windows_.NewViewControl(screen, "Monday 8:00");
  const uint32_t arch = windows_.NewControlPanel(screen, "cWinArch");
  windows_.SetActive(screen);
  FakeViewFloors floors(game_, windows_, view);
  FakeBuildCatalog catalog(game_, windows_, arch);
  FakeWallBuilder builder(tools, *lot_, &floors);
  // The product's price is also 10, so every section costs $10; the $40 for four sections and the
  // $10 for one later depend on it.
  builder.cost_per_section = 10;
  const uint32_t wall = catalog.Add("Wall", 10, [&tools] { tools.NewTool(tools.wall); });

  TempFolder mod;
  mod.Write(L"dev.txt", "");
  uint64_t at = 0;
  // Ticks every 30 ms from the current time up to and including until, leaving at one step past
  // it: tick_until(720) makes 25 ticks from 0 and leaves at at 750.
  auto tick_until = [&at](uint64_t until) {
    for (; at <= until; at += 30) {
      SetClockForTests(kStart + at);
      KR_OnTick();
    }
  };
  SetClockForTests(kStart);
  ResetBuildCursor();
  StartedCore started(&ResetBuildCursor);
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  FakeToolHooks hooks;
  tick_until(720);
  ASSERT_TRUE(FocusWindowItem(wall));

  PressKey(VK_RETURN);
  // pressed is 750, so the next loop ticks 750 through 960 and leaves at at 990; the last tick
  // before the check comes 210 ms after the press.
  const uint64_t pressed = at;
  tick_until(pressed + 210);
  EXPECT_FALSE(BuildCursorActive()) << "not before 250 ms";
  // This adds ticks at 990 and 1020, that is 240 and 270 ms after the press, so the cursor must
  // start after 210 ms and by 270 ms.
  tick_until(pressed + 270);
  ASSERT_TRUE(BuildCursorActive());
  EXPECT_TRUE(WaitForHostLog(
      mod.path(), "Spoke: Build cursor, Wall. Control+F1 says the keys. floor 1. outside, 4064 tiles. 30, 30"));

  // The count is taken only once the opening speech has gone out, so the comparison after the move
  // sees only what the move added.
  ASSERT_TRUE(WaitForSpeechSent());
  const size_t cues_before = CuesLoggedSince().size();
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: 31, 30"));
  ASSERT_TRUE(WaitForSpeechSent());
  EXPECT_GT(CuesLoggedSince().size(), cues_before) << "the corner's floor";
  PressKey(VK_SPACE);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: start marked at 31, 30"));
  // Four steps east from the start at 31, 30 reach 35, 30: four sections at $10 each, $40.
  for (int i = 0; i < 4; ++i) PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: from the start: 4 east. Enter builds a wall of 4, $40. 35, 30"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: wall built, 4 sections. cost $40"));
  EXPECT_EQ(CurrentReviewLists().lists[kEventsList].lines.at(0), "wall built, 4 sections. cost $40");

  // Cleared so the cues looked at after the step back come from that step.
  LogCapture::Clear();
  // Corner 34, 30 lies on the wall just built from 31 to 35, so segments leave it both east and
  // west.
  PressKey(VK_LEFT);
  EXPECT_TRUE(WaitForHostLog(mod.path(),
                             "Spoke: walls to the east, west. from the start: 1 west. Enter builds a wall of 1, $10. "
                             "34, 30"));
  ASSERT_TRUE(WaitForSpeechSent());
  const Lines cues = CuesLoggedSince();
  EXPECT_NE(std::find(cues.begin(), cues.end(), "wall"), cues.end()) << "the corner's walls sound";

  // Emptied so the first recorded press is the one Page Up makes, which must be the view's
  // floor-up button.
  windows_.ClearPresses();
  PressKey(VK_PRIOR);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: floor 2. nothing built below. 34, 30"));
  ASSERT_FALSE(windows_.presses().empty());
  EXPECT_EQ(windows_.presses()[0].window, view.floor_up);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: build cursor off"));
  EXPECT_FALSE(BuildCursorActive());
}

}  // namespace
}  // namespace cursor_cases
