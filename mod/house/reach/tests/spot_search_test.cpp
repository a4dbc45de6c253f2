// The spot search over drawn lots and a scripted fit table, natively; the direct
// search as its oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/house/reach/spot_words.h"
#include "mod/house/reach/tests/spot_search_direct.h"
#include "mod/house/reach/tests/spot_search_support.h"

namespace {

using namespace reach_lots;

// Joins "(x,y)" for each tile with no separator; an empty list gives an empty string.
std::string Tiles(const std::vector<TilePosition>& tiles) {
  std::string text;
  for (const TilePosition& t : tiles) text += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
  return text;
}

// Every field of every area and spot, one line each, for comparing two searches.
std::string Dump(const std::vector<PlacementArea>& areas) {
  // The order of areas and spots is part of the text, so a reordering fails the comparison just as
  // a changed field does.
  std::ostringstream out;
  for (const PlacementArea& a : areas) {
    out << "area " << a.room << " '" << a.label << "' kind " << a.kind << " preferred " << int{a.preferred}
        << " no_fit " << a.no_fit << " main_error " << a.main_error << " unreachable " << a.unreachable
        << " blocks_door " << a.blocks_door << " leaves_unusable " << a.leaves_unusable << " unusable_id "
        << a.unusable_id << "\n";
    for (const PlacementSpot& s : a.spots)
      out << "  spot " << s.x << "," << s.y << " d" << s.direction << " on " << s.on_object << " score " << s.score
          << " fp " << Tiles(s.footprint) << " use " << Tiles(s.use_tiles) << " walls " << s.wall_sides << " next "
          << s.next_to << " facing " << s.facing_object << " meant " << s.meant_for << "/" << int{s.meant_for_taken}
          << " cut " << s.cut_tiles << " wall " << int{s.in_wall} << " " << s.room_front << "/" << s.room_back
          << " first " << int{s.first_door} << " stairs " << int{s.stairs} << " " << s.stairs_up << " "
          << s.stairs_bottom_x << "," << s.stairs_bottom_y << " " << s.stairs_top_x << "," << s.stairs_top_y << "\n";
  }
  return out.str();
}

// Returns the first match in area order, then spot order; nullptr means the tile gave no spot in
// any area.
const PlacementSpot* SpotAt(const std::vector<PlacementArea>& areas, int32_t x, int32_t y) {
  for (const PlacementArea& area : areas)
    for (const PlacementSpot& spot : area.spots)
      if (spot.x == x && spot.y == y) return &spot;
  return nullptr;
}

// The calls capture the game by pointer, so its turns and asked lists fill in during the search,
// and the game must outlive it.
std::vector<PlacementArea> Search(const SpotSearchFacts& facts, FitGame& game) {
  return SearchSpots(facts, game.Calls());
}

// From facing 1, each rotation step must give exactly the listed facings. The game must see those
// turns in that order, followed by one turn back to 1. A step of 0 or a negative step tries the
// start facing alone.
TEST(SpotSearch, TheRotationStepGivesTheFacingsTriedAndTheFacingIsTurnedBack) {
  struct Case {
    int32_t step;
    std::vector<int32_t> facings;
  } cases[] = {
      {0, {1}}, {1, {1, 3, 5, 7}}, {2, {1, 3, 5, 7}}, {3, {1, 4, 7}}, {4, {1, 5}}, {-2, {1}},
  };
  const DrawnLot lot = OpenLot(8);
  for (const Case& c : cases) {
    EXPECT_EQ(SearchFacings(1, c.step), c.facings) << c.step;
    FitGame game;
    game.facing = 1;
    Search(SearchFactsOf(lot, 1, Held(1, c.step)), game);
    std::vector<int32_t> turns = c.facings;
    turns.push_back(1);
    EXPECT_EQ(game.turns, turns) << c.step;
  }
}

// The refused turn to 2 is logged and skipped: no fit question and no spot carries facing 2, yet 4
// and 6 are still tried and the facing returns to 0. The second search refuses the turn back
// itself and checks that this is logged too.
TEST(SpotSearch, AFacingThatCannotBeTakenIsSkippedAndTheFacingStillTurnedBack) {
  CapturedHost host;
  DrawnLot lot = OpenLot(8);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 4, 7, 1);
  FitGame game;
  game.refused_turns = {2};
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, Held(0, 2)), game);
  EXPECT_EQ(game.turns, (std::vector<int32_t>{0, 2, 4, 6, 0}));
  EXPECT_TRUE(LogCapture::Has("placement: cannot turn to 2"));
  for (const auto& [x, y, facing] : game.asked) EXPECT_NE(facing, 2);
  ASSERT_EQ(areas.size(), 1u);
  ASSERT_FALSE(areas[0].spots.empty()) << "the other facings were tried";
  for (const PlacementSpot& spot : areas[0].spots) EXPECT_NE(spot.direction, 2);

  FitGame stuck;
  stuck.refused_turns = {0};
  stuck.facing = 4;
  Search(SearchFactsOf(lot, 1, Held(0, 0)), stuck);
  EXPECT_TRUE(LogCapture::Has("placement: cannot turn back to 0"));
}

// Level 2 of a two-floor lot has no floor tiles and so no room ids: no areas, no fit questions,
// but the final turn back to 3 still happens.
TEST(SpotSearch, AFloorWithoutRoomsFindsNothingAndStillTurnsTheFacingBack) {
  // Upstairs has no floor, so no tile of it belongs to a room.
  const DrawnLot lot = OpenLot(8, true);
  FitGame game;
  game.facing = 3;
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 2, Held(3, 2)), game);
  EXPECT_TRUE(areas.empty());
  EXPECT_TRUE(game.asked.empty());
  ASSERT_FALSE(game.turns.empty());
  EXPECT_EQ(game.turns.back(), 3);
  EXPECT_EQ(game.facing, 3);
}

// A pocket of `pocket` tiles along the north row, closed but for its mouth east of
// it; the mouth has a wall on its east side.
DrawnLot Pocket(int32_t pocket) {
  // The pocket walls lie on level 1, and the entrance on the bottom edge seeds the reachable lot.
  DrawnLot lot = OpenLot(10);
  for (int32_t x = 1; x <= pocket; ++x) AddWall(lot, 1, x, 1, 2);
  AddWall(lot, 1, pocket + 1, 1, 4);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 8, 1);
  FindDrawnRooms(lot);
  return lot;
}

// Placed at the pocket's mouth and facing 2, the object shuts the pocket. Four tiles cut score 2 -
// 15*4 = -58 and the spot stays listed; five tiles refuse it, and the area counts one unreachable
// try, which the failure text reports.
TEST(SpotSearch, CuttingOffFourTilesCostsSixtyAndFiveRefusesTheSpot) {
  const DrawnLot four = Pocket(4);
  FitGame game;
  game.OnlyAt({{5, 1, 2}});
  std::vector<PlacementArea> areas = Search(SearchFactsOf(four, 1, Held(2)), game);
  ASSERT_EQ(areas.size(), 1u);
  ASSERT_EQ(areas[0].spots.size(), 1u);
  const PlacementSpot& spot = areas[0].spots[0];
  EXPECT_EQ(spot.cut_tiles, 4);
  EXPECT_EQ(spot.wall_sides, kWalledSide) << "the wall east of the mouth";
  EXPECT_EQ(spot.score, 2 - 60) << "one use tile, no wall behind, four tiles cut off";
  EXPECT_EQ(areas[0].unreachable, 0);

  const DrawnLot five = Pocket(5);
  FitGame again;
  again.OnlyAt({{6, 1, 2}});
  areas = Search(SearchFactsOf(five, 1, Held(2)), again);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(areas[0].spots.empty());
  EXPECT_EQ(areas[0].unreachable, 1);
  EXPECT_EQ(PlacementFailureText(areas[0]), "no Sim could get to it");
}

// Each tile of the two-tile object alone would leave a way in; together they close the pocket of
// 2*width tiles. Width 2 cuts 4 and is listed; width 3 cuts 6 and is refused. The real search must
// also match the direct form field for field.
TEST(SpotSearch, ATwoTileThingAcrossATwoWideMouthCutsOffWhatNeitherTileWouldAlone) {
  // A pocket of tiles (1..width, 1..2), walled to the south and open to the east; the
  // held thing stands across its mouth, two tiles from north to south, used from the
  // east.
  struct Case {
    int32_t width;
    bool listed;
  } cases[] = {{2, true}, {3, false}};
  for (const Case& c : cases) {
    DrawnLot lot = OpenLot(10);
    for (int32_t x = 1; x <= c.width + 1; ++x) AddWall(lot, 1, x, 2, 2);
    lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
    FindDrawnRooms(lot);
    FitGame game;
    game.parts = [](int32_t) {
      std::vector<FootprintPart> parts(2);
      parts[0].slots.push_back({0, 0, 0x01, 32, 0});
      parts[1].offset = {0, 1};
      return parts;
    };
    game.OnlyAt({{c.width + 1, 1, 4}});
    // Copied before the search, so the direct form starts from the same fit table with empty asked
    // and turns lists.
    FitGame direct_game = game;
    const SpotSearchFacts facts = SearchFactsOf(lot, 1, Held(4));
    const std::vector<PlacementArea> areas = Search(facts, game);
    EXPECT_EQ(Dump(areas), Dump(direct_search::DirectSearch(facts, direct_game.Calls()))) << c.width;
    ASSERT_EQ(areas.size(), 1u);
    const PlacementSpot* spot = SpotAt(areas, c.width + 1, 1);
    ASSERT_EQ(spot != nullptr, c.listed) << c.width;
    if (spot != nullptr) {
      EXPECT_EQ(spot->cut_tiles, 2 * c.width);
    }
    EXPECT_EQ(areas[0].unreachable, c.listed ? 0 : 1) << c.width;
  }
}

// Garden; room A (3..5, 4..6) without a door; rooms B (3..5, 8..10) and C (6..8,
// 8..10) side by side, each with a door in its south wall.
DrawnLot Rooms() {
  DrawnLot lot = OpenLot(14);
  WallAround(lot, 1, 3, 4, 5, 6);
  WallAround(lot, 1, 3, 8, 5, 10);
  WallAround(lot, 1, 6, 8, 8, 10);
  lot.Add(Made(DrawnKind::kDoor, "Door", 2), 4, 10, 1);
  lot.Add(Made(DrawnKind::kDoor, "Door", 2), 7, 10, 1);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 6, 13, 1);
  FindDrawnRooms(lot);
  return lot;
}

// 120 is a first door's 100 plus 20 for differing rooms. Rooms B and C already have doors, so a
// door between them scores 20, like a window. An outdoor front with an indoor back is dropped, and
// the zero total checks that the drop is not counted as a failure.
TEST(SpotSearch, DoorsInWallsBetweenTheirRooms) {
  const DrawnLot lot = Rooms();
  const int32_t garden = RoomAt(lot, 0, 0);
  const int32_t room_a = RoomAt(lot, 4, 5);
  const int32_t room_b = RoomAt(lot, 4, 9);
  const int32_t room_c = RoomAt(lot, 7, 9);
  struct Case {
    const char* what;
    bool door;
    int32_t x, y, facing;
    bool listed;
    int32_t score, front, back;
  } cases[] = {
      {"outdoor front, indoor back: dropped", true, 4, 3, 6, false, 0, 0, 0},
      {"the same wall from inside: a first door", true, 4, 4, 2, true, 120, room_a, garden},
      {"between two rooms with doors", true, 5, 9, 0, true, 20, room_b, room_c},
      {"a window between two rooms", false, 5, 9, 0, true, 20, room_b, room_c},
  };
  for (const Case& c : cases) {
    HeldFacts held = Held(c.facing, 0, false);
    held.portal = true;
    held.door = c.door;
    FitGame game;
    // Used from two tiles out on either side: the tile across its wall is no step
    // away, since the held door is not in the grid.
    game.parts = OnePart(0x11, 64);
    game.OnlyAt({{c.x, c.y, c.facing}});
    const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, held), game);
    const PlacementSpot* spot = SpotAt(areas, c.x, c.y);
    ASSERT_EQ(spot != nullptr, c.listed) << c.what;
    int32_t counted = 0;
    for (const PlacementArea& area : areas) counted += area.unreachable + area.blocks_door + area.leaves_unusable;
    EXPECT_EQ(counted, 0) << c.what << ": counted nowhere";
    if (spot == nullptr) continue;
    EXPECT_EQ(spot->in_wall, 1) << c.what;
    EXPECT_EQ(spot->score, c.score) << c.what;
    EXPECT_EQ(spot->room_front, c.front) << c.what;
    EXPECT_EQ(spot->room_back, c.back) << c.what;
    for (const PlacementArea& area : areas) {
      if (area.room != c.front) continue;
      // For a door, preferred follows first_door; for a window the case expects room B to read as
      // not outside, hence 1.
      EXPECT_EQ(area.preferred, c.door ? spot->first_door : 1) << c.what;
    }
  }
}

// The messages give the outdoor cut the test pins down: tiles 8 from the Sim or 5 from the room
// are asked, while tiles 9 from the Sim and 6 from the room are not. Inside a room every tile is
// asked.
TEST(SpotSearch, OutdoorsOnlyTilesNearTheReferenceOrARoomAreTried) {
  DrawnLot lot = OpenLot(24);
  WallAround(lot, 1, 2, 2, 5, 5);
  DrawnThing sim = Made(DrawnKind::kPerson, "Bob", 0);
  sim.selected = true;
  lot.Add(sim, 2, 11, 1);
  FindDrawnRooms(lot);
  FitGame game;
  Search(SearchFactsOf(lot, 1, Held()), game);
  EXPECT_FALSE(game.Asked(11, 11)) << "9 from the Sim, 6 from the room";
  EXPECT_FALSE(game.Asked(11, 10)) << "9 from the Sim, 6 from the room";
  EXPECT_TRUE(game.Asked(10, 10)) << "5 from the room";
  EXPECT_TRUE(game.Asked(10, 11)) << "8 from the Sim";
  EXPECT_TRUE(game.Asked(3, 3)) << "inside the room, every tile";
}

// The selected Sim is upstairs, so the reference is the centre (12,12). Tiles 8 away in x or y are
// asked and tiles 9 away are not, and with equal scores the centre comes first. A remembered
// origin at (5,6) then moves the reference, and its tile leads.
TEST(SpotSearch, WithoutAnOriginOrASimOnTheFloorTheLotsCentreIsTheReference) {
  DrawnLot lot = OpenLot(24, true);
  DrawnThing sim = Made(DrawnKind::kPerson, "Bob", 0);
  sim.selected = true;
  lot.Add(sim, 2, 2, 2);  // upstairs
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 12, 23, 1);
  FitGame game;
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, Held()), game);
  EXPECT_TRUE(game.Asked(4, 12) && game.Asked(20, 20) && game.Asked(12, 4));
  EXPECT_FALSE(game.Asked(3, 12) || game.Asked(21, 12) || game.Asked(12, 21));
  ASSERT_FALSE(areas.empty() || areas[0].spots.empty());
  EXPECT_EQ(areas[0].spots[0].x, 12);
  EXPECT_EQ(areas[0].spots[0].y, 12) << "equal scores: the nearest to the centre first";

  // A remembered origin of a moved object on this floor comes first.
  SpotSearchFacts moved = SearchFactsOf(lot, 1, Held());
  moved.held.moving = true;
  moved.remembered = true;
  moved.origin = {5, 6};
  FitGame again;
  const std::vector<PlacementArea> from_origin = Search(moved, again);
  EXPECT_EQ(from_origin[0].spots[0].x, 5);
  EXPECT_EQ(from_origin[0].spots[0].y, 6);
}

// Higher score wins over distance, so better comes first; its unset y prints as 0. near and
// near_too are both 1 from (10,10) and keep their input order, and far, at 3, comes last.
TEST(SpotOrders, EqualScoresGoNearestFirstThenInTheOrderFound) {
  const TilePosition reference{10, 10};
  PlacementSpot far, near, near_too, better;
  far.x = 13;
  far.y = 10;
  near.x = 9;
  near.y = 10;
  near_too.x = 11;
  near_too.y = 10;
  better.x = 20;
  better.score = 1;
  std::vector<PlacementSpot> spots = {far, near, near_too, better};
  std::stable_sort(spots.begin(), spots.end(),
                   [&](const PlacementSpot& a, const PlacementSpot& b) { return SpotOrder(a, b, reference); });
  EXPECT_EQ(Tiles({{spots[0].x, spots[0].y}, {spots[1].x, spots[1].y}, {spots[2].x, spots[2].y},
                   {spots[3].x, spots[3].y}}),
            "(20,0)(9,10)(11,10)(13,10)");
}

// With room flags 0x01, preferred-with-spots comes first, then the room, the garden, and the empty
// preferred area. Flags 0x10 and a moved thing both put the garden before the room. An area
// without spots measures 1e9, and room_far's spot at (9,0) is 4 from (9,4).
TEST(SpotOrders, AreasWithSpotsFirstThenPreferredThenIndoorsUnlessMeantForOutside) {
  const TilePosition reference{0, 0};
  auto area = [](int32_t room, int32_t kind, bool preferred, int32_t spot_x) {
    PlacementArea a;
    a.room = room;
    a.kind = kind;
    a.preferred = preferred ? 1 : 0;
    if (spot_x >= 0) {
      PlacementSpot spot;
      spot.x = spot_x;
      a.spots.push_back(spot);
    }
    return a;
  };
  const PlacementArea empty_preferred = area(1, kMsgKitchen, true, -1);
  const PlacementArea garden_near = area(2, kMsgOutside, false, 1);
  const PlacementArea room_far = area(3, kMsgRoom, false, 9);
  const PlacementArea preferred_far = area(4, kMsgRoom, true, 20);
  struct Case {
    const char* what;
    uint16_t room_flags;
    bool moving;
    std::vector<int32_t> order;
  } cases[] = {
      {"a purchase", 0x01, false, {4, 3, 2, 1}},
      {"a purchase meant for outside", 0x10, false, {4, 2, 3, 1}},
      {"a moved thing", 0x01, true, {4, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<PlacementArea> areas = {empty_preferred, garden_near, room_far, preferred_far};
    std::stable_sort(areas.begin(), areas.end(), [&](const PlacementArea& a, const PlacementArea& b) {
      return AreaOrder(a, b, c.room_flags, c.moving, reference);
    });
    std::vector<int32_t> rooms;
    for (const PlacementArea& a : areas) rooms.push_back(a.room);
    EXPECT_EQ(rooms, c.order) << c.what;
  }
  EXPECT_EQ(NearestSpotDistance(empty_preferred, reference), 1e9);
  EXPECT_DOUBLE_EQ(NearestSpotDistance(room_far, {9, 4}), 4.0);
}

// A desk with a computer on it that a chair already faces (used from the south and
// the west), and a desk with a free computer (used from the south).
DrawnLot Desks() {
  // Desk A's computer has slot directions 0x05 at distance 32, and the chair at (3,4) with facing
  // 6 is the seat that already faces it; desk B's computer has no slots.
  DrawnLot lot = OpenLot(12);
  const int32_t desk_a = lot.Add(Made(DrawnKind::kThing, "Desk", 2, 0x02), 3, 3, 1);
  DrawnThing computer_a = Made(DrawnKind::kThing, "Computer", 2, 0x08);
  computer_a.rests_on = desk_a;
  computer_a.slots = {{0, 0, 0x05, 32, 0}};
  lot.Add(computer_a, 3, 3, 1);
  lot.Add(Made(DrawnKind::kThing, "Chair", 6, 0x01), 3, 4, 1);
  const int32_t desk_b = lot.Add(Made(DrawnKind::kThing, "Desk", 2, 0x02), 8, 3, 1);
  DrawnThing computer_b = Made(DrawnKind::kThing, "Computer", 2, 0x08);
  computer_b.rests_on = desk_b;
  lot.Add(computer_b, 8, 3, 1);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 6, 11, 1);
  FindDrawnRooms(lot);
  return lot;
}

// The held seat, facing 4 with step 2, is used from behind. Scores: the taken computer gets 2 + 15
// + 40 + 5 = 62, and the free one 2 + 60 + 40 = 102.
TEST(SpotSearch, ASeatFacingASitDownThingIsMeantForItLessSoWhenASeatAlreadyFacesIt) {
  const DrawnLot lot = Desks();
  HeldFacts held = Held(4, 2);
  held.traits.function_flags = 0x01;
  FitGame game;
  game.parts = OnePart(0x10, 32);  // used from behind
  game.OnlyAt({{2, 3, 4}, {8, 4, 6}});
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, held), game);
  const PlacementSpot* taken = SpotAt(areas, 2, 3);
  const PlacementSpot* free = SpotAt(areas, 8, 4);
  ASSERT_TRUE(taken != nullptr && free != nullptr);
  EXPECT_EQ(taken->meant_for, IdAt(lot, 3, 3) + 1) << "the computer on the first desk";
  EXPECT_EQ(taken->meant_for_taken, 1);
  // One use tile 2, meant for a taken thing 15, facing a desk 40, beside a chair 5.
  EXPECT_EQ(taken->score, 2 + 15 + 40 + 5);
  EXPECT_EQ(free->meant_for, IdAt(lot, 8, 3) + 1);
  EXPECT_EQ(free->meant_for_taken, 0);
  EXPECT_EQ(free->score, 2 + 60 + 40);
  EXPECT_EQ(areas[0].preferred, 1) << "a purchased seat with a free thing to serve";
  EXPECT_EQ(areas[0].leaves_unusable, 0) << "the computer's only free tile is the seat's";
}

// Code 7 on every tile refuses plain spots, so only the counter's slot spot remains, added in the
// first facing only. It has direction -1 and score 10, and its use tiles skip the walled north
// side.
TEST(SpotSearch, AThingWithAFreeSlotTakesTheHeldObjectUsedFromBesideIt) {
  DrawnLot lot = OpenLot(10);
  const int32_t counter = lot.Add(Made(DrawnKind::kThing, "Counter", 2, 0x02), 4, 4, 1);
  AddWall(lot, 1, 4, 4, 6);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  FindDrawnRooms(lot);
  FitGame game;
  game.default_code = 7;
  game.slots[counter] = 1;
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, Held(2, 2)), game);
  ASSERT_EQ(areas.size(), 1u);
  ASSERT_EQ(areas[0].spots.size(), 1u) << "slot spots in the first facing only";
  const PlacementSpot& spot = areas[0].spots[0];
  EXPECT_EQ(spot.direction, -1);
  EXPECT_EQ(spot.on_object, counter);
  EXPECT_EQ(spot.next_to, counter);
  EXPECT_EQ(spot.score, 10);
  EXPECT_EQ(Tiles(spot.use_tiles), "(3,4)(4,5)(5,4)") << "not through the wall to the north";
}

// Code -1 on all 36 inner tiles of an 8-wide lot, with one facing tried, makes -1 the reason.
// Codes 5 and 3 at 18 each tie, and the smaller wins. Turning four 3s into 200 gives 18, 14 and 4
// (as 63), so 5 wins. An empty tally gives 0.
TEST(SpotSearch, TheRefusalMostOftenGivenIsTheReason) {
  const DrawnLot lot = OpenLot(8);
  FitGame unasked;
  unasked.default_code = -1;
  std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, Held()), unasked);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].main_error, -1);
  EXPECT_EQ(areas[0].no_fit, 36);
  EXPECT_EQ(PlacementFailureText(areas[0]), "it does not fit");

  // Codes 5 and 3 on half the tiles each; then 200 (tallied as 63) on four of the 3s.
  FitGame tie;
  for (int32_t x = 1; x <= 6; ++x)
    for (int32_t y = 1; y <= 6; ++y) tie.codes[{x, y, 2}] = x <= 3 ? 5 : 3;
  areas = Search(SearchFactsOf(lot, 1, Held()), tie);
  EXPECT_EQ(areas[0].main_error, 3) << "a tie: the smaller code";
  for (const auto& [x, y] : {std::pair{4, 1}, std::pair{5, 1}, std::pair{6, 1}, std::pair{4, 2}})
    tie.codes[{x, y, 2}] = 200;
  areas = Search(SearchFactsOf(lot, 1, Held()), tie);
  EXPECT_EQ(areas[0].main_error, 5) << "18 of 5, 14 of 3, 4 of 63";
  EXPECT_EQ(MainError({}), 0);
}

// The rider faces (6 + 2) & 7 = 0 when the held object faces 2. At (1,3) that leaves it no usable
// access tile, so the spot is counted unreachable once; (3,3) is kept.
TEST(SpotSearch, AThingRidingOnTheHeldOneMustStayUsable) {
  DrawnLot lot = OpenLot(8);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 4, 7, 1);
  SpotSearchFacts facts = SearchFactsOf(lot, 1, Held(2));
  Rider rider;
  rider.object = 0x7E000000u;
  rider.turn = 6;  // it faces west when the held object faces south
  rider.parts.resize(1);
  facts.riders = {rider};
  FitGame game;
  game.OnlyAt({{1, 3, 2}, {3, 3, 2}});
  const std::vector<PlacementArea> areas = Search(facts, game);
  EXPECT_EQ(SpotAt(areas, 1, 3), nullptr) << "the rider would face the lot's edge";
  EXPECT_NE(SpotAt(areas, 3, 3), nullptr);
  EXPECT_EQ(areas[0].unreachable, 1);
}

// The stairs face 6 over (4,5) and (4,4). Positions are packed as x*100 + y. With no floor above,
// stairs_up is -1 and the bottom is the spot's tile, 405. A landing ahead at (4,3) gives up 6, top
// 403, bottom 405. A landing behind at (4,6) reverses them: up 2, top 406, bottom 404. A spot
// without a footprint keeps its own tile, 203, as bottom.
TEST(SpotSearch, StairsReachTheFloorAboveAheadOrBehind) {
  const int32_t size = 10;
  std::vector<uint8_t> above(static_cast<size_t>(size * size), 0);
  auto floor_above = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < size && y < size && above[static_cast<size_t>(x + y * size)] != 0;
  };
  PlacementSpot spot;
  spot.x = 4;
  spot.y = 5;
  spot.direction = 6;
  spot.footprint = {{4, 5}, {4, 4}};
  StairsLandingOn(spot, floor_above, size);
  EXPECT_EQ(spot.stairs, 1);
  EXPECT_EQ(spot.stairs_up, -1) << "no floor above either end";
  EXPECT_EQ(spot.stairs_bottom_x * 100 + spot.stairs_bottom_y, 405);

  above[static_cast<size_t>(4 + 3 * size)] = 1;  // a landing north of the stairs
  StairsLandingOn(spot, floor_above, size);
  EXPECT_EQ(spot.stairs_up, 6);
  EXPECT_EQ(spot.stairs_top_x * 100 + spot.stairs_top_y, 403);
  EXPECT_EQ(spot.stairs_bottom_x * 100 + spot.stairs_bottom_y, 405);

  above.assign(above.size(), 0);
  above[static_cast<size_t>(4 + 6 * size)] = 1;  // a landing behind them
  PlacementSpot back = spot;
  back.stairs_up = -1;
  StairsLandingOn(back, floor_above, size);
  EXPECT_EQ(back.stairs_up, 2);
  EXPECT_EQ(back.stairs_top_x * 100 + back.stairs_top_y, 406);
  EXPECT_EQ(back.stairs_bottom_x * 100 + back.stairs_bottom_y, 404);

  PlacementSpot bare;
  bare.x = 2;
  bare.y = 3;
  StairsLandingOn(bare, floor_above, size);
  EXPECT_EQ(bare.stairs_up, -1);
  EXPECT_EQ(bare.stairs_bottom_x * 100 + bare.stairs_bottom_y, 203);
}

// The stairs at (4,4) reach the floor set above at (4,3). The spot at (4,1) is not set in a wall,
// so it is listed even though its use tile lies off the walkable lot.
TEST(SpotSearch, FreeStandingStairsNeedNoUseTile) {
  DrawnLot lot = OpenLot(10, true);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  lot.Floor(2).floors[lot.Cell(4, 3)] = 1;
  HeldFacts held = Held(6, 0, false);
  held.portal = true;
  held.door = true;
  FitGame game;
  game.OnlyAt({{4, 4, 6}, {4, 1, 6}});
  const std::vector<PlacementArea> areas = Search(SearchFactsOf(lot, 1, held), game);
  const PlacementSpot* stairs = SpotAt(areas, 4, 4);
  ASSERT_NE(stairs, nullptr);
  EXPECT_EQ(stairs->stairs_up, 6);
  EXPECT_EQ(stairs->stairs_top_x * 100 + stairs->stairs_top_y, 403);
  const PlacementSpot* edge = SpotAt(areas, 4, 1);
  ASSERT_NE(edge, nullptr) << "its use tile is off the walkable lot, yet it stands free";
  EXPECT_TRUE(edge->use_tiles.empty());
}

// ---- the search against its direct form ----

uint32_t Mix(uint32_t a, uint32_t b) {
  // A deterministic hash of seed and key, so two games built apart get identical fit codes and
  // slot counts without sharing a generator.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  return h * 0x85EBCA6Bu;
}

struct RandomCase {
  DrawnLot lot;
  SpotSearchFacts facts;
  uint32_t seed = 0;
  bool two_tiles = false;
};

// The sequence of random() calls fixes each case, so the same generator state rebuilds the same
// lot and held facts. Lots are 8..14 wide, with an upper floor one time in four, up to three
// walled rooms (doors and wall gaps optional), up to 14 things, and an entrance four times in
// five.
RandomCase MakeRandomCase(std::mt19937& random, bool two_tiles, bool blocks) {
  RandomCase c;
  c.seed = random();
  c.two_tiles = two_tiles;
  const int32_t size = 8 + static_cast<int32_t>(random() % 7);
  DrawnLot lot = OpenLot(size, random() % 4 == 0);
  auto any = [&](int32_t low, int32_t high) { return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1)); };
  for (int r = any(0, 3); r > 0; --r) {
    const int32_t x0 = any(1, size - 4);
    const int32_t y0 = any(1, size - 4);
    const int32_t x1 = std::min(size - 2, x0 + any(1, 4));
    const int32_t y1 = std::min(size - 2, y0 + any(1, 4));
    WallAround(lot, 1, x0, y0, x1, y1);
    if (random() % 3 != 0) lot.Add(Made(DrawnKind::kDoor, "Door", 2), any(x0, x1), y1, 1);
    if (random() % 3 == 0) {
      const int32_t gap = any(y0, y1);
      // The gap clears bit 0x02 on the room's edge tile and bit 0x08 on its west neighbour, when
      // there is one, so the opening is cleared from both tiles.
      lot.Floor(1).walls[lot.Cell(x0, gap)] &= ~0x02u;
      if (x0 > 0) lot.Floor(1).walls[lot.Cell(x0 - 1, gap)] &= ~0x08u;
    }
  }
  std::vector<int32_t> surfaces;
  for (int i = any(0, 14); i > 0; --i) {
    const int32_t x = any(1, size - 2);
    const int32_t y = any(1, size - 2);
    const int32_t facing = any(0, 3) * 2;
    switch (random() % 8) {
      case 0: {
        DrawnThing sim = Made(DrawnKind::kPerson, "Sim", 0);
        sim.selected = random() % 2 == 0;
        lot.Add(sim, x, y, 1);
        break;
      }
      case 1: lot.Add(Made(DrawnKind::kStairs, "Stairs", facing), x, y, 1); break;
      case 2: lot.Add(Made(DrawnKind::kThing, "Rug", facing, 0x20, false), x, y, 1); break;
      case 3: lot.Add(Made(DrawnKind::kThing, "Chair", facing, 0x01), x, y, 1); break;
      case 4: {
        DrawnThing bench = Made(DrawnKind::kThing, "Bench", facing, 0x02);
        bench.slots = {{0, 0, static_cast<uint32_t>(random() % 2 == 0 ? 0x11 : 0x05), 32, 0}};
        if (random() % 3 == 0) bench.parts = {{facing == 2 || facing == 6 ? 1 : 0, facing == 0 || facing == 4 ? 1 : 0}};
        surfaces.push_back(lot.Add(bench, x, y, 1));
        break;
      }
      case 5:
        if (!surfaces.empty()) {
          DrawnThing computer = Made(DrawnKind::kThing, "Computer", facing, 0x08);
          computer.rests_on = surfaces.back();
          const DrawnThing* under = lot.ThingWithId(surfaces.back());
          lot.Add(computer, under->x, under->y, 1);
        }
        break;
      default: lot.Add(Made(DrawnKind::kThing, "Table", facing, static_cast<uint16_t>(1u << any(0, 6))), x, y, 1);
    }
  }
  if (random() % 5 != 0) lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), any(1, size - 2), size - 1, 1);
  // Filling the north half of level 2 gives stairs spots a floor above to land on.
  if (lot.floors.size() > 1)
    for (int32_t y = 1; y < size / 2; ++y)
      for (int32_t x = 1; x < size - 1; ++x) lot.Floor(2).floors[lot.Cell(x, y)] = 1;
  FindDrawnRooms(lot);

  // The held facing is any of 0..7 one time in six, else even; the rotation step runs from -1 to
  // 4, so a negative step is covered as well.
  HeldFacts held = Held(random() % 6 == 0 ? any(0, 7) : any(0, 3) * 2, any(-1, 4), blocks);
  held.traits.function_flags = static_cast<uint16_t>(random() % 3 == 0 ? 0x01 : 1u << any(1, 6));
  held.traits.room_flags = static_cast<uint16_t>(random() % 4 == 0 ? 0x10 : 1u << any(0, 5));
  const int32_t slot_kinds[4] = {0, 0x01, 0x08, 0x02};
  held.traits.slot_directions = slot_kinds[random() % 4];
  if (random() % 6 == 0) {
    held.portal = true;
    held.door = random() % 3 != 0;
  }
  held.moving = random() % 2 == 0;
  held.tile = {any(0, size - 1), any(0, size - 1)};
  c.facts = SearchFactsOf(lot, 1, held);
  if (held.moving && random() % 2 == 0) {
    c.facts.remembered = true;
    c.facts.origin = {any(0, size - 1), any(0, size - 1)};
  }
  if (held.moving && random() % 4 == 0) {
    Rider rider;
    rider.object = 0x7E000000u;
    rider.turn = any(0, 7);
    rider.parts.resize(1);
    c.facts.riders.push_back(rider);
  }
  c.lot = std::move(lot);
  return c;
}

// Of 20 rolls, 13 fit, two each refuse with 3, 5 and 70 (tallied as 63), and one with -1. The key
// (x*64 + y)*8 + facing stays distinct on these lots, which are under 64 wide. Each thing gets
// 0..2 free slots.
FitGame RandomGame(const RandomCase& c) {
  FitGame game;
  game.facing = c.facts.held.facing;
  if (c.two_tiles) game.parts = TwoTileParts;
  const uint32_t seed = c.seed;
  for (int32_t y = 0; y < c.lot.size; ++y)
    for (int32_t x = 0; x < c.lot.size; ++x)
      for (int32_t facing = 0; facing < 8; ++facing) {
        const uint32_t roll = Mix(seed, static_cast<uint32_t>((x * 64 + y) * 8 + facing)) % 20;
        game.codes[{x, y, facing}] = roll < 13 ? 0 : roll < 15 ? 3 : roll < 17 ? 5 : roll < 19 ? 70 : -1;
      }
  for (const DrawnThing& thing : c.lot.things) game.slots[thing.id] = static_cast<int32_t>(Mix(seed, thing.id) % 3);
  return game;
}

TEST(SpotSearchAgainstDirect, TwoHundredRandomLotsGiveTheSameAreasSpotsAndCounts) {
  std::mt19937 random(20240611);
  int with_spots = 0;
  // Odd rounds use the two-tile held object. Blocking holds in rounds where round % 4 < 2, plus
  // multiples of 7.
  for (int round = 0; round < 200; ++round) {
    const bool two_tiles = round % 2 == 1;
    const bool blocks = round % 4 < 2 || round % 7 == 0;
    const RandomCase c = MakeRandomCase(random, two_tiles, blocks);
    // Two games built from the same case, so each records its own turns and asked tiles, and the
    // turn sequences can be compared.
    FitGame fast_game = RandomGame(c);
    FitGame direct_game = RandomGame(c);
    const std::vector<PlacementArea> fast = SearchSpots(c.facts, fast_game.Calls());
    const std::vector<PlacementArea> direct = direct_search::DirectSearch(c.facts, direct_game.Calls());
    ASSERT_EQ(Dump(fast), Dump(direct)) << "round " << round;
    EXPECT_EQ(fast_game.turns, direct_game.turns) << "round " << round;
    for (const PlacementArea& area : fast) with_spots += !area.spots.empty();
  }
  // More than 200 areas with spots across 200 lots shows the cases were not all empty, which would
  // make the comparison pass trivially.
  EXPECT_GT(with_spots, 200) << "the lots leave room for spots";
}

// With fit refused only on tiles holding a thing, most tiles are tried. The flood cell-visit
// counter is reset before each search, and the real search must visit at most a tenth of the
// direct form's cells while giving the same dump.
TEST(SpotSearchAgainstDirect, OneSearchOnTheBenchmarkHouseFloodsUnderATenthOfTheDirectForm) {
  // One facing: the direct form floods the whole lot for each of some 2,500 tries.
  const DrawnLot lot = BenchHouse();
  SpotSearchFacts facts = SearchFactsOf(lot, 1, Held(0, 0));
  FitGame game;
  for (const DrawnThing& thing : lot.things)
    if (thing.level == 1) game.codes[{thing.x, thing.y, 0}] = 7;
  FitGame direct_game = game;

  ResetFloodCellVisits();
  const std::vector<PlacementArea> fast = SearchSpots(facts, game.Calls());
  const uint64_t fast_visits = FloodCellVisits();
  ResetFloodCellVisits();
  const std::vector<PlacementArea> direct = direct_search::DirectSearch(facts, direct_game.Calls());
  const uint64_t direct_visits = FloodCellVisits();
  EXPECT_EQ(Dump(fast), Dump(direct));
  EXPECT_GT(direct_visits, 1000000u) << "the direct form floods the lot for every fitting try";
  EXPECT_GT(fast_visits, 0u);
  EXPECT_LE(fast_visits * 10, direct_visits) << fast_visits << " cell visits against " << direct_visits;
}

}  // namespace
