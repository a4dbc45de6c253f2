// The build tool drivers over the fake game's scripted build tools.
#pragma once

#include <functional>

#include "mod/house/tools/build_drivers.h"
#include "mod/house/tools/tests/tools_fixture.h"
#include "mod/house/tools/tool_calls.h"

namespace tools_cases {

class BuildDrivers : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Clears the recorded build result before each test, so a cost or error left by an earlier
    // test cannot show up in LastBuildCost or a log line.
    ClearBuildResult(false);
  }
  // Scripts the game's build tools over the fixture's objects; tests that need call counts
  // starting from zero build their own FakeBuildTools instead.
  FakeBuildTools tools_{objects_};
};

TEST_F(BuildDrivers, AWallGestureIsBuiltOnlyWithAValidStrokeAndTheGamesErrorWins) {
  struct Case {
    const char* what;
    bool valid;
    int32_t error;  // reported during the release
    int32_t result;
  } cases[] = {
      {"valid stroke", true, 0, 0},
      {"stroke not valid", false, 0, -2},
      {"game error over a valid stroke", true, 7, 7},
      {"game error over an invalid stroke", false, 7, 7},
  };
  // One wall tool serves every case, so each report is aimed at the next MouseUp by adding 1 to
  // the calls made so far.
  tools_.NewTool(tools_.wall);
  for (const Case& c : cases) {
    tools_.wall_valid = c.valid;
    tools_.reports.clear();
    if (c.error != 0) tools_.reports = {{"cNewWallTool::MouseUp", tools_.CallsOf("cNewWallTool::MouseUp") + 1, c.error, 0}};
    // A game code beats the stroke check: an invalid stroke alone gives -2, but once code 7 is
    // reported during the release the result is 7 whether the stroke was valid or not.
    EXPECT_EQ(DriveWallTool(1, 1, 4, 1, 0), c.result) << c.what;
  }
  // The log still says "done" when the game reported an error; only the error field carries the 7.
  EXPECT_TRUE(LogCapture::Has("build: walls 1,1 -> 4,1 mode 0: done, error 7, cost 0"));
}

TEST_F(BuildDrivers, AFloorCountsItsTilesBeforeTheReleaseAndNoneIsNothingBuilt) {
  tools_.NewTool(tools_.floor);
  struct Case {
    const char* what;
    int32_t tiles;
    int32_t error;
    int32_t result;
  } cases[] = {
      {"four new tiles", 4, 0, 0},
      {"over the same floor", 0, 0, -2},
      {"refused", 4, 12, 12},
  };
  for (const Case& c : cases) {
    tools_.floor_tiles = c.tiles;
    tools_.reports.clear();
    if (c.error != 0) tools_.reports = {{"cNewFloorTool::MouseDrag", tools_.CallsOf("cNewFloorTool::MouseDrag") + 1, c.error, 0}};
    int32_t tiles = -1;
    // Tiles starts at -1 to prove the driver writes the count in every case, including the refused
    // one, where error 12 comes during the drag.
    EXPECT_EQ(DriveFloorTool(2, 3, 5, 3, 0, &tiles), c.result) << c.what;
    EXPECT_EQ(tiles, c.tiles) << c.what;
  }
  // The "over the same floor" case is logged as done with 0 tiles even though the driver returns
  // -2 for it.
  EXPECT_TRUE(LogCapture::Has("build: floor 2,3 -> 5,3 mode 0: done, 0 tiles, error 0, cost 0"));
  // Press at the first tile's centre, drag and release at the second's.
  const std::vector<FakeToolCall>& calls = tools_.calls;
  // Three cases, each a press, a drag and a release, give nine recorded calls.
  ASSERT_EQ(calls.size(), 9u);
  // The points fit tile times 16 plus 8: tile 2,3 gives 40,56 and tile 5,3 gives 88,56. The
  // press's event says screen_y 512, while the drag and release say 572.
  EXPECT_EQ(calls[0].x, 40);
  EXPECT_EQ(calls[0].y, 56);
  EXPECT_EQ(ReadFakeEvent(calls[0].event).screen_y, 512);
  // Calls 1 and 2 are the first gesture's drag and release, both at the end tile.
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(calls[i].x, 88);
    EXPECT_EQ(calls[i].y, 56);
    EXPECT_EQ(ReadFakeEvent(calls[i].event).screen_y, 572);
  }
}

TEST_F(BuildDrivers, EachModeHoldsItsShiftAndControlForTheWholeGesture) {
  struct Case {
    const char* what;
    bool wall;
    int32_t mode;
    bool shift, ctrl;
  } cases[] = {
      {"walls", true, 0, false, false},       {"a room", true, 1, true, false},
      {"wall removal", true, 2, false, true}, {"floor", false, 0, false, false},
      {"floor removal", false, 1, false, true}, {"room floor", false, 2, true, false},
      {"room floor removal", false, 3, true, true},
  };
  // A one-tile floor keeps every floor gesture from being empty.
  tools_.floor_tiles = 1;
  for (const Case& c : cases) {
    tools_.NewTool(c.wall ? tools_.wall : tools_.floor);
    tools_.calls.clear();
    if (c.wall)
      DriveWallTool(0, 0, 2, 0, c.mode);
    else
      DriveFloorTool(0, 0, 2, 0, c.mode, nullptr);
    // Walls map mode 1 to Shift and mode 2 to Control. Floors map 1 to Control, 2 to Shift and 3
    // to both. The mode's keys must be down on all three calls.
    ASSERT_EQ(tools_.calls.size(), 3u) << c.what;
    for (const FakeToolCall& call : tools_.calls) {
      EXPECT_EQ(call.shift, c.shift) << c.what << " " << call.method;
      EXPECT_EQ(call.ctrl, c.ctrl) << c.what << " " << call.method;
    }
    // The fake's key state must be back up by the time the driver returns.
    EXPECT_FALSE(FakeShiftDown() || FakeCtrlDown()) << c.what << ": cleared after";
  }
}

TEST_F(BuildDrivers, ShiftAndControlAreLetGoAfterAFailedGestureToo) {
  struct Case {
    const char* what;
    const FakeClass& tool;
    FakeMethodFault fault;
    // Each driver is wrapped in a function so the loop can run the floor, wall and wallpaper
    // drivers the same way.
    std::function<int32_t()> drive;
  } cases[] = {
      {"a floor drag faults", tools_.floor, {"cNewFloorTool::MouseDrag"},
       [] { return DriveFloorTool(0, 0, 2, 2, 3, nullptr); }},
      {"a wall press faults", tools_.wall, {"cNewWallTool::MouseDown"}, [] { return DriveWallTool(0, 0, 2, 0, 1); }},
      {"a wallpaper press faults", tools_.paper, {"cNewWallpaperTool::MouseDown"},
       [] { return DriveWallpaperTool({{1, 1}}, true, nullptr); }},
  };
  for (const Case& c : cases) {
    tools_.NewTool(c.tool);
    tools_.faults = {c.fault};
    tools_.calls.clear();
    EXPECT_EQ(c.drive(), -1) << c.what;
    ASSERT_FALSE(tools_.calls.empty()) << c.what;
    // The last call before the fault still saw a modifier, so the next check proves the driver
    // lets go on the failure path, not that it never pressed the key.
    EXPECT_TRUE(tools_.calls.back().shift || tools_.calls.back().ctrl) << c.what << ": held during the gesture";
    EXPECT_FALSE(FakeShiftDown() || FakeCtrlDown()) << c.what;
  }
}

TEST_F(BuildDrivers, APoolReportsItsTilesEvenWhenTheReleaseFaultsAndItsFillBackGoesBack) {
  const uint32_t pool = tools_.NewTool(tools_.pool);
  tools_.pool_tiles = 6;
  // The release faults, yet the driver must still hand back the tile count it read before
  // releasing.
  tools_.faults = {{"cPoolTool::MouseUp"}};
  int32_t tiles = -1;
  EXPECT_EQ(DrivePoolTool(1, 1, 3, 2, true, &tiles), -1);
  EXPECT_EQ(tiles, 6);
  EXPECT_EQ(game_.ReadU32(pool + 44), 0u);
  EXPECT_EQ(game_.ReadU8(pool + 88), 1);
  ASSERT_EQ(tools_.calls.size(), 3u);
  // Removal is carried as fill_back 1 on the press, the drag and the release alike.
  for (const FakeToolCall& call : tools_.calls) EXPECT_EQ(call.fill_back, 1) << call.method;
  EXPECT_TRUE(LogCapture::Has("build: pool 1,1 -> 3,2 (remove): failed, 6 tiles, error 0, cost 0"));

  tools_.faults.clear();
  // Each pool drive makes one release, so the second MouseUp is this drive's. Code 26 with a cost
  // of 900 still gives 0 and records the cost.
  tools_.reports = {{"cPoolTool::MouseUp", 2, 26, 900}};
  EXPECT_EQ(DrivePoolTool(1, 1, 3, 2, false, &tiles), 0);
  EXPECT_EQ(LastBuildCost(), 900);
  tools_.pool_tiles = 0;
  // With no tiles the gesture builds nothing, returns -2 and reports 0 tiles.
  EXPECT_EQ(DrivePoolTool(1, 1, 3, 2, false, &tiles), -2);
  EXPECT_EQ(tiles, 0);
}

TEST_F(BuildDrivers, LevellingAnswersItsRefusalFirstAndKeepsTheEarlierCost) {
  tools_.NewTool(tools_.level);
  // A cost of 300 from an earlier gesture is on record before the levelling starts.
  RecordBuildError(26, 300);
  tools_.level_cost = 45;
  tools_.level_refused = 5;
  tools_.reports = {{"cLevelDirtTool::MouseUp", 1, 3, 0}};
  int32_t cost = -1;
  // The tool's own refusal count of 5 wins over the error 3 reported on the release. The cost of
  // 45 comes back only through the out pointer.
  EXPECT_EQ(DriveLevelTool(2, 2, 4, 4, &cost), 5);
  EXPECT_EQ(cost, 45);
  EXPECT_EQ(LastBuildCost(), 300) << "the cost of earlier gestures stays";
  EXPECT_TRUE(LogCapture::Has("build: level 2,2 -> 4,4: done, cost 45, refused 5, error 3"));
  tools_.level_refused = 0;
  tools_.reports = {{"cLevelDirtTool::MouseUp", 2, 3, 0}};
  // With no refusal, the reported error 3 is the result. The report targets the second MouseUp
  // because one release has already happened.
  EXPECT_EQ(DriveLevelTool(2, 2, 4, 4, &cost), 3);
  tools_.reports.clear();
  EXPECT_EQ(DriveLevelTool(2, 2, 4, 4, &cost), 0);
  tools_.faults = {{"cLevelDirtTool::MouseDrag", 4}};
  // The fourth MouseDrag is this drive's. After it faults no MouseUp follows, so the release count
  // stays at the three from the earlier drives.
  EXPECT_EQ(DriveLevelTool(2, 2, 4, 4, &cost), -1);
  EXPECT_EQ(tools_.CallsOf("cLevelDirtTool::MouseUp"), 3) << "no release after a failed drag";
}

TEST_F(BuildDrivers, WallpaperPressesTheRoomsTilesUntilOneTakesSides) {
  const std::vector<TilePosition> room = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
  struct Case {
    const char* what;
    std::vector<int32_t> sides;  // after each press
    std::vector<FakeBuildReport> reports;
    int32_t result, found;
    int presses, releases;
  } cases[] = {
      {"sides only on the third tile", {0, 0, 5}, {}, 0, 5, 3, 1},
      {"no walls", {0, 0, 0, 0}, {}, -2, 0, 4, 0},
      {"refused on the third tile", {0, 0, 5}, {{"cNewWallpaperTool::MouseUp", 1, 9, 0}}, 9, 5, 3, 1},
      {"a probe tile's refusal is not the room's", {0, 0, 5}, {{"cNewWallpaperTool::MouseDown", 1, 9, 0}}, 0, 5, 3,
       1},
  };
  for (const Case& c : cases) {
    // A fresh FakeBuildTools for each case makes the press and release counts start at zero.
    FakeBuildTools tools(objects_);
    tools.NewTool(tools.paper);
    tools.paper_sides = c.sides;
    tools.reports = c.reports;
    int32_t sides = -1;
    // With sides 0,0,5 the third press finds 5, giving three presses and one release. With no
    // walls, four presses end in -2 with no release. A refusal on the release is the result, while
    // one on the first probe press is ignored.
    EXPECT_EQ(DriveWallpaperTool(room, false, &sides), c.result) << c.what;
    EXPECT_EQ(sides, c.found) << c.what;
    EXPECT_EQ(tools.CallsOf("cNewWallpaperTool::MouseDown"), c.presses) << c.what;
    EXPECT_EQ(tools.CallsOf("cNewWallpaperTool::MouseUp"), c.releases) << c.what;
    for (const FakeToolCall& call : tools.calls) {
      EXPECT_TRUE(call.shift) << c.what;
      EXPECT_FALSE(call.ctrl) << c.what;
      EXPECT_EQ(ReadFakeEvent(call.event).screen_y, 512) << c.what;
    }
    if (c.releases == 1) {
      // The third tile 3,1 gives 3*16+8 = 56 and 1*16+8 = 24.
      EXPECT_EQ(tools.calls.back().x, 56) << c.what << ": released on the third tile";
      EXPECT_EQ(tools.calls.back().y, 24) << c.what;
    }
  }
  EXPECT_TRUE(LogCapture::Has("build: paper room (paper): 5 wall sides after 3 tiles (at 3,1), cost 0"));
  EXPECT_TRUE(LogCapture::Has("build: paper room (paper): 0 wall sides after 4 tiles (at 0,0), cost 0"));

  FakeBuildTools tools(objects_);
  tools.NewTool(tools.paper);
  tools.paper_sides = {2};
  tools.faults = {{"cNewWallpaperTool::MouseUp"}};
  int32_t sides = -1;
  // When stripping, a faulting release gives -1, while the 2 sides found by the press are still
  // reported.
  EXPECT_EQ(DriveWallpaperTool(room, true, &sides), -1) << "a faulting release papered nothing for sure";
  EXPECT_EQ(sides, 2);
  EXPECT_TRUE(tools.calls[0].ctrl) << "stripping holds Control";
  EXPECT_FALSE(FakeShiftDown() || FakeCtrlDown());
}

TEST_F(BuildDrivers, ATerrainToolIsPressedAndReleasedOnTheTile) {
  struct Case {
    const char* what;
    bool grass;
    std::vector<FakeMethodFault> faults;
    int32_t result;
    std::vector<std::string> methods;
  } cases[] = {
      {"raise", false, {}, 0, {"cSimpleAltTool::MouseDown", "cSimpleAltTool::MouseUp"}},
      {"grass", true, {}, 0, {"cGrassTool::MouseDown", "cGrassTool::MouseUp"}},
      {"a faulting press", false, {{"cSimpleAltTool::MouseDown", 1}}, -1, {"cSimpleAltTool::MouseDown"}},
  };
  for (const Case& c : cases) {
    tools_.NewTool(c.grass ? tools_.grass : tools_.alt);
    tools_.faults = c.faults;
    tools_.calls.clear();
    EXPECT_EQ(DriveTerrainTool(6, 2), c.result) << c.what;
    // A faulting press ends the gesture, so no MouseUp is called after it.
    EXPECT_EQ(tools_.Methods(), c.methods) << c.what;
    for (const FakeToolCall& call : tools_.calls) {
      EXPECT_EQ(call.x, 104) << c.what;
      // Tile 6,2 gives 6*16+8 = 104 and 2*16+8 = 40.
      EXPECT_EQ(call.y, 40) << c.what;
      EXPECT_EQ(ReadFakeEvent(call.event).screen_y, 512) << c.what;
    }
  }
  EXPECT_TRUE(LogCapture::Has("build: terrain press 6,2: failed, error 0"));
}

TEST_F(BuildDrivers, ADriverForAnotherToolPressesNothing) {
  tools_.NewTool(tools_.wall);
  int32_t out = -5;
  // With a wall tool current, every other driver returns -1; the pool driver still sets its out
  // value from -5 to 0.
  EXPECT_EQ(DriveFloorTool(0, 0, 1, 1, 0, nullptr), -1);
  EXPECT_EQ(DrivePoolTool(0, 0, 1, 1, false, &out), -1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(DriveLevelTool(0, 0, 1, 1, &out), -1);
  EXPECT_EQ(DriveWallpaperTool({{0, 0}}, false, &out), -1);
  EXPECT_EQ(DriveTerrainTool(0, 0), -1);
  tools_.NewTool(tools_.floor);
  EXPECT_EQ(DriveWallTool(0, 0, 1, 0, 0), -1);
  // In the view turned to rotation 2, a corner at tile 64 is off the view, so even the matching
  // tool is not pressed.
  lot_.SetRotation(RotationWord(2));
  tools_.NewTool(tools_.wall);
  EXPECT_EQ(DriveWallTool(0, 0, 64, 0, 0), -1) << "a corner off the turned view";
  // Not one call was made across all of these refusals.
  EXPECT_TRUE(tools_.calls.empty());
}

TEST_F(BuildDrivers, TheWallToolsStrokeIsLoggedInDevelopmentOnly) {
  const uint32_t wall = tools_.NewTool(tools_.wall);
  const uint32_t stroke = game_.ReadU32(wall + 92);
  game_.WriteU32(wall + 108, 2);
  game_.WriteU8(wall + 48, 0x12);
  game_.WriteU8(wall + 49, 0x34);
  game_.WriteU8(wall + 51, 0x56);
  game_.WriteU8(wall + 52, 0x78);
  game_.WriteU8(stroke + 57380, 1);
  game_.WriteU32(stroke + 57444, 9);
  // Outside development nothing is logged.
  LogWallToolStroke("before");
  EXPECT_TRUE(Lines().empty());
  host_.SetDevelopment(true);
  LogWallToolStroke("before");
  host_.SetDevelopment(false);
  // The writes put 0x12 before 0x34, yet the start prints as 34,12; the end likewise prints 0x78
  // first as 78,56.
  EXPECT_EQ(Lines(), std::vector<std::string>{"build: before: session " + PointerText(stroke) +
                                              " valid 1 error 9 mode 2 start 34,12 end 78,56 over 0"});
}

TEST_F(BuildDrivers, AWallpaperStrokeOfDamagedBoundsHasNoSides) {
  const uint32_t paper = tools_.NewTool(tools_.paper);
  const uint32_t stroke = game_.ReadU32(paper + 48);
  // With the end three 52-byte steps past the begin, the side count is 3.
  game_.WriteU32(stroke + 40, game_.ReadU32(stroke + 36) + 3 * 52);
  EXPECT_EQ(WallpaperSideCount(), 3);
  // An end below the begin counts no sides rather than a negative number.
  game_.WriteU32(stroke + 40, game_.ReadU32(stroke + 36) - 52);
  EXPECT_EQ(WallpaperSideCount(), 0);
  // No stroke at all also gives 0.
  game_.WriteU32(paper + 48, 0);
  EXPECT_EQ(WallpaperSideCount(), 0);
}

// Under Wine the fakes ask for Shift, Control and the tile through the installed
// hooks, as the game's own code does.
TEST_F(HookedTools, AWallInATurnedViewIsPressedAndReleasedAtItsCornersWithTheModesKeys) {
  FakeBuildTools tools(objects_);
  tools.NewTool(tools.wall);
  lot_.SetRotation(RotationWord(2));
  for (int32_t mode = 0; mode <= 2; ++mode) {
    tools.calls.clear();
    ClearBuildResult(false);
    EXPECT_EQ(DriveWallTool(1, 1, 4, 1, mode), 0) << mode;
    ASSERT_EQ(tools.calls.size(), 3u) << mode;
    // The rows are the press, the drag and the release, and they are the same for every mode; only
    // the keys differ.
    const int32_t expected[3][3] = {{992, 992, 512}, {944, 992, 572}, {944, 992, 572}};
    for (size_t i = 0; i < 3; ++i) {
      const FakeToolCall& call = tools.calls[i];
      EXPECT_EQ(call.x, expected[i][0]) << mode << " " << call.method;
      EXPECT_EQ(call.y, expected[i][1]) << mode << " " << call.method;
      EXPECT_EQ(ReadFakeEvent(call.event).screen_y, expected[i][2]) << mode << " " << call.method;
      EXPECT_EQ(call.shift, mode == 1) << mode << " " << call.method;
      EXPECT_EQ(call.ctrl, mode == 2) << mode << " " << call.method;
    }
  }
  // A fault on the first drag ends the gesture after MouseDown and MouseDrag. The drag still sees
  // Shift for mode 1, and both keys are up afterwards.
  tools.faults = {{"cNewWallTool::MouseDrag", 1}};
  tools.calls.clear();
  EXPECT_EQ(DriveWallTool(1, 1, 4, 1, 1), -1);
  EXPECT_EQ(tools.Methods(), (std::vector<std::string>{"cNewWallTool::MouseDown", "cNewWallTool::MouseDrag"}));
  EXPECT_TRUE(tools.calls[1].shift);
  EXPECT_FALSE(FakeShiftDown() || FakeCtrlDown()) << "cleared after the faulting drag";
  EXPECT_TRUE(LogCapture::Has("build: walls 1,1 -> 4,1 mode 1: failed, error 0, cost 0"));
}

}  // namespace tools_cases
