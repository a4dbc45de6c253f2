// The placement's words composed from facts, and its record's accessors: no game
// memory, natively under the sanitizers.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mod/house/placement/placement_state.h"
#include "mod/house/placement/placement_words.h"
#include "mod/house/placement/product_words.h"

namespace {

// Each case fills PlacedFacts positionally. The expected lines show the tenth field as a reach
// code: 1 gives "Sims can reach it", 2 gives "no Sim can reach it", and 0 adds no reach words. A
// known funds value adds the "left" amount after a purchase. The "Chair" case shows that when the
// first and eighth flags are both set, the use text replaces the reach words.
TEST(PlacedWords, TheLineAfterADropSaysTheFundsAndHowTheThingIsUsed) {
  struct Case {
    const char* what;
    PlacedFacts facts;
    std::string line;
  } cases[] = {
      {"a seat with a use text: no reach words",
       {true, "Chair", {true, 1500}, false, 0, "", false, true, "Desk", 2, false},
       "bought Chair. $1,500 left. to use Desk sitting down"},
      {"a thing used from a seat",
       {false, "Desk", {}, false, 0, "", false, false, "Chair", 1, false},
       "placed: Desk. used from Chair"},
      {"nothing uses it, no Sim reaches it", {false, "Lamp", {}, false, 0, "", false, false, "", 2, false},
       "placed: Lamp. no Sim can reach it"},
      {"Sims reach it", {false, "Lamp", {}, false, 0, "", false, false, "", 1, false},
       "placed: Lamp. Sims can reach it"},
      {"its reach cannot be judged", {false, "Lamp", {}, false, 0, "", false, false, "", 0, false}, "placed: Lamp"},
      {"a door with its back to a wall, a chair in the way",
       {false, "Door", {}, true, 1, "Chair", true, false, "", 2, false},
       "placed: Door. Warning: Sims can't use this door, Chair is in the way"},
      {"a door no Sim gets to", {false, "Door", {}, true, 2, "", true, false, "", 2, false},
       "placed: Door. Warning: Sims can't get to this door from the lot's entrance"},
      {"a door Sims walk through", {true, "Door", {true, 0}, true, 0, "", true, false, "", 2, false},
       "bought Door. $0 left. Sims can walk through it"},
      {"a window: neither", {false, "Window", {}, false, 0, "", true, false, "Chair", 2, false}, "placed: Window"},
      {"funds unknown, another one in hand", {true, "Chair", {}, false, 0, "", false, false, "", 0, true},
       "bought Chair. another one in hand, Escape to stop"},
  };
  // The case's description is streamed after the check, so a failure names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(PlacedLine(c.facts), c.line) << c.what;
  EXPECT_EQ(RefusedDropLine("Something is in the way"), "could not place it: Something is in the way");
  // An empty reason from the game falls back to the generic "it does not fit" rather than an empty
  // "could not place it:" line.
  EXPECT_EQ(RefusedDropLine(""), "it does not fit");
  EXPECT_EQ(PickUpRefusedLine("Sims are using it", false), "cannot pick it up. Sims are using it");
  // When the door-or-window flag is set, the Delete hint is appended. With an empty reason, the
  // reason sentence is left out and the hint follows "cannot pick it up." directly.
  EXPECT_EQ(PickUpRefusedLine("", true), "cannot pick it up. Doors and windows cannot be moved: Delete removes it.");
  EXPECT_EQ(PickUpRefusedLine("Sims are using it", true),
            "cannot pick it up. Sims are using it. Doors and windows cannot be moved: Delete removes it.");
}

// A sale is only worded when both funds readings are known and the second is strictly larger. No
// gain, a loss or any unknown reading all give the "thrown away" line.
TEST(PlacedWords, ASaleIsTheGrowthOfTheFundsWorkedOutWide) {
  struct Case {
    const char* what;
    FundsFact before;
    FundsFact after;
    std::string line;
  } cases[] = {
      {"sold", {true, 1000}, {true, 1250}, "sold Lamp for $250, you have $1,250"},
      {"no gain", {true, 1000}, {true, 1000}, "Lamp thrown away"},
      {"less than before", {true, 1000}, {true, 900}, "Lamp thrown away"},
      {"funds unknown before", {false, 0}, {true, 1250}, "Lamp thrown away"},
      {"funds unknown after", {true, 1000}, {false, 0}, "Lamp thrown away"},
      {"a gain beyond the game's range is clamped", {true, -2000000000}, {true, 2000000000},
       "sold Lamp for $2,147,483,647, you have $2,000,000,000"},
  };
  // In the clamp case, 2,000,000,000 minus -2,000,000,000 is 4,000,000,000, which is over INT_MAX,
  // so the sale amount is reported as 2,147,483,647.
  for (const Case& c : cases) EXPECT_EQ(SaleLine("Lamp", c.before, c.after), c.line) << c.what;
  // The difference is the second argument minus the first, worked wide and clamped. INT_MIN minus
  // INT_MAX is -4,294,967,295, which clamps to INT_MIN; -5 to 7 gives 12.
  EXPECT_EQ(FundsDifference(INT_MAX, INT_MIN), INT_MIN);
  EXPECT_EQ(FundsDifference(-5, 7), 12);
}

// Builds facts with only the tile and the direction set, so each case below changes just the
// fields it is about.
FreePositionFacts Free(int32_t x, int32_t y, int32_t direction) {
  FreePositionFacts facts;
  facts.x = x;
  facts.y = y;
  facts.direction = direction;
  return facts;
}

// Directions here read 6 as north, 2 as south, 4 as east and 0 as west. Wall bits read 1 as north,
// 8 as east, 4 as south and 2 as west; the 0x10 bit in the corner mask adds no words.
TEST(FreePositionWords, TheFitRoomWallsFacingDoorWallWhatItFacesAndTheTileInThatOrder) {
  FreePositionFacts corner = Free(5, 2, 6);
  corner.room_said = true;
  corner.current_room = "kitchen";
  corner.wall_mask = 1 | 8 | 0x10;
  FreePositionFacts refused = Free(4, 4, 2);
  // A nonzero code marks the position as refused. The error text then follows "does not fit:", and
  // what it runs into and the away-from-walls phrase come next.
  refused.code = 12;
  refused.error = "Something is in the way";
  refused.runs_into = "Chair, Table";
  refused.away_from_walls = true;
  FreePositionFacts unworded = Free(4, 4, 2);
  // A refused code with no error text from the game falls back to "it does not fit" but still
  // lists what it runs into.
  unworded.code = -1;
  unworded.runs_into = "Chair";
  FreePositionFacts moved = Free(6, 3, 4);
  moved.room_said = true;
  moved.previous_room = "kitchen";
  moved.current_room = "dining room";
  moved.wall_mask = 2 | 4;
  moved.toward = "Table";
  // A copy of the moved facts whose previous room equals the current one: the line names the room
  // once instead of "leaving … entering".
  FreePositionFacts same = moved;
  same.previous_room = "dining room";
  FreePositionFacts door = Free(4, 5, 6);
  door.wall_mask = 4;
  // A door set in a wall adds "in the <side> wall of <room>" and "opening onto <room>" after the
  // facing, using the side from the wall mask.
  door.door_in_wall = true;
  door.door_room = "kitchen";
  door.behind_room = "outside";
  // With no room and a zero wall mask, only the fit, the facing and the tile are spoken.
  FreePositionFacts outdoors = Free(9, 8, 0);
  // Cases hold references to the local facts above, which outlive the array.
  struct Case {
    const char* what;
    const FreePositionFacts& facts;
    std::string text;
  } cases[] = {
      {"walls north and east", corner, "fits, kitchen, walls to the north, east, facing north, tile 5, 2"},
      {"refused, with what it runs into, away from the walls", refused,
       "does not fit: Something is in the way, runs into Chair, Table, away from the walls, facing south, tile 4, 4"},
      {"refused without the game's words", unworded, "it does not fit, runs into Chair, facing south, tile 4, 4"},
      {"into another room", moved,
       "fits, leaving kitchen, entering dining room, walls to the south, west, facing east, toward Table, tile 6, 3"},
      {"the same room again", same, "fits, dining room, walls to the south, west, facing east, toward Table, tile 6, 3"},
      {"a door with its back to the south wall", door,
       "fits, walls to the south, facing north, in the south wall of kitchen, opening onto outside, tile 4, 5"},
      {"outdoors: no wall words at all", outdoors, "fits, facing west, tile 9, 8"},
  };
  for (const Case& c : cases) EXPECT_EQ(FreePositionText(c.facts), c.text) << c.what;
  // Side words always come out in north, east, south, west order, whatever order the bits are
  // combined in.
  EXPECT_EQ(WallSideWords(2 | 4 | 8 | 1), "north, east, south, west");
  // Bits 0x10 and 0x20 name no side, so a mask of only those gives an empty string.
  EXPECT_EQ(WallSideWords(0x30), "");
}

// The spot index is zero-based and spoken one-based: the default index 0 gives "1 of 2", and index
// 1 gives "2 of 2". A single-tile footprint adds no "takes" line.
TEST(SpotWords, TheDetailsOfASpotItsAreaAndTheCountsOfTheRefusals) {
  SpotListFacts one;
  one.has_area = true;
  one.label = "kitchen";
  one.spot_count = 2;
  one.has_spot = true;
  one.spot_phrases = {"away from the walls", "facing south"};
  one.footprint = {{3, 3}};
  one.tile = {3, 3};
  one.use_tile_count = 1;
  one.no_fit = 4;
  one.unreachable = 1;
  SpotListFacts none_used = one;
  none_used.use_tile_count = 0;
  none_used.spot_index = 1;
  SpotListFacts wide = one;
  // The duplicate (3,3) counts once, so this footprint is 2 distinct tiles: x spans 3 to 4 (2 west
  // to east) and y stays 3 (1 north to south). The product line comes first.
  wide.footprint = {{3, 3}, {4, 3}, {3, 3}};
  wide.product_line = "Sofa, $400";
  // Without a spot, the first line carries the failure text, the counts follow, and main_error is
  // spoken as a final "mostly:" line.
  SpotListFacts refused;
  refused.has_area = true;
  refused.label = "kitchen";
  refused.failure = "Something is in the way";
  refused.no_fit = 9;
  refused.main_error = "Something is in the way";
  // The summary line shared by the first three cases; a single unreachable spot still reads "1
  // cannot be reached".
  const std::string counts = "kitchen: 2 good spots; 4 do not fit, 1 cannot be reached to use it, 0 would block a "
                             "door, 0 would leave another object unusable";
  struct Case {
    const char* what;
    const SpotListFacts& facts;
    std::vector<std::string> lines;
  } cases[] = {
      {"used from one tile", one,
       {"1 of 2: kitchen", "away from the walls", "facing south", "tile 3, 3", "used from 1 tile", counts}},
      {"used from no tile", none_used,
       {"2 of 2: kitchen", "away from the walls", "facing south", "tile 3, 3", "used from 0 tiles", counts}},
      {"a product two tiles wide", wide,
       {"Sofa, $400", "1 of 2: kitchen", "away from the walls", "facing south",
        "takes 2 tiles: 2 west to east, 1 north to south", "tile 3, 3", "used from 1 tile", counts}},
      {"an area all refused", refused,
       {"kitchen, no spot: Something is in the way",
        "kitchen: 0 good spots; 9 do not fit, 0 cannot be reached to use it, 0 would block a door, 0 would leave "
        "another object unusable",
        "mostly: Something is in the way"}},
      {"no area", SpotListFacts{}, {}},
  };
  // A default SpotListFacts has no area, and the expected result is no lines at all.
  for (const Case& c : cases) EXPECT_EQ(SpotListLines(c.facts), c.lines) << c.what;
}

TEST(SpotWords, AreaStartAndFootprintLines) {
  // With zero spots, the reason is spoken and the spot text ("ignored") is dropped. The counts 1
  // and 3 show the singular and plural of "spot".
  EXPECT_EQ(AreaLineText("kitchen", 0, "it would block a door", "ignored"), "kitchen, no spot: it would block a door");
  EXPECT_EQ(AreaLineText("kitchen", 1, "", "1 of 1: facing south"), "kitchen, 1 spot. 1 of 1: facing south");
  EXPECT_EQ(AreaLineText("garden", 3, "", "1 of 3: facing west"), "garden, 3 spots. 1 of 3: facing west");
  // SpotLineText takes a zero-based index and a count, so index 2 of 3 reads "3 of 3".
  EXPECT_EQ(SpotLineText(2, 3, "facing west"), "3 of 3: facing west");
  EXPECT_EQ(FootprintText({}), "");
  // The repeated (5,1) counts once, giving 4 distinct tiles: x 5 to 6 and y 1 to 2 make 2 by 2.
  EXPECT_EQ(FootprintText({{5, 1}, {5, 2}, {6, 1}, {6, 2}, {5, 1}}), "takes 4 tiles: 2 west to east, 2 north to south");
  StartFacts start;
  start.opening = "Sofa, $400. ";
  start.has_spot = true;
  start.footprint = "takes 2 tiles: 2 west to east, 1 north to south";
  start.area_line = "kitchen, 1 spot. 1 of 1: facing south";
  // With a spot, the footprint text is followed by ". " and then the area line, all after the
  // opening.
  EXPECT_EQ(StartLine(start),
            "Sofa, $400. takes 2 tiles: 2 west to east, 1 north to south. kitchen, 1 spot. 1 of 1: facing south");
  start.has_spot = false;
  start.reason = "it does not fit";
  // Without a spot, the footprint is dropped and the reason follows "no spot on this floor:".
  EXPECT_EQ(StartLine(start), "Sofa, $400. no spot on this floor: it does not fit");
  EXPECT_EQ(MovingOpening("Lamp", 35), "moving Lamp, sells for $35. ");
  // With no product, there is no purchase opening at all, whatever the funds.
  EXPECT_EQ(PurchaseOpening(nullptr, {true, 10}), "");
}

// The button line and the single product line carry only the first two ratings, while the details
// list all four. Funds of 399 against a price of 400 give "can't afford".
TEST(ProductWordsFromFacts, FourRatingsAndFundsBelowThePrice) {
  CatalogProduct sofa;
  sofa.name = "Sofa";
  sofa.price = 400;
  sofa.motive_ratings[1] = 5;  // comfort
  sofa.motive_ratings[4] = 2;  // energy
  sofa.motive_ratings[5] = 1;  // fun
  sofa.motive_ratings[6] = 3;  // room
  const FundsFact short_of = {true, 399};
  EXPECT_EQ(ProductButtonLineOf(sofa, true, "$400", short_of),
            "Sofa, button, selected, $400, can't afford, comfort 5, energy 2");
  EXPECT_EQ(ProductDetailsOf(sofa, "$400", short_of),
            (std::vector<std::string>{"Sofa, $400, can't afford", "comfort 5", "energy 2", "fun 1", "room 3"}));
  // Funds exactly equal to the price are enough, so no "can't afford" appears.
  EXPECT_EQ(ProductLine(sofa, "$400", FundsFact{true, 400}), "Sofa, $400, comfort 5, energy 2");
  // An unknown funds fact never marks a product as out of reach.
  EXPECT_EQ(ProductLine(sofa, "$400", FundsFact{}), "Sofa, $400, comfort 5, energy 2") << "unlimited funds";
  EXPECT_EQ(PurchaseOpening(&sofa, short_of), "Sofa, $400, can't afford, comfort 5, energy 2. ");
}

// ---- the record ----

PlacementArea AreaWithSpots(size_t spots) {
  // Each spot's x is set to its index, so the record test can tell which spot CurrentSpot
  // returned.
  PlacementArea area;
  for (size_t i = 0; i < spots; ++i) {
    PlacementSpot spot;
    spot.x = static_cast<int32_t>(i);
    area.spots.push_back(spot);
  }
  return area;
}

// CurrentArea and CurrentSpot clamp the stored indices into range and write the clamped value
// back. With areas holding 1, 0 and 4 spots: area 7 becomes 2, area -1 becomes 0, spot 9 in the
// four-spot area becomes 3, and spot -4 becomes 0.
TEST(PlacementRecord, TheCurrentAreaAndSpotAreClampedAndStoredBack) {
  ClearPlacementState();
  PlacementState& p = Placement();
  EXPECT_EQ(p.announced_room, -1);
  EXPECT_EQ(p.thing_index, -1);
  // With no areas, there is nothing to clamp to, so CurrentArea is null and the out-of-range index
  // 5 is left as it was.
  p.area_index = 5;
  EXPECT_EQ(CurrentArea(), nullptr) << "no areas";
  EXPECT_EQ(p.area_index, 5) << "the index kept";
  EXPECT_EQ(CurrentSpot(), nullptr);
  p.areas = {AreaWithSpots(1), AreaWithSpots(0), AreaWithSpots(4)};
  struct Case {
    int32_t area_index;
    int32_t spot_index;
    int32_t area;  // which area is current, and the index stored
    int32_t spot;  // the spot's x; -1 none
    int32_t stored_spot;
  } cases[] = {
      {7, 0, 2, 0, 0},
      {-1, 3, 0, 0, 0},
      {2, 9, 2, 3, 3},
      {2, -4, 2, 0, 0},
      {1, 6, 1, -1, 6},
  };
  for (const Case& c : cases) {
    p.area_index = c.area_index;
    p.spot_index = c.spot_index;
    EXPECT_EQ(CurrentArea(), &p.areas[static_cast<size_t>(c.area)]) << c.area_index;
    EXPECT_EQ(p.area_index, c.area);
    const PlacementSpot* spot = CurrentSpot();
    EXPECT_EQ(spot == nullptr ? -1 : spot->x, c.spot) << c.area_index << "/" << c.spot_index;
    EXPECT_EQ(p.spot_index, c.stored_spot);
  }
  ClearPlacementState();
  EXPECT_TRUE(Placement().areas.empty());
}

// Even facings map to the wall bit behind them: facing 6 (north) gives 4 (south) and facing 0
// (west) gives 8 (east). Odd facings and -1 give no bit.
TEST(PlacementRecord, TheWallBehindEachFacing) {
  const int32_t expected[8] = {8, 0, 1, 0, 2, 0, 4, 0};
  for (int32_t facing = 0; facing < 8; ++facing) EXPECT_EQ(BackWallBit(facing), expected[facing]) << facing;
  EXPECT_EQ(BackWallBit(-1), 0);
}

}  // namespace
