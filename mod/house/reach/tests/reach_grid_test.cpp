// The reach grid, its floods and the checks over lots drawn as text, natively.
#include <gtest/gtest.h>

#include <random>

#include "log_capture.h"
#include "mod/house/reach/tests/reach_lots.h"

namespace {

using namespace reach_lots;

// A closed room (x 2..4, y 2..4) with Bob inside; the lot's entrance outside.
const std::vector<std::string> kClosedRoom = {
    ". . . . . . . .",  //
    "               ",  //
    ". . . . . . . .",  //
    "    - - -      ",  //
    ". .|. . .|. . .",  //
    "               ",  //
    ". .|. S .|. . .",  //
    "               ",  //
    ". .|. . .|. . .",  //
    "    - - -      ",  //
    ". . . . . . . .",  //
    "               ",  //
    ". . . . E . . .",  //
    "               ",  //
    ". . . . . . . .",  //
};

// Returns a copy of the drawing with every occurrence of the letter turned into '.', so a thing
// drawn there becomes a plain floor tile; an absent letter leaves the copy unchanged.
std::vector<std::string> Without(std::vector<std::string> drawing, char letter) {
  for (std::string& line : drawing)
    for (char& c : line)
      if (c == letter) c = '.';
  return drawing;
}

// Writes a letter onto tile (x, y) of a copy. Tiles sit on even rows and even columns, and the
// rows and columns between them hold the walls, so (6, 2) lands on row 4, column 12. Coordinates
// off the drawing are not checked.
std::vector<std::string> With(std::vector<std::string> drawing, int32_t x, int32_t y, char letter) {
  drawing[static_cast<size_t>(2 * y)][static_cast<size_t>(2 * x)] = letter;
  return drawing;
}

// Takes the grid by value because ApplyStartRule rewrites its starts, so the caller's grid keeps
// the starts GridOf made, which the tests still read. The result has one byte per cell, nonzero
// where the flood arrived.
std::vector<uint8_t> Flood(ReachGrid grid) {
  ApplyStartRule(grid);
  return ReachableCells(grid, {});
}

// Bob stands on (3, 3) inside the closed room and the entrance on (4, 6) outside it. The first
// half expects the flood to begin at the entrance only. In the second half the entrance is erased
// and the flood begins at Bob alone. So the unreached room flips from Bob's room to the room
// outside.
TEST(ReachFlood, EntrancesAloneStartTheFloodAndSimsOnlyWithoutThem) {
  const DrawnLot with = Drawn(kClosedRoom);
  const ReachGrid grid = GridOf(with, 1);
  EXPECT_EQ(grid.entrances.size(), 1u);
  EXPECT_EQ(grid.starts.size(), 2u) << "the Sim's tile, then the entrance";
  std::vector<uint8_t> reached = Flood(grid);
  EXPECT_FALSE(ReachedAt(grid, reached, 3, 3)) << "Bob's tile is no start while the lot has an entrance";
  EXPECT_TRUE(ReachedAt(grid, reached, 1, 1));
  EXPECT_EQ(ComputeReachOn(grid, ThingsOf(with, 1), DrawnNames(with)).unreached_rooms,
            std::vector<int32_t>{RoomAt(with, 3, 3)});

  const DrawnLot without = Drawn(Without(kClosedRoom, 'E'));
  const ReachGrid inside = GridOf(without, 1);
  EXPECT_TRUE(inside.entrances.empty());
  reached = Flood(inside);
  EXPECT_TRUE(ReachedAt(inside, reached, 3, 3));
  EXPECT_FALSE(ReachedAt(inside, reached, 1, 1));
  EXPECT_EQ(ComputeReachOn(inside, ThingsOf(without, 1), DrawnNames(without)).unreached_rooms,
            std::vector<int32_t>{RoomAt(without, 1, 1)});
}

// The upstairs drawing has floor only on x 2..4, y 2..4, with a door at (4, 3) in the room's east
// wall. GridOf for level 2 takes that door as its one entrance, so the room is reached with Bob
// erased and no Sim upstairs.
TEST(ReachFlood, EveryDoorUpstairsIsAnEntranceSoARoomWithADoorIsReached) {
  const std::vector<std::string> empty_floor(15, "               ");
  std::vector<std::string> upstairs = empty_floor;
  upstairs[3] = "    - - -      ";
  upstairs[4] = "   |. . .|     ";
  upstairs[6] = "   |. . >|     ";
  upstairs[8] = "   |. . .|     ";
  upstairs[9] = "    - - -      ";
  const DrawnLot lot = Drawn2(Without(kClosedRoom, 'S'), upstairs);
  const ReachGrid grid = GridOf(lot, 2);
  ASSERT_EQ(grid.entrances.size(), 1u);
  EXPECT_EQ(grid.entrances[0].x, 4);
  EXPECT_EQ(grid.entrances[0].y, 3);
  const std::vector<uint8_t> reached = Flood(grid);
  EXPECT_TRUE(ReachedAt(grid, reached, 2, 2));
  // (5, 3) lies just past the door, but the upstairs drawing has no floor tile there.
  EXPECT_FALSE(ReachedAt(grid, reached, 5, 3)) << "no floor beyond the door";
  EXPECT_TRUE(ComputeReachOn(grid, ThingsOf(lot, 2), DrawnNames(lot)).unreached_rooms.empty());
}

// All walls are cleared and only (5, 6) gets a bit. The cases expect three things: a step is
// stopped only by a bit on the tile it leaves, a door cell at either end overrides that bit, and a
// step onto (8, 6), off the 8-tile lot, fails.
TEST(ReachFlood, OnlyTheSourcesWallBitBlocksAStepAndADoorCellLetsItThrough) {
  ReachGrid grid = GridOf(Drawn(Without(kClosedRoom, 'S')), 1);
  for (int32_t& mask : grid.walls) mask = 0;
  grid.walls[static_cast<size_t>(CellOf(grid, 5, 6))] = 0x08;  // a wall toward x + 1 on (5, 6) alone
  struct Case {
    const char* what;
    TilePosition from, to;
    TilePosition portal;  // (-1, -1): none
    bool crosses;
  } cases[] = {
      {"the wall bit on the source", {5, 6}, {6, 6}, {-1, -1}, false},
      {"the same with a door on the target", {5, 6}, {6, 6}, {6, 6}, true},
      {"the same with a door on the source", {5, 6}, {6, 6}, {5, 6}, true},
      {"the bit on the target only", {6, 6}, {5, 6}, {-1, -1}, true},
      {"off the lot", {7, 6}, {8, 6}, {-1, -1}, false},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, so a door cell set for one case does not carry into the
    // next.
    ReachGrid with_portal = grid;
    if (c.portal.x >= 0) with_portal.portals[static_cast<size_t>(CellOf(grid, c.portal.x, c.portal.y))] = 1;
    EXPECT_EQ(CanCross(with_portal, c.from.x, c.from.y, c.to.x, c.to.y), c.crosses) << c.what;
  }
  // From (6, 6) the flood steps west onto (5, 6), which could not step back east.
  grid.entrances = {{6, 6}};
  // With (6, 6) as the only entrance, (5, 6) can be reached only by the westward step that
  // CanCross allowed in the fourth case.
  const std::vector<uint8_t> reached = Flood(grid);
  EXPECT_TRUE(ReachedAt(grid, reached, 5, 6));
}

// The '#' on (6, 2) and the 0x20 bit on (6, 4) must both leave their tiles unwalkable and
// unreached, while (6, 3) between them is still reached. Then a 0x10 bit on the entrance's own
// tile (4, 6) must not stop the flood that starts there.
TEST(ReachFlood, TheUnwalkableWallBitsKeepATileUnreachedUnlessTheFloodStartsThere) {
  DrawnLot lot = Drawn(With(kClosedRoom, 6, 2, '#'));
  lot.Floor(1).walls[lot.Cell(6, 4)] |= 0x20;
  const ReachGrid grid = GridOf(lot, 1);
  std::vector<uint8_t> reached = Flood(grid);
  for (const TilePosition tile : {TilePosition{6, 2}, TilePosition{6, 4}}) {
    EXPECT_FALSE(IsWalkableCell(grid, tile.x, tile.y, {})) << tile.x << "," << tile.y;
    EXPECT_FALSE(ReachedAt(grid, reached, tile.x, tile.y)) << tile.x << "," << tile.y;
  }
  EXPECT_TRUE(ReachedAt(grid, reached, 6, 3));
  lot.Floor(1).walls[lot.Cell(4, 6)] |= 0x10;  // the entrance's own tile
  // GridOf rebuilds its facts from the lot on every call, so this grid carries the bit just set
  // while the earlier grid does not.
  const ReachGrid from_blocked = GridOf(lot, 1);
  reached = Flood(from_blocked);
  EXPECT_TRUE(ReachedAt(from_blocked, reached, 4, 6));
  EXPECT_TRUE(ReachedAt(from_blocked, reached, 4, 5)) << "the flood goes on from it";
}

// The car on (3, 3) and the chair on (2, 2) both stand in the unreached closed room, yet only the
// chair is reported. The chair on (6, 5) stands outside the room and is left out because its one
// use tile, (6, 6), is blocked.
TEST(ReachReport, CarsAndThingsWithoutAWalkableUseTileAreNeverReported) {
  // In the closed room: a car and a chair facing south; outside, a chair facing a
  // blocked tile.
  std::vector<std::string> drawing = With(With(Without(kClosedRoom, 'S'), 3, 3, 'C'), 2, 2, 'c');
  drawing = With(With(drawing, 6, 5, 'c'), 6, 6, '#');
  const DrawnLot lot = Drawn(drawing, {{'C', Made(DrawnKind::kThing, "Car - Sedan", 2)}});
  const ReachGrid grid = GridOf(lot, 1);
  const ReachReport report = ComputeReachOn(grid, ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(report.unreachable_ids, std::vector<int32_t>{IdAt(lot, 2, 2)});
  EXPECT_EQ(report.unreachable_names, std::vector<std::string>{"Chair"});

  // Finds the outside chair among the listed things by its id; the pointer into things stays valid
  // because the vector is not changed afterwards.
  const LotThing* blocked = nullptr;
  const std::vector<LotThing> things = ThingsOf(lot, 1);
  for (const LotThing& thing : things)
    if (thing.info.id == IdAt(lot, 6, 5)) blocked = &thing;
  ASSERT_NE(blocked, nullptr);
  // PlacedReachOn must give 0 for the chair whose use tile is blocked and 2 for the first listed
  // thing. Given no use tiles, the same thing gives 0, so the result depends on the use tiles and
  // not on the footprint alone.
  EXPECT_EQ(PlacedReachOn(grid, blocked->use_tiles, blocked->footprint), 0);
  const LotThing& inside = things[0];
  EXPECT_EQ(PlacedReachOn(grid, inside.use_tiles, inside.footprint), 2);
  EXPECT_EQ(PlacedReachOn(grid, {}, inside.footprint), 0);
}

// Two chairs on (2, 2) and (4, 2), both in the closed room, must give two ids in that order but
// the name "Chair" only once.
TEST(ReachReport, ThingsOfOneNameAreNamedOnceWithEveryIdInListOrder) {
  const DrawnLot lot = Drawn(With(With(Without(kClosedRoom, 'S'), 2, 2, 'c'), 4, 2, 'c'));
  const ReachReport report = ComputeReachOn(GridOf(lot, 1), ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(report.unreachable_ids, (std::vector<int32_t>{IdAt(lot, 2, 2), IdAt(lot, 4, 2)}));
  EXPECT_EQ(report.unreachable_names, std::vector<std::string>{"Chair"});
}

// The counts cover inner tiles only. On the 8 by 8 lot the 36 inner tiles less the room's 9 leave
// 27 outside, all reached. The room's 9 less the chair's tile leave 8, none of them reached.
TEST(ReachReport, TheDevelopmentLogCountsEveryRoom) {
  CapturedHost host(true);
  const DrawnLot lot = Drawn(With(Without(kClosedRoom, 'S'), 2, 2, 'c'));
  ComputeReachOn(GridOf(lot, 1), ThingsOf(lot, 1), DrawnNames(lot));
  const std::string outside = std::to_string(RoomAt(lot, 0, 0));
  const std::string room = std::to_string(RoomAt(lot, 3, 3));
  EXPECT_TRUE(LogCapture::Has("reach level 1: 1 entrance tiles, 1 starts, 27 tiles reached; rooms " + outside +
                              ":27/27 " + room + ":0/8"))
      << "inner tiles only; the chair's tile is no walkable tile";
  EXPECT_TRUE(LogCapture::Has("reach: Chair (#" + std::to_string(IdAt(lot, 2, 2)) +
                              " at 2,2) has no reachable use tile of 1"));
}

// A room (x 2..4, y 2..4) with a door in its south wall, stairs outside.
const std::vector<std::string> kRoomWithDoor = {
    ". . . . . . . .",  //
    "               ",  //
    ". . . . . . . .",  //
    "    - - -      ",  //
    ". .|. . .|. . .",  //
    "               ",  //
    ". .|. . .|. . .",  //
    "               ",  //
    ". .|. v .|. . .",  //
    "    - - -      ",  //
    ". . . . . . . .",  //
    "               ",  //
    ". . . . E . s .",  //
    "               ",  //
    ". . . . . . . .",  //
};

// The door on (3, 4) faces south out of the room and the stairs on (6, 6) face north. Only a new
// wall between a portal and a tile it is approached from counts. An edge already in the lot or off
// the lot counts nothing, and one call may both close a door and cut stairs.
TEST(WallChecks, ANewWallAcrossADoorOrStairsCountsOnceAndAnOldOneNever) {
  const DrawnLot lot = Drawn(kRoomWithDoor);
  const ReachGrid grid = GridOf(lot, 1);
  struct Case {
    const char* what;
    std::vector<WallEdge> edges;
    int32_t doors_closed;
    int32_t stairs_cut;
  } cases[] = {
      {"the door's own wall, already there", {{3, 5, kEdgeTowardYMinus}}, 0, 0},
      {"between the door and the tile behind it", {{3, 4, kEdgeTowardYMinus}}, 1, 0},
      {"the same from the tile behind: no such side", {{3, 3, 4}}, 0, 0},
      {"west of the door: no approach there", {{3, 4, kEdgeTowardXMinus}}, 0, 0},
      {"between the stairs and the tile in front of them", {{6, 6, kEdgeTowardYMinus}}, 0, 1},
      {"both, and an edge off the lot", {{3, 4, kEdgeTowardYMinus}, {6, 6, kEdgeTowardYMinus}, {9, 9, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    const WallCheckResult result = NewWallEdgesCheckOn(grid, c.edges, ThingsOf(lot, 1), DrawnNames(lot));
    EXPECT_EQ(result.doors_closed, c.doors_closed) << c.what;
    EXPECT_EQ(result.stairs_cut, c.stairs_cut) << c.what;
  }
  // A wall beside a door cell never stops a step, so only the count tells of it.
  EXPECT_EQ(NewWallEdgesCheckOn(grid, {{3, 4, kEdgeTowardYMinus}}, ThingsOf(lot, 1), DrawnNames(lot)).cut_tiles, 0);
}

// Bob stands on (6, 2), outside the room. The pool tiles (3, 5) and (3, 3), in front of the door
// and behind it, each close the door, giving 2, while (20, 20) is off the lot. The wall edges then
// enclose Bob's tile on all four sides, cutting just that tile and naming him shut in.
TEST(WallChecks, PoolTilesOnADoorsApproachAndASimWalledIn) {
  const DrawnLot lot = Drawn(With(kRoomWithDoor, 6, 2, 'S'));
  const ReachGrid grid = GridOf(lot, 1);
  const WallCheckResult pool =
      BlockedTilesCheckOn(grid, {{3, 5}, {3, 3}, {1, 1}, {20, 20}}, ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(pool.doors_closed, 2);
  EXPECT_EQ(pool.cut_tiles, 8) << "the room with its door tile, less the pool tile inside it";
  EXPECT_TRUE(pool.shut_in.empty());

  const WallCheckResult walled = NewWallEdgesCheckOn(
      grid, {{6, 2, kEdgeTowardYMinus}, {6, 3, kEdgeTowardYMinus}, {6, 2, kEdgeTowardXMinus}, {7, 2, kEdgeTowardXMinus}},
      ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(walled.shut_in, std::vector<std::string>{"Bob"});
  EXPECT_EQ(walled.cut_tiles, 1);
  EXPECT_EQ(walled.doors_closed + walled.stairs_cut, 0);
}

// The pool on (3, 5) cuts the room off, so both chairs in it go from usable to unusable and
// "Chair" is named once. The chair on (0, 6) was not usable before the change, so it is only
// logged as skipped.
TEST(WallChecks, AThingUsableBeforeAndNotAfterIsNamedOnceAndOneUnusableBeforeIsLeftOut) {
  // Two chairs in the room, a pool about to fill the tile in front of its door, and
  // a chair on the lot's edge facing off the lot.
  std::vector<std::string> drawing = With(With(kRoomWithDoor, 2, 3, 'c'), 4, 3, 'c');
  drawing = With(drawing, 0, 6, 'c');
  const DrawnLot lot = Drawn(drawing);
  CapturedHost host(true);
  const WallCheckResult result = BlockedTilesCheckOn(GridOf(lot, 1), {{3, 5}}, ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(result.unusable_names, std::vector<std::string>{"Chair"});
  EXPECT_TRUE(LogCapture::Has("placement: wall check skips Chair (not usable now, 1 use tiles)"));
}

// On level 1 the chair stands on (3, 3), the tile north of the south-facing door on (3, 4);
// upstairs the door on (4, 3) faces west.
TEST(DoorUse, WhatStandsOnEitherSideAndWhetherEitherIsReached) {
  std::vector<std::string> empty_floor(15, "               ");
  std::vector<std::string> upstairs = empty_floor;
  upstairs[3] = "    - - -      ";
  upstairs[4] = "   |. . .|     ";
  upstairs[6] = "   |. . <|     ";
  upstairs[8] = "   |. . .|     ";
  upstairs[9] = "    - - -      ";
  const DrawnLot lot = Drawn2(With(kRoomWithDoor, 3, 3, 'c'), upstairs);
  const ReachGrid grid = GridOf(lot, 1);
  const DrawnLot closed = Drawn(Without(kClosedRoom, 'S'));
  struct Case {
    const char* what;
    ReachGrid grid;
    TilePosition door;
    int32_t direction;
    int32_t result;
    int32_t blocking;
  } cases[] = {
      {"a chair on the far side", grid, {3, 4}, 2, 1, IdAt(lot, 3, 3)},
      {"the far side clear", GridOf(Drawn(kRoomWithDoor), 1), {3, 4}, 2, 0, 0},
      {"upstairs, no floor beyond", GridOf(lot, 2), {4, 3}, 0, 1, 0},
      {"upstairs, the room side", GridOf(lot, 2), {4, 3}, 4, 0, 0},
      {"both sides in a closed room", GridOf(closed, 1), {3, 3}, 2, 2, 0},
      {"on the lot's edge, the far side off the lot", grid, {0, 3}, 4, 1, 0},
  };
  for (const Case& c : cases) {
    // blocking starts at -1, so every case also checks that DoorUseOn writes it, with 0 when
    // nothing blocks.
    int32_t blocking = -1;
    EXPECT_EQ(DoorUseOn(c.grid, c.door.x, c.door.y, c.direction, blocking), c.result) << c.what;
    EXPECT_EQ(blocking, c.blocking) << c.what;
  }
}

// Empty change lists must yield nothing from either check, on a lot where Bob stands outside the
// room.
TEST(WallChecks, NothingChangedChangesNothing) {
  const DrawnLot lot = Drawn(With(kRoomWithDoor, 6, 2, 'S'));
  const WallCheckResult result = NewWallEdgesCheckOn(GridOf(lot, 1), {}, ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_TRUE(result.unusable_names.empty() && result.shut_in.empty());
  EXPECT_EQ(result.cut_tiles + result.doors_closed + result.stairs_cut, 0);
  const WallCheckResult none = BlockedTilesCheckOn(GridOf(lot, 1), {}, ThingsOf(lot, 1), DrawnNames(lot));
  EXPECT_EQ(none.cut_tiles + none.doors_closed, 0);
}

// Random lots: rooms of random walls with random gaps and doors, things, Sims.
DrawnLot RandomLot(std::mt19937& random) {
  // Sizes run from 8 to 16 tiles and the lot holds 0 to 3 rooms. Three lots in four get an
  // entrance on the bottom edge; the rest flood from Sims only. FindDrawnRooms runs after every
  // wall is in place, so the room numbers match the final walls.
  const int32_t size = 8 + static_cast<int32_t>(random() % 9);
  DrawnLot lot;
  lot.size = size;
  lot.floors.resize(1);
  lot.Floor(1).walls.assign(static_cast<size_t>(size * size), 0);
  lot.Floor(1).floors.assign(static_cast<size_t>(size * size), 1);
  const int rooms = static_cast<int>(random() % 4);
  for (int r = 0; r < rooms; ++r) {
    // random() % (size - 4) gives 0..size - 5, so a room starts between 1 and size - 4, e.g. 1..4
    // on an 8-tile lot, and x1 is capped at size - 2.
    const int32_t x0 = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size - 4));
    const int32_t y0 = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size - 4));
    const int32_t x1 = std::min(size - 2, x0 + 1 + static_cast<int32_t>(random() % 5));
    const int32_t y1 = std::min(size - 2, y0 + 1 + static_cast<int32_t>(random() % 5));
    WallAround(lot, 1, x0, y0, x1, y1);
    // A gap in the south wall now and then.
    if (random() % 2 == 0) {
      const int32_t gap = x0 + static_cast<int32_t>(random() % static_cast<uint32_t>(x1 - x0 + 1));
      // Clears the south bit on (gap, y1) and the north bit on (gap, y1 + 1), the same pair
      // AddWall sets for direction 2, so the gap is open from both sides.
      lot.Floor(1).walls[lot.Cell(gap, y1)] &= ~0x04u;
      if (y1 + 1 < size) lot.Floor(1).walls[lot.Cell(gap, y1 + 1)] &= ~0x01u;
    }
    // The door goes on the room's top row y0, facing north.
    if (random() % 2 == 0)
      lot.Add(Made(DrawnKind::kDoor, "Door", 6), x0 + static_cast<int32_t>(random() % static_cast<uint32_t>(x1 - x0 + 1)),
              y0, 1);
  }
  for (int i = static_cast<int>(random() % 12); i > 0; --i) {
    const int32_t x = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size - 2));
    const int32_t y = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size - 2));
    // Kind 0 gives a Sim and kind 1 stairs with a random even facing. Kinds 2 to 5 give things,
    // and only kind 2 does not block.
    const uint32_t kind = random() % 6;
    if (kind == 0)
      lot.Add(Made(DrawnKind::kPerson, "Sim", 0), x, y, 1);
    else if (kind == 1)
      lot.Add(Made(DrawnKind::kStairs, "Stairs", static_cast<int32_t>(random() % 4) * 2), x, y, 1);
    else
      lot.Add(Made(DrawnKind::kThing, "Thing", static_cast<int32_t>(random() % 4) * 2, 0, kind != 2), x, y, 1);
  }
  if (random() % 4 != 0) lot.Add(Made(DrawnKind::kEntrance, "Portal - Pedestrian", 0), size / 2, size - 1, 1);
  FindDrawnRooms(lot);
  return lot;
}

// The fixed seed gives the same 300 lots on every run, so a failing round number finds its lot
// again. Each round draws one random wall edge into a copy of the grid. The flood after it may
// only lose cells, and NewWallEdgesCheckOn on the unchanged grid must count exactly the cells
// lost.
TEST(WallChecks, ANewWallNeverLetsTheFloodReachMore) {
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    const DrawnLot lot = RandomLot(random);
    const ReachGrid before = GridOf(lot, 1);
    WallEdge edge;
    edge.x = static_cast<int32_t>(random() % static_cast<uint32_t>(lot.size));
    edge.y = static_cast<int32_t>(random() % static_cast<uint32_t>(lot.size));
    edge.side = random() % 2 == 0 ? kEdgeTowardYMinus : kEdgeTowardXMinus;
    // The same wall drawn into a copy of the grid, on both of its tiles.
    ReachGrid after = before;
    // edge.side is OR-ed in as a wall bit. In AddWall's table 4 is the south bit and 8 the east
    // bit, so the tile across the edge gets the mirrored side. An edge on row or column 0 has no
    // tile across and marks its own tile only.
    after.walls[static_cast<size_t>(CellOf(after, edge.x, edge.y))] |= edge.side;
    const TilePosition across = edge.side == kEdgeTowardYMinus ? TilePosition{edge.x, edge.y - 1}
                                                                : TilePosition{edge.x - 1, edge.y};
    if (InGrid(after, across.x, across.y))
      after.walls[static_cast<size_t>(CellOf(after, across.x, across.y))] |= edge.side == kEdgeTowardYMinus ? 4 : 8;
    const std::vector<uint8_t> reached_before = Flood(before);
    const std::vector<uint8_t> reached_after = Flood(after);
    int32_t lost = 0;
    for (size_t cell = 0; cell < reached_before.size(); ++cell) {
      // A cell reached after the new wall but not before would mean the wall opened a path.
      ASSERT_TRUE(reached_before[cell] != 0 || reached_after[cell] == 0) << "round " << round << " cell " << cell;
      lost += reached_before[cell] != 0 && reached_after[cell] == 0;
    }
    const WallCheckResult result = NewWallEdgesCheckOn(before, {edge}, ThingsOf(lot, 1), DrawnNames(lot));
    EXPECT_EQ(result.cut_tiles, lost) << "round " << round;
    const WallCheckResult nothing = NewWallEdgesCheckOn(before, {}, ThingsOf(lot, 1), DrawnNames(lot));
    EXPECT_EQ(nothing.cut_tiles + nothing.doors_closed + nothing.stairs_cut, 0) << "round " << round;
    EXPECT_TRUE(nothing.unusable_names.empty() && nothing.shut_in.empty()) << "round " << round;
  }
}

}  // namespace
