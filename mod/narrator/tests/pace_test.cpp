// The pace of spoken narration: a few lines in any ten seconds, warnings always,
// the rest kept in the events list and counted for the player once the pace has
// room; then a party on the fake lot through the narrator's tick, and the action
// queues its social check reads. Natively, with the fake speech writer, the
// in-memory settings file and the log capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/clock.h"
#include "mod/core/settings.h"
#include "mod/core/speech/review_lists.h"
#include "mod/narrator/balloons.h"
#include "mod/narrator/narrator_output.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/narrator/tests/sim_scene.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint64_t kT = 7000000;

class Pace : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    Fresh();
    ClearClockForTests();
  }
  static void Fresh() {
    Narration() = NarratorState{};
    FakeSettingsFile().clear();
    ResetSettingsCache();
    ClearReviewLists();
    ClearFakeSpeech();
    LogCapture::Clear();
  }
  // A narrated line at kT + at; a null line is a tick's look at the held-back count.
  struct Step {
    uint64_t at;
    const char* line;
    bool important;
  };
  static void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SetClockForTests(kT + step.at);
      if (step.line != nullptr)
        Narrate(step.line, step.important);
      else
        SayHeldBackCount();
    }
  }
  static Lines Events() { return CurrentReviewLists().lists[kEventsList].lines; }

  CapturedHost host_;
};

TEST_F(Pace, FourLinesInTenSecondsWarningsAlwaysAndTheCountOnceThereIsRoom) {
  Run({
      {0, "Cy says: Travel", false},
      {100, "Cy says: Money", false},
      {200, "Cy says: Politics", false},
      {300, "Cy says: The 60's", false},
      {400, "Cy says: Weather", false},      // the fifth in ten seconds: kept
      {500, "Burglar Dee arrived", true},    // a warning: spoken, and it counts
      {600, nullptr, false},                 // no room yet for the count
      {9999, "Cy says: Sports", false},
      {10000, "Cy says: Music", false},      // the first line's place went to the warning
      {10100, nullptr, false},               // room: the count of three
      {10150, "Cy says: Outdoors", false},
      {10200, "Cy says: Toys", false},
      {10300, nullptr, false},               // room, but a count was said within ten seconds
      {20100, nullptr, false},
  });
  EXPECT_EQ(FakeSpokenTexts(), (Lines{"Cy says: Travel", "Cy says: Money", "Cy says: Politics", "Cy says: The 60's",
                                      "Burglar Dee arrived", "3 more in the events list", "Cy says: Toys",
                                      "1 more in the events list"}));
  // Every line in the events list, in order; the counts are no events.
  EXPECT_EQ(Events(), (Lines{"Cy says: Toys", "Cy says: Outdoors", "Cy says: Music", "Cy says: Sports",
                             "Burglar Dee arrived", "Cy says: Weather", "Cy says: The 60's", "Cy says: Politics",
                             "Cy says: Money", "Cy says: Travel"}));
  for (const char* kept : {"Cy says: Weather", "Cy says: Sports", "Cy says: Music", "Cy says: Outdoors"})
    EXPECT_TRUE(LogCapture::Has(std::string("narrator (not spoken): ") + kept)) << kept;

  // A new lot starts with an empty pace and nothing held back.
  Run({{20200, "Cy says: Pets", false},
       {20300, "Cy says: School", false},
       {20400, "Cy says: Food", false},
       {20450, "Cy says: Exercise", false}});
  ASSERT_TRUE(LogCapture::Has("narrator (not spoken): Cy says: Exercise"));
  ResetNarrator();
  ClearFakeSpeech();
  Run({{20500, "Cy says: Style", false}, {20600, nullptr, false}, {40000, nullptr, false}});
  EXPECT_EQ(FakeSpokenTexts(), Lines{"Cy says: Style"});
}

TEST_F(Pace, BelowEverythingNothingIsHeldBackNorCounted) {
  struct Case {
    const char* what;
    const char* level;
    std::vector<Step> steps;
    Lines spoken;
  } cases[] = {
      {"warnings only: six warnings in a second all spoken, the plain line only kept",
       "1",
       {{0, "w1", true}, {100, "w2", true}, {200, "w3", true}, {300, "w4", true}, {400, "w5", true},
        {500, "Cy says: Travel", false}, {600, "w6", true}, {20000, nullptr, false}},
       {"w1", "w2", "w3", "w4", "w5", "w6"}},
      {"off", "0", {{0, "w1", true}, {100, "Cy says: Travel", false}, {20000, nullptr, false}}, {}},
  };
  for (const Case& c : cases) {
    Fresh();
    FakeSettingsFile()["narrator"] = c.level;
    Run(c.steps);
    EXPECT_EQ(FakeSpokenTexts(), c.spoken) << c.what;
    EXPECT_EQ(Events().size(), c.steps.size() - 1) << c.what;
  }

  // Lines held at level 2, then the player lowers the level: no count comes, not
  // even once the level is back at 2.
  Fresh();
  Run({{0, "a", false}, {100, "b", false}, {200, "c", false}, {300, "d", false}, {400, "e", false}});
  ToggleNarratorLevel();
  Run({{20000, nullptr, false}});
  ToggleNarratorLevel();
  ToggleNarratorLevel();
  Run({{20100, nullptr, false}, {40000, nullptr, false}});
  EXPECT_EQ(FakeSpokenTexts(), (Lines{"a", "b", "c", "d", "narrator: warnings only", "narrator off; events are still kept",
                                      "narrator: everything"}));
}

// ---- over the fake lot, through the narrator's tick ----

const char* const kTopics[19] = {"Travel", "Money",  "Politics", "The 60's", "Weather", "Sports",    "Music",
                                 "Outdoors", "Toys", "Aliens",   "Pets",     "School",  "Exercise", "Food",
                                 "Parties", "Style", "Hollywood", "Technology", "Romance"};

class Party : public sim_scene::SimScene {
 protected:
  struct Heard {
    uint64_t at;
    std::string text;
  };
  // A guest of the party, from neighbour id 10 on, showing a balloon the mod reads.
  uint32_t Guest(int index) {
    const uint32_t guest = events_.Sim(10 + index, "Guest " + std::to_string(index + 1));
    events_.SetBalloons(guest, {{1, ++balloon_serial_, 0x2000, 0, 0}});
    return guest;
  }
  // The game's balloon call as the detour queues it: a talk on a topic by its tree,
  // the Sim talked with on the tree's stack.
  static void Talk(uint32_t who, int topic, int tree, int16_t with) {
    BalloonCapture c;
    c.valid = 1;
    c.object = who;
    c.group = 2;
    c.icon = topic * 3;
    c.kind = 2;
    c.tree_id = static_cast<uint16_t>(tree);
    c.stack_object_id = with;
    c.second_index = -1;
    QueueBalloon(c);
  }
  void TickAndListen() {
    Tick(30);
    for (const std::string& text : sim_scene::SpokenTexts()) heard_.push_back({Now(), text});
    sim_scene::ClearSpoken();
  }
  std::vector<Heard> heard_;
};

// Twenty guests talking with the household, each on a new topic every three
// seconds for a minute, at the default filter; a burglar comes at half time.
TEST_F(Party, APartySpeaksFourLinesInTenSecondsKeepsEveryLineAndCountsThem) {
  std::vector<uint32_t> guests;
  for (int g = 0; g < 20; ++g) guests.push_back(Guest(g));
  w_.SetActive(live_);
  Tick(30);
  ASSERT_NE(Narration().lot, 0u);
  for (int i = 0; i < 10; ++i) Tick(1000);  // the lot settled, every poll's first pass done
  sim_scene::ClearSpoken();

  Lines expected;  // every line narrated, in order
  const std::regex count_line("([0-9]+) more in the events list");
  const std::string burglar = "Burglar Dee arrived";
  uint64_t burglar_came = 0;
  const auto check_events = [&](const char* when) {
    const Lines events = Events();
    const size_t kept = std::min<size_t>(expected.size(), 200);
    ASSERT_EQ(events.size(), kept) << when;
    EXPECT_TRUE(std::equal(events.begin(), events.end(), expected.rbegin())) << when;
  };
  for (int step = 0; step < 2000; ++step) {
    const uint64_t t = static_cast<uint64_t>(step) * 30;
    for (int g = 0; g < 20; ++g) {
      const uint64_t start = static_cast<uint64_t>(g) * 150;
      if (t < start || (t - start) % 3000 != 0) continue;
      const int round = static_cast<int>((t - start) / 3000);
      const int topic = (g + round) % 19;
      Talk(guests[static_cast<size_t>(g)], topic, 0x100 + round, IdOf(ann_));
      expected.push_back("Guest " + std::to_string(g + 1) + " says: " + kTopics[topic]);
    }
    if (t == 30000) {
      events_.Thief(40, "Dee", "Burglar");
      burglar_came = Now();
    }
    const size_t before = heard_.size();
    TickAndListen();
    for (size_t i = before; i < heard_.size(); ++i)
      if (heard_[i].text == burglar) expected.push_back(burglar);
    if (step % 300 == 299) check_events("every nine seconds");
  }
  const uint64_t burst_end = Now();
  for (int i = 0; i < 400; ++i) TickAndListen();  // twelve quiet seconds
  check_events("after the party");
  ASSERT_EQ(expected.size(), 401u) << "20 guests x 20 topics, and the burglar";

  // The burglar at once, in a ten seconds that already held four lines.
  const auto arrival = std::find_if(heard_.begin(), heard_.end(), [&](const Heard& h) { return h.text == burglar; });
  ASSERT_NE(arrival, heard_.end());
  EXPECT_GE(arrival->at - burglar_came, 5000u);
  EXPECT_LT(arrival->at - burglar_came, 5300u) << "spoken as soon as the arrival is due";
  EXPECT_EQ(std::count_if(heard_.begin(), heard_.end(),
                          [&](const Heard& h) { return h.at < arrival->at && arrival->at - h.at < 10000; }),
            4);

  // At most four lines in any ten seconds, the burglar's aside; the counts add up
  // to the lines kept unspoken.
  int counted = 0;
  int spoken_events = 0;
  for (const Heard& first : heard_) {
    const auto in_window = std::count_if(heard_.begin(), heard_.end(), [&](const Heard& h) {
      return h.at >= first.at && h.at - first.at < 10000 && h.text != burglar;
    });
    EXPECT_LE(in_window, 4) << "from " << first.at - burst_end;
    std::smatch m;
    if (std::regex_match(first.text, m, count_line))
      counted += std::stoi(m[1]);
    else
      ++spoken_events;
  }
  EXPECT_EQ(counted + spoken_events, static_cast<int>(expected.size()));
  EXPECT_GT(heard_.size(), 20u);
  EXPECT_LT(heard_.size(), 32u) << "about four lines in ten seconds for 72 seconds";
  // The count of what the end of the party left, after it.
  ASSERT_TRUE(std::regex_match(heard_.back().text, count_line)) << heard_.back().text;
  EXPECT_GT(heard_.back().at, burst_end);
}

// Visitors talking among themselves at the default filter: the social check asks
// each visitor's queue and the household's whether a member takes part. Within a
// tick each queue is read once; the next tick reads afresh.
TEST_F(Party, TheSocialCheckReadsEachActionQueueOncePerTick) {
  std::vector<uint32_t> guests;
  for (int g = 0; g < 5; ++g) guests.push_back(Guest(g));
  // Guest 1 is busy with Ann; Bob is busy with Guest 2; the others with nobody of
  // the household.
  sims_.Sim(10).queue = {{"Chat", 1, true, 50, ann_}};
  sims_.Sim(sim_scene::kBob).queue = {{"Tickle", 1, true, 50, guests[1]}};
  w_.SetActive(live_);
  Tick(30);
  for (int i = 0; i < 10; ++i) Tick(1000);
  sim_scene::ClearSpoken();

  // Each in a tick where the selected Sim's own action poll is not due (every 300 ms).
  int tree = 0x200;
  const auto queue_reads_in_a_tick = [&](const std::vector<int>& talkers) {
    for (int g : talkers) {
      const uint32_t guest = guests[static_cast<size_t>(g)];
      Talk(guest, 14 + g, ++tree, IdOf(guest));
    }
    const int before = sims_.calls(fake_sim_functions::kQueue);
    Tick(30);
    return sims_.calls(fake_sim_functions::kQueue) - before;
  };
  EXPECT_EQ(queue_reads_in_a_tick({0, 1, 2, 3, 4}), 5 + 2) << "five visitors' and the household's two, not up to 5 x 3";
  EXPECT_EQ(sim_scene::SpokenTexts(), (Lines{"Guest 1 says: Parties", "Guest 2 says: Style"}));
  EXPECT_TRUE(LogCapture::Contains(", not spoken): Guest 3 says: Hollywood"));
  EXPECT_EQ(queue_reads_in_a_tick({2}), 1 + 2) << "the next tick reads them again";
}

}  // namespace
