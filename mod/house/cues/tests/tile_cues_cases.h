// The tile record, its cues and the cue settings over the fake lot. Included by the
// native test program and by the Windows one, each of which says where cue lines
// and settings go.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "log_capture.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/key_handlers.h"
#include "mod/core/text/language.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/screens/navigation/navigator.h"

namespace cue_cases {

// Per program: the protocol lines sent (or queued), forgetting them, and the
// settings file.
std::vector<std::string> SentLines();
// Tests call this after setup and before each step they check, so Cues() and Said() see only the
// lines that step produced.
void ClearSent();
void SetSettingText(const char* key, const std::string& text);
std::string SettingText(const char* key);
void ClearSettings();

// Keeps lines starting with "play " and cuts that five-character prefix and the line's last
// character. What remains is name, pan, pitch, volume and delay, e.g. "wall 0.80 1.00 1.00 70" for
// an east wall heard first.
inline std::vector<std::string> Cues() {
  std::vector<std::string> cues;
  for (const std::string& line : SentLines())
    if (line.rfind("play ", 0) == 0) cues.push_back(line.substr(5, line.size() - 6));
  return cues;
}

// Keeps lines starting with "say 0 " and cuts that six-character prefix and the last character,
// leaving the spoken text.
inline std::vector<std::string> Said() {
  std::vector<std::string> said;
  for (const std::string& line : SentLines())
    if (line.rfind("say 0 ", 0) == 0) said.push_back(line.substr(6, line.size() - 7));
  return said;
}

class TileCueTest : public ::testing::Test {
 protected:
  // The fake signatures are written and checked before the lot's walls go in. cue_volume 100 makes
  // cue volumes come out unscaled. The cached cue state is reset so the next cue reads the
  // settings afresh, and the sent lines are cleared last so nothing from setup is counted.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    lot_.InstallWalls();
    ClearSettings();
    SetSettingText("cue_volume", "100");
    ResetTileCueState();
    ClearSent();
  }
  // The cached settings and room memory live in a global, so they are reset here or the next test
  // would inherit them.
  void TearDown() override {
    ResetTileCueState();
    ClearSettings();
    ClearSent();
  }
  // Places a portal at the centre of tile (x, y) at 16 units per tile, so tile (4, 4) sits at (72,
  // 72). Data entry 1 holds the facing, and entry 8 tells a door from a window.
  uint32_t Portal(int32_t x, int32_t y, int32_t facing, bool door, int32_t level = 1) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPortal;
    spec.x = 16 * x + 8;
    spec.y = 16 * y + 8;
    spec.level = level;
    spec.data = {{1, static_cast<int16_t>(facing)}, {8, static_cast<int16_t>(door ? 0x10 : 0x00)}};
    return objects_.Add(spec);
  }
  // Places a thing of the given kind at the centre of tile (x, y). It returns the id the fake
  // object list gives it, which tests pass as the ignored object or chain into parts.
  uint32_t Thing(FakeObjectKind kind, int32_t x, int32_t y, uint32_t definition = 0) {
    FakeObjectSpec spec;
    spec.kind = kind;
    spec.x = 16 * x + 8;
    spec.y = 16 * y + 8;
    spec.definition = definition;
    return objects_.Add(spec);
  }
  static std::vector<int32_t> Edges(const TileInfo& t) { return {t.edges[0], t.edges[1], t.edges[2], t.edges[3]}; }

  FakeGame game_;
  CapturedHost host_;
  // Declared after game_, so the fake game is built before the lot and the object list that are
  // constructed over it.
  FakeLot lot_{game_, 16};
  FakeObjects objects_{game_};
};

// The wall mask bits: 1 toward y-1 (north), 2 toward x-1 (west), 4 toward y+1
// (south), 8 toward x+1 (east); the patterns in that bit order.
TEST_F(TileCueTest, EdgesComeFromTheWallMaskPatternsAndPortalsNearby) {
  // Mask 0x0F with patterns 1, 3, 22, 1 gives a plain wall on every side. Mask 0x08 is the east
  // bit, whose pattern sits fourth; pattern 2 is not a plain wall, so it reads as fence (2) on
  // level 1 and railing (3) on level 2.
  struct Case {
    const char* what;
    int32_t level;
    FakeWalls walls;  // on (4, 4)
    std::vector<int32_t> edges;
    uint8_t stairs;
  } cases[] = {
      {"no wall bit, nothing", 1, {0, {1, 1, 1, 1}}, {0, 0, 0, 0}, 0},
      {"plain walls by patterns 1, 3 and 22", 1, {0x0F, {1, 3, 22, 1}}, {1, 1, 1, 1}, 0},
      {"another pattern: fence on the ground floor", 1, {0x08, {0, 0, 0, 2}}, {0, 2, 0, 0}, 0},
      {"another pattern: railing higher up", 2, {0x08, {0, 0, 0, 2}}, {0, 3, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    lot_.SetWalls(4, 4, c.level, c.walls);
    const TileInfo tile = ReadTile(c.level, 4, 4, 0);
    EXPECT_EQ(Edges(tile), c.edges) << c.what;
    EXPECT_EQ(tile.stairs, c.stairs) << c.what;
  }
  // The railing upstairs: its words and its cue.
  const TileInfo railing = ReadTile(2, 4, 4, 0);
  EXPECT_EQ(DescribeEdges(railing), "railing to the east");
  ClearSent();
  // The railing is east, so its cue pans right at 0.80 with pitch 1.00 and takes the first edge
  // delay of 70; this level-2 tile reads as having no floor.
  PlayTileCues(railing, 2, railing.edges);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_none 0.00 1.00 1.00 0", "fence 0.80 1.00 1.00 70"}));
}

TEST_F(TileCueTest, APortalDecidesTheEdgeOfItsWallSeenFromEitherTile) {
  // A door on the tile facing north (facing 2) where the tile has no north wall:
  // no edge there, but stairs.
  Portal(4, 4, 2, true);
  // Facing 2 maps to north. The door stands on its own tile and that side has no wall bit, which
  // marks stairs, while the empty mask leaves every edge at none.
  lot_.SetWalls(4, 4, 1, {0x00, {}});
  TileInfo tile = ReadTile(1, 4, 4, 0);
  EXPECT_EQ(Edges(tile), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(tile.stairs, 1);

  // A window standing on the tile to the east, facing west (4): the east edge of
  // the wall between them, seen from (6, 4).
  Portal(7, 4, 4, false);
  // Facing 4 maps to west, and (7, 4) lies across the east wall of (6, 4) facing back at it. That
  // edge therefore becomes a window (5) even though its pattern is a plain wall.
  lot_.SetWalls(6, 4, 1, {0x08, {0, 0, 0, 1}});
  tile = ReadTile(1, 6, 4, 0);
  EXPECT_EQ(Edges(tile), (std::vector<int32_t>{0, 5, 0, 0}));
  EXPECT_EQ(tile.stairs, 0);

  // A door in the tile's own south wall (facing 6), and a portal two tiles away
  // that is too far to count.
  Portal(9, 4, 6, true);
  // Mask 0x0C sets south and east, both with plain patterns. The door facing 6 on the tile itself
  // turns south into a door (4), and no stairs appear because that side has a wall bit. (11, 4)
  // lies outside the one-tile ring that nearby portals come from.
  Portal(11, 4, 0, false);
  lot_.SetWalls(9, 4, 1, {0x0C, {0, 0, 1, 1}});
  tile = ReadTile(1, 9, 4, 0);
  EXPECT_EQ(Edges(tile), (std::vector<int32_t>{0, 1, 4, 0}));
  EXPECT_EQ(DescribeEdges(tile), "wall to the east, door to the south");
}

TEST_F(TileCueTest, ThingsOnTheTileBecomeObjectOrPersonButNotTheHeldOnesOrSystemOnes) {
  FakeDefinitionSpec system_spec;
  system_spec.name = "Portal - Pedestrian";
  // A definition with this name is expected to count as a system object, so the thing at (3, 3) is
  // neither object nor person.
  const uint32_t system = objects_.Definition(system_spec);
  Thing(FakeObjectKind::kObject, 2, 2);
  Thing(FakeObjectKind::kPerson, 2, 2);
  Thing(FakeObjectKind::kObject, 3, 3, system);
  // A two-part object held over the lot: both parts are listed on their tiles.
  const uint32_t held = Thing(FakeObjectKind::kMultiTile, 5, 5);
  const uint32_t other_part = Thing(FakeObjectKind::kMultiTile, 6, 5);
  // Chaining both parts under held puts (6, 5) in held's footprint, so ignoring held hides either
  // part. With nothing ignored, the other part counts as an object.
  objects_.ChainParts(held, {held, other_part});
  struct Case {
    const char* what;
    int32_t x, y;
    uint32_t ignored;
    uint8_t object, person;
  } cases[] = {
      {"an object and a person", 2, 2, 0, 1, 1},
      {"a system object", 3, 3, 0, 0, 0},
      {"the held object itself", 5, 5, held, 0, 0},
      {"the held object's other part", 6, 5, held, 0, 0},
      {"not held", 6, 5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const TileInfo tile = ReadTile(1, c.x, c.y, c.ignored);
    EXPECT_EQ(tile.object, c.object) << c.what;
    EXPECT_EQ(tile.person, c.person) << c.what;
  }
  // Both on one tile: only the person sounds.
  ClearSent();
  // An object and a person share (2, 2); only the person cue plays, and with no edges it takes the
  // first edge delay of 70.
  const TileInfo both = ReadTile(1, 2, 2, 0);
  PlayTileCues(both, 1, both.edges);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_grass 0.00 1.00 1.00 0", "person 0.00 1.00 0.80 70"}));
}

TEST_F(TileCueTest, FloorRoomAndSlopeComeFromTheLot) {
  lot_.AddPattern(20, "Oak", 0);
  lot_.SetFloor(1, 1, 1, 20);
  lot_.SetRoom(1, 1, 1, 7);
  // Corner heights 3, 3, 4, 3 differ, so (1, 1) is sloped; the all-equal corners of (2, 1) are
  // flat, and its unset room reads as -1.
  lot_.SetHeights(1, 1, 3, 3, 4, 3);
  lot_.SetHeights(2, 1, 3, 3, 3, 3);
  TileInfo tile = ReadTile(1, 1, 1, 0);
  EXPECT_EQ(tile.floor, 1);
  EXPECT_EQ(tile.room, 7);
  EXPECT_EQ(tile.slope, 1);
  tile = ReadTile(1, 2, 1, 0);
  EXPECT_EQ(tile.floor, 0);
  EXPECT_EQ(tile.room, -1);
  EXPECT_EQ(tile.slope, 0);
}

TEST_F(TileCueTest, ATileSoundsItsFloorRoomEdgesStairsObjectAndSlopeInTurn) {
  TileInfo before;
  // Priming with room 3 sets the remembered room, so moving to room 4 sounds the room cue; the
  // priming lines are then cleared.
  before.room = 3;
  PlayTileCues(before, 1, before.edges);
  ClearSent();

  TileInfo tile;
  tile.floor = 1;
  tile.room = 4;
  tile.edges[1] = 1;  // east wall
  tile.edges[2] = 2;  // south fence
  tile.stairs = 1;
  tile.object = 1;
  tile.slope = 1;
  PlayTileCues(tile, 1, tile.edges);
  // The delays trace the order: east wall 70, south fence 70 + 45 = 115, stairs 115 + 45 = 160,
  // object 160 + 60 = 220, slope 220 + 60 = 280. East pans to 0.80 and south lowers the pitch to
  // 0.82.
  EXPECT_EQ(Cues(), (std::vector<std::string>{
                        "floor_wood 0.00 1.00 1.00 0",
                        "room 0.00 1.00 0.80 0",
                        "wall 0.80 1.00 1.00 70",
                        "fence 0.00 0.82 1.00 115",
                        "stairs 0.00 1.00 0.90 160",
                        "object 0.00 1.00 0.90 220",
                        "slope 0.00 1.00 0.60 280",
                    }));
}

TEST_F(TileCueTest, TheRoomCueSoundsOnlyWhenTheRoomOrLevelChangesAfterAFirstRoom) {
  struct Step {
    const char* what;
    int32_t room;
    int32_t level;
    bool reset_first;
    bool cue;
  } steps[] = {
      {"first room after the start", 5, 1, false, false},
      {"same room", 5, 1, false, false},
      {"no room: no cue, memory kept", -1, 1, false, false},
      {"back in the same room", 5, 1, false, false},
      {"same room id upstairs", 5, 2, false, true},
      {"first tile after a reset", 6, 1, true, false},
      {"another room", 7, 1, false, true},
  };
  // Steps run in order and share the remembered room and level. The first room after a reset only
  // records itself, a room of -1 leaves the memory alone, and the same room id on another level
  // counts as a change.
  for (const Step& s : steps) {
    if (s.reset_first) ResetRoomCue();
    ClearSent();
    TileInfo tile;
    tile.room = s.room;
    PlayTileCues(tile, s.level, tile.edges);
    const std::vector<std::string> cues = Cues();
    const bool room_cue = std::find(cues.begin(), cues.end(), "room 0.00 1.00 0.80 0") != cues.end();
    EXPECT_EQ(room_cue, s.cue) << s.what;
  }
}

TEST_F(TileCueTest, TheUiResetForgetsTheRoom) {
  TileInfo tile;
  tile.room = 5;
  PlayTileCues(tile, 1, tile.edges);
  ASSERT_EQ(TileCues().last_room, 5);
  // The UI reset is expected to restore the same never-heard values that ResetRoomCue sets: room
  // -2 and level 0.
  ResetUiState();
  EXPECT_EQ(TileCues().last_room, -2);
  EXPECT_EQ(TileCues().last_level, 0);
}

TEST_F(TileCueTest, AWallCornerSoundsTheFourSegmentsThatLeaveIt) {
  // The corner at the north-west of (5, 5): the segment north of it is the west
  // wall of (5, 4), the one east of it the north wall of (5, 5).
  lot_.SetWalls(5, 4, 1, {0x02, {0, 1, 0, 0}});
  // The corner puts the west edge of (5, 4) in the north slot, played at pitch 1.22 and delay 70.
  // The north edge of (5, 5) goes in the east slot, where pattern 7 is not a plain wall, so it
  // plays as a fence panned to 0.80 at 115.
  lot_.SetWalls(5, 5, 1, {0x01, {7, 0, 0, 0}});
  CueTileWithNeighbours(1, 5, 5);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_grass 0.00 1.00 1.00 0", "wall 0.00 1.22 1.00 70",
                                             "fence 0.80 1.00 1.00 115"}));
  // The other two: the west wall of (5, 5) south, the north fence of (4, 5) west.
  ClearSent();
  // SetWalls replaces a tile's whole mask, so (5, 5) now has only a west wall, heard in the south
  // slot at pitch 0.82. The north fence of (4, 5) fills the west slot, panned to -0.80.
  lot_.SetWalls(5, 5, 1, {0x02, {0, 1, 0, 0}});
  lot_.SetWalls(4, 5, 1, {0x01, {7, 0, 0, 0}});
  lot_.SetWalls(5, 4, 1, {0x00, {}});
  CueTileWithNeighbours(1, 5, 5);
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_grass 0.00 1.00 1.00 0", "wall 0.00 0.82 1.00 70",
                                             "fence -0.80 1.00 1.00 115"}));
}

TEST_F(TileCueTest, TheCueSettingsAreReadOnceButANegativeVolumeAgain) {
  struct Step {
    const char* volume;
    std::string cue;     // the edge cue's line
  } steps[] = {
      {"150", "edge 0.00 1.00 1.00 0"},
      {"40", "edge 0.00 1.00 1.00 0"},  // kept from the first read
  };
  // 150 is read and stored, then clamped to 100 when used. The later 40 is never read, so both
  // edge cues play at 1.00.
  for (const Step& s : steps) {
    SetSettingText("cue_volume", s.volume);
    ClearSent();
    CueEdge();
    EXPECT_EQ(Cues(), std::vector<std::string>{s.cue}) << s.volume;
  }
  // After a reset, -5 is stored but stays negative, so it is clamped to 0 for each cue and read
  // again every time; the 50 written next is picked up.
  ResetTileCueState();
  SetSettingText("cue_volume", "-5");
  for (int i = 0; i < 2; ++i) {
    ClearSent();
    CueEdge();
    EXPECT_EQ(Cues(), std::vector<std::string>{"edge 0.00 1.00 0.00 0"}) << "silent, time " << i;
  }
  EXPECT_FLOAT_EQ(CueVolume(), 0.0f);
  SetSettingText("cue_volume", "50");
  ClearSent();
  CueEdge();
  EXPECT_EQ(Cues(), std::vector<std::string>{"edge 0.00 1.00 0.50 0"}) << "a negative volume is read again";

  ResetTileCueState();
  // Zero is not negative, so it stays cached: the 90 written afterwards is ignored and nofit plays
  // at 0.7 × 0 = 0.
  SetSettingText("cue_volume", "0");
  CueFits(true);
  SetSettingText("cue_volume", "90");
  ClearSent();
  CueFits(false);
  EXPECT_EQ(Cues(), std::vector<std::string>{"nofit 0.00 1.00 0.00 0"}) << "0 stays 0";

  ResetTileCueState();
  // Any nonzero cues value enables cues; blocked plays at 0.8 with a delay of 30.
  SetSettingText("cues", "7");
  SetSettingText("cue_volume", "100");
  EXPECT_TRUE(CuesEnabled());
  ClearSent();
  CueBlocked();
  EXPECT_EQ(Cues(), std::vector<std::string>{"blocked 0.00 1.00 0.80 30"});
}

TEST_F(TileCueTest, WithCuesOffNothingIsSentOrRead) {
  SetSettingText("cues", "0");
  lot_.SetWalls(3, 3, 1, {0x01, {1, 0, 0, 0}});
  // Every entry point checks the cached setting first. With cues at 0 nothing is sent, and CueTile
  // and CueTileWithNeighbours return before reading any wall.
  CueTile(1, 3, 3, 0);
  CueTileWithNeighbours(1, 3, 3);
  PlayCue("wall", 0, 1, 1, 0);
  EXPECT_FALSE(CuesEnabled());
  EXPECT_TRUE(Cues().empty());
  EXPECT_EQ(lot_.wall_calls(), 0);
  // The 0 stays cached, so writing 1 changes nothing until the cue state is reset.
  SetSettingText("cues", "1");
  CueTile(1, 3, 3, 0);
  EXPECT_TRUE(Cues().empty()) << "the setting was read once";
}

TEST_F(TileCueTest, AStepIsBlockedOnlyByTheStartTilesOwnWallFenceRailingOrWindow) {
  lot_.SetWalls(3, 3, 1, {0x0F, {1, 0, 2, 1}});  // north wall, west fence, south wall, east: the window's
  Portal(3, 3, 6, true);                          // a door in the south wall
  Portal(4, 3, 4, false);                         // a window in the east wall, from the tile to the east
  // Mask 0x0F with patterns 1, 0, 2, 1 makes north a plain wall and west a fence; south and east
  // are taken by the door and the window.
  struct Case {
    const char* what;
    int32_t dx, dy;
    bool blocked;
    std::string text;
  } cases[] = {
      {"no step", 0, 0, false, "kept"},
      {"up and right: the north side", 1, -1, true, "wall to the north"},
      {"east: the window", 1, 0, true, "window to the east"},
      {"south: the door", 0, 1, false, "kept"},
      {"west: the fence", -1, 0, true, "fence to the west"},
  };
  // The side comes from dy first, so the diagonal (1, -1) checks north. A door does not block, and
  // the text changes only when the step is blocked.
  for (const Case& c : cases) {
    const int calls_before = lot_.wall_calls();
    std::string text = "kept";
    EXPECT_EQ(IsStepBlocked(1, 3, 3, c.dx, c.dy, &text), c.blocked) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    if (c.dx == 0 && c.dy == 0) {
      EXPECT_EQ(lot_.wall_calls(), calls_before) << "nothing read";
    }
  }
  EXPECT_TRUE(IsStepBlocked(1, 3, 3, 0, -1, nullptr));
}

TEST_F(TileCueTest, FloorsAndEdgesHaveTheirWordsAndCues) {
  struct Floor {
    int32_t kind;
    const char* name;
    const char* cue;
  } floors[] = {
      {0, "ground", "floor_grass"},      {1, "wood floor", "floor_wood"},  {2, "tile floor", "floor_tile"},
      {3, "carpet", "floor_carpet"},     {4, "paving", "floor_stone"},     {5, "no floor", "floor_none"},
      {6, "water", "floor_water"},       {7, "pool edge", "floor_stone"},  {9, "ground", "floor_grass"},
      {-1, "ground", "floor_grass"},
  };
  // Kinds outside 0–7, such as 9 and -1, fall back to the ground word and the grass cue; pool edge
  // shares the stone cue with paving.
  for (const Floor& f : floors) {
    EXPECT_EQ(FloorName(f.kind), f.name) << f.kind;
    EXPECT_STREQ(FloorCueName(f.kind), f.cue) << f.kind;
  }
  struct Edge {
    int32_t kind;
    const char* cue;
  } edges[] = {{1, "wall"}, {2, "fence"}, {3, "fence"}, {4, "door"}, {5, "window"}};
  for (const Edge& e : edges) EXPECT_STREQ(EdgeCueName(e.kind), e.cue) << e.kind;
  TileInfo tile;
  EXPECT_EQ(DescribeEdges(tile), "");
  // Edge kinds outside 1–5, such as 9 on the east side, are left out of the description.
  tile.edges[0] = 3;
  tile.edges[1] = 9;
  tile.edges[3] = 5;
  EXPECT_EQ(DescribeEdges(tile), "railing to the north, window to the west");
}

TEST_F(TileCueTest, TheCursorSoundsKeyTurnsCuesOffAndOnAndSaysSo) {
  SetSettingText("cue_volume", "80");
  // With the settings cleared, cues is unset and defaults to on. The first toggle therefore turns
  // cues off without a cue, and the second turns them on and plays fits at 1.0 × 80% = 0.80.
  ToggleCursorSounds();
  EXPECT_EQ(SettingText("cues"), "0");
  ToggleCursorSounds();
  EXPECT_EQ(SettingText("cues"), "1");
  EXPECT_EQ(Said(), (std::vector<std::string>{"cursor sounds off", "cursor sounds on"}));
  EXPECT_EQ(Cues(), std::vector<std::string>{"fits 0.00 1.00 0.80 0"});
  // The dispatcher's Control+Shift+S entry reaches it.
  ClearSent();
  // The dispatcher entry flips the state the two toggles above left on.
  Handlers().toggle_cursor_sounds();
  EXPECT_EQ(Said(), std::vector<std::string>{"cursor sounds off"});
  EXPECT_FALSE(CuesEnabled());
}

}  // namespace cue_cases
