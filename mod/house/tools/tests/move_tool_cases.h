// The move tool driven over the fake game's buy mode.
#pragma once

#include "mod/house/house_services.h"
#include "mod/house/tools/move_tool.h"
#include "mod/house/tools/tests/tools_fixture.h"
#include "mod/house/tools/tool_calls.h"

namespace tools_cases {

// Fixture for the move tool cases. Each test builds objects through objects_ and drives buy mode
// through buy_. buy_ is built from the base fixture's objects_ and windows_, so both exist before
// it.
class MoveTool : public ToolsTest {
 protected:
  // Adds a fake object of the given kind at world point x, y and returns its address. With 16
  // units to a tile, Object(40, 40) sits on tile 2, 2.
  uint32_t Object(int32_t x, int32_t y, FakeObjectKind kind = FakeObjectKind::kObject) {
    FakeObjectSpec spec;
    spec.kind = kind;
    spec.x = x;
    spec.y = y;
    return objects_.Add(spec);
  }
  // A two-part object, both parts listed; the lead is returned.
  uint32_t TwoPartObject() {
    // The lead sits at the centre of tile 3, 3 and the part at the centre of tile 4, 3, so the two
    // parts are neighbours in x.
    const uint32_t lead = Object(16 * 3 + 8, 16 * 3 + 8, FakeObjectKind::kMultiTile);
    const uint32_t part = Object(16 * 4 + 8, 16 * 3 + 8, FakeObjectKind::kMultiTile);
    // Links both parts under the lead. The tests read the second part back from lead + 400, so the
    // chain lives in the object's memory.
    objects_.ChainParts(lead, {lead, part});
    return lead;
  }
  FakeBuyMode buy_{objects_, windows_};
};

TEST_F(MoveTool, WhatTheMoveToolHolds) {
  const uint32_t chair = Object(40, 40);
  const uint32_t lead = TwoPartObject();
  // TwoPartObject returns only the lead, so the second part is read from the lead's chain.
  const uint32_t part = game_.ReadU32(lead + 400);
  const uint32_t definition = objects_.Definition({"Chair", 0, {}});
  // The cases run in order and each set_up changes only what it names, so state carries over. "a
  // purchase without a definition" still has the chair held from the case before, which is why it
  // expects the chair and no purchase.
  struct Case {
    const char* what;
    std::function<void()> set_up;
    uint32_t held;
    bool purchase;
  } cases[] = {
      {"nothing", [&] { buy_.Release(); }, 0, false},
      {"a chair", [&] { buy_.Hold(chair); }, chair, false},
      {"the second part of a two-part object: its lead", [&] { buy_.Hold(part); }, lead, false},
      {"a window in the cursor", [&] { buy_.Hold(windows_.NewWindow("cTSWin")); }, 0, false},
      {"a purchase", [&] { buy_.Hold(chair); buy_.SetPurchase(definition); }, chair, true},
      {"a purchase without a definition", [&] { buy_.SetPurchase(0); }, chair, false},
      {"another tool", [&] { objects_.SetCurrentTool(objects_.NewTool(objects_.picker_class)); }, 0, false},
  };
  for (const Case& c : cases) {
    c.set_up();
    EXPECT_EQ(HeldObject(), c.held) << c.what;
    EXPECT_EQ(IsPlacingPurchase(), c.purchase) << c.what;
    EXPECT_EQ(PlacingDefinition(), c.purchase ? definition : 0) << c.what;
    // Something counts as held when there is a held object or a purchase with a definition. The
    // window and other-tool cases therefore report nothing.
    EXPECT_EQ(IsHoldingSomething(), c.held != 0 || c.purchase) << c.what;
  }
  // The last case left the picker tool current, so the move tool is inactive and CurrentMoveTool
  // gives 0 until buy_'s own tool is current again.
  EXPECT_FALSE(IsMoveToolActive());
  EXPECT_EQ(CurrentMoveTool(), 0u);
  objects_.SetCurrentTool(buy_.tool());
  EXPECT_TRUE(IsMoveToolActive());
  // The rotation step is read from the held object: 2 while the chair is held, 0 once nothing is.
  buy_.SetRotationStep(chair, 2);
  buy_.Hold(chair);
  EXPECT_EQ(HeldRotationStep(), 2);
  buy_.Release();
  EXPECT_EQ(HeldRotationStep(), 0);
}

TEST_F(MoveTool, ADropWhereTheObjectDoesNotFitNeverPressesTheButton) {
  const uint32_t chair = Object(40, 40);
  buy_.Hold(chair);
  // Tile 6, 7 is set to refuse the object with code 14, so the drop stops after the move and never
  // sends MouseDown or MouseUp.
  buy_.SetFit(6, 7, 0, {false, 14});
  EXPECT_EQ(DropHeldObject(6, 7), 14);
  EXPECT_EQ(buy_.Methods(), std::vector<std::string>{"cMoveTool::MouseMove"});
  // The move goes to the tile centre: 16 * 6 + 8 = 104 and 16 * 7 + 8 = 120. While it runs, the
  // game's hovered-point question is answered with that same point.
  EXPECT_EQ(buy_.calls[0].x, 104);
  EXPECT_EQ(buy_.calls[0].y, 120);
  EXPECT_TRUE(buy_.calls[0].hover.answered);
  EXPECT_EQ(buy_.calls[0].hover.x, 104) << "the game's tile answer is the drop tile";
  EXPECT_EQ(FakeAskHoveredPoint().x, hooks_->game_x) << "cleared after";
  // A refusal with code 0 gives -1, so the 14 from the drop before does not leak into this result.
  buy_.SetFit(6, 7, 0, {false, 0});
  EXPECT_EQ(DropHeldObject(6, 7), -1) << "no code from the game, the earlier one forgotten";
}

TEST_F(MoveTool, ADropThatTakesIsDoneAndOneThatLeavesItHeldSaysSo) {
  const uint32_t chair = Object(40, 40);
  struct Case {
    const char* what;
    bool takes;
    int32_t error;
    int32_t result;
    const char* word;
  } cases[] = {
      {"put down", true, 0, 0, "done"},
      {"still held, with the game's code", false, 11, 11, "still held"},
      {"still held, no code", false, 0, -1, "still held"},
  };
  for (const Case& c : cases) {
    buy_.Hold(chair);
    buy_.drop_takes = c.takes;
    buy_.drop_error = c.error;
    // The expected results 0, 11 and -1 show that this stale 33 is never reported by the drop.
    buy_.SetErrorCode(33);  // left from an earlier refusal
    buy_.calls.clear();
    LogCapture::Clear();
    // Tile 2, 3 becomes the point 40, 56 for all three mouse calls, with 0 as the third value.
    EXPECT_EQ(DropHeldObject(2, 3), c.result) << c.what;
    EXPECT_EQ(buy_.Methods(),
              (std::vector<std::string>{"cMoveTool::MouseMove", "cMoveTool::MouseDown", "cMoveTool::MouseUp"}))
        << c.what;
    for (const FakeToolCall& call : buy_.calls) {
      EXPECT_EQ(call.x, 40) << c.what;
      EXPECT_EQ(call.y, 56) << c.what;
      EXPECT_EQ(call.third, 0u) << c.what;
    }
    EXPECT_EQ(Lines(), std::vector<std::string>{"buy: placed at 2,3: " + std::string(c.word) + " (object " +
                                                PointerText(chair) + ")"})
        << c.what;
    // After every drop, taken or not, the byte at tool + 123 reads 0 and the byte at tool + 151
    // reads 1.
    EXPECT_EQ(game_.ReadU8(buy_.tool() + 123), 0) << c.what;
    EXPECT_EQ(game_.ReadU8(buy_.tool() + 151), 1) << c.what;
  }
  buy_.Release();
  EXPECT_EQ(DropHeldObject(2, 3), -1) << "nothing held";
}

TEST_F(MoveTool, MovingTheHeldObjectKeepsTheTileForcedAndTheGamesMouseLeftSkipped) {
  const uint32_t chair = Object(40, 40);
  buy_.Hold(chair);
  // The fake would call the game's MouseLeft during the move. The hooks' count stays 0, showing
  // the call was skipped.
  buy_.mouse_left_on_move = true;
  // Set to 1 beforehand so the test can see the move clear it.
  game_.WriteU8(buy_.tool() + 123, 1);
  EXPECT_TRUE(MoveHeldObjectTo(5, 1));
  EXPECT_EQ(hooks_->mouse_left_calls, 0) << "the game's MouseLeft was skipped";
  EXPECT_EQ(game_.ReadU8(buy_.tool() + 151), 1);
  EXPECT_EQ(game_.ReadU8(buy_.tool() + 123), 0);
  ASSERT_EQ(buy_.calls.size(), 1u);
  // Tile 5, 1 is forced as the hovered point 88, 24. It stays forced after the move returns, until
  // EndMoveToolOverrides.
  EXPECT_EQ(buy_.calls[0].hover.x, 88);
  EXPECT_EQ(buy_.calls[0].hover.y, 24);
  EXPECT_EQ(FakeAskHoveredPoint().x, 88) << "stays forced";
  EndMoveToolOverrides();
  EXPECT_EQ(FakeAskHoveredPoint().x, hooks_->game_x);
  EXPECT_TRUE(MoveHeldObjectTo(5, 1));
  EXPECT_EQ(hooks_->mouse_left_calls, 0);
  // The second move set the overrides again, and the key down ends them, so the game's MouseLeft
  // afterwards is counted once.
  EXPECT_TRUE(MoveToolKeyDown(27)) << "a key ends the overrides";
  FakeCallMouseLeft(buy_.tool());
  EXPECT_EQ(hooks_->mouse_left_calls, 1);
}

TEST_F(MoveTool, TurningGoesByTheObjectsRotationStep) {
  const uint32_t chair = Object(40, 40);
  buy_.Hold(chair);
  // The facing is the low three bits of the facing word. A turn must be a whole number of rotation
  // steps counted forward modulo 8. From 1 to 7 with step 2 is 6 / 2 = 3 Turn steps, and from 6 to
  // 1 with step 1 is 1 - 6 + 8 = 3. A turn from 0 to 3 with step 2, or any turn with step 0, is
  // refused with no call, and a turn to the current facing is true with no call.
  struct Case {
    const char* what;
    uint16_t word;  // facing word before
    uint16_t step;
    int32_t facing;
    bool result;
    std::vector<std::string> methods;
    uint32_t steps;  // the Turn call's argument
  } cases[] = {
      {"to the same facing", 0x0102, 1, 2, true, {}, 0},
      {"by three with a step of two", 0x0100, 2, 3, false, {}, 0},
      {"a turn it cannot make", 0x0100, 0, 2, false, {}, 0},
      {"by six with a step of two", 0x0101, 2, 7, true, {"cXObject::Turn", "cXCursorObject::Relayout"}, 3},
      {"backwards round", 0x0106, 1, 1, true, {"cXObject::Turn", "cXCursorObject::Relayout"}, 3},
  };
  for (const Case& c : cases) {
    buy_.SetFacingWord(chair, c.word);
    buy_.SetRotationStep(chair, c.step);
    buy_.calls.clear();
    EXPECT_EQ(TurnHeldObject(c.facing), c.result) << c.what;
    EXPECT_EQ(buy_.Methods(), c.methods) << c.what;
    if (!c.methods.empty()) {
      EXPECT_EQ(buy_.calls[0].argument, c.steps) << c.what;
      // Only the low three bits of the word change to the new facing; the higher bits stay.
      EXPECT_EQ(buy_.FacingWord(chair), (c.word & ~7) | c.facing) << c.what;
    }
  }
  // The game took the call but the object kept its facing.
  buy_.turn_takes = false;
  buy_.SetFacingWord(chair, 0x0100);
  buy_.SetRotationStep(chair, 1);
  buy_.calls.clear();
  // Turn and Relayout are still called, but the facing word is checked afterwards and, being
  // unchanged, the turn reports false.
  EXPECT_FALSE(TurnHeldObject(4));
  EXPECT_EQ(buy_.Methods(), (std::vector<std::string>{"cXObject::Turn", "cXCursorObject::Relayout"}));
}

TEST_F(MoveTool, AMultiTileObjectTurnsPartByPartAndIsLaidOutAgain) {
  const uint32_t lead = TwoPartObject();
  const uint32_t part = game_.ReadU32(lead + 400);
  buy_.Hold(lead);
  buy_.SetRotationStep(lead, 2);
  buy_.SetFacingWord(lead, 0xF800);
  buy_.SetFacingWord(part, 0x0A06);
  // Every part moves by the lead's amount. The lead goes from 0 to 2, so the part goes from 6 to
  // (6 + 2) mod 8 = 0, and each word's high byte stays.
  EXPECT_TRUE(TurnHeldObject(2));
  EXPECT_EQ(buy_.FacingWord(lead), 0xF802);
  EXPECT_EQ(buy_.FacingWord(part), 0x0A00);
  // Each part gets its own refresh and redraw in chain order. Then the lead is laid out as a
  // multi-tile object, and the cursor object is laid out last.
  EXPECT_EQ(buy_.Methods(), (std::vector<std::string>{"cXObject::RefreshAfterTurn", "cXObject::RedrawTile",
                                                      "cXObject::RefreshAfterTurn", "cXObject::RedrawTile",
                                                      "cXMTObject::Relayout", "cXCursorObject::Relayout"}));
  EXPECT_EQ(buy_.calls[0].object, lead);
  EXPECT_EQ(buy_.calls[2].object, part);
  EXPECT_EQ(buy_.calls[4].object, lead);
  // With this game row unmatched, the whole turn is refused before any part is touched.
  Unmatch(0x53A760);
  buy_.calls.clear();
  EXPECT_FALSE(TurnHeldObject(4)) << "no redraw function, no turn";
  EXPECT_TRUE(buy_.calls.empty());
}

TEST_F(MoveTool, EscapeAndDeleteGoToAMovedObjectButNotToANewPurchase) {
  const uint32_t chair = Object(40, 40);
  buy_.Hold(chair);
  // Escape reaches the tool as key code 27 and Delete as 46.
  EXPECT_TRUE(SendEscapeToMoveTool());
  ASSERT_EQ(buy_.calls.size(), 1u);
  EXPECT_EQ(buy_.calls[0].argument, 27u);
  buy_.Hold(chair);
  EXPECT_TRUE(SendDeleteToMoveTool());
  EXPECT_EQ(buy_.calls.back().argument, 46u);

  buy_.Hold(chair);
  buy_.SetPurchase(objects_.Definition({"Chair", 0, {}}));
  buy_.calls.clear();
  // While a purchase is in hand, neither key is passed on and both report false.
  EXPECT_FALSE(SendDeleteToMoveTool());
  EXPECT_FALSE(SendEscapeToMoveTool());
  EXPECT_TRUE(buy_.calls.empty()) << "nothing sent";

  buy_.Release();
  EXPECT_FALSE(MoveToolKeyDown(27)) << "nothing held";
  buy_.Hold(chair);
  const uint32_t other = game_.NewFunctionAddress();
  // Slot 18 of the move tool class is pointed at another function. The key is then not sent, and
  // the log names the slot and what it holds.
  game_.SetSlot(objects_.move_tool_class, 18, other);
  LogCapture::Clear();
  EXPECT_FALSE(MoveToolKeyDown(27));
  EXPECT_EQ(Lines(), std::vector<std::string>{"buy: unexpected cMoveTool::KeyDown (slot 18 = " + PointerText(other) +
                                              ")"});
}

TEST_F(MoveTool, PlacingStartsThroughBeginPlacingUnlessTheToolIsPlacingAlready) {
  const uint32_t chair = Object(40, 40);
  EXPECT_FALSE(EnsureMoveToolPlacing()) << "nothing held";
  buy_.Hold(chair);
  // With the byte at tool + 151 already 1, the tool counts as placing and no call is made. At 0,
  // BeginPlacing is called.
  game_.WriteU8(buy_.tool() + 151, 1);
  EXPECT_TRUE(EnsureMoveToolPlacing());
  EXPECT_TRUE(buy_.calls.empty());
  game_.WriteU8(buy_.tool() + 151, 0);
  EXPECT_TRUE(EnsureMoveToolPlacing());
  EXPECT_EQ(buy_.Methods(), std::vector<std::string>{"cMoveTool::BeginPlacing"});
  // A purchase whose cursor the game has not made yet.
  buy_.Release();
  buy_.SetPurchase(objects_.Definition({"Sofa", 0, {}}));
  // When BeginPlacing makes no cursor object for the purchase, placing is reported as failed.
  buy_.begin_makes_cursor = false;
  EXPECT_FALSE(EnsureMoveToolPlacing());
  buy_.begin_makes_cursor = true;
  EXPECT_TRUE(EnsureMoveToolPlacing());
  EXPECT_TRUE(RemoveCursorObject());
  EXPECT_EQ(buy_.calls.back().method, "cXCursorObject::Remove");
  EXPECT_EQ(buy_.calls.back().argument, 1u);
}

TEST_F(MoveTool, ThePlacementTestAsksTheHeldObjectsOwnFunctionAtTheTileCentre) {
  const uint32_t chair = Object(40, 40);
  const uint32_t lead = TwoPartObject();
  // Tile 4, 6 is refused with code 21 and tile 4, 7 with no code; tile 2, 2 fits.
  buy_.SetFit(4, 6, 0, {false, 21});
  buy_.SetFit(4, 7, 0, {false, 0});
  struct Case {
    const char* what;
    uint32_t held;
    int32_t x, y;
    int32_t result;
    const char* method;
  } cases[] = {
      {"fits", chair, 2, 2, 0, "cXObject::CanPlaceAt"},
      {"refused with a code", chair, 4, 6, 21, "cXObject::CanPlaceAt"},
      {"refused without one", chair, 4, 7, -1, "cXObject::CanPlaceAt"},
      {"a multi-tile object", lead, 2, 2, 0, "cXMTObject::CanPlaceAt"},
  };
  for (const Case& c : cases) {
    buy_.Hold(c.held);
    buy_.calls.clear();
    // A stale 40 is set before each check and must not show up in any result.
    buy_.SetErrorCode(40);
    EXPECT_EQ(CanPlaceHeldAt(c.x, c.y, 2), c.result) << c.what;
    ASSERT_EQ(buy_.calls.size(), 1u) << c.what;
    EXPECT_EQ(buy_.calls[0].method, c.method) << c.what;
    // The check goes to the tile centre, for 2, 2 the point 40, 40, with the level 2 as its
    // argument.
    EXPECT_EQ(buy_.calls[0].x, 16 * c.x + 8) << c.what;
    EXPECT_EQ(buy_.calls[0].y, 16 * c.y + 8) << c.what;
    EXPECT_EQ(buy_.calls[0].argument, 2u) << c.what << ": the level";
  }
  buy_.Release();
  // With nothing held the result is -1.
  EXPECT_EQ(CanPlaceHeldAt(2, 2, 1), -1);

  // On another object's slot: only a one-tile object, onto a cXObject.
  const uint32_t table = Object(80, 80);
  buy_.Hold(chair);
  buy_.calls.clear();
  // Tile 5, 5 becomes x 88, and the target object is passed as the third value.
  EXPECT_EQ(CanPlaceHeldOnSlot(5, 5, 1, table, 3), 0);
  ASSERT_EQ(buy_.calls.size(), 1u);
  EXPECT_EQ(buy_.calls[0].third, table);
  EXPECT_EQ(buy_.calls[0].x, 88);
  // A multi-tile object is refused on a slot, as is a target that is a window and not an object.
  buy_.Hold(lead);
  EXPECT_EQ(CanPlaceHeldOnSlot(5, 5, 1, table, 3), -1);
  buy_.Hold(chair);
  EXPECT_EQ(CanPlaceHeldOnSlot(5, 5, 1, windows_.NewWindow("cTSWin"), 3), -1);

  // A slot 24 that holds something else.
  const uint32_t other = game_.NewFunctionAddress();
  // Slot 24 of the object class now holds another function. Both checks give -1 without a call and
  // log the unexpected function.
  game_.SetSlot(objects_.object_class, 24, other);
  buy_.calls.clear();
  LogCapture::Clear();
  EXPECT_EQ(CanPlaceHeldAt(2, 2, 1), -1);
  EXPECT_EQ(CanPlaceHeldOnSlot(5, 5, 1, table, 3), -1);
  EXPECT_TRUE(buy_.calls.empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{"buy: unexpected CanPlaceAt " + PointerText(other)});
}

TEST_F(MoveTool, FreeSlotsAreTheUnoccupiedOnesOfAKindTheHeldObjectGoesOn) {
  const uint32_t vase = Object(40, 40);
  const uint32_t table = Object(80, 80);
  buy_.Hold(vase);
  // Bits 1 and 2, 0x0006, mark kinds 2 and 3 as ones the vase goes on.
  buy_.SetSlotKinds(vase, 0x0006);  // kinds 2 and 3
  // In a record, a nonzero first value marks it occupied and the second is its kind. The last
  // record is never looked at, so one record yields nothing and three yield 0 and 1. In the third
  // case, record 0 is occupied, 1 is kind 1, 2 has the out-of-range kind 17, 3 qualifies and 4 is
  // last.
  struct Case {
    const char* what;
    std::vector<FakeSlotRecord> records;
    std::vector<int32_t> free;
  } cases[] = {
      {"one record", {{0, 2}}, {}},
      {"three of held kinds", {{0, 2}, {0, 3}, {0, 2}}, {0, 1}},
      {"occupied, another kind, out of range", {{1, 2}, {0, 1}, {0, 17}, {0, 3}, {0, 2}}, {3}},
  };
  for (const Case& c : cases) {
    buy_.SetSlotRecords(table, c.records);
    EXPECT_EQ(FreeSlotsForHeld(table), c.free) << c.what;
  }
  // A range whose end lies below its begin yields no slots.
  buy_.SetSlotRange(table, 0x20000, 0x10000);
  EXPECT_TRUE(FreeSlotsForHeld(table).empty()) << "end below begin";
  std::vector<FakeSlotRecord> many(40, {0, 2});
  buy_.SetSlotRecords(table, many);
  // The 40 records are cut to 32, and the last of those is skipped, leaving 31.
  EXPECT_EQ(FreeSlotsForHeld(table).size(), 31u) << "32 records at most, the last not looked at";
  buy_.Release();
  EXPECT_TRUE(FreeSlotsForHeld(table).empty());
}

TEST_F(MoveTool, CancellingAPurchaseDeselectsItsProductAndUnchecksItsButton) {
  const uint32_t catalog = buy_.NewCatalog(windows_.root());
  const uint32_t definition = objects_.Definition({"Lamp", 0, {}});
  buy_.AddProduct(catalog, objects_.Definition({"Sofa", 0, {}}), "Sofa", 300);
  const uint32_t lamp = buy_.AddProduct(catalog, definition, "Lamp", 40);
  buy_.Hold(Object(40, 40));
  buy_.SetPurchase(definition);
  // A tile is hovered first so the test can see cancelling clear the forced hover point.
  HoverTile(1, 1);
  CancelCatalogPurchase();
  // Cancelling deselects through the panel state with 0xFFFFFFFF, marks it dirty with 512 and
  // unchecks the lamp's button with 0.
  EXPECT_EQ(buy_.Methods(), (std::vector<std::string>{"CPState::SelectProduct", "CPState::MarkDirty",
                                                      "cTSWinBtn::SetChecked"}));
  EXPECT_EQ(buy_.calls[0].object, buy_.panel_state());
  EXPECT_EQ(buy_.calls[0].argument, 0xFFFFFFFFu);
  EXPECT_EQ(buy_.calls[1].argument, 512u);
  EXPECT_EQ(buy_.calls[2].object, buy_.ButtonOf(lamp));
  EXPECT_EQ(buy_.calls[2].argument, 0u);
  EXPECT_EQ(FakeAskHoveredPoint().x, hooks_->game_x);

  CatalogProduct product;
  // The held product is still found after cancelling, with the lamp's catalog name and price.
  EXPECT_TRUE(HeldProduct(product));
  EXPECT_EQ(product.name, "Lamp");
  EXPECT_EQ(product.price, 40);

  // With the catalog class's vtable, the panel state fails the class test. Nothing is called, and
  // the log names the class it found.
  game_.WriteU32(buy_.panel_state(), objects_.catalog_class.vtable);
  buy_.calls.clear();
  LogCapture::Clear();
  CancelCatalogPurchase();
  EXPECT_TRUE(buy_.calls.empty());
  EXPECT_EQ(Lines(), std::vector<std::string>{"buy: cannot cancel, panel state Catalog"});
}

TEST_F(MoveTool, WritesGoOnlyToObjectsOfTheirClass) {
  const uint32_t window = windows_.NewWindow("cTSWin");
  // Any write into the first 256 bytes of the window is counted.
  buy_.WatchWrites({{window, 256}});
  // Each call gets a window, or 0, where an object or tool is expected; none writes to the window
  // or calls the game.
  MarkMoveToolPressing(window);
  MarkMoveToolPressing(0);
  EXPECT_FALSE(DeleteDoorOrWindow(window));
  EXPECT_EQ(PickUpObject(window), -1);
  EXPECT_EQ(buy_.WrittenBytes(), 0);
  // Even with the window as the current tool, placing and dropping both refuse.
  objects_.SetCurrentTool(window);
  EXPECT_FALSE(EnsureMoveToolPlacing());
  EXPECT_EQ(DropHeldObject(1, 1), -1);
  EXPECT_EQ(buy_.WrittenBytes(), 0);
  EXPECT_TRUE(buy_.calls.empty());
}

// Under Wine the fakes see the Control key, the portal and the tile through the
// installed hooks.
TEST_F(HookedTools, RemovingADoorOrWindowPressesWithControlOverItAndRestoresTheTool) {
  FakeBuyMode buy(objects_, windows_);
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kPortal;
  // The door stands at 83, 156 in tile 5, 9, whose centre 88, 152 is where the press lands.
  spec.x = 16 * 5 + 3;
  spec.y = 16 * 9 + 12;
  spec.data = {{8, 0x10}};  // a door
  const uint32_t door = objects_.Add(spec);
  spec.data = {{8, 0x14}};  // the door bits and 0x04: a window
  const uint32_t window = objects_.Add(spec);
  struct Case {
    const char* what;
    uint32_t portal;
    bool faults;
    bool takes;
    bool gone;
    uint32_t mode;  // during the press
  } cases[] = {{"the press faults", door, true, true, false, 3},
               {"the game keeps it", door, false, false, false, 3},
               {"gone", door, false, true, true, 3},
               {"a window gone", window, false, true, true, 4}};
  for (const Case& c : cases) {
    // The id is the low 16 bits of the word at portal + 240, read as signed. It goes to MouseUp as
    // the third value and as the portal the hooks report.
    const int32_t id = static_cast<int16_t>(game_.ReadU32(c.portal + 240) & 0xFFFF);
    // The mode at tool + 52 and the byte at tool + 119 are set before each case so the test can
    // see them restored.
    game_.WriteU32(buy.tool() + 52, 1);
    game_.WriteU8(buy.tool() + 119, 0);
    // A fault on the next MouseUp makes the press fail. The result is false, yet the mode, the
    // keys and the hooks are still put back.
    buy.faults = c.faults ? std::vector<FakeMethodFault>{{"cMoveTool::MouseUp", buy.CallsOf("cMoveTool::MouseUp") + 1}}
                          : std::vector<FakeMethodFault>{};
    buy.delete_takes = c.takes;
    buy.calls.clear();
    LogCapture::Clear();
    EXPECT_EQ(DeleteDoorOrWindow(c.portal), c.gone) << c.what;
    ASSERT_EQ(buy.Methods(), std::vector<std::string>{"cMoveTool::MouseUp"}) << c.what;
    const FakeToolCall& up = buy.calls[0];
    EXPECT_EQ(up.x, 88) << c.what;
    EXPECT_EQ(up.y, 152) << c.what;
    EXPECT_EQ(up.third, static_cast<uint32_t>(id)) << c.what;
    EXPECT_TRUE(up.ctrl && !up.shift) << c.what;
    EXPECT_EQ(up.portal, id) << c.what;
    EXPECT_EQ(up.hover.x, 88) << c.what;
    EXPECT_EQ(up.hover.y, 152) << c.what;
    // During the press the mode is 3 for a door and 4 for a window, whose data adds 0x04 to the
    // door's 0x10.
    EXPECT_EQ(buy.release_mode, c.mode) << c.what;
    EXPECT_EQ(buy.release_portal_flag, 1) << c.what;
    EXPECT_EQ(game_.ReadU32(buy.tool() + 52), 1u) << c.what << ": the mode restored";
    EXPECT_EQ(game_.ReadU8(buy.tool() + 119), 0) << c.what;
    // After the press, Control and Shift read up, and the portal and hover questions get the
    // game's own answers again.
    EXPECT_FALSE(FakeShiftDown() || FakeCtrlDown()) << c.what;
    EXPECT_EQ(FakeAskPortal(c.portal), hooks_->game_portal) << c.what;
    EXPECT_EQ(FakeAskHoveredPoint().x, hooks_->game_x) << c.what;
    EXPECT_EQ(Lines(), std::vector<std::string>{"buy: remove door or window " + std::to_string(id) + ": " +
                                                (c.gone ? "gone" : "still there")})
        << c.what;
  }
}

TEST_F(HookedTools, PickingUpPressesTheCentreOfTheObjectsTileWithItsId) {
  FakeBuyMode buy(objects_, windows_);
  FakeObjectSpec spec;
  spec.x = 100;
  spec.y = 200;
  spec.id = 42;
  const uint32_t chair = objects_.Add(spec);
  // Nothing is held before the pickup, since picking up while holding gives -1.
  buy.Release();
  EXPECT_EQ(PickUpObject(chair), 0);
  ASSERT_EQ(buy.Methods(), std::vector<std::string>{"cMoveTool::MouseDown"});
  // Point 100, 200 lies in tile 6, 12, whose centre is 104, 200. The object's id 42 goes as the
  // third value.
  EXPECT_EQ(buy.calls[0].x, 104);
  EXPECT_EQ(buy.calls[0].y, 200);
  EXPECT_EQ(buy.calls[0].third, 42u);
  EXPECT_EQ(HeldObject(), chair);
  EXPECT_EQ(game_.ReadU8(buy.tool() + 123), 0);
  EXPECT_TRUE(LogCapture::Has("buy: pick up 42: held"));

  EXPECT_EQ(PickUpObject(chair), -1) << "something is held already";
  buy.Release();
  // A refused pickup returns the game's code, 8 here, or -1 when that code is 0.
  buy.pick_up_takes = false;
  buy.pick_up_error = 8;
  EXPECT_EQ(PickUpObject(chair), 8);
  buy.pick_up_error = 0;
  EXPECT_EQ(PickUpObject(chair), -1);
  EXPECT_TRUE(LogCapture::Has("buy: pick up 42: refused"));
}

}  // namespace tools_cases
