// The selected Sim's pollers: each step over hand-made readings and times (needs,
// mood, money, room, actions, relationships), then the pollers together over the
// fake lot through the narrator's tick. Natively, with the fake speech writer, the
// in-memory settings file and the log capture.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/narrator/sim_events.h"
#include "mod/narrator/tests/sim_scene.h"

namespace {

using Lines = std::vector<std::string>;

// Base time in milliseconds, large enough that subtracting a minute, or 14 s for the arrival
// window, stays above zero.
constexpr uint64_t kT = 1000000;
constexpr int32_t kAnn = 3;
constexpr int32_t kBob = 1;
constexpr int32_t kCy = 2;
constexpr int32_t kDee = 4;

// Passed to the steppers as their name lookup; any other id reads "unnamed", as the game readers
// do.
std::string NameOf(int32_t id) {
  switch (id) {
    case kAnn: return "Ann";
    case kBob: return "Bob";
    case kCy: return "Cy";
    case kDee: return "Dee";
    default: return "unnamed";
  }
}
// Only room 7 has a name, so rooms 3 and 9 stand for unnamed rooms that StepRoom must keep silent
// about.
std::string Kitchen(int32_t room) { return room == 7 ? "Kitchen" : ""; }

// Each line with " !" when important and " (kept)" when only kept.
std::string Texts(const NarratedLines& lines) {
  // Lines are joined with " | " so that a single string comparison checks the order, the text and
  // both flags of every line in one step.
  std::string all;
  for (const NarratedLine& line : lines)
    all += (all.empty() ? "" : " | ") + line.text + (line.important ? " !" : "") + (line.kept ? " (kept)" : "");
  return all;
}

// A state whose lot was taken up a minute before kT, with Ann selected.
SimEventsState OnTheLot() {
  // A lot taken a minute before kT means the window after arriving on a lot has passed by the
  // first poll unless a test moves lot_time.
  SimEventsState state;
  state.lot = 1;
  state.lot_time = kT - 60000;
  state.selected = kAnn;
  return state;
}

TEST(NeedUrgency, LowAndUrgentWithTheWayBackLagging) {
  struct Case {
    int32_t previous, value, urgency;
  } cases[] = {{0, -31, 1}, {0, -30, 0}, {1, -21, 1}, {1, -20, 0}, {0, -71, 2},
               {2, -61, 2}, {2, -60, 1}, {1, -61, 1}, {0, -100, 2}, {2, 50, 0}};
  // Worked thresholds from the cases: from 0, below -30 is low (-31 gives 1) and below -70 urgent
  // (-71 gives 2). Low falls back to 0 only at -20 (-21 stays low), and urgent falls to low only
  // at -60 (-61 stays urgent). A low need at -61 stays low and doesn't jump to urgent. An unknown
  // index names hunger.
  for (const Case& c : cases) EXPECT_EQ(NeedUrgency(c.previous, c.value), c.urgency) << c.previous << "," << c.value;
  EXPECT_EQ(MotiveNames({7, 9, 13}), "hunger, bladder, room");
  EXPECT_EQ(MotiveNames({99}), "hunger") << "an unknown index";
}

// One member's hunger (the first motive) and mood bars at each poll.
struct NeedsPoll {
  int32_t id;
  uint64_t at;
  int32_t hunger;
  int32_t mood_bars;
  const char* said;
};

void RunNeeds(const std::vector<NeedsPoll>& polls, SimEventsState& state) {
  for (const NeedsPoll& p : polls) {
    // Only motive 0 is marked readable, so every other motive keeps whatever the state already
    // holds; kAnn is always passed as the selected Sim.
    MemberNeedsReading m;
    m.id = p.id;
    m.motive_read[0] = true;
    m.motive[0] = p.hunger;
    m.mood_read = true;
    m.mood_bars = p.mood_bars;
    NarratedLines out;
    StepNeeds({m}, kAnn, state, p.at, &NameOf, out);
    EXPECT_EQ(Texts(out), p.said) << NameOf(p.id) << " at " << p.at - kT;
  }
}

TEST(Needs, TheSelectedSimsLowNeedsAreSpokenOthersOnlyWhenUrgent) {
  // Traces: Ann at -35 is low and important, at -25 still low and silent, and at -15 met again
  // (kept). Her urgent line at +102000, 2 s after the one at +100000, is kept; at +171000 it is
  // important again. Bob, not selected, has low and met lines kept and only urgent ones important.
  // Cy's repeat 59999 ms later is kept, while Dee's at exactly 60000 ms is important.
  SimEventsState state = OnTheLot();
  RunNeeds({{kAnn, kT, -25, 2, ""},  // the first poll takes stock
            {kAnn, kT + 1000, -35, 2, "Ann, low need: hunger !"},
            {kAnn, kT + 2000, -25, 2, ""},
            {kAnn, kT + 3000, -15, 2, "Ann, need met again: hunger (kept)"},
            {kAnn, kT + 100000, -75, 2, "Ann, urgent need: hunger !"},
            {kAnn, kT + 101000, -50, 2, ""},
            {kAnn, kT + 102000, -75, 2, "Ann, urgent need: hunger (kept)"},  // again within a minute
            {kAnn, kT + 170000, -50, 2, ""},
            {kAnn, kT + 171000, -75, 2, "Ann, urgent need: hunger !"},
            {kBob, kT, -10, 2, ""},
            {kBob, kT + 1000, -35, 2, "Bob, low need: hunger (kept)"},
            {kBob, kT + 2000, -10, 2, "Bob, need met again: hunger (kept)"},
            {kBob, kT + 70000, -80, 2, "Bob, urgent need: hunger !"},
            // said again just inside the minute, and at the minute
            {kCy, kT, 0, 2, ""},
            {kCy, kT + 1000, -75, 2, "Cy, urgent need: hunger !"},
            {kCy, kT + 2000, -50, 2, ""},
            {kCy, kT + 60999, -75, 2, "Cy, urgent need: hunger (kept)"},
            {kDee, kT, 0, 2, ""},
            {kDee, kT + 1000, -75, 2, "Dee, urgent need: hunger !"},
            {kDee, kT + 2000, -50, 2, ""},
            {kDee, kT + 61000, -75, 2, "Dee, urgent need: hunger !"}},
           state);
}

TEST(Needs, MoodTurnsBadBelowZeroBarsAndGoodAgainFromOne) {
  SimEventsState state = OnTheLot();
  // Bars at -1 make a bad mood, important for the selected Sim. Bars at 0 stay bad silently, and 1
  // is good again (kept). Bob's bad mood is kept because he is not selected.
  RunNeeds({{kAnn, kT, 0, 2, ""},
            {kAnn, kT + 1000, 0, -1, "Ann is in a bad mood !"},
            {kAnn, kT + 2000, 0, 0, ""},
            {kAnn, kT + 3000, 0, 1, "Ann is in a good mood again (kept)"},
            {kBob, kT, 0, 2, ""},
            {kBob, kT + 1000, 0, -3, "Bob is in a bad mood (kept)"}},
           state);
  // Several motives at once, in their order; an unreadable one stays as it was.
  MemberNeedsReading m;
  m.id = kAnn;
  for (int k = 0; k < kMotiveCountRead; ++k) m.motive_read[k] = true;
  m.motive[0] = -80;  // hunger
  m.motive[3] = -40;  // bladder
  m.motive[7] = -90;  // room
  NarratedLines out;
  StepNeeds({m}, kAnn, state, kT + 10000, &NameOf, out);
  // Urgent needs are grouped into one line ahead of the low ones, each group in motive order.
  EXPECT_EQ(Texts(out), "Ann, urgent needs: hunger, room ! | Ann, low need: bladder !");
  // Hunger marked unreadable with a zero value gives no "met again" line: the stored urgency is
  // kept, not recomputed from the zero.
  m.motive_read[0] = false;
  m.motive[0] = 0;
  out.clear();
  StepNeeds({m}, kAnn, state, kT + 11000, &NameOf, out);
  EXPECT_EQ(Texts(out), "");
}

TEST(Money, AChangeIsSaidOnceItHasStoodAndNotFromThePlayersOwnTools) {
  struct Step {
    uint64_t at;
    MoneyReading money;
    const char* said;
  };
  // Each run starts from a fresh state, so a change in one run can't stand into the next.
  const auto run = [](const std::vector<Step>& steps) {
    SimEventsState state = OnTheLot();
    for (const Step& s : steps) {
      NarratedLines out;
      StepMoney(s.money, state, s.at, out);
      EXPECT_EQ(Texts(out), s.said) << s.at - kT;
    }
  };
  // A change first seen at +250 must stand 800 ms: silent at +1049, said at +1050 with the
  // difference and the funds left, then silent again.
  run({{kT, {true, 20000, false, false}, ""},
       {kT + 250, {true, 19500, false, false}, ""},
       {kT + 500, {true, 19500, false, false}, ""},
       {kT + 1049, {true, 19500, false, false}, ""},
       {kT + 1050, {true, 19500, false, false}, "-$500, $19,500 left !"},
       {kT + 2000, {true, 19500, false, false}, ""}});
  // A change made while the move tool is current becomes the new amount silently. An unreadable
  // reading changes nothing. With the fourth field set, a 50000 rise is taken silently too.
  run({{kT, {true, 20000, false, false}, ""},
       {kT + 250, {true, 18000, true, false}, ""},  // bought in the move tool
       {kT + 500, {false, 0, false, false}, ""},    // unreadable: nothing
       {kT + 1500, {true, 18000, false, false}, ""},
       {kT + 1750, {true, 68000, false, true}, ""},  // a money cheat
       {kT + 3000, {true, 68000, false, false}, ""}});
  // INT_MIN to INT_MAX is said as +4,294,967,295, so the difference is computed without 32-bit
  // overflow.
  run({{kT, {true, INT_MIN, false, false}, ""},
       {kT + 250, {true, INT_MAX, false, false}, ""},
       {kT + 1050, {true, INT_MAX, false, false}, "+$4,294,967,295, $2,147,483,647 left !"}});
  // Back where it was before the change stood: nothing to say.
  run({{kT, {true, 100, false, false}, ""},
       {kT + 250, {true, 50, false, false}, ""},
       {kT + 500, {true, 100, false, false}, ""},
       {kT + 1300, {true, 100, false, false}, ""}});
}

// Worked rule from the cases: entering at +100 and standing still from +500, the room is said at
// +1300, after 1200 ms in and 800 ms still. Still from +800, it is said at +1400, after 600 ms
// still. Walking inside, it is said at +4100, 4000 ms in. Leaving at +1200 after 1100 ms of
// walking says nothing. The first sighting, rooms without a name and -1 never speak.
TEST(Room, ARoomIsSaidOnceTheSimStaysOrHasWalkedAboutInItLongEnough) {
  struct Step {
    uint64_t at;
    int32_t room;
    int32_t x;
    const char* said;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"walking through",
       {{kT, 3, 0, ""}, {kT + 100, 7, 16, ""}, {kT + 600, 7, 32, ""}, {kT + 1100, 7, 48, ""}, {kT + 1200, 3, 64, ""}}},
      {"stops, then 1200 ms in",
       {{kT, 3, 0, ""}, {kT + 100, 7, 16, ""}, {kT + 500, 7, 32, ""}, {kT + 1299, 7, 32, ""},
        {kT + 1300, 7, 32, "Ann, now in Kitchen"}, {kT + 5000, 7, 32, ""}}},
      {"stands still just under 600 ms",
       {{kT, 3, 0, ""}, {kT + 100, 7, 16, ""}, {kT + 800, 7, 32, ""}, {kT + 1399, 7, 32, ""},
        {kT + 1400, 7, 32, "Ann, now in Kitchen"}}},
      {"walking inside",
       {{kT, 3, 0, ""}, {kT + 100, 7, 16, ""}, {kT + 1500, 7, 32, ""}, {kT + 3000, 7, 48, ""},
        {kT + 4099, 7, 64, ""}, {kT + 4100, 7, 80, "Ann, now in Kitchen"}}},
      {"the first sighting", {{kT, 7, 0, ""}, {kT + 5000, 7, 0, ""}}},
      {"a room without a name", {{kT, 3, 0, ""}, {kT + 100, 9, 0, ""}, {kT + 2000, 9, 0, ""}, {kT + 3000, 3, 0, ""},
                                 {kT + 5000, 3, 0, ""}}},
      {"in no room", {{kT, 3, 0, ""}, {kT + 100, -1, 0, ""}, {kT + 5000, -1, 0, ""}}},
  };
  for (const Case& c : cases) {
    SimEventsState state = OnTheLot();
    for (const Step& s : c.steps) {
      RoomReading room;
      room.readable = true;
      room.room = s.room;
      room.level = 1;
      room.x = s.x;
      NarratedLines out;
      StepRoom(room, state, s.at, &NameOf, &Kitchen, out);
      EXPECT_EQ(Texts(out), s.said) << c.what << " at " << s.at - kT;
    }
  }
}

// ---- actions ----

ActionReading Entry(const char* name, bool active, int32_t priority, const char* target = "") {
  ActionReading a;
  a.name = name;
  a.text = *target != '\0' ? std::string(name) + ", with " + target : std::string(name);
  a.active = active;
  a.by_player = priority >= 50;
  a.priority = priority;
  return a;
}

struct QueuePoll {
  uint64_t at;
  std::vector<ActionReading> entries;
  const char* said;
  // Zero bars is the default; the refusal cases pass -1 for a bad mood.
  int32_t mood_bars = 0;
};

class Actions : public ::testing::Test {
 protected:
  // Sim-event memory, which holds pie-menu choices, lives outside SimEventsState. It is cleared on
  // both sides, and the test clock is reset, so that a choice noted in one test can't reach
  // another.
  void SetUp() override { ClearSimEventMemory(); }
  void TearDown() override {
    ClearSimEventMemory();
    ClearClockForTests();
  }
  // Each call starts from a fresh OnTheLot state by default, so only the memory outside the state
  // carries over between calls.
  void Run(const char* what, const std::vector<QueuePoll>& polls, SimEventsState state = OnTheLot()) {
    for (const QueuePoll& p : polls) {
      QueueReading queue;
      queue.entries = p.entries;
      queue.mood_read = true;
      queue.mood_bars = p.mood_bars;
      NarratedLines out;
      StepActions(queue, state, p.at, &NameOf, out);
      EXPECT_EQ(Texts(out), p.said) << what << " at " << p.at - kT;
    }
  }
  static void PieChoiceAt(const std::string& text, uint64_t at) {
    // The clock is set first so that the choice is noted with time `at`.
    SetClockForTests(at);
    NotePieMenuChoice(text);
  }
  CapturedHost host_;
};

TEST_F(Actions, ANewCurrentActionIsSaidOnceItHolds) {
  const ActionReading eat = Entry("Eat", true, 60);
  const ActionReading sleep = Entry("Sleep", true, 20);
  // The action first seen at +300 is silent at +999 and said at +1000, once it has held 700 ms.
  // Priority 20 adds "on their own", and a target shows in the text.
  Run("the player's action", {{kT, {}, ""},  // the first poll takes stock
                              {kT + 300, {eat}, ""},
                              {kT + 999, {eat}, ""},
                              {kT + 1000, {eat}, "Ann: Eat"},
                              {kT + 1300, {eat}, ""}});
  Run("the Sim's own", {{kT, {sleep}, ""}, {kT + 300, {Entry("Nap", true, 20)}, ""},
                        {kT + 1000, {Entry("Nap", true, 20)}, "Ann, on their own: Nap"}});
  Run("with a target", {{kT, {}, ""}, {kT + 300, {Entry("Chat", true, 60, "Bob")}, ""},
                        {kT + 1000, {Entry("Chat", true, 60, "Bob")}, "Ann: Chat, with Bob"}});
}

TEST_F(Actions, AWaitingActionThatVanishesWasRefused) {
  const ActionReading eat = Entry("Eat", true, 60);
  const ActionReading dance = Entry("Dance", false, 60);
  // A waiting entry gone from the next poll is said at once as a refusal; -1 bars change the
  // wording. With arrival exactly 14000 ms before, or a pie choice under 5000 ms old, it stays
  // silent; at 5000 ms it is a refusal again.
  Run("bars 0", {{kT, {eat, dance}, ""}, {kT + 300, {eat}, "Ann will not do: Dance !"}});
  Run("bars -1", {{kT, {eat, dance}, ""}, {kT + 300, {eat}, "Ann refuses, in a bad mood: Dance !", -1}});
  SimEventsState arriving = OnTheLot();
  arriving.lot_time = kT + 300 - 14000;
  Run("14 s after arrival", {{kT, {eat, dance}, ""}, {kT + 300, {eat}, ""}}, arriving);
  // The player's next action starting is no refusal.
  Run("it started", {{kT, {eat, dance}, ""}, {kT + 300, {Entry("Dance", true, 60)}, ""}});
  PieChoiceAt("Dance", kT + 300 - 4999);
  Run("the pie choice 4999 ms old", {{kT, {eat, dance}, ""}, {kT + 300, {eat}, ""}});
  PieChoiceAt("Dance", kT + 300 - 5000);
  Run("the pie choice 5000 ms old", {{kT, {eat, dance}, ""}, {kT + 300, {eat}, "Ann will not do: Dance !"}});
}

TEST_F(Actions, ThePlayersActionStoppedFinishedOrRequeued) {
  const ActionReading eat = Entry("Eat", true, 60);
  const ActionReading sleep60 = Entry("Sleep", true, 60);
  const ActionReading sleep40 = Entry("Sleep", true, 40);
  const ActionReading eat_waits = Entry("Eat", false, 60);
  // A priority-60 replacement stops the old action. If the old one reappears waiting, the line
  // says it waits. A priority-40 replacement "finished" it. An emptied queue says "finished" only
  // after 1500 ms (+1800, not +1799); for the Sim's own action that line is kept.
  Run("priority 60", {{kT, {eat}, ""}, {kT + 300, {sleep60}, ""},
                      {kT + 1000, {sleep60}, "Ann stopped Eat for Sleep ! | Ann: Sleep"}});
  Run("requeued", {{kT, {eat}, ""}, {kT + 300, {sleep40, eat_waits}, ""},
                   {kT + 1000, {sleep40, eat_waits}, "Ann stopped Eat for Sleep; it waits in the queue ! | Ann, on their own: Sleep"}});
  Run("priority 40", {{kT, {eat}, ""}, {kT + 300, {sleep40}, ""},
                      {kT + 1000, {sleep40}, "Ann finished Eat | Ann, on their own: Sleep"}});
  Run("queue empty", {{kT, {eat}, ""}, {kT + 300, {}, ""}, {kT + 1799, {}, ""},
                      {kT + 1800, {}, "Ann finished Eat"}, {kT + 4000, {}, ""}});
  Run("the Sim's own, finished", {{kT, {sleep40}, ""}, {kT + 300, {}, ""},
                                  {kT + 1800, {}, "Ann finished Sleep (kept)"}});
  // With a pie choice noted a second before kT, the switch to Sleep is said only as the new
  // action, and Sleep's end later as finished.
  PieChoiceAt("Eat", kT - 1000);
  Run("chosen through the menu", {{kT, {eat}, ""}, {kT + 300, {sleep60}, ""},
                                  {kT + 1000, {sleep60}, "Ann: Sleep"}, {kT + 1300, {}, ""},
                                  {kT + 2800, {}, "Ann finished Sleep"}});
}

TEST_F(Actions, ARecentPieChoiceIsTheTextOrItsStartBeforeAComma) {
  // A match is the whole text or its start before ", ": "Chat with Bob" has no comma and fails,
  // and "Chatter" and "Cha" fail. A choice counts for under 60000 ms: 59999 is recent, 60000 is
  // not.
  EXPECT_FALSE(IsRecentPieChoice("", kT)) << "no choice made";
  EXPECT_FALSE(IsRecentPieChoice(", with Bob", kT));
  PieChoiceAt("Chat", kT);
  struct Case {
    const char* action;
    uint64_t at;
    bool recent;
  } cases[] = {{"Chat", kT, true},         {"Chat, with Bob", kT + 59999, true}, {"Chat", kT + 60000, false},
               {"Chatter", kT, false},     {"Cha", kT, false},                  {"Chat with Bob", kT, false}};
  for (const Case& c : cases) EXPECT_EQ(IsRecentPieChoice(c.action, c.at), c.recent) << c.action << " " << c.at - kT;
}

// ---- relationships ----

TEST(Relations, ChangesTowardOthersAreSpokenWhenLargeOrSocial) {
  // Each case takes a silent baseline of 20 and then one change. A change of 3 or more is spoken
  // and stamps both Sims' event times. Smaller changes are kept, unless a relationship balloon
  // over Bob came 3 s before, not 5 s. Filter 0 keeps even +3 but still stamps both times.
  ClearSimEventMemory();
  struct Case {
    const char* what;
    int32_t value;
    uint64_t balloon_before;  // 0: none
    int32_t filter;
    const char* said;
    bool noted;  // the line counts as said about both Sims
  } cases[] = {
      {"+1, no balloon", 21, 0, 2, "Ann with Bob: +1, now 21 (kept)", false},
      {"+2", 22, 0, 2, "Ann with Bob: +2, now 22 (kept)", false},
      {"-2", 18, 0, 2, "Ann with Bob: -2, now 18 (kept)", false},
      {"+3", 23, 0, 2, "Ann with Bob: +3, now 23", true},
      {"-3", 17, 0, 2, "Ann with Bob: -3, now 17", true},
      {"+1, a balloon 3 s before", 21, 3000, 2, "Ann with Bob: +1, now 21", true},
      {"+1, a balloon 5 s before", 21, 5000, 2, "Ann with Bob: +1, now 21 (kept)", false},
      {"+3 at filter 0", 23, 0, 0, "Ann with Bob: +3, now 23 (kept)", true},
  };
  for (const Case& c : cases) {
    ClearSimEventMemory();
    SimEventsState state = OnTheLot();
    NarratedLines out;
    StepRelations({{kAnn, kBob, 20}}, true, c.filter, state, kT, &NameOf, out);
    EXPECT_EQ(Texts(out), "") << "the baseline is silent";
    if (c.balloon_before != 0) NoteRelationshipBalloon(kBob, kT + 1000 - c.balloon_before);
    StepRelations({{kAnn, kBob, c.value}}, false, c.filter, state, kT + 1000, &NameOf, out);
    EXPECT_EQ(Texts(out), c.said) << c.what;
    EXPECT_EQ(state.sim_event_times.count(kBob) == 1 && state.sim_event_times.count(kAnn) == 1, c.noted) << c.what;
  }
  // A Sim first seen after the baseline is taken silently too.
  SimEventsState state = OnTheLot();
  NarratedLines out;
  StepRelations({{kAnn, kBob, 20}}, true, 2, state, kT, &NameOf, out);
  // Cy, first seen after the baseline, has his -50 stored silently instead of read as a change.
  StepRelations({{kAnn, kBob, 20}, {kAnn, kCy, -50}}, false, 2, state, kT + 1000, &NameOf, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(state.relation_values.at(kCy), -50);
}

TEST(Relations, PairsAmongTheOthersByTheFilter) {
  HouseholdIds household;
  household.ids[0] = kBob;
  household.ids[1] = kAnn;
  household.count = 2;
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  // Pairs follow input order, first with earlier. At filter 1 there are none. At 2 only pairs with
  // a household member, that member first, so Cy–Dee is skipped. At 3 visitor pairs put the
  // smaller id first. With an empty household, 5 and 6 stay in order.
  EXPECT_EQ(RelationPairs({kCy, kBob, kDee}, household, 1), Pairs{});
  EXPECT_EQ(RelationPairs({kCy, kBob, kDee}, household, 2), (Pairs{{kBob, kCy}, {kBob, kDee}}))
      << "two visitors skipped; Bob first";
  EXPECT_EQ(RelationPairs({kDee, kBob, kCy}, household, 3), (Pairs{{kBob, kDee}, {kCy, kDee}, {kBob, kCy}}))
      << "visitors: the smaller id first";
  EXPECT_EQ(RelationPairs({kBob, 0}, household, 3), (Pairs{{kBob, 0}})) << "the household member first";
  EXPECT_EQ(RelationPairs({5, 6}, {}, 3), (Pairs{{5, 6}}));

  ClearSimEventMemory();
  SimEventsState state = OnTheLot();
  NarratedLines out;
  // Among the others, even +5 is only kept; a balloon over Cy 500 ms before makes a -1 change
  // spoken and stamps both Sims at kT + 2000.
  StepRelationPairs({{kBob, kCy, 10}}, true, 2, state, kT, &NameOf, out);
  StepRelationPairs({{kBob, kCy, 15}}, false, 2, state, kT + 1000, &NameOf, out);
  EXPECT_EQ(Texts(out), "Bob with Cy: +5, now 15 (kept)") << "no size rule among the others";
  NoteRelationshipBalloon(kCy, kT + 1500);
  out.clear();
  StepRelationPairs({{kBob, kCy, 14}}, false, 2, state, kT + 2000, &NameOf, out);
  EXPECT_EQ(Texts(out), "Bob with Cy: -1, now 14");
  EXPECT_EQ(state.sim_event_times.at(kBob), kT + 2000);
  EXPECT_EQ(state.sim_event_times.at(kCy), kT + 2000);
  out.clear();
  StepRelationPairs({}, false, 1, state, kT + 3000, &NameOf, out);
  EXPECT_TRUE(state.pair_values.empty()) << "below filter 2 the pairs are forgotten";
  ClearSimEventMemory();
}

// Worked: the window start is the tick minus the window, floored at 0. So 300-500 gives 0 and
// stamp 100 counts, and 50-0 gives 50 and 100 counts. But 700-500 gives 200 and 100 is too old. Cy
// has no stamp, and after a reset Bob has none.
TEST(SimEventTimes, AWindowBackFromATickNeverWrapsBelowZero) {
  ResetSimEvents();
  SimEvents().sim_event_times[kBob] = 100;
  EXPECT_TRUE(SimEventSince(kBob, 300, 500)) << "a tick below the window";
  EXPECT_TRUE(SimEventSince(kBob, 50, 0)) << "after the tick";
  EXPECT_FALSE(SimEventSince(kBob, 700, 500));
  EXPECT_FALSE(SimEventSince(kCy, 100, 500));
  ResetSimEvents();
  EXPECT_FALSE(SimEventSince(kBob, 300, 500));
}

// ---- the pollers over the fake lot ----

class Pollers : public sim_scene::SimScene {
 protected:
  void SetUp() override {
    SimScene::SetUp();
    w_.SetActive(live_);
  }
  // Reading and clearing together makes each check see only the lines since the one before.
  Lines Said() {
    const Lines said = sim_scene::SpokenTexts();
    sim_scene::ClearSpoken();
    return said;
  }
};

TEST_F(Pollers, ANewSelectionIsTakenSilentlyAndItsNextActionSaid) {
  FakeSim& ann = sims_.Sim(sim_scene::kAnn);
  FakeSim& bob = sims_.Sim(sim_scene::kBob);
  ann.queue = {{"Eat", 1, true, 60, 0}};
  bob.queue = {{"Read", 1, true, 60, 0}};
  ann.relationships[sim_scene::kBob] = {10, 0};
  bob.relationships[sim_scene::kAnn] = {-40, 0};
  // The first polls take Ann's action, room and relationships as a silent baseline.
  for (int i = 0; i < 5; ++i) Tick(300);
  EXPECT_EQ(Said(), Lines{});

  sims_.Select(sim_scene::kBob);
  game_.WriteU32(bob_ + 252, (1u << 16) | (5u << 8) | 6u);  // into the kitchen as well
  bob.relationships[sim_scene::kAnn] = {-30, 0};
  // A new selection is a fresh baseline: Bob's relationship moved from -40 to -30 before any poll
  // of him, and that move is not said.
  for (int i = 0; i < 10; ++i) Tick(300);
  EXPECT_EQ(Said(), Lines{}) << "his action, room and relationships taken as they are";
  EXPECT_EQ(SimEvents().selected, sim_scene::kBob);
  bob.queue = {{"Cook", 1, true, 60, 0}};
  for (int i = 0; i < 4; ++i) Tick(300);
  // Read at priority 60 replaced by Cook gives the stopped line and then the new action once it
  // holds; spoken text carries no importance mark.
  EXPECT_EQ(Said(), (Lines{"Bob stopped Read for Cook", "Bob: Cook"}));
  bob.relationships[sim_scene::kAnn] = {-20, 0};
  Tick(1000);
  EXPECT_EQ(Said(), Lines{"Bob with Ann: +10, now -20"});
}

TEST_F(Pollers, FundsNeedsAndTheRoomThroughTheTick) {
  Tick(30);
  SetFunds(19500, false);
  for (int i = 0; i < 3; ++i) Tick(300);
  // A funds change is said once it has stood 800 ms; the fourth tick speaks it and records it as
  // the first event.
  EXPECT_EQ(Said(), Lines{}) << "not yet stood for 800 ms";
  Tick(300);
  EXPECT_EQ(Said(), Lines{"-$500, $19,500 left"});
  EXPECT_EQ(Events().front(), "-$500, $19,500 left");

  sims_.Sim(sim_scene::kAnn).motives[7] = -40.0f;
  Tick(1000);
  EXPECT_EQ(Said(), Lines{"Ann, low need: hunger"});

  // Ann walks to the fridge and stops there.
  game_.WriteU32(ann_ + 252, (1u << 16) | (5u << 8) | 6u);
  game_.WriteU32(ann_ + 244, 5 * 16);
  lot_.SetRoom(1, 5, 6, 8);
  lot_.AddRoomRecord(8, FakeRoom{8});
  // Room 8 is given a room record here so that it resolves to a name; the room is said once she
  // has stood long enough, in the lower-case name.
  for (int i = 0; i < 5; ++i) Tick(300);
  EXPECT_EQ(Said(), Lines{"Ann, now in kitchen"});
}

}  // namespace
