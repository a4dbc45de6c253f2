// The build cursor over the fake game: starting after a product's press, moving,
// floors, room jumps, the start mark and what each position says. Included by the
// native test program and by the Windows one.
#pragma once

#include <functional>

#include "mod/game/house/room_description.h"
#include "mod/house/build_cursor/tests/cursor_fixture.h"

namespace cursor_cases {

// Every Cursor test runs on StandardLot, placed after the base fixture has made the fake game.
class Cursor : public CursorGame {
 protected:
  void SetUp() override {
    CursorGame::SetUp();
    Place(StandardLot());
  }
};

// The 64-tile lot gives wall corners 1..63 and floor tiles 1..62. Twenty Shift steps of five are
// more than enough to reach either edge.
TEST_F(Cursor, ArrowsCoverTheCornersOrTheTilesAndTheEdgeSaysOnlySo) {
  struct Case {
    const char* what;
    const FakeClass& tool;
    int32_t low, high;
  } cases[] = {
      {"wall corners", tools_.wall, 1, 63},
      {"floor tiles", tools_.floor, 1, 62},
  };
  for (const Case& c : cases) {
    ResetBuildCursor();
    ASSERT_TRUE(Begin(c.tool)) << c.what;
    for (int i = 0; i < 20; ++i) Key(kLeft, true), Key(kUp, true);
    EXPECT_EQ(State().x, c.low) << c.what;
    EXPECT_EQ(State().y, c.low) << c.what;
    for (int i = 0; i < 20; ++i) Key(kRight, true), Key(kDown, true);
    EXPECT_EQ(State().x, c.high) << c.what;
    EXPECT_EQ(State().y, c.high) << c.what;

    // At the edge, Right only says so and cues "edge": the position and the details stay as they
    // were.
    const Lines details = Details();
    EXPECT_EQ(Said(kRight), Lines{"edge of the lot"}) << c.what;
    EXPECT_EQ(CueNames(), Lines{"edge"}) << c.what;
    EXPECT_EQ(Details(), details) << c.what << ": nothing else";
    EXPECT_EQ(State().x, c.high) << c.what;
  }
}

// From 60 a Shift step of five would reach 65. Stopping at 63 is still a move, so it says the new
// corner and plays no edge cue.
TEST_F(Cursor, AShiftStepCutShortByTheEdgeIsAnOrdinaryMove) {
  ASSERT_TRUE(Begin(tools_.wall));
  Put(60, 30);
  EXPECT_EQ(Said(kRight, true), Lines{"63, 30"});
  EXPECT_EQ(State().x, 63);
  const Lines cues = CueNames();
  EXPECT_EQ(std::count(cues.begin(), cues.end(), "edge"), 0);
  EXPECT_EQ(Details().at(0), "63, 30");
}

TEST_F(Cursor, TheStartLineNamesTheProductTheFloorAndTheSimsCorner) {
  const uint32_t button = Product("Wall", 10, tools_.wall);
  tools_.NewTool(tools_.wall);
  ASSERT_TRUE(StartBuildCursor(button));
  EXPECT_EQ(Spoken(), Lines{"Build cursor, Wall. Control+F1 says the keys. floor 1. outside, 4064 tiles. 30, 30"});
  EXPECT_EQ(Details(), (Lines{"30, 30", "outside, 4064 tiles", "free space: 30 north, 33 east, 33 south, 30 west",
                              "Wall, $10 per section"}));
  EXPECT_TRUE(BuildCursorActive());
  int32_t x = 0, y = 0, level = 0;
  ASSERT_TRUE(BuildCursorPosition(x, y, level));
  // 30301 packs x 30, y 30 and level 1.
  EXPECT_EQ(x * 1000 + y * 10 + level, 30301);
}

// A start is tried every 30 ms from 250 ms, with extra ticks at 1500 and 1501. The wall tool
// becomes current only at c.at, so before that no try can succeed.
TEST_F(Cursor, AQueuedStartIsTriedFrom250MsOnEveryTickUntil1500MsHavePassed) {
  // A buy-mode product selects no build tool.
  const uint32_t armchair = catalog_->Add("Armchair", 300, [] {});
  struct Case {
    uint64_t at;  // the tick at which the wall tool is current; the ticks before had none
    bool started;
  } cases[] = {{249, false}, {250, true}, {1500, true}, {1501, true}, {1531, false}};
  for (const Case& c : cases) {
    ResetBuildCursor();
    SetClockForTests(kStart);
    // A buy-mode picker is the current tool, so the armchair's press leaves no build tool to start
    // on.
    objects_.SetCurrentTool(objects_.NewTool(objects_.picker_class));
    ASSERT_TRUE(QueueBuildCursorStart(armchair));
    for (uint64_t t = 250; t < c.at; t += 30) TickAt(t);
    for (uint64_t t : {uint64_t{1500}, uint64_t{1501}})
      if (t < c.at) TickAt(t);
    ASSERT_FALSE(BuildCursorActive()) << c.at;
    tools_.NewTool(tools_.wall);
    ClearSent();
    TickAt(c.at);
    EXPECT_EQ(BuildCursorActive(), c.started) << c.at;
    EXPECT_EQ(Spoken().size(), c.started ? 1u : 0u) << c.at << ": silent when dropped";
    // Only a tick before 250 ms keeps the button queued; a start or a drop empties the queue.
    EXPECT_EQ(State().queued_button, c.at < 250 ? armchair : 0u) << c.at;
  }
  // Off the live view nothing is queued.
  w_.SetActive(w_.NewWindow("cTSWin", w_.root()));
  EXPECT_FALSE(QueueBuildCursorStart(armchair));
}

// A new wall product keeps the cursor's corner and mark. Switching to a tile tool begins at the
// Sim's tile and drops the mark.
TEST_F(Cursor, ARestartKeepsPlaceAndMarkForTheSameKindAndBeginsAtTheSimForAnother) {
  ASSERT_TRUE(Begin(tools_.wall, "Wall", 10));
  Put(33, 31);
  Key(kSpace);
  Put(35, 32);
  const uint32_t brick = Product("Brick wall", 20, tools_.wall);
  tools_.NewTool(tools_.wall);
  ClearSent();
  ASSERT_TRUE(StartBuildCursor(brick));
  EXPECT_EQ(State().x * 100 + State().y, 3532);
  EXPECT_TRUE(State().start_set);
  EXPECT_EQ(State().start_x * 100 + State().start_y, 3331);
  EXPECT_EQ(State().product_name, "Brick wall");
  EXPECT_EQ(State().price, 20);
  ASSERT_EQ(Spoken().size(), 1u);
  EXPECT_EQ(Spoken()[0].rfind("Build cursor, Brick wall. Control+F1 says the keys. floor 1. ", 0), 0u) << Spoken()[0];

  const uint32_t tiles = Product("Tiles", 5, tools_.floor);
  tools_.NewTool(tools_.floor);
  ASSERT_TRUE(StartBuildCursor(tiles));
  EXPECT_TRUE(State().tile_cursor);
  EXPECT_EQ(State().x * 100 + State().y, kSimX * 100 + kSimY);
  EXPECT_FALSE(State().start_set);
  EXPECT_EQ(State().product_name, "Tiles");
}

// The tick keeps the cursor for another wall product and ends it for the floor tool or another
// screen. Ending is silent and keeps the product name and price.
TEST_F(Cursor, TheTickEndsTheCursorSilentlyWhenItsToolOrTheViewIsGone) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool stays;
  } cases[] = {
      {"another wall product chosen with the mouse", [this] { tools_.NewTool(tools_.wall); }, true},
      {"the floor tool chosen with the mouse", [this] { tools_.NewTool(tools_.floor); }, false},
      {"another screen", [this] { w_.SetActive(w_.NewWindow("cTSWin", w_.root())); }, false},
  };
  for (const Case& c : cases) {
    // The third case changes the active window, so each round sets the screen back first.
    w_.SetActive(screen_);
    ResetBuildCursor();
    ASSERT_TRUE(Begin(tools_.wall, "Wall", 10));
    MarkStart(31, 31);
    LogCapture::Clear();
    c.change();
    TickAt(30);
    EXPECT_EQ(BuildCursorActive(), c.stays) << c.what;
    EXPECT_EQ(State().start_set, c.stays) << c.what;
    EXPECT_EQ(State().product_name, "Wall") << c.what;
    EXPECT_EQ(State().price, 10) << c.what;
    EXPECT_TRUE(Spoken().empty()) << c.what;
    EXPECT_EQ(LogCapture::Has("build: cursor ended (tool or view changed)"), !c.stays) << c.what;
  }
}

// On floor 2, Tab jumps to the rooms of floor 1 below (the bedroom at 10, 10, then the empty room
// at 20, 10), but the cursor stays on level 2.
TEST_F(Cursor, TabOnAnUpperFloorJumpsToTheRoomsBelowAndStaysUpstairs) {
  floors_->SetLevel(2);
  ASSERT_TRUE(Begin(tools_.wall));
  EXPECT_EQ(Said(kTab), Lines{"bedroom, 20 tiles, 5 by 4, at its north-west corner. walls to the east, south, above "
                              "bedroom, 20 tiles. 10, 10"});
  EXPECT_EQ(State().level, 2);
  EXPECT_EQ(Said(kTab),
            Lines{"empty room, 12 tiles, 4 by 3, at its north-west corner. above empty room, 12 tiles. 20, 10"});
  EXPECT_EQ(State().level, 2);
}

// Tab finds rooms on floor 2 when nothing is built below. With no rooms at all it says so and
// leaves jump_index at -1.
TEST_F(CursorGame, TabOnAnUpperFloorWithNothingBelowJumpsToItsOwnRooms) {
  using namespace reach_lots;
  DrawnLot lot = OpenLot(64, true);
  for (int32_t y = 10; y <= 13; ++y)
    for (int32_t x = 10; x <= 14; ++x) lot.Floor(2).floors[lot.Cell(x, y)] = 1;
  WallAround(lot, 2, 10, 10, 14, 13);
  FindDrawnRooms(lot);
  Place(lot);
  floors_->SetLevel(2);
  ASSERT_TRUE(Begin(tools_.floor));
  EXPECT_EQ(Said(kTab), Lines{"empty room, 20 tiles, 5 by 4, at its north-west corner. floor, nothing built below. "
                              "10, 10"});
  // No room anywhere.
  Place(OpenLot(64, true));
  ResetBuildCursor();
  floors_->SetLevel(1);
  ASSERT_TRUE(Begin(tools_.floor));
  EXPECT_EQ(Said(kTab), Lines{"no rooms on this floor or below yet"});
  EXPECT_EQ(State().jump_index, -1);
}

// With two rooms, the first Shift+Tab lands on the last one, and every later jump in either
// direction lands on the other.
TEST_F(Cursor, TheFirstShiftTabTakesTheLastRoomAndLaterJumpsWrap) {
  ASSERT_TRUE(Begin(tools_.wall));
  struct Step {
    uint32_t key;
    bool shift, ctrl;
    int32_t x, y;
  } steps[] = {
      {kTab, true, false, 20, 10},   {kTab, false, false, 10, 10},    {kTab, false, false, 20, 10},
      {kTab, false, false, 10, 10},  {kPageUp, false, true, 20, 10},  {kPageDown, false, true, 10, 10},
  };
  for (const Step& s : steps) {
    Key(s.key, s.shift, s.ctrl);
    EXPECT_EQ(State().x * 100 + State().y, s.x * 100 + s.y) << State().jump_index;
  }
}

// The level and the spoken line wait until the view shows floor 2, either at once or on a later
// tick. If it never does, the kFloorWaitMs tick at 500 ms says floor 1 only.
TEST_F(Cursor, PageUpPressesTheUpButtonAndTheFloorCountsOnceTheViewShowsIt) {
  struct Case {
    const char* what;
    FakeViewFloors::Answer answer;
    uint64_t spoken_at;  // ms after the press: the tick that speaks
    Lines said;
    int32_t level;
  } cases[] = {
      {"at once", FakeViewFloors::Answer::kAtOnce, 0, {"floor 2. empty room, 20 tiles, above bedroom, 20 tiles. 12, 11"}, 2},
      {"60 ms later", FakeViewFloors::Answer::kLater, 60,
       {"floor 2. empty room, 20 tiles, above bedroom, 20 tiles. 12, 11"}, 2},
      {"never", FakeViewFloors::Answer::kNever, 500, {"floor 1"}, 1},
  };
  for (const Case& c : cases) {
    SetClockForTests(kStart);
    ResetBuildCursor();
    floors_->SetLevel(1);
    floors_->answer = c.answer;
    ASSERT_TRUE(Begin(tools_.wall));
    Put(12, 11);
    MarkStart(12, 11);
    w_.ClearPresses();
    const Lines at_press = Said(kPageUp);
    std::vector<uint32_t> messages;
    for (const FakePress& p : w_.presses()) {
      EXPECT_EQ(p.window, view_.floor_up) << c.what;
      messages.push_back(p.message);
    }
    EXPECT_EQ(messages, (std::vector<uint32_t>{24, 7, 11, 25})) << c.what << ": pressed, then the mouse leaves";
    if (c.spoken_at == 0) {
      EXPECT_EQ(at_press, c.said) << c.what;
    } else {
      EXPECT_TRUE(at_press.empty()) << c.what;
      // The ticks every 30 ms before spoken_at stay silent and leave the level at 1.
      for (uint64_t t = 30; t < c.spoken_at; t += 30) TickAt(t);
      EXPECT_TRUE(Spoken().empty()) << c.what;
      EXPECT_EQ(State().level, 1) << c.what;
      TickAt(c.spoken_at);
      EXPECT_EQ(Spoken(), c.said) << c.what;
    }
    EXPECT_EQ(State().level, c.level) << c.what;
    // A floor change clears the start; the failed change in the "never" case keeps it.
    EXPECT_EQ(State().start_set, c.level == 1) << c.what << ": a floor change clears the start";
    EXPECT_EQ(State().x * 100 + State().y, 1211) << c.what;
  }
}

// There is no button above floor 2, so Page Up presses nothing and says floor 2. Page Down from
// floor 1 does the same.
TEST_F(Cursor, PageDownTakesTheDownButtonAndNoButtonLeadsAboveTheSecondFloor) {
  floors_->SetLevel(2);
  ASSERT_TRUE(Begin(tools_.wall));
  Put(12, 11);
  w_.ClearPresses();
  EXPECT_EQ(Said(kPageUp), Lines{"floor 2"});
  EXPECT_TRUE(w_.presses().empty());
  EXPECT_EQ(Said(kPageDown), Lines{"floor 1. bedroom, 20 tiles. 12, 11"});
  ASSERT_FALSE(w_.presses().empty());
  EXPECT_EQ(w_.presses()[0].window, view_.floor_down);
  EXPECT_EQ(State().level, 1);
  EXPECT_EQ(Said(kPageDown), Lines{"floor 1"});
}

TEST_F(Cursor, WithoutTheGamesCurrentLevelAPressedFloorIsTakenAtOnce) {
  // When the game's current level cannot be read, the pressed floor is taken at once, and later
  // ticks do not pull the cursor back.
  Unmatch(0x590080);
  floors_->answer = FakeViewFloors::Answer::kNever;
  ASSERT_TRUE(Begin(tools_.wall));
  EXPECT_EQ(State().level, 1);
  Put(12, 11);
  EXPECT_EQ(Said(kPageUp), Lines{"floor 2. empty room, 20 tiles, above bedroom, 20 tiles. 12, 11"});
  EXPECT_EQ(State().level, 2);
  TickAt(3000);
  EXPECT_EQ(State().level, 2) << "an unreadable view is not followed";
}

// Page Up sets level 2 at the start of the clock. The view's floor 1 is ignored through 1000 ms
// (kOwnFloorHoldMs) and followed at 1001.
TEST_F(Cursor, TheCursorFollowsTheViewsFloorOnlyASecondAfterItsOwnChange) {
  ASSERT_TRUE(Begin(tools_.wall));
  Key(kPageUp);
  ASSERT_EQ(State().level, 2);
  floors_->SetLevel(1);
  TickAt(1000);
  EXPECT_EQ(State().level, 2);
  TickAt(1001);
  EXPECT_EQ(State().level, 1);
}

// Space marks the start, moves the mark to a new spot, or clears it when pressed on the mark.
// Wallpaper never takes a mark.
TEST_F(Cursor, SpaceMarksAndClearsTheStartButNeverWithWallpaper) {
  ASSERT_TRUE(Begin(tools_.wall));
  EXPECT_EQ(Said(kSpace), Lines{"start marked at 30, 30"});
  EXPECT_TRUE(State().start_set);
  Key(kRight);
  EXPECT_EQ(Said(kSpace), Lines{"start marked at 31, 30"}) << "a mark elsewhere moves";
  EXPECT_EQ(Said(kSpace), Lines{"start cleared"});
  EXPECT_FALSE(State().start_set);

  ResetBuildCursor();
  ASSERT_TRUE(Begin(tools_.paper, "Stripes"));
  EXPECT_EQ(Said(kSpace), Lines{"wallpaper goes on whole rooms: no start is needed"});
  EXPECT_FALSE(State().start_set);
}

// Within a floor, a room change says both the room left and the room entered. After a floor
// change, whether by key or by the view, only the new room is said.
TEST_F(Cursor, ARoomChangeOnOneFloorSaysLeavingAndAfterAFloorChangeOnlyTheNewRoom) {
  ASSERT_TRUE(Begin(tools_.wall));
  Put(15, 11);
  EXPECT_EQ(Said(kLeft), Lines{"leaving outside, 4064 tiles, entering bedroom, 20 tiles. 14, 11"});
  EXPECT_EQ(Said(kPageUp), Lines{"floor 2. empty room, 20 tiles, above bedroom, 20 tiles. 14, 11"});
  EXPECT_EQ(Said(kLeft), Lines{"above bedroom, 20 tiles. 13, 11"});
  // The view went back down on its own: the next room is said without the old one.
  floors_->SetLevel(1);
  TickAt(1500);
  ASSERT_EQ(State().level, 1);
  EXPECT_EQ(Said(kLeft), Lines{"bedroom, 20 tiles. 12, 11"});
}

TEST_F(Cursor, WhatAPositionSays) {
  // Sets up the cases below: heights around 40, 40, the flag 0x20 that puts 50, 50 outside the
  // buildable area, and the bed's object id on tile 11, 11.
  lot_->SetHeights(40, 40, 3, 3, 5, 3);
  lot_->SetFlags(1, 50, 50, 0x20);
  lot_->SetObjectId(1, 11, 11, static_cast<uint16_t>(reach_lots::IdAt(drawn_, 11, 11)));
  struct Case {
    const char* what;
    const FakeClass& tool;
    int32_t level, x, y;
    std::string first_detail;
  } cases[] = {
      {"walls to the north and west", tools_.wall, 1, 15, 14, "walls to the north, west. 15, 14"},
      {"a floor tile in a room", tools_.floor, 1, 11, 10, "floor. 11, 10"},
      {"the bed's tile", tools_.floor, 1, 11, 11, "Bed - Double, floor. 11, 11"},
      {"upstairs over the garden", tools_.wall, 2, 30, 30, "nothing built below. 30, 30"},
      {"upstairs over a room", tools_.wall, 2, 12, 11, "above bedroom, 20 tiles. 12, 11"},
      {"a sloped tile with the level tool", tools_.level, 1, 40, 40, "height 3, sloped. 40, 40"},
      {"a sloped tile with the wall tool", tools_.wall, 1, 40, 40, "sloped. 40, 40"},
      {"a flat tile with the raise tool", tools_.alt, 1, 41, 41, "height 0. 41, 41"},
      {"outside the buildable area", tools_.wall, 1, 50, 50, "outside the buildable area. 50, 50"},
  };
  for (const Case& c : cases) {
    ResetBuildCursor();
    floors_->SetLevel(c.level);
    ASSERT_TRUE(Begin(c.tool)) << c.what;
    Put(c.x, c.y);
    // R makes the cursor say its position, which fills the details that are then read.
    Key(kKeyR);
    ASSERT_FALSE(Details().empty()) << c.what;
    EXPECT_EQ(Details()[0], c.first_detail) << c.what;
  }
}

// From the start 12, 12, the cursor 11, 10 is 2 north and 1 west. The floor is 2 by 3 = 6 tiles at
// $7, which is $42.
TEST_F(Cursor, SayAllGivesTheFreeSpaceTheStartAndTheProduct) {
  ASSERT_TRUE(Begin(tools_.floor, "Tiles", 7));
  Put(11, 10);
  MarkStart(12, 12);
  const Lines lines = {"floor. from the start: 2 north, 1 west. Enter floors 2 by 3, 6 tiles, $42. 11, 10",
                       "bedroom, 20 tiles", "free space: 1 north, 4 east, 4 south, 2 west", "start at 12, 12",
                       "Tiles, $7 per tile"};
  // R joins all the detail lines with ". " into one spoken line.
  EXPECT_EQ(Said(kKeyR), Lines{lines[0] + ". " + lines[1] + ". " + lines[2] + ". " + lines[3] + ". " + lines[4]});
  EXPECT_EQ(Details(), lines);
}

// On a 70-tile open lot the free-space count stops at 65, as FreeTilesToward caps it.
TEST_F(CursorGame, AnOpenLotLargerThan65TilesCountsItsFreeSpaceUpTo65) {
  Place(reach_lots::OpenLot(70));
  ASSERT_TRUE(Begin(tools_.floor));
  Put(1, 1);
  Key(kKeyR);
  EXPECT_EQ(Details().at(1), "outside") << "an outdoor room with nothing in it has no name";
  EXPECT_EQ(Details().at(2), "free space: 1 north, 65 east, 65 south, 1 west");
}

// A 2-tile lot has no cursor. The queued start then runs past its give-up time, silently empties
// the queue, and never starts the cursor.
TEST_F(CursorGame, NoCursorOnALotUnderThreeTilesAndTheQueueThenExpires) {
  lot_.emplace(game_, 2);
  EXPECT_FALSE(Begin(tools_.floor));
  EXPECT_FALSE(BuildCursorActive());
  ASSERT_TRUE(QueueBuildCursorStart(Product("Tiles", 5, tools_.floor)));
  for (uint64_t t = 250; t <= 1531; t += 30) TickAt(t);
  TickAt(1501);
  EXPECT_EQ(State().queued_button, 0u);
  EXPECT_FALSE(BuildCursorActive());
  EXPECT_TRUE(Spoken().empty());
}

// 16 tiles at 2^30 each overflow int32, so the preview says the largest amount, 2,147,483,647.
TEST_F(Cursor, APreviewOfAHugePriceSaysTheLargestAmount) {
  ASSERT_TRUE(Begin(tools_.floor, "Marble", int32_t{1} << 30));
  MarkStart(30, 30);
  Put(33, 33);
  Key(kKeyR);
  EXPECT_EQ(Details().at(0), "floor. from the start: 3 south, 3 east. Enter floors 4 by 4, 16 tiles, $2,147,483,647. "
                             "33, 33");
}

// Home returns to the Sim at 30, 30. From the start 12, 11 that is 19 south and 18 east, and the
// room's 2 * (18 + 19) = 74 sections at $10 cost $740.
TEST_F(Cursor, HomeGoesBackToTheSimAndEscapeEndsTheCursor) {
  ASSERT_TRUE(Begin(tools_.wall));
  Put(12, 11);
  MarkStart(12, 11);
  // The Sim outdoors names the outdoor room.
  EXPECT_EQ(Said(kHome), Lines{"leaving bedroom, 20 tiles, entering outside, 4064 tiles. from the start: 19 south, 18 "
                               "east. Shift+Enter builds a room 18 by 19, $740. 30, 30"});
  EXPECT_TRUE(State().start_set);
  EXPECT_EQ(Said(kEscape), Lines{"build cursor off"});
  EXPECT_FALSE(BuildCursorActive());
  EXPECT_FALSE(State().start_set);
  // When the cursor is off, BuildCursorPosition returns false and leaves all three outputs at -1.
  int32_t x = -1, y = -1, level = -1;
  EXPECT_FALSE(BuildCursorPosition(x, y, level));
  EXPECT_EQ(x + y + level, -3);
}

// Control+L describes the room under the cursor. After Escape it describes the Sim's room, which
// is outside.
TEST_F(Cursor, ControlLDescribesTheRoomUnderTheCursor) {
  ASSERT_TRUE(Begin(tools_.wall));
  Put(12, 11);
  ClearSent();
  DescribeRoom();
  ASSERT_EQ(Spoken().size(), 1u);
  EXPECT_NE(Spoken()[0].find("from 10, 10 to 14, 13"), std::string::npos) << Spoken()[0];
  Key(kEscape);
  ClearSent();
  DescribeRoom();
  ASSERT_EQ(Spoken().size(), 1u);
  EXPECT_EQ(Spoken()[0].find("from 10, 10 to 14, 13"), std::string::npos) << "the Sim's, outside: " << Spoken()[0];
}

// Control+F1 begins with the help for the cursor's kind, and every kind mentions the key that
// toggles the cursor sounds.
TEST_F(Cursor, TheKindsHelpComesFirstOnControlF1) {
  struct Case {
    const FakeClass& tool;
    const char* begins;
  } cases[] = {
      {tools_.wall, "Arrows move the cursor one corner"},    {tools_.floor, "Arrows move the cursor one tile, with Shift five; each tile says whether"},
      {tools_.paper, "Arrows move the cursor one tile, with Shift five; each tile says its room"},
      {tools_.pool, "Arrows move the cursor one tile, with Shift five. Space marks one corner"},
      {tools_.grass, "Arrows move the cursor one tile, with Shift five. With the level tool"},
  };
  for (const Case& c : cases) {
    ResetBuildCursor();
    ASSERT_TRUE(Begin(c.tool));
    const Lines said = Said(0x70, false, true);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(c.begins, 0), 0u) << said[0];
    EXPECT_NE(said[0].find("Control+Shift+S turns the cursor sounds off and on."), std::string::npos);
  }
}

}  // namespace cursor_cases
