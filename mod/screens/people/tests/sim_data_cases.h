// Pie menu calls, the Sim data readers and the people panels' readers over the
// fake game: the neighbour store behind the game's Sim functions, the pie menu's
// slots and the people-panel windows. Included by the native and the Windows test
// programs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "fakegame/fake_house.h"
#include "fakegame/fake_lot.h"
#include "fakegame/fake_objects.h"
#include "fakegame/fake_sims.h"
#include "fakegame/fake_windows.h"
#include "gamefiles/iff_writer.h"
#include "log_capture.h"
#include "mod/assembly/assembly.h"
#include "mod/core/game_access/signatures.h"
#include "mod/core/clock.h"
#include "mod/game/files/iff_files.h"
#include "mod/screens/navigation/activation.h"
#include "mod/screens/navigation/describer.h"
#include "mod/screens/navigation/focus_moves.h"
#include "mod/screens/navigation/item_details.h"
#include "mod/screens/navigation/navigator.h"
#include "mod/screens/people/people_panels.h"
#include "mod/screens/live/pie_menus.h"
#include "mod/screens/screen_neighbours.h"
#include "mod/screens/people/sim_data.h"
#include "mod/screens/model/tests/model_listing.h"
#include "mod/screens/model/window_walker.h"

namespace sim_cases {

// The spoken lines the cases compare against; cleared in SetUp and before each case that checks
// speech.
std::vector<std::string> SpokenTexts();
void ClearSpoken();
// The game's current neighbourhood number in its registry values.
void SetNeighborhoodNumber(const std::string& number);

using namespace fake_sim_functions;

// Formats a pointer with %p, the same way the pie menu's log line shows an unexpected slot
// function, so the strings can be compared.
inline std::string PointerText(uint32_t pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", reinterpret_cast<void*>(static_cast<uintptr_t>(pointer)));
  return text;
}

class SimData : public ::testing::Test {
 protected:
  // Every test builds its own fake game; SetUp stops at once if it did not come up, then resets
  // screen neighbours, UI state, the name cache, speech and the captured log so no test sees
  // another's state.
  void SetUp() override {
    ASSERT_TRUE(g_.ok());
    RestoreScreenNeighbours();
    ResetUiState();
    ClearNeighborNameCache();
    ClearSpoken();
    LogCapture::Clear();
  }
  // The name cache is a global, so it is cleared again here to keep one test's names out of the
  // next.
  void TearDown() override { ClearNeighborNameCache(); }
  // The readers gate on SignatureOk, so Check runs after every change to a signature row to make
  // them see the rows as they now stand.
  void Check() { CheckSignatures(kFakeImageBase); }
  // A fake person object tied to a neighbour id; the kind flags choose the kind of Sim, and the
  // personality case uses 2 for the pet descriptions.
  uint32_t Person(int32_t id, uint16_t kind_flags = 0) {
    FakeObjectSpec spec;
    spec.kind = FakeObjectKind::kPerson;
    spec.kind_flags = kind_flags;
    const uint32_t person = objects_.Add(spec);
    objects_.SetNeighborId(person, id);
    return person;
  }
  // The live view with Ann (the selected Sim, PieSelected()) and Bob; a chosen pie
  // entry goes into Ann's queue aimed at Bob and shows its action icon, as the game does.
  struct PieScene {
    uint32_t live = 0;
    uint32_t bob = 0;
  };
  // A function-local static so that a capture-less lambda given to Neighbours().selected_person
  // can return it.
  static uint32_t& PieSelected() {
    static uint32_t ann = 0;
    return ann;
  }
  PieScene LayOutPieScene() {
    PieScene scene;
    scene.live = w_.NewWindow("cDDDSimsView", w_.root());
    const uint32_t alpha = w_.NewWindow("cTSWinBtn", scene.live);
    w_.SetText(alpha, "Alpha");
    w_.SetRect(alpha, {10, 10, 60, 30});
    // The selected Sim is neighbour 1 and the other is neighbour 2, whose name "Bob" is what
    // queued entries aimed at it carry.
    PieSelected() = Person(1);
    scene.bob = Person(2);
    for (const FakeSignature& s : FakeSignatures())
      if (s.game_address == 0x43AAC0) g_.WriteSignature(s.row);  // the person's neighbour id
    sims_.Sim(1).person = PieSelected();
    sims_.Sim(2).name = "Bob";
    return scene;
  }
  // Arms the game's answer to a choice, then opens a three-entry menu over the live
  // view, ticking through tick_at(ms).
  template <typename Tick>
  void OpenPieOverLiveView(const PieScene& scene, Tick tick_at) {
    // OnChoose plays the game's part: the chosen name goes into Sim 1's queue with priority 100
    // aimed at the other Sim, and an action icon window appears in the live view.
    pies_.SetReturnWindow(scene.live);
    pies_.OnChoose([this, scene](uint32_t, int32_t index) {
      const char* names[] = {"Sit", "Eat", "Nap"};
      sims_.Sim(1).queue.push_back({names[index], 0, true, 100, scene.bob});
      const uint32_t icon = w_.NewWindow("cActionIcon", scene.live);
      w_.SetText(icon, names[index]);
      w_.SetRect(icon, {10, 300, 40, 330});
    });
    // Ticks come in pairs 360 ms apart, around the live view becoming active and again after the
    // pie menu opens.
    w_.SetActive(scene.live);
    tick_at(0);
    tick_at(360);
    w_.SetActive(w_.NewPieMenu(w_.root(), {"Sit", "Eat", "Nap"}));
    tick_at(1000);
    tick_at(1360);
  }
  std::vector<uint32_t> Windows(const std::string& game_class, size_t count, uint32_t parent = 0) {
    std::vector<uint32_t> windows;
    for (size_t i = 0; i < count; ++i) windows.push_back(w_.NewWindow(game_class, parent));
    return windows;
  }
  uint32_t Array(const std::vector<uint32_t>& pointers) {
    // One word more than the pointers is allocated, so the array also has room past its last
    // pointer.
    const uint32_t array = g_.Alloc(4 * static_cast<uint32_t>(pointers.size()) + 4);
    for (size_t i = 0; i < pointers.size(); ++i) g_.WriteU32(array + 4 * static_cast<uint32_t>(i), pointers[i]);
    return array;
  }

  // Declaration order matters: the window, object, Sim and pie fakes are built from g_, so g_ must
  // be declared and constructed before them.
  CapturedHost host_;
  FakeGame g_;
  FakeWindows w_{g_};
  FakeObjects objects_{g_};
  FakeSims sims_{g_};
  FakePieMenus pies_{g_, w_};
};

// ---- pie menus ----

TEST_F(SimData, PieSlotsHoldingAnythingElseAreLoggedAndNothingIsCalled) {
  // With the expected slots, a highlight of entry 1 and a choice of entry 0 reach the fake in that
  // order, and nothing is logged.
  const uint32_t pie = w_.NewPieMenu(w_.root(), {"Eat", "Sit"});
  Check();
  ASSERT_TRUE(HighlightPieEntry(pie, 1));
  ASSERT_TRUE(ChoosePieEntry(pie, 0));
  const std::vector<FakePieMenus::Selection> both = {{1, 0}, {0, 1}};
  EXPECT_EQ(pies_.selections(), both);
  EXPECT_FALSE(LogCapture::Contains("pie menu:"));

  // Another function in slot 102 (another build, another class).
  pies_.Clear();
  // A fresh function address in slot 102 is refused: nothing is called and the log names the slot
  // and the pointer found.
  const uint32_t other = g_.NewFunctionAddress();
  g_.SetSlot(w_.Class("cTSPieMenu"), 102, other);
  EXPECT_FALSE(HighlightPieEntry(pie, 1));
  EXPECT_TRUE(LogCapture::Contains("pie menu: unexpected slot 102 " + PointerText(other)));
  EXPECT_TRUE(pies_.selections().empty());

  // The right function whose row did not match.
  LogCapture::Clear();
  // The expected address whose row no longer matches is refused and logged just the same.
  g_.SetSlot(w_.Class("cTSPieMenu"), 102, FakeGame::Rebase(0x6EC760));
  sims_.BreakRow(0x6EC760);
  Check();
  EXPECT_FALSE(ChoosePieEntry(pie, 1));
  EXPECT_TRUE(LogCapture::Contains("pie menu: unexpected slot 102 " + PointerText(FakeGame::Rebase(0x6EC760))));
  EXPECT_TRUE(pies_.selections().empty());
}

TEST_F(SimData, AFaultInsideSetSelectionIsFalseWithoutALogLineOrSpeech) {
  const uint32_t pie = w_.NewPieMenu(w_.root(), {"Eat"});
  Check();
  // A fault inside the game's selection call gives false with no log line and nothing spoken.
  pies_.FaultSetSelection(true);
  EXPECT_FALSE(ChoosePieEntry(pie, 0));
  EXPECT_FALSE(LogCapture::Contains("pie menu:"));
  EXPECT_TRUE(SpokenTexts().empty());
}

TEST_F(SimData, EscapeEndsThePieMenuWithThePickersCodeOrMinusOne) {
  // Cases: the picker owns this pie and ends it with -2; another tool being current or the picker
  // owning another menu ends it with -1; a wrong slot 147 ends nothing and "unavailable" is
  // spoken; with no pie active nothing is used.
  enum class Owner { kPicker, kOtherTool, kPickerOwnsAnother, kSlotWrong, kNoPie };
  struct Case {
    Owner owner;
    bool used;
    std::vector<int32_t> codes;
    std::vector<std::string> spoken;
  } cases[] = {
      {Owner::kPicker, true, {-2}, {"cancelled"}},
      {Owner::kOtherTool, true, {-1}, {"cancelled"}},
      {Owner::kPickerOwnsAnother, true, {-1}, {"cancelled"}},
      {Owner::kSlotWrong, true, {}, {"unavailable"}},
      {Owner::kNoPie, false, {}, {}},
  };
  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t picker = objects_.NewTool(objects_.picker_class);
  const uint32_t mover = objects_.NewTool(objects_.move_tool_class);
  Check();
  for (const Case& c : cases) {
    const uint32_t pie = w_.NewPieMenu(w_.root(), {"Eat"});
    pies_.Clear();
    pies_.SetReturnWindow(live);
    ClearSpoken();
    // The word at 332 of a tool holds the pie menu that tool owns.
    g_.WriteU32(picker + 332, c.owner == Owner::kPickerOwnsAnother ? w_.NewPieMenu(0, {"x"}) : pie);
    g_.WriteU32(mover + 332, pie);
    objects_.SetCurrentTool(c.owner == Owner::kOtherTool ? mover : picker);
    g_.SetSlot(w_.Class("cTSPieMenu"), 147, c.owner == Owner::kSlotWrong ? g_.NewFunctionAddress() : FakeGame::Rebase(0x6EB930));
    w_.SetActive(c.owner == Owner::kNoPie ? live : pie);
    // A used cancel clears the chosen flag; an unused one leaves it set.
    Navigator().pie.chosen = true;
    EXPECT_EQ(CancelPieMenu(), c.used) << static_cast<int>(c.owner);
    EXPECT_EQ(pies_.end_codes(), c.codes) << static_cast<int>(c.owner);
    EXPECT_EQ(SpokenTexts(), c.spoken) << static_cast<int>(c.owner);
    EXPECT_EQ(Navigator().pie.chosen, !c.used) << static_cast<int>(c.owner);
  }
}

// ---- Sim data ----

TEST_F(SimData, RelationshipBarsInSinglePrecision) {
  // Worked cases: -91 gives -5 but -90 gives -4, 9 gives 1, and both int32 extremes clamp to -5
  // and 5.
  const int32_t values[] = {-100, -91, -90, -9, 0, 9, 90, 100, -2147483647 - 1, 2147483647};
  const int32_t bars[] = {-5, -5, -4, 0, 0, 1, 5, 5, -5, 5};
  for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
    EXPECT_EQ(RelationshipBars(values[i]), bars[i]) << values[i];
}

// Motive 15 is the last valid one and 16 and -1 are refused; NaN, infinity and 1e20 have no value;
// halves round away from zero.
TEST_F(SimData, MotivesAreRoundedHalvesAwayAndDamagedFloatsHaveNoValue) {
  FakeSim& sim = sims_.Sim(1);
  sim.motives[15] = 7.4f;
  Check();
  struct Case {
    int32_t n;
    float stored;
    bool ok;
    int32_t value;
  } cases[] = {
      {15, 7.4f, true, 7},
      {16, 7.4f, false, 0},
      {-1, 7.4f, false, 0},
      {2, std::numeric_limits<float>::quiet_NaN(), false, 0},
      {2, std::numeric_limits<float>::infinity(), false, 0},
      {2, 1e20f, false, 0},
      {2, 49.5f, true, 50},
      {2, -49.5f, true, -50},
      {3, -100.0f, true, -100},
  };
  for (const Case& c : cases) {
    // Out-of-range motives are not stored; 12345 is the start value, so a successful read must
    // overwrite it.
    if (c.n >= 0 && c.n < 16) sim.motives[c.n] = c.stored;
    int32_t value = 12345;
    EXPECT_EQ(ReadSimMotive(1, c.n, value), c.ok) << c.n << " " << c.stored;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.stored;
    }
  }
  int32_t mood = 0;
  EXPECT_TRUE(ReadSimMood(1, mood));
  EXPECT_EQ(mood, -100);
  // Neighbour 2 has no state record, so its mood is false.
  EXPECT_FALSE(ReadSimMood(2, mood));  // no record
}

TEST_F(SimData, PersonDataIndexesAndRelationshipsAreRefusedBeforeAnyCall) {
  FakeSim& sim = sims_.Sim(1);
  // Word 200 is the highest index read; the relationship to neighbour 2 holds the current value 40
  // and the other value -3.
  sim.data[200] = -7;
  sim.relationships[2] = {40, -3};
  Check();
  int16_t word = 0;
  EXPECT_TRUE(ReadPersonDataWord(1, 200, word));
  EXPECT_EQ(word, -7);
  // After the calls are cleared, the refused reads (index 201, index -1, id -1, a Sim paired with
  // itself, a negative id) must make no call at all.
  sims_.ClearCalls();
  EXPECT_FALSE(ReadPersonDataWord(1, 201, word));
  EXPECT_FALSE(ReadPersonDataWord(1, -1, word));
  EXPECT_FALSE(ReadPersonDataWord(-1, 0, word));
  int32_t values[2] = {};
  EXPECT_FALSE(ReadRelationship(1, 1, values));
  EXPECT_FALSE(ReadRelationship(-1, 1, values));
  EXPECT_EQ(sims_.calls(kPersonData) + sims_.calls(kRelationship), 0);
  ASSERT_TRUE(ReadRelationship(1, 2, values));
  EXPECT_EQ(values[0], 40);
  EXPECT_EQ(values[1], -3);
}

// Each reader is run first with its row matching, where it must not be neutral, then with its row
// broken, where it must be neutral without calling that function.
TEST_F(SimData, AnUnmatchedRowGivesTheNeutralResultWithoutACall) {
  FakeSim& sim = sims_.Sim(1);
  sim.name = "Ann";
  sim.bio = "Likes cake";
  sim.data[7] = 500;
  sim.data[10] = 300;
  sim.motives[3] = 20;
  sim.relationships[2] = {10, 5};
  sim.has_job = true;
  sim.job_start = 9;
  sim.promotion[10] = 200;
  sim.person = Person(1);
  sim.queue = {{"Eat"}};
  struct Reader {
    uint32_t function;
    std::function<bool()> read;  // true: the neutral result
  } readers[] = {
      {kPersonData, [] { int16_t w = 0; return !ReadPersonDataWord(1, 7, w); }},
      {kState, [] { int32_t v = 0; return !ReadSimMood(1, v) && SimStateRecord(1) == 0; }},
      {kRelationship, [] { int32_t v[2] = {}; return !ReadRelationship(1, 2, v); }},
      {kSkill, [] { int32_t v = 0; return !ReadPromotionNeed(1, 0, v); }},
      {kJob, [] { int32_t s = 0, e = 0; return !ReadJobHours(1, s, e); }},
      {kPerson, [] { return PersonByNeighbor(1) == 0; }},
      {kName, [] { return NeighborNameCached(1).empty(); }},
      {kBio, [] { return NeighborBioText(1).empty(); }},
      {kQueue, [] { return ReadActionQueue(1).empty(); }},
      {kQueueEntryDestroy, [] { return ReadActionQueue(1).empty(); }},
  };
  for (const Reader& r : readers) {
    Check();
    ASSERT_FALSE(r.read()) << std::hex << r.function;  // reads while the row matches
    // Cleared so a name cached by the read just made is gone before the row is broken.
    ClearNeighborNameCache();
    sims_.BreakRow(r.function);
    Check();
    sims_.ClearCalls();
    EXPECT_TRUE(r.read()) << std::hex << r.function;
    EXPECT_EQ(sims_.calls(r.function), 0) << std::hex << r.function;
    sims_.BreakRow(r.function);  // back as it was
  }
}

TEST_F(SimData, SkillCodesNameSimAndPetSkills) {
  FakeSim& sim = sims_.Sim(1);
  // In this fake's tables Sim skill k sits in word 10 + k and pet skill k in word 20 + k.
  sim.data[15] = 700;  // Sim skill 5
  sim.data[20] = 100;  // pet skill 0
  sim.data[22] = 900;  // pet skill 2
  sim.data[10] = -5;   // Sim skill 0
  Check();
  struct Case {
    int32_t code;
    bool ok;
    int32_t value;
  } cases[] = {{5, true, 700}, {6, false, 0}, {99, false, 0}, {100, true, 100},
               {102, true, 900}, {103, false, 0}, {-1, false, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(ReadSkillValue(1, c.code, value), c.ok) << c.code;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.code;
    }
  }
}

// With no formatter, and with a formatter outside the image, the plain form is used and no
// formatter code is called; only one inside the image gives the game's wording.
TEST_F(SimData, HourTextFallsBackUnlessTheFormatterLiesInTheImage) {
  Check();
  EXPECT_EQ(HourText(0), "0:00");
  EXPECT_EQ(HourText(7), "7:00");
  EXPECT_EQ(HourText(23), "23:00");
  sims_.InstallFormatter(false);
  EXPECT_EQ(HourText(7), "7:00");
  EXPECT_EQ(sims_.formatter_calls(), 0);
  sims_.InstallFormatter(true);
  EXPECT_EQ(HourText(7), "7 o'clock");
}

// Over two rounds, the '*' name and the empty name are looked up twice and never cached, the
// usable name once; id -1 never reaches the game.
TEST_F(SimData, NamesAreCachedPerNeighbourhoodAndOnlyWhenUsable) {
  SetNeighborhoodNumber("1");
  CheckNameCacheNeighborhood();
  sims_.Sim(1).name = "*Ann";
  // Too long for the inline form, so the name is read through its text pointer.
  sims_.Sim(2).name = "Bartholomew Goth-X";  // 18 bytes: through the text pointer
  sims_.Sim(3).name = "";
  Check();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(NeighborNameCached(1), "");
    EXPECT_EQ(NeighborNameCached(2), "Bartholomew Goth-X");
    EXPECT_EQ(NeighborNameCached(3), "");
  }
  EXPECT_EQ(sims_.name_calls(1), 2);
  EXPECT_EQ(sims_.name_calls(2), 1);
  EXPECT_EQ(sims_.name_calls(3), 2);
  EXPECT_EQ(NeighborNameCached(-1), "");
  EXPECT_EQ(sims_.name_calls(-1), 0);

  // The same neighbourhood number keeps the cache; a new one empties it, so the changed name is
  // fetched with a second call.
  CheckNameCacheNeighborhood();  // a screen change in the same neighbourhood
  EXPECT_EQ(NeighborNameCached(2), "Bartholomew Goth-X");
  EXPECT_EQ(sims_.name_calls(2), 1);
  SetNeighborhoodNumber("2");
  sims_.Sim(2).name = "Other Sim";
  CheckNameCacheNeighborhood();
  EXPECT_EQ(NeighborNameCached(2), "Other Sim");
  EXPECT_EQ(sims_.name_calls(2), 2);
  // Restores an empty neighbourhood number for the cases that follow.
  SetNeighborhoodNumber("");
}

TEST_F(SimData, QueueEntriesCarryPriorityAndTheOtherSimsName) {
  const uint32_t ann = Person(1);
  const uint32_t bob = Person(2);
  const uint32_t chair = objects_.Add(FakeObjectSpec{});
  sims_.Sim(1).person = ann;
  sims_.Sim(2).name = "Bob";
  // Expected: the nameless entry is dropped; priority 49 is not the player's and names the other
  // Sim; one entry aims at its own Sim and one at a chair, so neither has a target; the last has
  // no target and priority 0.
  FakeQueueItem nameless{"", 1, true, 60, bob};
  FakeQueueItem eat{"Eat", 1, true, 49, bob};
  FakeQueueItem nap{"Nap", 0, true, 50, ann};
  FakeQueueItem sit{"Sit", 0, true, 80, chair};
  FakeQueueItem idle{"Idle", 0, false, 0, 0};
  sims_.Sim(1).queue = {nameless, eat, nap, sit, idle};
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == 0x43AAC0) g_.WriteSignature(s.row);  // the person's neighbour id
  Check();
  const std::vector<ActionQueueEntry> queue = ReadActionQueue(1);
  ASSERT_EQ(queue.size(), 4u);
  struct Expected {
    const char* name;
    uint8_t active;
    uint8_t by_player;
    int32_t priority;
    const char* target;
  } expected[] = {{"Eat", 1, 0, 49, "Bob"}, {"Nap", 0, 1, 50, ""}, {"Sit", 0, 1, 80, ""}, {"Idle", 0, 0, 0, ""}};
  for (size_t i = 0; i < queue.size(); ++i) {
    EXPECT_EQ(queue[i].name, expected[i].name);
    EXPECT_EQ(queue[i].active, expected[i].active) << i;
    EXPECT_EQ(queue[i].by_player, expected[i].by_player) << i;
    EXPECT_EQ(queue[i].priority, expected[i].priority) << i;
    EXPECT_EQ(queue[i].target, expected[i].target) << i;
  }
  const std::vector<std::string> lines = {"Eat, with Bob", "Nap", "Sit", "Idle"};
  EXPECT_EQ(ActionQueueLines(1), lines);
  ActionQueueEntry alone;
  alone.name = "Eat";
  EXPECT_EQ(QueueEntryText(alone), "Eat");

  // A fault in the queue call gives an empty queue.
  sims_.FaultIn(kQueue, 2);
  EXPECT_TRUE(ReadActionQueue(1).empty());
}

TEST_F(SimData, QueueNamesInlineOrThroughTheirTextPointer) {
  // Exactly fifteen letters are read inline; the longer names go through the text pointer.
  sims_.Sim(1).queue = {{"Exactly fifteen"}, {"Watch the Cooking Channel"}, {"Sixteen letters!"}};
  Check();
  EXPECT_EQ(ActionQueueLines(1),
            (std::vector<std::string>{"Exactly fifteen", "Watch the Cooking Channel", "Sixteen letters!"}));
}

TEST_F(SimData, TheBorrowedVectorIsEmptiedAroundTheReadAndDamageLeavesItAlone) {
  // Two stale entries sit in the game's vector before the read; both are destroyed before the game
  // fills it, the Sim's one entry after, and begin, end and storage end are back where they were.
  sims_.Sim(1).queue = {{"Eat"}};
  sims_.AppendGameEntry({"Old one"});
  sims_.AppendGameEntry({"Old two"});
  Check();
  const uint32_t v = sims_.vector();
  const uint32_t begin = g_.ReadU32(v);
  const uint32_t storage = g_.ReadU32(v + 8);
  const std::vector<ActionQueueEntry> queue = ReadActionQueue(1);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].name, "Eat");
  const std::vector<uint32_t> destroyed = {begin, begin + 40, begin};
  EXPECT_EQ(sims_.destroyed(), destroyed);
  EXPECT_EQ(g_.ReadU32(v), begin);
  EXPECT_EQ(g_.ReadU32(v + 4), begin);
  EXPECT_EQ(g_.ReadU32(v + 8), storage);

  struct Damage {
    uint32_t entries_bytes;
  } damages[] = {{300 * 40}, {2 * 40 + 4}};
  for (const Damage& d : damages) {
    const uint32_t block = g_.Alloc(d.entries_bytes + 40);
    sims_.SetVector(block, block + d.entries_bytes, block + d.entries_bytes + 40);
    sims_.ClearCalls();
    EXPECT_TRUE(ReadActionQueue(1).empty());
    EXPECT_EQ(sims_.calls(kQueue) + sims_.calls(kQueueEntryDestroy), 0);
    EXPECT_EQ(g_.ReadU32(v + 4), block + d.entries_bytes);
  }
}

// ---- people panels ----

TEST_F(SimData, FamilyPortraitsAreTheButtonsOfAtMost64Pointers) {
  // The portrait pointers run from the word at 328 to the word at 332: 62 buttons, one plain
  // window and one null make 64 pointers, giving 62 portraits; 65 pointers or an end before the
  // begin give none.
  const uint32_t people = w_.NewWindow("cWinPeople", w_.root());
  std::vector<uint32_t> pointers = Windows("cTSWinBtn", 62);
  pointers.insert(pointers.begin() + 5, w_.NewWindow("cTSWin"));
  pointers.push_back(0);
  const uint32_t array = Array(pointers);
  w_.SetU32(people, 328, array);
  w_.SetU32(people, 332, array + 4 * 64);
  EXPECT_EQ(FamilyPortraits(people).size(), 62u);
  w_.SetU32(people, 332, array + 4 * 65);
  EXPECT_TRUE(FamilyPortraits(people).empty());
  w_.SetU32(people, 332, array - 4);
  EXPECT_TRUE(FamilyPortraits(people).empty());
  // A window of another class has no portraits.
  EXPECT_TRUE(FamilyPortraits(w_.NewWindow("cTSWin")).empty());
}

TEST_F(SimData, PanelButtonsCountTheButtonsFoundFromOne) {
  // Button pointers sit at 436 + 4 * k; the index counts the buttons found from 1, not the slot,
  // so the buttons at slots 0, 2 and 6 get 1, 2 and 3, and the plain window at slot 3 is skipped.
  const uint32_t people = w_.NewWindow("cWinPeople", w_.root());
  const std::vector<uint32_t> buttons = Windows("cTSWinBtn", 3, people);
  w_.SetU32(people, 436 + 0, buttons[0]);
  w_.SetU32(people, 436 + 8, buttons[1]);
  w_.SetU32(people, 436 + 12, w_.NewWindow("cTSWin"));
  w_.SetU32(people, 436 + 24, buttons[2]);
  ScreenModel model;
  WindowWalk walk(model);
  bool descend = true;
  ASSERT_TRUE(ReadPeoplePanels(walk, people, descend));
  EXPECT_TRUE(descend);
  for (int32_t i = 0; i < 3; ++i) {
    const Preassignment& p = walk.preassigned[buttons[static_cast<size_t>(i)]];
    EXPECT_EQ(p.kind, kItemPanelButton);
    EXPECT_EQ(p.index, i + 1);
    EXPECT_EQ(p.group, 5u);
  }
  EXPECT_EQ(walk.preassigned.size(), 3u);
}

TEST_F(SimData, OnlyTheFirstPlainLabelUnderThePeoplePanelIsTheMood) {
  // The bars window is the pointer at 344; the first plain label with text becomes the one mood
  // item, the second is handled but makes no item, and a text window is not handled.
  const uint32_t people = w_.NewWindow("cWinPeople", w_.root());
  const uint32_t bars = w_.NewWindow("cTSWin", people);
  w_.SetU32(people, 344, bars);
  const std::vector<uint32_t> labels = Windows("cTSWin", 2, people);
  w_.SetText(labels[0], "Mood");
  w_.SetText(labels[1], "Mood");
  const uint32_t text = w_.NewWindow("cTSWinText", people);
  w_.SetText(text, "Mood");
  EXPECT_TRUE(IsPeopleBarsLabel(labels[0]));
  EXPECT_FALSE(IsPeopleBarsLabel(text));
  EXPECT_FALSE(IsPeopleBarsLabel(bars));  // no text
  ScreenModel model;
  WindowWalk walk(model);
  bool descend = true;
  ASSERT_TRUE(ReadPeoplePanels(walk, people, descend));
  EXPECT_EQ(walk.bars_group, bars);
  EXPECT_TRUE(ReadPeoplePanels(walk, labels[0], descend));
  EXPECT_TRUE(ReadPeoplePanels(walk, labels[1], descend));
  EXPECT_FALSE(ReadPeoplePanels(walk, text, descend));
  ASSERT_EQ(walk.items.size(), 1u);
  EXPECT_EQ(walk.items[0].kind, kItemMoodLabel);
  EXPECT_EQ(walk.items[0].window, labels[0]);
  EXPECT_EQ(walk.items[0].label, "Mood");
}

// The words at 480 and 484 set up the panel, and the band strings follow in steps of 24: Sim first
// and second at 540 and 612, pet first and second at 684 and 756.
TEST_F(SimData, PersonalityBandsTraitPointsAndThePetsDescriptions) {
  FakeSim& sim = sims_.Sim(1);
  const uint32_t window = w_.NewWindow("cWinPersonality", w_.root());
  w_.SetU32(window, 480, 7);
  w_.SetU32(window, 484, 1);
  for (uint32_t band = 0; band < 3; ++band) {
    w_.SetString(window, 540 + 24 * band, "sim first " + std::to_string(band));
    w_.SetString(window, 612 + 24 * band, "sim second " + std::to_string(band));
    w_.SetString(window, 684 + 24 * band, "pet first " + std::to_string(band));
    w_.SetString(window, 756 + 24 * band, "pet second " + std::to_string(band));
  }
  Check();
  struct Case {
    int16_t word;
    uint16_t flags;
    const char* first;
    const char* second;
  } cases[] = {{299, 0, "sim first 0", "sim second 0"}, {300, 1, "sim first 1", "sim second 1"},
               {799, 0, "sim first 1", "sim second 1"}, {800, 0, "sim first 2", "sim second 2"},
               {800, 2, "pet first 2", "pet second 2"}};
  for (const Case& c : cases) {
    sim.data[7] = c.word;
    sim.person = Person(1, c.flags);
    std::string first, second;
    ASSERT_TRUE(PersonalityDescriptions(window, first, second)) << c.word;
    EXPECT_EQ(first, c.first) << c.word;
    EXPECT_EQ(second, c.second) << c.word;
  }
  // 1000 and 1200 give 10, 950 gives 9, -50 and -150 give 0; the panel reader and
  // ReadPersonalityTraits agree on words 7 and 2.
  const int16_t words[] = {1000, 950, -50, -150, 1200};
  const int32_t points[] = {10, 9, 0, 0, 10};
  for (size_t i = 0; i < 5; ++i) {
    sim.data[7] = words[i];
    sim.data[2] = words[i];
    int32_t value = -1;
    ASSERT_TRUE(PersonalityTraitValue(window, value));
    EXPECT_EQ(value, points[i]) << words[i];
    PersonalityTraits traits;
    ASSERT_TRUE(ReadPersonalityTraits(1, traits));
    EXPECT_EQ(traits.values[0], points[i]);
    EXPECT_EQ(traits.values[4], points[i]);
  }
}

TEST_F(SimData, GiftsAndPetSkillPanels) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t gift = w_.NewWindow("cWinGift", screen);
  // Name at 488, description at 512 and count at 484: a count of 1 shows the bare name, 2 adds ",
  // 2 of them".
  w_.SetString(gift, 488, "Cake");
  w_.SetString(gift, 512, "A sweet thing");
  w_.SetU32(gift, 484, 1);
  EXPECT_EQ(GiftName(gift), "Cake");
  EXPECT_EQ(GiftDescription(gift), "A sweet thing");
  ScreenModel model;
  {
    WindowWalk walk(model);
    WalkWindow(walk, gift, 0);
    ASSERT_FALSE(walk.items.empty());
    EXPECT_EQ(walk.items[0].label, "Cake");
  }
  w_.SetU32(gift, 484, 2);
  {
    WindowWalk walk(model);
    WalkWindow(walk, gift, 0);
    ASSERT_FALSE(walk.items.empty());
    EXPECT_EQ(walk.items[0].label, "Cake, 2 of them");
  }
  const uint32_t dog = w_.NewWindow("cWinSubpanelDogSkills", screen);
  const std::vector<uint32_t> entries = Windows("cTSWinBtn", 5, dog);
  const uint32_t array = Array(entries);
  // Five buttons lie between 304 and 308, yet only three are preassigned, with indexes 100 to 102,
  // the pet skill codes ReadSkillValue takes.
  w_.SetU32(dog, 304, array);
  w_.SetU32(dog, 308, array + 4 * 5);
  WindowWalk walk(model);
  bool descend = true;
  ASSERT_TRUE(ReadPeoplePanels(walk, dog, descend));
  ASSERT_EQ(walk.preassigned.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(walk.preassigned[entries[static_cast<size_t>(i)]].index, 100 + i);
}

TEST_F(SimData, TheLiveViewsPeoplePanelWalksIntoItsKinds) {
  // One people panel laid out under the live view; each window gets its own rectangle 40 pixels to
  // the right of the last.
  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t people = w_.NewControlPanel(live, "cWinPeople");
  int32_t x = 0;
  auto place = [&](uint32_t window, const std::string& text) {
    w_.SetRect(window, {x, 400, x + 30, 430});
    x += 40;
    if (!text.empty()) w_.SetText(window, text);
    return window;
  };
  const uint32_t ann = place(w_.NewWindow("cTSWinBtn", people), "Ann");
  const uint32_t bob = place(w_.NewWindow("cTSWinBtn", people), "Bob");
  const uint32_t portraits = Array({ann, bob});
  w_.SetU32(people, 328, portraits);
  w_.SetU32(people, 332, portraits + 8);
  const uint32_t needs = place(w_.NewWindow("cTSWinBtn", people), "Needs");
  w_.SetU32(people, 436 + 4, needs);
  const uint32_t mood = place(w_.NewWindow("cTSWin", people), "Mood");
  const uint32_t friendship = place(w_.NewWindow("cWinRelationship", people), "Bob");
  const uint32_t job = place(w_.NewWindow("cWinSubpanelJob", people), "");
  const uint32_t hours = place(w_.NewWindow("cTSWinBtn", job), "Hours");
  const uint32_t cooking = place(w_.NewWindow("cTSWinBtn", job), "Cooking");
  // The hour buttons' array at 316 and the skill buttons' array at 304 are padded with nulls.
  w_.SetU32(job, 316, Array({hours, 0, 0, 0}));
  w_.SetU32(job, 304, Array({cooking, 0, 0, 0, 0, 0}));
  const uint32_t neat = place(w_.NewWindow("cWinPersonality", people), "");
  w_.SetName(neat, "Neat");
  const uint32_t sports = place(w_.NewWindow("cWinInterest", people), "Sports");
  const ScreenModel model = CollectWindowItems(live);
  const screens_cases::WindowNames names = {{ann, "ann"}, {bob, "bob"}, {needs, "needs"}, {mood, "mood"},
                             {friendship, "friendship"}, {hours, "hours"}, {cooking, "cooking"},
                             {neat, "neat"}, {sports, "sports"}, {people, "people"}, {job, "job"}};
  const std::string listing = screens_cases::ModelListing(model, names);
  struct Expected {
    const char* line;
  } expected[] = {
      {"  ann kind 11 \"Ann\" index 0"},       {"  bob kind 11 \"Bob\" index 1"},
      {"  needs kind 1 \"Needs\" index 1"},     {"  mood kind 12 \"Mood\" index 0"},
      {"  friendship kind 13 \"Bob\" index 0"}, {"  hours kind 15 \"Hours\" index 0"},
      {"  cooking kind 14 \"Cooking\" index 0"}, {"  neat kind 16 \"Neat\" index 0"},
      {"  sports kind 17 \"Sports\" index 0"},
  };
  // Each expected line must appear in the model listing, which is printed in full on failure.
  for (const Expected& e : expected) EXPECT_NE(listing.find(e.line), std::string::npos) << e.line << "\n" << listing;

  // The describer's lines carry the selected Sim's values from the readers.
  static uint32_t selected = 0;
  // The selected person is neighbour 4, returned through a static for the capture-less lambda.
  selected = Person(4);
  Neighbours().selected_person = [] { return selected; };
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == 0x43AAC0) g_.WriteSignature(s.row);  // the person's neighbour id
  FakeSim& sim = sims_.Sim(4);
  // Mood 55, cooking 450 with 300 to the next promotion, and neat 800 are expected to show as 3 of
  // 5 bars, 4 of 10 with 3 needed, and 8 of 10.
  sim.motives[3] = 55;
  sim.data[10] = 450;  // cooking
  sim.promotion[10] = 300;
  sim.data[7] = 800;   // neat
  Check();
  // The sports count comes from the panel's word at 484, not from the Sim data.
  w_.SetU32(neat, 480, 7);
  w_.SetU32(neat, 484, 4);
  w_.SetU32(sports, 484, 6);
  struct Line {
    uint32_t window;
    const char* starts;
  } lines[] = {{mood, "Mood, 3 of 5 bars green"}, {cooking, "Cooking, 4 of 10, the next promotion needs 3"}, {neat, "Neat, 8 of 10"}, {sports, "Sports, 6 of 10"}};
  for (const Line& l : lines) {
    bool found = false;
    for (const ScreenGroup& g : model.groups)
      for (const ScreenItem& item : g.items)
        if (item.window == l.window) {
          found = true;
          EXPECT_EQ(DescribeItem(item).rfind(l.starts, 0), 0u) << DescribeItem(item);
        }
    EXPECT_TRUE(found) << l.starts;
  }
}

// The house panel's five rating rows read the game's own house statistics: each
// row its own score, tenthed; a faulting score leaves every row its bare label.
TEST_F(SimData, TheHousePanelsRatingRowsReadTheGamesScores) {
  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t people = w_.NewControlPanel(live, "cWinPeople");
  const uint32_t house = w_.NewWindow("cWinSubpanelHouse", people);
  const char* const labels[] = {"Size", "Furnishings", "Yard", "Upkeep", "Layout"};
  std::vector<uint32_t> rows;
  for (int32_t i = 0; i < 5; ++i) {
    const uint32_t row = w_.NewWindow("cTSWinBtn", house);
    w_.SetRect(row, {10, 400 + 30 * i, 120, 425 + 30 * i});
    w_.SetText(row, labels[i]);
    rows.push_back(row);
  }
  // The five rows come first in the array at 304, then four nulls.
  w_.SetU32(house, 304, Array({rows[0], rows[1], rows[2], rows[3], rows[4], 0, 0, 0, 0}));
  // Writes the matching row of every house statistics function.
  for (const FakeSignature& s : FakeSignatures())
    if (s.name.find("HouseStats") != std::string::npos) g_.WriteSignature(s.row);
  Check();
  FakeHouse house_stats(g_);
  house_stats.InstallRatings();
  // Each score is tenthed and truncated: 70 gives 7, 35 gives 3, 59 gives 5, 100 gives 10; a fault
  // in score 3 leaves every row with its bare label.
  const int32_t scores[] = {70, 35, 100, 0, 59};
  for (int i = 0; i < 5; ++i) house_stats.scores[i] = scores[i];

  auto described = [&] {
    std::map<uint32_t, std::string> lines;
    for (const ScreenGroup& g : CollectWindowItems(live).groups)
      for (const ScreenItem& item : g.items)
        if (item.kind == kItemHouseRating) lines[item.window] = DescribeItem(item);
    return lines;
  };
  struct Case {
    int fault_score;
    const char* lines[5];
  } cases[] = {
      {-1, {"Size, 7 of 10", "Furnishings, 3 of 10", "Yard, 10 of 10", "Upkeep, 0 of 10", "Layout, 5 of 10"}},
      {3, {"Size", "Furnishings", "Yard", "Upkeep", "Layout"}},
  };
  for (const Case& c : cases) {
    house_stats.fault_score = c.fault_score;
    const std::map<uint32_t, std::string> lines = described();
    ASSERT_EQ(lines.size(), 5u) << c.fault_score;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(lines.at(rows[i]), c.lines[i]) << c.fault_score;
  }
}

TEST_F(SimData, AJobEntrysDetailsCarryItsHoursFromTheGamesFormatter) {
  // A fresh folder named with a clock stamp holds the game data written for this case.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrune job hours " + std::to_string(stamp));
  OverrideGameModulePath(folder / "Sims.exe");
  ResetGameStrings();
  // The game's own files again for the cases after this one, whatever fails here.
  struct Restore {
    std::filesystem::path folder;
    ~Restore() {
      OverrideGameModulePath({});
      ResetGameStrings();
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } restore{folder};
  SetFakeGameLanguage(g_, 1);
  // Twenty-four entries, with the job wording at entry 23 holding $Start, $End and $CarTime.
  std::vector<gamefiles::StrEntry> job_texts(24, {1, "", ""});
  job_texts[23].value = "Work from $Start to $End. The car comes at $CarTime.";
  ASSERT_TRUE(gamefiles::WriteFile(GameDataPath("Live.iff"), gamefiles::IffFile({gamefiles::StrChunk(137, job_texts)})));

  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t people = w_.NewControlPanel(live, "cWinPeople");
  const uint32_t job = w_.NewWindow("cWinSubpanelJob", people);
  const uint32_t hours = w_.NewWindow("cTSWinBtn", job);
  w_.SetRect(hours, {10, 400, 40, 430});
  w_.SetName(hours, "Hours");
  w_.SetU32(job, 316, Array({hours, 0, 0, 0}));
  static uint32_t selected = 0;
  selected = Person(4);
  Neighbours().selected_person = [] { return selected; };
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == 0x43AAC0) g_.WriteSignature(s.row);  // the person's neighbour id
  FakeSim& sim = sims_.Sim(4);
  sim.has_job = true;
  // With the formatter installed, start 0 and end 9 become "0 o'clock" and "9 o'clock", and the
  // car time comes out as 23; no $ marker may be left.
  sim.job_start = 0;  // the car comes at 23, the day before
  sim.job_end = 9;
  sims_.InstallFormatter(true);
  Check();

  std::vector<std::string> details;
  bool found = false;
  for (const ScreenGroup& g : CollectWindowItems(live).groups)
    for (const ScreenItem& item : g.items)
      if (item.window == hours) {
        found = true;
        EXPECT_EQ(item.kind, kItemJobEntry);
        details = ItemDetails(item);
      }
  EXPECT_TRUE(found);
  std::string joined;
  for (const std::string& line : details) joined += line + "|";
  EXPECT_NE(joined.find("Work from 0 o'clock to 9 o'clock"), std::string::npos) << joined;
  EXPECT_NE(joined.find("The car comes at 23 o'clock"), std::string::npos) << joined;
  EXPECT_EQ(joined.find('$'), std::string::npos) << joined;
}

TEST_F(SimData, AChosenPieEntryClosesIntoTheLiveViewAndIsSpokenQueuedOnce) {
  // The pie menu is announced on opening; MoveInGroup highlights entry 1, ActivateFocused chooses
  // it, and after the ticks the queued entry is spoken exactly once.
  constexpr uint64_t kStart = 1000000;
  auto tick_at = [](uint64_t ms) {
    SetClockForTests(kStart + ms);
    TickUi();
  };
  const PieScene scene = LayOutPieScene();
  Neighbours().selected_person = [] { return PieSelected(); };
  Check();
  OpenPieOverLiveView(scene, tick_at);
  bool announced = false;
  for (const std::string& line : SpokenTexts()) announced = announced || line.find("interactions") != std::string::npos;
  EXPECT_TRUE(announced);
  pies_.Clear();
  MoveInGroup(1);
  const std::vector<FakePieMenus::Selection> moved = {{1, 0}};
  EXPECT_EQ(pies_.selections(), moved);
  ClearSpoken();
  ActivateFocused();
  const std::vector<FakePieMenus::Selection> chosen = {{1, 0}, {1, 1}};
  EXPECT_EQ(pies_.selections(), chosen);
  tick_at(2000);
  tick_at(2360);
  tick_at(2700);
  int queued = 0;
  for (const std::string& line : SpokenTexts()) queued += line == "Eat, with Bob, queued" ? 1 : 0;
  EXPECT_EQ(queued, 1);

  // Escape: the menu closes with nothing said of the queue.
  const uint32_t again = w_.NewPieMenu(w_.root(), {"Sit", "Eat", "Nap"});
  w_.SetActive(again);
  tick_at(3000);
  tick_at(3360);
  ClearSpoken();
  EXPECT_TRUE(CancelPieMenu());
  tick_at(4000);
  tick_at(4360);
  for (const std::string& line : SpokenTexts()) EXPECT_EQ(line.find("queued"), std::string::npos) << line;

  // A walk command answers the next menu with entry 0 for 3000 ms.
  struct Case {
    uint64_t settled_after;
    bool answered;
  } cases[] = {{2999, true}, {3000, false}};
  uint64_t t = 10000;
  for (const Case& c : cases) {
    SetClockForTests(kStart + t);
    AnswerNextPieMenu(0);
    const uint32_t menu = w_.NewPieMenu(w_.root(), {"Go here"});
    w_.SetActive(menu);
    pies_.Clear();
    ClearSpoken();
    tick_at(t + c.settled_after - 360);
    tick_at(t + c.settled_after);
    const std::vector<FakePieMenus::Selection> answer = {{0, 1}};
    bool chose = false;  // the settling may highlight entry 0 before it chooses it
    for (const FakePieMenus::Selection& s : pies_.selections()) chose = chose || s == answer[0];
    EXPECT_EQ(chose, c.answered) << c.settled_after;
    bool spoken = false;
    for (const std::string& line : SpokenTexts()) spoken = spoken || line.find("interactions") != std::string::npos;
    EXPECT_EQ(spoken, !c.answered) << c.settled_after;
    // Back to the live view, ticked twice so the menu is closed before the next case.
    w_.SetActive(scene.live);
    tick_at(t + 5000);
    tick_at(t + 5400);
    t += 10000;
  }
  // Drops the test clock for the cases that follow.
  ClearClockForTests();
}

TEST_F(SimData, AFamilyPickerEntryCarriesTheStoresNames) {
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  const uint32_t family = w_.NewWindow("cPickFamilyItem", screen);
  w_.SetRect(family, {10, 10, 200, 60});
  // The family name sits at 528; member pointers at 480, 484 and 496, and each member keeps its
  // neighbour id at 480.
  w_.SetString(family, 528, "Goth");
  const uint32_t mortimer = w_.NewWindow("cPickFamilyItemMember", family);
  const uint32_t hidden = w_.NewWindow("cPickFamilyItemMember", family);
  const uint32_t bella = w_.NewWindow("cPickFamilyItemMember", family);
  w_.SetShown(hidden, false);
  w_.SetRect(mortimer, {10, 70, 40, 100});
  w_.SetRect(bella, {50, 70, 80, 100});
  w_.SetU32(mortimer, 480, 11);
  w_.SetU32(hidden, 480, 12);
  w_.SetU32(bella, 480, 13);
  w_.SetU32(family, 480, mortimer);
  w_.SetU32(family, 484, hidden);
  w_.SetU32(family, 496, bella);
  sims_.Sim(11).name = "Mortimer";
  sims_.Sim(11).bio = "A man of letters";
  sims_.Sim(11).data[7] = 800;
  sims_.Sim(13).name = "Bella";
  sims_.Sim(13).data[2] = 1000;
  Check();
  const std::vector<uint32_t> members = {mortimer, bella};
  // The hidden member is left out of both the windows and the ids, so ids 11 and 13 remain.
  EXPECT_EQ(FamilyMembersOf(family), members);
  const std::vector<int32_t> ids = {11, 13};
  EXPECT_EQ(FamilyItemMemberIds(family), ids);
  EXPECT_EQ(FamilyItemName(family), "Goth");
  const ScreenModel model = CollectWindowItems(screen);
  std::string entry_line;
  for (const ScreenGroup& g : model.groups)
    for (const ScreenItem& item : g.items)
      if (item.kind == kItemFamily) entry_line = DescribeItem(item);
  EXPECT_NE(entry_line.find("Goth"), std::string::npos) << entry_line;
  EXPECT_NE(entry_line.find("Mortimer"), std::string::npos) << entry_line;
  EXPECT_NE(entry_line.find("Bella"), std::string::npos) << entry_line;
  // What the member items are described from.
  PersonalityTraits traits;
  ASSERT_TRUE(ReadPersonalityTraits(11, traits));
  EXPECT_EQ(traits.values[0], 8);
  ASSERT_TRUE(ReadPersonalityTraits(13, traits));
  EXPECT_EQ(traits.values[4], 10);
  EXPECT_EQ(NeighborBioText(11), "A man of letters");

  // Only a selected entry lays out its shown members, each named by its id.
  for (const ScreenGroup& g : model.groups)
    for (const ScreenItem& item : g.items) EXPECT_NE(item.kind, kItemFamilyMember) << "entry not selected";
  w_.SetSelected(family, true);
  struct Member {
    uint32_t window;
    int32_t id;
    const char* starts;
    const char* carries;
  } expected[] = {{mortimer, 11, "Mortimer", "A man of letters"}, {bella, 13, "Bella", "10"}};
  std::vector<ScreenItem> walked;
  for (const ScreenGroup& g : CollectWindowItems(screen).groups)
    for (const ScreenItem& item : g.items)
      if (item.kind == kItemFamilyMember) walked.push_back(item);
  ASSERT_EQ(walked.size(), 2u);
  for (size_t i = 0; i < walked.size(); ++i) {
    const ScreenItem& item = walked[i];
    const Member& m = expected[i];
    EXPECT_EQ(item.window, m.window) << m.starts;
    EXPECT_EQ(item.index, m.id) << m.starts;
    EXPECT_EQ(item.group, static_cast<uint32_t>(kGroupFamilyMembers)) << m.starts;
    const std::string line = DescribeItem(item);
    EXPECT_EQ(line.rfind(m.starts, 0), 0u) << line;
    EXPECT_NE(line.find(m.carries), std::string::npos) << line;
  }
}

}  // namespace sim_cases
