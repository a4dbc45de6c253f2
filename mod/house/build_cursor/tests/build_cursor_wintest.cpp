// The build cursor and building at it under Wine: real pages below 4 GiB and the
// real exception guard; the lines wait in the speech client's queue. The
// end-to-end case starts the core through its exports over the fake lot, in
// development mode, with a copy of the speech host.
#include <windows.h>

#include "mod/core/speech/speech_client.h"
#include "mod/house/build_cursor/tests/build_actions_cases.h"
#include "mod/house/build_cursor/tests/build_cursor_cases.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace cursor_cases {

Lines SentLines() { return WaitingSpeechLines(); }
void ClearSent() { ClearSpeechQueue(); }

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;

void Press(uint32_t vk) {
  EXPECT_EQ(OfferMessage(kKeyDown, vk), 1) << vk;
  OfferMessage(kKeyUp, vk);
}

int CountCueLines() {
  int count = 0;
  for (const std::string& line : LogCapture::Snapshot()) count += line.rfind("Cue: play ", 0) == 0 ? 1 : 0;
  return count;
}

bool CueLogged(const std::string& name) { return LogCapture::Contains("Cue: play " + name + " "); }

// The core and the hosts it started are ended however the case ends, so that a
// failed step leaves no core running into the next case.
struct StartedCore {
  ~StartedCore() {
    KR_Shutdown();
    EndStartedHosts();
    ResetBuildCursor();
    ClearClockForTests();
  }
};

TEST(BuildCursorEndToEnd, EnterOnAWallProductStartsTheCursorThatBuildsAWallAndGoesUpstairs) {
  FakeGame game;
  ASSERT_TRUE(game.ok());
  CapturedHost host;
  game.WriteSignatures();
  game.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  FakeWindows windows(game);
  FakeObjects objects(game, 2048);
  FakeHouse house(game);
  FakeBuildTools tools(objects);
  const DrawnLot drawn = StandardLot();
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  const uint32_t screen = windows.NewWindow("cDDDSimsView", windows.root());
  windows.SetRect(screen, {0, 0, 800, 600});
  const FakeWindows::ViewControl view = windows.NewViewControl(screen, "Monday 8:00");
  const uint32_t arch = windows.NewControlPanel(screen, "cWinArch");
  windows.SetActive(screen);
  FakeViewFloors floors(game, windows, view);
  FakeBuildCatalog catalog(game, windows, arch);
  FakeWallBuilder builder(tools, lot, &floors);
  builder.cost_per_section = 10;
  const uint32_t wall = catalog.Add("Wall", 10, [&tools] { tools.NewTool(tools.wall); });

  TempFolder mod;
  mod.Write(L"dev.txt", "");
  uint64_t at = 0;
  auto tick_until = [&at](uint64_t until) {
    for (; at <= until; at += 30) {
      SetClockForTests(kStart + at);
      KR_OnTick();
    }
  };
  SetClockForTests(kStart);
  ResetBuildCursor();
  StartedCore started;
  ASSERT_TRUE(StartCoreOverFakeGame(host.record(), mod.path()));
  FakeToolHooks hooks;
  tick_until(720);
  ASSERT_TRUE(FocusWindowItem(wall));

  Press(VK_RETURN);
  const uint64_t pressed = at;
  tick_until(pressed + 210);
  EXPECT_FALSE(BuildCursorActive()) << "not before 250 ms";
  tick_until(pressed + 270);
  ASSERT_TRUE(BuildCursorActive());
  EXPECT_TRUE(WaitForHostLog(
      mod.path(), "Spoke: Build cursor, Wall. Control+F1 says the keys. floor 1. outside, 4064 tiles. 30, 30"));

  ASSERT_TRUE(WaitForSpeechSent());
  const int cues_before = CountCueLines();
  Press(VK_RIGHT);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: 31, 30"));
  ASSERT_TRUE(WaitForSpeechSent());
  EXPECT_GT(CountCueLines(), cues_before) << "the corner's floor";
  Press(VK_SPACE);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: start marked at 31, 30"));
  for (int i = 0; i < 4; ++i) Press(VK_RIGHT);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: from the start: 4 east. Enter builds a wall of 4, $40. 35, 30"));
  Press(VK_RETURN);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: wall built, 4 sections. cost $40"));
  EXPECT_EQ(CurrentReviewLists().lists[kEventsList].lines.at(0), "wall built, 4 sections. cost $40");

  LogCapture::Clear();
  Press(VK_LEFT);
  EXPECT_TRUE(WaitForHostLog(mod.path(),
                             "Spoke: walls to the east, west. from the start: 1 west. Enter builds a wall of 1, $10. "
                             "34, 30"));
  ASSERT_TRUE(WaitForSpeechSent());
  EXPECT_TRUE(CueLogged("wall")) << "the corner's walls sound";

  windows.ClearPresses();
  Press(VK_PRIOR);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: floor 2. nothing built below. 34, 30"));
  ASSERT_FALSE(windows.presses().empty());
  EXPECT_EQ(windows.presses()[0].window, view.floor_up);
  Press(VK_ESCAPE);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: build cursor off"));
  EXPECT_FALSE(BuildCursorActive());
}

}  // namespace
}  // namespace cursor_cases
