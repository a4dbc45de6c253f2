// The lot's thing lists, the browser, captions read from the game, menus and walking
// over the fake game kit: a kitchen and a hall joined by a door, a garden, and a
// selected Sim in the hall. Included by one native test program (fake address space,
// fake guard, under the sanitizers) and one Windows test program (real pages, the
// real guard). Each program defines how spoken lines are taken.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_browser.h"
#include "mod/game/lists/lot_captions.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/lists/object_menus.h"

// What was spoken since the last ForgetSpoken, each line's text.
std::vector<std::string> SpokenTexts();
// ForgetSpoken empties what SpokenTexts returns. SetUp calls it so each test starts with nothing
// spoken, and the walking test calls it between steps so each expectation counts only its own
// lines.
void ForgetSpoken();

namespace lot_cases {

// Attribute words of a definition and data words of an object, as the game
// documents them.
constexpr int kKind = 9;
// Attribute word that points a definition at the string set naming its interactions.
// WithInteractions sets it to 131 and stores the names under that same number with kTtasTag.
constexpr int kTtas = 13;
// Thing writes both flag words into every definition. With function flags 0x01 the chairs and sofa
// land in category 2 (seating), and with 0x02 the table lands in the surfaces group.
constexpr int kRoomFlags = 39;
constexpr int kFunctionFlags = 40;
// Data words on an object rather than its definition. ProblemsByStateNameAndBalloon sets broken to
// 1 on the table and dirt to 401 on the fridge, and that makes both of them problems.
constexpr int kDataBroken = 15;
constexpr int kDataDirt = 39;
constexpr uint32_t kTtasTag = 0x54544173;

// Room ids written into the tile map. The browser's room selections are these ids plus one, so the
// hall is selected as kHall + 1.
constexpr uint16_t kKitchen = 1;
constexpr uint16_t kHall = 2;
constexpr uint16_t kGarden = 3;

// Message text in the current language, so expectations follow ModText instead of fixed English.
inline std::string T(int id) { return ModText(id); }
template <class... Args>
std::string F(int id, const Args&... args) {
  // Formats a message with its arguments, e.g. F(kMsgTiles2, 4, direction) for a distance of four
  // tiles and a compass direction.
  return FormatString(ModText(id), args...);
}

// What the tests script of the later subsystems.
struct Script {
  // Words of an object's last balloon. Objects missing from the map answer with an empty string.
  std::map<uint32_t, std::string> balloons;
  // Ids that compute_reach reports as unreachable, only when asked for level 1. reach_calls counts
  // every call on any level.
  std::vector<int32_t> unreachable;
  int reach_calls = 0;
  // Objects the camera was asked to centre on, in order.
  std::vector<uint32_t> centred;
  // Pie menu entries passed to answer_next_pie_menu, one per walk that got that far.
  std::vector<int32_t> armed;
  // What pie_menu_opened_since answers. pie_asked records each `since` it was given, e.g. the
  // clock value 5000 from SetUp.
  bool pie_opened = false;
  std::vector<uint64_t> pie_asked;
  int32_t sale_value = 0;
};
// Kept as an inline global so the capture-free lambdas in SetUp can reach it.
inline Script g_script;

class LotTest : public ::testing::Test {
 protected:
  // The game must be ok and its signatures written and checked at the fake image base before
  // anything reads the game. The clock starts at 5000, which the cache tests measure from.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    LogCapture::Clear();
    ForgetSpoken();
    ClearDetails();
    SetClockForTests(5000);
    g_script = Script{};
    // Each hook the lot code calls is replaced by a lambda over g_script, so tests script answers
    // and record calls without the real game.
    ModelNeighbours& n = GameModelNeighbours();
    n.last_balloon_words = [](uint32_t object) {
      const auto found = g_script.balloons.find(object);
      return found == g_script.balloons.end() ? std::string() : found->second;
    };
    // Called once per level each time reach is recomputed. The tests expect two calls per
    // recompute, for floors 1 and 2.
    n.compute_reach = [](int32_t level) {
      ++g_script.reach_calls;
      ReachReport report;
      if (level == 1) report.unreachable_ids = g_script.unreachable;
      return report;
    };
    n.center_camera_on = [](uint32_t object) { g_script.centred.push_back(object); };
    n.answer_next_pie_menu = [](int32_t entry) { g_script.armed.push_back(entry); };
    n.pie_menu_opened_since = [](uint64_t since) {
      g_script.pie_asked.push_back(since);
      return g_script.pie_opened;
    };
    n.object_sale_value = [](uint32_t) { return g_script.sale_value; };
    // Always false here. The folding test restores the real neighbours when it needs the move tool
    // seen.
    n.is_move_tool_active = [] { return false; };
    n.action_queue_lines = [](int32_t) { return std::vector<std::string>{}; };
    n.describe_appearance = [](const std::string&) { return std::string(); };

    // The kitchen and hall records get areas 24 and 16, and the garden is outside with area 80.
    // Floor 1 starts as garden; the 8 by 4 tile block is then split at x = 4, with x 0 to 3 as
    // kitchen and x 4 to 7 as hall.
    lot_.InstallRooms();
    lot_.AddRoomRecord(kKitchen, {24});
    lot_.AddRoomRecord(kHall, {16});
    FakeRoom garden;
    garden.area = 80;
    garden.outside = true;
    lot_.AddRoomRecord(kGarden, garden);
    lot_.FillRooms(1, kGarden);
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t y = 0; y < 4; ++y) lot_.SetRoom(1, x, y, x < 4 ? kKitchen : kHall);
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t y = 0; y < 4; ++y) lot_.SetRoom(2, x, y, 1024 + 1);
  }

  // Places a thing at the centre of a tile, e.g. tile 2 gives 2 * 16 + 8 = 40. Its definition has
  // kind 4 and the given flag words. Returns the handle that objects_.Add gives, which the tests
  // pass to IdOf and the object readers.
  uint32_t Thing(const std::string& name, int32_t tile_x, int32_t tile_y, uint16_t function_flags = 0,
                 uint16_t room_flags = 0, int32_t level = 1) {
    FakeObjectSpec spec;
    spec.definition =
        objects_.Definition({name, 0, {{kKind, 4}, {kFunctionFlags, function_flags}, {kRoomFlags, room_flags}}});
    spec.x = tile_x * 16 + 8;
    spec.y = tile_y * 16 + 8;
    spec.level = level;
    return objects_.Add(spec);
  }

  // A portal with kind 8. The snapshot puts it in category 11 and in no room's vote.
  uint32_t Door(int32_t tile_x, int32_t tile_y) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPortal;
    spec.definition = objects_.Definition({"Door - Wood", 0, {{kKind, 8}}});
    spec.x = tile_x * 16 + 8;
    spec.y = tile_y * 16 + 8;
    return objects_.Add(spec);
  }

  // A person with kind 2. Person flag 0x08 is always set, and 0x02 is added when selected. The
  // menu tests pass age 10 for a child and later raise it to 30.
  uint32_t Sim(const std::string& name, int32_t tile_x, int32_t tile_y, bool selected = true, int32_t age = 30) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({name, 0, {{kKind, 2}}});
    spec.x = tile_x * 16 + 8;
    spec.y = tile_y * 16 + 8;
    spec.person_flags = selected ? 0x02 | 0x08 : 0x08;  // 0x02: selected
    spec.age = age;
    return objects_.Add(spec);
  }

  // The object's id as ReadObjectInfo reports it. A failed read fails the test but still returns
  // the id of a default ObjectInfo.
  static int32_t IdOf(uint32_t object) {
    ObjectInfo info;
    EXPECT_TRUE(ReadObjectInfo(object, info));
    return info.id;
  }

  // The house of most cases: fridge, table and two chairs in the kitchen, the door
  // to the hall, the selected Sim and a sofa in the hall, an oak in the garden.
  void House(bool sim_selected = true) {
    // Seen from the Sim at tile (6,2), the sofa at (7,1) is nearest, then chair 2 at (3,2), 3
    // tiles away, then chair 1 at (1,2), 5 tiles away. The oak at (10,10) lies outside the block
    // and so in the garden.
    fridge_ = Thing("Fridge", 1, 1, 0x04, 0x01);
    table_ = Thing("Table", 2, 2, 0x02, 0x20);
    chair1_ = Thing("Chair", 1, 2, 0x01, 0x20);
    chair2_ = Thing("Chair", 3, 2, 0x01, 0x20);
    door_ = Door(4, 1);
    sim_ = Sim("Bob", 6, 2, sim_selected);
    sofa_ = Thing("Sofa", 7, 1, 0x01, 0x08);
    oak_ = Thing("Trees - Oak Tall", 10, 10);
  }

  // Labels, Indexes and Ids keep the order of their input, so the tests compare orders as well as
  // contents.
  static std::vector<std::string> Labels(const ScreenGroup& group) {
    std::vector<std::string> labels;
    for (const ScreenItem& item : group.items) labels.push_back(item.label);
    return labels;
  }
  static std::vector<int32_t> Indexes(const ScreenGroup& group) {
    std::vector<int32_t> indexes;
    for (const ScreenItem& item : group.items) indexes.push_back(item.index);
    return indexes;
  }
  static std::vector<int32_t> Ids(const std::vector<ObjectInfo>& things) {
    std::vector<int32_t> ids;
    for (const ObjectInfo& thing : things) ids.push_back(thing.id);
    return ids;
  }

  CapturedHost host_;
  // game_ is declared before objects_ and lot_ because both are constructed from it.
  FakeGame game_;
  FakeObjects objects_{game_};
  FakeLot lot_{game_, 16};
  // Handles set by House. They stay 0 in tests that build their own lot.
  uint32_t fridge_ = 0, table_ = 0, chair1_ = 0, chair2_ = 0, door_ = 0, sim_ = 0, sofa_ = 0, oak_ = 0;
};

// ---- the snapshot ----

using LotSnapshots = LotTest;

// The first build happens at 5000. At 6000 the lamp is still missing, so a snapshot serves 1000 ms
// inclusive; at 6001 it is rebuilt. InvalidateLotObjects forces a rebuild without any time
// passing.
TEST_F(LotSnapshots, CachedForASecondThenRebuilt) {
  House();
  const size_t first = LotObjects().objects.size();
  Thing("Lamp", 2, 1);
  SetClockForTests(6000);
  EXPECT_EQ(LotObjects().objects.size(), first);
  SetClockForTests(6001);
  EXPECT_EQ(LotObjects().objects.size(), first + 1);
  Thing("Rug", 2, 3);
  InvalidateLotObjects();
  EXPECT_EQ(LotObjects().objects.size(), first + 2);
}

TEST_F(LotSnapshots, ThingsWithPortalsRoomsFromTheThingsAndTheSelectedSim) {
  // Eight objects: fridge, table, two chairs, door, Sim, sofa and oak. Seating comes nearest the
  // Sim first, and the hall leads the rooms because the Sim stands in it.
  House();
  const LotSnapshot& snapshot = LotObjects();
  EXPECT_EQ(snapshot.objects.size(), 8u);
  ASSERT_TRUE(snapshot.selected_valid);
  EXPECT_EQ(snapshot.selected.object, sim_);
  ASSERT_EQ(snapshot.rooms.size(), 3u);
  EXPECT_EQ(snapshot.rooms[0].name, T(kMsgKitchen));
  EXPECT_EQ(snapshot.rooms[0].size, 12);
  EXPECT_EQ(snapshot.rooms[1].name, T(kMsgLivingRoom));
  EXPECT_EQ(snapshot.rooms[2].name, T(kMsgOutside));
  // The door is a portal: in no room's vote, in its own category and never "other".
  EXPECT_EQ(Ids(ObjectsOfCategory(snapshot, 11)), std::vector<int32_t>{IdOf(door_)});
  EXPECT_EQ(Ids(ObjectsOfCategory(snapshot, 10)), std::vector<int32_t>{IdOf(oak_)});
  EXPECT_EQ(Ids(ObjectsOfCategory(snapshot, 2)), (std::vector<int32_t>{IdOf(sofa_), IdOf(chair2_), IdOf(chair1_)}));
  EXPECT_TRUE(ObjectsOfCategory(snapshot, 12).empty());
  EXPECT_EQ(RoomsWithObjects(snapshot).front().room_id, kHall);
}

TEST_F(LotSnapshots, WithoutASelectedSimEverythingKeepsTheGamesOrder) {
  // With no selected Sim, selected.room is -1 and both seating and rooms come in the order they
  // were added.
  House(false);
  const LotSnapshot& snapshot = LotObjects();
  EXPECT_FALSE(snapshot.selected_valid);
  EXPECT_EQ(snapshot.selected.room, -1);
  EXPECT_EQ(Ids(ObjectsOfCategory(snapshot, 2)), (std::vector<int32_t>{IdOf(chair1_), IdOf(chair2_), IdOf(sofa_)}));
  std::vector<int32_t> rooms;
  for (const NamedRoom& room : RoomsWithObjects(snapshot)) rooms.push_back(room.room_id);
  EXPECT_EQ(rooms, (std::vector<int32_t>{kKitchen, kHall, kGarden}));
}

TEST_F(LotSnapshots, ProblemsByStateNameAndBalloon) {
  // The table is a problem by its broken word and the fridge by dirt 401. The big pile counts by
  // name and the garbage by its flies balloon, and the order is table, fridge, pile, garbage.
  House();
  const uint32_t pile = Thing("Trash Pile - Big", 9, 9);
  Thing("Trash Piles", 9, 10);  // neither is a problem
  Thing("Fire - Controller", 9, 11);
  const uint32_t flies = Thing("Garbage", 9, 12);
  g_script.balloons[flies] = T(kMsgFlies);
  objects_.SetData(table_, kDataBroken, 1);
  objects_.SetData(fridge_, kDataDirt, 401);
  EXPECT_EQ(Ids(ObjectsOfCategory(LotObjects(), 1)),
            (std::vector<int32_t>{IdOf(table_), IdOf(fridge_), IdOf(pile), IdOf(flies)}));
}

// The three chairs fold into one group, next to arm chair, couch and sofa, so 4 groups. "ch"
// matches Chair, Arm Chair and Couch but not Sofa.
TEST_F(LotSnapshots, FoldingSearchAndTheMoveTool) {
  House();
  Thing("Arm Chair", 6, 1, 0x01);
  Thing("Couch", 5, 1, 0x01);
  Thing("Chair", 5, 3, 0x01);
  const std::vector<ObjectInfo> seating = ObjectsOfCategory(LotObjects(), 2);
  EXPECT_EQ(GroupAlikeObjects(seating).size(), 4u);  // chairs, arm chair, couch, sofa
  std::vector<std::string> found;
  for (const AlikeGroup& group : SearchAlikeGroups(LotObjects(), "ch")) found.push_back(group.name);
  EXPECT_EQ(found, (std::vector<std::string>{"Chair", "Arm Chair", "Couch"}));
  // With the move tool current and the real neighbours restored, nothing folds and all six seats
  // stand alone. The balloon hook is replaced again so balloon words stay empty.
  objects_.SetCurrentTool(objects_.NewTool(objects_.move_tool_class));
  RestoreModelNeighbours();
  GameModelNeighbours().last_balloon_words = [](uint32_t) { return std::string(); };
  EXPECT_EQ(GroupAlikeObjects(ObjectsOfCategory(LotObjects(), 2)).size(), 6u);
}

// Names are shortened for speech: the tall oak tree becomes the oak message, the bed part becomes
// "Bed" and the numbered flood becomes a puddle.
TEST_F(LotSnapshots, DisplayNamesOnTheLot) {
  const ObjectInfo oak = [&] {
    ObjectInfo info;
    ReadObjectInfo(Thing("Trees - Oak Tall", 1, 1), info);
    return info;
  }();
  ObjectInfo bed;
  ReadObjectInfo(Thing("Bed - Part 2", 1, 2), bed);
  ObjectInfo flood;
  ReadObjectInfo(Thing("Flood - 3", 1, 3), flood);
  EXPECT_EQ(ObjectDisplayName(oak), T(kMsgOak));
  EXPECT_EQ(ObjectDisplayName(bed), "Bed");
  EXPECT_EQ(ObjectDisplayName(flood), T(kMsgPuddle));
}

// ---- captions read from the game ----

using LotCaptionsOnTheLot = LotTest;

// The first question at 1000 computes both floors, 2 calls. At 4000 the cached answer still
// stands; at 4001, 3000 ms later, both floors are asked again, 4 calls. A new module, that is a
// new lot, forces a recompute at once.
TEST_F(LotCaptionsOnTheLot, ReachIsComputedOncePerThreeSecondsAndLot) {
  House();
  g_script.unreachable = {IdOf(sofa_)};
  SetClockForTests(1000);
  EXPECT_FALSE(ObjectReachable(IdOf(sofa_)));
  EXPECT_EQ(g_script.reach_calls, 2);  // floors 1 and 2
  // The sofa becomes reachable: the cache still says otherwise until it runs out.
  g_script.unreachable = {IdOf(table_)};
  SetClockForTests(4000);
  EXPECT_FALSE(ObjectReachable(IdOf(sofa_)));
  EXPECT_NE(DescribeObject(sofa_).find(T(kMsgNoSimCanReach)), std::string::npos);
  EXPECT_TRUE(ObjectReachable(IdOf(table_)));
  EXPECT_EQ(g_script.reach_calls, 2);
  SetClockForTests(4001);
  EXPECT_TRUE(ObjectReachable(IdOf(sofa_)));
  EXPECT_EQ(DescribeObject(sofa_).find(T(kMsgNoSimCanReach)), std::string::npos);
  EXPECT_FALSE(ObjectReachable(IdOf(table_)));
  EXPECT_EQ(g_script.reach_calls, 4);
  objects_.ReplaceModule();
  ObjectReachable(IdOf(table_));
  EXPECT_EQ(g_script.reach_calls, 6);
}

// The caption order is name, just bought, unreachable, room, then distance and direction. The
// distance is 4 tiles from the Sim at (6,2) to the table at (2,2). The details list adds the
// surfaces kind and the sale value.
TEST_F(LotCaptionsOnTheLot, OneObjectItsDetailsASpotAndALook) {
  House();
  g_script.sale_value = 250;
  g_script.unreachable = {IdOf(table_)};
  MarkJustBought(table_);
  const std::string caption = DescribeObject(table_);
  const std::string direction = T(CompassDirectionText(LotObjects().selected, [&] {
    ObjectInfo info;
    ReadObjectInfo(table_, info);
    return info;
  }()));
  EXPECT_EQ(caption, "Table, " + T(kMsgJustBought) + ", " + T(kMsgNoSimCanReach) + ", " + T(kMsgKitchen) + ", " +
                         F(kMsgTiles2, 4, direction));
  EXPECT_EQ(CurrentReviewLists().lists[kDetailsList].lines,
            (std::vector<std::string>{"Table", T(kMsgKitchen), F(kMsgTiles2, 4, direction), T(kMsgSurfaces),
                                      F(kMsgSells, MoneyText(250))}));
  // Handle 0 describes as nothing. The spot at (6,3) is in the hall, one tile south of the Sim.
  EXPECT_EQ(DescribeObject(0), "");
  EXPECT_EQ(TileSpotCaption(6, 3, 1), T(kMsgSpot) + ", " + T(kMsgLivingRoom) + ", " + F(kMsgOneTile, T(kMsgSouth)));
  EXPECT_EQ(CaptionState().caption_mode, kCaptionModeByKind);
  objects_.SetNeighborId(sim_, 7);
  // The look falls back to the no-description message with the neighbour's name. For a handle that
  // is not a Sim it is empty.
  GameModelNeighbours().neighbor_name_cached = [](int32_t id) { return std::string(id == 7 ? "Bob Newbie" : ""); };
  EXPECT_EQ(DescribeSimLook(sim_), F(kMsgModHasNoDescription, "Bob Newbie"));
  EXPECT_EQ(DescribeSimLook(table_), "");
  // Marking handle 0 clears the just-bought mark to -1.
  MarkJustBought(0);
  EXPECT_EQ(CaptionState().just_bought_id, -1);
}

// ---- the browser ----

using LotBrowsing = LotTest;

TEST_F(LotBrowsing, TwoChairsAloneInSeatingOpenToTwoItems) {
  // Only categories with things are offered: 1 Sims, 3 seating and 4 surfaces, each as one item.
  Sim("Bob", 6, 2);
  chair1_ = Thing("Chair", 1, 2, 0x01);
  chair2_ = Thing("Chair", 3, 2, 0x01);
  table_ = Thing("Table", 2, 2, 0x02);
  const ScreenGroup list = BuildKindGroups();
  EXPECT_EQ(list.key, kGroupThingsByKind);
  EXPECT_EQ(Labels(list), (std::vector<std::string>{F(kMsgNameOneItem, T(kMsgSims)), F(kMsgNameOneItem, T(kMsgSeating)),
                                                    F(kMsgNameOneItem, T(kMsgSurfaces))}));
  EXPECT_EQ(Indexes(list), (std::vector<int32_t>{1, 3, 4}));
  for (const ScreenItem& item : list.items) {
    EXPECT_EQ(item.kind, kItemLotThingCategory);
    EXPECT_EQ(item.window, kGroupThingsByKind);
  }
  // Opening seating folds both chairs into one item, indexed by the nearer chair 2 (3 tiles from
  // the Sim against 5).
  SetGroupSelection(kGroupThingsByKind, 3);
  const ScreenGroup seating = BuildKindGroups();
  ASSERT_EQ(seating.items.size(), 1u);
  EXPECT_EQ(seating.items[0].kind, kItemLotThing);
  EXPECT_EQ(seating.items[0].index, IdOf(chair2_));  // the nearer one
  // Nothing makes either room a kind of its own: two rooms on one floor.
  EXPECT_EQ(seating.items[0].label.rfind("Chair, " + F(kMsgAlike, 2) + ", " + T(kMsgRoom) + " 1, ", 0), 0u)
      << seating.items[0].label;
  EXPECT_EQ(GroupTitle(kGroupThingsByKind), T(kMsgSeating));
  // The second detail line of a folded item is the hint to enter it.
  EXPECT_EQ(ObjectItemDetailLines(IdOf(chair2_)).at(1), T(kMsgEnterListsOneOne));

  // Only a folded group can be entered; the table stands alone, so entering it fails. The opened
  // group lists both chairs nearest first, with no alike count in their labels.
  ASSERT_TRUE(EnterAlikeGroup(kGroupThingsByKind, IdOf(chair2_)));
  EXPECT_FALSE(EnterAlikeGroup(kGroupThingsByKind, IdOf(table_)));
  const ScreenGroup opened = BuildKindGroups();
  EXPECT_EQ(Indexes(opened), (std::vector<int32_t>{IdOf(chair2_), IdOf(chair1_)}));
  for (const std::string& label : Labels(opened)) EXPECT_EQ(label.find(F(kMsgAlike, 2)), std::string::npos) << label;
  EXPECT_EQ(GroupTitle(kGroupThingsByKind), "Chair, " + F(kMsgAlike, 2));

  // Each take steps back one level. First it leaves the chair group and returns its id, keeping
  // seating selected; then it returns 3 and the top list shows again; then 0. An unknown group
  // also returns 0.
  EXPECT_EQ(TakeGroupSelection(kGroupThingsByKind), IdOf(chair2_));
  EXPECT_EQ(GroupSelection(kGroupThingsByKind), 3);
  EXPECT_EQ(TakeGroupSelection(kGroupThingsByKind), 3);
  EXPECT_EQ(BuildKindGroups().items.size(), 3u);
  EXPECT_EQ(TakeGroupSelection(kGroupThingsByKind), 0);
  EXPECT_EQ(TakeGroupSelection(7), 0);
}

TEST_F(LotBrowsing, StepsFromTheListsAndUncheckedSelections) {
  House();
  // Stepping from no selection: -1 on rooms gives kHall + 1, and on kinds gives 12. Kinds wrap
  // from 12 forward to 1, and rooms step from the hall to the kitchen.
  EXPECT_EQ(StepGroupSelection(kGroupThingsByRoom, -1), kHall + 1);
  EXPECT_EQ(StepGroupSelection(kGroupThingsByKind, -1), 12);
  EXPECT_EQ(StepGroupSelection(kGroupThingsByKind, 1), 1);
  SetGroupSelection(kGroupThingsByKind, 12);
  EXPECT_EQ(StepGroupSelection(kGroupThingsByKind, 1), 1);
  SetGroupSelection(kGroupThingsByRoom, kHall + 1);
  EXPECT_EQ(StepGroupSelection(kGroupThingsByRoom, 1), kKitchen + 1);
  EXPECT_EQ(GroupTitle(kGroupThingsByRoom), T(kMsgLivingRoom));
  EXPECT_EQ(CurrentGroupKind(), kGroupThingsByRoom);

  struct Case {
    int32_t selection;
    std::string title;
    size_t items;
  } cases[] = {{13, T(kMsgThingsKind), 0}, {999, T(kMsgThingsKind), 0}, {-4, T(kMsgThingsKind), 6}};
  for (const Case& c : cases) {
    SetGroupSelection(kGroupThingsByKind, c.selection);
    EXPECT_EQ(GroupTitle(kGroupThingsByKind), c.title) << c.selection;
    EXPECT_EQ(BuildKindGroups().items.size(), c.items) << c.selection;
  }
}

TEST_F(LotBrowsing, SearchKeepsThePreviousOneWhenNothingMatches) {
  SetClockForTests(1000);
  House();
  // Matching ignores case and the stored key is lower case. A search with no matches returns 0 and
  // keeps the previous key, while the title repeats the text as typed.
  EXPECT_EQ(SearchLotObjects("CH"), 1);
  EXPECT_EQ(SearchLotObjects("zzz"), 0);
  EXPECT_EQ(LotBrowser().search_key, "ch");
  SetGroupSelection(kGroupThingsByKind, kKindSelectionSearch);
  EXPECT_EQ(GroupTitle(kGroupThingsByKind), F(kMsgFound2, "CH"));
  const ScreenGroup results = BuildKindGroups();
  // The chairs fold to one result, indexed by the nearer chair 2.
  EXPECT_EQ(Indexes(results), std::vector<int32_t>{IdOf(chair2_)});
  ClearObjectSearch();
  EXPECT_EQ(LotBrowser().search_text, "");
}

TEST_F(LotBrowsing, RoomItemsSayTilesIndoorsOnly) {
  House();
  const ScreenGroup rooms = BuildRoomGroups();
  EXPECT_EQ(rooms.key, kGroupThingsByRoom);
  // Rooms come hall first, where the Sim is. Indoor rooms say their object count and tiles, hall 3
  // and 8, kitchen 4 and 12, while the garden gives only its one object.
  EXPECT_EQ(Indexes(rooms), (std::vector<int32_t>{kHall + 1, kKitchen + 1, kGarden + 1}));
  EXPECT_EQ(Labels(rooms), (std::vector<std::string>{
                               F(kMsgObjects, T(kMsgLivingRoom), 3) + ", " + F(kMsgTiles, 8),
                               F(kMsgObjects, T(kMsgKitchen), 4) + ", " + F(kMsgTiles, 12),
                               F(kMsgNameOneObject, T(kMsgOutside)),
                           }));
  // A room whose record cannot be read counts as indoors.
  lot_.FaultIsOutside(true);
  // With the outside flag unreadable, the garden is treated as indoors and gets a tile count, 40.
  EXPECT_EQ(Labels(BuildRoomGroups()).back(), F(kMsgNameOneObject, T(kMsgOutside)) + ", " + F(kMsgTiles, 40));
  lot_.FaultIsOutside(false);
  SetGroupSelection(kGroupThingsByRoom, kKitchen + 1);
  // Inside a room the labels leave out the room's name, and captions switch to the by-room mode.
  const ScreenGroup kitchen = BuildRoomGroups();
  ASSERT_EQ(kitchen.items.size(), 3u);  // chairs, table, fridge
  for (const std::string& label : Labels(kitchen)) EXPECT_EQ(label.find(T(kMsgKitchen)), std::string::npos) << label;
  EXPECT_EQ(CaptionState().caption_mode, kCaptionModeByRoom);
}

TEST_F(LotBrowsing, TheCurrentThingGoesAtOnceAndANewLotStartsAfresh) {
  House();
  // Making a thing current centres the camera on it at once.
  const uint32_t lamp = Thing("Lamp", 2, 1, 0x80);
  SetCurrentLotObject(IdOf(lamp));
  EXPECT_EQ(g_script.centred, std::vector<uint32_t>{lamp});
  EXPECT_EQ(CurrentLotObject(), lamp);
  EXPECT_TRUE(HasCurrentLotObject());
  LotObjects();
  // The object count drops to 8, dropping the lamp, the ninth object. The current object is gone
  // at once, though the cached snapshot still lists 9. An unknown id such as 777 centres nothing.
  objects_.SetObjectCount(8);  // the lamp sold
  EXPECT_FALSE(HasCurrentLotObject());
  EXPECT_EQ(LotObjects().objects.size(), 9u);  // the snapshot still lists it
  SetCurrentLotObject(777);
  EXPECT_EQ(g_script.centred.size(), 1u);

  SetCurrentLotObject(IdOf(table_));
  SetGroupSelection(kGroupThingsByRoom, kKitchen + 1);
  SetGroupSelection(kGroupThingsByKind, 3);
  BuildKindGroups();
  EXPECT_FALSE(ObjectItemDetailLines(IdOf(chair2_)).empty());
  // A new module resets both selections, the current object and the item details.
  objects_.ReplaceModule();
  EXPECT_EQ(GroupSelection(kGroupThingsByKind), 0);
  EXPECT_EQ(GroupSelection(kGroupThingsByRoom), 0);
  EXPECT_EQ(CurrentLotObjectId(), -1);
  EXPECT_TRUE(ObjectItemDetailLines(IdOf(chair2_)).empty());
  EXPECT_FALSE(HasCurrentLotObject());
}

TEST_F(LotBrowsing, GoneMembersAndRoomsLeaveEmptyGroupsUntilLeft) {
  Sim("Bob", 6, 2);
  table_ = Thing("Table", 2, 2, 0x02);
  chair1_ = Thing("Chair", 1, 2, 0x01);
  chair2_ = Thing("Chair", 3, 2, 0x01);
  SetGroupSelection(kGroupThingsByKind, 3);
  BuildKindGroups();
  ASSERT_TRUE(EnterAlikeGroup(kGroupThingsByKind, IdOf(chair2_)));
  // A count of 2 leaves only the Sim and the table. The opened group keeps its title and shows no
  // items until it is left; afterwards seating has nothing left to show.
  objects_.SetObjectCount(2);  // both chairs gone
  InvalidateLotObjects();
  const ScreenGroup opened = BuildKindGroups();
  EXPECT_TRUE(opened.items.empty());
  EXPECT_EQ(GroupTitle(kGroupThingsByKind), "Chair, " + F(kMsgAlike, 2));
  EXPECT_EQ(TakeGroupSelection(kGroupThingsByKind), IdOf(chair2_));
  EXPECT_TRUE(BuildKindGroups().items.empty());  // seating is empty now
  EXPECT_TRUE(ObjectItemDetailLines(12345).empty());

  // An unknown room selection gives an empty title and no items.
  SetGroupSelection(kGroupThingsByRoom, 500 + 1);
  EXPECT_EQ(GroupTitle(kGroupThingsByRoom), "");
  EXPECT_TRUE(BuildRoomGroups().items.empty());
}

TEST_F(LotBrowsing, NoLotGivesEmptyGroups) {
  House();
  // With the module removed there is no lot, so both groups are empty.
  objects_.RemoveModule();
  EXPECT_TRUE(BuildKindGroups().items.empty());
  EXPECT_TRUE(BuildRoomGroups().items.empty());
}

// ---- menus and walking ----

class LotMenus : public LotTest {
 protected:
  // Adds a chair at tile (1,1) whose interaction names come from its string set and whose menu
  // comes from a tree table built from entries. Each entry pairs flags with an index into names.
  // The definition handle is read back from the object so the strings and table land on the
  // definition it uses.
  ObjectInfo WithInteractions(const std::vector<FakeInteraction>& entries, const std::vector<std::string>& names) {
    const uint32_t chair = objects_.Add([&] {
      FakeObjectSpec spec;
      spec.definition = objects_.Definition({"Chair", 0, {{kKind, 4}, {kTtas, 131}}});
      spec.x = 24;
      spec.y = 24;
      return spec;
    }());
    const uint32_t definition = game_.ReadU32(chair + 288);
    objects_.SetStrings(definition, 131, kTtasTag, names);
    objects_.SetTreeTable(definition, objects_.NewTreeTable(entries));
    ObjectInfo info;
    EXPECT_TRUE(ReadObjectInfo(chair, info));
    return info;
  }
};

TEST_F(LotMenus, InteractionSummaries) {
  const uint32_t kid = Sim("Kid", 6, 2, true, 10);
  // 0x10: not for children.
  const ObjectInfo adult_only = WithInteractions({{0x10, 0}, {0x10, 1}, {0x10, 0}}, {"Sit", "Nap"});
  // Three adult-only entries naming Sit, Nap and Sit again are summed up as "Sit, Nap", and the
  // summary is logged with the object's id.
  const std::string expected = T(kMsgNoInteractions) + ". " + F(kMsgOnlyAdults, "Sit, Nap");
  EXPECT_EQ(ListObjectInteractions(adult_only), expected);
  EXPECT_TRUE(LogCapture::Has(FormatString("no interactions for #%d: %s", adult_only.id, expected)));

  LogCapture::Clear();
  const ObjectInfo empty = WithInteractions({}, {});
  // An empty table gives its own message and logs nothing.
  EXPECT_EQ(ListObjectInteractions(empty), T(kMsgNoInteractionsNothingCan));
  EXPECT_TRUE(LogCapture::Snapshot().empty());

  // Look has no age flags but is still not available; Nap is for adults only and is listed first.
  const ObjectInfo mixed = WithInteractions({{0, 0}, {0x10, 1}}, {"Look", "Nap"});
  EXPECT_EQ(ListObjectInteractions(mixed), T(kMsgNoInteractions) + ". " + F(kMsgOnlyAdults, "Nap") + ". " +
                                               F(kMsgNotAvailableRightNow, "Look"));

  // Grown up, the same Sim is refused what only children may do, and may nap.
  objects_.SetAge(kid, 30);
  // 0x40: not for adults.
  const ObjectInfo child_only = WithInteractions({{0x40, 0}, {0x10, 1}}, {"Play", "Nap"});
  EXPECT_EQ(ListObjectInteractions(child_only), T(kMsgNoInteractions) + ". " + F(kMsgOnlyChildren, "Play") + ". " +
                                                    F(kMsgNotAvailableRightNow, "Nap"));
}

// No Sim is selected here: only the plain message, and nothing is logged.
TEST_F(LotMenus, NoSelectedSimOrNoTable) {
  const ObjectInfo chair = WithInteractions({{0, 0}}, {"Sit"});
  EXPECT_EQ(ListObjectInteractions(chair), T(kMsgNoInteractions));
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// With the picker tool current, the menu is opened on the chair's id. The pie check is asked since
// the clock's 5000, and when it reports opened, nothing is spoken.
TEST_F(LotMenus, MenuOfTheCurrentThing) {
  Sim("Bob", 6, 2);
  const ObjectInfo chair = WithInteractions({{0, 0}}, {"Sit"});
  const uint32_t picker = objects_.NewTool(objects_.picker_class);
  objects_.SetCurrentTool(picker);
  SetCurrentLotObject(chair.id);
  g_script.pie_opened = true;
  OpenCurrentObjectMenu();
  ASSERT_EQ(objects_.menu_calls().size(), 1u);
  EXPECT_EQ(objects_.menu_calls()[0].object_id, static_cast<uint32_t>(chair.id));
  EXPECT_EQ(g_script.pie_asked, std::vector<uint64_t>{5000});
  EXPECT_TRUE(SpokenTexts().empty());
  // When no pie menu shows up, the interaction summary is spoken instead.
  g_script.pie_opened = false;
  OpenCurrentObjectMenu();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{T(kMsgNoInteractions) + ". " + F(kMsgNotAvailableRightNow, "Sit")});
}

TEST_F(LotMenus, WalkingAndItsRefusals) {
  House();
  const uint32_t picker = objects_.NewTool(objects_.picker_class);
  objects_.SetCurrentTool(picker);
  // Id 999 names no object, so walking and the menu each speak once, with nothing armed and no
  // menu call.
  SetCurrentLotObject(999);
  WalkToCurrentObject();
  OpenCurrentObjectMenu();
  EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{T(kMsgNoObjectsHere), T(kMsgNoObjectsHere)}));
  EXPECT_TRUE(g_script.armed.empty());
  EXPECT_TRUE(objects_.menu_calls().empty());

  ForgetSpoken();
  SetCurrentLotObject(IdOf(sofa_));
  // Walking to the sofa arms entry 0 and opens a menu call for object id 0. With the build tool
  // current, a walk to a position arms again but speaks that it cannot walk.
  WalkToCurrentObject();
  EXPECT_EQ(g_script.armed, std::vector<int32_t>{0});
  ASSERT_EQ(objects_.menu_calls().size(), 1u);
  EXPECT_EQ(objects_.menu_calls()[0].object_id, 0u);
  objects_.SetCurrentTool(objects_.NewTool(objects_.build_tool_class));
  WalkToPosition(40, 40);
  EXPECT_EQ(g_script.armed, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(SpokenTexts(), (std::vector<std::string>{T(kMsgWalking), T(kMsgCannotWalk)}));

  ForgetSpoken();
  // Without a lot, each of the three calls and RequireLot speak the not-lot line, four in all, and
  // nothing more is armed.
  objects_.RemoveModule();
  WalkToPosition(40, 40);
  WalkToCurrentObject();
  OpenCurrentObjectMenu();
  EXPECT_FALSE(RequireLot());
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>(4, T(kMsgNotLot)));
  EXPECT_EQ(g_script.armed.size(), 2u);
}

}  // namespace lot_cases
