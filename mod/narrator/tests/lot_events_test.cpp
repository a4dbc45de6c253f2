// Visitors, bills, honks and objects taken: each poller's step over hand-made
// records and times, then its reader over the fake game. Natively, with the fake
// speech writer and the log capture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fakegame/fake_events.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/narrator/lot_events.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/screens/people/sim_data.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t kT = 1000000;  // when the scene starts; the lot was taken up long before

// Joins a poll's lines with " | " and marks important ones with " !", so a whole poll compares as
// one string, empty when nothing was said.
std::string Texts(const NarratedLines& lines) {
  std::string all;
  for (const NarratedLine& line : lines) all += (all.empty() ? "" : " | ") + line.text + (line.important ? " !" : "");
  return all;
}

// A readable person with its object pointer, id and name; every other flag keeps its default.
SeenPerson Seen(uint32_t object, int32_t id, const std::string& name) {
  SeenPerson s;
  s.object = object;
  s.readable = true;
  s.id = id;
  s.name = name;
  return s;
}

// A state whose lot was taken up 20 s before kT and whose first poll has happened.
NarratorState Settled() {
  // The lot time lies past the first 8 s and both baselines are done, so new visitors and bills
  // are announced rather than taken as already there.
  NarratorState state;
  state.lot = 1;
  state.lot_time = kT - 20000;
  state.visitors_baseline_done = 1;
  state.bills_baseline_done = 1;
  return state;
}

// The poll at each time of the list, with the same persons; the lines each gave.
std::vector<std::string> Polls(NarratorState& state, const std::vector<SeenPerson>& seen,
                               const std::vector<uint64_t>& times) {
  // Each time gets its own empty line list, while the state carries over from poll to poll.
  std::vector<std::string> said;
  for (uint64_t at : times) {
    NarratedLines lines;
    StepVisitors(seen, state, at, lines);
    said.push_back(Texts(lines));
  }
  return said;
}

// ---- visitors ----

TEST(Visitors, EachKindOfVisitorIsAnnouncedAfterItsWait) {
  SeenPerson thief = Seen(0x300, 3, "Burglar Bill");
  thief.role_name = "Burglar";
  SeenPerson pizza = Seen(0x400, 4, "Pete");
  pizza.pizza = true;
  SeenPerson ghost = Seen(0x500, 5, "Gus");
  ghost.ghost = true;
  SeenPerson reaper = Seen(0x600, 6, "Grim");
  reaper.came_for = "Bob";
  const std::string hint =
      "Greet him to get the pizza: in things by kind, Enter on Sims, Down to him, Enter, Greet. Unless someone greets "
      "him he leaves with it.";
  // Waits traced from the table: an ordinary visitor is said 1000 ms after first being seen, a
  // burglar 5000 ms after; the burglar, the pizza delivery and the Reaper are important, a ghost
  // is not.
  struct Case {
    const char* what;
    SeenPerson person;
    std::vector<uint64_t> times;
    std::vector<std::string> said;
  } cases[] = {
      {"Cy", Seen(0x200, 2, "Cy"), {kT, kT + 999, kT + 1000, kT + 2000}, {"", "", "Cy arrived", ""}},
      {"the thief", thief, {kT, kT + 1000, kT + 4999, kT + 5000}, {"", "", "", "Burglar Burglar Bill arrived !"}},
      {"the pizza delivery", pizza, {kT, kT + 1000}, {"", "Pete arrived. " + hint + " !"}},
      {"a ghost", ghost, {kT, kT + 1000}, {"", "the ghost of Gus appeared"}},
      {"the Reaper", reaper, {kT, kT + 1000}, {"", "Grim has come for Bob !"}},
  };
  // Each case starts from its own settled state, so records never cross cases.
  for (const Case& c : cases) {
    NarratorState state = Settled();
    EXPECT_EQ(Polls(state, {c.person}, c.times), c.said) << c.what;
  }
}

TEST(Visitors, LeavingIsSaidForAnnouncedVisitorsAndForThoseAlreadyThere) {
  SeenPerson ghost = Seen(0x500, 5, "Gus");
  ghost.ghost = true;
  NarratorState state = Settled();
  // Cy is seen while the lot is under 8 s old and becomes a silent record; the ghost, first seen 9
  // s in, is announced 1000 ms later. When both vanish, both leavings are said in one poll.
  state.lot_time = kT - 3000;  // still within the first 8 s on the lot
  EXPECT_EQ(Polls(state, {Seen(0x200, 2, "Cy")}, {kT, kT + 2000}), (Lines{"", ""})) << "taken as already there";
  EXPECT_EQ(Polls(state, {Seen(0x200, 2, "Cy"), ghost}, {kT + 6000, kT + 7000}), (Lines{"", "the ghost of Gus appeared"}));
  EXPECT_EQ(Polls(state, {}, {kT + 8000}), Lines{"Cy left | the ghost of Gus went away"});

  // One who leaves before being announced is said neither arriving nor leaving.
  NarratorState brief = Settled();
  // Gone at exactly 1000 ms, before the announcing poll, so the record is dropped and nothing is
  // said either way.
  EXPECT_EQ(Polls(brief, {Seen(0x200, 2, "Cy")}, {kT, kT + 999}), (Lines{"", ""}));
  EXPECT_EQ(Polls(brief, {}, {kT + 1000, kT + 2000}), (Lines{"", ""}));
  EXPECT_TRUE(brief.visitors.empty());

  // The first poll on a lot only takes stock, whenever it comes.
  NarratorState first;
  first.lot_time = kT - 60000;
  EXPECT_EQ(Polls(first, {Seen(0x200, 2, "Cy")}, {kT, kT + 5000}), (Lines{"", ""}));
  EXPECT_EQ(first.visitors_baseline_done, 1);
}

// The wait for a name lasts until 10000 ms after first being seen: Cy's name, read at that poll,
// is used, while a visitor still nameless then is marked said and stays silent.
TEST(Visitors, ANamelessVisitorIsGivenUpSilentlyAndANameReadLateIsUsed) {
  NarratorState state = Settled();
  SeenPerson cy = Seen(0x200, 2, "");
  EXPECT_EQ(Polls(state, {cy}, {kT, kT + 1000, kT + 9999}), (Lines{"", "", ""}));
  cy.name = "Cy";
  EXPECT_EQ(Polls(state, {cy}, {kT + 9999 + 1}), Lines{"Cy arrived"}) << "the name read at the arrival";

  NarratorState never = Settled();
  SeenPerson nobody = Seen(0x700, 7, "");
  EXPECT_EQ(Polls(never, {nobody}, {kT, kT + 10000, kT + 11000}), (Lines{"", "", ""}));
  EXPECT_EQ(never.visitors.at(7).said, 1) << "given up";
  EXPECT_EQ(Polls(never, {}, {kT + 12000}), Lines{""}) << "nor is its leaving said";
}

// An unreadable entry with Cy's object keeps Cy's record without any line; only a poll without
// Cy's object says he left.
TEST(Visitors, AVisitorUnreadableForOnePollKeepsItsRecord) {
  NarratorState state = Settled();
  EXPECT_EQ(Polls(state, {Seen(0x200, 2, "Cy")}, {kT, kT + 1000}), (Lines{"", "Cy arrived"}));
  SeenPerson blurred;
  blurred.object = 0x200;
  EXPECT_EQ(Polls(state, {blurred}, {kT + 1100}), Lines{""});
  EXPECT_EQ(Polls(state, {Seen(0x200, 2, "Cy")}, {kT + 1200}), Lines{""}) << "neither left nor arrived again";
  SeenPerson stranger;
  stranger.object = 0x999;
  EXPECT_EQ(Polls(state, {stranger}, {kT + 1300}), Lines{"Cy left"});
}

// ---- bills ----

TEST(Bills, OneLineWhenTheMailboxIsQuietThreeSecondsAfterTheLastBill) {
  // Each new bill restarts the wait: the last came at +2000, so the line comes 3000 ms later at
  // +5000, not at +4999, and it is not repeated.
  NarratorState state = Settled();
  struct Step {
    uint64_t at;
    std::set<int32_t> bills;
    const char* said;
  } steps[] = {
      {kT, {9}, ""},  // the first of three bills, one a second
      {kT + 1000, {9, 10}, ""},
      {kT + 2000, {9, 10, 11}, ""},
      {kT + 3000, {9, 10, 11}, ""},
      {kT + 4999, {9, 10, 11}, ""},
      {kT + 5000, {9, 10, 11}, "bills have come: 3 unpaid"},
      {kT + 9000, {9, 10, 11}, ""},
  };
  for (const Step& s : steps) {
    NarratedLines lines;
    StepBills(s.bills, state, s.at, lines);
    EXPECT_EQ(Texts(lines), s.said) << s.at - kT;
  }
}

// Both paths treat the bills as known: a first poll with the baseline undone, or a lot taken 7999
// ms before kT so the first look falls inside 8 s; the same bills stay silent even at +8000.
TEST(Bills, BillsOfTheFirstPollOrOfTheFirstEightSecondsAreKnownAlready) {
  for (bool first_poll : {true, false}) {
    NarratorState state = Settled();
    if (first_poll)
      state.bills_baseline_done = 0;
    else
      state.lot_time = kT - 7999;
    std::vector<std::string> said;
    for (uint64_t at : {kT, kT + 4000, kT + 8000}) {
      NarratedLines lines;
      StepBills({3, 4}, state, at, lines);
      said.push_back(Texts(lines));
    }
    EXPECT_EQ(said, (Lines{"", "", ""})) << first_poll;
  }
  // Paid before the mailbox went quiet: nothing to say.
  NarratorState state = Settled();
  NarratedLines lines;
  StepBills({3}, state, kT, lines);
  StepBills({}, state, kT + 3000, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(state.bills_pending_since, 0u);
}

// ---- honks ----

TEST(Honks, OneLinePerKindIn20SecondsAndNoTrafficOnATrip) {
  // The first field is the kind; each kind is held 20 s after its last line, so kind 0's carpool
  // at +200 silences the taxi at +5200 but not at +20200. The steps run out of time order, and the
  // bus at +20000 is exactly 20 s after its own line at kT.
  const SoundEvent bus{1, "car_schoolbus_honk_1", 8};
  const SoundEvent police{2, "car_squad_honk", 9};
  const SoundEvent carpool{0, "car_carpool_honk", 10};
  const SoundEvent taxi{0, "car_taxi_honk", 11};
  struct Step {
    SoundEvent event;
    const char* definition;
    bool on_trip;
    uint64_t at;
    const char* said;
  } steps[] = {
      {bus, "School Bus", false, kT, "the school bus is honking !"},
      {bus, "School Bus", false, kT + 19999, ""},
      {police, "", false, kT + 100, "a police car is honking !"},
      {carpool, "Car Carpool", false, kT + 200, "the carpool is honking !"},
      {taxi, "Car Taxi", false, kT + 5200, ""},  // kind 0 is held with the carpool
      {taxi, "Car Taxi", false, kT + 20200, "the taxi is honking !"},
      {bus, "School Bus", false, kT + 20000, "the school bus is honking !"},
  };
  NarratorState state = Settled();
  for (const Step& s : steps) {
    NarratedLines lines;
    StepSound(s.event, s.definition, s.on_trip, state, s.at, lines);
    EXPECT_EQ(Texts(lines), s.said) << s.event.name << " at " << s.at - kT;
  }

  // On a trip a carpool honk is taken as traffic, logged and not said, and it starts no hold, so
  // the taxi 1000 ms later is said; the van 29 s after the taxi is said too.
  CapturedHost host;
  NarratorState trip = Settled();
  NarratedLines lines;
  StepSound(carpool, "Car Carpool", true, trip, kT, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(LogCapture::Has("sound 'car_carpool_honk' from #10 (Car Carpool): on a trip, traffic, not said"));
  StepSound(taxi, "Car Taxi", true, trip, kT + 1000, lines);
  StepSound({0, "car_van_honk", 12}, "Vacation Van", true, trip, kT + 30000, lines);
  EXPECT_EQ(Texts(lines), "the taxi is honking ! | the vacation van is honking !");
  EXPECT_TRUE(LogCapture::Has("sound 'car_taxi_honk' from #11: the taxi is honking"));
  lines.clear();
  // The van's last line came at +30000, so +49999 is still held and +50000 is said.
  StepSound({0, "car_van_honk", 12}, "Vacation Van", true, trip, kT + 49999, lines);
  EXPECT_TRUE(lines.empty()) << "the van again within 20 s";
  StepSound({0, "car_van_honk", 12}, "Vacation Van", false, trip, kT + 50000, lines);
  EXPECT_EQ(Texts(lines), "the vacation van is honking !");
}

// ---- objects taken ----

TEST(ObjectsTaken, TheTakerAndTheWorthWhenThereAreAny) {
  // Taker and name lose surrounding spaces; a blank taker gives "is gone", a worth of zero or less
  // is left out, a worth gets thousands separators, and each line is important.
  struct Case {
    ObjectGoneEvent event;
    const char* said;
  } cases[] = {
      {{"Cy", "Chair", 300}, "Cy took Chair, worth $300 !"},
      {{"", "Chair", 300}, "Chair is gone, worth $300 !"},
      {{"", "Chair", 0}, "Chair is gone !"},
      {{" Cy ", " Chair ", 0}, "Cy took Chair !"},
      {{"   ", "Chair", -5}, "Chair is gone !"},
      {{"Cy", "Chair", 1234567}, "Cy took Chair, worth $1,234,567 !"},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts({ObjectGoneLine(c.event)}), c.said) << c.event.name;
}

// ---- the readers over the fake game ----

class LotReaders : public ::testing::Test {
 protected:
  // The signatures are written into the fake game and checked against its image base before any
  // reader runs; Bob, id 1, is the whole household.
  void SetUp() override {
    ASSERT_TRUE(game_.ok());
    game_.WriteSignatures();
    CheckSignatures(kFakeImageBase);
    ClearNeighborNameCache();
    FakeSettingsFile().clear();
    ResetSettingsCache();
    ClearFakeSpeech();
    ClearReviewLists();
    bob_ = events_.Sim(1, "Bob");
    sims_.SetHousehold({1});
  }
  void TearDown() override {
    ClearNeighborNameCache();
    ResetSettingsCache();
    ClearFakeSpeech();
  }
  int16_t IdOf(uint32_t object) const { return events_.IdOf(object); }
  // Null when no entry has that object, which the checks below use to prove someone was left out.
  static const SeenPerson* Find(const std::vector<SeenPerson>& seen, uint32_t object) {
    for (const SeenPerson& s : seen)
      if (s.object == object) return &s;
    return nullptr;
  }

  FakeGame game_;
  CapturedHost host_;
  FakeObjects objects_{game_};
  FakeSims sims_{game_};
  FakeEvents events_{game_, objects_, sims_};
  uint32_t bob_ = 0;
};

// Seven Sims are created, but Bob is household and Ann is off the lot, leaving five. Names and
// role names come back without their spaces, the pizza flag follows the definition name, and the
// ghost and the Reaper are tied to the objects that created them.
TEST_F(LotReaders, TheVisitorPollSeesEveryoneButTheHousehold) {
  const uint32_t cy = events_.Sim(2, "  Cy ");
  const uint32_t thief = events_.Thief(3, "Burglar Bill", " Burglar ");
  const uint32_t pizza = events_.Sim(4, "Pete", "NPC Pizza Dude 2");
  const uint32_t urn = events_.Thing("Urn Small", "Urn", 1, 0);
  const uint32_t ghost = events_.Sim(5, "Gus");
  const uint32_t reaper = events_.Sim(6, "Grim", "NPC Grim Reaper");
  OnSimCreated(urn, events_.NewFrame({0, IdOf(ghost), 0, 0, {}}));
  OnSimCreated(bob_, events_.NewFrame({0, IdOf(reaper), 0, 0, {}}));
  const uint32_t away = events_.Sim(7, "Ann");
  game_.WriteU32(away + 252, 0xFFFF);  // not on the lot

  NarratorState state;
  const std::vector<SeenPerson> seen = ReadVisitors(FamilyMemberIds(), state);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(Find(seen, bob_), nullptr);
  EXPECT_EQ(Find(seen, away), nullptr);
  EXPECT_EQ(Find(seen, cy)->name, "Cy");
  EXPECT_EQ(Find(seen, thief)->role_name, "Burglar");
  EXPECT_TRUE(Find(seen, pizza)->pizza);
  EXPECT_FALSE(Find(seen, cy)->pizza);
  EXPECT_TRUE(Find(seen, ghost)->ghost);
  EXPECT_EQ(Find(seen, reaper)->came_for, "Bob");
  EXPECT_EQ(Find(seen, cy)->came_for, "");

  // A visitor announced already: its name is not read again.
  state.visitors[Find(seen, cy)->id] = VisitorRecord{cy, "Cy", "", 0, 0, "", kT, 1};
  const int name_calls = sims_.name_calls(2);
  ClearNeighborNameCache();
  const std::vector<SeenPerson> again = ReadVisitors(FamilyMemberIds(), state);
  EXPECT_EQ(Find(again, cy)->name, "");
  EXPECT_EQ(sims_.name_calls(2), name_calls);

  // An unreadable person is there by its pointer only.
  game_.WriteU32(cy, 0);
  const std::vector<SeenPerson> unreadable = ReadVisitors(FamilyMemberIds(), state);
  const SeenPerson* blurred = Find(unreadable, cy);
  ASSERT_NE(blurred, nullptr);
  EXPECT_FALSE(blurred->readable);
}

// With no household nobody counts as a visitor. With one, the call at +2000 is skipped since a
// poll ran then, the call at +2100 records Cy, and +3100, 1000 ms after, announces him.
TEST_F(LotReaders, AnEmptyHouseholdGetsNoVisitorLines) {
  events_.Sim(2, "Cy");
  Narration() = NarratorState{};
  Narration().lot = 1;
  Narration().lot_time = kT - 20000;
  Narration().visitors_baseline_done = 1;
  SetClockForTests(kT);
  NarrateVisitors(HouseholdIds{});
  SetClockForTests(kT + 2000);
  NarrateVisitors(HouseholdIds{});
  EXPECT_TRUE(Narration().visitors.empty());
  EXPECT_TRUE(FakeSpokenTexts().empty());

  // With the household, Cy arrives; the poll waits 100 ms between looks.
  NarrateVisitors(FamilyMemberIds());
  EXPECT_TRUE(Narration().visitors.empty()) << "polled 0 ms ago";
  SetClockForTests(kT + 2100);
  NarrateVisitors(FamilyMemberIds());
  EXPECT_EQ(Narration().visitors.size(), 1u);
  SetClockForTests(kT + 3100);
  NarrateVisitors(FamilyMemberIds());
  EXPECT_EQ(FakeSpokenTexts(), Lines{"Cy arrived"});
  // The narrator state and the clock are globals, so they are put back for the tests that follow.
  ResetNarrator();
  ClearClockForTests();
}

// At level 1 only the pizza arrival is spoken, as it is important; Cy's unimportant arrival is
// still kept in the events.
TEST_F(LotReaders, ThePizzaHintIsHeardAtWarningsOnly) {
  FakeSettingsFile()["narrator"] = "1";
  events_.Sim(2, "Cy");
  events_.Sim(4, "Pete", "NPC Pizza Dude");
  Narration() = NarratorState{};
  Narration().lot_time = kT - 20000;
  Narration().visitors_baseline_done = 1;
  for (uint64_t at : {kT, kT + 1000}) {
    SetClockForTests(at);
    NarrateVisitors(FamilyMemberIds());
  }
  const Lines spoken = FakeSpokenTexts();
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0].rfind("Pete arrived. Greet him to get the pizza", 0), 0u) << spoken[0];
  const Lines events = CurrentReviewLists().lists[kEventsList].lines;
  EXPECT_EQ(events.size(), 2u) << "Cy's arrival is kept";
  ResetNarrator();
  ClearClockForTests();
}

// Only things whose definition name is exactly "Bills" count; "Bills 2" and the chair are left
// out.
TEST_F(LotReaders, BillsAreTheThingsOfTheDefinitionBills) {
  const uint32_t first = events_.Thing("Bills", "Bills", 0, 0);
  const uint32_t second = events_.Thing("Bills", "Bills", 0, 0);
  events_.Thing("Bills 2", "Bills", 0, 0);
  events_.Thing("Chair", "Chair", 1, 300);
  const std::set<int32_t> expected = {IdOf(first), IdOf(second)};
  EXPECT_EQ(ReadBills(), expected);
}

// On a trip the van and the taxi are said because their ids lead to objects; id 999 leads to none,
// so it counts as traffic. The honks lie 20 s apart, so no hold silences them.
TEST_F(LotReaders, AHonkIsToldByTheHonkingObjectsDefinition) {
  const uint32_t van = events_.Thing("Car Vacation Van", "Van", 0, 0);
  const uint32_t taxi = events_.Thing("Car Taxi", "Taxi", 0, 0);
  const int32_t van_id = IdOf(van);
  const int32_t taxi_id = IdOf(taxi);
  Narration() = NarratorState{};
  SetOnTrip(true);
  SetClockForTests(kT);
  NarrateSound({0, "car_van_honk", van_id});
  SetClockForTests(kT + 20000);
  NarrateSound({0, "car_taxi_honk", taxi_id});
  SetClockForTests(kT + 40000);
  NarrateSound({1, "car_schoolbus_honk", 999});  // nobody: traffic
  EXPECT_EQ(FakeSpokenTexts(), (Lines{"the vacation van is honking", "the taxi is honking"}));
  SetOnTrip(false);
  ResetNarrator();
  ClearClockForTests();
}

}  // namespace
