/*
 * Exercises the review lists through the keys a player uses. Each key helper calls one review
 * function, and Say collects the texts the fake speech writer was given for a run of keys. Both
 * lists are global state, so the fixture clears them and the fake speech before and after every
 * test. The cases cover reading order and clamping, a new event keeping the place, the 200-event
 * cap, when SetDetails keeps the cursor, switching lists, clearing, and SplitSentences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mod/core/speech/review_lists.h"
#include "native/fake_speech_writer.h"

namespace {

using Lines = std::vector<std::string>;

class ReviewListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearReviewLists();
    ClearFakeSpeech();
  }
  void TearDown() override {
    ClearReviewLists();
    ClearFakeSpeech();
  }
  // What the next keys say, one spoken text per key.
  static Lines Say(const std::vector<void (*)()>& keys) {
    // Cleared first so that only this run's texts are returned, one per key.
    ClearFakeSpeech();
    for (auto key : keys) key();
    return FakeSpokenTexts();
  }
  static const ReviewList& Events() { return CurrentReviewLists().lists[kEventsList]; }
  static const ReviewList& Details() { return CurrentReviewLists().lists[kDetailsList]; }
};

void Up() { ReviewStepUp(); }
void Down() { ReviewStepDown(); }
void Right() { ReviewSwitchList(+1); }
void Left() { ReviewSwitchList(-1); }

TEST_F(ReviewListsTest, EventsReadNewestFirstAndStopAtTheEnds) {
  for (const char* e : {"A", "B", "C"}) RecordEvent(e);
  EXPECT_EQ(Say({Right}), Lines{"events, 3 items"});
  // Newest first makes the list C, B, A. From cursor -1 the steps reach 0, 1 and 2, and the fourth
  // is clamped at 2, so "A" is said again.
  EXPECT_EQ(Say({Up, Up, Up, Up}), (Lines{"C", "B", "A", "A"}));
  EXPECT_EQ(Say({Down}), Lines{"B"});
  // From cursor 1, Down reaches 0 and then stays clamped there.
  EXPECT_EQ(Say({Down, Down, Down}), (Lines{"C", "C", "C"}));
}

TEST_F(ReviewListsTest, FirstStepEitherWayReadsTheNewest) {
  for (const char* e : {"A", "B"}) RecordEvent(e);
  Say({Right});
  // From cursor -1 a Down step gives -2, which is clamped to 0, the newest line.
  EXPECT_EQ(Say({Down}), Lines{"B"});
  Say({Right});  // back to the events list: the cursor is reset
  EXPECT_EQ(Say({Up}), Lines{"B"});
}

TEST_F(ReviewListsTest, NewEventKeepsThePlace) {
  for (const char* e : {"A", "B", "C"}) RecordEvent(e);
  Say({Right});
  ASSERT_EQ(Say({Up, Up}), (Lines{"C", "B"}));
  RecordEvent("D");
  // "D" goes in at the front, so the cursor moves from 1 to 2 and stays on "B".
  EXPECT_EQ(Events().cursor, 2);
  EXPECT_EQ(Say({Up}), Lines{"A"});
  EXPECT_EQ(Say({Down, Down, Down}), (Lines{"B", "C", "D"}));
}

TEST_F(ReviewListsTest, SayAndRecordSpeaksAndRecordsCleanedLines) {
  ClearFakeSpeech();
  SayAndRecord("Bills\r\narrived");
  RecordEvent("quiet one");
  RecordEvent(" \r\n ");
  EXPECT_EQ(FakeSpokenTexts(), Lines{"Bills. arrived"});
  EXPECT_EQ(Events().lines, (Lines{"quiet one", "Bills. arrived"}));
  EXPECT_EQ(FakeSentSpeechLines(), Lines{"say 0 Bills. arrived\n"});
}

TEST_F(ReviewListsTest, The201stEventDropsTheOldestAndTheEndCursorStays) {
  for (int i = 0; i < 200; ++i) RecordEvent("e" + std::to_string(i));
  Say({Right});
  // 200 Up steps put the cursor on the oldest line, e0, at index 199.
  for (int i = 0; i < 200; ++i) ReviewStepUp();
  ASSERT_EQ(Events().cursor, 199);
  RecordEvent("e200");
  ASSERT_EQ(Events().lines.size(), kMaxEvents);
  EXPECT_EQ(Events().lines.front(), "e200");
  EXPECT_EQ(Events().lines.back(), "e1");
  // e200 enters at the front and e0 leaves the back, so index 199 now holds e1.
  EXPECT_EQ(Events().cursor, 199);
  EXPECT_EQ(Say({Up}), Lines{"e1"});
}

TEST_F(ReviewListsTest, SetDetailsKeepsThePlaceOnlyForTheSameLines) {
  SetDetails({"one", "two"});
  ASSERT_EQ(Say({Up, Up}), (Lines{"one", "two"}));
  ASSERT_EQ(Details().cursor, 1);
  // After cleaning the lines are equal, so the cursor stays at 1.
  SetDetails({"one", "two\r\n"});  // cleans to the same lines
  EXPECT_EQ(Details().cursor, 1);
  SetDetails({"one", "three"});
  EXPECT_EQ(Details().cursor, -1);
  EXPECT_EQ(Say({Up}), Lines{"one"});
  SetDetails({"one", "three", "four"});
  EXPECT_EQ(Details().cursor, -1);
  // Lines that clean to nothing are dropped, and Up on the empty list says its name instead of a
  // line.
  SetDetails({"", "\r\n", " \t "});
  EXPECT_TRUE(Details().lines.empty());
  EXPECT_EQ(Say({Up}), Lines{"details, empty"});
}

TEST_F(ReviewListsTest, SwitchingSaysNameAndSize) {
  struct Case {
    Lines details;
    Lines events;
    std::vector<void (*)()> keys;
    Lines said;
    int current_after;
  } cases[] = {
      {{}, {}, {Right}, {"details, empty"}, kDetailsList},
      {{}, {}, {Left}, {"details, empty"}, kDetailsList},
      {{}, {"x"}, {Right}, {"events, 1 item"}, kEventsList},
      {{}, {"x", "y"}, {Left}, {"events, 2 items"}, kEventsList},
      {{}, {"x", "y"}, {Right, Left}, {"events, 2 items", "events, 2 items"}, kEventsList},
      {{"d"}, {"x", "y"}, {Right, Right}, {"events, 2 items", "details, 1 item"}, kDetailsList},
      {{"d", "e"}, {}, {Right, Left}, {"details, 2 items", "details, 2 items"}, kDetailsList},
  };
  for (const Case& c : cases) {
    ClearReviewLists();
    SetDetails(c.details);
    // Recorded in reverse so that the newest-first list reads in the order the case gives.
    for (auto it = c.events.rbegin(); it != c.events.rend(); ++it) RecordEvent(*it);
    EXPECT_EQ(Say(c.keys), c.said) << c.said.front();
    EXPECT_EQ(CurrentReviewLists().current, c.current_after) << c.said.front();
  }
}

// The events list has reset_on_switch set and the details list does not.
TEST_F(ReviewListsTest, SwitchResetsTheEventsCursorButNotTheDetailsCursor) {
  SetDetails({"d1", "d2", "d3"});
  RecordEvent("x");
  RecordEvent("y");
  Say({Up, Up});  // details: d1, d2
  Say({Right, Up, Up});  // events: y, x
  ASSERT_EQ(Events().cursor, 1);
  Say({Left});
  EXPECT_EQ(Details().cursor, 1);
  EXPECT_EQ(Say({Up}), Lines{"d3"});
  Say({Right});
  EXPECT_EQ(Events().cursor, -1);
}

TEST_F(ReviewListsTest, ClearingEmptiesTheLists) {
  SetDetails({"d"});
  RecordEvent("e");
  Say({Right, Up});
  ClearDetails();
  EXPECT_TRUE(Details().lines.empty());
  EXPECT_EQ(Events().lines, Lines{"e"});
  EXPECT_EQ(CurrentReviewLists().current, kEventsList);
  ClearReviewLists();
  EXPECT_TRUE(Events().lines.empty());
  EXPECT_EQ(Events().cursor, -1);
  EXPECT_EQ(CurrentReviewLists().current, kDetailsList);
}

// A period inside "3.5" does not cut, and a line break becomes a sentence end. Empty text gives no
// parts, and blanks around a lone mark are trimmed.
TEST(SplitSentences, CutsAfterSentenceMarksButNotInsideAnEllipsis) {
  struct Case {
    std::string text;
    Lines parts;
  } cases[] = {
      {"It works. Then... it stops! Done", {"It works.", "Then... it stops!", "Done"}},
      {"Wait.. Next", {"Wait..", "Next"}},
      {"Why? Because!", {"Why?", "Because!"}},
      {"No marks here", {"No marks here"}},
      {"3.5 kg. Heavy.", {"3.5 kg.", "Heavy."}},
      {"Line one\r\nLine two", {"Line one.", "Line two"}},
      {"End...", {"End..."}},
      {"So... and", {"So... and"}},
      {"...x", {"...x"}},
      {"", {}},
      {"  .  ", {"."}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitSentences(c.text), c.parts) << c.text;
}

}  // namespace
