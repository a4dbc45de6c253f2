// The reach checks, the spot search and the spot words over the fake game: drawn
// lots put into the fake lot, objects and buy mode, read back by the real readers.
// Included by the native test program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

#include "fakegame/drawn_lot.h"
#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/model_neighbours.h"
#include "mod/house/house_services.h"
#include "mod/house/reach/reach_grid.h"
#include "mod/house/reach/spot_search.h"
#include "mod/house/reach/spot_words.h"
#include "mod/house/reach/tests/reach_lots.h"
#include "mod/house/tests/drawn_lot_game.h"

namespace reach_game_cases {

using namespace reach_lots;

// Sim names by id, read by the neighbour-name hook that SetUp installs; each test starts with the
// map empty.
inline std::map<int32_t, std::string> g_sim_names;

// Tiles as runs of (x,y) with no separator; an empty list gives an empty string.
inline std::string TilesText(const std::vector<TilePosition>& tiles) {
  std::string text;
  for (const TilePosition& t : tiles) text += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + ")";
  return text;
}

// Writes floor facts as text, so a mismatch between the reader and the drawn lot shows as a
// readable difference. Walls are listed by cell index, and only where nonzero.
inline std::string FactsText(const FloorFacts& facts) {
  std::ostringstream out;
  out << "size " << facts.size << " level " << facts.level << "\n";
  for (size_t c = 0; c < facts.walls.size(); ++c)
    if (facts.walls[c] != 0) out << "wall " << c << " " << facts.walls[c] << "\n";
  // Rooms go on one line, with spaces between them and a newline after the last; with no rooms
  // nothing is printed, not even the newline.
  for (size_t c = 0; c < facts.rooms.size(); ++c) out << facts.rooms[c] << (c + 1 == facts.rooms.size() ? "\n" : " ");
  // int{} prints each floor entry as a number, with all the digits run together on one line.
  for (size_t c = 0; c < facts.floors.size(); ++c) out << int{facts.floors[c]};
  out << "\n";
  for (const PlacedFact& p : facts.placed)
    out << "placed " << p.id << " " << p.x << "," << p.y << " role " << static_cast<int>(p.role) << " facing "
        << p.facing << " entry " << p.lot_entry << "\n";
  out << "persons " << TilesText(facts.persons) << "\n";
  return out.str();
}

// One line per thing with every field the reader fills, so a difference in any field fails the
// comparison.
inline std::string ThingsText(const std::vector<LotThing>& things) {
  std::ostringstream out;
  for (const LotThing& t : things)
    out << "thing " << t.info.id << " at " << t.tile.x << "," << t.tile.y << " level " << t.info.level << " room "
        << t.info.room << " person " << t.info.is_person << " flags " << t.info.function_flags << "/"
        << t.info.room_flags << " facing " << t.facing << " portal " << t.portal << " lead flags "
        << t.lead_function_flags << " on " << t.resting_on << " '" << t.definition_name << "' fp "
        << TilesText(t.footprint) << " use " << TilesText(t.use_tiles) << "\n";
  return out.str();
}

// A drawn-lot fixture with a fake buy mode, for tests that hold an object in the move tool.
class ReachGame : public DrawnLotGame {
 protected:
  void SetUp() override {
    // ASSERT_NO_FATAL_FAILURE stops this set-up when the base set-up failed, before the hook below
    // is installed.
    ASSERT_NO_FATAL_FAILURE(DrawnLotGame::SetUp());
    LogCapture::Clear();
    g_sim_names.clear();
    // Sim names come from g_sim_names, and an unknown id gets an empty name.
    GameModelNeighbours().neighbor_name_cached = [](int32_t id) {
      const auto found = g_sim_names.find(id);
      return found == g_sim_names.end() ? std::string() : found->second;
    };
    // The remembered origin of a moved object outlives a test, so it is forgotten before and after
    // each one to keep the tests apart.
    ForgetMovedFrom();
  }
  void TearDown() override {
    // The neighbour hook installed in SetUp is restored, so no later test sees it.
    RestoreModelNeighbours();
    ForgetMovedFrom();
  }

  // The drawn lot into the fake game; its Sims get their drawn names.
  void Place(const DrawnLot& drawn) {
    DrawnLotGame::Place(drawn);
    // Names are taken from drawn_, the lot the base Place kept, for every person on it.
    for (const DrawnThing& thing : drawn_.things)
      if (thing.kind == DrawnKind::kPerson) g_sim_names[thing.id] = thing.name;
  }
  uint32_t ObjectOf(int32_t id) { return ObjectById(id); }

  // A chair in the move tool's hand, not on the lot.
  uint32_t HoldChair(int32_t facing, int32_t rotation_step) {
    // The definition and data values are given as the fake game takes them; placed = false keeps
    // the chair off the lot, so only the move tool holds it.
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({"Chair", 0, {{9, 4}, {40, 0x01}}});
    spec.placed = false;
    spec.data = {{1, static_cast<int16_t>(facing)}};
    const uint32_t chair = objects_.Add(spec);
    // The chair is held first and then given its rotation step, which decides the facings the
    // search tries.
    buy_.Hold(chair);
    buy_.SetRotationStep(chair, static_cast<uint16_t>(rotation_step));
    return chair;
  }

  // Built after the base members objects_ and windows_ that it uses, since base sub-objects are
  // constructed first.
  FakeBuyMode buy_{objects_, windows_};
};

// Everything a reader meets: walls, rooms of two floors, a door, a window, stairs, the
// entrance, a Sim, blocking and standing things, a two-part thing with slots and a
// thing resting on another.
inline DrawnLot EveryKind() {
  DrawnLot lot = OpenLot(10, true);
  WallAround(lot, 1, 2, 2, 5, 5);
  // Level 2 gets floor only over the walled 4 x 4 square, so its walls, door and chair stand on
  // that floor alone.
  for (int32_t y = 2; y <= 5; ++y)
    for (int32_t x = 2; x <= 5; ++x) lot.Floor(2).floors[lot.Cell(x, y)] = 1;
  WallAround(lot, 2, 2, 2, 5, 5);
  lot.Add(Made(DrawnKind::kDoor, "Door - Wood", 2), 3, 5, 1);
  lot.Add(Made(DrawnKind::kWindow, "Window - Plain", 0), 2, 3, 1);
  lot.Add(Made(DrawnKind::kStairs, "Stairs - Oak", 6), 7, 3, 1);
  lot.Add(Made(DrawnKind::kDoor, "Door - Wood", 4), 5, 4, 2);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  DrawnThing bob = Made(DrawnKind::kPerson, "Bob", 0);
  bob.selected = true;
  lot.Add(bob, 7, 7, 1);
  // The lamp shares the table's tile and rests on it, so the readers must report the resting link.
  const int32_t table = lot.Add(Made(DrawnKind::kThing, "Table", 2, 0x02), 3, 3, 1);
  DrawnThing lamp = Made(DrawnKind::kThing, "Lamp", 4, 0x80);
  lamp.rests_on = table;
  lot.Add(lamp, 3, 3, 1);
  lot.Add(Made(DrawnKind::kThing, "Rug", 2, 0x20, false), 4, 4, 1);
  DrawnThing sofa = Made(DrawnKind::kThing, "Sofa", 2, 0x01);
  // Two parts and two slots give the readers a multi-part footprint and slot records to read.
  sofa.parts = {{1, 0}};
  sofa.slots = {{0, 0, 0x01, 32, 0}, {8, 0, 0x01, 32, 0}};
  lot.Add(sofa, 6, 6, 1);
  lot.Add(Made(DrawnKind::kThing, "Chair", 6, 0x01), 4, 4, 2);
  // Rooms are found from the drawn walls before placing, so the drawn room numbers can be compared
  // with the read ones.
  FindDrawnRooms(lot);
  return lot;
}

TEST_F(ReachGame, TheReadersGiveTheFactsOfTheLotAsDrawn) {
  Place(EveryKind());
  const std::vector<ObjectInfo> objects = ListLotObjects();
  for (int32_t level = 1; level <= 2; ++level) {
    // On each level, both readers must give exactly the text of the drawn facts.
    EXPECT_EQ(FactsText(ReadFloorFacts(level, objects)), FactsText(FactsOf(drawn_, level))) << "level " << level;
    EXPECT_EQ(ThingsText(ReadLotThings(level, objects)), ThingsText(ThingsOf(drawn_, level))) << "level " << level;
  }
  // A 10 x 10 lot has 100 tiles, and two floors read once each give 200 wall calls, so a reader
  // that reads any tile twice fails.
  EXPECT_EQ(lot_->wall_calls(), 2 * 100) << "one wall call per tile and floor";
}

TEST_F(ReachGame, TheChecksNameThingsAndSimsAsTheGameDoes) {
  // Two chairs in a closed room, Ann in the garden beside the stairs, the entrance.
  DrawnLot lot = OpenLot(10);
  // The walled square has no door, so the two chairs inside cannot be reached.
  WallAround(lot, 1, 2, 2, 4, 4);
  lot.Add(Made(DrawnKind::kThing, "Chair", 2, 0x01), 2, 2, 1);
  lot.Add(Made(DrawnKind::kThing, "Chair", 2, 0x01), 4, 2, 1);
  lot.Add(Made(DrawnKind::kPerson, "Ann", 0), 7, 2, 1);
  lot.Add(Made(DrawnKind::kThing, "Table", 2, 0x02), 7, 6, 1);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 5, 9, 1);
  FindDrawnRooms(lot);
  Place(lot);
  // Ann's shown name comes through the neighbour-name hook, not from the drawn name.
  g_sim_names[IdAt(drawn_, 7, 2)] = "Ann Newbie";

  const ReachReport report = ComputeReach(1);
  // Both chairs are listed by id, but their shared name appears only once.
  EXPECT_EQ(report.unreachable_ids, (std::vector<int32_t>{IdAt(drawn_, 2, 2), IdAt(drawn_, 4, 2)}));
  EXPECT_EQ(report.unreachable_names, std::vector<std::string>{"Chair"});
  EXPECT_EQ(report.unreached_rooms, std::vector<int32_t>{RoomAt(drawn_, 3, 3)});
  // Level 2 holds nothing, so nothing on it is unreachable.
  EXPECT_TRUE(ComputeReach(2).unreachable_ids.empty());

  // The walled-in chair gives 2, the garden table 1, and both a Sim and no object give 0.
  EXPECT_EQ(CheckPlacedReach(ObjectOf(IdAt(drawn_, 2, 2))), 2);
  EXPECT_EQ(CheckPlacedReach(ObjectOf(IdAt(drawn_, 7, 6))), 1);
  EXPECT_EQ(CheckPlacedReach(ObjectOf(IdAt(drawn_, 7, 2))), 0) << "a Sim";
  EXPECT_EQ(CheckPlacedReach(0), 0);

  // The four edges close every side of Ann's tile (7,2), so she is reported shut in under the name
  // from the hook.
  const WallCheckResult walled = CheckNewWallEdges(
      1, {{7, 2, kEdgeTowardYMinus}, {7, 3, kEdgeTowardYMinus}, {7, 2, kEdgeTowardXMinus}, {8, 2, kEdgeTowardXMinus}});
  EXPECT_EQ(walled.shut_in, std::vector<std::string>{"Ann Newbie"});
  // Blocking tile (7,7), just south of the table at (7,6), leaves the table unusable.
  const WallCheckResult pool = CheckBlockedTiles(1, {{7, 7}});
  EXPECT_EQ(pool.unusable_names, std::vector<std::string>{"Table"});

  // Seeded with a value, so the test shows that the name is overwritten when the result is 1.
  std::string name = "kept";
  EXPECT_EQ(CheckDoorUse(7, 5, 6, 1, &name), 1) << "the table on the far side";
  EXPECT_EQ(name, "Table");
  EXPECT_EQ(CheckDoorUse(6, 3, 2, 1, &name), 0);
  // A null name pointer is accepted.
  EXPECT_EQ(CheckDoorUse(3, 3, 2, 1, nullptr), 2);
  EXPECT_EQ(ObjectNameAt(IdAt(drawn_, 7, 6)), "Table");
  EXPECT_EQ(ObjectNameAt(0), "");
}

TEST_F(ReachGame, WithoutALotEveryCheckIsEmpty) {
  // With no lot placed, every check returns empty results rather than failing.
  const ReachReport report = ComputeReach(1);
  EXPECT_TRUE(report.unreachable_ids.empty() && report.unreachable_names.empty() && report.unreached_rooms.empty());
  for (const WallCheckResult& result :
       {CheckNewWallEdges(1, {{3, 3, kEdgeTowardYMinus}}), CheckBlockedTiles(1, {{3, 3}})}) {
    EXPECT_EQ(result.cut_tiles + result.doors_closed + result.stairs_cut, 0);
    EXPECT_TRUE(result.unusable_names.empty() && result.shut_in.empty());
  }
  FakeObjectSpec spec;
  // An object at (40,40), off any lot, gives 0.
  spec.x = 40;
  spec.y = 40;
  EXPECT_EQ(CheckPlacedReach(objects_.Add(spec)), 0);
  EXPECT_EQ(CheckDoorUse(3, 3, 2, 1, nullptr), 2) << "neither side is on a lot";
  // No lot gives an empty placement grid.
  EXPECT_TRUE(BuildPlacementGrid(1).walls.empty());
}

// ---- the spot search through the move tool ----

inline DrawnLot SmallGarden() {
  // An 8 x 8 open lot with only its entrance: all garden, with nothing standing on it.
  DrawnLot lot = OpenLot(8);
  lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), 4, 7, 1);
  FindDrawnRooms(lot);
  return lot;
}

TEST_F(ReachGame, NothingHeldFindsNothingAndSaysNothing) {
  Place(SmallGarden());
  // Cleared after placing, so only the search's own log lines are seen.
  LogCapture::Clear();
  EXPECT_TRUE(FindPlacementSpots().empty());
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(ReachGame, AFacingTheGameWillNotTakeIsSkippedAndTheHeldObjectTurnedBack) {
  Place(SmallGarden());
  // Rotation step 2 from facing 0 tries facings 0, 2, 4 and 6; the game is then told to refuse
  // facing 2.
  const uint32_t chair = HoldChair(0, 2);
  buy_.refused_facings = {2};
  const std::vector<PlacementArea> areas = FindPlacementSpots();
  EXPECT_TRUE(LogCapture::Has("placement: cannot turn to 2"));
  // The held chair ends at its starting facing, although the last facing tried was a different
  // one.
  EXPECT_EQ(buy_.FacingWord(chair) & 7, 0) << "turned back";
  // The cursor object is removed exactly once during the search.
  EXPECT_EQ(buy_.CallsOf("cXCursorObject::Remove"), 1);
  ASSERT_EQ(areas.size(), 1u);
  std::set<int32_t> facings;
  for (const PlacementSpot& spot : areas[0].spots) facings.insert(spot.direction);
  // There are spots in every facing the game took and none in the refused one.
  EXPECT_EQ(facings, (std::set<int32_t>{0, 4, 6}));
  EXPECT_TRUE(LogCapture::Contains("placement: 1 areas, "));
}

TEST_F(ReachGame, AFitTestThatFaultsCountsAsUnaskedAndTheSearchGoesOn) {
  Place(SmallGarden());
  const uint32_t chair = HoldChair(2, 2);
  // The third fit call faults, and one fit is set to be refused with code 9.
  buy_.faults = {{"cXObject::CanPlaceAt", 3}};
  buy_.SetFit(1, 1, 2, {false, 9});
  const std::vector<PlacementArea> areas = FindPlacementSpots();
  EXPECT_EQ(buy_.FacingWord(chair) & 7, 2) << "turned back";
  // Four facings times 36 tries each: the fault does not stop the search.
  EXPECT_EQ(buy_.CallsOf("cXObject::CanPlaceAt"), 4 * 36);
  ASSERT_EQ(areas.size(), 1u);
  // The refused fit and the faulted one both count as no fit.
  EXPECT_EQ(areas[0].no_fit, 2) << "the refusal and the fault";
}

TEST_F(ReachGame, APurchaseForgetsWhereAMovedObjectCameFrom) {
  Place(SmallGarden());
  HoldChair(2, 0);
  // The origin (2,2) on level 1 is remembered, as for a moved object.
  RememberMovedFrom(2, 2, 1);
  SpotSearchFacts moving = ReadSpotSearchFacts();
  EXPECT_TRUE(moving.held.moving);
  EXPECT_TRUE(moving.remembered);
  // x*10+y checks both origin coordinates in one value: (2,2) gives 22.
  EXPECT_EQ(moving.origin.x * 10 + moving.origin.y, 22);
  // A purchase definition turns the held object into a purchase, which is not moving and has
  // nothing remembered.
  buy_.SetPurchase(objects_.Definition({"Chair", 0, {}}));
  SpotSearchFacts purchase = ReadSpotSearchFacts();
  EXPECT_FALSE(purchase.held.moving || purchase.remembered);
  buy_.SetPurchase(0);  // no definition: a moved object again
  // The order matters: once a purchase has been read, the origin stays forgotten even after the
  // object counts as moved again.
  EXPECT_FALSE(ReadSpotSearchFacts().remembered) << "forgotten by the purchase";
}

TEST_F(ReachGame, AThingWithAFreeSlotOffersItThroughTheMoveTool) {
  DrawnLot lot = SmallGarden();
  lot.Add(Made(DrawnKind::kThing, "Counter", 2, 0x02), 3, 3, 1);
  Place(lot);
  const uint32_t counter = ObjectOf(IdAt(drawn_, 3, 3));
  // Of these slot records, the test expects exactly one free slot of the chair's kind.
  buy_.SetSlotRecords(counter, {{0, 1}, {1, 1}, {0, 2}, {0, 0}});
  const uint32_t chair = HoldChair(2, 0);
  buy_.SetSlotKinds(chair, 0x01);
  // With every fit refused (code 5), the slot test finds no fitting slot.
  buy_.default_fit = {false, 5};
  PlacementArea area;
  area.room = RoomAt(drawn_, 3, 3);
  ReachGrid grid = BuildPlacementGrid(1);
  // The flood runs on the grid before the slot search, which uses the tiles it reached beside the
  // counter.
  ApplyStartRule(grid);
  SpotsOnObject(grid, area, 3, 3, 1, chair);
  EXPECT_EQ(area.spots.size(), 0u) << "the slot test refuses";
  buy_.default_fit = {};
  // The same area is filled a second time; the first call added nothing, so the single spot comes
  // from this call.
  SpotsOnObject(grid, area, 3, 3, 1, chair);
  ASSERT_EQ(area.spots.size(), 1u) << "one free slot of the chair's kind";
  EXPECT_EQ(area.spots[0].on_object, IdAt(drawn_, 3, 3));
  // The four tiles beside (3,3), in the order west, south, east, north.
  EXPECT_EQ(TilesText(area.spots[0].use_tiles), "(2,3)(3,4)(4,3)(3,2)");
}

// ---- the words for spots ----

TEST_F(ReachGame, CompassSectorsAndWords) {
  // From (10,10): straight up in y is north (0), +x is east (2), (−5,+5) is south-west (5), and
  // the same point gives 0.
  EXPECT_EQ(CompassSector(10, 10, 10, 5), 0);
  EXPECT_EQ(CompassSector(10, 10, 15, 10), 2);
  EXPECT_EQ(CompassSector(10, 10, 5, 15), 5);
  EXPECT_EQ(CompassSector(10, 10, 10, 10), 0);
  // Differences of 1e9 fit easily in doubles; the north-east diagonal is 45°, which is sector 1.
  EXPECT_EQ(CompassSector(0, 0, 1000000000, -1000000000), 1) << "far positions in 64 bits";
  // CompassWord passes through MirrorDirection, so facing 0 reads west and facing 2 reads south.
  const char* const words[8] = {"west", "south-west", "south", "south-east",
                                "east", "north-east", "north", "north-west"};
  for (int32_t direction = 0; direction < 8; ++direction) EXPECT_EQ(CompassWord(direction), words[direction]) << direction;
  EXPECT_EQ(CompassWordId(9), kMsgNorthEast);
  // 0 and 6 are a quarter turn apart across north-west, and either order gives 7.
  EXPECT_EQ(CompassBetween(0, 6), 7);
  EXPECT_EQ(CompassBetween(6, 0), 7);
  EXPECT_EQ(CompassBetween(2, 4), 3);
}

TEST_F(ReachGame, AFloorSpotSaysItsWallsFacingAndWhatItIsBeside) {
  Place(SmallGarden());
  struct Case {
    const char* what;
    int32_t walls;
    int32_t direction;
    std::string first;
  } cases[] = {
      {"back and west side facing south", kWalledBack | kWalledOtherSide, 2, "in the north-west corner"},
      {"back and east side facing south", kWalledBack | kWalledSide, 2, "in the north-east corner"},
      {"back and north side facing west", kWalledBack | kWalledOtherSide, 0, "in the north-east corner"},
      {"back and south side facing east", kWalledBack | kWalledOtherSide, 4, "in the south-west corner"},
      {"back and west side facing north", kWalledBack | kWalledSide, 6, "in the south-west corner"},
      {"back and east side facing north", kWalledBack | kWalledOtherSide, 6, "in the south-east corner"},
      {"the back alone", kWalledBack, 2, "back to the north wall"},
      {"a side alone", kWalledOtherSide, 2, "beside the west wall"},
      {"the front alone", kWalledFront, 2, "beside the south wall"},
      {"no walls", 0, 2, "away from the walls"},
  };
  for (const Case& c : cases) {
    PlacementSpot spot;
    spot.x = 3;
    spot.y = 3;
    spot.direction = c.direction;
    spot.wall_sides = c.walls;
    const std::vector<std::string> phrases = DescribeSpot(spot);
    // SmallGarden has no selected Sim, so a bare floor spot gives only the walls phrase and the
    // facing phrase.
    ASSERT_EQ(phrases.size(), 2u) << c.what << ": no Sim, nothing beside";
    EXPECT_EQ(phrases[0], c.first) << c.what;
  }
  PlacementSpot spot;
  spot.x = 3;
  spot.y = 3;
  spot.direction = 2;
  spot.cut_tiles = 2;
  // A cut_tiles value above 0 adds the last phrase, and the phrases are joined with commas.
  EXPECT_EQ(DescribeSpotLine(spot), "away from the walls, facing south, cuts off 2 tiles");
}

TEST_F(ReachGame, TheDistancePhraseGoesFromTheSelectedSim) {
  DrawnLot lot = SmallGarden();
  DrawnThing bob = Made(DrawnKind::kPerson, "Bob", 0);
  bob.selected = true;
  // Bob is the selected Sim, so the third phrase is the distance from (2,2).
  lot.Add(bob, 2, 2, 1);
  Place(lot);
  struct Case {
    int32_t x, y;
    std::string phrase;
  } cases[] = {
      {2, 2, "right here"},
      {3, 2, "1 tile east"},
      {4, 4, "3 tiles south-east"},
  };
  for (const Case& c : cases) {
    PlacementSpot spot;
    spot.x = c.x;
    spot.y = c.y;
    spot.direction = 2;
    const std::vector<std::string> phrases = DescribeSpot(spot);
    ASSERT_EQ(phrases.size(), 3u);
    // (4,4) is about 2.83 tiles from (2,2), read as 3 tiles south-east.
    EXPECT_EQ(phrases[2], c.phrase);
  }
}

TEST_F(ReachGame, DoorsSlotsAndStairsHaveTheirOwnWords) {
  DrawnLot lot = SmallGarden();
  // A walled 3 x 3 room with no name, labelled as an empty room of 9 tiles.
  WallAround(lot, 1, 2, 2, 4, 4);
  lot.Add(Made(DrawnKind::kThing, "Counter", 2, 0x02), 6, 2, 1);
  const int32_t chair = lot.Add(Made(DrawnKind::kThing, "Chair", 2, 0x01), 6, 5, 1);
  FindDrawnRooms(lot);
  Place(lot);
  const int32_t room = RoomAt(drawn_, 3, 3);
  const int32_t garden = RoomAt(drawn_, 0, 0);
  PlacementSpot door;
  door.x = 3;
  door.y = 2;
  door.direction = 2;
  door.in_wall = 1;
  door.room_front = room;
  door.room_back = garden;
  door.first_door = 1;
  // No Sim is selected, so the door spot has no distance phrase.
  EXPECT_EQ(DescribeSpot(door),
            (std::vector<std::string>{"in the north wall of empty room, 9 tiles, opening onto outside",
                                      "the first door of that room", "tile 3, 2"}));
  PlacementSpot slot;
  slot.x = 6;
  slot.y = 2;
  slot.direction = -1;
  slot.on_object = IdAt(drawn_, 6, 2);
  EXPECT_EQ(DescribeSpot(slot), std::vector<std::string>{"on Counter"});
  PlacementSpot stairs;
  stairs.x = 5;
  stairs.y = 5;
  stairs.stairs = 1;
  // Climbing toward 6 reads north, and the bottom and top tiles are given as set.
  stairs.stairs_up = 6;
  stairs.stairs_bottom_x = 5;
  stairs.stairs_bottom_y = 6;
  stairs.stairs_top_x = 5;
  stairs.stairs_top_y = 4;
  EXPECT_EQ(DescribeSpot(stairs),
            (std::vector<std::string>{"climbs north", "tile 5, 6", "reaches the upper floor at tile 5, 4"}));
  PlacementSpot beside;
  beside.x = 6;
  beside.y = 3;
  beside.direction = 6;
  beside.facing_object = IdAt(drawn_, 6, 2);
  beside.next_to = chair;
  // facing_object is said before next_to.
  EXPECT_EQ(DescribeSpot(beside)[2], "facing Counter");
  beside.facing_object = 0;
  EXPECT_EQ(DescribeSpot(beside)[2], "next to Chair");
  // meant_for outranks both.
  beside.meant_for = IdAt(drawn_, 6, 2);
  EXPECT_EQ(DescribeSpot(beside)[2], "to use Counter sitting down");
  EXPECT_EQ(PlacementRoomLabel(garden), "outside");
  // An id the game cannot read is labelled outside.
  EXPECT_EQ(PlacementRoomLabel(-1), "outside") << "a room the game does not know";
}

TEST_F(ReachGame, WhyNothingFitsInTheOrderOfItsReasons) {
  DrawnLot lot = SmallGarden();
  lot.Add(Made(DrawnKind::kThing, "Lamp", 2, 0x80), 2, 2, 1);
  Place(lot);
  // The game has words for code 9 only.
  buy_.SetPlacementErrors({{9, "Not enough room."}}, true);
  PlacementArea all;
  all.leaves_unusable = 1;
  all.unusable_id = IdAt(drawn_, 2, 2);
  all.unreachable = 1;
  all.blocks_door = 1;
  all.main_error = 9;
  PlacementArea nameless = all;
  // 77 names no object, so the unusable reason gives way to the next one.
  nameless.unusable_id = 77;
  PlacementArea door_only;
  door_only.blocks_door = 2;
  door_only.main_error = 9;
  PlacementArea game_text;
  game_text.main_error = 9;
  PlacementArea nothing;
  nothing.main_error = 4;
  EXPECT_EQ(PlacementFailureText(all), "it would leave Lamp unusable");
  EXPECT_EQ(PlacementFailureText(nameless), "no Sim could get to it") << "no name to say";
  EXPECT_EQ(PlacementFailureText(door_only), "it would block a door");
  EXPECT_EQ(PlacementFailureText(game_text), "Not enough room.");
  // Code 4 has no game words, so the generic refusal is given.
  EXPECT_EQ(PlacementFailureText(nothing), "it does not fit") << "the game has no words for it";
}

TEST_F(ReachGame, WhatASeatServesAndWhichSeatServesAThing) {
  DrawnLot lot = SmallGarden();
  const int32_t desk = lot.Add(Made(DrawnKind::kThing, "Desk", 2, 0x02), 3, 3, 1);
  // The computer rests on the desk and carries a sit-down flag; the chair at (3,4) faces 6, toward
  // the desk.
  DrawnThing computer = Made(DrawnKind::kThing, "Computer", 2, 0x08);
  computer.rests_on = desk;
  const int32_t computer_id = lot.Add(computer, 3, 3, 1);
  const int32_t seat = lot.Add(Made(DrawnKind::kThing, "Chair", 6, 0x01), 3, 4, 1);
  const int32_t loose = lot.Add(Made(DrawnKind::kThing, "Stool", 6, 0x01), 5, 5, 1);
  Place(lot);
  // The chair serves the computer that rests on the desk it faces.
  EXPECT_EQ(SeatPurpose(ObjectOf(seat)), "Computer");
  EXPECT_EQ(SeatOfObject(ObjectOf(computer_id)), "Chair");
  // The stool faces no object, so it serves nothing.
  EXPECT_EQ(SeatPurpose(ObjectOf(loose)), "") << "it faces nothing";
  EXPECT_EQ(SeatPurpose(ObjectOf(desk)), "") << "no seat";
  EXPECT_EQ(SeatOfObject(ObjectOf(seat)), "") << "a seat itself";
  // SeatOfObject asks for no sit-down flag, so the chair that faces the desk is named.
  EXPECT_EQ(SeatOfObject(ObjectOf(desk)), "Chair") << "the chair faces the desk too";
}

}  // namespace reach_game_cases
