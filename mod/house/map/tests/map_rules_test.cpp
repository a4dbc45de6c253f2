// The house map's words and steps from scripted tile facts: no game behind them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mod/house/map/map_rules.h"

namespace {

// A tile with something of every kind: a chair facing east, stairs, a room the last
// step was not in, a floor not said yet, a wall to the north and a slope.
MapTileFacts BusyTile() {
  // Fresh memory meets every part of this tile, so under everything its words come in order:
  // things, stairs, room, floor, walls, slope, position.
  MapTileFacts facts;
  facts.x = 3;
  facts.y = 4;
  facts.level = 1;
  // A thing is name, person flag, facing: 4 is read "facing east".
  facts.things = {{"Chair", false, 4}};
  facts.tile.stairs = 1;
  facts.tile.slope = 1;
  facts.tile.edges[kSideNorth] = kEdgeWall;
  facts.tile.room = 5;
  facts.room_summary = "kitchen, 9 tiles";
  facts.floor_words = "Oak";
  return facts;
}

// The same room and floor as the step before, nothing on it, no walls, flat.
MapTileFacts QuietTile() {
  // Level is left at its default; the rooms test sets it per case.
  MapTileFacts facts;
  facts.x = 3;
  facts.y = 4;
  facts.tile.room = 5;
  facts.room_summary = "kitchen, 9 tiles";
  facts.floor_words = "Oak";
  return facts;
}

// Memory as if the last step stood in this room on this floor with these floor words already said.
MapMemory InRoom(int32_t room, int32_t level, const std::string& summary, const std::string& floor) {
  MapMemory memory;
  memory.last_room = room;
  memory.last_room_level = level;
  memory.last_summary = summary;
  memory.last_floor_text = floor;
  memory.have_last_floor = true;
  return memory;
}

// Filters 0..4 are everything, objects, floors, walls, rooms. Objects and walls also say stairs
// and the room; rooms says the room even when unchanged; an empty tile under objects says "nothing
// to use here", and one under walls "no walls".
TEST(MapRules, EachFilterSaysWhatItsRowAllows) {
  const MapMemory fresh;  // just started: no room, no floor said
  const MapMemory here = InRoom(5, 1, "kitchen, 9 tiles", "Oak");
  struct Case {
    int32_t filter;
    const MapTileFacts facts;
    const MapMemory& memory;
    const char* expected;
  } cases[] = {
      {0, BusyTile(), fresh, "Chair, facing east, stairs, kitchen, 9 tiles, Oak, wall to the north, sloped. tile 3, 4"},
      {1, BusyTile(), fresh, "Chair, facing east, stairs, kitchen, 9 tiles. tile 3, 4"},
      {2, BusyTile(), fresh, "Oak, sloped. tile 3, 4"},
      {3, BusyTile(), fresh, "stairs, kitchen, 9 tiles, wall to the north. tile 3, 4"},
      {4, BusyTile(), fresh, "kitchen, 9 tiles. tile 3, 4"},
      {0, QuietTile(), here, "tile 3, 4"},
      {1, QuietTile(), here, "nothing to use here. tile 3, 4"},
      {2, QuietTile(), here, "Oak. tile 3, 4"},
      {3, QuietTile(), here, "no walls. tile 3, 4"},
      {4, QuietTile(), here, "kitchen, 9 tiles. tile 3, 4"},
      // Values outside 0..4 wrap around.
      {-1, QuietTile(), here, "kitchen, 9 tiles. tile 3, 4"},
      {7, QuietTile(), here, "Oak. tile 3, 4"},
  };
  // -1 becomes 4 (rooms) and 7 becomes 2 (floors), counting by five.
  for (const Case& c : cases)
    EXPECT_EQ(DescribeMapTile(c.filter, false, c.memory, c.facts).text, c.expected) << "filter " << c.filter;
}

// Full, the second argument, says room and floor though the memory holds both; under objects an
// empty tile still puts "nothing to use here" first.
TEST(MapRules, FullSaysTheRoomAndFloorEvenWhenNothingChanged) {
  const MapMemory here = InRoom(5, 1, "kitchen, 9 tiles", "Oak");
  MapTileFacts facts = QuietTile();
  facts.tile.edges[kSideEast] = kEdgeDoor;
  struct Case {
    int32_t filter;
    const char* expected;
  } cases[] = {
      {0, "kitchen, 9 tiles, Oak, door to the east. tile 3, 4"},
      {1, "nothing to use here, kitchen, 9 tiles. tile 3, 4"},
      {2, "Oak. tile 3, 4"},
      {3, "kitchen, 9 tiles, door to the east. tile 3, 4"},
      {4, "kitchen, 9 tiles. tile 3, 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeMapTile(c.filter, true, here, facts).text, c.expected) << c.filter;
}

// "leaving" comes only when the last room was on the same floor; another floor, the start memory
// (-2) or an equal summary say the new summary alone. An empty summary says nothing and keeps the
// old room.
TEST(MapRules, TheRoomIsSaidWhenItChangesAndTheMemoryFollowsTheTile) {
  struct Case {
    const char* what;
    MapMemory before;
    int32_t room;
    int32_t level;
    const char* summary;
    const char* expected;
    int32_t room_after;
    const char* summary_after;
  } cases[] = {
      {"a step inside one room", InRoom(5, 1, "kitchen, 9 tiles", "Oak"), 5, 1, "kitchen, 9 tiles", "tile 3, 4", 5,
       "kitchen, 9 tiles"},
      {"the first step into another room of the floor", InRoom(5, 1, "kitchen, 9 tiles", "Oak"), 6, 1,
       "living room, 12 tiles", "leaving kitchen, 9 tiles, entering living room, 12 tiles. tile 3, 4", 6,
       "living room, 12 tiles"},
      {"onto another floor's room", InRoom(5, 1, "kitchen, 9 tiles", "Oak"), 1030, 2, "bedroom, 9 tiles",
       "bedroom, 9 tiles. tile 3, 4", 1030, "bedroom, 9 tiles"},
      {"the same room id on another floor", InRoom(5, 2, "kitchen, 9 tiles", "Oak"), 5, 1, "kitchen, 9 tiles",
       "kitchen, 9 tiles. tile 3, 4", 5, "kitchen, 9 tiles"},
      {"the first tile after the start", InRoom(-2, 0, "", "Oak"), 5, 1, "kitchen, 9 tiles",
       "kitchen, 9 tiles. tile 3, 4", 5, "kitchen, 9 tiles"},
      {"another garden that sounds the same", InRoom(1, 1, "outside", "Oak"), 2, 1, "outside", "outside. tile 3, 4",
       2, "outside"},
      {"a room that cannot be read keeps the memory", InRoom(5, 1, "kitchen, 9 tiles", "Oak"), -1, 1, "", "tile 3, 4",
       5, "kitchen, 9 tiles"},
  };
  for (const Case& c : cases) {
    MapTileFacts facts = QuietTile();
    facts.level = c.level;
    facts.tile.room = c.room;
    facts.room_summary = c.summary;
    const MapTileWords words = DescribeMapTile(kMapEverything, false, c.before, facts);
    EXPECT_EQ(words.text, c.expected) << c.what;
    EXPECT_EQ(words.memory.last_room, c.room_after) << c.what;
    EXPECT_EQ(words.memory.last_summary, c.summary_after) << c.what;
    // The remembered level moves only with a readable summary: the -1 case keeps level 1 from the
    // memory.
    EXPECT_EQ(words.memory.last_room_level, c.summary[0] != 0 ? c.level : c.before.last_room_level) << c.what;
  }
}

// The floor is said when its words differ or none were said yet; either way, and under walls only
// too, the memory ends holding "Oak".
TEST(MapRules, TheFloorIsSaidWhenNewAndRememberedUnderEveryFilter) {
  struct Case {
    const char* what;
    int32_t filter;
    bool full;
    bool have_floor;
    const char* last_floor;
    const char* expected;
  } cases[] = {
    {"the same words as the last step", 0, false, true, "Oak", "tile 3, 4"},
    {"other words", 0, false, true, "Carpet", "Oak. tile 3, 4"},
    {"nothing said yet, even the same text", 0, false, false, "Oak", "Oak. tile 3, 4"},
    {"full", 0, true, true, "Oak", "kitchen, 9 tiles, Oak. tile 3, 4"},
    {"walls only passes over it", 3, false, true, "Carpet", "no walls. tile 3, 4"},
  };
  for (const Case& c : cases) {
    MapMemory memory = InRoom(5, 1, "kitchen, 9 tiles", c.last_floor);
    memory.have_last_floor = c.have_floor;
    const MapTileWords words = DescribeMapTile(c.filter, c.full, memory, QuietTile());
    EXPECT_EQ(words.text, c.expected) << c.what;
    EXPECT_EQ(words.memory.last_floor_text, "Oak") << c.what;
    EXPECT_TRUE(words.memory.have_last_floor) << c.what;
  }
}

// Facings 0..7 run west, south-west, south, south-east, east, north-east, north, north-west;
// persons get no facing.
TEST(MapRules, ThingsAreNamedWithTheCompassWordOfTheirFacingPersonsWithout) {
  struct Case {
    MapThing thing;
    const char* expected;
  } cases[] = {
      {{"Chair", false, 4}, "Chair, facing east"},  {{"Chair", false, 0}, "Chair, facing west"},
      {{"Chair", false, 2}, "Chair, facing south"}, {{"Chair", false, 6}, "Chair, facing north"},
      {{"Lamp", false, 1}, "Lamp, facing south-west"}, {{"Lamp", false, 3}, "Lamp, facing south-east"},
      {{"Lamp", false, 5}, "Lamp, facing north-east"}, {{"Lamp", false, 7}, "Lamp, facing north-west"},
      {{"Bob Newbie", true, 4}, "Bob Newbie"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapThingWords(c.thing), c.expected);

  MapTileFacts facts = QuietTile();
  // On one tile the things are said in the order given, Bob first.
  facts.things = {{"Bob Newbie", true, 2}, {"Lamp", false, 2}, {"Table", false, 6}};
  EXPECT_EQ(DescribeMapTile(kMapObjectsOnly, false, InRoom(5, 1, "kitchen, 9 tiles", "Oak"), facts).text,
            "Bob Newbie, Lamp, facing south, Table, facing north. tile 3, 4");
}

// Walls of the scripted lot: (x, y, unit dx, unit dy) of the start tile's edge.
std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> g_walls;
// Each wall query as "level:x,y+dx,dy", for checking which tiles the step loop asks about.
std::vector<std::string> g_asked;

// Reports a wall only for an exact (x, y, dx, dy) in g_walls, naming its side by the sign of dy
// first, then dx.
bool ScriptedWalls(int32_t level, int32_t x, int32_t y, int32_t dx, int32_t dy, std::string* text) {
  g_asked.push_back(std::to_string(level) + ":" + std::to_string(x) + "," + std::to_string(y) + "+" +
                    std::to_string(dx) + "," + std::to_string(dy));
  if (g_walls.count({x, y, dx, dy}) == 0) return false;
  *text = dy > 0 ? "wall to the south" : dy < 0 ? "wall to the north" : dx > 0 ? "wall to the east" : "wall to the west";
  return true;
}

TEST(MapRules, TheStepLoopStopsAtWallsUnlessThroughAndAlwaysAtTheBorder) {
  // A 12-tile lot: inner tiles 1..10; a wall south of (6, 4), east of (5, 5).
  g_walls = {{6, 4, 0, 1}, {5, 5, 1, 0}};
  struct Case {
    const char* what;
    int32_t x, y, dx, dy;
    bool through;
    int32_t to_x, to_y, moved;
    const char* blocked;
  } cases[] = {
      {"one step", 6, 3, 1, 0, false, 7, 3, 1, ""},
      {"five down stopped by a wall after two", 6, 2, 0, 5, false, 6, 4, 2, "wall to the south"},
      {"into the wall beside it", 6, 4, 0, 1, false, 6, 4, 0, "wall to the south"},
      {"into the wall to the east", 5, 5, 5, 0, false, 5, 5, 0, "wall to the east"},
      {"through the wall", 6, 4, 0, 1, true, 6, 5, 1, ""},
      {"through, five right, the border stops it", 7, 5, 5, 0, true, 10, 5, 3, ""},
      {"at the last inner tile", 10, 5, 1, 0, false, 10, 5, 0, ""},
      {"at the first inner tile", 6, 1, 0, -1, false, 6, 1, 0, ""},
      {"five up toward the border", 3, 4, 0, -5, false, 3, 1, 3, ""},
      {"no step at all", 3, 4, 0, 0, false, 3, 4, 0, ""},
  };
  for (const Case& c : cases) {
    // The level goes to the wall query as given; the lot size 12 sets the inner range.
    const MapStep step = StepMapCursor(c.x, c.y, 1, c.dx, c.dy, c.through, 12, &ScriptedWalls);
    EXPECT_EQ(step.x, c.to_x) << c.what;
    EXPECT_EQ(step.y, c.to_y) << c.what;
    EXPECT_EQ(step.moved, c.moved) << c.what;
    EXPECT_EQ(step.blocked, c.blocked) << c.what;
  }
  // The test is asked from each start tile with the unit step, and never when going
  // through or onto the border.
  g_asked.clear();
  // Level 2 is passed to each query, and the loop asks no further once the wall under 6,4 answers.
  StepMapCursor(6, 2, 2, 0, 5, false, 12, &ScriptedWalls);
  EXPECT_EQ(g_asked, (std::vector<std::string>{"2:6,2+0,1", "2:6,3+0,1", "2:6,4+0,1"}));
  g_asked.clear();
  StepMapCursor(9, 8, 1, 5, 0, true, 12, &ScriptedWalls);
  StepMapCursor(10, 8, 1, 1, 0, false, 12, &ScriptedWalls);
  EXPECT_TRUE(g_asked.empty());
  // A lot of three tiles has one inner tile.
  const MapStep smallest = StepMapCursor(1, 1, 1, 0, 1, false, 3, &ScriptedWalls);
  // From 1,1 down, row 2 is the border of a 3-tile lot, so nothing moves.
  EXPECT_EQ(smallest.moved, 0);
  EXPECT_EQ(smallest.y, 1);
}

TEST(MapRules, TheMapStartsOnlyOnALiveLotAndEndsWhenTheLotOrModeChanges) {
  // Any non-zero module stands for a lot here; 0 means none.
  constexpr uint32_t kModule = 0x2000;
  struct Start {
    const char* what;
    bool live_view;
    uint32_t module;
    int32_t size;
    bool build_cursor, holding;
    MapStart expected;
  } starts[] = {
      {"a lot on the live view", true, kModule, 12, false, false, MapStart::kStart},
      {"the smallest lot", true, kModule, 3, false, false, MapStart::kStart},
      {"off the live view", false, kModule, 12, false, false, MapStart::kNotOnLot},
      {"no lot", true, 0, 12, false, false, MapStart::kNotOnLot},
      {"a lot of two tiles", true, kModule, 2, false, false, MapStart::kNotOnLot},
      {"no lot size", true, kModule, 0, false, false, MapStart::kNotOnLot},
      {"the build cursor on", true, kModule, 12, true, false, MapStart::kSilentlyRefused},
      {"an object held", true, kModule, 12, false, true, MapStart::kSilentlyRefused},
      {"off the live view with an object held", false, kModule, 12, false, true, MapStart::kNotOnLot},
  };
  // Not on a lot (no live view, module 0, size under 3) wins over a build cursor or a held object,
  // which refuse silently.
  for (const Start& s : starts)
    EXPECT_EQ(MapStartVerdict(s.live_view, s.module, s.size, s.build_cursor, s.holding), s.expected) << s.what;

  struct End {
    const char* what;
    uint32_t module;
    int32_t size;
    bool build_cursor, holding;
    bool ends;
  } ends[] = {
      {"the same lot", kModule, 12, false, false, false},
      {"no lot", 0, 12, false, false, true},
      {"another object module", kModule + 0x100, 12, false, false, true},
      {"the lot's size unreadable", kModule, 0, false, false, true},
      {"the build cursor came on", kModule, 12, true, false, true},
      {"an object came into hand", kModule, 12, false, true, true},
  };
  // The map ends when the module differs from the one it started with or becomes 0, when the size
  // reads 0, or when the build cursor or a held object appears.
  for (const End& e : ends) EXPECT_EQ(MapMustEnd(e.module, kModule, e.size, e.build_cursor, e.holding), e.ends) << e.what;
}

}  // namespace
