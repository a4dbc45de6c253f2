// Tests of the house files against the game's type table and files on disk, the
// house ratings, and object footprints and access tiles over the fake game kit.
// Included by one native test program (fake address space, fake guard, under the
// sanitizers) and by one Windows test program (real pages, the real guard, real
// files under Wine).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_neighborhood.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_windows.h"
#include "gamefiles/house_writer.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/signatures.h"
#include "mod/game/house/footprints.h"
#include "mod/game/house/house_files.h"
#include "mod/game/house/house_ratings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/lists/lot_lists.h"
#include "mod/game/model_neighbours.h"
#include "mod/game/house/room_description.h"

// What was spoken since the last ForgetSpoken (each program defines how).
std::vector<std::string> SpokenTexts();
void ForgetSpoken();

namespace house_cases {

namespace fs = std::filesystem;

// Shared fixture: the fake image's signature rows are written and checked so SignatureOk passes,
// and the GUID cache and captured log are emptied so no earlier test's table or lines carry over.
class HouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    // A cache left from a previous test's table would answer lookups without reading this test's
    // table.
    ClearObjectTypeCache();
    LogCapture::Clear();
  }
  void TearDown() override { ClearObjectTypeCache(); }

  FakeGame game_;
  CapturedHost host_{true};
  FakeObjects objects_{game_};
  FakeHouse house_{game_};
};

using TypeTable = HouseTest;

// Three nodes and two distinct GUIDs: the log reports 2, and the later definition of 0x100 wins.
TEST_F(TypeTable, GuidsAreLookedUpFromACacheRebuiltWhenTheCountChanges) {
  house_.AddType(0x100, 0xD100);
  house_.AddType(0x200, 0xD200);
  house_.AddType(0x100, 0xD101);  // a later node replaces an earlier one
  EXPECT_EQ(ObjectTypeByGuid(0x100), 0xD101u);
  EXPECT_EQ(ObjectTypeByGuid(0x200), 0xD200u);
  EXPECT_EQ(ObjectTypeByGuid(0x300), 0u);
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"house files: 2 object types known"});
  // Same table and count: no rebuild, so a new node goes unseen until the count moves.
  const uint32_t node = house_.AddType(0x300, 0xD300);
  // Count 3 matches the count the cache was built with, so the fourth node stays unseen. Count 4
  // differs, the cache is rebuilt, and three GUIDs are known.
  house_.SetTypeCount(3);
  EXPECT_EQ(ObjectTypeByGuid(0x300), 0u);
  house_.SetTypeCount(4);
  EXPECT_EQ(ObjectTypeByGuid(0x300), 0xD300u);
  EXPECT_EQ(LogCapture::Snapshot().back(), "house files: 3 object types known");
  (void)node;
  // Without a table every lookup gives 0, even for GUIDs still in the cache.
  house_.DropTypeTable();
  EXPECT_EQ(ObjectTypeByGuid(0x100), 0u);
}

// 100000 equals kMaxGameTypeNodes, so the walk is skipped, yet the cache is still built and the
// log says 0.
TEST_F(TypeTable, AHugeCountWalksNothingAndACycleStopsAtCountPlusOne) {
  house_.AddType(0x100, 0xD100);
  house_.SetTypeCount(100000);
  EXPECT_EQ(ObjectTypeByGuid(0x100), 0u);
  EXPECT_EQ(LogCapture::Snapshot(), std::vector<std::string>{"house files: 0 object types known"});
  // One below the cap is walked.
  house_.SetTypeCount(99999);
  EXPECT_EQ(ObjectTypeByGuid(0x100), 0xD100u);
  EXPECT_EQ(LogCapture::Snapshot().back(), "house files: 1 object types known");
  // A list that never comes back to its head: count + 1 nodes, so the answer is there.
  house_.AddType(0x200, 0xD200);
  house_.AddType(0x300, 0xD300);
  // With count 2 the walk allows walked values 0 to 2, so three nodes: 0x100, 0x200, then 0x300 on
  // the last step before the loop stops.
  house_.MakeTypeListCyclic();
  house_.SetTypeCount(2);
  EXPECT_EQ(ObjectTypeByGuid(0x300), 0xD300u);
  EXPECT_EQ(LogCapture::Snapshot().back(), "house files: 3 object types known");
}

// Files in a folder of their own, found as the game's folder.
class HouseFileTest : public HouseTest {
 protected:
  fs::path InGameFolder(const std::string& relative) const { return neighborhood_.InGameFolder(relative); }
  // Fails the test at once, printing the full path, when the file cannot be written.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(neighborhood_.Write(relative, bytes)) << InGameFolder(relative).u8string();
  }

  FakeNeighborhood neighborhood_;
};

// Bit 0x40 of attribute word 40 hides a member: 0x41 has it and 0x01 does not.
TEST_F(HouseFileTest, FamilyMembersFromTheNeighbourhoodFile) {
  const uint32_t hidden = objects_.Definition({"Hidden member", 0, {{40, 0x41}}});
  const uint32_t shown = objects_.Definition({"Member", 0, {{40, 0x01}}});
  house_.AddType(0xA1, shown);
  house_.AddType(0xB1, hidden);
  // -1, not 0: the file is missing, and that differs from a house without a family.
  EXPECT_EQ(CountFamilyMembers(3), -1);  // no file yet
  Write("UserData\\Neighborhood.iff",
        gamefiles::IffFile({{"FAMI", 1, gamefiles::FamiBody(3, {0xA1, 0xB1, 0xC1})},
                            {"FAMI", 2, gamefiles::FamiBody(5, {})}}));
  // With no neighbourhood file under Saved Games, the game's folder is used.
  EXPECT_EQ(NeighborhoodFolder(), InGameFolder("UserData\\"));
  struct Case {
    int32_t house, expected;
  } cases[] = {{3, 2}, {5, 0}, {4, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(CountFamilyMembers(c.house), c.expected) << c.house;
  // Bytes that do not split as IFF give -1 again.
  Write("UserData\\Neighborhood.iff", {'n', 'o', 't', ' ', 'I', 'F', 'F'});
  EXPECT_EQ(CountFamilyMembers(3), -1);
}

TEST_F(HouseFileTest, AHouseFileIsReadWithTheGamesTypes) {
  house_.AddType(0x1000, 0xDD00);
  HousePlan plan;
  // The failed read logs the full path it tried under the game folder.
  EXPECT_FALSE(ReadHouseFile(1, plan));
  EXPECT_TRUE(LogCapture::Has("house files: cannot read " + InGameFolder("UserData\\Houses\\House01.iff").u8string()));
  Write("UserData\\Houses\\House01.iff", gamefiles::HouseFile(gamefiles::SampleHouse()));
  ASSERT_TRUE(ReadHouseFile(1, plan));
  ASSERT_NE(FindHouseObject(plan, 1), nullptr);
  EXPECT_EQ(FindHouseObject(plan, 1)->definition, 0xDD00u);
  EXPECT_EQ(FindHouseObject(plan, 2)->definition, 0u);  // a type the game does not know
  EXPECT_EQ(plan.lot_size, 6);
  // Grid values come from the sample house the writer produced.
  EXPECT_EQ(HousePlanWalls(plan, 1, 2, 3), 0x05);
}

using Ratings = HouseTest;

// Each score is clamped to 0-100 and then divided by ten, truncating: -5 gives 0, 100 gives 10,
// 150 gives 10, 59 gives 5 and 9 gives 0.
TEST_F(Ratings, ScoresAreClampedAndTenthed) {
  objects_.module();
  house_.InstallRatings();
  house_.scores[0] = -5;
  house_.scores[1] = 100;
  house_.scores[2] = 150;
  house_.scores[3] = 59;
  house_.scores[4] = 9;
  HouseRatings ratings;
  ASSERT_TRUE(ReadHouseRatings(ratings));
  EXPECT_EQ(ratings.size, 0);
  EXPECT_EQ(ratings.furnishings, 10);
  EXPECT_EQ(ratings.yard, 10);
  EXPECT_EQ(ratings.upkeep, 5);
  EXPECT_EQ(ratings.layout, 0);
  // The stats object is constructed and filled first, then the five score functions run in rating
  // order.
  EXPECT_EQ(house_.rating_calls, (std::vector<std::string>{"HouseStats", "FillHouseStats", "Size", "Furnishings",
                                                           "Yard", "Upkeep", "Layout"}));
  EXPECT_NE(house_.constructed, 0u);
  EXPECT_EQ(house_.filled, house_.constructed);
  // The fill call's self is the holder, the word at the root object's address, as ReadHouseRatings
  // reads it.
  EXPECT_EQ(house_.fill_self, game_.ReadU32(game_.ReadU32(FakeGame::Rebase(0xA67044))));
  int32_t size = 0, furnishings = 0, yard = 0, upkeep = 0, layout = 0;
  // The reference form gives the same values.
  ASSERT_TRUE(ReadHouseRatings(size, furnishings, yard, upkeep, layout));
  EXPECT_EQ(upkeep, 5);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

// Each refusal must happen before any game function is called.
TEST_F(Ratings, NoLotOrAnUnmatchedRowCallsNothingAndAFaultKeepsWhatWasWritten) {
  house_.InstallRatings();
  house_.scores[0] = 40;
  house_.scores[1] = 70;
  HouseRatings ratings;
  // Without the object module, ReadHouseRatings refuses before any call.
  objects_.RemoveModule();
  EXPECT_FALSE(ReadHouseRatings(ratings));
  EXPECT_TRUE(house_.rating_calls.empty());

  objects_.ReplaceModule();
  game_.WriteU8(FakeGame::Rebase(0x56B940), 0x90);  // Yard's first byte is not the game's
  CheckSignatures(kFakeImageBase);
  EXPECT_FALSE(ReadHouseRatings(ratings));
  EXPECT_TRUE(house_.rating_calls.empty());

  game_.WriteSignatures();
  CheckSignatures(kFakeImageBase);
  // The third score call (Yard, index 2) faults: size and furnishings are already written (40 and
  // 70 tenthed), and yard keeps the 7 set here.
  house_.fault_score = 2;
  ratings.yard = 7;
  EXPECT_FALSE(ReadHouseRatings(ratings));
  EXPECT_EQ(ratings.size, 4);
  EXPECT_EQ(ratings.furnishings, 7);
  EXPECT_EQ(ratings.yard, 7);  // untouched
  EXPECT_EQ(house_.rating_calls.back(), "Yard");
}

// Only a window of class cWinSubpanelHouse is read; its child array pointer sits at offset 304.
TEST_F(Ratings, TheHousePanelsChildrenAndAnotherWindow) {
  const FakeClass panel = game_.DefineClass({"cWinSubpanelHouse", {"cGZWin"}, 8});
  const FakeClass other = game_.DefineClass({"cWinSubpanelJob", {"cGZWin"}, 8});
  const uint32_t window = game_.NewObject(panel, 320);
  const uint32_t array = game_.Alloc(40);
  // Nine entries of 4 bytes, 36 of the 40 allocated.
  for (uint32_t i = 0; i < 9; ++i) game_.WriteU32(array + 4 * i, 0x5000 + i);
  game_.WriteU32(window + 304, array);
  const std::vector<uint32_t> children = HousePanelChildren(window);
  ASSERT_EQ(children.size(), 9u);
  EXPECT_EQ(children[0], 0x5000u);
  EXPECT_EQ(children[8], 0x5008u);
  const uint32_t foreign = game_.NewObject(other, 320);
  game_.WriteU32(foreign + 304, array);
  // The same array behind a window of another class gives nothing.
  EXPECT_TRUE(HousePanelChildren(foreign).empty());
  EXPECT_TRUE(HousePanelChildren(0).empty());
  game_.WriteU32(window + 304, 0);
  EXPECT_TRUE(HousePanelChildren(window).empty());
}

// Objects at tile (5, 5) or multi-tile sofas, given slot records through the fake house.
class Footprints : public HouseTest {
 protected:
  uint32_t OneTile(const std::vector<FakeSlot>& slots) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({"Chair", 0, {}});
    spec.x = 5 * 16;
    spec.y = 5 * 16;
    const uint32_t object = objects_.Add(spec);
    house_.SetSlots(object, slots);
    return object;
  }
  // Two chained parts with the given tile offsets; both parts get the same slots.
  uint32_t TwoParts(std::pair<int32_t, int32_t> a, std::pair<int32_t, int32_t> b, const std::vector<FakeSlot>& slots) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kMultiTile;
    spec.definition = objects_.Definition({"Sofa", 0, {}});
    const uint32_t lead = objects_.Add(spec);
    const uint32_t second = objects_.NewLoose(spec);
    objects_.ChainParts(lead, {lead, second});
    house_.SetPartOffset(lead, a.first, a.second);
    house_.SetPartOffset(second, b.first, b.second);
    house_.SetSlots(lead, slots);
    house_.SetSlots(second, slots);
    return lead;
  }
  static std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<TilePosition>& tiles) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const TilePosition& t : tiles) pairs.emplace_back(t.x, t.y);
    return pairs;
  }
  using Tiles = std::vector<std::pair<int32_t, int32_t>>;
};

// Facing 0 puts the front tile at x - 1, (4, 5). A distance of 256 gives eight steps of 32 from x
// 5, so -3; out-of-range distances fall back to 32, as the cases show.
TEST_F(Footprints, SlotTilesByOffsetDirectionAndDistance) {
  struct Case {
    const char* what;
    FakeSlot slot;
    Tiles expected;
  } cases[] = {
      {"against -16, byte 0", {0, -16, 0, 0, 0}, {{4, 5}}},
      {"byte 0x01 at 32", {0, 0, 0x01, 32, 0}, {{4, 5}}},
      {"byte 0x04 at 32", {0, 0, 0x04, 32, 0}, {{5, 4}}},
      {"byte 0x05 at 32", {0, 0, 0x05, 32, 0}, {{4, 5}, {5, 4}}},
      {"high bits of the word ignored", {0, 0, 0xFF00 | 0x01, 32, 0}, {{4, 5}}},
      {"distances 0 and 0 use 32", {0, 0, 0x01, 0, 0}, {{4, 5}}},
      {"distance 300 uses 32", {0, 0, 0x01, 300, 0}, {{4, 5}}},
      {"distance 256", {0, 0, 0x01, 256, 0}, {{-3, 5}}},
      {"the second distance", {0, 0, 0x01, -1, 256}, {{-3, 5}}},
      {"no offsets, no byte: the front tile", {0, 0, 0, 0, 0}, {{4, 5}}},
  };
  for (const Case& c : cases) {
    const uint32_t object = OneTile({c.slot});
    EXPECT_EQ(Pairs(ObjectAccessTiles(object, 5, 5, 0)), c.expected) << c.what;
  }
  // The slot-direction bytes of both slots are ORed: 0x01 | 0x84 = 0x85.
  EXPECT_EQ(FootprintSlotDirections(OneTile({{0, 0, 0x01, 0, 0}, {0, 0, 0x84, 0, 0}})), 0x85);
}

// Footprint tiles are placed relative to the first part's offset, so offsets (3, 2) and (4, 2)
// cover the same tiles as (0, 0) and (1, 0).
TEST_F(Footprints, PartsCoverTheirOffsetsAndTheFrontTileIsNeverAFootprintTile) {
  const uint32_t sofa = TwoParts({0, 0}, {1, 0}, {});
  EXPECT_EQ(Pairs(FootprintTiles(sofa, 5, 7)), (Tiles{{5, 7}, {6, 7}}));
  // Facing 4 (toward x + 1): the front tile of the first part is the second part.
  EXPECT_TRUE(ObjectAccessTiles(sofa, 5, 7, 4).empty());
  // Facing 2 puts the front tile at y + 1: (5, 8).
  EXPECT_EQ(Pairs(ObjectAccessTiles(sofa, 5, 7, 2)), (Tiles{{5, 8}}));
  const uint32_t shifted = TwoParts({3, 2}, {4, 2}, {});
  EXPECT_EQ(Pairs(FootprintTiles(shifted, 5, 7)), (Tiles{{5, 7}, {6, 7}}));
  EXPECT_EQ(Pairs(FootprintTiles(OneTile({}), 9, 1)), (Tiles{{9, 1}}));
  // A null object has no footprint, and plain memory that is no object has no access tiles.
  EXPECT_TRUE(FootprintTiles(0, 1, 1).empty());
  EXPECT_TRUE(ObjectAccessTiles(game_.Alloc(64), 1, 1, 0).empty());
}

// Not-a-number, infinite and out-of-range slot offsets add no tile.
TEST_F(Footprints, NonFiniteAndHugeSlotValuesGiveNoSlotTile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const FakeSlot& slot : {FakeSlot{nan, 0, 0, 0, 0}, FakeSlot{0, 1e30f, 0, 0, 0}, FakeSlot{inf, 0, 1, 32, 0},
                               FakeSlot{-1e30f, nan, 0x0F, 32, 0}}) {
    // Only the tile in front remains.
    EXPECT_EQ(Pairs(ObjectAccessTiles(OneTile({slot}), 5, 5, 0)), (Tiles{{4, 5}})) << slot.along << " " << slot.against;
  }
  // A quiet NaN bit pattern written into the chair's slot data.
  uint32_t nan_bits = 0x7FC00001;
  const uint32_t chair = OneTile({{0, 0, 0, 0, 0}});
  game_.WriteU32(game_.ReadU32(chair + 320), nan_bits);
  // ReadFloatOr gives its fallback both for a NaN at a readable address and for address 0.
  EXPECT_EQ(ReadFloatOr(game_.ReadU32(chair + 320), 2.5f), 2.5f);
  EXPECT_EQ(ReadFloatOr(0, 1.5f), 1.5f);
}

// The fixed seed makes the 200 rounds repeat exactly. Each round checks that no access tile is a
// footprint tile and that no access tile appears twice.
TEST_F(Footprints, RandomSlotSetsNeverGiveAFootprintTileOrOneTwice) {
  std::mt19937 random(20);
  std::uniform_real_distribution<float> offset(-40, 40);
  std::uniform_int_distribution<int> byte(0, 255), distance(-10, 300), facing(0, 7), count(0, 5);
  for (int round = 0; round < 200; ++round) {
    // One to three parts in turn, each offset along x with alternating y.
    std::vector<FootprintPart> parts(static_cast<size_t>(1 + round % 3));
    for (size_t p = 0; p < parts.size(); ++p) {
      parts[p].offset = {static_cast<int32_t>(p), static_cast<int32_t>(p % 2)};
      for (int s = count(random); s > 0; --s)
        parts[p].slots.push_back({offset(random), offset(random), static_cast<uint8_t>(byte(random)),
                                  distance(random), distance(random)});
    }
    const std::vector<TilePosition> footprint = FootprintFromParts(parts, 10, 10);
    const std::vector<TilePosition> access = AccessTilesFromParts(parts, 10, 10, facing(random));
    for (size_t i = 0; i < access.size(); ++i) {
      for (const TilePosition& f : footprint)
        EXPECT_FALSE(f.x == access[i].x && f.y == access[i].y) << round;
      for (size_t j = i + 1; j < access.size(); ++j)
        EXPECT_FALSE(access[j].x == access[i].x && access[j].y == access[i].y) << round;
    }
  }
}

// ---- the room description ----

// The compass words and the wall-side words given different texts, so that a wall
// named with the wrong id shows.
const TranslationPair kSideWords[] = {
    {143, "compass N"}, {144, "compass NE"}, {145, "compass E"},   {146, "compass SE"},  {147, "compass S"},
    {148, "compass SW"}, {149, "compass W"}, {150, "compass NW"}, {459, "wall N"},       {460, "wall E"},
    {461, "wall S"},     {462, "wall W"}};
// Loaded in RoomTest's SetUp, so ModText returns these texts for the listed ids.
const TranslationTable kSideTable = {kSideWords, sizeof kSideWords / sizeof kSideWords[0]};

// Read by the lambdas that RoomTest installs in GameModelNeighbours, so a test steers the cursors
// and the live view by editing g_room. The arrays hold x, y and level.
struct RoomScript {
  bool live = true;
  bool cursor = false;
  bool map = false;
  int32_t cursor_at[3] = {};
  int32_t map_at[3] = {};
};
// inline gives one shared instance for every file that includes this header.
inline RoomScript g_room;

inline std::string T(int id) { return ModText(id); }
template <class... Args>
std::string F(int id, const Args&... args) {
  return FormatString(ModText(id), args...);
}

// A 16-tile lot: the kitchen (room 1) at x 0-3, y 0-3, the hall (room 2) at x 4-7,
// y 0-3, the garden (room 3, outside) everywhere else.
class RoomTest : public HouseTest {
 protected:
  // The rooms are on level 1: FillRooms makes every tile garden, then the first four rows are
  // split into kitchen (x below 4) and hall.
  void SetUp() override {
    HouseTest::SetUp();
    LoadTranslation(&kSideTable);
    ForgetSpoken();
    ClearDetails();
    g_room = RoomScript{};
    // These replacements stay until TearDown calls RestoreModelNeighbours.
    ModelNeighbours& n = GameModelNeighbours();
    n.is_live_view = [] { return g_room.live; };
    n.build_cursor_position = [](int32_t& x, int32_t& y, int32_t& level) {
      if (!g_room.cursor) return false;
      x = g_room.cursor_at[0], y = g_room.cursor_at[1], level = g_room.cursor_at[2];
      return true;
    };
    n.map_cursor = [](int32_t& x, int32_t& y, int32_t& level) {
      if (!g_room.map) return false;
      x = g_room.map_at[0], y = g_room.map_at[1], level = g_room.map_at[2];
      return true;
    };
    n.object_sale_value = [](uint32_t) { return 0; };
    n.last_balloon_words = [](uint32_t) { return std::string(); };
    n.is_move_tool_active = [] { return false; };
    lot_.InstallRooms();
    lot_.InstallWalls();
    lot_.AddRoomRecord(1, {32});
    lot_.AddRoomRecord(2, {32});
    FakeRoom garden;
    garden.area = 448;
    garden.outside = true;
    lot_.AddRoomRecord(3, garden);
    lot_.FillRooms(1, 3);
    for (int32_t x = 0; x < 8; ++x)
      for (int32_t y = 0; y < 4; ++y) lot_.SetRoom(1, x, y, x < 4 ? 1 : 2);
  }
  void TearDown() override {
    RestoreModelNeighbours();
    LoadTranslation(nullptr);
    HouseTest::TearDown();
  }

  // The position is the tile's centre in sixteenths; data word 1 holds the facing that
  // ObjectFacing reads.
  uint32_t Thing(const std::string& name, int32_t x, int32_t y, int32_t facing = 0) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({name, 0, {{9, 4}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.data = {{1, static_cast<int16_t>(facing)}};
    return objects_.Add(spec);
  }
  // Doors and windows differ in name and in data word 8.
  uint32_t Portal(bool door, int32_t x, int32_t y, int32_t facing) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPortal;
    spec.definition = objects_.Definition({door ? "Door - Wood" : "Window - Plain", 0, {{9, 8}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.data = {{1, static_cast<int16_t>(facing)}, {8, static_cast<int16_t>(door ? 0x10 : 0)}};
    return objects_.Add(spec);
  }
  void Sim(int32_t x, int32_t y) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({"Bob", 0, {{9, 2}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.person_flags = 0x02 | 0x08;
    objects_.Add(spec);
  }
  // Sets the wall mask of one tile on level 1.
  void Wall(int32_t x, int32_t y, uint32_t mask) { lot_.SetWalls(x, y, 1, {mask, {}}); }
  // The first review list, which DescribeRoom fills through SetDetails.
  static std::vector<std::string> Details() { return CurrentReviewLists().lists[0].lines; }
  // Rebuilds the spoken text the way DescribeRoom joins its head lines.
  static std::string Head(const std::vector<std::string>& lines, size_t count) {
    std::string spoken;
    for (size_t i = 0; i < count; ++i) spoken += lines[i] + ". ";
    return spoken + T(kMsgControlUpSaysWhat);
  }
  std::string Name(uint32_t object) {
    ObjectInfo info;
    EXPECT_TRUE(ReadObjectInfo(object, info));
    return ObjectDisplayName(info);
  }
  // The hall holds no objects here, so it is named by its 16 tiles.
  std::string HallName() { return F(kMsgEmptyRoomTiles, 16); }

  FakeLot lot_{game_, 16};
};

TEST_F(RoomTest, TheGardenHasItsShortLineADoorsLineAndNoWindowsLine) {
  // No cursor is set, so the Sim at (10, 10) picks the garden.
  Sim(10, 10);
  Portal(true, 5, 3, 6);  // the front door on the hall's tile, facing into the hall
  // The door faces 6, so d is 2: the wall is on (5, 3)'s south side, and (5, 4) beyond it is
  // garden. The garden's side therefore comes from the facing, 6: north, leading to the hall.
  Wall(5, 3, 0x04);
  // A gate in the east fence on the lot's last column: beyond it is no tile of the lot,
  // although the next row's first tile lies just past the end of its row.
  Portal(true, 15, 6, 0);
  Wall(15, 6, 0x08);
  // One in the south fence on the last row, where the word past the ground floor's
  // row pointers happens to point at a row of garden.
  Portal(true, 9, 15, 6);
  Wall(9, 15, 0x04);
  // The bounds check keeps this stray row from being read: (9, 16) is off the lot, so the south
  // door leads outside.
  lot_.PointPastLastRow(lot_.WorldTable(44, 2), 15);
  DescribeRoom();
  // 256 tiles minus the 32 of kitchen and hall. Outdoors there is no windows line, so only two
  // head lines are spoken.
  const std::vector<std::string> expected = {
      F(kMsgTiles5, T(kMsgOutside), 256 - 32),
      F(kMsgDoors, JoinItems({F(kMsgWall, T(kMsgNorth2), HallName()), F(kMsgWall, T(kMsgEast2), T(kMsgOutside)),
                              F(kMsgWall, T(kMsgSouth2), T(kMsgOutside))})),
      T(kMsgNothingYet)};
  EXPECT_EQ(Details(), expected);
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{Head(expected, 2)});
}

TEST_F(RoomTest, TheKitchenHallDoorIsInTheKitchensEastWallWhicheverWayItFaces) {
  Sim(1, 1);
  Thing("Fridge", 0, 0);
  // Facing 0 gives d 4: an east wall on (3, 1), with the hall beyond at (4, 1).
  const uint32_t first = Portal(true, 3, 1, 0);
  Wall(3, 1, 0x08);
  Portal(true, 1, 2, 0);  // a door standing inside the kitchen
  Wall(1, 2, 0x08);
  Portal(false, 0, 2, 4);  // a window in the kitchen's west wall, to the lot's edge
  Wall(0, 2, 0x02);
  DescribeRoom();
  const std::string door = F(kMsgWall, T(kMsgEast2), HallName());
  std::vector<std::string> details = Details();
  ASSERT_GE(details.size(), 3u);
  EXPECT_EQ(details[1], F(kMsgDoors, door));
  EXPECT_EQ(details[2], F(kMsgWindows, F(kMsgWall, T(kMsgWest2), T(kMsgOutside))));
  // The same door on the hall's tile facing the hall.
  objects_.SetData(first, 1, 4);
  // Moved to (4, 1) and facing 4, d is 0: the west wall of a hall tile, with the kitchen beyond.
  // The side comes from the facing, 4: east.
  objects_.SetPlacement(first, 4, 1, 1);
  Wall(3, 1, 0);
  Wall(4, 1, 0x02);
  ClearDetails();
  DescribeRoom();
  details = Details();
  ASSERT_GE(details.size(), 2u);
  EXPECT_EQ(details[1], F(kMsgDoors, door));
}

TEST_F(RoomTest, ThingsAlongWallsAndInTheMiddleInGroupsOfFive) {
  Sim(6, 1);
  std::vector<std::string> middle;
  // Six chairs and the table stand on tiles without walls, facing 0, so all seven are in the
  // middle.
  for (int i = 0; i < 6; ++i)
    middle.push_back(Name(Thing("Chair " + std::string(1, static_cast<char>('A' + i)), 1 + i % 3, 1 + i / 3)));
  middle.push_back(Name(Thing("Table", 2, 3)));
  // Facing 2 puts the back north, where both tiles have wall bit 0x01. The second chair's name is
  // the same, so it is listed once.
  const uint32_t north_a = Thing("Dining Chair", 1, 0, 2);
  Thing("Dining Chair", 2, 0, 2);
  Wall(1, 0, 0x01);
  Wall(2, 0, 0x01);
  // The build cursor at (2, 2) on level 1 picks the kitchen.
  g_room.cursor = true;
  g_room.cursor_at[0] = 2, g_room.cursor_at[1] = 2, g_room.cursor_at[2] = 1;
  DescribeRoom();
  const std::vector<std::string> details = Details();
  ASSERT_EQ(details.size(), 6u);
  EXPECT_EQ(details[0], F(kMsgTiles6, RoomSizeText(BuildLotRooms(ListLotObjects()), 1), 4, 4, 16, 0, 0, 3, 3));
  EXPECT_EQ(details[1], T(kMsgNoDoors));
  EXPECT_EQ(details[2], T(kMsgNoWindows));
  EXPECT_EQ(details[3], F(kMsgAlongWall, T(kMsgNorth2), Name(north_a)));
  // Seven middle names give five and then two.
  EXPECT_EQ(details[4], F(kMsgMiddle, JoinItems({middle.begin(), middle.begin() + 5})));
  EXPECT_EQ(details[5], F(kMsgMiddle, JoinItems({middle.begin() + 5, middle.end()})));
  // Three head lines are spoken: the size line, no doors and no windows.
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{Head(details, 3)});
}

// The map cursor at (6, 1) picks the hall, which holds nothing, so the placeholder line follows
// the head.
TEST_F(RoomTest, AnEmptyRoomStatesItsTilesTwiceAndSaysNothingIsInIt) {
  Sim(10, 10);
  g_room.map = true;
  g_room.map_at[0] = 6, g_room.map_at[1] = 1, g_room.map_at[2] = 1;
  DescribeRoom();
  const std::vector<std::string> expected = {F(kMsgTiles6, HallName(), 4, 4, 16, 4, 0, 7, 3), T(kMsgNoDoors),
                                             T(kMsgNoWindows), T(kMsgNothingYet)};
  EXPECT_EQ(Details(), expected);
}

// The build cursor beats the map cursor, and the map cursor beats the Sim.
TEST_F(RoomTest, TheBuildCursorThenTheMapThenTheSim) {
  Sim(6, 1);
  g_room.map = true;
  g_room.map_at[0] = 10, g_room.map_at[1] = 10, g_room.map_at[2] = 1;
  g_room.cursor = true;
  g_room.cursor_at[0] = 1, g_room.cursor_at[1] = 1, g_room.cursor_at[2] = 1;
  const std::string kitchen = F(kMsgEmptyRoomTiles, 16);
  struct Case {
    bool cursor, map;
    std::string first;
  } cases[] = {{true, true, F(kMsgTiles6, kitchen, 4, 4, 16, 0, 0, 3, 3)},
               {false, true, F(kMsgTiles5, T(kMsgOutside), 224)},
               {false, false, F(kMsgTiles6, RoomSizeText(BuildLotRooms(ListLotObjects()), 2), 4, 4, 16, 4, 0, 7, 3)}};
  // Cases in turn: the kitchen at (1, 1) from the build cursor, the garden at (10, 10) from the
  // map cursor (224 tiles), and the hall from the Sim at (6, 1).
  for (const Case& c : cases) {
    g_room.cursor = c.cursor;
    g_room.map = c.map;
    DescribeRoom();
    ASSERT_FALSE(Details().empty());
    EXPECT_EQ(Details()[0], c.first) << c.cursor << c.map;
  }
}

// Each refusal speaks one message and leaves the details list as it was.
TEST_F(RoomTest, RefusalsAreSpokenAndLeaveTheDetails) {
  SetDetails({"earlier"});
  struct Case {
    const char* what;
    bool live, sim, cursor_upstairs;
    int message;
  } cases[] = {{"not the live view", false, true, false, kMsgNotLot},
               {"no Sim and no cursor", true, false, false, kMsgNoSimSelected},
               {"a tile of no room", true, false, true, kMsgNoRoomHere}};
  for (const Case& c : cases) {
    g_room = RoomScript{};
    g_room.live = c.live;
    // Level 2 has no room records, so the tile (1, 1) there belongs to no room.
    if (c.cursor_upstairs) {
      g_room.cursor = true;
      g_room.cursor_at[0] = 1, g_room.cursor_at[1] = 1, g_room.cursor_at[2] = 2;
    }
    ForgetSpoken();
    DescribeRoom();
    EXPECT_EQ(SpokenTexts(), std::vector<std::string>{T(c.message)}) << c.what;
    EXPECT_EQ(Details(), std::vector<std::string>{"earlier"}) << c.what;
  }
  g_room = RoomScript{};
  // A live view without the object module is refused like a view that is not live.
  objects_.RemoveModule();
  ForgetSpoken();
  DescribeRoom();
  EXPECT_EQ(SpokenTexts(), std::vector<std::string>{T(kMsgNotLot)});
}

}  // namespace house_cases
