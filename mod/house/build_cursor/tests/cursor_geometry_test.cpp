// The build cursor's plain parts, without a game: the clamp, wall shapes, offsets,
// previews and their amounts, the corner's walls and the free space over drawn
// masks, the room jump's list and index, the wall edges, the wallpaper order, the
// check's wording and the warning memory.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mod/core/clock.h"
#include "mod/core/text/language.h"
#include "mod/house/build_cursor/build_actions.h"
#include "mod/house/build_cursor/build_cursor.h"
#include "mod/house/house_services.h"
#include "native/fake_speech_writer.h"

namespace {

// Wall masks by tile for DrawnMask, which ignores the floor; a tile not in the map reads as 0, no
// walls.
std::map<std::pair<int32_t, int32_t>, int32_t> g_masks;
int32_t DrawnMask(int32_t, int32_t x, int32_t y) {
  const auto found = g_masks.find({x, y});
  return found == g_masks.end() ? 0 : found->second;
}
// The inner tiles of a 70-tile lot.
bool InnerOf70(int32_t x, int32_t y) { return x >= 1 && y >= 1 && x <= 68 && y <= 68; }

class Geometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    ResetBuildCursor();
    ClearFakeSpeech();
    g_masks.clear();
  }
  void TearDown() override {
    ResetBuildCursor();
    ClearClockForTests();
    ClearFakeSpeech();
  }
};

// Corners run from 1 to lot - 1 and tiles from 1 to lot - 2: on a 64 lot corner x 0 becomes 1 and
// y 64 becomes 63, while tile x 63 becomes 62.
TEST_F(Geometry, TheClampKeepsCornersAndTilesInsideTheLot) {
  struct Case {
    int32_t lot;
    bool tile;
    int32_t x, y;
    int32_t cx, cy;
  } cases[] = {
      {64, false, 0, 64, 1, 63},  {64, false, -5, 63, 1, 63}, {64, true, 63, 0, 62, 1},
      {64, true, 30, 62, 30, 62}, {3, true, 9, -9, 1, 1},
      // An empty range: below 1 gives 1, then above the maximum gives it.
      {2, true, 5, -1, 0, 0},     {2, false, 5, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const TilePosition at = ClampToLot(c.x, c.y, c.lot, c.tile);
    EXPECT_EQ(at.x, c.cx) << c.lot << " " << c.x;
    EXPECT_EQ(at.y, c.cy) << c.lot << " " << c.y;
  }
}

// From start 5, 5: shape 0 is the start itself, 1 is straight, 2 is a true diagonal, and 3 is
// anything else; the length is the larger of the two extents, so 6, 9 gives 4.
TEST_F(Geometry, WallShapesAndLengths) {
  struct Case {
    int32_t bx, by;
    int32_t shape, length;
  } cases[] = {
      {5, 5, 0, 0}, {9, 5, 1, 4}, {5, 1, 1, 4}, {8, 8, 2, 3}, {2, 2, 2, 3}, {8, 6, 3, 3}, {6, 9, 3, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallShape(5, 5, c.bx, c.by), c.shape) << c.bx << "," << c.by;
    EXPECT_EQ(WallLength(5, 5, c.bx, c.by), c.length) << c.bx << "," << c.by;
  }
}

// A room is priced by its perimeter: 4 by 3 is 14 sections, $140. Floors and pools count tiles
// inclusively, so 5, 5 to 7, 4 is 3 by 2, 6 tiles, $60. North or south is named before east or
// west.
TEST_F(Geometry, OffsetsAndPreviewsSayTheWayFromTheStartAndWhatItCosts) {
  const TilePosition start{5, 5};
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {OffsetWords(start, {5, 5}), ""},
      {OffsetWords(start, {3, 8}), "3 south, 2 west"},
      {OffsetWords(start, {9, 1}), "4 north, 4 east"},
      {WallPreview(start, {5, 5}, 10), "at the start"},
      {WallPreview(start, {9, 5}, 10), "from the start: 4 east. Enter builds a wall of 4, $40"},
      {WallPreview(start, {2, 2}, 10), "from the start: 3 north, 3 west. Enter builds a diagonal wall of 3, $30"},
      {WallPreview(start, {9, 8}, 10), "from the start: 3 south, 4 east. Shift+Enter builds a room 4 by 3, $140"},
      {FloorPreview(start, {5, 5}, 10), "at the start. Enter floors 1 by 1, 1 tiles, $10"},
      {FloorPreview(start, {7, 4}, 10), "from the start: 1 north, 2 east. Enter floors 3 by 2, 6 tiles, $60"},
      {PoolPreview(start, {5, 5}, 20), "Enter digs a pool 1 by 1, 1 tiles, $20"},
      {PoolPreview(start, {4, 7}, 20), "from the start: 2 south, 1 west. Enter digs a pool 2 by 3, 6 tiles, $120"},
      // Amounts beyond the game's 32 bits are held at the largest.
      {FloorPreview(start, {8, 8}, int32_t{1} << 30),
       "from the start: 3 south, 3 east. Enter floors 4 by 4, 16 tiles, $2,147,483,647"},
      {PoolPreview(start, {60, 60}, std::numeric_limits<int32_t>::max()),
       "from the start: 55 south, 55 east. Enter digs a pool 56 by 56, 3136 tiles, $2,147,483,647"},
      {WallPreview(start, {5, 60}, std::numeric_limits<int32_t>::max()),
       "from the start: 55 south. Enter builds a wall of 55, $2,147,483,647"},
      {WallPreview(start, {60, 9}, std::numeric_limits<int32_t>::min()),
       "from the start: 4 south, 55 east. Shift+Enter builds a room 55 by 4, -$2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// 2^34 is held at the int32 maximum and -2^40 at the minimum, while values already in range pass
// through unchanged.
TEST_F(Geometry, AmountsAreHeldToThe32BitRange) {
  struct Case {
    int64_t amount;
    int32_t held;
  } cases[] = {
      {0, 0},
      {-60, -60},
      {int64_t{1} << 34, std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
      {-(int64_t{1} << 40), std::numeric_limits<int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampedAmount(c.amount), c.held) << c.amount;
}

// The cases show bit 0x01 as a tile's north edge and 0x02 as its west edge; 0x04 and 0x08, or
// edges on tiles that do not touch the corner, add nothing.
TEST_F(Geometry, TheCornersWallsAreTheSegmentsLeavingIt) {
  // Corner (5, 5) is the north-west corner of tile (5, 5).
  struct Case {
    int32_t x, y, mask;
    std::string said;
  } cases[] = {
      {5, 4, 0x02, "walls to the north"}, {5, 5, 0x01, "walls to the east"},  {5, 5, 0x02, "walls to the south"},
      {4, 5, 0x01, "walls to the west"},  {5, 5, 0x0C, ""},                   {4, 4, 0x0F, ""},
      {5, 4, 0x01, ""},
  };
  for (const Case& c : cases) {
    g_masks = {{{c.x, c.y}, c.mask}};
    EXPECT_EQ(CornerWallsText(CornerWallBits(1, 5, 5, &DrawnMask)), c.said) << c.x << "," << c.y << " " << c.mask;
  }
  // Several segments are named in the order north, east, south, west, whatever order the tiles are
  // in.
  g_masks = {{{5, 4}, 0x02}, {{4, 5}, 0x01}};
  EXPECT_EQ(CornerWallsText(CornerWallBits(1, 5, 5, &DrawnMask)), "walls to the north, west");
  g_masks = {{{5, 4}, 0x02}, {{5, 5}, 0x03}, {{4, 5}, 0x01}};
  EXPECT_EQ(CornerWallsText(CornerWallBits(1, 5, 5, &DrawnMask)), "walls to the north, east, south, west");
}

// The cases show 0x04 as a tile's south edge and 0x08 as its east edge; a wall on a tile's far
// side still counts that tile, so a wall at 7 gives 3 going east from 5.
TEST_F(Geometry, FreeSpaceCountsTheCursorsTileUpToTheWallOrTheEdge) {
  struct Case {
    const char* what;
    std::map<std::pair<int32_t, int32_t>, int32_t> masks;
    int32_t x, y;
    CursorHeading heading;
    int32_t free;
  } cases[] = {
      {"a wall on the tile's own side", {{{5, 5}, 0x01}}, 5, 5, kHeadNorth, 1},
      {"a wall at the third tile east", {{{7, 5}, 0x08}}, 5, 5, kHeadEast, 3},
      {"a wall two tiles south, kept on both tiles", {{{5, 6}, 0x04}, {{5, 7}, 0x01}}, 5, 5, kHeadSouth, 2},
      {"a wall toward x-1 stops the way west", {{{3, 5}, 0x02}}, 5, 5, kHeadWest, 3},
      {"the edge of the lot", {}, 1, 5, kHeadWest, 1},
      {"the lot's inner tiles north", {}, 5, 5, kHeadNorth, 5},
      {"an open 70-tile lot", {}, 1, 1, kHeadEast, 65},
      {"an open 70-tile lot, from further in", {}, 3, 3, kHeadSouth, 65},
  };
  for (const Case& c : cases) {
    g_masks = c.masks;
    EXPECT_EQ(FreeTilesToward(1, c.x, c.y, c.heading, &DrawnMask, &InnerOf70), c.free) << c.what;
  }
}

// Room ids by tile for DrawnRoom, which ignores the floor; a tile not in the map reads as -1.
std::map<std::pair<int32_t, int32_t>, int32_t> g_rooms;
int32_t DrawnRoom(int32_t, int32_t x, int32_t y) {
  const auto found = g_rooms.find({x, y});
  return found == g_rooms.end() ? -1 : found->second;
}
// Room 1 is outdoors, room 9 cannot be read.
bool IndoorRoom(int32_t room) { return room != 1 && room != 9; }

// Rooms 1 and 9 are left out by IndoorRoom. Room 4's box spans its tiles at 2, 1 and 7, 7, and
// room 7's box spans 3, 2 to 5, 3, with the list sorted by id.
TEST_F(Geometry, TheRoomJumpListsIndoorRoomsByIdWithTheBoxOfTheirTiles) {
  g_rooms = {{{0, 0}, 1}, {{1, 0}, 1}, {{4, 2}, 7}, {{5, 2}, 7}, {{3, 3}, 7}, {{2, 1}, 4},
             {{6, 6}, 9}, {{7, 7}, 4}};
  const std::vector<JumpRoom> rooms = CollectJumpRooms(1, 8, &DrawnRoom, &IndoorRoom);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].room_id, 4);
  EXPECT_EQ(std::vector<int32_t>({rooms[0].min_x, rooms[0].min_y, rooms[0].max_x, rooms[0].max_y}),
            std::vector<int32_t>({2, 1, 7, 7}));
  EXPECT_EQ(rooms[1].room_id, 7);
  EXPECT_EQ(std::vector<int32_t>({rooms[1].min_x, rooms[1].min_y, rooms[1].max_x, rooms[1].max_y}),
            std::vector<int32_t>({3, 2, 5, 3}));
  // A size of 0 gives no rooms.
  EXPECT_TRUE(CollectJumpRooms(1, 0, &DrawnRoom, &IndoorRoom).empty());

  // The index wraps: from -1 a step forward gives 0 and a step back gives the last; 1 - 5 in a
  // list of 3 gives 2; an index left over from a longer list wraps (4 + 1 in 2 gives 1); an empty
  // list gives -1.
  struct Case {
    int32_t index, delta, count, next;
  } jumps[] = {
      {-1, 1, 3, 0}, {-1, -1, 3, 2}, {0, 1, 3, 1}, {2, 1, 3, 0}, {0, -1, 3, 2}, {1, -5, 3, 2},
      {4, 1, 2, 1},  // a list that shrank since
      {0, 1, 0, -1},
  };
  for (const Case& c : jumps) EXPECT_EQ(NextJumpIndex(c.index, c.delta, c.count), c.next) << c.index << " " << c.delta;
}

std::string EdgesText(const std::vector<WallEdge>& edges) {
  std::string text;
  for (const WallEdge& e : edges)
    text += "(" + std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.side) + ")";
  return text;
}

// Side 1 is a tile's north edge and side 2 its west edge. A straight wall comes out in rising
// order whichever end is given first, and a diagonal or a single point has no edges. The rectangle
// gives its top row, bottom row, then left and right columns.
TEST_F(Geometry, WallEdgesOfAStraightWallAndOfARoom) {
  struct Case {
    std::vector<WallEdge> edges;
    std::string expected;
  } cases[] = {
      {StraightWallEdges(5, 5, 9, 5), "(5,5,1)(6,5,1)(7,5,1)(8,5,1)"},
      {StraightWallEdges(9, 5, 5, 5), "(5,5,1)(6,5,1)(7,5,1)(8,5,1)"},
      {StraightWallEdges(5, 8, 5, 6), "(5,6,2)(5,7,2)"},
      {StraightWallEdges(5, 5, 8, 8), ""},
      {StraightWallEdges(5, 5, 5, 5), ""},
      {RectangleWallEdges(7, 7, 5, 5), "(5,5,1)(6,5,1)(5,7,1)(6,7,1)(5,5,2)(5,6,2)(7,5,2)(7,6,2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(EdgesText(c.edges), c.expected);
}

// Tiles with bit 0x01 or 0x02 come first, 2,1 then 1,2 then 3,2, and the rest follow in their
// given order, 1,1 then 3,1 then 2,2.
TEST_F(Geometry, WallpaperTriesTilesWithANorthOrWestWallFirstKeepingRowOrder) {
  const std::vector<MaskedTile> tiles = {{{1, 1}, 0x08}, {{2, 1}, 0x01}, {{3, 1}, 0x04},
                                         {{1, 2}, 0x02}, {{2, 2}, 0x0C}, {{3, 2}, 0x03}};
  std::string order;
  for (const TilePosition& t : PaperOrder(tiles)) order += std::to_string(t.x) + std::to_string(t.y) + " ";
  EXPECT_EQ(order, "21 12 32 11 31 22 ");
}

// The findings follow a fixed order: unreachable objects, shut-in Sims, a door, the stairs, cut
// tiles. The new-room wording replaces the cut-tiles line only when no door is closed, and a count
// of 2 still reads as one door.
TEST_F(Geometry, TheChecksFindingsInTheirOrder) {
  WallCheckResult inside;
  inside.cut_tiles = 12;
  WallCheckResult everything;
  everything.unusable_names = {"Bed", "Sofa"};
  everything.shut_in = {"Bob", "Ann"};
  everything.doors_closed = 1;
  everything.stairs_cut = 2;
  everything.cut_tiles = 3;
  WallCheckResult door;
  door.doors_closed = 2;
  door.cut_tiles = 5;
  struct Case {
    const WallCheckResult& result;
    bool room;
    std::string text;
  } cases[] = {
      {WallCheckResult{}, true, ""},
      {inside, true, "the new room has 12 tiles and no door yet: add one with the door tool"},
      {inside, false, "it cuts off 12 tiles from the rest of the lot"},
      {door, true, "it closes a door. it cuts off 5 tiles from the rest of the lot"},
      {everything, false,
       "Sims could no longer reach: Bed, Sofa. it would shut in: Bob, Ann. it closes a door. cuts off the stairs. it "
       "cuts off 3 tiles from the rest of the lot"},
  };
  for (const Case& c : cases) EXPECT_EQ(WallCheckText(c.result, c.room), c.text);
}

// A warning repeats only with the same corners and mode, from the moment it was given until just
// under 10000 ms later: 59999 repeats, 60000 does not, and neither does a clock set back to 49000.
TEST_F(Geometry, AWarningStandsForTheSameBuildForTenSeconds) {
  SetClockForTests(50000);
  WarnBeforeBuild("it closes a door", 5, 5, 9, 5, kBuildWall);
  EXPECT_EQ(FakeSpokenTexts(), std::vector<std::string>{"Warning: it closes a door. Enter again to build anyway."});
  struct Case {
    uint64_t at;
    int32_t x1;
    int32_t mode;
    bool repeated;
  } cases[] = {
      {50000, 9, kBuildWall, true},  {59999, 9, kBuildWall, true}, {60000, 9, kBuildWall, false},
      {50500, 8, kBuildWall, false}, {50500, 9, kBuildRoom, false}, {49000, 9, kBuildWall, false},
  };
  for (const Case& c : cases) {
    SetClockForTests(c.at);
    EXPECT_EQ(IsRepeatedWarning(5, 5, c.x1, 5, c.mode), c.repeated) << c.at << " " << c.x1 << " " << c.mode;
  }
  SetClockForTests(50500);
  // With no warning pending, even the same build at the same moment is not a repeat.
  CursorState().warning_pending = false;
  EXPECT_FALSE(IsRepeatedWarning(5, 5, 9, 5, kBuildWall));
}

}  // namespace
