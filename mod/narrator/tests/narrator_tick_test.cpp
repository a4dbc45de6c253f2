// The narrator's tick: where the player is and when the lot changed (the decision
// step by table), then the tick over the fake game's screens, lot and events.
// Natively, with the fake speech writer, the in-memory settings file and the log
// capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_events.h"
#include "mod/core/hooks.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/lot_events.h"
#include "mod/narrator/narrator_tick.h"
#include "mod/narrator/tests/narrator_scene.h"
#include "native/fake_settings_store.h"
#include "native/fake_speech_writer.h"

namespace {

using narrator_scene::Lines;
using narrator_scene::Scene;

// kA and kA2 are two lot identities that the cases treat as one place under a new identity, kB is
// a different lot, and kT is the base clock time in ms that trip times are measured from.
constexpr uint32_t kA = 0xA001;
constexpr uint32_t kA2 = 0xA003;
constexpr uint32_t kB = 0xB001;
constexpr uint64_t kT = 1000000;

bool SameLot() { return true; }
bool OtherLot() { return false; }
// NeverAsked fails the test if it is called, so rows that pass it prove DecideLot reaches its
// answer without consulting the thing snapshot.
bool NeverAsked() {
  ADD_FAILURE() << "the snapshot was consulted";
  return false;
}

// Builds the trip state DecideLot starts from: the previous lot identity, whether the travel
// screen was passed (1) or not (0), and the chosen destination with the clock time it was chosen
// at; both of these default to none.
TripState Trip(uint32_t previous, uint8_t passed, const std::string& destination = "", uint64_t chosen = 0) {
  TripState trip;
  trip.previous_lot = previous;
  trip.passed_travel_screen = passed;
  trip.travel_destination = destination;
  trip.destination_time = chosen;
  return trip;
}

// Each row gives DecideLot one set of inputs and a trip state, then checks both the decision and
// how the trip was rewritten; for example, with the destination chosen at kT, reaching lot B at
// kT+179999 says arrived but at kT+180000 says nothing, so the arrival window is under 180,000 ms.
TEST(DecideLot, WhereThePlayerIsAndWhatIsSaidOnArrival) {
  struct Case {
    const char* what;
    TripState trip;
    LotInputs in;
    // same_lot is only called in rows that change from one lot identity to another, where the
    // snapshot decides between kSameLot and kNewLot with back-home narration.
    bool (*same_lot)();
    LotChange change;
    uint32_t identity;
    ArrivalKind arrival;
    const char* destination;
    bool lot_to_lot;
    // The _after fields are what the trip must hold afterwards; destination_kept is true only
    // while a trip is still loading on the lot just left.
    uint32_t previous_after;
    uint8_t passed_after;
    bool destination_kept;
  } cases[] = {
      {"start: the neighbourhood", Trip(0, 1), {true, 0, 0, kT}, &NeverAsked, LotChange::kNone, 0,
       ArrivalKind::kNone, "", false, 0, 1, false},
      {"then lot A", Trip(0, 1), {false, kA, 0, kT}, &NeverAsked, LotChange::kNewLot, kA, ArrivalKind::kNone, "",
       false, kA, 0, false},
      {"A to the travel screen", Trip(kA, 0), {true, 0, kA, kT}, &NeverAsked, LotChange::kNewLot, 0,
       ArrivalKind::kNone, "", false, kA, 1, false},
      {"lot B 179,999 ms after choosing it", Trip(kA, 1, "Old Town", kT), {false, kB, 0, kT + 179999}, &NeverAsked,
       LotChange::kNewLot, kB, ArrivalKind::kArrived, "Old Town", false, kB, 0, false},
      {"lot B 180,000 ms after choosing it", Trip(kA, 1, "Old Town", kT), {false, kB, 0, kT + 180000}, &NeverAsked,
       LotChange::kNewLot, kB, ArrivalKind::kNone, "", false, kB, 0, false},
      {"A to B directly", Trip(kA, 0), {false, kB, kA, kT}, &OtherLot, LotChange::kNewLot, kB,
       ArrivalKind::kBackHome, "", true, kB, 0, false},
      {"A under a new identity, same things", Trip(kA, 0), {false, kA2, kA, kT}, &SameLot, LotChange::kSameLot, kA2,
       ArrivalKind::kNone, "", false, kA, 0, false},
      {"A under a new identity, other things", Trip(kA, 0), {false, kA2, kA, kT}, &OtherLot, LotChange::kNewLot,
       kA2, ArrivalKind::kBackHome, "", true, kA2, 0, false},
      {"unchanged", Trip(kA, 0), {false, kA, kA, kT}, &NeverAsked, LotChange::kNone, kA, ArrivalKind::kNone, "",
       false, kA, 0, false},
      {"the lot just left while the trip loads", Trip(kA, 1, "Old Town", kT), {false, kA, 0, kT + 5000},
       &NeverAsked, LotChange::kNone, 0, ArrivalKind::kNone, "", false, kA, 1, true},
      {"the lot just left, the trip long given up", Trip(kA, 1, "Old Town", kT), {false, kA, 0, kT + 180000},
       &NeverAsked, LotChange::kNewLot, kA, ArrivalKind::kNone, "", false, kA, 0, false},
      {"home again over the neighbourhood", Trip(kA, 1), {false, kA, 0, kT}, &NeverAsked, LotChange::kNewLot, kA,
       ArrivalKind::kNone, "", false, kA, 0, false},
  };
  // Each row works on a copy, because DecideLot rewrites the trip it is given; the row's text
  // labels any failed expectation.
  for (const Case& c : cases) {
    TripState trip = c.trip;
    const LotDecision d = DecideLot(c.in, c.same_lot, trip);
    EXPECT_EQ(d.change, c.change) << c.what;
    EXPECT_EQ(d.identity, c.identity) << c.what;
    EXPECT_EQ(d.arrival, c.arrival) << c.what;
    EXPECT_EQ(d.destination, c.destination) << c.what;
    EXPECT_EQ(d.lot_to_lot, c.lot_to_lot) << c.what;
    EXPECT_EQ(trip.previous_lot, c.previous_after) << c.what;
    EXPECT_EQ(trip.passed_travel_screen, c.passed_after) << c.what;
    EXPECT_EQ(trip.travel_destination.empty(), !c.destination_kept) << c.what;
  }
}

// Every test starts with an empty in-memory settings file, a reset settings cache and no spoken
// text, so the narrator runs at its default level unless a test writes one.
class Ticks : public Scene {
 protected:
  void SetUp() override {
    Scene::SetUp();
    FakeSettingsFile().clear();
    ResetSettingsCache();
    ClearFakeSpeech();
  }
  void TearDown() override {
    FakeSettingsFile().clear();
    ClearFakeSpeech();
    Scene::TearDown();
  }
  // The assertion stops the test if the tick took up no lot identity, which the later steps depend
  // on.
  void TakeUpTheLot() {
    w_.SetActive(live_);
    Tick(30);
    ASSERT_NE(Narration().lot, 0u);
  }
};

// At level 1 the same trip runs twice, reaching the new lot 179,999 ms and then 180,000 ms after
// the downtown tick; only the first pass speaks the arrival, and both clear the destination.
TEST_F(Ticks, TheFirstLotIsSilentAndATripChosenWithinThreeMinutesIsSaidAtLevelOne) {
  FakeSettingsFile()["narrator"] = "1";
  for (uint64_t after : {179999u, 180000u}) {
    // Fresh clears the trip state and caches, so the second pass starts like the first; the clock
    // is not rewound.
    Fresh();
    ClearFakeSpeech();
    const uint32_t neighbourhood = w_.NewWindow("cWinNeighborhood", w_.root());
    w_.SetActive(neighbourhood);
    Tick(30);
    EXPECT_EQ(Narration().lot, 0u);
    TakeUpTheLot();
    EXPECT_TRUE(FakeSpokenTexts().empty()) << "neither arrived nor back home";

    w_.SetActive(w_.NewWindow("cWinDowntown", w_.root()));
    Tick(30);
    EXPECT_EQ(Narration().lot, 0u);
    EXPECT_TRUE(OnTrip());
    NoteTravelDestination("Old Town");
    // Moving the chair changes the snapshot, so the lot reached reads as another lot; it is moved
    // back at the end of the pass.
    objects_.SetPlacement(chair_, 9, 9, 1);  // another lot
    w_.SetActive(live_);
    Tick(after);
    EXPECT_NE(Narration().lot, 0u);
    EXPECT_EQ(FakeSpokenTexts(), after < 180000 ? Lines{"arrived: Old Town"} : Lines{}) << after;
    EXPECT_TRUE(CurrentTrip().travel_destination.empty());
    objects_.SetPlacement(chair_, 5, 6, 1);
  }
}

// Each pass primes OnTrip to the opposite of the expected answer, so the tick is shown to set it
// from the byte the test writes at offset 389 (0 for the travel view); neither pass takes up a
// lot.
TEST_F(Ticks, TheNeighbourhoodsTravelViewIsATrip) {
  for (bool travel : {true, false}) {
    const uint32_t neighbourhood =
        w_.NewWindowOf(w_.Class("cWinNeighborhoodUL", {"cWinNeighborhood", "cTSWin"}), w_.root());
    w_.SetU8(neighbourhood, 389, travel ? 0 : 1);
    w_.SetActive(neighbourhood);
    SetOnTrip(!travel);
    Tick(30);
    EXPECT_EQ(OnTrip(), travel);
    EXPECT_EQ(Narration().lot, 0u);
  }
}

// The snapshot holds ten things. Changing four ids keeps more than half standing, so the new
// identity is taken without resetting lot_time or sound_times. A fifth change leaves exactly half,
// which counts as another lot: the memory is cleared and "back home" is spoken.
TEST_F(Ticks, AChangedIdentityKeepsTheMemoryWhileMoreThanHalfTheThingsStand) {
  std::vector<uint32_t> things;
  for (int i = 0; i < 9; ++i) things.push_back(events_.Thing("Lamp", "Lamp", 0x80, 40 + i));
  TakeUpTheLot();
  const uint64_t taken_at = Narration().lot_time;
  // A planted sound time that shows whether the lot memory survived the identity change.
  Narration().sound_times[1] = Now();
  // Ten things in the snapshot (the chair and the nine lamps): four change their ids.
  for (int i = 0; i < 4; ++i) game_.WriteU16(things[static_cast<size_t>(i)] + 240, static_cast<uint16_t>(500 + i));
  const uint32_t before = Narration().lot;
  Tick(600);
  EXPECT_NE(Narration().lot, before) << "the new identity is taken";
  EXPECT_EQ(Narration().lot_time, taken_at) << "no reset";
  EXPECT_EQ(Narration().sound_times.size(), 1u);
  EXPECT_TRUE(FakeSpokenTexts().empty());

  game_.WriteU16(things[4] + 240, 504);
  Tick(600);
  EXPECT_EQ(Narration().lot_time, Now()) << "half the things: another lot";
  EXPECT_TRUE(Narration().sound_times.empty());
  EXPECT_EQ(FakeSpokenTexts(), Lines{"back home"});
}

// A balloon, a honk and a removal are captured while the neighbourhood screen is active. The tick
// with no lot must empty every queue, and going back to the live view must speak none of them.
TEST_F(Ticks, EventsCaughtOffALotAreDroppedUnspoken) {
  TakeUpTheLot();
  const uint32_t cy = events_.Sim(2, "Cy");
  const uint32_t bus = events_.Thing("School Bus", "School Bus", 0, 0);
  w_.SetActive(w_.NewWindow("cWinNeighborhood", w_.root()));
  Tick(30);
  // The game runs on behind the neighbourhood screen.
  events_.SetBalloons(cy, {});
  BalloonCapture capture;
  FakeBalloonOperand operand;
  operand.group = 4;
  ReadBalloonPrimitive(cy, events_.NewFrame({}), events_.NewOperand(operand), &capture);
  events_.SetBalloons(cy, {{}});
  QueueBalloon(capture);
  OnSoundEvent(events_.NewName("car_schoolbus_honk_1"), IdOf(bus));
  OnObjectRemoved(cy, events_.NewFrame({0, IdOf(chair_), 0, 0, {}}), events_.NewInstruction(0x12, 1));
  Tick(30);
  std::vector<BalloonEvent> balloons;
  TakeBalloonEvents(balloons);
  std::vector<SoundEvent> sounds;
  TakeSoundEvents(sounds);
  EXPECT_TRUE(balloons.empty() && sounds.empty()) << "taken by the tick";
  w_.SetActive(live_);
  Tick(30);
  Tick(30);
  EXPECT_TRUE(FakeSpokenTexts().empty());
}

// Pruning counts both memories together. Case one has 300 lines plus 201 trees, which is 501, so
// lines older than 60,000 ms and trees older than 30,000 ms are dropped. Case two has 300 plus
// 200, which is 500, so all of them stay.
TEST_F(Ticks, TheRepeatMemoriesArePrunedOnlyAbove500Entries) {
  TakeUpTheLot();
  struct Case {
    int old_lines, kept_lines, old_trees, kept_trees;
    size_t lines_after, trees_after;
  } cases[] = {
      {100, 200, 101, 100, 200, 100},  // 501: the old ones go
      {100, 200, 100, 100, 300, 200},  // 500: all stay
  };
  for (const Case& c : cases) {
    NarratorState& state = Narration();
    state.said_lines.clear();
    state.balloon_trees.clear();
    // next is the time the coming Tick(30) runs at, so 60,001 and 30,001 ms are just past their
    // cutoffs, while 60,000 and 30,000 are just within them.
    const uint64_t next = Now() + 30;
    for (int i = 0; i < c.old_lines; ++i) state.said_lines["old|" + std::to_string(i)] = next - 60001;
    for (int i = 0; i < c.kept_lines; ++i) state.said_lines["kept|" + std::to_string(i)] = next - 60000;
    for (int i = 0; i < c.old_trees; ++i) state.balloon_trees[{i, 1}] = next - 30001;
    for (int i = 0; i < c.kept_trees; ++i) state.balloon_trees[{i, 2}] = next - 30000;
    Tick(30);
    EXPECT_EQ(Narration().said_lines.size(), c.lines_after);
    EXPECT_EQ(Narration().balloon_trees.size(), c.trees_after);
  }
}

// The bill appears at 9,000 ms and Cy at 11,000 ms. Then, at 12,000 ms, one tick sees a removal, a
// honk and a siren played from inside the tick's own household call. That tick speaks its four
// lines in the order shown and holds the siren for the next tick.
TEST_F(Ticks, OneTickWordsItsEventsInOrderAndWhatItsOwnGameCallsCauseWaits) {
  const uint32_t bus = events_.Thing("School Bus", "School Bus", 0, 0);
  TakeUpTheLot();
  Advance(9000);
  events_.Thing("Bills", "Bills", 0, 0);
  Tick(0);  // the bill is noticed
  Advance(2000);
  const uint32_t cy = events_.Sim(2, "Cy");
  Tick(0);  // Cy is seen
  Advance(1000);

  OnObjectRemoved(cy, events_.NewFrame({0x7B, IdOf(chair_), 0, 0, {}}), events_.NewInstruction(0x8012, 1));
  OnSoundEvent(events_.NewName("car_schoolbus_honk_1"), IdOf(bus));
  const uint32_t siren = events_.NewName("car_squad_honk");
  bool fired = false;
  // The fired flag limits the siren to one play, even if the fake household call runs more than
  // once in the tick.
  sims_.DuringHouseholdCall([&] {
    if (fired) return;
    fired = true;
    PlayEventDetour(0, siren, 0);
  });
  Tick(0);
  EXPECT_TRUE(fired);
  EXPECT_EQ(FakeSpokenTexts(), (Lines{"Cy took Chair, worth $300", "the school bus is honking", "Cy arrived",
                                      "bills have come: 1 unpaid"}));
  ClearFakeSpeech();
  Tick(30);
  EXPECT_EQ(FakeSpokenTexts(), Lines{"a police car is honking"});
  // Clears the hook so that later household calls run without the siren.
  sims_.DuringHouseholdCall(nullptr);
}

}  // namespace
