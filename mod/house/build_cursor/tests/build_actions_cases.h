// Building at the build cursor over the fake game's tools: walls and their chain,
// rooms, ready-made rooms, floors, pools, wallpaper and terrain, the warnings before
// harmful builds and what each outcome says. Included by the native test program
// and by the Windows one.
#pragma once

#include <functional>

#include "fakegame/fake_buy_mode.h"
#include "mod/house/build_cursor/build_actions.h"
#include "mod/house/build_cursor/tests/cursor_fixture.h"
#include "mod/house/reach/reach_grid.h"

namespace cursor_cases {

// Every Building test runs on StandardLot, which Place lays after CursorGame::SetUp has made the
// fake game.
class Building : public CursorGame {
 protected:
  void SetUp() override {
    CursorGame::SetUp();
    Place(StandardLot());
  }
  // The view point of a corner with the camera unturned.
  static int32_t View(int32_t corner) { return corner * 16; }
  // Walks the recorded tool calls from newest to oldest, so it returns the latest call of that
  // method, or nullptr if there was none; the pointer points into tools_.calls and is good only
  // until that vector is cleared or grows.
  const FakeToolCall* LastCall(const std::string& method) const {
    for (auto it = tools_.calls.rbegin(); it != tools_.calls.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }
};

// At 10 per section, the four sections from 5,5 to 9,5 cost $40, and the start moves on to 9,5 so
// the next wall continues from there.
TEST_F(Building, AWallIsBuiltAndTheNextOneStartsWhereItEnded) {
  Builder().cost_per_section = 10;
  ASSERT_TRUE(Begin(tools_.wall));
  MarkStart(5, 5);
  Put(9, 5);
  EXPECT_EQ(Said(kEnter), Lines{"wall built, 4 sections. cost $40"});
  EXPECT_EQ(Events().at(0), "wall built, 4 sections. cost $40");
  // Packs the start into one number as x * 100 + y: 9, 5 gives 905.
  EXPECT_EQ(State().start_x * 100 + State().start_y, 905);
  // Each section between corners x and x + 1 on line y = 5 shows on both tiles beside it: bit 0x01
  // of tile (x, 5) and bit 0x04 of tile (x, 4).
  for (int32_t x = 5; x <= 8; ++x) {
    EXPECT_EQ(lot_->WallsOf(x, 5, 1).mask & 0x01, 0x01u) << x;
    EXPECT_EQ(lot_->WallsOf(x, 4, 1).mask & 0x04, 0x04u) << x;
  }
  // Corner 9 is where the wall ends, so tile 9, 5 gets no section.
  EXPECT_EQ(lot_->WallsOf(9, 5, 1).mask, 0u);

  Put(9, 8);
  EXPECT_EQ(Said(kEnter), Lines{"wall built, 3 sections. cost $30"});
  // The second wall is pressed at its start, 9, 5. View multiplies by 16, so the expected number
  // is 144 * 1000 + 80.
  const FakeToolCall* press = LastCall("cNewWallTool::MouseDown");
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->x * 1000 + press->y, View(9) * 1000 + View(5));
  EXPECT_EQ(State().start_x * 100 + State().start_y, 908);
  // The corner now says its walls.
  Put(9, 6);
  // Up moves from 9, 6 to 9, 5, which is 3 north of the start 9, 8. The corner now has the first
  // wall leaving west and the second leaving south, so a wall of 3 at $10 costs $30.
  EXPECT_EQ(Said(kUp), Lines{"walls to the south, west. from the start: 3 north. Enter builds a wall of 3, $30. 9, 5"});
}

// The three set_up steps run in order over shared state, so each one also undoes what the step
// before it set: the refusal code, the fault, and so on.
TEST_F(Building, AWallTheGameRefusesSaysWhyAndKeepsTheStart) {
  Builder();
  ASSERT_TRUE(Begin(tools_.wall));
  // Declared outside the cases so the FakeBuyMode that the third case emplaces still exists while
  // that case's Enter is handled.
  std::optional<FakeBuyMode> buy;
  struct Case {
    const char* what;
    std::function<void()> set_up;
    Lines said;
  } cases[] = {
      {"refused, no words for it", [this] { builder_->refusal = 12; }, {"could not build"}},
      {"the press faults",
       [this] {
         builder_->refusal = 0;
         tools_.faults = {{"cNewWallTool::MouseDown", 1}};
       },
       {"could not build"}},
      {"refused in the game's words",
       [this, &buy] {
         tools_.faults.clear();
         builder_->refusal = 12;
         // The game's own text for refusal code 12 comes from buy mode's placement errors, and the
         // wall tool is made again after they are set.
         buy.emplace(objects_, windows_);
         buy->SetPlacementErrors({{12, "The ground is too steep."}}, true);
         tools_.NewTool(tools_.wall);
       },
       {"The ground is too steep."}},
  };
  for (const Case& c : cases) {
    c.set_up();
    // Each round's record starts empty, so the fault and the counts see only this round's calls.
    tools_.calls.clear();
    MarkStart(5, 5);
    Put(9, 5);
    EXPECT_EQ(Said(kEnter), c.said) << c.what;
    // However it was refused, the start stays at 5, 5 (505) instead of moving to the cursor as it
    // does after a built wall.
    EXPECT_EQ(State().start_x * 100 + State().start_y, 505) << c.what;
    EXPECT_TRUE(Events().empty()) << c.what;
    EXPECT_EQ(lot_->WallsOf(5, 5, 1).mask, 0u) << c.what;
  }
}

TEST_F(Building, AWallOnlyGoesStraightOrDiagonalAndNeedsAStartAwayFromTheCursor) {
  Builder();
  ASSERT_TRUE(Begin(tools_.wall));
  struct Case {
    const char* what;
    bool mark;
    int32_t x, y;
    Lines said;
    // The number of tool calls Enter may make; 0 means it was refused before any tool was touched.
    int tool_calls;
  } cases[] = {
      {"diagonal", true, 8, 8, {"diagonal wall built, 3 sections"}, 3},
      {"neither", true, 8, 6, {"a wall goes straight or diagonal; Shift+Enter builds a room instead"}, 0},
      {"on the mark", true, 5, 5, {"at the start"}, 0},
      {"no mark", false, 8, 5, {"mark a start first with Space"}, 0},
  };
  for (const Case& c : cases) {
    // The reset and the fresh Begin keep a mark from an earlier case out of the "no mark" case.
    ResetBuildCursor();
    ASSERT_TRUE(Begin(tools_.wall));
    if (c.mark) MarkStart(5, 5);
    Put(c.x, c.y);
    // Cleared after Put, so only Enter's calls are counted.
    tools_.calls.clear();
    LogCapture::Clear();
    EXPECT_EQ(Said(kEnter), c.said) << c.what;
    EXPECT_EQ(static_cast<int>(tools_.calls.size()), c.tool_calls) << c.what;
    // No case may log a check: the diagonal is built without one, and the others stop before
    // building.
    EXPECT_FALSE(LogCapture::Contains("build: check")) << c.what << ": a diagonal is never checked";
  }
  // The diagonal from 5, 5 to 8, 8 passes through tile 6, 6, whose mask is then exactly 0x10.
  EXPECT_EQ(lot_->WallsOf(6, 6, 1).mask, 0x10u) << "the diagonal crossed 6, 6";
}

// Measures what one check of this rectangle's edges costs in flood cell visits, then requires
// Shift+Enter to cost exactly the same.
TEST_F(Building, ARoomOnFreeGroundIsBuiltAtOnceAfterOneCheck) {
  Builder();
  ASSERT_TRUE(Begin(tools_.wall));
  ResetFloodCellVisits();
  CheckNewWallEdges(1, RectangleWallEdges(5, 5, 9, 8));
  const uint64_t one_check = FloodCellVisits();
  ASSERT_GT(one_check, 0u);
  MarkStart(5, 5);
  Put(9, 8);
  ResetFloodCellVisits();
  LogCapture::Clear();
  // Shift+Enter builds a room from the start 5, 5 to the cursor 9, 8: 4 by 3, so 12 tiles.
  EXPECT_EQ(Said(kEnter, true), Lines{"room built, 4 by 3. the new room has 12 tiles and no door yet: add one with the "
                                      "door tool"});
  EXPECT_EQ(FloodCellVisits(), one_check);
  int checks = 0;
  // rfind(..., 0) == 0 is a prefix test, so this counts every log line that begins with "build:
  // check".
  for (const std::string& line : LogCapture::Snapshot()) checks += line.rfind("build: check", 0) == 0 ? 1 : 0;
  EXPECT_EQ(checks, 1);
  // The 4 by 3 room has 2 * (4 + 3) = 14 edges, and all 12 of its tiles are cut off from the rest
  // of the lot.
  EXPECT_TRUE(LogCapture::Has("build: check 14 edges: 0 objects, 0 doors, 12 tiles cut off"));
  EXPECT_EQ(State().start_x * 100 + State().start_y, 505) << "a room leaves the start";
  const FakeToolCall* release = LastCall("cNewWallTool::MouseUp");
  ASSERT_NE(release, nullptr);
  // The room is built by releasing the wall tool with Shift held.
  EXPECT_TRUE(release->shift);
  EXPECT_EQ(lot_->WallsOf(5, 5, 1).mask & 0x03, 0x03u);
  MarkStart(5, 5);
  // The cursor 9, 5 is on the same row as the start, so the room would have no depth and is
  // refused.
  Put(9, 5);
  EXPECT_EQ(Said(kEnter, true), Lines{"a room needs width and depth: move away from the start both across and down"});
}

TEST_F(Building, AWallClosingADoorIsWarnedOnceAndBuiltWhenConfirmedWithin10Seconds) {
  struct Case {
    const char* what;
    std::function<void()> between;
    bool builds;
  } cases[] = {
      {"Enter again within 10 s", [] { SetClockForTests(kStart + 9999); }, true},
      {"Enter again at 10 s", [] { SetClockForTests(kStart + 10000); }, false},
      {"after a move",
       [] {
         // Moving away and back returns to the same corner, but the move still drops the pending
         // warning.
         Key(kRight);
         Key(kLeft);
       },
       false},
      {"after Space",
       [this] {
         // Space at 13, 13 moves the mark there; putting it back at 12, 13 afterwards does not
         // bring back the confirmation.
         Key(kSpace);
         MarkStart(12, 13);
       },
       false},
      {"after Escape",
       [this] {
         // Escape turns the cursor off. Making it active again by hand and re-marking the start
         // does not restore the warning either.
         Key(kEscape);
         CursorState().active = true;
         MarkStart(12, 13);
       },
       false},
      {"after R", [] { Key(kKeyR); }, true},
  };
  ASSERT_TRUE(Begin(tools_.wall));
  for (const Case& c : cases) {
    // Each round starts at the same clock and with no pending warning, since the rounds that did
    // not build leave one behind.
    SetClockForTests(kStart);
    CursorState().warning_pending = false;
    MarkStart(12, 13);
    // On StandardLot, the single section from 12, 13 to 13, 13 closes a door, so the first Enter
    // only warns.
    Put(13, 13);
    const Lines warned = Said(kEnter);
    ASSERT_EQ(warned.size(), 1u) << c.what;
    EXPECT_EQ(warned[0].rfind("Warning: ", 0), 0u) << warned[0];
    EXPECT_NE(warned[0].find("it closes a door"), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find(". Enter again to build anyway."), std::string::npos) << warned[0];
    // The warning comes before any release of the wall tool.
    EXPECT_EQ(tools_.CallsOf("cNewWallTool::MouseUp"), 0) << c.what;
    c.between();
    const Lines second = Said(kEnter);
    ASSERT_EQ(second.size(), 1u) << c.what;
    if (c.builds) {
      EXPECT_EQ(second[0], "wall built, 1 sections") << c.what;
    } else {
      // Without a valid confirmation, the second Enter repeats the same warning word for word.
      EXPECT_EQ(second[0], warned[0]) << c.what;
    }
    tools_.calls.clear();
  }
}

// Builds its own lot, so it uses CursorGame directly instead of the Building fixture.
TEST_F(CursorGame, ADigShuttingASimInIsWarnedAndTheSameDigAgainGoesAhead) {
  // The Sim stands in a walled nook whose only way out is south of 30, 31.
  DrawnLot lot = StandardLot();
  // Walls tiles 29..31 on both axes. Clearing bit 0x04 of 30, 31 and bit 0x01 of 30, 32 opens one
  // gap, the nook's only way out, which is the tile the pool is dug on.
  WallAround(lot, 1, 29, 29, 31, 31);
  lot.Floor(1).walls[lot.Cell(30, 31)] &= ~0x04u;
  lot.Floor(1).walls[lot.Cell(30, 32)] &= ~0x01u;
  // Rooms are found again after the walls were changed, before the lot is placed.
  FindDrawnRooms(lot);
  Place(lot);
  ASSERT_TRUE(Begin(tools_.pool, "Pool", 50));
  tools_.pool_tiles = 1;
  Put(30, 32);
  // The 3 by 3 nook is the 9 tiles cut off.
  EXPECT_EQ(Said(kEnter), Lines{"Warning: it would shut in: Bob. it cuts off 9 tiles from the rest of the lot. Enter "
                                "again to build anyway."});
  // A warning makes no tool call at all.
  EXPECT_EQ(tools_.calls.size(), 0u);
  EXPECT_EQ(Said(kEnter), Lines{"pool dug, 1 tiles. Sims need a pool ladder to get in and out: it is in this tool's "
                                "list. cost $50"});
  EXPECT_FALSE(State().warning_pending);
  // Filling in is never checked.
  tools_.calls.clear();
  // Ctrl+Enter fills in the same tile with no warning.
  EXPECT_EQ(Said(kEnter, false, true), Lines{"pool filled in, 1 tiles"});
  EXPECT_EQ(tools_.calls.at(0).fill_back, 1);
}

// Row 9 of the ready-made rooms is 10 by 8. From 58, 58 it would reach past the last corner, 63,
// so Insert refuses and touches no tool.
TEST_F(Building, ReadyMadeRoomsAreChosenWithinTheListAndMustFit) {
  ASSERT_TRUE(Begin(tools_.wall, "Wall", 10));
  CursorState().room_size_index = 9;
  Put(58, 58);
  EXPECT_EQ(Said(kInsert), Lines{"that room does not fit here: move the cursor north or west"});
  EXPECT_TRUE(tools_.calls.empty());
  // Period is already on the last row here and Comma on the first, so each says its row and the
  // index does not move.
  EXPECT_EQ(Said(kPeriod), Lines{"room 10 by 8, 80 tiles, $360; Insert builds it with its north-west corner here"});
  EXPECT_EQ(State().room_size_index, 9);
  CursorState().room_size_index = 0;
  EXPECT_EQ(Said(kComma), Lines{"room 3 by 3, 9 tiles, $120; Insert builds it with its north-west corner here"});
  EXPECT_EQ(State().room_size_index, 0);
  Put(40, 40);
  Builder();
  EXPECT_EQ(Said(kInsert), Lines{"room built, 3 by 3. the new room has 9 tiles and no door yet: add one with the door "
                                 "tool"});
  const FakeToolCall* release = LastCall("cNewWallTool::MouseUp");
  ASSERT_NE(release, nullptr);
  // The 3 by 3 room from 40, 40 is released at its far corner, 43, 43.
  EXPECT_EQ(release->x * 1000 + release->y, View(43) * 1000 + View(43));

  ResetBuildCursor();
  ASSERT_TRUE(Begin(tools_.floor));
  // With the floor tool both the size keys and Insert are refused.
  EXPECT_EQ(Said(kPeriod), Lines{"ready-made rooms are for the wall tool"});
  EXPECT_EQ(Said(kInsert), Lines{"ready-made rooms are for the wall tool"});
}

// With the floor tool, Delete presses with Ctrl and without Shift, which removes floor.
TEST_F(Building, DeleteRemovesFloorAndWithATerrainToolActsAsEnter) {
  ASSERT_TRUE(Begin(tools_.floor, "Tiles", 5));
  tools_.floor_tiles = 1;
  EXPECT_EQ(Said(kDelete), Lines{"floor removed, 1 tiles"});
  ASSERT_FALSE(tools_.calls.empty());
  EXPECT_TRUE(tools_.calls[0].ctrl);
  EXPECT_FALSE(tools_.calls[0].shift);

  struct Case {
    const FakeClass& tool;
    Lines said;
  } cases[] = {
      {tools_.level, {"ground levelled, 1 by 1"}},
      {tools_.alt, {"done"}},
      {tools_.grass, {"done"}},
  };
  // With each terrain tool, Delete makes the same tool calls as Enter and says the same thing.
  for (const Case& c : cases) {
    ResetBuildCursor();
    ASSERT_TRUE(Begin(c.tool));
    tools_.calls.clear();
    EXPECT_EQ(Said(kEnter), c.said);
    const std::vector<std::string> enter = tools_.Methods();
    tools_.calls.clear();
    EXPECT_EQ(Said(kDelete), c.said);
    EXPECT_EQ(tools_.Methods(), enter);
    EXPECT_FALSE(enter.empty());
  }
}

// At $5 a tile: 12 tiles with no reported cost say 12 * 5 = $60, a reported 75 wins over that,
// removal gives no estimate, and the whole room gives 20 * 5 = $100.
TEST_F(Building, AFloorWithoutAReportedCostSaysThePriceTimesItsTiles) {
  ASSERT_TRUE(Begin(tools_.floor, "Tiles", 5));
  struct Case {
    const char* what;
    bool shift, ctrl;
    int32_t tiles;
    int32_t cost;  // reported by the game
    Lines said;
  } cases[] = {
      {"laid, no cost reported", false, false, 12, 0, {"floor laid, 12 tiles. cost $60"}},
      {"laid, the game's cost", false, false, 12, 75, {"floor laid, 12 tiles. cost $75"}},
      {"taken up: no estimate", false, true, 12, 0, {"floor removed, 12 tiles"}},
      {"the whole room", true, false, 20, 0, {"floor laid in the whole room, 20 tiles. cost $100"}},
      {"nothing changed", false, false, 0, 0, {"nothing changed there"}},
  };
  for (const Case& c : cases) {
    MarkStart(30, 30);
    Put(33, 32);
    tools_.floor_tiles = c.tiles;
    tools_.reports.clear();
    // The report is tied to the next MouseUp call number (count so far + 1), so it applies to this
    // round's Enter.
    if (c.cost != 0) tools_.reports = {{"cNewFloorTool::MouseUp", tools_.CallsOf("cNewFloorTool::MouseUp") + 1, 26, c.cost}};
    EXPECT_EQ(Said(kEnter, c.shift, c.ctrl), c.said) << c.what;
    // Floor builds keep the start, so every round measures from 30, 30.
    EXPECT_TRUE(State().start_set) << c.what;
  }
  // Outside the buildable area nothing changes.
  lot_->SetFlags(1, 33, 32, 0x20);
  tools_.floor_tiles = 0;
  EXPECT_EQ(Said(kEnter), Lines{"nothing built: that is outside the lot's buildable area"});
}

// With no sides answered, every candidate tile is pressed in turn. The top row 20..23 at y = 10
// comes first, then the west column, then the rest.
TEST_F(Building, WallpaperTriesTheNorthAndWestWallsFirstInRows) {
  ASSERT_TRUE(Begin(tools_.paper, "Stripes", 3));
  Put(21, 11);
  const std::vector<TilePosition> order = {{20, 10}, {21, 10}, {22, 10}, {23, 10}, {20, 11},
                                           {20, 12}, {23, 11}, {21, 12}, {22, 12}, {23, 12}};
  tools_.paper_sides = {};
  EXPECT_EQ(Said(kEnter), Lines{"this room has no walls to paper"});
  std::vector<std::pair<int32_t, int32_t>> pressed;
  for (const FakeToolCall& call : tools_.calls)
    if (call.method == "cNewWallpaperTool::MouseDown") pressed.push_back({(call.x - 8) / 16, (call.y - 8) / 16});
  ASSERT_EQ(pressed.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(pressed[i], std::make_pair(order[i].x, order[i].y)) << i;

  tools_.calls.clear();
  // Papering says 5 sides at $3, which is $15; stripping says 4 sides with no cost.
  tools_.paper_sides = {0, 5, 4};
  EXPECT_EQ(Said(kEnter), Lines{"room papered, 5 wall sides. cost $15"});
  EXPECT_EQ(Said(kEnter, false, true), Lines{"wallpaper taken off, 4 wall sides"}) << "strip: no estimate";
}

TEST_F(Building, WallpaperRefusedSaysWhyAndOnlyNoSidesMeansNoWalls) {
  ASSERT_TRUE(Begin(tools_.paper, "Stripes", 3));
  Put(21, 11);
  std::optional<FakeBuyMode> buy;
  struct Case {
    const char* what;
    std::function<void()> set_up;
    Lines said;
  } cases[] = {
      {"no tile takes sides", [this] { tools_.paper_sides = {}; }, {"this room has no walls to paper"}},
      {"the press faults",
       [this] {
         tools_.paper_sides = {5};
         tools_.faults = {{"cNewWallpaperTool::MouseDown", 1}};
       },
       {"could not build"}},
      {"refused, no words for it",
       [this] {
         tools_.faults.clear();
         tools_.paper_sides = {0, 5};
         // A report of code 9 on the first release marks the papering as refused. With no text for
         // 9, the answer is "could not build".
         tools_.reports = {{"cNewWallpaperTool::MouseUp", 1, 9, 0}};
       },
       {"could not build"}},
      {"refused in the game's words",
       [this, &buy] {
         buy.emplace(objects_, windows_);
         buy->SetPlacementErrors({{9, "You don't have enough money."}}, true);
         tools_.NewTool(tools_.paper);
         tools_.paper_sides = {0, 5};
         tools_.reports = {{"cNewWallpaperTool::MouseUp", 1, 9, 0}};
       },
       {"You don't have enough money."}},
  };
  for (const Case& c : cases) {
    tools_.calls.clear();
    c.set_up();
    EXPECT_EQ(Said(kEnter), c.said) << c.what;
    // No refused case leaves an event behind.
    EXPECT_TRUE(Events().empty()) << c.what;
  }
}

// On an open lot the cursor's room has no walls, so Enter makes no tool call at all.
TEST_F(CursorGame, WallpaperInARoomWithoutWallsHasNothingToPaper) {
  Place(reach_lots::OpenLot(16));
  ASSERT_TRUE(Begin(tools_.paper, "Stripes", 3));
  EXPECT_EQ(Said(kEnter), Lines{"this room has no walls to paper"});
  EXPECT_TRUE(tools_.calls.empty());
}

}  // namespace cursor_cases
