// What the balloons, the selected Sim's pollers and the speed watch read of the
// fake game: the names a balloon gives, the line kept over an object, the other
// party of a conversation, needs, queues, relationships, funds and rooms, the view
// control's buttons and clock, and the status sentence. Included by the native and
// the Windows test programs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mod/narrator/balloons.h"
#include "mod/narrator/game_speed.h"
#include "mod/narrator/sim_events.h"
#include "mod/narrator/tests/sim_scene.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/screen_model.h"

namespace sim_scene {

using Readers = SimScene;

// Each case reuses one balloon event and overwrites only its person and second indices, so the
// words come from those two fields alone. Neighbour 5 is named Eve first so that the second-person
// case has a name to find. An id with no object behind it, such as 999, gives an empty string and
// not a placeholder name.
TEST_F(Readers, APersonBalloonNamesTheObjectOrTheNeighbour) {
  sims_.Sim(5).name = "Eve";
  BalloonEvent event = Balloon(IdOf(ann_), 7, 0, 0);
  struct Case {
    int32_t person_index;
    int32_t second_index;
    const char* words;
  } cases[] = {
      {IdOf(bob_), -1, "Bob"},  // a person: its game name
      {IdOf(fridge_), -1, "Fridge"},  // anything else: its display name
      {IdOf(bob_), 5, "Eve"},   // a second person: the neighbour's name
      {999, -1, ""},            // no such object
  };
  for (const Case& c : cases) {
    event.person_index = c.person_index;
    event.second_index = c.second_index;
    EXPECT_EQ(BalloonWords(event), c.words) << c.person_index << " " << c.second_index;
  }
}

TEST_F(Readers, TheLineKeptOverAnObjectLastsWhileItsBalloonShows) {
  w_.SetActive(live_);
  ShowBalloon(ann_);
  NarrateBalloon(Balloon(IdOf(ann_), 9, 4, 3), FamilyMemberIds());
  // The kept line belongs to the balloon now shown over Ann: it is read back as words even though
  // nothing is spoken for it.
  EXPECT_EQ(LastBalloonWords(ann_), "skill 40 percent");
  EXPECT_TRUE(SpokenTexts().empty()) << "progress is never spoken";
  // A progress balloon still leaves a log line marked not spoken, so the log holds what speech
  // leaves out.
  EXPECT_TRUE(LogCapture::Contains(", not spoken): Ann: skill 40 percent"));
  EXPECT_EQ(LastBalloonWords(bob_), "") << "nothing kept for him";

  // Showing a fresh balloon over Ann drops the words kept from the one before, even before
  // anything new is narrated over it.
  ShowBalloon(ann_);
  EXPECT_EQ(LastBalloonWords(ann_), "") << "her balloon changed";
  NarrateBalloon(Balloon(IdOf(ann_), 3, 0, 0), FamilyMemberIds());
  EXPECT_EQ(LastBalloonWords(ann_), "thinks: hunger");
  // With the shown balloon's bounds at zero, the kept words read back empty even though a line was
  // narrated just before.
  events_.SetBalloonBounds(ann_, 0, 0);
  EXPECT_EQ(LastBalloonWords(ann_), "") << "unreadable";

  // Flies are a plain balloon: the words alone, as the lot lists look for them.
  ShowBalloon(chair_);
  NarrateBalloon(Balloon(IdOf(chair_), 5, 8, 3), FamilyMemberIds());
  EXPECT_EQ(LastBalloonWords(chair_), "flies");
}

// A thought from Cy is silent and a shout is spoken. His talk balloon is spoken only when his
// active queue entry targets a family member, or when Ann's active entry targets him. A partner
// outside the family, like Dee, keeps it silent, and so does Ann's waiting entry (second field 0,
// read as not active).
TEST_F(Readers, AtTheDefaultFilterAVisitorIsHeardTalkingWithTheFamily) {
  // Dee is registered as neighbour 4 so that a queue target with her id resolves to a named person
  // outside the family.
  const uint32_t dee = events_.Sim(4, "Dee");
  struct Case {
    const char* what;
    BalloonEvent event;
    FakeQueueItem cy_does;
    FakeQueueItem ann_does;
    Lines spoken;
  } cases[] = {
      {"Cy thinks of food", Balloon(IdOf(cy_), 3, 0, 0), {}, {}, {}},
      {"Cy shouts", Balloon(IdOf(cy_), 3, 0, 1), {}, {}, {"Cy shouts: hunger"}},
      {"Cy talks alone", Balloon(IdOf(cy_), 2, 39, 2), {}, {}, {}},
      {"Cy talks to Dee", Balloon(IdOf(cy_), 2, 39, 2), {"Chat", 1, true, 60, dee}, {}, {}},
      {"Cy talks to Ann", Balloon(IdOf(cy_), 2, 39, 2), {"Chat", 1, true, 60, ann_}, {}, {"Cy says: Food"}},
      {"Ann talks to Cy", Balloon(IdOf(cy_), 2, 39, 2), {}, {"Chat", 1, true, 60, cy_}, {"Cy says: Food"}},
      {"Ann waits to talk to Cy", Balloon(IdOf(cy_), 2, 39, 2), {}, {"Chat", 0, true, 60, cy_}, {}},
  };
  for (Case& c : cases) {
    // Narrator, speech and both queues are reset per case so that a kept line or queued chat from
    // an earlier case can't change the next; an empty name stands for no queue entry at all.
    ResetNarrator();
    ClearSpoken();
    sims_.Sim(kCy).queue.clear();
    sims_.Sim(kAnn).queue.clear();
    if (!c.cy_does.name.empty()) sims_.Sim(kCy).queue.push_back(c.cy_does);
    if (!c.ann_does.name.empty()) sims_.Sim(kAnn).queue.push_back(c.ann_does);
    ShowBalloon(cy_);
    NarrateBalloon(c.event, FamilyMemberIds());
    EXPECT_EQ(SpokenTexts(), c.spoken) << c.what;
  }
  // Her own stack object names the other party without asking any queue.
  ResetNarrator();
  ClearSpoken();
  sims_.Sim(kCy).queue.clear();
  sims_.Sim(kAnn).queue.clear();
  sims_.ClearCalls();
  BalloonEvent chat = Balloon(IdOf(cy_), 2, 39, 2);
  chat.stack_object_id = IdOf(ann_);
  NarrateBalloon(chat, FamilyMemberIds());
  EXPECT_EQ(SpokenTexts(), Lines{"Cy says: Food"});
  EXPECT_EQ(sims_.calls(fake_sim_functions::kQueue), 0);
  // The expected log line is the one left by the first table case, Cy's thought logged as not
  // spoken: the log capture keeps entries across ResetNarrator.
  EXPECT_TRUE(LogCapture::Contains("balloon (tree 0x100, group 3 icon 0, over #" + std::to_string(IdOf(cy_)) +
                                   ", stack object #" + std::to_string(IdOf(cy_)) + ", not spoken): Cy thinks: hunger"));
}

TEST_F(Readers, NeedsQueuesAndRelationshipsAreReadInTheirOrder) {
  FakeSim& ann = sims_.Sim(kAnn);
  ann.motives[7] = -35.4f;                                   // hunger, first in the order
  ann.motives[6] = std::numeric_limits<float>::quiet_NaN();  // comfort: no value
  ann.motives[13] = -80.0f;                                  // room, last
  ann.motives[3] = 50.0f;                                    // the mood
  HouseholdIds household;
  household.ids[0] = kAnn;
  household.ids[1] = 42;  // nobody the game knows
  household.count = 2;
  // Worked trace: fake slot 7 lands in motive[0], slot 13 in motive[7], and -35.4 comes back as
  // -35. The NaN comfort leaves motive_read[1] false. Id 42 still gets an entry, with nothing
  // marked read.
  const std::vector<MemberNeedsReading> needs = ReadMemberNeeds(household);
  ASSERT_EQ(needs.size(), 2u);
  EXPECT_EQ(needs[0].id, kAnn);
  EXPECT_TRUE(needs[0].motive_read[0]);
  EXPECT_EQ(needs[0].motive[0], -35);
  EXPECT_FALSE(needs[0].motive_read[1]);
  EXPECT_EQ(needs[0].motive[7], -80);
  EXPECT_TRUE(needs[0].mood_read);
  EXPECT_EQ(needs[0].mood_bars, 3);
  EXPECT_FALSE(needs[1].motive_read[0]);
  EXPECT_FALSE(needs[1].mood_read);

  // Each entry's fifth field is a target: Sleep's target bob_ turns its text into "Sleep, with
  // Bob" while its name stays "Sleep". Priority 40 reads as the Sim's own and 50 as the player's.
  ann.queue = {{"Eat", 1, true, 40, 0}, {"Sleep", 0, true, 50, bob_}, {"Dance", 0, true, 60, 0}};
  const QueueReading queue = ReadSimQueue(kAnn);
  ASSERT_EQ(queue.entries.size(), 3u);
  EXPECT_EQ(queue.entries[0].text, "Eat");
  EXPECT_TRUE(queue.entries[0].active);
  EXPECT_FALSE(queue.entries[0].by_player) << "priority 40 is the Sim's own";
  EXPECT_EQ(queue.entries[1].text, "Sleep, with Bob");
  EXPECT_EQ(queue.entries[1].name, "Sleep");
  EXPECT_TRUE(queue.entries[1].by_player);
  EXPECT_EQ(queue.entries[2].priority, 60);
  EXPECT_EQ(queue.mood_bars, 3);

  // Bob, Cy and Dee besides Ann; Dee twice on the lot counts once.
  events_.Sim(4, "Dee");
  // A second person object with neighbour id 4 puts Dee on the lot twice; OthersOnLot still lists
  // 4 only once.
  FakeObjectSpec again;
  again.kind = FakeObjectKind::kPerson;
  objects_.SetNeighborId(objects_.Add(again), 4);
  sims_.Sim(kBob).relationships[kCy] = {30, 5};
  sims_.Sim(kCy).relationships[4] = {-12, 0};
  sims_.Sim(kAnn).relationships[kBob] = {70, 70};
  const std::vector<int32_t> others = OthersOnLot(kAnn);
  EXPECT_EQ(others, (std::vector<int32_t>{kBob, kCy, 4}));
  // The first reading's value 70 is the one set on Ann's row for Bob.
  const std::vector<RelationReading> toward = ReadRelationsToward(kAnn, others);
  ASSERT_EQ(toward.size(), 3u);
  EXPECT_EQ(toward[0].value, 70);
  sims_.ClearCalls();
  // The third argument is the filter level: at 3 each of the three pairs costs one relationship
  // read. Bob–Cy takes 30 from Bob's row and Cy–Dee takes -12 from Cy's row. At 2 the pair of two
  // visitors is dropped.
  const std::vector<RelationReading> pairs = ReadRelationPairs(others, FamilyMemberIds(), 3);
  EXPECT_EQ(sims_.calls(fake_sim_functions::kRelationship), 3);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, kBob);
  EXPECT_EQ(pairs[0].second, kCy);
  EXPECT_EQ(pairs[0].value, 30);
  EXPECT_EQ(pairs[2].first, kCy) << "two visitors: the smaller id first";
  EXPECT_EQ(pairs[2].value, -12);
  EXPECT_EQ(ReadRelationPairs(others, FamilyMemberIds(), 2).size(), 2u) << "the visitors' pair left out";
}

TEST_F(Readers, FundsRoomsAndTheMoveTool) {
  // The fake game starts with 20000 in funds and a tool other than the move tool.
  MoneyReading money = ReadMoney();
  EXPECT_TRUE(money.funds_read);
  EXPECT_EQ(money.funds, 20000);
  EXPECT_FALSE(money.move_tool);
  objects_.SetCurrentTool(objects_.NewTool(objects_.move_tool_class));
  EXPECT_TRUE(ReadMoney().move_tool);
  SetFunds(0, true);
  EXPECT_FALSE(ReadMoney().funds_read) << "no family: no funds of its own";

  // Ann's fake object sits in the kitchen on level 1 at x 3*16. Object 0 gives an unreadable room;
  // room 8 and -1 have no spoken name, and id 42 reads as "unnamed".
  const RoomReading room = ReadSimRoom(ann_);
  EXPECT_TRUE(room.readable);
  EXPECT_EQ(room.room, kKitchen);
  EXPECT_EQ(room.level, 1);
  EXPECT_EQ(room.x, 3 * 16);
  EXPECT_FALSE(ReadSimRoom(0).readable);
  EXPECT_EQ(SimRoomName(kKitchen), "kitchen");
  EXPECT_EQ(SimRoomName(8), "");
  EXPECT_EQ(SimRoomName(-1), "");
  EXPECT_EQ(SimSpokenName(kAnn), "Ann");
  EXPECT_EQ(SimSpokenName(42), "unnamed");
}

// The speed watch's first look at a control sets a silent baseline. Only a later change, here
// pressing speed 0 before the next tick, speaks the status line. It is also pushed to Events and
// moves focus to the status group.
TEST_F(Readers, APauseSaysTheStatusLineAndFocusesTheStatusGroup) {
  // The navigator's tick settles the live view and watches it.
  w_.SetActive(live_);
  TickUi();
  Advance(400);
  TickUi();  // settled: the screen is announced
  ClearSpoken();
  Advance(30);
  TickUi();
  EXPECT_EQ(CurrentSpeedWatch().watched_control, view_.window);
  EXPECT_TRUE(SpokenTexts().empty()) << "the state the view has is taken silently";
  PressSpeed(0);
  Advance(30);
  TickUi();
  EXPECT_EQ(SpokenTexts(), Lines{"Paused, 8:30 AM Monday, $20,000"});
  EXPECT_EQ(Events().front(), "Paused, 8:30 AM Monday, $20,000");
  const ScreenModel& model = Navigator();
  ASSERT_GE(model.focused_group, 0);
  EXPECT_EQ(model.groups[static_cast<size_t>(model.focused_group)].key, kGroupStatus);

  // A hidden control is forgotten; shown again it is taken silently.
  ClearSpoken();
  // Hiding the view's window clears the watched control to 0. Once shown again, its state (speed 2
  // here) is a new silent baseline, even 1000 ms later.
  w_.SetShown(view_.window, false);
  WatchGameSpeed(live_);
  EXPECT_EQ(CurrentSpeedWatch().watched_control, 0u);
  w_.SetShown(view_.window, true);
  PressSpeed(2);
  WatchGameSpeed(live_);
  Advance(1000);
  WatchGameSpeed(live_);
  EXPECT_TRUE(SpokenTexts().empty());
  // A neighbourhood window is not the live view, so watching it clears the watch instead of
  // picking a control.
  WatchGameSpeed(w_.NewWindow("cWinNeighborhood", w_.root()));
  EXPECT_EQ(CurrentSpeedWatch().watched_control, 0u) << "not the live view";
}

// Outside the live view the status is "not on a lot". In it, the sentence joins room, queue, needs
// and mood; mood slot 50 gives 3 of 5 green bars. Events stays empty because Control-E speaks
// without recording.
TEST_F(Readers, ControlESaysTheSelectedSimsStatusWithoutRecordingIt) {
  FakeSim& ann = sims_.Sim(kAnn);
  ann.queue = {{"Eat", 1, true, 60, 0}, {"Sleep", 0, true, 60, 0}};
  ann.motives[7] = -35.0f;
  ann.motives[3] = 50.0f;
  w_.SetActive(w_.NewWindow("cWinNeighborhood", w_.root()));
  SpeakSimStatus();
  w_.SetActive(live_);
  SpeakSimStatus();
  EXPECT_EQ(SpokenTexts(),
            (Lines{"not on a lot", "Ann, in kitchen, Eat, then Sleep; low need: hunger; mood, 3 of 5 bars green"}));
  EXPECT_TRUE(Events().empty());

  ClearSpoken();
  ann.queue.clear();
  // Hunger at -75 and bladder at -80 are both urgent. Mood -100 reads as 5 of 5 red bars, and an
  // empty queue says "doing nothing".
  ann.motives[7] = -75.0f;
  ann.motives[9] = -80.0f;
  ann.motives[3] = -100.0f;
  SpeakSimStatus();
  // With no selection the reader says "no Sim selected" instead of reading a Sim.
  sims_.Select(-1);
  SpeakSimStatus();
  EXPECT_EQ(SpokenTexts(), (Lines{"Ann, in kitchen, doing nothing; urgent needs: hunger, bladder; mood, 5 of 5 bars red",
                                  "no Sim selected"}));
}

}  // namespace sim_scene
