// The lot lists' plain functions over records of facts, natively: room kinds and
// names, distances and orders, display names, problems, folding and search ranking,
// captions and detail lines, and the browser's and menus' wording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/lists/lot_rooms.h"
#include "mod/game/lists/object_menus.h"
#include "native/fake_code_pages.h"

namespace {

// Shorthands for the expected texts, so each expectation reads in message ids.
std::string T(int id) { return ModText(id); }
template <class... Args>
std::string F(int id, const Args&... args) {
  return FormatString(ModText(id), args...);
}

// Builds a thing with a distinct object value per id: id 3 gives 0x20000300. Defaults are level 1,
// no room (-1), not a person.
ObjectInfo At(int32_t id, int32_t x, int32_t y, int32_t level = 1, int32_t room = -1, bool person = false) {
  ObjectInfo info;
  info.object = 0x20000000u + static_cast<uint32_t>(id) * 0x100u;
  info.id = id;
  info.x = x;
  info.y = y;
  info.level = level;
  info.room = room;
  info.is_person = person;
  return info;
}

// The size is 10 + id, so room 3 has size 13, as checked below.
LotRoom Room(int32_t id, int32_t level, std::vector<RoomObject> things = {}, bool outside = false,
             int32_t bedrooms = 0, int32_t bathrooms = 0) {
  LotRoom room;
  room.room_id = id;
  room.level = level;
  room.size = 10 + id;
  room.outside = outside;
  room.bedroom_count = bedrooms;
  room.bathroom_count = bathrooms;
  room.objects = std::move(things);
  return room;
}

std::vector<int32_t> Ids(const std::vector<ObjectInfo>& things) {
  std::vector<int32_t> ids;
  for (const ObjectInfo& thing : things) ids.push_back(thing.id);
  return ids;
}

// ---- rooms ----

TEST(LotRoomKinds, FirstRuleThatAppliesDecides) {
  // Each case names the one rule that should decide. In "three bits say nothing", the rug's three
  // vote bits are skipped, leaving the bed's 0x02 to make a bedroom.
  struct Case {
    const char* what;
    LotRoom room;
    int32_t kind;
  } cases[] = {
      {"counters 0, fridge and toilet", Room(1, 1, {{"Fridge - Cheap", 0x01}, {"Toilet - Hygeia", 0x04}}),
       kMsgBathroom},
      {"two-bit chair and a study lamp", Room(1, 1, {{"Chair", 0x08 | 0x20}, {"Lamp - Study", 0x80}}), kMsgStudy},
      {"only a pet thing", Room(1, 1, {{"Pet - Bowl", 0x08}}), kMsgRoom},
      {"one living and one dining thing", Room(1, 1, {{"Sofa", 0x08}, {"Table", 0x20}}), kMsgLivingRoom},
      {"outside before counters", Room(1, 1, {{"Toilet", 0}}, true, 1, 1), kMsgOutside},
      {"bathroom counter", Room(1, 1, {{"Fridge", 0}}, false, 1, 1), kMsgBathroom},
      {"bedroom counter", Room(1, 1, {{"Fridge", 0}}, false, 1, 0), kMsgBedroom},
      {"kitchen before shop", Room(1, 1, {{"Cash Register", 0}, {"Microwave", 0}}), kMsgKitchen},
      {"shop", Room(1, 1, {{"Display Case", 0x08}}), kMsgShop},
      {"three bits say nothing", Room(1, 1, {{"Rug", 0x08 | 0x20 | 0x80}, {"Bed", 0x02}}), kMsgBedroom},
      {"nothing", Room(1, 1), kMsgRoom},
  };
  for (const Case& c : cases) EXPECT_EQ(RoomKindFromContents(c.room), c.kind) << c.what;
}

TEST(LotRoomNames, NumberedWithinAFloorAndTheFloorWhenSeveral) {
  // Two bedrooms (counters 1) and one kitchen on level 1.
  const std::vector<LotRoom> one_floor = {Room(1, 1, {{"Bed", 0}}, false, 1), Room(2, 1, {{"Stove", 0}}),
                                          Room(3, 1, {{"Bed", 0}}, false, 1)};
  const std::vector<NamedRoom> named = NameLotRooms(one_floor);
  ASSERT_EQ(named.size(), 3u);
  // Rooms 1 and 3 share kind and level, so they are numbered 1 and 2; the single kitchen is not
  // numbered.
  EXPECT_EQ(named[0].name, T(kMsgBedroom) + FormatString(" %d", 1));
  EXPECT_EQ(named[1].name, T(kMsgKitchen));
  EXPECT_EQ(named[2].name, T(kMsgBedroom) + FormatString(" %d", 2));
  EXPECT_EQ(named[2].kind, kMsgBedroom);
  EXPECT_EQ(named[2].size, 13);

  std::vector<LotRoom> two_floors = one_floor;
  // A room on level 2 makes every name carry its floor.
  two_floors.push_back(Room(1030, 2, {{"Bed", 0}}, false, 1));
  // The outside room is alone of its kind on floor 1, so it gets the floor but no number.
  two_floors.push_back(Room(4, 1, {{"Tree", 0}}, true));
  const std::vector<NamedRoom> floors = NameLotRooms(two_floors);
  ASSERT_EQ(floors.size(), 5u);
  const std::string floor1 = ", " + F(kMsgFloor, 1);
  EXPECT_EQ(floors[0].name, T(kMsgBedroom) + " 1" + floor1);
  EXPECT_EQ(floors[1].name, T(kMsgKitchen) + floor1);
  // The floor-2 bedroom is the only bedroom there, so it is not numbered, while floor 1's bedrooms
  // keep theirs.
  EXPECT_EQ(floors[3].name, T(kMsgBedroom) + ", " + F(kMsgFloor, 2));
  EXPECT_EQ(floors[4].name, T(kMsgOutside) + floor1);
}

TEST(LotRoomCollection, UnreadableRoomIsTriedAgainWithTheNextThing) {
  // Things 1 and 2 stand in room 7, thing 3 in no room, and person 4 and thing 5 in room 3.
  std::vector<ObjectInfo> things = {At(1, 0, 0, 1, 7), At(2, 0, 0, 2, 7), At(3, 0, 0, 1, -1),
                                    At(4, 0, 0, 1, 3, true), At(5, 0, 0, 1, 3)};
  things[1].room_flags = 0x80;
  int reads = 0;
  // Fails only the first read of room 7. Thing 1 is then dropped, and thing 2 opens room 7 on
  // level 2.
  const RoomInfoReader reader = [&reads](int32_t id, RoomInfo* info) {
    ++reads;
    if (id == 7 && reads == 1) return false;
    info->size = id * 2;
    return true;
  };
  const DefinitionNameReader names = [](const ObjectInfo& info) { return "Thing " + std::to_string(info.id); };
  // The reads are room 7 (failed), room 7 again, and room 3, which gives the count of 3.
  const std::vector<NamedRoom> rooms = BuildLotRooms(things, reader, names);
  ASSERT_EQ(rooms.size(), 2u);
  // Ascending ids; the Sim opened room 3 and the lamp alone made room 7 a study,
  // and its level is the second thing's.
  EXPECT_EQ(rooms[0].room_id, 3);
  // Room 3 holds only thing 5 with no flags, so it is a generic room. Room 7 holds only the 0x80
  // thing, so it is a study of size 7 × 2 = 14.
  EXPECT_EQ(rooms[1].room_id, 7);
  EXPECT_EQ(rooms[1].kind, kMsgStudy);
  EXPECT_EQ(rooms[1].size, 14);
  EXPECT_EQ(rooms[0].name, T(kMsgRoom) + ", " + F(kMsgFloor, 1));
  EXPECT_EQ(rooms[1].name, T(kMsgStudy) + ", " + F(kMsgFloor, 2));
  EXPECT_EQ(reads, 3);
}

TEST(LotRoomLookups, FlagsOfKindsAndNamesById) {
  struct Case {
    int32_t kind;
    uint16_t bit;
  } cases[] = {{kMsgOutside, 0x10},   {kMsgBathroom, 0x04},   {kMsgBedroom, 0x02}, {kMsgKitchen, 0x01},
               {kMsgDiningRoom, 0x20}, {kMsgLivingRoom, 0x08}, {kMsgStudy, 0x80},   {kMsgShop, 0},
               {kMsgRoom, 0}};
  for (const Case& c : cases) {
    // A kind with a bit matches all-ones flags and stops matching when just its bit is cleared;
    // kinds without a bit never match.
    EXPECT_EQ(RoomFlagsMatchKind(c.kind, 0xFFFF), c.bit != 0) << c.kind;
    if (c.bit != 0) {
      EXPECT_FALSE(RoomFlagsMatchKind(c.kind, static_cast<uint16_t>(0xFFFF & ~c.bit))) << c.kind;
    }
  }
  // Both records share id 1, so the lookup returns the first one.
  const std::vector<NamedRoom> rooms = {{1, "kitchen", 4, kMsgKitchen}, {1, "other", 4, kMsgRoom}};
  EXPECT_EQ(RoomNameById(rooms, 1), "kitchen");
  EXPECT_EQ(RoomNameById(rooms, 2), "");
  EXPECT_TRUE(IsPetObject({"Pet - Bed", 0}));
  // The match is case-sensitive.
  EXPECT_FALSE(NameContainsAny({"toilet", 0}, {"Toilet"}));
}

// ---- distances and orders ----

TEST(LotOrders, NearestFirstIsStableAndIgnoresTheFloor) {
  // The Sim stands on floor 1 at (160, 160).
  const ObjectInfo sim = At(9, 160, 160, 1);
  // Ties keep their input order. The floor is ignored, so a thing on the floor above at the same
  // point sorts first.
  struct Case {
    const char* what;
    std::vector<ObjectInfo> things;
    std::vector<int32_t> order;
  } cases[] = {
      {"equal distances", {At(1, 176, 160), At(2, 144, 160), At(3, 160, 176)}, {1, 2, 3}},
      {"1.6 against 1.5 tiles", {At(1, 176, 180), At(2, 184, 160)}, {2, 1}},
      {"the floor above", {At(1, 161, 160, 1), At(2, 160, 160, 2)}, {2, 1}},
  };
  for (Case& c : cases) {
    SortNearestFirst(c.things, &sim);
    EXPECT_EQ(Ids(c.things), c.order) << c.what;
  }
  // dx = 16 and dy = 20 give sqrt(656) ≈ 25.6 units, which the test expects as 1.6 tiles.
  EXPECT_NEAR(TileDistance(At(1, 176, 180), sim), 1.6, 0.001);
  EXPECT_DOUBLE_EQ(TileDistance(At(1, 160, 160, 2), sim), 0.0);
  // Without a reference the far thing stays first.
  std::vector<ObjectInfo> unsorted = {At(1, 900, 900), At(2, 160, 160)};
  SortNearestFirst(unsorted, nullptr);
  EXPECT_EQ(Ids(unsorted), (std::vector<int32_t>{1, 2}));
}

TEST(LotOrders, RoomsWithNearThingsFirstEmptyRoomsLast) {
  LotSnapshot snapshot;
  InitLotSnapshot(snapshot);
  // Room 1 ("a") has no things; rooms 2, 3 and 4 each hold one.
  snapshot.rooms = {{1, "a", 4, kMsgRoom}, {2, "b", 4, kMsgRoom}, {3, "c", 4, kMsgRoom}, {4, "d", 4, kMsgRoom}};
  snapshot.objects = {At(1, 800, 800, 1, 2), At(2, 10, 10, 1, 3), At(3, 500, 500, 1, 4)};
  auto names = [](const std::vector<NamedRoom>& rooms) {
    std::string joined;
    for (const NamedRoom& room : rooms) joined += room.name;
    return joined;
  };
  // No selected Sim: rooms with things keep snapshot order, and the empty room comes last.
  EXPECT_EQ(names(RoomsWithObjects(snapshot)), "bcda");
  snapshot.selected = At(9, 0, 0);
  snapshot.selected_valid = true;
  // From (0, 0) the things in rooms 3, 4 and 2 lie at growing distances, and the empty room is
  // still last.
  EXPECT_EQ(names(RoomsWithObjects(snapshot)), "cdba");
  EXPECT_EQ(Ids(ObjectsOfRoom(snapshot, 3)), std::vector<int32_t>{2});
  // Rows outside 0..11 give nothing rather than failing.
  EXPECT_TRUE(ObjectsOfCategory(snapshot, 12).empty());
  EXPECT_TRUE(ObjectsOfCategory(snapshot, -1).empty());
}

// ---- names, problems, folding, search ----

TEST(LotNames, TablesThenTheGamesNameThenTheDefinition) {
  // asks_game is false where a name table answers before the game's name is wanted. A " - Part N"
  // suffix is cut from the definition before it is used as the fallback.
  struct Case {
    const char* definition;
    const char* game_name;
    std::string expected;
    bool asks_game;
  } cases[] = {
      {"Flood - 3", "Water", T(kMsgPuddle), false},
      {"Trees - Oak Tall", "", T(kMsgOak), true},
      {"Trees - Baobab", "", T(kMsgTree), true},
      {"Trees - Oak Tall", "Old oak", "Old oak", true},
      {"Bed - Part 2", "", "Bed", true},
      {"Ash", "Cinders", T(kMsgAshes), false},
      {"Fire", "", T(kMsgFire), false},
      {"Fireplace", "", "Fireplace", true},
      {"MailBox - Red", "", T(kMsgMailbox), false},
      {"Chair - Dining", "Dining chair", "Dining chair", true},
      {"", "", "", true},
  };
  for (const Case& c : cases) {
    // Records whether the lazy game-name callback was called at all.
    bool asked = false;
    EXPECT_EQ(DisplayNameFromNames(c.definition, [&] { asked = true; return std::string(c.game_name); }), c.expected)
        << c.definition;
    EXPECT_EQ(asked, c.asks_game) << c.definition;
  }
}

// The definition name is spoken only as the last resort, and it is a game text.
TEST(LotNames, TheDefinitionFallbackIsConvertedFromTheGameCodePage) {
  // Clears the fake converter's record so the next expectations see only this call.
  LastFakeConversion() = {};
  // The part suffix is cut, and the remaining definition name is what the converter receives.
  EXPECT_EQ(DisplayNameFromNames("Caf\xe9 Table - Part 1", [] { return std::string(); }), "Caf\xe9 Table");
  EXPECT_EQ(LastFakeConversion().text, "Caf\xe9 Table");
  // The fallback goes from the UI code page to UTF-8.
  EXPECT_EQ(LastFakeConversion().source_code_page, UiCodePage());
  EXPECT_EQ(LastFakeConversion().target_code_page, kUtf8CodePage);
}

TEST(LotProblems, ProblemNamesAndTheirVariants) {
  // Only a listed name itself, or that name followed by " - " and more, is a problem. A plural, or
  // a bare trailing dash, is not.
  struct Case {
    const char* name;
    bool problem;
  } cases[] = {
      {"Trash Pile - Big", true},  {"Trash Piles", false}, {"Fire - Controller", false},
      {"Flood - master", false},   {"Flood", true},        {"Dog - Dig - Hole - 2", true},
      {"Poop - Dog", true},        {"Ashtray", false},     {"Fire -", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProblemName(c.name), c.problem) << c.name;
  EXPECT_TRUE(IsNameOrVariant("Ash", "Ash"));
  EXPECT_TRUE(IsNameOrVariant("Ash - x", "Ash"));
  EXPECT_FALSE(IsNameOrVariant("Ashes", "Ash"));
}

TEST(LotFolding, OneEntryPerNameUnlessPersonOrMoveTool) {
  const std::vector<ObjectInfo> things = {At(1, 0, 0), At(2, 0, 0), At(3, 0, 0, 1, -1, true), At(4, 0, 0, 1, -1, true),
                                          At(5, 0, 0), At(6, 0, 0)};
  // Names are given per thing; persons 3 and 4 share a name but must stay apart.
  const std::vector<std::string> names = {"chair", "chair", "Bob", "Bob", "table", "chair"};
  const std::vector<AlikeGroup> groups = GroupAlikeNamed(things, names, false);
  ASSERT_EQ(groups.size(), 4u);
  // All three chairs fold into the group of the first chair, including the later thing 6. Groups
  // appear in order of each name's first appearance.
  EXPECT_EQ(groups[0].member_ids, (std::vector<int32_t>{1, 2, 6}));
  EXPECT_EQ(groups[0].first.id, 1);
  EXPECT_EQ(groups[1].member_ids, std::vector<int32_t>{3});
  EXPECT_EQ(groups[2].member_ids, std::vector<int32_t>{4});
  EXPECT_EQ(groups[3].name, "table");
  const std::vector<ObjectInfo> chairs = {At(1, 0, 0), At(2, 0, 0), At(3, 0, 0), At(4, 0, 0)};
  // With the move tool active, nothing folds: four chairs make four groups.
  EXPECT_EQ(GroupAlikeNamed(chairs, {"chair", "chair", "chair", "chair"}, true).size(), 4u);
}

TEST(LotSearch, BeginningThenLaterWordThenAnywhere) {
  std::vector<AlikeGroup> groups;
  int32_t id = 0;
  // Groups get ids 1 to 5, in this order.
  for (const char* name : {"couch", "arm chair", "Chair", "table", "ch"}) {
    ++id;
    groups.push_back({At(id, 0, 0), {id}, name});
  }
  // For "ch", "Chair" and "ch" begin with the key (case ignored) and keep input order. "arm chair"
  // has it at a later word, and "couch" has it inside. "table top" matches no name. An empty key
  // keeps every group in input order.
  struct Case {
    std::string key;
    std::vector<std::string> names;
  } cases[] = {
      {"ch", {"Chair", "ch", "arm chair", "couch"}},
      {"chai", {"Chair", "arm chair"}},
      {"xyz", {}},
      {"table top", {}},
      {"", {"couch", "arm chair", "Chair", "table", "ch"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const AlikeGroup& group : RankAlikeGroups(groups, c.key)) names.push_back(group.name);
    EXPECT_EQ(names, c.names) << c.key;
  }
}

// ---- captions and details ----

class LotCaptions : public ::testing::Test {
 protected:
  // The Sim stands at (160, 160) on floor 1 in room 5, the kitchen.
  void SetUp() override {
    InitLotSnapshot(snapshot_);
    snapshot_.rooms = {{5, "kitchen", 12, kMsgKitchen}};
    snapshot_.selected = At(9, 160, 160, 1, 5, true);
    snapshot_.selected_valid = true;
  }
  // Extra members get ids first.id + 100 × i, so only the count matters.
  static AlikeGroup Group(const ObjectInfo& first, const std::string& name, int members = 1) {
    AlikeGroup group{first, {first.id}, name};
    for (int i = 1; i < members; ++i) group.member_ids.push_back(first.id + 100 * i);
    return group;
  }
  std::string Caption(const AlikeGroup& group, const ThingFacts& facts = {}, int32_t mode = kCaptionModeByKind,
                      int32_t just_bought = -1) {
    LotCaptionState state;
    state.caption_mode = mode;
    state.just_bought_id = just_bought;
    return ComposeItemCaption(group, snapshot_, facts, state);
  }
  LotSnapshot snapshot_;
};

TEST_F(LotCaptions, DistanceAndDirectionFromTheSelectedSim) {
  // The expectations imply that halves round up: 0.5 tiles is said as 1, 1.5 as 2 and 2.5 as 3.
  // (167, 163) is about 0.48 tiles and counts as right here. Smaller y is north.
  struct Case {
    const char* what;
    ObjectInfo thing;
    std::string tail;
  } cases[] = {
      {"0.48 tiles", At(1, 167, 163), T(kMsgRightHere)},
      {"0.5 tiles", At(1, 160, 152), F(kMsgOneTile, T(kMsgNorth))},
      {"1.5 tiles", At(1, 184, 160), F(kMsgTiles2, 2, T(kMsgEast))},
      {"same x, smaller y", At(1, 160, 100), F(kMsgTiles2, 4, T(kMsgNorth))},
      {"same y, larger x", At(1, 200, 160), F(kMsgTiles2, 3, T(kMsgEast))},
      {"south-west", At(1, 128, 192), F(kMsgTiles2, 3, T(kMsgSouthWest))},
      {"right above", At(1, 160, 160, 2), T(kMsgRightHere) + ", " + T(kMsgAnotherFloor)},
  };
  // By-room mode leaves out the room name, so only the name and distance remain.
  for (const Case& c : cases)
    EXPECT_EQ(Caption(Group(c.thing, "lamp"), {}, kCaptionModeByRoom), "lamp, " + c.tail) << c.what;
  int32_t seen[8] = {};
  const ObjectInfo centre = At(1, 0, 0);
  // Eight unit steps, counterclockwise from east, with y growing to the south.
  const int32_t steps[8][2] = {{16, 0}, {16, -16}, {0, -16}, {-16, -16}, {-16, 0}, {-16, 16}, {0, 16}, {16, 16}};
  for (int s = 0; s < 8; ++s) seen[s] = CompassDirectionText(centre, At(2, steps[s][0], steps[s][1]));
  const int32_t expected[8] = {kMsgEast, kMsgNorthEast, kMsgNorth, kMsgNorthWest,
                               kMsgWest, kMsgSouthWest, kMsgSouth, kMsgSouthEast};
  for (int s = 0; s < 8; ++s) EXPECT_EQ(seen[s], expected[s]) << s;
  // A thing at the reference point itself is reported as east.
  EXPECT_EQ(CompassDirectionText(centre, centre), kMsgEast);
}

TEST_F(LotCaptions, PartsInTheirOrder) {
  ObjectInfo chair = At(1, 160, 192, 1, 5);
  ThingFacts broken;
  broken.broken = true;
  broken.dirty = true;
  broken.reachable = false;
  broken.balloon = "wobbly";
  // The chair is 32 units (2 tiles) south, in the kitchen. The expected order is name, alike
  // count, just bought (id 1 matches), unreachable, broken, balloon, room, distance. Dirty is not
  // said alongside broken.
  EXPECT_EQ(Caption(Group(chair, "chair", 3), broken, kCaptionModeByKind, 1),
            "chair, " + F(kMsgAlike, 3) + ", " + T(kMsgJustBought) + ", " + T(kMsgNoSimCanReach) +
                ", " + T(kMsgBroken) + ", wobbly, kitchen, " + F(kMsgTiles2, 2, T(kMsgSouth)));
  ThingFacts dirty;
  dirty.dirty = true;
  dirty.balloon = "chair";
  // A balloon equal to the name is not repeated, and by-room mode drops the room.
  EXPECT_EQ(Caption(Group(chair, "chair"), dirty, kCaptionModeByRoom),
            "chair, " + T(kMsgNeedsCleaning) + ", " + F(kMsgTiles2, 2, T(kMsgSouth)));

  ThingFacts sim_facts;
  sim_facts.action_lines = {"Sleeping", "Eating"};
  sim_facts.reachable = false;
  sim_facts.broken = true;  // never said of a person
  // For the selected Sim itself, only the selected mark, its first action line and its room are
  // said. Broken, reach and distance are left out.
  EXPECT_EQ(Caption(Group(snapshot_.selected, "Bob"), sim_facts), "Bob, " + T(kMsgSelected3) + ", Sleeping, kitchen");

  snapshot_.selected_valid = false;
  // Without a valid selected Sim there is no distance, only the room.
  EXPECT_EQ(Caption(Group(chair, "chair")), "chair, kitchen");
}

TEST_F(LotCaptions, DetailLines) {
  ObjectInfo chair = At(1, 160, 192, 2, 5);
  ThingFacts facts;
  facts.balloon = "chair";
  facts.categories = {kMsgSeating, kMsgDecorative};
  facts.sale_value = 250;
  // The chair is on floor 2, so a floor line follows the distance. The Enter hint appears for a
  // group of two, then come the categories and the sale line.
  EXPECT_EQ(ComposeItemLines(Group(chair, "chair", 2), snapshot_, facts),
            (std::vector<std::string>{"chair, " + F(kMsgAlike, 2), T(kMsgEnterListsOneOne), "chair",
                                      "kitchen", F(kMsgTiles2, 2, T(kMsgSouth)), T(kMsgAnotherFloor),
                                      T(kMsgSeating), T(kMsgDecorative), F(kMsgSells, MoneyText(250))}));
  ThingFacts sim;
  sim.action_lines = {"Sleeping", "Eating"};
  sim.look_lines = {F(kMsgHead2, "round")};
  sim.sale_value = 99;  // never said of a person
  // For a person, the first action stands alone, later actions are said as queued, and look lines
  // come before the room. The sale value is left out.
  EXPECT_EQ(ComposeItemLines(Group(snapshot_.selected, "Bob"), snapshot_, sim),
            (std::vector<std::string>{"Bob", "Sleeping", F(kMsgQueued, "Eating"),
                                      F(kMsgHead2, "round"), "kitchen"}));
}

TEST(LotBrowserWording, CategoryAndRoomItems) {
  EXPECT_EQ(CategoryItemCaption("seating", 1), F(kMsgNameOneItem, "seating"));
  EXPECT_EQ(CategoryItemCaption("seating", 2), F(kMsgNameItems, "seating", 2));
  const NamedRoom garden{3, "garden", 40, kMsgOutside};
  // With one thing and true as the third argument, the caption is only the one-object wording.
  // Three things and false add the room's size in tiles.
  EXPECT_EQ(RoomItemCaption(garden, 1, true), F(kMsgNameOneObject, "garden"));
  EXPECT_EQ(RoomItemCaption(garden, 3, false),
            F(kMsgObjects, "garden", 3) + ", " + F(kMsgTiles, 40));
  EXPECT_EQ(JoinWithCommas({"Sit", "Nap"}), "Sit, Nap");
  EXPECT_EQ(JoinWithCommas({}), "");
}

}  // namespace
