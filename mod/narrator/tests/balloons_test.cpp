// Balloons: the words of each group and icon, the sentence of each kind, the social
// decision and the repeat hold-backs by table over hand-made events, then the held
// relationship lines over the fake lot. Natively, with the fake speech writer, the
// in-memory settings file and the log capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/settings.h"
#include "mod/narrator/balloons.h"
#include "mod/narrator/sim_events.h"
#include "mod/narrator/tests/sim_scene.h"
#include "native/fake_settings_store.h"

namespace {

using Lines = std::vector<std::string>;
using sim_scene::BalloonOver;
using sim_scene::ClearSpoken;
using sim_scene::SpokenTexts;

// Base time for the stepped balloons. Offsets added to it are milliseconds: the test's own remarks
// call 31000 "31 s" and 15000 "15 s".
constexpr uint64_t kT = 1000000;
// Object ids carried by the hand-made events. These differ from the neighbor ids given to Person
// (Cy 2, Ann 3); delayed lines and RecentSocialWith are keyed by the neighbor id.
constexpr int32_t kAnnObject = 11;
constexpr int32_t kCyObject = 12;
constexpr int32_t kTvObject = 20;

// Builds a Sim subject. in_family marks the Sim itself as one of the family. other_in_family marks
// the other Sim of the balloon: "Cy chats with Ann" passes true, "with Dee" passes false.
BalloonSubject Person(const char* name, int32_t id, bool in_family, bool other_in_family = false) {
  BalloonSubject subject;
  subject.is_person = true;
  subject.neighbor_id = id;
  subject.name = name;
  subject.in_family = in_family;
  subject.other_in_family = other_in_family;
  return subject;
}

// A subject with only a name set; every other field keeps its default, which the cases use for
// objects such as the TV.
BalloonSubject Thing(const char* name) {
  BalloonSubject subject;
  subject.name = name;
  return subject;
}

// Joins the lines with " | " and marks important ones with " !". For example, one important "Cy
// shouts: hunger" becomes "Cy shouts: hunger !". An empty list gives "", which the tests read as
// nothing said.
std::string Texts(const NarratedLines& lines) {
  std::string all;
  for (const NarratedLine& line : lines) all += (all.empty() ? "" : " | ") + line.text + (line.important ? " !" : "");
  return all;
}

TEST(BalloonWords, EachGroupAndIconHasItsWordsOrNone) {
  struct Case {
    int32_t group;
    int32_t icon;
    const char* words;
  } cases[] = {
      {2, 0, "Travel"},        {2, 56, "Romance"},          {2, 57, "work, business"},
      {2, 72, "work, unemployed"}, {2, 73, "bored"},       {2, 74, "bad mood"},
      {2, 75, "bad mood"},     {2, 76, ""},                 {2, -1, ""},
      {3, 0, "hunger"},        {3, 1, "bladder"},           {3, 2, ""},
      {3, 5, "comfort"},       {3, 10, "social"},           {3, 13, "room"},
      {3, 14, ""},             {4, 1, "friends"},           {5, 8, "flies"},
      {6, 0, ""},              {6, 1, "Hug"},               {6, 14, "can't get there"},
      {6, 19, "pizza"},        {6, 20, ""},                 {6, 28, ""},
      {6, 29, "a wall is in the way"}, {6, 31, "romance"}, {6, 32, ""},
      {6, 33, "crush"},        {6, 37, "fame down a lot"},  {6, 38, ""},
      {8, 4, "no pool ladder"}, {8, 5, ""},                 {9, 4, "skill 40 percent"},
      {9, 10, "repair 0 percent"}, {9, 29, "interest 90 percent"}, {9, 30, ""},
      {10, 2, "magic"},        {10, 3, ""},                 {11, 0, ""},
      {0, 0, ""},              {1, 0, ""},
  };
  // The fourth argument of BalloonOver is the kind, here always 0. The group and icon alone choose
  // the words.
  for (const Case& c : cases) EXPECT_EQ(BalloonWords(BalloonOver(1, c.group, c.icon, 0)), c.words) << c.group << "," << c.icon;
}

// Every icon of every row with words, and the icons around them that have none.
TEST(BalloonWords, EveryCellOfTheWordsTable) {
  // A row of the words table: words[i] covers icons_per_word consecutive icons, beginning at
  // first_icon.
  struct Span {
    int32_t group;
    int32_t first_icon;
    int32_t icons_per_word;
    std::vector<std::string> words;
  };
  const Span spans[] = {
      {2, 0, 3, {"Travel", "Money", "Politics", "The 60's", "Weather", "Sports", "Music", "Outdoors", "Toys", "Aliens",
                 "Pets", "School", "Exercise", "Food", "Parties", "Style", "Hollywood", "Technology", "Romance"}},
      {2, 57, 1, {"work, business", "work, entertainment", "work, law enforcement", "work, crime", "work, medicine",
                  "work, military", "work, politics", "work, sports", "work, science", "work, extreme sports",
                  "work, music", "work, slacker", "work, paranormal", "work, journalism", "work, hacker",
                  "work, unemployed"}},
      {2, 73, 1, {"bored", "bad mood", "bad mood"}},
      {3, 0, 1, {"hunger", "bladder", "", "hygiene", "energy", "comfort", "fun", "", "", "", "social", "", "", "room"}},
      {4, 0, 1, {"romance", "friends"}},
      {5, 0, 1, {"hate", "stress", "surprise", "idea", "love", "drunk", "hurt", "bad smell", "flies"}},
      {6, 1, 1, {"Hug", "Give Gift", "Give Back Rub", "Cheer Up", "Entertain", "Tickle", "Brag", "Slap", "Scare", "Tease",
                 "Attack"}},
      {6, 12, 1, {"needs a chair", "in use", "can't get there", "relationship up a lot", "relationship up",
                  "relationship down", "relationship down a lot", "pizza"}},
      {6, 20, 1, {"", "", "", "", "", "", "", "", "", "a wall is in the way", "friends", "romance", ""}},
      {6, 33, 1, {"crush", "fame up a lot", "fame up", "fame down", "fame down a lot"}},
      {8, 0, 1, {"no chair found", "no door found", "a wall is in the way", "the ground is not level", "no pool ladder"}},
      {9, 0, 10, {"skill", "repair", "interest"}},
      {10, 0, 3, {"magic"}},
  };
  int cells = 0;
  for (const Span& span : spans) {
    // Empty strings inside a span are icons inside the row that must still give no words, as icons
    // 20 to 28 and 32 of group 6.
    for (size_t i = 0; i < span.words.size(); ++i) {
      for (int32_t k = 0; k < span.icons_per_word; ++k) {
        // Worked example: topics take 3 icons each, so "Romance", word 18, covers icons 54 to 56.
        // That is why {2, 56} gives "Romance" and {2, 57} already starts the work words.
        const int32_t icon = span.first_icon + static_cast<int32_t>(i) * span.icons_per_word + k;
        // Group 9 words take ten icons each and name a tenth per icon. Icon 4 is "skill 40
        // percent"; icon 29 is word 2 with k = 9, "interest 90 percent".
        const std::string expected =
            span.group == 9 ? span.words[i] + " " + std::to_string(k * 10) + " percent" : span.words[i];
        EXPECT_EQ(BalloonWords(BalloonOver(1, span.group, icon, 0)), expected) << span.group << "," << icon;
        ++cells;
      }
    }
  }
  // The sum is the span sizes times their icons per word, for example 19 topics times 3 = 57 and 3
  // progress words times 10 = 30. The assertion proves the loops visited every cell, so a
  // shortened word list fails here.
  EXPECT_EQ(cells, 57 + 16 + 3 + 14 + 2 + 9 + 11 + 8 + 13 + 5 + 5 + 30 + 3);
  // The icons just outside each row's span, and groups 0, 1 and 11, which have no row at all; each
  // must give no words.
  struct None {
    int32_t group;
    int32_t icon;
  } nones[] = {{2, -1}, {2, 76}, {3, -1}, {3, 14}, {4, 2}, {5, -1}, {5, 9}, {6, 0},   {6, 38},
               {8, -1}, {8, 5},  {9, -1}, {9, 30}, {10, -1}, {10, 3}, {0, 0}, {1, 0}, {11, 0}};
  for (const None& n : nones) EXPECT_EQ(BalloonWords(BalloonOver(1, n.group, n.icon, 0)), "") << n.group << "," << n.icon;
}

// Four words that the hand-made rows below share; a row lists them together with their count, 4.
constexpr MessageId kFour[] = {kMsgHygiene, kMsgEnergy, kMsgComfort, kMsgFun};
// Group 3, icons 3 to 6: four icons for four words. The outruns row ends at 7, one icon past its
// fourth word.
constexpr BalloonWordsRow fits[] = {{3, 3, 6, BalloonWordsForm::kEach, kNoBalloonFormat, kFour, 4}};
constexpr BalloonWordsRow outruns[] = {{3, 3, 7, BalloonWordsForm::kEach, kNoBalloonFormat, kFour, 4}};
// The topic form takes three icons per word, so four words cover icons 0 to 11. Icon 11 is word 3,
// "fun", and 12 would need a fifth.
constexpr BalloonWordsRow topic_outruns[] = {{2, 0, 12, BalloonWordsForm::kTopic, kNoBalloonFormat, kFour, 4}};

TEST(BalloonWords, AnIconBeyondItsRowsWordsHasNoneAndTheTableHoldsItsSizes) {
  // BalloonRowsHaveTheirWords is checked at compile time, so a table row that outruns its words
  // can be caught before the program runs.
  static_assert(BalloonRowsHaveTheirWords(fits, 1));
  static_assert(!BalloonRowsHaveTheirWords(outruns, 1));
  static_assert(!BalloonRowsHaveTheirWords(topic_outruns, 1));
  EXPECT_EQ(BalloonRowWords(outruns[0], BalloonOver(1, 3, 6, 0)), "fun");
  EXPECT_EQ(BalloonRowWords(outruns[0], BalloonOver(1, 3, 7, 0)), "");
  EXPECT_EQ(BalloonRowWords(topic_outruns[0], BalloonOver(1, 2, 11, 0)), "fun");
  EXPECT_EQ(BalloonRowWords(topic_outruns[0], BalloonOver(1, 2, 12, 0)), "");
  // A work row wraps its word in the work format. Icon 60 is the fourth word, giving "work, fun";
  // past the words, the format is not used either.
  const BalloonWordsRow work{2, 57, 60, BalloonWordsForm::kWork, kMsgWork, kFour, 4};
  EXPECT_EQ(BalloonRowWords(work, BalloonOver(1, 2, 60, 0)), "work, fun");
  EXPECT_EQ(BalloonRowWords(work, BalloonOver(1, 2, 61, 0)), "") << "no words: no sentence around them";
  // The same check over the real table, whose row count is kBalloonWordsRows.
  EXPECT_TRUE(BalloonRowsHaveTheirWords(BalloonWordsTable, static_cast<size_t>(kBalloonWordsRows)));
}

// Group 7 marked important reads "can't get past" and group 8 reads "can't get there:", whatever
// the kind. Group 6 icon 14 is no route sentence and falls back to the kind: 0 thinks, 1 shouts, 2
// says, 3 the bare words. A non-empty name is put in front, with a colon for kind 3.
TEST(BalloonLine, TheKindsSentenceWithAndWithoutAName) {
  BalloonEvent route = BalloonOver(1, 7, 0, 0);
  route.important = 1;
  struct Case {
    BalloonEvent event;
    const char* name;
    const char* line;
  } cases[] = {
      {route, "Ann", "Ann can't get past Bob"},
      {route, "", "can't get past Bob"},
      {BalloonOver(1, 8, 0, 0), "Ann", "Ann can't get there: Bob"},
      {BalloonOver(1, 8, 0, 2), "", "can't get there: Bob"},
      {BalloonOver(1, 6, 14, 0), "Ann", "Ann thinks: Bob"},
      {BalloonOver(1, 3, 0, 1), "", "shouts: Bob"},
      {BalloonOver(1, 3, 0, 2), "", "says: Bob"},
      {BalloonOver(1, 3, 0, 3), "", "Bob"},
      {BalloonOver(1, 3, 0, 3), "Ann", "Ann: Bob"},
  };
  for (const Case& c : cases) EXPECT_EQ(BalloonLine(c.event, "Bob", c.name), c.line) << c.line;
}

// The sim event memory outlives a test, and RecentSocialWith reads it, so it is cleared on both
// sides of each test.
class Steps : public ::testing::Test {
 protected:
  void SetUp() override { ClearSimEventMemory(); }
  void TearDown() override { ClearSimEventMemory(); }
  // One balloon stepped at the time; what it said now.
  std::string Step(const BalloonEvent& event, const std::string& words, const BalloonSubject& subject, int32_t filter,
                   uint64_t at) {
    // StepBalloon appends to out and updates state_, so successive Steps within a test see the
    // earlier balloons' hold-backs.
    NarratedLines out;
    StepBalloon(event, words, subject, filter, state_, at, out);
    return Texts(out);
  }
  NarratorState state_;
  CapturedHost host_;
};

// Group 2 icon 39 is 39 / 3 = word 13, "Food", said with kind 2. The cases rank the filter 0 to 3:
// a family Sim's own thought at 0, a chat with a family member at 2, an outsider's thought only at
// 3. A shout or an important route failure is said even at 0. Progress, group 9, is not said even
// at 3.
TEST_F(Steps, TheSocialFilterDecidesWhoseBalloonsAreSpoken) {
  BalloonEvent tv_route = BalloonOver(kTvObject, 8, 0, 0);
  tv_route.important = 1;
  BalloonEvent chat = BalloonOver(kCyObject, 2, 39, 2);
  struct Case {
    const char* what;
    BalloonEvent event;
    BalloonSubject subject;
    int32_t filter;
    const char* said;
  } cases[] = {
      {"Cy thinks of food", BalloonOver(kCyObject, 3, 0, 0), Person("Cy", 2, false), 2, ""},
      {"Cy thinks of food, filter 3", BalloonOver(kCyObject, 3, 0, 0), Person("Cy", 2, false), 3, "Cy thinks: hunger"},
      {"Ann thinks of food, filter 0", BalloonOver(kAnnObject, 3, 0, 0), Person("Ann", 3, true), 0, "Ann thinks: hunger"},
      {"Cy shouts", BalloonOver(kCyObject, 3, 0, 1), Person("Cy", 2, false), 0, "Cy shouts: hunger !"},
      {"Cy chats with Ann, filter 2", chat, Person("Cy", 2, false, true), 2, "Cy says: Food"},
      {"Cy chats with Ann, filter 1", chat, Person("Cy", 2, false, true), 1, ""},
      {"Cy chats with Dee, filter 2", chat, Person("Cy", 2, false, false), 2, ""},
      {"Cy chats with Dee, filter 3", chat, Person("Cy", 2, false, false), 3, "Cy says: Food"},
      {"Ann chats, filter 1", BalloonOver(kAnnObject, 4, 0, 0), Person("Ann", 3, true), 1, "Ann thinks: romance"},
      {"Ann chats, filter 0", BalloonOver(kAnnObject, 4, 0, 0), Person("Ann", 3, true), 0, ""},
      {"Ann's magic, filter 0", BalloonOver(kAnnObject, 10, 1, 0), Person("Ann", 3, true), 0, ""},
      {"Cy's magic with Ann, filter 2", BalloonOver(kCyObject, 10, 1, 0), Person("Cy", 2, false, true), 2,
       "Cy thinks: magic"},
      {"Cy's magic with Dee, filter 2", BalloonOver(kCyObject, 10, 1, 0), Person("Cy", 2, false, false), 2, ""},
      {"progress", BalloonOver(kAnnObject, 9, 4, 0), Person("Ann", 3, true), 3, ""},
      {"a TV's route failure, filter 0", tv_route, Thing("TV"), 0, "TV can't get there: no chair found !"},
      {"a TV's thought", BalloonOver(kTvObject, 3, 0, 0), Thing("TV"), 2, ""},
  };
  for (const Case& c : cases) {
    // Fresh state per case, so an earlier case's hold-backs cannot silence a later one; the log is
    // cleared so the check below sees only this case.
    state_ = NarratorState{};
    LogCapture::Clear();
    const std::string words = BalloonWords(c.event);
    EXPECT_EQ(Step(c.event, words, c.subject, c.filter, kT), c.said) << c.what;
    // Each held-back case must log a "not spoken" line, and each spoken case must log none.
    EXPECT_EQ(LogCapture::Contains(", not spoken): "), std::string(c.said).empty()) << c.what;
  }
}

TEST_F(Steps, RepeatsAreHeldBackByTreeByObjectAndAcrossObjects) {
  const BalloonSubject ann = Person("Ann", 3, true);
  // The fifth argument is the tree id; tree times are kept per object and tree, as the key
  // {kAnnObject, 0x200} shows.
  const BalloonEvent topic = BalloonOver(kAnnObject, 2, 0, 0, 0x200);
  EXPECT_EQ(Step(topic, "Travel", ann, 2, kT), "Ann thinks: Travel");
  // The same tree again 20 s later is held back, and its time is moved to this attempt, so
  // repeated attempts keep holding it back.
  EXPECT_EQ(Step(topic, "Travel", ann, 2, kT + 20000), "");
  EXPECT_TRUE(LogCapture::Contains(", repeating): Ann thinks: Travel"));
  EXPECT_EQ(state_.balloon_trees.at({kAnnObject, 0x200}), kT + 20000) << "the tree's time moves on";

  state_ = NarratorState{};
  EXPECT_EQ(Step(topic, "Travel", ann, 2, kT), "Ann thinks: Travel");
  // After a reset, 31 s after the last attempt, the same tree speaks again.
  EXPECT_EQ(Step(topic, "Travel", ann, 2, kT + 31000), "Ann thinks: Travel") << "another run, 31 s later";
  BalloonEvent other_tree = topic;
  other_tree.tree_id = 0x201;
  // Another tree, 9 s after the line was said, is held back by the line's own 15 s memory rather
  // than by its tree.
  EXPECT_EQ(Step(other_tree, "Travel", ann, 2, kT + 40000), "");
  EXPECT_TRUE(LogCapture::Contains(", said just now): Ann thinks: Travel")) << "the same line within 15 s";
  // The same line over a Sim: held back just inside 15 s, said again at 15 s.
  other_tree.tree_id = 0x202;
  // 14999 ms after the line was last said it is still held back. The held attempt does not restart
  // the 15 s, since 15000 ms after the saying is enough.
  EXPECT_EQ(Step(other_tree, "Travel", ann, 2, kT + 31000 + 14999), "");
  other_tree.tree_id = 0x203;
  EXPECT_EQ(Step(other_tree, "Travel", ann, 2, kT + 31000 + 15000), "Ann thinks: Travel");
  // Time goes back to +40000 here, which matters only for this new line, "hunger". The same shout
  // 5 s later over the same object is held back.
  EXPECT_EQ(Step(BalloonOver(kAnnObject, 3, 0, 1), "hunger", ann, 2, kT + 40000), "Ann shouts: hunger !");
  EXPECT_EQ(Step(BalloonOver(kAnnObject, 3, 0, 1), "hunger", ann, 2, kT + 45000), "") << "a shout once per object too";

  state_ = NarratorState{};
  const BalloonEvent tv_says = BalloonOver(kTvObject, 3, 6, 2);
  // Over a thing the same line is held back for 60 s: it is silent at 59 s and said again at 60 s.
  EXPECT_EQ(Step(tv_says, "fun", Thing("TV"), 3, kT), "TV says: fun");
  EXPECT_EQ(Step(tv_says, "fun", Thing("TV"), 3, kT + 59000), "");
  EXPECT_TRUE(LogCapture::Contains(", said just now): TV says: fun"));
  EXPECT_EQ(Step(tv_says, "fun", Thing("TV"), 3, kT + 60000), "TV says: fun");

  state_ = NarratorState{};
  LogCapture::Clear();
  BalloonEvent second_tv = tv_says;
  second_tv.object_id = kTvObject + 1;
  // A second TV is a different object, so the first TV's 60 s memory does not apply to it. A hold
  // across objects still silences it 4 s after the first TV, and lets it through by 9 s.
  EXPECT_EQ(Step(tv_says, "fun", Thing("TV"), 3, kT), "TV says: fun");
  EXPECT_EQ(Step(second_tv, "fun", Thing("TV"), 3, kT + 4000), "");
  EXPECT_TRUE(LogCapture::Has("balloon line said just now by another object: TV says: fun"));
  EXPECT_EQ(Step(second_tv, "fun", Thing("TV"), 3, kT + 9000), "TV says: fun") << "5 s later";
}

TEST_F(Steps, CrossedOutWordsAndTheMemoryOfTheNamelessLine) {
  BalloonEvent said = BalloonOver(kCyObject, 2, 39, 2);
  // Crossed-out words add ", not interested" to a kind 2 balloon and ", crossed out" to a kind 0
  // one.
  said.crossed_out = 1;
  BalloonSubject cy = Person("Cy", 2, false, true);
  cy.state_now = {5, 6, 7, 8};
  EXPECT_EQ(Step(said, "Food", cy, 2, kT), "Cy says: Food, not interested");
  // The object's memory keeps the line without the name, and the subject's state_now at the moment
  // it was said.
  EXPECT_EQ(state_.balloon_memory.at(kCyObject).line, "says: Food, not interested");
  EXPECT_EQ(state_.balloon_memory.at(kCyObject).state, (BalloonState{5, 6, 7, 8}));
  BalloonEvent thought = BalloonOver(kCyObject, 3, 0, 0, 0x300);
  thought.crossed_out = 1;
  EXPECT_EQ(Step(thought, "hunger", cy, 3, kT + 1000), "Cy thinks: hunger, crossed out");
  // A name that is the words says them once.
  EXPECT_EQ(Step(BalloonOver(kTvObject, 3, 13, 3), "room", Thing("room"), 3, kT), "room");
}

TEST_F(Steps, ARelationshipBalloonIsHeldAndNotedWhateverTheFilter) {
  // Group 6 icon 16 is the fifth word of the span starting at 12, "relationship up".
  const BalloonEvent up = BalloonOver(kCyObject, 6, 16, 0);
  // At filter 0 the line is neither spoken nor held, but the social contact with neighbor 2 is
  // still recorded.
  EXPECT_EQ(Step(up, "relationship up", Person("Cy", 2, false), 0, kT), "");
  EXPECT_TRUE(state_.delayed_lines.empty()) << "not spoken: not held either";
  // The contact counts as recent up to exactly 4000 ms after it, and not at 4001 ms.
  EXPECT_TRUE(RecentSocialWith(2, kT + 4000, 4000));
  EXPECT_FALSE(RecentSocialWith(2, kT + 4001, 4000));
  BalloonEvent again = up;
  // A new tree id keeps the tree hold-back from silencing this second balloon, 100 ms later.
  again.tree_id = 0x101;
  // At filter 3 nothing is said now. The line goes into delayed_lines with the Sim's neighbor id
  // and the tick it came at.
  EXPECT_EQ(Step(again, "relationship up", Person("Cy", 2, false), 3, kT + 100), "");
  ASSERT_EQ(state_.delayed_lines.size(), 1u);
  EXPECT_EQ(state_.delayed_lines[0].text, "Cy thinks: relationship up");
  EXPECT_EQ(state_.delayed_lines[0].sim_id, 2);
  EXPECT_EQ(state_.delayed_lines[0].tick, kT + 100);
  // Over a thing it is no relationship balloon.
  EXPECT_EQ(Step(BalloonOver(kTvObject, 6, 16, 0), "relationship up", Thing("TV"), 3, kT), "TV thinks: relationship up");
}

// ---- the held lines over the fake lot ----

class Held : public sim_scene::SimScene {
 protected:
  using Lines = sim_scene::Lines;
  // A relationship-up balloon over the Sim, and the flush at each time after it.
  Lines Flushes(uint32_t over, const std::vector<uint64_t>& after) {
    // Shows the balloon over the Sim on the fake lot and narrates it with the current family. Each
    // flush then runs at an offset from that moment, and the first spoken text, or "", is
    // collected per flush.
    ShowBalloon(over);
    const uint64_t shown = Now();
    NarrateBalloon(Balloon(IdOf(over), 6, 16, 0), FamilyMemberIds());
    Lines said;
    for (uint64_t ms : after) {
      SetClockForTests(shown + ms);
      ClearSpoken();
      FlushDelayedLines();
      said.push_back(SpokenTexts().empty() ? "" : SpokenTexts().front());
    }
    // now_ counts from narrator_scene::kStart, so the scene's clock carries on from the last flush
    // time.
    now_ = shown + after.back() - narrator_scene::kStart;
    return said;
  }
};

TEST_F(Held, AHeldLineIsSpokenAfterItsWaitUnlessTheRelationshipLineCameFirst) {
  // The held line is spoken at exactly 1500 ms, not at 1499, and only once: the 1600 ms flush
  // finds the list empty.
  EXPECT_EQ(Flushes(bob_, {1499, 1500, 1600}), (Lines{"", "Bob thinks: relationship up", ""}));
  EXPECT_TRUE(Narration().delayed_lines.empty());
  // 31 s later, so the earlier repeat hold-backs no longer silence the next balloons.
  Advance(31000);
  EXPECT_EQ(Flushes(ann_, {1500}), Lines{""}) << "the selected Sim's own";
  // Ann is the selected Sim: her own held line is not spoken, but it is kept among the events and
  // logged as not spoken.
  EXPECT_TRUE(Events().size() >= 1 && Events().front() == "Ann thinks: relationship up") << "kept";
  EXPECT_TRUE(LogCapture::Has("narrator (not spoken): Ann thinks: relationship up"));

  // A relationship line about Bob 400 ms before the balloon takes its place; 600 ms
  // before, it does not.
  for (uint64_t before : {400u, 600u}) {
    Advance(31000);
    // A relationship event about Bob 400 ms before the balloon replaces the held line, and one 600
    // ms before does not. The window therefore ends between those two.
    SimEvents().sim_event_times[sim_scene::kBob] = Now() - before;
    EXPECT_EQ(Flushes(bob_, {1500}), Lines{before == 400 ? "" : "Bob thinks: relationship up"}) << before;
  }
  // With the narrator setting "1" and the cache reset, only warnings are spoken, so the held line
  // stays silent.
  FakeSettingsFile()["narrator"] = "1";
  ResetSettingsCache();
  Advance(31000);
  EXPECT_EQ(Flushes(bob_, {1500}), Lines{""}) << "warnings only";
}

TEST_F(Held, TheFlushComesAfterTheRelationshipPollOfTheSameTick) {
  // Ann's relationship to Bob starts at 10, and the tick at 30 takes that as the baseline.
  sims_.Sim(sim_scene::kAnn).relationships[sim_scene::kBob] = {10, 0};
  w_.SetActive(live_);
  Tick(30);  // the relationships' baseline
  Tick(1000);
  ShowBalloon(bob_);
  NarrateBalloon(Balloon(IdOf(bob_), 6, 16, 0), FamilyMemberIds());
  ClearSpoken();
  // The relationship changes before the tick at which the held line also falls due.
  sims_.Sim(sim_scene::kAnn).relationships[sim_scene::kBob] = {11, 0};
  Tick(1500);  // the flush is due and the poll sees the change
  // Only the poll's line is spoken. The held balloon line is dropped as not spoken, which shows
  // the poll ran before the flush in that tick.
  EXPECT_EQ(SpokenTexts(), Lines{"Ann with Bob: +1, now 11"});
  EXPECT_TRUE(Narration().delayed_lines.empty());
  EXPECT_TRUE(LogCapture::Has("narrator (not spoken): Bob thinks: relationship up"));
}

}  // namespace
