// The house map over the fake lot: a kitchen and a living room joined by a door, a
// window, stairs, a sloped garden, a chair facing east with the selected Sim on it,
// a table with a lamp resting on it, and an upper floor over the kitchen only; read
// back by the real readers. Included by the native test program and by the Windows
// one, each of which says where speech and cue lines and settings go.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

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
#include "mod/core/speech/review_lists.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/model_neighbours.h"
#include "mod/house/cues/tile_cues.h"
#include "mod/house/house_services.h"
#include "mod/house/map/house_map.h"
#include "mod/house/reach/tests/reach_lots.h"
#include "mod/house/tests/drawn_lot_game.h"

// Each program defines these beside its tile cue tests: the protocol lines sent (or
// queued), forgetting them, and the settings file.
namespace cue_cases {
// Every line the map sent since the last clearing, in order; Said and Cues below pick from it by
// its leading word.
std::vector<std::string> SentLines();
void ClearSent();
// SetUp uses this to give every test the same cue volume, "100", before the map is reset.
void SetSettingText(const char* key, const std::string& text);
void ClearSettings();
}  // namespace cue_cases

namespace map_cases {

using reach_lots::IdAt;
using reach_lots::Made;

// Person names by thing id. Place fills it with each person's drawn name plus " Newbie", the
// neighbour-name hook set in SetUp reads it, and SetUp clears it so no test hears another test's
// Sims. Being inline, each test program holds one copy.
inline std::map<int32_t, std::string> g_sim_names;

// Pattern ids of the lot's floors: the drawing's own floors are oak, the kitchen's
// are re-laid as tiles, the garden is bare ground.
constexpr uint16_t kOak = 1;
// Place lays this on the kitchen tiles and kOak on the living room; every other tile gets pattern
// 0, which the tests hear as "ground".
constexpr uint16_t kCheckered = 30;

// Kitchen (2..4, 2..4) and living room (5..8, 2..4) on a 12-tile lot; the rest is
// garden. Upstairs, when asked, a floor with walls over the kitchen only.
inline DrawnLot MapLot(bool upstairs = true, bool sim_selected = true) {
  // Twelve tiles a side; the step tests find the cursor's inner tiles running 1..10, so border
  // rows and columns 0 and 11 are never entered.
  DrawnLot lot = reach_lots::OpenLot(12, upstairs);
  // Kitchen: 3 by 3 = 9 tiles, the "9 tiles" in its summary. The living room on the next line is 4
  // by 3 = 12 tiles, and the two rooms meet between x 4 and x 5.
  WallAround(lot, 1, 2, 2, 4, 4);
  WallAround(lot, 1, 5, 2, 8, 4);
  if (upstairs) {
    for (int32_t y = 2; y <= 4; ++y)
      for (int32_t x = 2; x <= 4; ++x) lot.Floor(2).floors[lot.Cell(x, y)] = 1;
    // The upstairs walls copy the kitchen's, so the room above is also 9 tiles and 4,3 on floor 2
    // has a wall to the east.
    WallAround(lot, 2, 2, 2, 4, 4);
  }
  // Portals: facing 0 puts one in its tile's east wall, 2 in the north wall.
  lot.Add(Made(DrawnKind::kDoor, "Door - Wood", 0), 4, 3, 1);
  // Facing 2 at 6,2 puts the window in the living room's north wall, heard as "window to the
  // north" at 6,2.
  lot.Add(Made(DrawnKind::kWindow, "Window - Plain", 2), 6, 2, 1);
  lot.Add(Made(DrawnKind::kStairs, "Stairs - Oak", 2), 7, 3, 1);
  lot.Add(Made(DrawnKind::kThing, "Fridge", 2), 2, 2, 1);
  // The table's id is kept so the lamp can rest on it.
  const int32_t table = lot.Add(Made(DrawnKind::kThing, "Table", 2, 0x02), 3, 3, 1);
  DrawnThing lamp = Made(DrawnKind::kThing, "Lamp", 6, 0x80);
  // Resting on the table, on the same tile, puts the lamp ahead of the table in ThingsOnMapTile:
  // Lamp, then Table at 3,3.
  lamp.rests_on = table;
  lot.Add(lamp, 3, 3, 1);
  // The chair and Bob share 4,3 with the door; the tile lists Bob first, then the chair, and the
  // door is not counted as a thing.
  lot.Add(Made(DrawnKind::kThing, "Chair", 4, 0x01), 4, 3, 1);
  DrawnThing bob = Made(DrawnKind::kPerson, "Bob", 0);
  // Unselected, the map opens on 6,6 instead of Bob's 4,3, and Home says "no Sim selected".
  bob.selected = sim_selected;
  lot.Add(bob, 4, 3, 1);
  // The stool at 2,4 is the thing Enter opens or picks up in the Enter test.
  lot.Add(Made(DrawnKind::kThing, "Stool", 6, 0x01), 2, 4, 1);
  DrawnThing sofa = Made(DrawnKind::kThing, "Sofa", 6, 0x01);
  sofa.room_flags = 0x08;
  // The sofa serves the check that a map that is off follows nothing.
  lot.Add(sofa, 8, 4, 1);
  FindDrawnRooms(lot);
  return lot;
}

// A speech line loses its 6-character "say 0 " head and its last character: "say 0 map off" plus
// one closing character, 14 long, keeps characters 6..12, "map off".
inline std::vector<std::string> Said() {
  std::vector<std::string> said;
  for (const std::string& line : cue_cases::SentLines())
    if (line.rfind("say 0 ", 0) == 0) said.push_back(line.substr(6, line.size() - 7));
  return said;
}

// Cue lines get the same cut with the 5-character "play " head, leaving the cue's name and
// numbers, as in "door 0.80 1.00 1.00 70".
inline std::vector<std::string> Cues() {
  std::vector<std::string> cues;
  for (const std::string& line : cue_cases::SentLines())
    if (line.rfind("play ", 0) == 0) cues.push_back(line.substr(5, line.size() - 6));
  return cues;
}

// Each test runs on the drawn lot with the live view active, the picker as tool, the cue volume at
// 100 and map, cue, browser and review state reset; TearDown resets them again and puts the
// neighbour hooks back.
class HouseMapTest : public DrawnLotGame {
 protected:
  HouseMapTest() : DrawnLotGame(1024) {}
  void SetUp() override {
    // Stops SetUp at once if the base fixture failed, before any hook or window is set up over it.
    ASSERT_NO_FATAL_FAILURE(DrawnLotGame::SetUp());
    cue_cases::ClearSettings();
    cue_cases::SetSettingText("cue_volume", "100");
    ResetMap();
    ResetTileCueState();
    ResetLotBrowser();
    ClearReviewLists();
    // Cleared before the name hook below is installed, so a lookup never finds a name from an
    // earlier test; unknown ids get an empty string.
    g_sim_names.clear();
    ModelNeighbours& n = GameModelNeighbours();
    n.neighbor_name_cached = [](int32_t id) {
      const auto found = g_sim_names.find(id);
      return found == g_sim_names.end() ? std::string() : found->second;
    };
    // The camera and pie-menu hooks do nothing, and every pie menu counts as opened since any time
    // asked.
    n.center_camera_on = [](uint32_t) {};
    n.pie_menu_opened_since = [](uint64_t) { return true; };
    n.answer_next_pie_menu = [](int32_t) {};
    // The map starts only while this window is the active one; the start test makes another window
    // active to be refused.
    live_view_ = windows_.NewWindow("cDDDSimsView", windows_.root());
    windows_.SetActive(live_view_);
    // Under the picker, Enter opens a thing's menu; the Enter test swaps in the move tool to pick
    // things up instead.
    picker_ = objects_.NewTool(objects_.picker_class);
    objects_.SetCurrentTool(picker_);
  }
  void TearDown() override {
    ResetMap();
    ResetTileCueState();
    ResetLotBrowser();
    // Puts back the neighbour hooks SetUp replaced.
    RestoreModelNeighbours();
    cue_cases::ClearSettings();
    cue_cases::ClearSent();
  }

  // After the base placing, this names the persons, gives walled sides plain patterns, lays the
  // floor patterns and the garden slope, then clears every line all that sent.
  void Place(const DrawnLot& drawn) {
    DrawnLotGame::Place(drawn);
    // Bob is spoken as "Bob Newbie".
    for (const DrawnThing& thing : drawn_.things)
      if (thing.kind == DrawnKind::kPerson) g_sim_names[thing.id] = thing.name + " Newbie";
    // Plain wall patterns on every walled side, so walls are walls and not fences.
    for (int32_t level = 1; level <= static_cast<int32_t>(drawn_.floors.size()); ++level)
      for (int32_t y = 0; y < drawn_.size; ++y)
        for (int32_t x = 0; x < drawn_.size; ++x)
          if (const uint32_t mask = drawn_.Floor(level).walls[drawn_.Cell(x, y)]; mask != 0)
            lot_->SetWalls(x, y, level, {mask, {1, 1, 1, 1}});
    // These names are the floor words the tiles say; the kitchen's tiles sound the floor_tile cue
    // and the living room's oak the floor_wood cue.
    lot_->AddPattern(kOak, "Oak Parquet", 0);
    lot_->AddPattern(kCheckered, "Checkered Tile", 1);
    for (int32_t y = 0; y < drawn_.size; ++y) {
      for (int32_t x = 0; x < drawn_.size; ++x) {
        const bool kitchen = x >= 2 && x <= 4 && y >= 2 && y <= 4;
        const bool living = x >= 5 && x <= 8 && y >= 2 && y <= 4;
        // Only floor 1 is re-laid; upstairs keeps the drawing's oak, heard as "Oak Parquet" on
        // floor 2.
        lot_->SetFloor(1, x, y, kitchen ? kCheckered : living ? kOak : 0);
      }
    }
    // Slopes the garden where the filter test stands: tile 3,8 reads "sloped".
    lot_->SetHeights(3, 8, 0, 2, 0, 0);
    // Placing may send lines; clearing here leaves each test only what its own keys sent.
    ClearSent();
  }
  int32_t Id(int32_t x, int32_t y, int32_t level = 1) const { return IdAt(drawn_, x, y, level); }
  // A thing of the drawing by its definition name.
  int32_t IdOf(const std::string& name) const {
    for (const DrawnThing& thing : drawn_.things)
      if (thing.name == name) return thing.id;
    return 0;
  }
  // A thing put on the lot after the drawing.
  uint32_t AddThing(const std::string& name, int32_t x, int32_t y, int32_t level, int32_t facing,
                    uint16_t room_flags) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({name, 0, {{9, 4}, {39, room_flags}}});
    // Sixteen units a tile plus 8 for the middle: tile 3 becomes 56, as the walk test also expects
    // for 5,3 (88, 56).
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.level = level;
    // Facing goes in data slot 1; the bed's 2 is heard as "facing south".
    spec.data = {{1, static_cast<int16_t>(facing)}};
    return objects_.Add(spec);
  }
  static void ClearSent() { cue_cases::ClearSent(); }
  static std::vector<std::string> Details() { return CurrentReviewLists().lists[kDetailsList].lines; }
  // "off" while MapCursor reports no cursor, else "x,y floor level", e.g. "4,3 floor 1".
  static std::string Cursor() {
    int32_t x = -1, y = -1, level = -1;
    if (!MapCursor(x, y, level)) return "off";
    return std::to_string(x) + "," + std::to_string(y) + " floor " + std::to_string(level);
  }

  uint32_t live_view_ = 0;
  uint32_t picker_ = 0;
};

// Spoken once as the map starts, run together with the first tile's words.
constexpr const char* kOpening = "House map. Control+F1 says the keys. floor 1. ";
// The first tile in full: the person, what it sits on with its facing, the room, the floor words,
// the door, then the position; the Details list keeps it without the opening.
constexpr const char* kBobsTile = "Bob Newbie, Chair, facing east, kitchen, 9 tiles, Checkered Tile, door to the east. tile 4, 3";

TEST_F(HouseMapTest, ControlMStartsOnTheSimsTileWithTheWholeTileAndItsCues) {
  Place(MapLot());
  ToggleMap();
  EXPECT_TRUE(MapActive());
  EXPECT_EQ(Cursor(), "4,3 floor 1");
  // Starting speaks the opening and the whole tile; Details holds the tile alone.
  EXPECT_EQ(Said(), std::vector<std::string>{std::string(kOpening) + kBobsTile});
  EXPECT_EQ(Details(), std::vector<std::string>{kBobsTile});
  // Ground-floor tiles, the door in the east wall, the Sim over the chair; no room
  // cue on the first tile.
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_tile 0.00 1.00 1.00 0", "door 0.80 1.00 1.00 70",
                                              "person 0.00 1.00 0.80 115"}));
  // Cleared so only the words of turning off remain.
  ClearSent();
  ToggleMap();
  EXPECT_FALSE(MapActive());
  EXPECT_EQ(Cursor(), "off");
  EXPECT_EQ(Said(), std::vector<std::string>{"map off"});
}

TEST_F(HouseMapTest, StepsSayTheRoomOnlyWhenItChangesAndTheFloorWhenItIsNew) {
  Place(MapLot());
  ToggleMap();
  ClearSent();
  MoveMapCursor(1, 0, 0);  // through the door
  // Room words come only on a change, the old summary then the new one; Oak Parquet is new after
  // the kitchen's tiles, so it is said too.
  EXPECT_EQ(Said(), std::vector<std::string>{
                        "leaving kitchen, 9 tiles, entering living room, 12 tiles, Oak Parquet, door to the west. tile 5, 3"});
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_wood 0.00 1.00 1.00 0", "room 0.00 1.00 0.80 0",
                                              "door -0.80 1.00 1.00 70"}));
  ClearSent();
  MoveMapCursor(1, 0, 0);
  MoveMapCursor(1, 0, 0);
  // Inside one room on the same floor a step says only its position, plus the stairs at 7,3.
  EXPECT_EQ(Said(), (std::vector<std::string>{"tile 6, 3", "stairs. tile 7, 3"}));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_wood 0.00 1.00 1.00 0", "floor_wood 0.00 1.00 1.00 0",
                                              "stairs 0.00 1.00 0.90 70"}));
  // Details keeps the last tile's line, then its floor.
  EXPECT_EQ(Details(), (std::vector<std::string>{"stairs. tile 7, 3", "floor 1"}));
  ClearSent();
  MoveMapCursor(-1, 0, 0);
  MoveMapCursor(0, -1, 0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"tile 6, 3", "window to the north. tile 6, 2"}));
  EXPECT_EQ(Cues().back(), "window 0.00 1.22 1.00 70");
}

TEST_F(HouseMapTest, WallsStopTheArrowsAndAltGoesThroughButTheBorderStopsBoth) {
  Place(MapLot());
  ToggleMap();
  MoveMapCursor(1, 0, 0);
  MoveMapCursor(1, 0, 0);
  MoveMapCursor(0, -1, 0);
  ClearSent();
  // Shift+Down from the top row: two tiles, then the room's south wall.
  MoveMapCursor(0, 5, 0);
  // Two steps to 6,4, each saying its tile, then the blocking wall is said once more on its own.
  EXPECT_EQ(Said(), (std::vector<std::string>{"wall to the south. tile 6, 4", "wall to the south"}));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_wood 0.00 1.00 1.00 0", "wall 0.00 0.82 1.00 70"}))
      << "the stopping wall has no cue of its own";
  EXPECT_EQ(Cursor(), "6,4 floor 1");

  ClearSent();
  // Into the wall with nowhere to go: no move, only the blocked cue.
  MoveMapCursor(0, 1, 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"wall to the south"});
  EXPECT_EQ(Cues(), std::vector<std::string>{"blocked 0.00 1.00 0.80 30"});
  EXPECT_EQ(Cursor(), "6,4 floor 1");

  ClearSent();
  // The last argument set to 1 is Alt: it goes through the south wall to 6,5 in the garden.
  MoveMapCursor(0, 1, 1);
  EXPECT_EQ(Said(), std::vector<std::string>{
                        "leaving living room, 12 tiles, entering outside, ground, wall to the north. tile 6, 5"});
  // From 6,5 the fifth step would reach border column 11, so the cursor stops at 10.
  MoveMapCursor(5, 0, 0);
  EXPECT_EQ(Cursor(), "10,5 floor 1") << "four of five: the last inner tile";
  ClearSent();
  MoveMapCursor(1, 0, 0);
  // The border stops plain and Alt steps alike.
  MoveMapCursor(1, 0, 1);
  EXPECT_EQ(Said(), (std::vector<std::string>{"edge of the lot", "edge of the lot"}));
  EXPECT_EQ(Cues(), (std::vector<std::string>{"edge 0.00 1.00 1.00 0", "edge 0.00 1.00 1.00 0"}));
  // Alt five up from 10,5 would reach row 0, the border; the cursor stops at row 1.
  MoveMapCursor(0, -5, 1);
  EXPECT_EQ(Cursor(), "10,1 floor 1");
  ClearSent();
  MoveMapCursor(0, -1, 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"edge of the lot"});
}

TEST_F(HouseMapTest, EachFilterOnTheSlopedGardenAndTheFilterSurvivesOffAndOn) {
  Place(MapLot(true, false));
  ToggleMap();
  EXPECT_EQ(Cursor(), "6,6 floor 1") << "no Sim: the lot's middle";
  EXPECT_EQ(Said(), std::vector<std::string>{std::string(kOpening) + "outside, ground. tile 6, 6"});
  // To 3,6 then 3,8, the sloped garden tile.
  MoveMapCursor(-3, 0, 0);
  MoveMapCursor(0, 2, 0);
  ClearSent();
  // Five steps forward go round all five filters back to everything; one back lands on rooms only.
  for (int i = 0; i < 5; ++i) CycleMapFilter(1);
  CycleMapFilter(-1);
  EXPECT_EQ(Said(), (std::vector<std::string>{
                        "objects only. nothing to use here, outside. tile 3, 8",
                        "floors only. ground, sloped. tile 3, 8",
                        "walls only. outside, no walls. tile 3, 8",
                        "rooms only. outside. tile 3, 8",
                        "everything. outside, ground, sloped. tile 3, 8",
                        "rooms only. outside. tile 3, 8",
                    }));
  EXPECT_TRUE(Cues().empty()) << "comma and period speak only";
  EXPECT_EQ(Details(), std::vector<std::string>{"outside. tile 3, 8"});
  // Off and on again keeps rooms only; ResetMap below returns to everything and turns the map off.
  ToggleMap();
  ToggleMap();
  EXPECT_EQ(HouseMap().filter, kMapRoomsOnly);
  ClearSent();
  // With no Sim selected, Home says so and leaves the cursor where it was.
  MapHome();
  EXPECT_EQ(Said(), std::vector<std::string>{"no Sim selected"});
  EXPECT_EQ(Cursor(), "6,6 floor 1");
  ResetMap();
  EXPECT_EQ(HouseMap().filter, kMapEverything);
  EXPECT_FALSE(MapActive());
}

TEST_F(HouseMapTest, PersonsComeFirstAndAThingRestingOnAnotherBeforeTheRest) {
  Place(MapLot());
  ToggleMap();
  // Objects only, so each step names just the things.
  CycleMapFilter(1);
  ClearSent();
  MoveMapCursor(-1, 0, 0);
  // The lamp resting on the table comes before it; facings 6 and 2 read north and south.
  EXPECT_EQ(Said(), std::vector<std::string>{"Lamp, facing north, Table, facing south. tile 3, 3"});
  std::vector<int32_t> ids;
  for (const ObjectInfo& thing : ThingsOnMapTile()) ids.push_back(thing.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{IdOf("Lamp"), IdOf("Table")}));
  // Back on 4,3 the person leads, then the chair.
  MoveMapCursor(1, 0, 0);
  ids.clear();
  for (const ObjectInfo& thing : ThingsOnMapTile()) ids.push_back(thing.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{IdOf("Bob"), IdOf("Chair")})) << "the door on the tile is no thing";
  EXPECT_EQ(MapThingLine(ThingsOnMapTile()[0]), "Bob Newbie");
}

TEST_F(HouseMapTest, ChangingFloorKeepsTheCursorAndRebuildsTheRooms) {
  Place(MapLot(false));
  ToggleMap();
  ClearSent();
  // Without an upstairs both moves are refused with a spoken reason and the cursor keeps floor 1.
  MapChangeFloor(1);
  MapChangeFloor(-1);
  EXPECT_EQ(Said(), (std::vector<std::string>{"nothing is built on floor 2", "nothing is built on floor 1"}));
  EXPECT_EQ(Cursor(), "4,3 floor 1");
  EXPECT_FALSE(FloorHasAnything(2));
  EXPECT_TRUE(FloorHasAnything(1));
}

TEST_F(HouseMapTest, TheUpperFloorOverTheKitchen) {
  Place(MapLot());
  ToggleMap();
  EXPECT_TRUE(FloorHasAnything(2));
  // A bed carried up after the map started: the rooms are named again on the way up.
  AddThing("Bed", 3, 3, 2, 2, 0x02);
  ClearSent();
  // Up one floor keeps x and y, so 4,3 on floor 2 is over the kitchen. The bed makes the room a
  // bedroom; in the R test, without it, the same room is an "empty room".
  MapChangeFloor(1);
  EXPECT_EQ(Cursor(), "4,3 floor 2");
  EXPECT_EQ(Said(), std::vector<std::string>{"floor 2. bedroom, floor 2, 9 tiles, Oak Parquet, wall to the east. tile 4, 3"});
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_wood 0.00 1.00 1.00 0", "room 0.00 1.00 0.80 0",
                                              "wall 0.80 1.00 1.00 70"}));
  ClearSent();
  MapChangeFloor(1);
  // Floor 3 holds nothing, so the cursor stays on floor 2.
  EXPECT_EQ(Said(), std::vector<std::string>{"nothing is built on floor 3"});
  MoveMapCursor(-1, 0, 0);
  EXPECT_EQ(Said().back(), "Bed, facing south. tile 3, 3") << "the same room: no room words";

  // Off the upper floor's boards: no walking there.
  ClearSent();
  MoveMapCursor(1, 0, 0);
  // One plain step to 4,3, then Alt through the east wall onto 5,3, which has no upstairs floor.
  MoveMapCursor(1, 0, 1);
  EXPECT_EQ(Said(), (std::vector<std::string>{"wall to the east. tile 4, 3", "no floor, wall to the west. tile 5, 3"}));
  // The menu call count before: a refused walk must add none.
  const size_t walks = objects_.menu_calls().size();
  MapWalkHere();
  EXPECT_EQ(Said().back(), "cannot walk there");
  EXPECT_EQ(objects_.menu_calls().size(), walks);

  ClearSent();
  // Down a floor from 5,3 lands in the living room, named again with its floor number.
  MapChangeFloor(-1);
  EXPECT_EQ(Said(), std::vector<std::string>{
                        "floor 1. living room, floor 1, 12 tiles, Oak Parquet, door to the west. tile 5, 3"});
}

TEST_F(HouseMapTest, ControlEnterWalksTheSimToTheTilesMiddle) {
  Place(MapLot());
  ToggleMap();
  MoveMapCursor(1, 0, 0);
  ClearSent();
  MapWalkHere();
  // The walk goes to the tile's middle in game units, 5,3 becoming 88,56, with no object.
  ASSERT_FALSE(objects_.menu_calls().empty());
  const FakeMenuCall& walk = objects_.menu_calls().back();
  EXPECT_EQ(walk.a, 5u * 16 + 8);
  EXPECT_EQ(walk.b, 3u * 16 + 8);
  EXPECT_EQ(walk.object_id, 0u);
  EXPECT_EQ(Said(), std::vector<std::string>{"walking there"});
}

TEST_F(HouseMapTest, EnterOpensTheFirstThingsMenuOrPicksItUpWithTheMoveTool) {
  Place(MapLot());
  ToggleMap();
  const int32_t stool = IdOf("Stool");
  SetCurrentLotObject(stool);
  ClearSent();
  // Following the browser's current object, the stool, moves the cursor to its tile 2,4.
  MapFollowFocus();
  EXPECT_EQ(Cursor(), "2,4 floor 1");
  // With the picker as tool, Enter opens the stool's menu and keeps the stool current.
  MapEnter();
  ASSERT_EQ(objects_.menu_calls().size(), 1u);
  EXPECT_EQ(objects_.menu_calls()[0].object_id, static_cast<uint32_t>(stool));
  EXPECT_EQ(CurrentLotObjectId(), stool);

  SetCurrentLotObject(IdOf("Fridge"));
  objects_.SetCurrentTool(objects_.NewTool(objects_.move_tool_class));
  // With the move tool, Enter makes the tile's first thing current in place of the fridge and
  // opens no menu.
  MapEnter();
  EXPECT_EQ(CurrentLotObjectId(), stool) << "made current before it is picked up";
  EXPECT_EQ(objects_.menu_calls().size(), 1u) << "no menu with the move tool";

  // 2,3 holds nothing, so Enter only says so.
  MoveMapCursor(0, -1, 0);
  ClearSent();
  MapEnter();
  EXPECT_EQ(Said(), std::vector<std::string>{"nothing to use here"});
}

TEST_F(HouseMapTest, FollowingTheBrowserPlaysTheCuesAndTakesTheRoomSilently) {
  Place(MapLot());
  ToggleMap();
  MoveMapCursor(1, 0, 0);
  MoveMapCursor(1, 0, 0);
  SetCurrentLotObject(IdOf("Lamp"));
  ClearSent();
  // From 6,3 to the lamp's 3,3: the floor, room and object cues play, but nothing is spoken.
  MapFollowFocus();
  EXPECT_EQ(Cursor(), "3,3 floor 1");
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(Cues(), (std::vector<std::string>{"floor_tile 0.00 1.00 1.00 0", "room 0.00 1.00 0.80 0",
                                              "object 0.00 1.00 0.90 70"}));
  ClearSent();
  // No room words: following took the kitchen in silently. The floor words are still said.
  MoveMapCursor(0, 1, 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"Checkered Tile, wall to the south. tile 3, 4"});

  // Off, the map follows nothing.
  MapOff();
  SetCurrentLotObject(IdOf("Sofa"));
  ClearSent();
  MapFollowFocus();
  MapOff();
  EXPECT_TRUE(Cues().empty());
  EXPECT_TRUE(Said().empty());
}

TEST_F(HouseMapTest, HomeGoesBackToTheSim) {
  Place(MapLot());
  ToggleMap();
  // Alt five down from 4,3 passes the kitchen's south wall into the garden at 4,8.
  MoveMapCursor(0, 5, 1);
  EXPECT_EQ(Cursor(), "4,8 floor 1");
  ClearSent();
  // Home goes back to Bob's tile and speaks the whole change: person, seat, rooms, floor and door.
  MapHome();
  EXPECT_EQ(Cursor(), "4,3 floor 1");
  EXPECT_EQ(Said(), std::vector<std::string>{"Bob Newbie, Chair, facing east, leaving outside, entering kitchen, 9 tiles, "
                                             "Checkered Tile, door to the east. tile 4, 3"});
}

TEST_F(HouseMapTest, RTellsEverythingAndKeepsTheDetails) {
  Place(MapLot());
  ToggleMap();
  MoveMapCursor(1, 0, 0);
  MoveMapCursor(1, 0, 0);
  ClearSent();
  // R says the room and floor though nothing changed since the last step.
  SayMapTileAll();
  EXPECT_EQ(Said(), std::vector<std::string>{"living room, 12 tiles, Oak Parquet. tile 6, 3"});
  EXPECT_EQ(Details(), (std::vector<std::string>{"living room, 12 tiles, Oak Parquet. tile 6, 3", "floor 1"}));
  // Summaries by floor and tile: a room, the garden, the empty upstairs room and, where floor 2
  // has no room, an empty string.
  EXPECT_EQ(MapRoomSummary(1, 3, 3), "kitchen, 9 tiles");
  EXPECT_EQ(MapRoomSummary(1, 0, 0), "outside");
  EXPECT_EQ(MapRoomSummary(2, 3, 3), "empty room, 9 tiles") << "upstairs holds nothing yet";
  EXPECT_EQ(MapRoomSummary(2, 6, 3), "") << "no room there";
}

TEST_F(HouseMapTest, TheMapStartsOnlyOnTheLiveViewOfALot) {
  Place(MapLot());
  // Three refusals in turn: another window active, a lot size of 2, no object module; each says
  // "not on a lot" and plays nothing.
  const uint32_t options = windows_.NewWindow("cTSWin", windows_.root());
  windows_.SetActive(options);
  ToggleMap();
  windows_.SetActive(live_view_);
  lot_->SetStoredSize(2);
  ToggleMap();
  lot_->SetStoredSize(12);
  objects_.RemoveModule();
  ToggleMap();
  EXPECT_FALSE(MapActive());
  EXPECT_EQ(Said(), std::vector<std::string>(3, "not on a lot"));
  EXPECT_TRUE(Cues().empty());
}

TEST_F(HouseMapTest, ANewLotEndsTheMapSilentlyWithItsLogLine) {
  Place(MapLot());
  ToggleMap();
  ClearSent();
  LogCapture::Clear();
  // The same lot with nothing changed: the tick keeps the map.
  EndMapIfLeft();
  EXPECT_TRUE(MapActive()) << "the same lot, nothing changed";
  // A new object module ends the map with no speech, only the log line.
  objects_.ReplaceModule();
  EndMapIfLeft();
  EXPECT_FALSE(MapActive());
  EXPECT_TRUE(Said().empty());
  EXPECT_TRUE(LogCapture::Has("map: ended (view or tool changed)"));

  // A lot whose size reads under three tiles: the arrows say so, the tick ends it.
  ToggleMap();
  ASSERT_TRUE(MapActive());
  // A size of 2 is under the 3 tiles the start rules accept.
  lot_->SetStoredSize(2);
  ClearSent();
  // While the size reads 2, the arrows refuse with speech and no cues; the next tick ends the map.
  MoveMapCursor(1, 0, 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"not on a lot"});
  EXPECT_TRUE(Cues().empty());
  EndMapIfLeft();
  EXPECT_FALSE(MapActive());
  lot_->SetStoredSize(12);

  ToggleMap();
  ASSERT_TRUE(MapActive());
  LogCapture::Clear();
  objects_.RemoveModule();
  EndMapIfLeft();
  // A second tick on an ended map logs nothing more, so the log holds one line.
  EndMapIfLeft();
  EXPECT_FALSE(MapActive());
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"map: ended (view or tool changed)"});
}

TEST_F(HouseMapTest, AnObjectInHandKeepsTheMapOffAndEndsIt) {
  Place(MapLot());
  FakeBuyMode buy(objects_, windows_);
  FakeObjectSpec spec;
  spec.definition = objects_.Definition({"Armchair", 0, {{9, 4}}});
  spec.placed = false;
  const uint32_t chair = objects_.Add(spec);
  buy.Hold(chair);
  if (!IsPlacingObject()) GTEST_SKIP() << "the hand is read once buy-mode placement is built";
  // Refused silently while the armchair is held.
  ToggleMap();
  EXPECT_FALSE(MapActive());
  EXPECT_TRUE(Said().empty());
  buy.Release();
  ToggleMap();
  ASSERT_TRUE(MapActive());
  ClearSent();
  LogCapture::Clear();
  // Picking it up again while the map is on ends it at the next tick, silently, with the log line.
  buy.Hold(chair);
  EndMapIfLeft();
  EXPECT_FALSE(MapActive());
  EXPECT_TRUE(Said().empty());
  EXPECT_TRUE(LogCapture::Has("map: ended (view or tool changed)"));
}

}  // namespace map_cases
