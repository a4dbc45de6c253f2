// The house plan: floors drawn tile by tile and planned directly over scripted
// definitions, and house files written by the tests and planned through the game's
// type table. Included by the native test program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_neighborhood.h"
#include "fakegame/fake_objects.h"
#include "gamefiles/house_drawing.h"
#include "gamefiles/house_writer.h"
#include "log_capture.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/house/house_files.h"
#include "mod/house/report/house_plan.h"

namespace plan_cases {

using gamefiles::Box;
using gamefiles::FillCells;
using gamefiles::HouseFloorSpec;
using gamefiles::OpenFloor;
using Lines = std::vector<std::string>;

// Type-list kinds of the entries: 8 doors, stairs and teleporters; 2 never listed.
constexpr int32_t kThing = 1;
constexpr int32_t kPortal = 8;
// The plan neither lists nor files entries of this kind, whatever their definition says.
constexpr int32_t kHidden = 2;

// Definitions as the plan sees them, by a handle the entries carry.
inline std::map<uint32_t, DefinitionFacts>& Definitions() {
  // One map for the whole test program; the fixtures clear it in SetUp and TearDown so handles
  // restart at 0x1000.
  static std::map<uint32_t, DefinitionFacts> definitions;
  return definitions;
}
// This is the DefinitionFactsReader given to PlanHouse. An unknown handle gives default facts with
// present false, which IsPlanObject rejects.
inline DefinitionFacts FactsOf(uint32_t handle) {
  const auto found = Definitions().find(handle);
  return found == Definitions().end() ? DefinitionFacts{} : found->second;
}
// Aggregate order is name, kind, first_word, group, order, room_flags, catalog_set. For example
// {"Sofa B", 4, 0x5000, 7, 5, 8, 1} is kind 4, group 7, order 5, room flags 8 and catalogue set 1.
struct Def {
  const char* name;
  uint16_t kind = 4;  // attribute 9
  uint32_t first_word = 0;
  uint16_t group = 0, order = 0, room_flags = 0, catalog_set = 0;
};
inline uint32_t Define(const Def& d) {
  // The handle is 0x1000 plus the number already defined: the first is 0x1000, the second 0x1001.
  // It stays unique only while nothing is erased except by a full clear.
  const uint32_t handle = 0x1000 + static_cast<uint32_t>(Definitions().size());
  DefinitionFacts f;
  f.present = true;
  f.name = d.name;
  f.kind = d.kind;
  f.first_word = d.first_word;
  f.group = d.group;
  f.order = d.order;
  f.room_flags = d.room_flags;
  f.catalog_set = d.catalog_set;
  Definitions()[handle] = f;
  return handle;
}

// Two floors drawn for the plan (a floor of width 0 is absent) and its objects.
struct Drawn {
  HouseFloorSpec floors[2];
  int32_t lot_size = 0;
  std::vector<HouseObject> objects;

  void Put(uint32_t definition, int32_t kind, int32_t x, int32_t y, int32_t level = 1) {
    HouseObject o;
    // Ids run from 1 in the order of Put calls, and that order is the file order object_names
    // follows.
    o.object_id = static_cast<int32_t>(objects.size()) + 1;
    o.definition = definition;
    o.kind = kind;
    o.tile_x = x;
    o.tile_y = y;
    o.level = level;
    objects.push_back(o);
  }
  // Every call defines a new definition, even for a name used before.
  void Put(const char* name, int32_t kind, int32_t x, int32_t y, int32_t level = 1) {
    Put(Define({name}), kind, x, y, level);
  }
  HousePlan Plan() const {
    HousePlan plan;
    for (int f = 0; f < 2; ++f) {
      plan.floors[f].width = floors[f].width;
      // Walls, floor and flags go to grid_a, grid_b and grid_c. grid_size takes the wider floor,
      // so an absent floor of width 0 leaves the first floor's size.
      plan.floors[f].grid_a = floors[f].walls;
      plan.floors[f].grid_b = floors[f].floor;
      plan.floors[f].grid_c = floors[f].flags;
    }
    plan.grid_size = std::max(floors[0].width, floors[1].width);
    plan.lot_size = lot_size;
    plan.objects = objects;
    return plan;
  }
};

// Shows in the plan's log lines as House07.
constexpr int32_t kHouse = 7;

inline LotPlan Planned(const Drawn& drawn) {
  LotPlan plan;
  // The family of 3 is passed straight in. A failed plan is reported but returns an empty LotPlan,
  // so later expectations also fail.
  EXPECT_TRUE(PlanHouse(drawn.Plan(), kHouse, 3, &FactsOf, plan));
  return plan;
}

// "id size in|out way|closed" per room, in the plan's order.
inline Lines RoomsOf(const LotPlan& plan) {
  Lines rooms;
  for (const PlanRoom& r : plan.rooms)
    rooms.push_back(std::to_string(r.room_id) + " " + std::to_string(r.size) + (r.outside ? " out" : " in") +
                    (r.has_way_in ? " way" : " closed"));
  return rooms;
}

inline const PlanRoom* RoomById(const LotPlan& plan, int32_t id) {
  for (const PlanRoom& r : plan.rooms)
    if (r.room_id == id) return &r;
  return nullptr;
}

// "name/flags" of a room's objects.
inline Lines ObjectsIn(const LotPlan& plan, int32_t id) {
  Lines objects;
  const PlanRoom* room = RoomById(plan, id);
  // A missing room gives one sentinel line, so the comparison fails and names the id.
  if (room == nullptr) return {"no room " + std::to_string(id)};
  for (const RoomObject& o : room->objects) objects.push_back(o.definition_name + "/" + std::to_string(o.room_flags));
  return objects;
}

class Plans : public ::testing::Test {
 protected:
  void SetUp() override {
    Definitions().clear();
    LogCapture::Clear();
  }
  void TearDown() override { Definitions().clear(); }
  CapturedHost host_{true};
};

// Floor 1's flags cover x 0..4 and y 0..1, which is 10 tiles. The upper outdoor area is 1024 + 768
// = 1792, and it stays closed because no portal reaches it; outdoor areas have size 0.
TEST_F(Plans, AnEmptyLotIsOneOutdoorAreaPerFloorCountingFloorOnesFlaggedTiles) {
  Drawn d;
  d.floors[0] = OpenFloor(8);
  d.floors[1] = OpenFloor(8);
  FillCells(d.floors[0], &HouseFloorSpec::flags, 0, 0, 4, 1, gamefiles::kOutdoorFlag);  // 10 tiles
  FillCells(d.floors[1], &HouseFloorSpec::flags, 0, 0, 7, 7, gamefiles::kOutdoorFlag);  // never counted
  const LotPlan plan = Planned(d);
  EXPECT_EQ(RoomsOf(plan), (Lines{"768 0 out way", "1792 0 out closed"}));
  EXPECT_EQ(plan.outdoor_tiles, 10);
  EXPECT_EQ(plan.family_size, 3);
  EXPECT_TRUE(LogCapture::Has("house plan: House07, 2 rooms and outdoors, 10 outdoor tiles, 0 objects, family 3"));
}

// Box 2..4 a side encloses 9 tiles; the door at (3, 2) stands in the north wall only.
TEST_F(Plans, AClosedRoomHasNoWayInUntilADoorInOneWallOpensIt) {
  Drawn d;
  d.floors[0] = OpenFloor(10);
  Box(d.floors[0], 2, 2, 4, 4);
  EXPECT_EQ(RoomsOf(Planned(d)), (Lines{"1 9 in closed", "768 0 out way"}));
  d.Put("Door - Basic", kPortal, 3, 2);  // the north wall's middle tile: one wall
  EXPECT_EQ(RoomsOf(Planned(d)), (Lines{"1 9 in way", "768 0 out way"}));
}

// A is 2..4 by 2..4, B is 5..7 by 2..4, and C is 2..4 by 6..8, numbered 1 to 3. C's door reaches
// the garden. The corner doors link A and B only through their shared wall, so neither reaches
// outdoors until B gets its east door.
TEST_F(Plans, ACornerDoorLinksOnlyAcrossTheSideWithADoorBeyondIt) {
  Drawn d;
  d.floors[0] = OpenFloor(12);
  Box(d.floors[0], 2, 2, 4, 4);  // A
  Box(d.floors[0], 5, 2, 7, 4);  // B, sharing A's east wall
  Box(d.floors[0], 2, 6, 4, 8);  // C
  d.Put("Door - Basic", kPortal, 4, 2);  // A's north-east corner: walls north and east
  d.Put("Door - Basic", kPortal, 5, 2);  // B's north-west corner, facing it
  d.Put("Door - Screen", kPortal, 3, 6);  // C's north wall: one wall
  // Neither corner door opens north, where no door is beyond: A and B only reach
  // each other.
  EXPECT_EQ(RoomsOf(Planned(d)), (Lines{"1 9 in closed", "2 9 in closed", "3 9 in way", "768 0 out way"}));
  d.Put("Door - Basic", kPortal, 7, 3);  // B's east wall: one wall, to the garden
  EXPECT_EQ(RoomsOf(Planned(d)), (Lines{"1 9 in way", "2 9 in way", "3 9 in way", "768 0 out way"}));
}

// The upper room is (2-1)*1024 + 1 = 1025. Stairs in room 1, the teleporter in room 2 and the
// upper stairs are linked to each other, but the outdoors only through the garden stairs. Area
// 1792 stays closed because no portal stands in it.
TEST_F(Plans, StairsAndTeleportersOfBothFloorsAreLinkedWhereverTheyStand) {
  struct Case {
    const char* name;
    bool garden_stairs;
    Lines rooms;
  } cases[] = {
      {"no stairs outdoors", false,
       {"1 9 in closed", "2 9 in closed", "768 0 out way", "1025 9 in closed", "1792 0 out closed"}},
      {"stairs in the garden", true,
       {"1 9 in way", "2 9 in way", "768 0 out way", "1025 9 in way", "1792 0 out closed"}},
  };
  for (const Case& c : cases) {
    Drawn d;
    d.floors[0] = OpenFloor(12);
    d.floors[1] = OpenFloor(12);
    Box(d.floors[0], 1, 1, 3, 3);
    Box(d.floors[0], 1, 7, 3, 9);
    // Upstairs a floored area with no walls: the floor's edge parts it from the rest.
    FillCells(d.floors[1], &HouseFloorSpec::floor, 7, 7, 9, 9, 1);
    d.Put("Stairs - Oak", kPortal, 2, 2);
    d.Put("Teleporter - Pad", kPortal, 2, 8);
    d.Put("Stairs - Oak", kPortal, 8, 8, 2);
    if (c.garden_stairs) d.Put("Stairs - Stone", kPortal, 8, 2);
    EXPECT_EQ(RoomsOf(Planned(d)), c.rooms) << c.name;
  }
}

// The diagonals run through (2,5), (3,4), (4,3) and (5,2). The 16 tiles of the box minus 4 cut
// ones leave 6 on each side. The chair on cut tile (3, 4) is filed in room 1.
TEST_F(Plans, ATileCutByADiagonalWallCountsForNoRoomAndItsThingGoesNorth) {
  Drawn d;
  d.floors[0] = OpenFloor(10);
  Box(d.floors[0], 2, 2, 5, 5);
  for (int32_t x = 2; x <= 5; ++x) gamefiles::AddWallBits(d.floors[0], x, 7 - x, gamefiles::kDiagonalNorthWest);
  d.Put("Chair - Dining", kThing, 3, 4);
  const LotPlan plan = Planned(d);
  // Six whole tiles on each side of the diagonal; the four cut ones count for neither.
  EXPECT_EQ(RoomsOf(plan), (Lines{"1 6 in closed", "2 6 in closed", "768 0 out way"}));
  EXPECT_EQ(ObjectsIn(plan, 1), Lines{"Chair - Dining/0"});
  EXPECT_TRUE(ObjectsIn(plan, 2).empty());
  const FloorRegions regions = LabelFloorRegions(d.Plan(), 1);
  EXPECT_EQ(TileLabel(regions, 3, 4), -1);
  EXPECT_EQ(TileLabel(regions, 3, 3), TileLabel(regions, 2, 2));
  EXPECT_NE(TileLabel(regions, 4, 4), TileLabel(regions, 3, 3));
}

// The lot covers 0..5. The box's 25 tiles have 9 within the lot (3..5 a side). The border box lies
// wholly beyond the lot, touches the edge and becomes outdoor area 769. Outdoor tiles are the
// lot's 36 flagged tiles minus the 9 left unflagged.
TEST_F(Plans, TilesBeyondTheLotNeverCountAndABorderRegionIsOutdoors) {
  Drawn d;
  d.floors[0] = OpenFloor(10);
  d.lot_size = 6;
  FillCells(d.floors[0], &HouseFloorSpec::flags, 0, 0, 9, 9, gamefiles::kOutdoorFlag);
  FillCells(d.floors[0], &HouseFloorSpec::flags, 3, 3, 7, 7, 0);
  Box(d.floors[0], 3, 3, 7, 7);  // 25 tiles, 9 of them inside the lot
  Box(d.floors[0], 7, 0, 9, 2);  // on the border, wholly beyond the lot
  const LotPlan plan = Planned(d);
  EXPECT_EQ(RoomsOf(plan), (Lines{"1 9 in closed", "768 0 out way", "769 0 out way"}));
  EXPECT_EQ(plan.outdoor_tiles, 36 - 9);
}

// Stairs standing at (8, 8) on both floors link floor 2's outdoor area to floor 1's outdoors; the
// floorless box gives no room either way.
TEST_F(Plans, UpstairsAClosedAreaWithoutFloorIsDroppedAndTheRestIsAnOutdoorArea) {
  for (bool stairs : {false, true}) {
    Drawn d;
    d.floors[0] = OpenFloor(10);
    d.floors[1] = OpenFloor(10);
    Box(d.floors[1], 2, 2, 4, 4);
    if (stairs) {
      d.Put("Stairs - Oak", kPortal, 8, 8);
      d.Put("Stairs - Oak", kPortal, 8, 8, 2);
    }
    EXPECT_EQ(RoomsOf(Planned(d)), (Lines{"768 0 out way", stairs ? "1792 0 out way" : "1792 0 out closed"}))
        << stairs;
  }
}

// Room counts differ from bed spaces: "Bed - Double" makes one bedroom, a toilet makes a bathroom,
// and "Hot Tub" makes neither.
TEST_F(Plans, BedsAndBathsAreCountedByName) {
  struct Case {
    const char* name;
    int32_t beds, baths;
  } cases[] = {
      {"Bedside Table", 0, 0}, {"Bed - Double", 1, 0}, {"Hot Tub", 0, 0},
      {"Bathtub", 0, 1},       {"Toilet - Hygeia", 0, 1}, {"Bathtub with Shower", 0, 1},
  };
  for (const Case& c : cases) {
    Drawn d;
    d.floors[0] = OpenFloor(8);
    Box(d.floors[0], 2, 2, 4, 4);
    d.Put(c.name, kThing, 3, 3);
    const LotPlan plan = Planned(d);
    const PlanRoom* room = RoomById(plan, 1);
    ASSERT_NE(room, nullptr) << c.name;
    EXPECT_EQ(room->bedroom_count, c.beds) << c.name;
    EXPECT_EQ(room->bathroom_count, c.baths) << c.name;
  }
}

// The chair's definition kind 2 still counts under entry kind kThing, the kHidden entry is
// dropped, and the definition of kind 4 named "Portal - Pedestrian" is excluded.
TEST_F(Plans, AKindTwoEntryIsNeitherListedNorFiledThoughItsDefinitionCounts) {
  Drawn d;
  d.floors[0] = OpenFloor(8);
  Box(d.floors[0], 2, 2, 4, 4);
  d.Put(Define({"Chair", 2}), kThing, 3, 3);
  d.Put(Define({"Controller", 2}), kHidden, 3, 3);
  d.Put(Define({"Portal - Pedestrian", 4}), kThing, 3, 3);  // a system object
  const LotPlan plan = Planned(d);
  EXPECT_EQ(plan.object_names, Lines{"Chair"});
  EXPECT_EQ(ObjectsIn(plan, 1), Lines{"Chair/0"});
}

// All three sofas share first word 0x5000 and group 7. Without catalogue parts, the parts of
// lowest order (3) are listed, A and C; with catalogue sets on B and C those two are listed
// instead. Lamp has group 0.
TEST_F(Plans, AGroupIsListedThroughItsLowestPartsOrItsCatalogueParts) {
  struct Case {
    const char* name;
    uint16_t catalog_set_b, catalog_set_c;
    Lines names;
  } cases[] = {
      {"no catalogue part: the two with order 3", 0, 0, {"Sofa A", "Sofa C", "Lamp"}},
      {"two catalogue parts", 1, 1, {"Sofa B", "Sofa C", "Lamp"}},
  };
  for (const Case& c : cases) {
    Definitions().clear();
    Drawn d;
    d.floors[0] = OpenFloor(8);
    Box(d.floors[0], 1, 1, 5, 5);
    d.Put(Define({"Sofa A", 4, 0x5000, 7, 3}), kThing, 2, 2);
    d.Put(Define({"Sofa B", 4, 0x5000, 7, 5, 8, c.catalog_set_b}), kThing, 3, 2);
    d.Put(Define({"Sofa C", 4, 0x5000, 7, 3, 0, c.catalog_set_c}), kThing, 4, 2);
    d.Put(Define({"Lamp", 4, 0x5000, 0, 9}), kThing, 2, 4);  // no group: always listed
    const LotPlan plan = Planned(d);
    EXPECT_EQ(plan.object_names, c.names) << c.name;
    // The group's room flags come from the part that has them.
    Lines filed;
    // Every listed sofa carries room flags 8 from B, even when B itself is not listed.
    for (const std::string& name : c.names) filed.push_back(name + (name == "Lamp" ? "/0" : "/8"));
    EXPECT_EQ(ObjectsIn(plan, 1), filed) << c.name;
  }
}

// Floor 2 is 32 wide, so the lamp at (40, 40) upstairs lies beyond it: it is filed in no room yet
// is still listed.
TEST_F(Plans, EachFloorIsFilledAndItsThingsFiledWithItsOwnWidth) {
  Drawn d;
  d.floors[0] = OpenFloor(64);
  d.floors[1] = OpenFloor(32);
  Box(d.floors[0], 40, 40, 42, 42);
  FillCells(d.floors[1], &HouseFloorSpec::floor, 10, 10, 12, 12, 1);
  Box(d.floors[1], 10, 10, 12, 12);
  d.Put("Chair", kThing, 41, 41);
  d.Put("Chair upstairs", kThing, 11, 11, 2);
  d.Put("Lamp", kThing, 40, 40, 2);  // beyond the upper floor
  const LotPlan plan = Planned(d);
  EXPECT_EQ(RoomsOf(plan), (Lines{"1 9 in closed", "768 0 out way", "1025 9 in closed", "1792 0 out closed"}));
  EXPECT_EQ(ObjectsIn(plan, 1), Lines{"Chair/0"});
  EXPECT_EQ(ObjectsIn(plan, 1025), Lines{"Chair upstairs/0"});
  EXPECT_EQ(plan.object_names, (Lines{"Chair", "Chair upstairs", "Lamp"}));
  EXPECT_EQ(LabelFloorRegions(d.Plan(), 2).size, 32);
  EXPECT_EQ(LabelFloorRegions(d.Plan(), 2).labels.size(), 4u * 32 * 32);
}

// A 30 by 30 grid of one-tile boxes makes 900 rooms. Ids 1..767 fill the block below the outdoor
// ids, leaving 900 - 767 = 133 out, with one log line for the floor.
TEST_F(Plans, RoomsBeyondAFloorsIdBlockAreLeftOutWithOneLine) {
  Drawn d;
  d.floors[0] = OpenFloor(64);
  for (int32_t y = 2; y < 32; ++y)
    for (int32_t x = 2; x < 32; ++x) Box(d.floors[0], x, y, x, y);  // 900 rooms of one tile
  const LotPlan plan = Planned(d);
  std::set<int32_t> ids;
  int32_t rooms = 0;
  for (const PlanRoom& r : plan.rooms) {
    ids.insert(r.room_id);
    if (!r.outside) {
      ++rooms;
      EXPECT_GE(r.room_id, 1);
      EXPECT_LE(r.room_id, 767);
    }
  }
  EXPECT_EQ(rooms, 767);
  EXPECT_EQ(ids.size(), plan.rooms.size());
  int lines = 0;
  for (const std::string& line : LogCapture::Snapshot()) lines += line.find("regions left out") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(LogCapture::Has("house plan: House07 floor 1: 133 regions left out"));
}

// Without a first floor the call fails and the sentinel 99 shows that out was left untouched.
TEST_F(Plans, NoPlanWithoutAFirstFloor) {
  Drawn d;
  d.floors[1] = OpenFloor(8);
  HousePlan house = d.Plan();
  LotPlan plan;
  plan.outdoor_tiles = 99;
  EXPECT_FALSE(PlanHouse(house, kHouse, 0, &FactsOf, plan));
  EXPECT_EQ(plan.outdoor_tiles, 99);
}

// Parts are 0 north, 1 east, 2 south and 3 west. Bit 0x10 pairs north with west and east with
// south, and 0x20 pairs north with east and south with west. The low bits, side walls, never part
// a tile.
TEST(PlanRules, DiagonalsPairTheParts) {
  struct Case {
    uint8_t walls;
    int32_t a, b;
    bool allowed;
  } cases[] = {
      {0x00, 0, 2, true},  {0x0F, 1, 3, true},  // side walls do not part a tile
      {0x10, 0, 3, true},  {0x10, 1, 2, true},  {0x10, 0, 1, false}, {0x10, 3, 2, false},
      {0x20, 0, 1, true},  {0x20, 2, 3, true},  {0x20, 1, 2, false}, {0x20, 0, 3, false},
      {0x30, 0, 3, true},  {0x30, 0, 1, false},  // both: the first one rules
  };
  for (const Case& c : cases)
    EXPECT_EQ(DiagonalAllowsStep(c.walls, c.a, c.b), c.allowed) << int(c.walls) << " " << c.a << "-" << c.b;
}

// Definition kinds 2, 4 and 34 count; kind 7 counts only with a catalogue set and kind 5 never
// does. Beyond that, the name "PlumbBob" or present false are refused. StartsWith is
// case-sensitive and an empty prefix always matches.
TEST(PlanRules, WhichDefinitionsCountAndWhatBeginsWith) {
  struct Case {
    DefinitionFacts facts;
    bool counts;
  } cases[] = {
      {{true, "Chair", 0, 2}, true},
      {{true, "Chair", 0, 4}, true},
      {{true, "Chair", 0, 34}, true},
      {{true, "Chair", 0, 7, 0, 0, 0, 0}, false},
      {{true, "Chair", 0, 7, 0, 0, 0, 1}, true},
      {{true, "Chair", 0, 5}, false},
      {{true, "PlumbBob", 0, 4}, false},
      {{false, "Chair", 0, 4}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPlanObject(c.facts), c.counts) << c.facts.name << " " << c.facts.kind << " " << c.facts.catalog_set;
  EXPECT_TRUE(StartsWith("Door", ""));
  EXPECT_TRUE(StartsWith("Door - Basic", "Door"));
  EXPECT_FALSE(StartsWith("Doo", "Door"));
  EXPECT_FALSE(StartsWith("door - Basic", "Door"));
}

// ---- from house files ----

// A bedroom of 9 tiles (2..4 a side) with a door in the middle of its north wall and
// a bed, on a floor of `width` tiles; the game knows the door's and the bed's types.
inline gamefiles::HouseSpec BedroomHouse(int32_t width) {
  gamefiles::HouseSpec spec;
  spec.floors[0] = OpenFloor(width);
  Box(spec.floors[0], 2, 2, 4, 4);
  spec.types = {{0xA1, 1, 8, "door"}, {0xB1, 2, 1, "bed"}};
  spec.objects = {{1, 1, 2 * 16, 3 * 16, 1}, {2, 2, 3 * 16, 3 * 16, 1}};
  return spec;
}
inline void KnowBedroomTypes(FakeObjects& objects, FakeHouse& house, const std::string& bed) {
  // The door's attribute 9 is 8. The bed's attribute 9 is 4 and attribute 39 is 2, which shows up
  // as its room flags "/2".
  house.AddType(0xA1, objects.Definition({"Door - Basic", 0, {{9, 8}}}));
  house.AddType(0xB1, objects.Definition({bed, 0, {{9, 4}, {39, 2}}}));
}

class PlanFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Signatures are written and checked before the type cache is cleared; clearing it again in
    // TearDown keeps one test's types out of the next.
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    ClearObjectTypeCache();
  }
  void TearDown() override { ClearObjectTypeCache(); }

  FakeGame game_;
  CapturedHost host_{true};
  FakeObjects objects_{game_};
  FakeHouse house_{game_};
  FakeNeighborhood neighborhood_;
};

TEST_F(PlanFiles, AHouseFileIsPlannedWithTheGamesDefinitionsAndTheFamily) {
  KnowBedroomTypes(objects_, house_, "Bed - Double");
  house_.AddType(0xC1, objects_.Definition({"Member", 0, {}}));
  gamefiles::HouseSpec spec = BedroomHouse(10);
  // Flags over 0..7 a side make a lot of 8.
  FillCells(spec.floors[0], &HouseFloorSpec::flags, 0, 0, 7, 7, gamefiles::kLotFlag);  // a lot of 8 a side
  ASSERT_TRUE(neighborhood_.Write("UserData\\Houses\\House03.iff", gamefiles::HouseFile(spec)));
  LotPlan plan;
  ASSERT_TRUE(BuildHousePlan(3, plan));
  EXPECT_EQ(RoomsOf(plan), (Lines{"1 9 in way", "768 0 out way"}));
  EXPECT_EQ(plan.object_names, Lines{"Bed - Double"});
  EXPECT_EQ(ObjectsIn(plan, 1), Lines{"Bed - Double/2"});
  // Without Neighborhood.iff the family is -1. The FAMI record written next has two members,
  // giving 2, and house 4 has no file, so that call fails and leaves the plan as it was.
  EXPECT_EQ(plan.family_size, -1) << "no neighbourhood file";

  ASSERT_TRUE(neighborhood_.Write("UserData\\Neighborhood.iff",
                                  gamefiles::IffFile({{"FAMI", 1, gamefiles::FamiBody(3, {0xC1, 0xC1})}})));
  ASSERT_TRUE(BuildHousePlan(3, plan));
  EXPECT_EQ(plan.family_size, 2);

  LotPlan kept = plan;
  EXPECT_FALSE(BuildHousePlan(4, plan)) << "no file";
  EXPECT_EQ(RoomsOf(plan), RoomsOf(kept));
  EXPECT_EQ(plan.object_names, kept.object_names);
}

}  // namespace plan_cases
