// The house report: its wording and line order over records, the live lot read over
// the fake game (rooms, room scores, ratings, household, Sims), the plan text of a
// written house file, Control+Shift+L on a lot button, and the report on arrival
// as the build panel comes and goes. Included by the native test program and by
// the Windows one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_buy_mode.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_neighborhood.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_travel.h"
#include "fakegame/fake_windows.h"
#include "gamefiles/house_drawing.h"
#include "gamefiles/house_writer.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/text/language.h"
#include "mod/game/house/house_files.h"
#include "mod/house/house_services.h"
#include "mod/house/report/house_report.h"
#include "mod/house/report/tests/house_plan_cases.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "mod/screens/screen_neighbours.h"

// What was spoken since the last ClearSpoken (each program defines how).
std::vector<std::string> SpokenTexts();
void ClearSpoken();

namespace report_cases {

using Lines = std::vector<std::string>;

// The lines of the details review list, where the house report puts its lines; the tests compare
// against these.
inline Lines Details() { return CurrentReviewLists().lists[kDetailsList].lines; }

// One name for each essential that ScanEssentials finds: toilet, bath, fridge, stove, phone and
// smoke alarm, but no bed. With a family of zero this gives no missing line.
const Lines kAllEssentials = {"Toilet - Hygeia", "Shower - Basic", "Fridge - Llamark", "Stove - Dialectric",
                              "Phone - Wall", "Smoke Alarm"};

// ---- wording over records ----

class Wording : public ::testing::Test {
 protected:
  // Resets language state so the default wording applies, and empties the spoken record and the
  // log, so each test sees only its own output.
  void SetUp() override {
    ResetLanguageState();
    ClearSpoken();
    LogCapture::Clear();
  }
  void TearDown() override { ClearSpoken(); }
  CapturedHost host_{true};
};

// The garden is outside, so the lot has no indoor room. Both reports open with "No house yet".
// Only the live report checks essentials: with just a toilet, the five others go into one missing
// line, which counts as one check.
TEST_F(Wording, ALotWithNoIndoorRoomIsNoHouseYetAndOnlyTheLiveReportAsksForEssentials) {
  LotPlan plan;
  PlanRoom garden;
  garden.room_id = 768;
  garden.level = 1;
  garden.outside = true;
  garden.has_way_in = true;
  garden.objects = {{"Flamingo", 16}};
  plan.rooms = {garden};
  plan.outdoor_tiles = 40;
  plan.family_size = 2;
  // A plan report names nothing missing even though the lot has no essentials, so its only
  // check-free line is the closing one and its check count stays 0.
  const HouseReportText from_plan = PlanReportLines(plan, false);
  EXPECT_EQ(from_plan.lines, (Lines{"No house yet: the lot is all outdoors, 40 tiles", "nothing missing, nothing blocked"}));
  EXPECT_EQ(from_plan.summary_count, 1);
  EXPECT_EQ(from_plan.check_count, 0);

  LiveHouseFacts facts;
  facts.shape.outdoor_tiles = 40;
  facts.object_names = {"Toilet - Hygeia"};
  const HouseReportText live = LiveReportLines(facts);
  EXPECT_EQ(live.lines, (Lines{"No house yet: the lot is all outdoors, 40 tiles",
                               "missing: a shower or bath, a fridge, a stove, a phone, a smoke alarm"}));
  EXPECT_EQ(live.summary_count, 1);
  EXPECT_EQ(live.check_count, 1);
}

// The room_tiles map goes level, then room id, then tiles. A lone room is worded "one room, N
// tiles". A second room switches to the floor-and-rooms wording: 12 + 5 = 17 tiles indoors. Room 2
// has no named entry, so it reads "empty room".
TEST_F(Wording, OneRoomHasOneFloorLine) {
  HouseShape shape;
  shape.room_tiles[1][1] = 12;
  shape.outdoor_tiles = 30;
  shape.named_rooms = {{1, "bedroom", 12, 0}};
  EXPECT_EQ(HouseSummary(shape),
            (Lines{"The house: one room, 12 tiles; 30 tiles outdoors", "floor 1: bedroom, 12 tiles"}));
  shape.room_tiles[1][2] = 5;
  EXPECT_EQ(HouseSummary(shape), (Lines{"The house: one floor, 2 rooms, 17 tiles indoors; 30 tiles outdoors",
                                        "floor 1: bedroom, 12 tiles, empty room, 5 tiles"}));
}

// Indoors: 12 + 6 + 9 = 27 tiles on two floors. The summary has three lines. The five checks are
// the two no-way-in lines, the unreachable objects, the dark room and the disliked room. The liked
// line is listed but is not a check, and with all essentials and no Sims there is no missing line.
TEST_F(Wording, OnTwoFloorsTheFloorIsCutFromNamesInFloorAndWayLinesAndPutBackInRoomLists) {
  LiveHouseFacts facts;
  HouseShape& shape = facts.shape;
  shape.room_tiles[1] = {{1, 12}, {2, 6}};
  shape.room_tiles[2] = {{1025, 9}};
  shape.outdoor_tiles = 30;
  shape.named_rooms = {{1, "bedroom, floor 1", 12, 0}, {1025, "kitchen, floor 2", 9, 0}, {900, "shop, floor 1", 4, 0}};
  facts.object_names = kAllEssentials;
  facts.reach[0].unreached_rooms = {2, 900};  // 900 is no room of the house
  facts.reach[1].unreached_rooms = {1025};
  facts.reach[1].unreachable_names = {"Bookcase", "Easel"};
  RoomInfo dark;  // no window, object light or lamp
  RoomInfo disliked;
  // A window's light keeps this room from being dark. An impact below zero makes it disliked.
  disliked.window_light = 5;
  disliked.impact = -1;
  RoomInfo liked;
  // A lamp keeps this room from being dark. An impact of 50 makes it liked.
  liked.lamps = 1;
  liked.impact = 50;
  facts.room_infos = {{1, dark}, {2, disliked}, {1025, liked}};
  // The reach entries are indexed from 0 for floor 1. Room 900 is in no floor's tiles, so its
  // unreached entry yields no line.
  const HouseReportText report = LiveReportLines(facts);
  EXPECT_EQ(report.lines, (Lines{
                              "The house: 2 floors, 3 rooms, 27 tiles indoors; 30 tiles outdoors",
                              "floor 1: bedroom, 12 tiles, empty room, 6 tiles",
                              "floor 2: kitchen, 9 tiles",
                              "no way in: empty room, 6 tiles",
                              "no way in: kitchen, 9 tiles",
                              "Sims cannot reach: Bookcase, Easel",
                              "dark, with no window or lamp: bedroom, 12 tiles, floor 1",
                              "the Sims dislike being in: empty room, 6 tiles, floor 1",
                              "the Sims like being in: kitchen, 9 tiles, floor 2",
                          }));
  EXPECT_EQ(report.summary_count, 3);
  EXPECT_EQ(report.check_count, 5);
  // A name that is all suffix, or that only looks like one, stays as it is.
  shape.named_rooms = {{1, ", floor 1", 12, 0}, {2, "attic, floor 12", 6, 0}};
  EXPECT_EQ(RoomTileLine(shape, 1, 12, 1), ", floor 1, 12 tiles");
  EXPECT_EQ(RoomTileLine(shape, 2, 6, 1), "attic, floor 12, 6 tiles");
}

// The room is dark only when window light, object light and lamps are all zero. Impact -1 gives a
// disliked line, which is a check. Impact 49 gives nothing. Impact 50 gives a liked line, which is
// not a check. Each case other than the first has a window, so darkness does not hide the impact
// lines.
TEST_F(Wording, RoomScoresMakeDarkDislikedAndLikedRooms) {
  struct Case {
    const char* name;
    int32_t window_light, object_light, lamps, impact;
    const char* line;  // the room's line, none when empty
    bool check;        // the line is a thing to check
  } cases[] = {
      {"no light at all", 0, 0, 0, 0, "dark, with no window or lamp: empty room, 4 tiles", true},
      {"only a lamp", 0, 0, 1, 0, "", false},
      {"only object light", 0, 1, 0, 0, "", false},
      {"only a window", 1, 0, 0, 0, "", false},
      {"impact -1", 1, 0, 0, -1, "the Sims dislike being in: empty room, 4 tiles", true},
      {"impact 49", 1, 0, 0, 49, "", false},
      {"impact 50", 1, 0, 0, 50, "the Sims like being in: empty room, 4 tiles", false},
  };
  for (const Case& c : cases) {
    LiveHouseFacts facts;
    facts.shape.room_tiles[1][3] = 4;
    facts.object_names = kAllEssentials;
    RoomInfo info;
    info.window_light = c.window_light;
    info.object_light = c.object_light;
    info.lamps = c.lamps;
    info.impact = c.impact;
    facts.room_infos[3] = info;
    Lines expected = {"The house: one room, 4 tiles; 0 tiles outdoors", "floor 1: empty room, 4 tiles"};
    // An empty line string marks a case where the room gets no line of its own.
    if (*c.line != 0) expected.push_back(c.line);
    // The closing "nothing missing, nothing blocked" comes whenever the case has no check, even
    // after a liked line.
    if (!c.check) expected.push_back("nothing missing, nothing blocked");
    const HouseReportText report = LiveReportLines(facts);
    EXPECT_EQ(report.lines, expected) << c.name;
    EXPECT_EQ(report.check_count, c.check ? 1 : 0) << c.name;
  }
  // A room without a readable record gets no line and no score line in the log.
  LiveHouseFacts facts;
  facts.shape.room_tiles[1][3] = 4;
  facts.object_names = kAllEssentials;
  LogCapture::Clear();
  EXPECT_EQ(LiveReportLines(facts).lines, (Lines{"The house: one room, 4 tiles; 0 tiles outdoors",
                                                 "floor 1: empty room, 4 tiles", "nothing missing, nothing blocked"}));
  // Score lines in the log start "house: room". Their absence shows that a room missing from
  // room_infos is not logged.
  EXPECT_FALSE(LogCapture::Contains("house: room"));
}

// These cases show that matching is not a plain substring search. "Hot Tub", "Barbecue Fridge
// Combo", "Phone Line", "Bedside Table" and "A Double Bed" count as nothing. "Tub", "Pantry",
// "Payphone" and "Smoke Detector" do count. The EssentialsFound fields run: toilet, bath, fridge,
// stove, phone, smoke alarm, bed spaces.
TEST_F(Wording, EssentialsAreFoundByName) {
  struct Case {
    const char* name;
    EssentialsFound found;
  } cases[] = {
      {"Toilet - Hygeia", {true, false, false, false, false, false, 0}},
      {"Shower - Basic", {false, true, false, false, false, false, 0}},
      {"Tub - Clawfoot", {false, true, false, false, false, false, 0}},
      {"Hot Tub", {false, false, false, false, false, false, 0}},
      {"Fridge - Llamark", {false, false, true, false, false, false, 0}},
      {"Barbecue Fridge Combo", {false, false, false, false, false, false, 0}},
      {"Pantry", {false, false, true, false, false, false, 0}},
      {"Stove - Dialectric", {false, false, false, true, false, false, 0}},
      {"Phone - Table", {false, false, false, false, true, false, 0}},
      {"Payphone", {false, false, false, false, true, false, 0}},
      {"Phone Line", {false, false, false, false, false, false, 0}},
      {"Smoke Detector", {false, false, false, false, false, true, 0}},
      {"Bed - Double", {false, false, false, false, false, false, 2}},
      {"Bed - Single", {false, false, false, false, false, false, 1}},
      {"Bedside Table", {false, false, false, false, false, false, 0}},
      {"A Double Bed", {false, false, false, false, false, false, 0}},
  };
  for (const Case& c : cases) {
    const EssentialsFound f = ScanEssentials({c.name});
    EXPECT_EQ(f.has_toilet, c.found.has_toilet) << c.name;
    EXPECT_EQ(f.has_bath, c.found.has_bath) << c.name;
    EXPECT_EQ(f.has_fridge, c.found.has_fridge) << c.name;
    EXPECT_EQ(f.has_stove, c.found.has_stove) << c.name;
    EXPECT_EQ(f.has_phone, c.found.has_phone) << c.name;
    EXPECT_EQ(f.has_smoke_alarm, c.found.has_smoke_alarm) << c.name;
    EXPECT_EQ(f.bed_spaces, c.found.bed_spaces) << c.name;
  }
  // A double bed gives 2 bed spaces. With 4 Sims that yields "beds for 2 of 4 Sims", after one
  // missing line naming all six essentials, since the other two names match none.
  EXPECT_EQ(MissingEssentials({"Bed - Double", "Barbecue Fridge Combo", "Hot Tub"}, 4),
            (Lines{"missing: a toilet, a shower or bath, a fridge, a stove, a phone, a smoke alarm",
                   "beds for 2 of 4 Sims"}));
  Lines names = kAllEssentials;
  names.push_back("Bed - Double");
  EXPECT_EQ(MissingEssentials(names, 2), Lines{});
  // A family of zero or fewer asks for no beds at all.
  EXPECT_EQ(MissingEssentials(kAllEssentials, 0), Lines{}) << "an empty family asks for no beds";
  EXPECT_EQ(MissingEssentials(kAllEssentials, -1), Lines{});
}

// Case "one" lacks a phone, and a lamp stops the room from being dark: one check. Case "three"
// also lacks a phone, has 3 Sims and no bed, and its room stays dark: three checks. The tail
// switches between "thing"/"it" and "things"/"them".
TEST_F(Wording, TheSpokenLineEndsWithTheNumberOfThingsToCheck) {
  struct Case {
    const char* name;
    Lines names;
    int32_t sims;
    int32_t checks;
    const char* tail;
  } cases[] = {
      {"none", kAllEssentials, 0, 0, "nothing missing, nothing blocked"},
      {"one", {"Toilet", "Shower", "Fridge", "Stove", "Smoke Alarm"}, 0, 1, "1 thing to check: Control+Up reads it"},
      {"three", {"Toilet", "Shower", "Fridge", "Stove", "Smoke Alarm"}, 3, 3,
       "3 things to check: Control+Up reads them"},
  };
  for (const Case& c : cases) {
    LiveHouseFacts facts;
    facts.shape.room_tiles[1][1] = 4;
    facts.shape.outdoor_tiles = 20;
    facts.object_names = c.names;
    facts.sims = c.sims;
    facts.room_infos[1] = RoomInfo{};  // dark: the third check
    // A lamp here removes the dark-room check for the first two cases.
    if (c.checks < 3) facts.room_infos[1].lamps = 1;
    const HouseReportText report = LiveReportLines(facts);
    EXPECT_EQ(report.check_count, c.checks) << c.name;
    if (c.checks == 0) {
      EXPECT_EQ(report.lines.back(), "nothing missing, nothing blocked") << c.name;
    }
    ClearSpoken();
    // Only the summary lines are spoken, joined by ". ", and then the tail. Check lines go to the
    // details list and are not spoken.
    FinishHouseReport(report);
    EXPECT_EQ(SpokenTexts(), Lines{"The house: one room, 4 tiles; 20 tiles outdoors. floor 1: empty room, 4 tiles. " +
                                   std::string(c.tail)})
        << c.name;
  }
}

// ---- the live lot ----

constexpr uint64_t kStart = 5000000;
// The room id used for the outdoor record. It fills both floors at setup, so every tile that Room
// does not overwrite counts as garden.
constexpr uint16_t kGarden = 2;

// A lot of 16 tiles a side seen from the live view, all garden but for the rooms
// drawn on it; the household behind the game's member function.
class LiveLot : public ::testing::Test {
 protected:
  // Signatures are written into the fake game and checked before anything reads it. The clock is
  // pinned at kStart. The room manager is installed with the outdoor garden record on every tile
  // of both floors, and ratings are installed.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    ResetLanguageState();
    RestoreScreenNeighbours();
    SetClockForTests(kStart);
    ResetUiState();
    ClearReviewLists();
    ClearSpoken();
    LogCapture::Clear();
    lot_.InstallRooms();
    FakeRoom garden;
    garden.outside = true;
    lot_.AddRoomRecord(kGarden, garden);
    lot_.FillRooms(1, kGarden);
    lot_.FillRooms(2, kGarden);
    house_.InstallRatings();
  }
  // Undoes the UI state, the review lists, the clock override and the spoken record that the tests
  // leave behind.
  void TearDown() override {
    ResetUiState();
    ClearReviewLists();
    ClearClockForTests();
    ClearSpoken();
  }

  // A room's record and its tiles; upstairs only the floored tiles count.
  void Room(uint16_t id, int32_t level, int32_t x0, int32_t y0, int32_t x1, int32_t y1, const FakeRoom& record) {
    lot_.AddRoomRecord(id, record);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) lot_.SetRoom(level, x, y, id);
  }
  // Tile coordinates become the centre of a 16-unit tile; tile 3, for example, becomes 56.
  // room_flags goes into the object's definition.
  uint32_t Thing(const std::string& name, int32_t x, int32_t y, int32_t level = 1, uint16_t room_flags = 0) {
    FakeObjectSpec spec;
    spec.definition = objects_.Definition({name, 0, {{9, 4}, {39, room_flags}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.level = level;
    return objects_.Add(spec);
  }
  // A person object on tile (x, y) tied to a neighbour id. Its kind_flags set the kind that
  // decides whether the Sim needs a bed.
  uint32_t Sim(int32_t neighbor_id, uint16_t kind_flags, int32_t x, int32_t y) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.definition = objects_.Definition({"Sim", 0, {{9, 2}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.kind_flags = kind_flags;
    const uint32_t person = objects_.Add(spec);
    objects_.SetNeighborId(person, neighbor_id);
    return person;
  }
  uint32_t Portal(const std::string& name, int32_t x, int32_t y, int32_t level) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPortal;
    spec.definition = objects_.Definition({name, 0, {{9, 8}}});
    spec.x = x * 16 + 8;
    spec.y = y * 16 + 8;
    spec.level = level;
    spec.data = {{8, 0x10}};
    return objects_.Add(spec);
  }
  // The live view; the build panel's cWinArch is returned, shown or not.
  uint32_t LiveView(bool panel_shown) {
    // An 800 by 600 live view window holding the cWinArch control panel, made active so the report
    // treats the game as on the live view.
    screen_ = w_.NewWindow("cDDDSimsView", w_.root());
    w_.SetRect(screen_, {0, 0, 800, 600});
    arch_ = w_.NewControlPanel(screen_, "cWinArch", true, panel_shown);
    w_.SetActive(screen_);
    return arch_;
  }
  // A furnished house: a lit bedroom (liked), a dark bathroom, and upstairs a study
  // with 3 floored tiles that the stairs reach; the lot's entrance; a household of
  // three.
  void FurnishedHouse(bool stairs = true) {
    // The pedestrian portal is the lot's entrance. Stairs on floor 2 are what give the study a way
    // in.
    Portal("Portal - Pedestrian", 8, 15, 1);
    if (stairs) Portal("Stairs - Oak", 3, 3, 2);
    FakeRoom bedroom;
    bedroom.area = 18;
    bedroom.window_light = 40;
    bedroom.impact = 60;
    // Bedroom: 3 by 3 = 9 tiles, so the report's count comes from the tiles, not from the record's
    // area of 18. A window light of 40 makes it lit, and an impact of 60 makes it liked.
    Room(1, 1, 2, 2, 4, 4, bedroom);
    FakeRoom bathroom;
    bathroom.area = 8;
    bathroom.impact = 10;
    // Bathroom: 2 by 2 = 4 tiles, with no light of any kind, so it is dark. An impact of 10 makes
    // it neither liked nor disliked.
    Room(3, 1, 6, 2, 7, 3, bathroom);
    FakeRoom study;
    study.window_light = 10;
    // The study is marked on 4 upstairs tiles, but only the 3 floored below are counted, giving
    // "study, 3 tiles".
    Room(1025, 2, 2, 2, 3, 3, study);
    for (int32_t x = 2; x <= 3; ++x) lot_.SetFloor(2, x, 2, 1);
    lot_.SetFloor(2, 2, 3, 1);
    Thing("Bed - Double", 3, 3, 1, 2);
    Thing("Toilet - Hygeia", 6, 2, 1, 4);
    Thing("Shower - Basic", 7, 2, 1, 4);
    Thing("Desk - Study", 2, 2, 2, 128);
    Thing("Fridge - Llamark", 10, 10);
    // No Sim object stands on the lot, so all three household members ask for a bed. The one
    // double bed gives "beds for 2 of 3".
    sims_.SetHousehold({11, 12, 13});
    // These five scores are read out of 10 in the order Size, Furnishings, Yard, Upkeep, Layout:
    // 30 → 3, 55 → 5, 100 → 10, 0 → 0, 77 → 7.
    house_.scores[0] = 30;
    house_.scores[1] = 55;
    house_.scores[2] = 100;
    house_.scores[3] = 0;
    house_.scores[4] = 77;
  }

  FakeGame game_;
  CapturedHost host_{true};
  FakeWindows w_{game_};
  FakeObjects objects_{game_};
  FakeLot lot_{game_, 16};
  FakeHouse house_{game_};
  FakeSims sims_{game_};
  uint32_t screen_ = 0;
  uint32_t arch_ = 0;
};

// The furnished house's report: its lines in order, its spoken line.
const Lines kFurnishedLines = {
    "The house: 2 floors, 3 rooms, 16 tiles indoors; 243 tiles outdoors",
    "floor 1: bedroom, 9 tiles, bathroom, 4 tiles",
    "floor 2: study, 3 tiles",
    "house ratings, out of 10: Size 3, Furnishings 5, Yard 10, Upkeep 0, Layout 7",
    "missing: a stove, a phone, a smoke alarm",
    "beds for 2 of 3 Sims",
    "dark, with no window or lamp: bathroom, 4 tiles, floor 1",
    "the Sims like being in: bedroom, 9 tiles, floor 1",
};
// Just the three summary lines are spoken, then the tail. The three checks are the missing line,
// the beds line and the dark line. The ratings and liked lines stay in the details only. Outdoors
// is 256 - 9 - 4 = 243, because only floor 1 tiles count as outdoors.
const char kFurnishedSpoken[] =
    "The house: 2 floors, 3 rooms, 16 tiles indoors; 243 tiles outdoors. floor 1: bedroom, 9 tiles, bathroom, 4 "
    "tiles. floor 2: study, 3 tiles. 3 things to check: Control+Up reads them";

TEST_F(LiveLot, TheReportReadsRoomsScoresRatingsAndTheHousehold) {
  FurnishedHouse();
  LiveView(true);
  // Puts the report lines into the details list and speaks the summary. It also logs one score
  // line per room that has a record.
  HouseReport();
  EXPECT_EQ(Details(), kFurnishedLines);
  EXPECT_EQ(SpokenTexts(), Lines{kFurnishedSpoken});
  EXPECT_TRUE(
      LogCapture::Has("house: room 3 (4 tiles): window light 0, object light 0, lamps 0, dirt 0, impact 10, good 0"));
}

TEST_F(LiveLot, AStudyUpstairsWithoutStairsHasNoWayIn) {
  FurnishedHouse(false);
  LiveView(true);
  HouseReport();
  Lines expected = kFurnishedLines;
  // Without stairs, the study's no-way-in check goes after the beds line and before the dark line.
  expected.insert(expected.begin() + 6, "no way in: study, 3 tiles");
  EXPECT_EQ(Details(), expected);
}

TEST_F(LiveLot, TheShapeCountsFlooredTilesUpstairsAndLeavesOutUnreadableRooms) {
  FurnishedHouse();
  // Room 5's record is empty, but it is still readable, so its 4 tiles count as a room.
  Room(5, 1, 12, 12, 13, 13, FakeRoom{});
  // Room 6's tiles carry an id the game's room manager does not know.
  for (int32_t x = 12; x <= 14; ++x) lot_.SetRoom(1, x, 0, 6);
  LiveHouseFacts facts;
  ASSERT_TRUE(ReadLiveHouseFacts(facts));
  const std::map<int32_t, std::map<int32_t, int32_t>> expected = {{1, {{1, 9}, {3, 4}, {5, 4}}}, {2, {{1025, 3}}}};
  EXPECT_EQ(facts.shape.room_tiles, expected);
  // From the 256 tiles of floor 1 this takes out the bedroom (9), bathroom (4), room 5 (4) and
  // room 6 (3). Room 6's tiles count neither as indoors nor as outdoors. The study upstairs takes
  // nothing off.
  EXPECT_EQ(facts.shape.outdoor_tiles, 16 * 16 - 9 - 4 - 4 - 3);
  EXPECT_EQ(facts.room_infos.count(6), 0u);
  EXPECT_TRUE(facts.has_ratings);
  EXPECT_EQ(facts.ratings.layout, 7);
  // Object names in the order they were added, including the fridge that stands outside every
  // room.
  const Lines names = {"Bed - Double", "Toilet - Hygeia", "Shower - Basic", "Desk - Study", "Fridge - Llamark"};
  EXPECT_EQ(facts.object_names, names);
  LogCapture::Clear();
  LiveReportLines(facts);
  EXPECT_FALSE(LogCapture::Contains("house: room 6"));
  EXPECT_TRUE(LogCapture::Contains("house: room 5 (4 tiles)"));
}

// Member 12 has no object on the lot and counts. Member 13 is of kind 2 and member 40 of kind 3;
// neither is counted. In the third case the read stops at -1, so only 11 counts.
TEST_F(LiveLot, HouseholdMembersOfTheKindsThatNeedNoBedAreNotAskedOne) {
  struct Case {
    const char* name;
    std::vector<int32_t> family;
    int32_t expected;
  } cases[] = {
      {"three, one of kind 2 on the lot", {11, 12, 13}, 2},
      {"two, one of kind 3", {11, 40}, 1},
      {"the game's function stops at a negative id", {11, -1, 13}, 1},
      {"no household", {}, 0},
  };
  Sim(11, 0, 5, 5);
  Sim(13, 0x04, 6, 6);  // kind 2
  Sim(40, 0x02, 7, 7);  // kind 3
  for (const Case& c : cases) {
    sims_.SetHousehold(c.family);
    LiveHouseFacts facts;
    ASSERT_TRUE(ReadLiveHouseFacts(facts)) << c.name;
    EXPECT_EQ(facts.sims, c.expected) << c.name;
  }
}

// With the object module removed there is no lot. The report says so, and the sentinel line in the
// details list stays in place.
TEST_F(LiveLot, WithoutALotOrALotButtonItIsNotOnALotAndTheDetailsStay) {
  SetDetails({"kept"});
  objects_.RemoveModule();
  HouseReport();
  EXPECT_EQ(SpokenTexts(), Lines{"not on a lot"});
  EXPECT_EQ(Details(), Lines{"kept"});
}

// ---- the report on arrival ----

class Arrival : public LiveLot {
 protected:
  // Ticks of the arrival check every 30 ms up to `until`, the panel shown or not.
  void RunUntil(uint64_t until, bool shown) {
    // Visibility is set once per call. at_ carries over between calls, so each call continues 30
    // ms past where the last one stopped.
    w_.SetShown(arch_, shown);
    for (; at_ <= until; at_ += 30) {
      SetClockForTests(kStart + at_);
      HouseReportOnArrival();
    }
  }
  // Counts arrival reports by their opening words, a prefix test. The lot in these tests has no
  // rooms, so every report opens "No house yet".
  int Reports() {
    int n = 0;
    for (const std::string& line : SpokenTexts()) n += line.rfind("No house yet", 0) == 0;
    return n;
  }
  uint64_t at_ = 0;
};

// Hidden to 300 ms: no report. Shown from 330 ms: one report. Away 1,500 ms, then back: still the
// same visit. Away 3,000 ms: a new report. A replaced module is a new lot and reports at once,
// even though the panel never left.
TEST_F(Arrival, TheReportComesOncePerVisitOfTheBuildPanel) {
  LiveView(false);
  RunUntil(300, false);
  EXPECT_EQ(Reports(), 0) << "no panel";
  RunUntil(600, true);
  EXPECT_EQ(Reports(), 1) << "once while it stays up";
  RunUntil(600 + 1500, false);
  RunUntil(2400, true);
  EXPECT_EQ(Reports(), 1) << "away 1,500 ms";
  RunUntil(2400 + 3000, false);
  RunUntil(5700, true);
  EXPECT_EQ(Reports(), 2) << "away 3,000 ms";
  objects_.ReplaceModule();
  RunUntil(5800, true);
  EXPECT_EQ(Reports(), 3) << "a new lot";
  // Elsewhere than the live view the panel says nothing.
  w_.SetActive(w_.NewWindow("cTSWin", w_.root()));
  RunUntil(9000, false);
  RunUntil(9300, true);
  EXPECT_EQ(Reports(), 3);
}

// Holding a chair keeps the visit going through 5 s with the panel hidden. Once hands are empty, 3
// s away is enough to count as a new visit.
TEST_F(Arrival, CarryingAThingAboutOutsideThePanelIsTheSameVisit) {
  LiveView(true);
  RunUntil(0, true);
  EXPECT_EQ(Reports(), 1);
  FakeBuyMode buy(objects_, w_);
  buy.Hold(Thing("Chair", 5, 5));
  RunUntil(5000, false);
  RunUntil(5100, true);
  EXPECT_EQ(Reports(), 1) << "a chair in hand for 5 s";
  buy.Release();
  RunUntil(5100 + 3000, false);
  RunUntil(8200, true);
  EXPECT_EQ(Reports(), 2) << "away 3 s with empty hands";
}

TEST_F(Arrival, AUiResetArmsTheReportAgain) {
  LiveView(true);
  RunUntil(0, true);
  // After a reset, the next tick with the panel shown reports again, with no time away.
  ResetHouseReport();
  RunUntil(30, true);
  EXPECT_EQ(Reports(), 2);
}

// The third argument is whether the panel is shown and the fourth whether something is held. Time
// away is measured from the last tick that was shown or held, here 61,500. At 63,500 it has been
// exactly 2,000 ms, which is not yet away. A shown tick at 63,530, 2,030 ms after, starts a new
// visit. Module 0 never reports.
TEST(ArrivalState, HoldingSomethingKeepsTheVisitGoing) {
  constexpr uint32_t kModule = 0x5000;
  ArrivalReportState state;
  EXPECT_TRUE(ArrivalReportDue(state, kModule, true, false, 1000));
  for (uint64_t t = 2000; t <= 61000; t += 1000) EXPECT_FALSE(ArrivalReportDue(state, kModule, false, true, t));
  EXPECT_FALSE(ArrivalReportDue(state, kModule, true, false, 61500)) << "held a minute outside the panel";
  EXPECT_FALSE(ArrivalReportDue(state, kModule, false, false, 63500)) << "2000 ms is not yet away";
  EXPECT_FALSE(ArrivalReportDue(state, kModule, false, false, 63501));
  EXPECT_TRUE(ArrivalReportDue(state, kModule, true, false, 63530)) << "away longer: a new visit";
  EXPECT_FALSE(ArrivalReportDue(state, 0, true, false, 63560)) << "no lot: nothing to report";
}

// ---- a lot button's plan ----

class PlanText : public LiveLot {
 protected:
  // The object type cache is cleared on both sides of each test, so types known by one test do not
  // leak into the next. The bedroom types are registered before any house file is read.
  void SetUp() override {
    LiveLot::SetUp();
    ClearObjectTypeCache();
    plan_cases::KnowBedroomTypes(objects_, house_, "Bed - Single");
  }
  void TearDown() override {
    ClearObjectTypeCache();
    LiveLot::TearDown();
  }
  // The bedroom, a closed room beside it and a garden.
  void WriteHouse(int32_t number) {
    // The bedroom house from the plan cases, plus a boxed room of 2 by 2 = 4 tiles with no door,
    // plus a 10 by 4 block of cells flagged outdoor: the 40 outdoor tiles of the summary. The file
    // name pads the number to two digits, so 3 becomes House03.
    gamefiles::HouseSpec spec = plan_cases::BedroomHouse(10);
    gamefiles::Box(spec.floors[0], 5, 2, 6, 3);
    gamefiles::FillCells(spec.floors[0], &gamefiles::HouseFloorSpec::flags, 0, 6, 9, 9, gamefiles::kOutdoorFlag);
    char name[64];
    std::snprintf(name, sizeof name, "UserData\\Houses\\House%02d.iff", number);
    ASSERT_TRUE(neighborhood_.Write(name, gamefiles::HouseFile(spec)));
  }
  FakeNeighborhood neighborhood_;
  FakeTravel travel_{game_, w_};
};

const Lines kPlanSummary = {"The house: one floor, 2 rooms, 13 tiles indoors; 40 tiles outdoors",
                            "floor 1: bedroom, 9 tiles, empty room, 4 tiles"};

// With lot state 2 the plan asks for no essentials. With state 0 it adds one missing line naming
// all six. Each missing line and each no-way-in line counts as one check.
TEST_F(PlanText, APlanOfALotInUseAsksForNoEssentials) {
  WriteHouse(3);
  struct Case {
    int32_t state;
    Lines checks;
  } cases[] = {
      {2, {"no way in: empty room, 4 tiles"}},
      {0, {"missing: a toilet, a shower or bath, a fridge, a stove, a phone, a smoke alarm",
           "no way in: empty room, 4 tiles"}},
  };
  for (const Case& c : cases) {
    travel_.SetLotStates({{3, c.state}});
    HouseReportText report;
    ASSERT_TRUE(HousePlanLines(3, report)) << c.state;
    Lines expected = kPlanSummary;
    expected.insert(expected.end(), c.checks.begin(), c.checks.end());
    EXPECT_EQ(report.lines, expected) << c.state;
    EXPECT_EQ(report.summary_count, 2);
    EXPECT_EQ(report.check_count, static_cast<int32_t>(c.checks.size()));
    EXPECT_EQ(HousePlanText(3), expected);
  }
  // The plan's checks are logged under the house file's name, without its folder or extension.
  EXPECT_TRUE(LogCapture::Has("house plan: House03: no way in: empty room, 4 tiles"));
  // A lot number with no written house file yields no lines.
  EXPECT_EQ(HousePlanText(4), Lines{}) << "no house file";
}

TEST_F(PlanText, ControlShiftLOnALotButtonSpeaksItsPlanOrNotOnALot) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  w_.SetRect(screen, {0, 0, 800, 600});
  const uint32_t button = w_.NewLotButton(screen, 9, "Elm");
  w_.SetRect(button, {100, 100, 150, 150});
  w_.SetActive(screen);
  TickUi();
  SetClockForTests(kStart + 400);
  TickUi();
  // The lot button for lot 9 must take focus before the report reads it as the lot in question.
  ASSERT_TRUE(FocusWindowItem(button));
  travel_.SetLotStates({{9, 2}});
  SetDetails({"kept"});
  ClearSpoken();
  HouseReport();
  // Even with the lot's state set, a lot button without a house file gives "not on a lot" and
  // leaves the details list alone.
  EXPECT_EQ(SpokenTexts(), Lines{"not on a lot"}) << "no house file, although a lot is loaded";
  EXPECT_EQ(Details(), Lines{"kept"});

  WriteHouse(9);
  ClearSpoken();
  // Once House09 exists, the report reads the plan instead of the live lot. It speaks the summary
  // and its single check.
  HouseReport();
  Lines expected = kPlanSummary;
  expected.push_back("no way in: empty room, 4 tiles");
  EXPECT_EQ(Details(), expected);
  EXPECT_EQ(SpokenTexts(), Lines{"The house: one floor, 2 rooms, 13 tiles indoors; 40 tiles outdoors. floor 1: "
                                 "bedroom, 9 tiles, empty room, 4 tiles. 1 thing to check: Control+Up reads it"});
}

}  // namespace report_cases
