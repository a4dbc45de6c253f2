// The guarded calls into the game's tools, the view frame, the build result and the
// tool tests over the fake game.
#pragma once

#include <functional>

#include "mod/core/hooks.h"
#include "mod/house/tools/tests/tools_fixture.h"
#include "mod/house/tools/tool_calls.h"

namespace tools_cases {

using ToolCalls = ToolsTest;

TEST_F(ToolCalls, LotPositionsTurnWithTheCameraIntoTheViewFrame) {
  // The view frame runs from 0 to 1023. Rotation 1 maps x, y to 1023 - y, x; rotation 2 to 1023 -
  // x, 1023 - y; rotation 3 to y, 1023 - x. For 16, 32 these give 991, 16, then 1007, 991, then
  // 32, 1007.
  struct Case {
    int r;
    int32_t x, y;
    int32_t vx, vy;
  } positions[] = {{0, 16, 32, 16, 32}, {1, 16, 32, 991, 16}, {2, 16, 32, 1007, 991}, {3, 16, 32, 32, 1007}};
  for (const Case& c : positions) {
    lot_.SetRotation(RotationWord(c.r));
    int32_t vx = -1, vy = -1;
    ToViewCoordinates(c.x, c.y, vx, vy);
    EXPECT_EQ(vx, c.vx) << "r " << c.r;
    EXPECT_EQ(vy, c.vy) << "r " << c.r;
  }
  // A tile goes to its centre, 16 * x + 8, before turning, so tile 0, 0 is 8, 8 at rotation 0 and
  // 1023 - 8 = 1015 at rotation 2.
  struct Tile {
    int r;
    int32_t vx, vy;
  } tiles[] = {{0, 8, 8}, {2, 1015, 1015}};
  for (const Tile& t : tiles) {
    lot_.SetRotation(RotationWord(t.r));
    int32_t vx = -1, vy = -1;
    TileToViewPoint(0, 0, vx, vy);
    EXPECT_EQ(vx, t.vx) << "r " << t.r;
    EXPECT_EQ(vy, t.vy) << "r " << t.r;
  }
}

TEST_F(ToolCalls, AWallCornerFindsTheViewPointThatLandsOnIt) {
  // At rotation 0 a corner is 16 times its coordinates, so 3, 5 gives 48, 80 and 64, 64 gives
  // 1024, 1024. At rotation 2 the point is 1008 minus 16 times each coordinate, so 4, 1 gives 944,
  // 992, and a coordinate of 64 finds nothing and leaves -1. At rotation 1 the point is 1008 - 16
  // * y, 16 * x, so 2, 7 gives 896, 32.
  struct Case {
    int r;
    int32_t x, y;
    bool found;
    int32_t vx, vy;
  } cases[] = {
      {0, 3, 5, true, 48, 80},   {2, 0, 0, true, 1008, 1008}, {2, 64, 3, false, -1, -1},
      {2, 3, 64, false, -1, -1}, {0, 64, 64, true, 1024, 1024}, {2, 1, 1, true, 992, 992},
      {2, 4, 1, true, 944, 992}, {1, 2, 7, true, 896, 32},
  };
  for (const Case& c : cases) {
    lot_.SetRotation(RotationWord(c.r));
    int32_t vx = -1, vy = -1;
    EXPECT_EQ(CornerToViewPoint(c.x, c.y, vx, vy), c.found) << c.x << "," << c.y << " r " << c.r;
    EXPECT_EQ(vx, c.vx) << c.x << "," << c.y << " r " << c.r;
    EXPECT_EQ(vy, c.vy) << c.x << "," << c.y << " r " << c.r;
  }
}

TEST_F(ToolCalls, AHoveredTileIsItsCentreInTheViewUntilCleared) {
  lot_.SetRotation(RotationWord(2));
  // Tile 2, 3 has centre 40, 56, and at rotation 2 the hooked answer is 1023 minus each, until
  // ClearHoveredTile hands back the game's own point.
  HoverTile(2, 3);
  FakeHover hover = FakeAskHoveredPoint();
  EXPECT_TRUE(hover.answered);
  EXPECT_EQ(hover.x, 1023 - 40);
  EXPECT_EQ(hover.y, 1023 - 56);
  ClearHoveredTile();
  hover = FakeAskHoveredPoint();
  EXPECT_EQ(hover.x, hooks_->game_x) << "the game's own answer again";
  EXPECT_EQ(hover.y, hooks_->game_y);
}

TEST_F(ToolCalls, TheGameReportsBuildCostsAndErrorsThroughItsBuildErrorCall) {
  // Code 26 records the value as the cost, and codes 0 and below change nothing. Any other
  // positive code becomes the error and leaves the cost alone, so error 3 survives the later cost
  // of 20.
  struct Step {
    int32_t code, value;
    int32_t error, cost;
  } steps[] = {{26, 150, 0, 150}, {0, 5, 0, 150}, {-3, 8, 0, 150}, {3, 0, 3, 150}, {26, 20, 3, 20}};
  ClearBuildResult(false);
  for (const Step& s : steps) {
    FakeCallShowBuildError(s.code, s.value);
    EXPECT_EQ(BuildResult().last_build_error, s.error) << s.code << ", " << s.value;
    EXPECT_EQ(LastBuildCost(), s.cost) << s.code << ", " << s.value;
  }
  EXPECT_EQ(hooks_->build_error_calls, 5) << "the game's own function still runs";
  // Clearing with true resets the error but keeps the last cost.
  ClearBuildResult(true);
  EXPECT_EQ(BuildResult().last_build_error, 0);
  EXPECT_EQ(LastBuildCost(), 20);
}

TEST_F(ToolCalls, AToolMouseCallHandsTheGameItsPointThirdValueAndEvent) {
  FakeBuildTools tools(objects_);
  const uint32_t wall = tools.NewTool(tools.wall);
  ASSERT_TRUE(CallBuildToolSlot(wall, 10, 0x659240, "cNewWallTool::MouseDrag", 100, 200, 60));
  FakeBuyMode buy(objects_, windows_);
  const ToolMouseEvent event = MakeToolMouseEvent(0);
  ASSERT_TRUE(CallToolMouseSlot(buy.tool(), 8, 0x56CCC0, "cMoveTool::MouseDown", 7, 9, 31, event));
  ASSERT_EQ(tools.calls.size(), 1u);
  ASSERT_EQ(buy.calls.size(), 1u);
  // Both calls carry an event of kind 12 for the root window at screen x 300, with the rest zero.
  // Screen y is 572 for the wall tool's drag and 512 for the move tool's press.
  struct Case {
    const FakeToolCall& call;
    int32_t x, y;
    uint32_t third;
    uint16_t screen_y;
  } cases[] = {{tools.calls[0], 100, 200, 0, 572}, {buy.calls[0], 7, 9, 31, 512}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.call.x, c.x) << c.call.method;
    EXPECT_EQ(c.call.y, c.y) << c.call.method;
    EXPECT_EQ(c.call.third, c.third) << c.call.method;
    const FakeEventFields e = ReadFakeEvent(c.call.event);
    EXPECT_EQ(e.kind, 12u) << c.call.method;
    EXPECT_EQ(e.window, windows_.root()) << c.call.method << ": the screen window";
    EXPECT_EQ(e.third_word, 0u) << c.call.method;
    EXPECT_EQ(e.screen_x, 300) << c.call.method;
    EXPECT_EQ(e.screen_y, c.screen_y) << c.call.method;
    EXPECT_TRUE(e.rest_zero) << c.call.method;
  }
}

TEST_F(ToolCalls, TheToolTestsNameTheCurrentToolsClass) {
  FakeBuildTools tools(objects_);
  struct Case {
    const char* what;
    uint32_t tool;
    bool wall, floor, pool, paper;
    int32_t terrain;
  } cases[] = {
      {"wall", tools.NewTool(tools.wall), true, false, false, false, 0},
      {"floor", tools.NewTool(tools.floor), false, true, false, false, 0},
      {"pool", tools.NewTool(tools.pool), false, false, true, false, 0},
      {"wallpaper", tools.NewTool(tools.paper), false, false, false, true, 0},
      {"levelling", tools.NewTool(tools.level), false, false, false, false, 1},
      {"raise and lower", tools.NewTool(tools.alt), false, false, false, false, 2},
      {"grass", tools.NewTool(tools.grass), false, false, false, false, 3},
      {"the move tool", objects_.NewTool(objects_.move_tool_class), false, false, false, false, 0},
      {"none", 0, false, false, false, false, 0},
      {"unreadable", windows_.UnreadableAddress(), false, false, false, false, 0},
  };
  // Each class test reports the tool only when the current tool is of that class. 0, an unreadable
  // address and the move tool match none, and the terrain tools are told apart as 1, 2 or 3.
  for (const Case& c : cases) {
    objects_.SetCurrentTool(c.tool);
    EXPECT_EQ(IsWallToolActive(), c.wall) << c.what;
    EXPECT_EQ(IsFloorToolActive(), c.floor) << c.what;
    EXPECT_EQ(IsPoolToolActive(), c.pool) << c.what;
    EXPECT_EQ(IsWallpaperToolActive(), c.paper) << c.what;
    EXPECT_EQ(CurrentWallTool(), c.wall ? c.tool : 0) << c.what;
    EXPECT_EQ(CurrentFloorTool(), c.floor ? c.tool : 0) << c.what;
    EXPECT_EQ(CurrentPoolTool(), c.pool ? c.tool : 0) << c.what;
    EXPECT_EQ(CurrentWallpaperTool(), c.paper ? c.tool : 0) << c.what;
    EXPECT_EQ(ActiveTerrainTool(), c.terrain) << c.what;
  }
  // With flags 0x20, tile 2, 2 is not buildable; with 0x1F, tile 3, 2 is.
  lot_.SetFlags(1, 2, 2, 0x20);
  lot_.SetFlags(1, 3, 2, 0x1F);
  EXPECT_FALSE(IsBuildableTile(2, 2));
  EXPECT_TRUE(IsBuildableTile(3, 2));
}

TEST_F(ToolCalls, TheGuardedGameFunctionsFailOnAnUnmatchedRowOrAFault) {
  FakeBuyMode buy(objects_, windows_);
  const uint32_t button = windows_.NewWindow("ProductButton");
  const uint32_t object = objects_.Add({});
  objects_.SetSaleValue(object, 700);
  buy.SetPlacementErrors({{5, "too close"}}, true);
  buy.current_level = 2;
  const uint32_t set = game_.ReadU32(FakeGame::Rebase(0xA6713C));
  struct Case {
    const char* what;
    uint32_t game_address;
    std::function<bool()> call;
    std::vector<std::string> methods;
  } cases[] = {
      {"SetChecked", 0x6E9B30, [&] { return GuardedSetChecked(button); }, {"cTSWinBtn::SetChecked"}},
      {"CurrentLevel", 0x590080, [&] { int32_t l = 0; return GuardedCurrentLevel(l) && l == 2; }, {"CurrentLevel"}},
      {"SelectProduct", 0x408750, [&] { return GuardedDeselectProduct(buy.panel_state()); },
       {"CPState::SelectProduct", "CPState::MarkDirty"}},
      {"GetAt", 0x58CD10, [&] { uint32_t t = 0; return GuardedPlacementErrorText(set, 5, t) && t != 0; },
       {"StringSet::GetAt"}},
      {"LoadPlacementErrors", 0x56E6C0, [&] { return GuardedLoadPlacementErrors(); }, {"LoadPlacementErrors"}},
  };
  // Each guarded call first succeeds. With its first method faulting, it returns false after that
  // one call. Later, with its game row unmatched, it returns false without any call.
  for (const Case& c : cases) {
    buy.calls.clear();
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(buy.Methods(), c.methods) << c.what;
    buy.faults = {{c.methods.front()}};
    buy.calls.clear();
    EXPECT_FALSE(c.call()) << c.what << " faulting";
    EXPECT_EQ(buy.calls.size(), 1u) << c.what << ": nothing after the fault";
    buy.faults.clear();
  }
  int32_t value = 0;
  EXPECT_TRUE(GuardedSaleValue(object, value));
  EXPECT_EQ(value, 700);
  for (const Case& c : cases) {
    Unmatch(c.game_address);
    buy.calls.clear();
    EXPECT_FALSE(c.call()) << c.what << " unmatched";
    EXPECT_TRUE(buy.calls.empty()) << c.what << " unmatched";
  }
  // With the row unmatched, the output value is left as it was.
  Unmatch(0x53ADC0);
  value = -5;
  EXPECT_FALSE(GuardedSaleValue(object, value));
  EXPECT_EQ(value, -5) << "left as it was";
}

TEST_F(ToolCalls, SettingAFacingKeepsTheWordsOtherBitsAndWritesOnlyATestedObject) {
  FakeBuyMode buy(objects_, windows_);
  const uint32_t object = objects_.Add({});
  // Only the low three bits of the word are replaced: 0xABC2 with facing 5 becomes 0xABC5. Then
  // the object is refreshed with argument 0 and its tile redrawn.
  buy.SetFacingWord(object, 0xABC2);
  EXPECT_TRUE(GuardedSetFacing(object, 5));
  EXPECT_EQ(buy.FacingWord(object), 0xABC5);
  EXPECT_EQ(buy.Methods(), (std::vector<std::string>{"cXObject::RefreshAfterTurn", "cXObject::RedrawTile"}));
  EXPECT_EQ(buy.calls[0].argument, 0u);

  const uint32_t window = windows_.NewWindow("cTSWin");
  // Any write into the window's first 128 bytes is counted. A window or 0 is refused with no
  // writes and no calls.
  buy.WatchWrites({{window, 128}});
  buy.calls.clear();
  EXPECT_FALSE(GuardedSetFacing(window, 5));
  EXPECT_FALSE(GuardedSetFacing(0, 5));
  EXPECT_EQ(buy.WrittenBytes(), 0);
  EXPECT_TRUE(buy.calls.empty());
}

// Nothing is called through a slot that holds another function or whose row did
// not match; a fault inside the method is a failure.
TEST_F(HookedTools, AForeignSlotAnUnmatchedRowAndAFaultingMethod) {
  FakeBuildTools tools(objects_);
  const uint32_t wall = tools.NewTool(tools.wall);
  FakeBuyMode buy(objects_, windows_);
  auto build_call = [&] { return CallBuildToolSlot(wall, 8, 0x658EB0, "cNewWallTool::MouseDown", 1, 2, 0); };
  auto buy_call = [&] { return CallObjectSlot(buy.cursor(), 34, 0x633200, "cXCursorObject::Relayout"); };

  ASSERT_TRUE(build_call());
  ASSERT_TRUE(buy_call());

  // Slot 8 of the wall class now holds another function. The call is refused before anything runs,
  // and the log names the method, the slot and the address found.
  tools.ForeignSlot(tools.wall, 8);
  const uint32_t foreign = VirtualSlotTarget(wall, 8);
  tools.calls.clear();
  LogCapture::Clear();
  EXPECT_FALSE(build_call());
  EXPECT_TRUE(tools.calls.empty()) << "nothing called";
  EXPECT_EQ(Lines(), std::vector<std::string>{"build: unexpected cNewWallTool::MouseDown (slot 8 = " +
                                              PointerText(foreign) + ")"});

  // With the row unmatched, the slot's own rebased address is what the log reports as unexpected.
  Unmatch(0x633200);
  LogCapture::Clear();
  buy.calls.clear();
  EXPECT_FALSE(buy_call());
  EXPECT_TRUE(buy.calls.empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{"buy: unexpected cXCursorObject::Relayout (slot 34 = " +
                                              PointerText(FakeGame::Rebase(0x633200)) + ")"});

  const uint32_t floor = tools.NewTool(tools.floor);
  // A fault inside the method makes the call false after exactly one call, and nothing is logged.
  tools.faults = {{"cNewFloorTool::MouseUp"}};
  LogCapture::Clear();
  EXPECT_FALSE(CallBuildToolSlot(floor, 11, 0x58A7D0, "cNewFloorTool::MouseUp", 1, 2, 60));
  EXPECT_EQ(tools.CallsOf("cNewFloorTool::MouseUp"), 1);
  EXPECT_TRUE(Lines().empty()) << "a fault is the caller's to report";
}

}  // namespace tools_cases
