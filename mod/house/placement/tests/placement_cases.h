// Buy-mode placement over the fake game's shop: a drawn lot of two rooms and a
// garden, a catalogue whose product buttons put purchases in hand, the move tool
// with its fit table, the hooked functions' own code. Included by the native test
// program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakegame/drawn_lot.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_shop.h"
#include "fakegame/fake_tool_hooks.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/hooks.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/house/placement/placement.h"
#include "mod/house/placement/placement_spots.h"
#include "mod/house/placement/placement_state.h"
#include "mod/house/reach/spot_search.h"
#include "mod/house/reach/tests/reach_lots.h"
#include "mod/house/tools/move_tool.h"
#include "said_texts.h"

namespace placement_cases {

using namespace reach_lots;

// The clock's base for every case; Tick offsets are added to it.
constexpr uint64_t kStart = 7000000;

// The speech protocol lines sent since the last ClearSent: each program has its own
// speech writer.
std::vector<std::string> SentLines();
void ClearSent();
// The fit code that SetUp pairs with the words "Something is in the way".
constexpr int32_t kSomethingInTheWay = 12;

// Facings: 0 west, 2 south, 4 east, 6 north. A portal faces away from its wall.
//
//   x 0 1 2 3 4 5 6 7 8 9 ...          the kitchen: x 2..5, y 2..5, a counter and a
//   y2    K . . . | . W . .            fridge in its western corners, a door at (3, 5)
//   y3    . . . D | . . T .            to the garden and one at (5, 3) to the dining
//   y4    . . . . | . c c .            room: x 6..9, y 2..5, a window at (7, 2), a
//   y5    F d . . | . . . .            table and two chairs; Bob in the garden at
//                                      (9, 8), the lot's entrance at (6, 11).
inline DrawnLot ShopLot() {
  // A 12-tile square lot; the rooms come from the walls drawn on floor 1.
  DrawnLot lot = OpenLot(12);
  WallAround(lot, 1, 2, 2, 5, 5);
  WallAround(lot, 1, 6, 2, 9, 5);
  // The third argument is the facing: the chair added with 6 is read back as moved_from_facing 6
  // below.
  DrawnThing counter = Made(DrawnKind::kThing, "Counter", 2, 0x02);
  counter.room_flags = 0x01;
  lot.Add(counter, 2, 2, 1);
  lot.Add(Made(DrawnKind::kThing, "Fridge", 2, 0x04), 2, 5, 1);
  lot.Add(Made(DrawnKind::kDoor, "Door", 6), 3, 5, 1);
  lot.Add(Made(DrawnKind::kDoor, "Door", 0), 5, 3, 1);
  lot.Add(Made(DrawnKind::kWindow, "Window", 2), 7, 2, 1);
  DrawnThing table = Made(DrawnKind::kThing, "Table", 2, 0x02);
  table.room_flags = 0x20;
  lot.Add(table, 8, 3, 1);
  DrawnThing chair = Made(DrawnKind::kThing, "Chair", 6, 0x01);
  chair.room_flags = 0x20;
  lot.Add(chair, 7, 4, 1);
  lot.Add(chair, 8, 4, 1);
  DrawnThing bob = Made(DrawnKind::kPerson, "Bob", 0);
  bob.selected = true;
  lot.Add(bob, 9, 8, 1);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 6, 11, 1);
  // Rooms are found only after every wall and thing is in place.
  FindDrawnRooms(lot);
  return lot;
}

// The drawn walls made plain walls (pattern 3) rather than fences.
inline void PlainWalls(const DrawnLot& drawn, FakeLot& lot) {
  for (int32_t y = 0; y < drawn.size; ++y)
    for (int32_t x = 0; x < drawn.size; ++x) {
      // Cells without walls are skipped, and each of the four low mask bits that is set gets
      // pattern 3 on its own side.
      const uint32_t mask = drawn.Floor(1).walls[drawn.Cell(x, y)];
      if (mask == 0) continue;
      FakeWalls walls;
      walls.mask = mask;
      for (int bit = 0; bit < 4; ++bit)
        if ((mask & (1u << bit)) != 0) walls.patterns[bit] = 3;
      lot.SetWalls(x, y, 1, walls);
    }
}

inline PlacementSpot SpotAt(int32_t x, int32_t y, int32_t direction) {
  PlacementSpot spot;
  spot.x = x;
  spot.y = y;
  spot.direction = direction;
  // A one-tile footprint, so the details list leaves out the size line.
  spot.footprint = {{x, y}};
  return spot;
}

class Placing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    // The fakes stand in for the hooked functions only while no core has its hooks in.
    ASSERT_FALSE(Hooks().hooked) << "an earlier case left a core started";
    // The signatures are written and then checked against the image base before the hooks go in.
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    hooks_.emplace();
    // The placement record, timers, moved-from tile, tile cues and review lists are program-wide,
    // so each case resets them before drawing the lot.
    SetClockForTests(kStart);
    ClearPlacementState();
    Timers() = PlacementTimers{};
    ForgetMovedFrom();
    ResetTileCueState();
    ClearReviewLists();
    // The optional lot is built only now, once the drawn lot's size is known.
    drawn_ = ShopLot();
    lot_.emplace(game_, drawn_.size);
    PlaceDrawnLot(drawn_, *lot_, objects_, house_);
    PlainWalls(drawn_, *lot_);
    // Two products in one catalogue: a Dining Chair at $80 and a Lamp at $30.
    catalog_ = buy_.NewCatalog(windows_.root());
    chair_ = shop_.AddProduct(catalog_, "Dining Chair", 80, {{9, 4}, {40, 0x01}, {39, 0x20}});
    lamp_ = shop_.AddProduct(catalog_, "Lamp", 30, {{9, 4}, {40, 0x80}});
    // A family with $1,000; the first argument is the no-family flag that the Delete case sets to
    // 1 for unlimited funds.
    buy_.SetSimulator(0, 1000);
    // The error code is given its words, which is how "Something is in the way" reaches the spoken
    // lines.
    buy_.SetPlacementErrors({{kSomethingInTheWay, "Something is in the way"}}, true);
    ClearSent();
    LogCapture::Clear();
  }
  void TearDown() override {
    // The hooks are dropped first so that the next SetUp finds no core hooked.
    hooks_.reset();
    ClearPlacementState();
    Timers() = PlacementTimers{};
    ForgetMovedFrom();
    ClearSent();
  }

  int32_t Id(int32_t x, int32_t y) const { return IdAt(drawn_, x, y); }
  int32_t Room(int32_t x, int32_t y) const { return RoomAt(drawn_, x, y); }
  uint32_t ObjectAt(int32_t x, int32_t y) const { return ObjectById(Id(x, y)); }

  // The spoken texts since the last call, and the cues played with them.
  std::vector<std::string> Spoken() {
    const std::vector<std::string> lines = SentLines();
    said_cues_.clear();
    // A line starting "play " carries a cue, whose name is the word after it; the remaining lines
    // give the texts said.
    for (const std::string& line : lines)
      if (line.rfind("play ", 0) == 0) said_cues_.push_back(line.substr(5, line.find(' ', 5) - 5));
    ClearSent();
    return SaidTexts(lines);
  }
  std::vector<std::string> said_cues_;
  static std::string NewestEvent() {
    const std::vector<std::string>& events = CurrentReviewLists().lists[kEventsList].lines;
    // The front of the events list is the newest entry; an empty list gives "".
    return events.empty() ? std::string() : events.front();
  }
  static std::vector<std::string> Details() { return CurrentReviewLists().lists[kDetailsList].lines; }

  void Tick(uint64_t offset) {
    // The clock is set before the tick, so the tick's timers see kStart plus the offset.
    SetClockForTests(kStart + offset);
    PlacementTick();
  }
  // A purchase of the chair in hand, and the placement started for it.
  uint32_t StartChair() {
    const uint32_t held = shop_.HandOver(chair_.definition);
    // The first tick starts the placement, and its opening line is read and thrown away.
    PlacementTick();
    Spoken();
    return held;
  }
  // The placement's areas given whole (no search): the held object's own identity.
  void SetAreas(std::vector<PlacementArea> areas) {
    PlacementState& p = Placement();
    p.areas = std::move(areas);
    // Identity and held object are set to what is in hand, so the record counts as this
    // placement's.
    p.identity = HeldIdentity();
    p.held_object = HeldObject();
  }
  // The tile the move tool's last mouse move held the object over.
  TilePosition LastMove() const {
    // Searched from the newest call back. Positions are in sixteenths of a tile, so shifting by 4
    // gives the tile, as with x * 16 + 8 in NewThing.
    for (auto it = buy_.calls.rbegin(); it != buy_.calls.rend(); ++it)
      if (it->method == "cMoveTool::MouseMove") return {it->x >> 4, it->y >> 4};
    return {-1, -1};
  }
  // A thing of the lot standing on (x, y).
  uint32_t NewThing(const std::string& name, int32_t x, int32_t y) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({name, 0, {{9, 4}}});
    // x * 16 + 8 is the middle of tile x in sixteenths.
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    return objects_.Add(spec);
  }
  // A door (flags 0x10) or window (0x08) not on the lot, facing north.
  uint32_t NewPortal(const std::string& name, int16_t flags) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPortal;
    spec.definition = objects_.Definition({name, 0, {{9, 8}}});
    // Not placed, so the door or window is not on the lot until it is dropped.
    spec.placed = false;
    spec.data = {{1, 6}, {8, flags}};
    return objects_.Add(spec);
  }
  void FreeAt(int32_t x, int32_t y, int32_t direction, int32_t room) {
    PlacementState& p = Placement();
    p.free_mode = true;
    p.free_x = x;
    p.free_y = y;
    p.free_direction = direction;
    // Giving the tile's own room counts it as already said, so the next description names no room
    // unless it changes; -1 makes any room new.
    p.announced_room = room;
  }

  CapturedHost host_{true};
  FakeGame game_;
  FakeWindows windows_{game_};
  FakeObjects objects_{game_, 2048};
  FakeHouse house_{game_};
  // Optional, because the lot is built in SetUp once the drawn lot exists.
  std::optional<FakeLot> lot_;
  DrawnLot drawn_;
  FakeBuyMode buy_{objects_, windows_};
  FakeShop shop_{buy_, objects_, windows_};
  // Optional, so that TearDown can remove the hooks before the next case checks them.
  std::optional<FakeToolHooks> hooks_;
  uint32_t catalog_ = 0;
  FakeShopProduct chair_;
  FakeShopProduct lamp_;
};

// ---- the record ----

TEST_F(Placing, APurchaseKeepsItsIdentityWhenTheGameSwapsTheObjectInHand) {
  EXPECT_EQ(HeldIdentity(), 0u) << "nothing in hand";
  // A purchase in hand takes the product's definition as its identity.
  shop_.HandOver(chair_.definition);
  EXPECT_EQ(HeldIdentity(), chair_.definition);
  FakeObjectSpec spec;
  spec.definition = chair_.definition;
  spec.placed = false;
  // A second object of the same definition put in hand keeps the same identity.
  const uint32_t second = objects_.Add(spec);
  buy_.Hold(second);
  EXPECT_EQ(HeldObject(), second);
  EXPECT_EQ(HeldIdentity(), chair_.definition) << "the same purchase";
  // After the purchase ends, a lot object in hand is its own identity.
  shop_.EndPurchase();
  const uint32_t chair = ObjectAt(7, 4);
  buy_.Hold(chair);
  EXPECT_EQ(HeldIdentity(), chair) << "a moved object is its own identity";
}


// ---- starting, placing and refusals ----

TEST_F(Placing, ThePlacementStartsWithTheProductLineAndTheBestSpot) {
  shop_.HandOver(chair_.definition);
  // Everywhere refuses except (3,3) facing south and (6,8) facing east, so the kitchen area has
  // exactly one spot.
  buy_.default_fit = {false, kSomethingInTheWay};
  buy_.SetFit(3, 3, 2, {});
  buy_.SetFit(6, 8, 4, {});
  Tick(0);
  const PlacementState& p = Placement();
  EXPECT_EQ(p.identity, chair_.definition);
  ASSERT_FALSE(p.areas.empty());
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  // rfind(..., 0) == 0 checks that the line starts with the text.
  EXPECT_EQ(spoken[0].rfind("Dining Chair, $80. ", 0), 0u) << spoken[0];
  EXPECT_NE(spoken[0].find(", 1 spot. 1 of 1: "), std::string::npos) << spoken[0];
  const PlacementSpot* best = CurrentSpot();
  ASSERT_NE(best, nullptr);
  // x * 100 + y compares both coordinates in one number, e.g. (3,3) is 303.
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, best->x * 100 + best->y) << "the chair is over the best spot";
  const std::vector<std::string> details = Details();
  ASSERT_FALSE(details.empty());
  EXPECT_EQ(details[0], "Dining Chair, $80");
  // The same placement 30 ms later says nothing again.
  Tick(30);
  EXPECT_TRUE(Spoken().empty()) << "said once";
}

TEST_F(Placing, AThingOfTwoTilesSaysItsSizeWhenItsPlacementStarts) {
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kMultiTile;
  spec.definition = objects_.Definition({"Sofa", 0, {{9, 4}, {40, 0x01}}});
  spec.placed = false;
  // A lead and a part one tile east of it, chained, so the footprint has two distinct tiles and
  // the opening gives the size.
  const uint32_t lead = objects_.Add(spec);
  const uint32_t part = objects_.Add(spec);
  house_.SetPartOffset(lead, 0, 0);
  house_.SetPartOffset(part, 1, 0);
  objects_.ChainParts(lead, {lead, part});
  buy_.Hold(lead);
  buy_.SetRotationStep(lead, 2);
  Tick(0);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("moving Sofa, sells for $0. takes 2 tiles: ", 0), 0u) << spoken[0];
}

TEST_F(Placing, NothingFitsAnywhereOnTheFloor) {
  shop_.HandOver(lamp_.definition);
  // Every tile refuses, so the start line gives the no-spot reason instead of an area.
  buy_.default_fit = {false, kSomethingInTheWay};
  Tick(0);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("Lamp, $30. no spot on this floor: ", 0), 0u) << spoken[0];
  // The details list cleared in SetUp is left empty.
  EXPECT_TRUE(Details().empty()) << "the details are not changed";
}

TEST_F(Placing, EnterWithoutASpotSaysWhyAndPlacesNothing) {
  shop_.HandOver(chair_.definition);
  // No areas at all gives the plain refusal.
  SetAreas({});
  buy_.calls.clear();
  PlaceHeldObject();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"it does not fit"}) << "no area at all";
  PlacementArea refused;
  refused.label = "kitchen";
  // An area whose only refusals are unreachable tiles gives that reason as its failure.
  refused.unreachable = 3;
  SetAreas({refused});
  PlaceHeldObject();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"kitchen, no spot: no Sim could get to it"});
  // Neither mouse down nor mouse up was sent, so nothing was dropped, and nothing was recorded as
  // an event.
  EXPECT_EQ(buy_.CallsOf("cMoveTool::MouseDown") + buy_.CallsOf("cMoveTool::MouseUp"), 0);
  EXPECT_TRUE(NewestEvent().empty());
}

TEST_F(Placing, APurchaseThatFitsIsBoughtAndTheNextOneInHandIsStartedAtTheNextTick) {
  // The shop hands another chair over after the drop, which brings in the another-one hint.
  shop_.hand_over_next = true;
  const uint32_t first = StartChair();
  ASSERT_NE(CurrentSpot(), nullptr);
  const PlacementSpot spot = *CurrentSpot();
  PlaceHeldObject();
  const std::string line = "bought Dining Chair. $1,000 left. Sims can reach it. another one in hand, Escape to stop";
  EXPECT_EQ(Spoken(), std::vector<std::string>{line});
  EXPECT_EQ(NewestEvent(), line) << "recorded";
  EXPECT_EQ(shop_.last_dropped(), first);
  // The test packs the spot as x << 8 | y and compares it with the low 16 bits read from the
  // dropped object.
  EXPECT_EQ(game_.ReadU32(first + 252) & 0xFFFF, static_cast<uint32_t>(spot.x << 8 | spot.y)) << "on the spot's tile";
  EXPECT_EQ(Placement().identity, 0u) << "the placement ended";
  // The drop ends the placement but leaves its areas; the next start replaces them.
  EXPECT_FALSE(Placement().areas.empty()) << "its areas stay until the next start";
  // The next tick starts the chair that was handed over.
  Tick(30);
  const std::vector<std::string> next = Spoken();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].rfind("Dining Chair, $80. ", 0), 0u) << next[0];
  EXPECT_NE(HeldObject(), first);
}

TEST_F(Placing, ADoorWithItsBackToAWallIsCheckedAndAWindowGetsNoWords) {
  // A bench south of (5,5), behind a door there facing north.
  NewThing("Bench", 5, 6);
  struct Case {
    const char* what;
    const char* name;
    int16_t flags;
    TilePosition tile;
    std::string line;
  } cases[] = {
      {"a door in the kitchen's south wall", "Door", 0x10, {4, 5}, "placed: Door. Sims can walk through it"},
      {"a window there", "Window", 0x08, {4, 5}, "placed: Window"},
      {"a door standing free in a room: no door in a wall", "Door", 0x10, {3, 3}, "placed: Door"},
      {"a door with a bench right behind it", "Door", 0x10, {5, 5},
       "placed: Door. Warning: Sims can't use this door, Bench is in the way"},
  };
  for (const Case& c : cases) {
    // Each case holds a fresh portal with no areas and drops it at the free tile facing north.
    buy_.Hold(NewPortal(c.name, c.flags));
    SetAreas({});
    FreeAt(c.tile.x, c.tile.y, 6, Room(c.tile.x, c.tile.y));
    PlaceHeldObject();
    EXPECT_EQ(Spoken(), std::vector<std::string>{c.line}) << c.what;
  }
}

TEST_F(Placing, ARefusedDropIsSaidInTheGamesWordsAndTheObjectGoesBackOverItsSpot) {
  shop_.HandOver(chair_.definition);
  PlacementArea area;
  area.label = "kitchen";
  // Spot 1 is (4,4), so after the refusal the object is expected back at 404.
  area.spots = {SpotAt(3, 3, 2), SpotAt(4, 4, 2), SpotAt(3, 4, 6)};
  SetAreas({area});
  Placement().spot_index = 1;
  buy_.drop_takes = false;
  buy_.drop_error = kSomethingInTheWay;
  const uint32_t identity = Placement().identity;
  PlaceHeldObject();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"could not place it: Something is in the way"});
  EXPECT_EQ(NewestEvent(), "could not place it: Something is in the way");
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, 404) << "back over its spot";
  // A refused drop leaves the area, spot and identity as they were and the object still in hand.
  EXPECT_EQ(Placement().area_index, 0);
  EXPECT_EQ(Placement().spot_index, 1);
  EXPECT_EQ(Placement().identity, identity);
  EXPECT_NE(HeldObject(), 0u);
  // The same refusal in free mode holds it over the free tile.
  FreeAt(6, 8, 2, Room(6, 8));
  // Code 0 has no game words, so the plain "it does not fit" is said.
  buy_.drop_error = 0;
  PlaceHeldObject();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"it does not fit"}) << "no words from the game";
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, 608);
  EXPECT_TRUE(Placement().free_mode);
}

// ---- the arrows ----

TEST_F(Placing, TheFirstArrowAfterAPickUpGoesBackToWhereTheObjectStood) {
  const uint32_t chair = ObjectAt(8, 4);
  // Picking the chair at (8,4) records its tile and facing as where it came from.
  SetCurrentLotObject(Id(8, 4));
  PickUpForMove();
  EXPECT_TRUE(Spoken().empty()) << "nothing said until the tick";
  ASSERT_EQ(HeldObject(), chair);
  EXPECT_EQ(Timers().moved_from_x * 100 + Timers().moved_from_y, 804);
  EXPECT_EQ(Timers().moved_from_facing, 6);
  Tick(0);
  const std::vector<std::string> start = Spoken();
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].rfind("moving Chair, sells for $0. ", 0), 0u) << start[0];
  // The first arrow returns to (8,4) instead of stepping, and the moved-from tile is cleared to
  // -1, -1.
  MoveHeldObject(-1, 0, 0);
  const std::vector<std::string> back = Spoken();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], "where it was: fits, dining room, away from the walls, facing north, toward Table, tile 8, 4");
  EXPECT_EQ(said_cues_.back(), "fits");
  const PlacementState& p = Placement();
  EXPECT_EQ(p.free_x * 100 + p.free_y, 804) << "no step";
  EXPECT_EQ(p.free_direction, 6);
  EXPECT_EQ(Timers().moved_from_x, -1);
  EXPECT_EQ(Timers().moved_from_y, -1);
  EXPECT_EQ(Details(),
            std::vector<std::string>{"fits, dining room, away from the walls, facing north, toward Table, tile 8, 4"});
  // Only the next arrow steps, one tile east to (9,4).
  MoveHeldObject(1, 0, 0);
  EXPECT_EQ(p.free_x * 100 + p.free_y, 904) << "one step from there";
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, 904);
}

TEST_F(Placing, ArrowsStopAtWindowsAndWallsAndTheLotsEdgeAndAltGoesThrough) {
  StartChair();
  struct Case {
    const char* what;
    TilePosition from;
    int32_t dx, dy, through;
    TilePosition to;
    std::string said_end;  // how the spoken line ends
    const char* cue;       // the last cue
  } cases[] = {
      {"into the window", {7, 2}, 0, -1, 0, {7, 2}, "window to the north", "blocked"},
      {"through it with Alt", {7, 2}, 0, -1, 1, {7, 1}, "tile 7, 1", "fits"},
      {"against the inner edge", {1, 6}, -1, 0, 0, {1, 6}, "edge of the lot", "edge"},
      {"five east, stopped by the wall after two", {3, 4}, 5, 0, 0, {5, 4}, ". wall to the east", "fits"},
      {"five east with Alt", {3, 4}, 5, 0, 1, {8, 4}, "tile 8, 4", "fits"},
      {"through the door without Alt", {4, 3}, 2, 0, 0, {6, 3}, "tile 6, 3", "fits"},
  };
  for (const Case& c : cases) {
    // Each case starts in free mode at its tile facing south, in that tile's own room.
    FreeAt(c.from.x, c.from.y, 2, Room(c.from.x, c.from.y));
    // The third argument allows stepping through (1) or not (0): the window and wall stop at 0,
    // while with 1 the five steps east from x 3 reach x 8.
    MoveHeldObject(c.dx, c.dy, c.through);
    const std::vector<std::string> spoken = Spoken();
    ASSERT_EQ(spoken.size(), 1u) << c.what;
    EXPECT_GE(spoken[0].size(), c.said_end.size());
    EXPECT_EQ(spoken[0].substr(spoken[0].size() - std::min(spoken[0].size(), c.said_end.size())), c.said_end)
        << c.what << ": " << spoken[0];
    ASSERT_FALSE(said_cues_.empty()) << c.what;
    EXPECT_EQ(said_cues_.back(), c.cue) << c.what;
    // The door at (5,3) lets (4,3) step two tiles east to (6,3) without going through.
    EXPECT_EQ(Placement().free_x * 100 + Placement().free_y, c.to.x * 100 + c.to.y) << c.what;
  }
}

TEST_F(Placing, TheRoomIsNamedWhenTheFreePositionChangesRoomAndAlwaysOnR) {
  StartChair();
  FreeAt(3, 3, 2, Room(3, 3));
  // (3,3) to (4,3) stays in the kitchen, so no room words are given.
  MoveHeldObject(1, 0, 0);
  std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0], "fits, away from the walls, facing south, tile 4, 3") << "the same room: no room words";
  // Two steps east from (4,3) pass the door into the dining room, so the change is named.
  MoveHeldObject(2, 0, 0);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("fits, leaving kitchen, entering dining room, ", 0), 0u) << spoken[0];
  // Repeating forces the room words, naming only the current room, and fills the details list with
  // the same line.
  RepeatPlacementSpot();
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("fits, dining room, ", 0), 0u) << spoken[0];
  EXPECT_EQ(Details(), spoken);
}

TEST_F(Placing, TheWallsOfAFreePositionTheDoorWallAndWhatStandsThere) {
  StartChair();
  struct Case {
    const char* what;
    int32_t x, y, direction;
    std::string text;
  } cases[] = {
      {"walls north and east", 9, 2, 2, "fits, dining room, walls to the north, east, facing south, tile 9, 2"},
      {"indoors, away from the walls", 3, 3, 0, "fits, kitchen, away from the walls, facing west, tile 3, 3"},
      {"outdoors", 7, 8, 4, "fits, outside, facing east, tile 7, 8"},
      {"facing the table", 8, 2, 2, "fits, dining room, walls to the north, facing south, toward Table, tile 8, 2"},
  };
  for (const Case& c : cases) {
    // -1 with the forced room makes each case name its room.
    FreeAt(c.x, c.y, c.direction, -1);
    EXPECT_EQ(DescribePlacement(true), c.text) << c.what;
  }
  buy_.Hold(NewPortal("Door", 0x10));
  // The door faces north at (4,5), so its wall is the kitchen's south wall and it opens onto the
  // outside.
  FreeAt(4, 5, 6, -1);
  EXPECT_EQ(DescribePlacement(true),
            "fits, kitchen, walls to the south, facing north, in the south wall of kitchen, opening onto outside, "
            "tile 4, 5");
}

TEST_F(Placing, TheGamesCursorAndSystemObjectsAreNeverNamedAndAlikeThingsOnlyOnce) {
  StartChair();
  auto add = [&](const std::string& name, int32_t x, int32_t y) { return NewThing(name, x, y); };
  // Each tile gets the game's cursor, a plumb bob, an object of the cursor class and two chairs;
  // only "Chair" is named, and only once.
  for (const TilePosition& tile : {TilePosition{6, 3}, TilePosition{6, 4}}) {
    add("Tile Cursor - Buy", tile.x, tile.y);
    add("PlumbBob", tile.x, tile.y);
    // The first word of the object is set to the cursor class's vtable, which marks it as a
    // cursor.
    game_.WriteU32(add("Cursor Thing", tile.x, tile.y), buy_.cursor_class.vtable);
    add("Chair", tile.x, tile.y);
    add("Chair", tile.x, tile.y);
  }
  buy_.SetFit(6, 3, 2, {false, kSomethingInTheWay});
  FreeAt(6, 3, 2, -1);
  EXPECT_EQ(DescribePlacement(true),
            "does not fit: Something is in the way, runs into Chair, dining room, walls to the west, facing south, "
            "toward Chair, tile 6, 3");
  EXPECT_FALSE(Placement().fits_here);
  EXPECT_EQ(ObjectsOnTiles({{6, 3}, {6, 4}, {7, 4}}, 1, HeldObject()), "Chair");
  // The same tiles on floor 2 give nothing.
  EXPECT_EQ(ObjectsOnTiles({{6, 3}}, 2, HeldObject()), "") << "another floor";
}

TEST_F(Placing, CommaWithOneDirectionOnTheTileOrAnObjectThatCannotTurn) {
  StartChair();
  PlacementArea area;
  area.label = "kitchen";
  // Spot 1 at (4,3) is the only spot on its tile, so it cannot turn; the spots 0, 2 and 3 share
  // (3,3) facing north, south and east.
  area.spots = {SpotAt(3, 3, 6), SpotAt(4, 3, 2), SpotAt(3, 3, 2), SpotAt(3, 3, 4)};
  SetAreas({area});
  Placement().spot_index = 1;
  TurnOnSpot(-1);
  EXPECT_EQ(Spoken(), std::vector<std::string>{"no other direction works here"});
  // On (3, 3) the spots face north, south and east: turning goes by direction.
  Placement().spot_index = 2;
  // From spot 2 (south), +1 goes to east (3), then north (0), then round to south (2), and -1 goes
  // back to north (0).
  const int32_t expected[] = {3, 0, 2, 0};
  const int32_t deltas[] = {1, 1, 1, -1};
  for (size_t i = 0; i < 4; ++i) {
    TurnOnSpot(deltas[i]);
    EXPECT_EQ(Placement().spot_index, expected[i]) << i;
    const std::vector<std::string> spoken = Spoken();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].rfind(std::to_string(expected[i] + 1) + " of 4: ", 0), 0u) << spoken[0];
  }
  // With a rotation step of 0 the object cannot turn, so the free facing stays 2.
  buy_.SetRotationStep(HeldObject(), 0);
  FreeAt(3, 3, 2, -1);
  TurnOnSpot(1);
  EXPECT_EQ(Spoken(), std::vector<std::string>{"no other direction works here"});
  EXPECT_EQ(Placement().free_direction, 2);
  buy_.SetRotationStep(HeldObject(), 1);
  // With a step of 1 the turn from 2 still moves two facings, to 0.
  TurnFreePosition(-1);
  EXPECT_EQ(Placement().free_direction, 0) << "at least a quarter turn";
  EXPECT_EQ(Spoken().size(), 1u);
}

// ---- Escape and Delete ----

TEST_F(Placing, DeleteCancelsAPurchaseSellsAMovedObjectOrThrowsItAway) {
  StartChair();
  // Cancelling a purchase sends no key to the move tool.
  SellHeldObject();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"purchase cancelled"});
  EXPECT_EQ(NewestEvent(), "purchase cancelled");
  EXPECT_FALSE(IsHoldingSomething());
  EXPECT_EQ(buy_.CallsOf("cMoveTool::KeyDown"), 0) << "nothing is sold";
  struct Case {
    const char* what;
    uint16_t no_family;
    int32_t gain;
    bool keeps;
    std::string line;
    bool recorded;
  } cases[] = {
      {"a family", 0, 150, false, "sold Chair for $150, you have $1,150", true},
      {"unlimited funds", 1, 150, false, "Chair thrown away", true},
      {"no gain", 0, 0, false, "Chair thrown away", true},
      {"the game keeps it", 0, 150, true, "it cannot be sold", false},
  };
  for (const Case& c : cases) {
    buy_.SetSimulator(c.no_family, 1000);
    shop_.sale_gain = c.gain;
    shop_.keeps_on_delete = c.keeps;
    ClearReviewLists();
    buy_.Hold(NewThing("Chair", 7, 8));
    SellHeldObject();
    EXPECT_EQ(Spoken(), std::vector<std::string>{c.line}) << c.what;
    EXPECT_EQ(NewestEvent(), c.recorded ? c.line : std::string()) << c.what;
    // Each case lets go of its chair so that the next case holds a fresh one.
    buy_.Release();
  }
}

TEST_F(Placing, EscapePutsAMovedObjectBackAndCancelsAPurchase) {
  // Returning false lets the key go on to the game.
  EXPECT_FALSE(CancelPlacement()) << "nothing in hand: the key goes on";
  EXPECT_TRUE(Spoken().empty());
  buy_.Hold(ObjectAt(7, 4));
  // A moved object is put back through one key sent to the move tool.
  EXPECT_TRUE(CancelPlacement());
  EXPECT_EQ(Spoken(), std::vector<std::string>{"Chair put back"});
  EXPECT_EQ(buy_.CallsOf("cMoveTool::KeyDown"), 1);
  EXPECT_FALSE(IsHoldingSomething());
  StartChair();
  EXPECT_TRUE(CancelPlacement());
  EXPECT_EQ(Spoken(), std::vector<std::string>{"purchase cancelled"});
  EXPECT_EQ(Placement().identity, 0u);
}

TEST_F(Placing, DeleteOnADoorOfTheLotRemovesItOrTellsWhereOnAChairTheKeyGoesOn) {
  const uint32_t picker = objects_.NewTool(objects_.picker_class);
  // With the picker tool, Delete on a door only says how to remove it.
  objects_.SetCurrentTool(picker);
  SetCurrentLotObject(Id(5, 3));
  EXPECT_TRUE(RemoveDoorOrWindow());
  EXPECT_EQ(Spoken(), std::vector<std::string>{"To remove a door or window: build mode, hand tool."});
  SetCurrentLotObject(Id(7, 4));
  // A chair is not a door or window, so the key goes on and nothing is said.
  EXPECT_FALSE(RemoveDoorOrWindow());
  EXPECT_TRUE(Spoken().empty());
  objects_.SetCurrentTool(buy_.tool());
  SetCurrentLotObject(Id(5, 3));
  EXPECT_TRUE(RemoveDoorOrWindow());
  EXPECT_EQ(Spoken(), std::vector<std::string>{"Door removed"});
  EXPECT_EQ(NewestEvent(), "Door removed");
  // The game keeps the door, and the newest event stays the earlier removal.
  buy_.delete_takes = false;
  SetCurrentLotObject(Id(3, 5));
  EXPECT_TRUE(RemoveDoorOrWindow());
  EXPECT_EQ(Spoken(), std::vector<std::string>{"Door could not be removed"});
  EXPECT_EQ(NewestEvent(), "Door removed") << "a failure is not recorded";
}

TEST_F(Placing, APickUpTheGameRefusesSaysWhyAndADoorHowToRemoveIt) {
  // The refused pick-up gives the game's words; on a door the line adds how to remove it.
  buy_.pick_up_takes = false;
  buy_.pick_up_error = kSomethingInTheWay;
  SetCurrentLotObject(Id(7, 4));
  PickUpForMove();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"cannot pick it up. Something is in the way"});
  SetCurrentLotObject(Id(3, 5));
  PickUpForMove();
  EXPECT_EQ(Spoken(), std::vector<std::string>{
                          "cannot pick it up. Something is in the way. Doors and windows cannot be moved: Delete "
                          "removes it."});
  // Object 0 means nothing is under the cursor.
  SetCurrentLotObject(0);
  PickUpForMove();
  EXPECT_EQ(Spoken(), std::vector<std::string>{"no objects here"});
}

// ---- the tick's timings ----

TEST_F(Placing, EnterOnTheProductInHandStartsItAgainAfter400MsAnotherAtTheNextTick) {
  shop_.HandOver(chair_.definition);
  Tick(0);
  ASSERT_EQ(Spoken().size(), 1u);
  SetClockForTests(kStart + 1000);
  // Forgetting the placement at 1000 ms lets the same product start again only 400 ms later, at
  // 1400.
  ForgetPlacement();
  Tick(1030);
  Tick(1399);
  EXPECT_TRUE(Spoken().empty()) << "not at 399 ms";
  Tick(1400);
  EXPECT_EQ(Spoken().size(), 1u) << "at 400 ms";
  EXPECT_EQ(Placement().identity, chair_.definition);
  SetClockForTests(kStart + 2000);
  // A different product in hand after a forget starts at the next tick.
  ForgetPlacement();
  shop_.HandOver(lamp_.definition);
  Tick(2030);
  const std::vector<std::string> lamp = Spoken();
  ASSERT_EQ(lamp.size(), 1u) << "another product at the next tick";
  EXPECT_EQ(lamp[0].rfind("Lamp, $30. ", 0), 0u) << lamp[0];
}

TEST_F(Placing, APurchaseShowingUpWithin700MsOfAPanelPressIsCancelledSilently) {
  SetClockForTests(kStart + 100);
  // Set at 100 ms for 700 ms, the hold lasts until 800: a purchase at 799 is cancelled without
  // words or an event, and one at 800 stays.
  HoldPlacementFor(700);
  shop_.HandOver(chair_.definition);
  Tick(799);
  EXPECT_FALSE(IsHoldingSomething()) << "cancelled";
  EXPECT_TRUE(Spoken().empty());
  EXPECT_TRUE(NewestEvent().empty());
  shop_.HandOver(chair_.definition);
  Tick(800);
  EXPECT_TRUE(IsHoldingSomething()) << "it stays";
  EXPECT_EQ(Spoken().size(), 1u) << "and is announced";
}

TEST_F(Placing, ANewObjectUnderTheSameIdentityGoesToTheCurrentSpotEvenInFreeMode) {
  StartChair();
  ASSERT_NE(CurrentSpot(), nullptr);
  const PlacementSpot spot = *CurrentSpot();
  // Stepping through into free mode first, so that the swap is seen to return the object to the
  // spot.
  MoveHeldObject(0, 1, 1);
  Spoken();
  ASSERT_TRUE(Placement().free_mode);
  FakeObjectSpec spec;
  spec.definition = chair_.definition;
  spec.placed = false;
  const uint32_t swapped = objects_.Add(spec);
  buy_.Hold(swapped);
  buy_.calls.clear();
  // The swapped object of the same definition is taken as the held object and put over the current
  // spot without words.
  Tick(30);
  EXPECT_EQ(Placement().held_object, swapped);
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, spot.x * 100 + spot.y);
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(Placing, AHeldPurchaseWithoutAnObjectIsLoggedAtMostEvery5000Ms) {
  buy_.SetPurchase(chair_.definition);
  buy_.Release();
  buy_.begin_makes_cursor = false;
  struct Case {
    uint64_t at;
    int logged;  // lines so far
  } cases[] = {{0, 1}, {30, 1}, {5000, 1}, {5001, 2}, {10001, 2}, {10002, 3}, {11000, 3}};
  for (const Case& c : cases) {
    Tick(c.at);
    int lines = 0;
    for (const std::string& line : LogCapture::Snapshot()) lines += line == "buy: placing, but no held object";
    EXPECT_EQ(lines, c.logged) << c.at;
  }
  EXPECT_EQ(Placement().identity, 0u);
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(Placing, NothingInHandAnyMoreEndsThePlacement) {
  StartChair();
  // With nothing in hand the tick clears the whole record, areas included, unlike a drop.
  shop_.EndPurchase();
  Tick(30);
  EXPECT_EQ(Placement().identity, 0u);
  EXPECT_TRUE(Placement().areas.empty());
}

// ---- spots and areas ----

TEST_F(Placing, PageDownStaysOnTheLastSpotAndControlPageDownWrapsToTheFirstArea) {
  StartChair();
  PlacementArea kitchen;
  kitchen.label = "kitchen";
  kitchen.spots = {SpotAt(3, 3, 2), SpotAt(4, 4, 2)};
  PlacementArea garden;
  garden.label = "outside";
  garden.spots = {SpotAt(8, 8, 4)};
  SetAreas({kitchen, garden});
  Placement().spot_index = 1;
  // Stepping past the last spot stays on it and says it again.
  StepPlacementSpot(1);
  std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("2 of 2: ", 0), 0u) << spoken[0];
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, 404) << "said again, where it was";
  // The areas wrap: kitchen, garden, then kitchen again, with the spot index back at 0.
  StepPlacementArea(1);
  StepPlacementArea(1);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[1].rfind("kitchen, 2 spots. 1 of 2: ", 0), 0u) << spoken[1];
  EXPECT_EQ(Placement().area_index, 0);
  EXPECT_EQ(Placement().spot_index, 0);
  EXPECT_EQ(LastMove().x * 100 + LastMove().y, 303);
  // Stepping back from the first spot stays on it.
  StepPlacementSpot(-1);
  EXPECT_EQ(Spoken()[0].rfind("1 of 2: ", 0), 0u) << "no wrap below the first";
}

TEST_F(Placing, AnAreaAllRefusedSaysWhyAndItsDetailsEndWithTheCounts) {
  StartChair();
  PlacementArea refused;
  refused.label = "kitchen";
  // 14 refusals that do not fit and no spot; the main error gives both the failure and the
  // "mostly" line.
  refused.no_fit = 14;
  refused.main_error = kSomethingInTheWay;
  SetAreas({refused});
  StepPlacementSpot(1);
  EXPECT_EQ(Spoken(), std::vector<std::string>{"kitchen, no spot: Something is in the way"});
  const std::vector<std::string> details = Details();
  ASSERT_GE(details.size(), 3u);
  EXPECT_EQ(details[details.size() - 2],
            "kitchen: 0 good spots; 14 do not fit, 0 cannot be reached to use it, 0 would block a door, 0 would leave "
            "another object unusable");
  EXPECT_EQ(details.back(), "mostly: Something is in the way");
  EXPECT_EQ(details.front(), "Dining Chair, $80") << "the product first";
}

TEST_F(Placing, ControlShiftPageUpGoesToTheFarthestThingFirstThenTheOneBefore) {
  StartChair();
  FreeAt(9, 5, 2, Room(9, 5));
  // From (9, 5): chair (8, 4) 2, table (8, 3) and chair (7, 4) 5, fridge (2, 5) 49,
  // counter (2, 2) 58.
  PlaceBesideNextThing(-1);
  std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("beside Counter: ", 0), 0u) << spoken[0];
  EXPECT_EQ(Details(), spoken);
  // Distances are squared: from (9,5) the table is 1 + 4 = 5 and the counter 49 + 9 = 58; the
  // equal fives are ordered by id.
  const std::vector<int32_t> things = Placement().things;
  const std::vector<int32_t> expected = {Id(8, 4), std::min(Id(8, 3), Id(7, 4)), std::max(Id(8, 3), Id(7, 4)),
                                         Id(2, 5), Id(2, 2)};
  EXPECT_EQ(things, expected) << "nearest first, equal distances by id";
  PlaceBesideNextThing(-1);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("beside Fridge: ", 0), 0u) << spoken[0];
  EXPECT_TRUE(Placement().free_mode);
  // From the fridge one step forward is the counter, and the next wraps to the nearest chair.
  PlaceBesideNextThing(1);
  PlaceBesideNextThing(1);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[1].rfind("beside Chair: ", 0), 0u) << "Page Down from the last goes round to the nearest";
}

TEST_F(Placing, AThingWithEverySideTakenStillGetsTheObjectOnItsFirstSide) {
  StartChair();
  for (const TilePosition& side : {TilePosition{7, 3}, TilePosition{8, 4}, TilePosition{9, 3}, TilePosition{8, 2}})
    for (int32_t facing = 0; facing < 8; ++facing) buy_.SetFit(side.x, side.y, facing, {false, kSomethingInTheWay});
  FreeAt(9, 5, 2, -1);
  Placement().things = {Id(8, 3)};
  PlaceBesideNextThing(1);
  const std::vector<std::string> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("beside Table: does not fit: Something is in the way", 0), 0u) << spoken[0];
  const PlacementState& p = Placement();
  // With no side fitting, the first side, west, is used, facing east toward the table.
  EXPECT_EQ(p.free_x * 100 + p.free_y, 703) << "west of it, the first side looked at";
  EXPECT_EQ(p.free_direction, 4) << "facing the table";
  // A thing beside which a turned object fits is taken on the second pass.
  buy_.SetFit(9, 3, 2, {});
  Placement().things = {Id(8, 3)};
  Placement().thing_index = -1;
  PlaceBesideNextThing(1);
  Spoken();
  EXPECT_EQ(p.free_x * 100 + p.free_y, 903);
  EXPECT_EQ(p.free_direction, 2);
  EXPECT_TRUE(p.fits_here);
}

TEST_F(Placing, AThingThatIsGoneEmptiesTheListAndNothingHeldDoesNothing) {
  // Nothing in hand: the key does nothing.
  PlaceBesideNextThing(1);
  EXPECT_TRUE(Spoken().empty()) << "nothing in hand";
  StartChair();
  // An id no longer on the lot empties the list and says there is nothing.
  Placement().things = {999};
  PlaceBesideNextThing(1);
  EXPECT_EQ(Spoken(), std::vector<std::string>{"no objects here"});
  EXPECT_TRUE(Placement().things.empty());
}

}  // namespace placement_cases
