/*
 * Each tick, decides which lot the narrator speaks for, resets its memory when the lot changes,
 * and narrates the queued events. DecideLot works only on LotInputs and TripState. An away screen
 * means no lot, and right after a trip is chosen the lot just left is also held at no lot. A
 * changed fingerprint with most snapshot objects still in place counts as the same lot. TakeUpLot
 * carries out the decision. The event queues are drained every tick, even off a lot.
 */
#include "mod/narrator/narrator_tick.h"

#include <cstdint>

#include "mod/core/clock.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/objects/household.h"
#include "mod/game/objects/objects.h"
#include "mod/narrator/balloons.h"
#include "mod/narrator/event_capture.h"
#include "mod/narrator/lot_events.h"
#include "mod/narrator/narrator_output.h"
#include "mod/narrator/narrator_services.h"
#include "mod/narrator/sim_events.h"
#include "mod/screens/windows/game_windows.h"
#include "mod/screens/travel/travel_screens.h"

namespace {

// A destination chosen longer ago than this is no longer where the family went.
constexpr uint64_t kDestinationFreshMs = 180000;
// The snapshot holds at most this many non-person objects.
constexpr size_t kSnapshotPairs = 20;
// The repeat memories are pruned only when they hold more than this together.
constexpr size_t kPruneAbove = 500;
constexpr uint64_t kSaidLinesKeepMs = 60000;
constexpr uint64_t kBalloonTreesKeepMs = 30000;

// When one of these windows is on top, the family is away and on a trip.
const char* const kTripScreens[] = {"cWinDowntown", "cWinVacation", "cWinStudiotown", "cWinMagicland"};
constexpr const char* kNeighborhoodScreen = "cWinNeighborhood";

// Outlives ResetNarrator; only ClearTripState clears it.
TripState g_trip;
std::vector<std::pair<uint32_t, int32_t>> g_lot_snapshot;

// The queues are taken into these and they are emptied after each tick, so the
// storage passes back and forth and a quiet tick allocates nothing.
struct TakenEvents {
  std::vector<BalloonEvent> balloons;
  std::vector<ObjectGoneEvent> gone;
  std::vector<SoundEvent> sounds;
  void Clear() {
    balloons.clear();
    gone.clear();
    sounds.clear();
  }
};
// Drained from the queues each tick and cleared afterwards; the vectors keep their capacity.
TakenEvents g_taken;

void* AsPointer(uint32_t identity) { return reinterpret_cast<void*>(static_cast<uintptr_t>(identity)); }

bool DestinationFresh(const TripState& trip, uint64_t now) {
  return !trip.travel_destination.empty() && now - trip.destination_time < kDestinationFreshMs;
}

template <class Map>
void DropOlderThan(Map& map, uint64_t now, uint64_t keep_ms) {
  // erase returns the next iterator, which keeps the loop valid while it removes entries.
  for (auto it = map.begin(); it != map.end();) {
    if (now - it->second > keep_ms)
      it = map.erase(it);
    else
      ++it;
  }
}

// For example, 480 said lines and 30 trees make 510, which is over 500, so lines older than 60 s
// and trees older than 30 s are dropped.
void PruneRepeatMemories(NarratorState& state, uint64_t now) {
  if (state.said_lines.size() + state.balloon_trees.size() <= kPruneAbove) return;
  DropOlderThan(state.said_lines, now, kSaidLinesKeepMs);
  DropOlderThan(state.balloon_trees, now, kBalloonTreesKeepMs);
}

void TakeUpLot(const LotDecision& decision, uint64_t now) {
  NarratorState& state = Narration();
  // For the same lot only the identity is updated; the memory and the snapshot are kept.
  if (decision.change == LotChange::kSameLot) {
    LogVerbose("narrator: lot identity %p -> %p, same objects: same lot", AsPointer(state.lot),
               AsPointer(decision.identity));
    state.lot = decision.identity;
    return;
  }
  if (decision.lot_to_lot) SetOnTrip(false);
  // The reset replaces the whole state, so lot and lot_time must be set after it. The arrival line
  // then goes through a fresh pace.
  ResetNarrator();
  state.lot = decision.identity;
  state.lot_time = now;
  if (decision.identity == 0) {
    // With no snapshot, IsSameLotAsSnapshot returns false.
    g_lot_snapshot.clear();
  } else {
    if (decision.arrival == ArrivalKind::kArrived)
      Narrate(FormatString(ModText(kMsgArrived2), decision.destination), true);
    else if (decision.arrival == ArrivalKind::kBackHome)
      Narrate(ModText(kMsgBackHome), true);
    g_lot_snapshot = SnapshotLotObjects();
  }
  LogVerbose("narrator: lot %p", AsPointer(decision.identity));
}

}  // namespace

// For example, after a trip is chosen 10 s ago, the home fingerprint comes back equal to
// previous_lot, so the candidate becomes 0 and the lot is left. same_lot is called only when both
// lots are nonzero.
LotDecision DecideLot(const LotInputs& in, bool (*same_lot)(), TripState& trip) {
  uint32_t candidate = 0;
  if (in.away) {
    trip.passed_travel_screen = 1;
  } else {
    candidate = in.fingerprint;
    // Back on the lot just left, with a trip chosen: the game has not loaded the
    // destination yet. A trip chosen long ago was not taken: the lot is home again.
    if (candidate != 0 && trip.passed_travel_screen != 0 && candidate == trip.previous_lot &&
        DestinationFresh(trip, in.now))
      candidate = 0;
  }

  LotDecision decision;
  decision.identity = in.current;
  if (candidate == in.current) return decision;
  decision.identity = candidate;
  if (candidate != 0 && in.current != 0 && same_lot()) {
    decision.change = LotChange::kSameLot;
    return decision;
  }
  decision.change = LotChange::kNewLot;
  decision.lot_to_lot = candidate != 0 && in.current != 0;
  if (candidate == 0) return decision;

  // A fresh destination gives the arrival line. With no travel screen passed and a different
  // earlier lot, the family is back home.
  if (DestinationFresh(trip, in.now)) {
    decision.arrival = ArrivalKind::kArrived;
    decision.destination = std::move(trip.travel_destination);
  } else if (trip.passed_travel_screen == 0 && trip.previous_lot != 0 && trip.previous_lot != candidate) {
    decision.arrival = ArrivalKind::kBackHome;
  }
  // The trip record is used up on any new nonzero lot.
  trip.travel_destination.clear();
  trip.previous_lot = candidate;
  trip.passed_travel_screen = 0;
  return decision;
}

void NarratorTick() {
  const uint64_t now = NowMs();
  LotInputs in;
  in.away = IsAwayScreen();
  in.fingerprint = in.away ? 0 : LotObjectsFingerprint();
  in.current = Narration().lot;
  in.now = now;
  const LotDecision decision = DecideLot(in, &IsSameLotAsSnapshot, g_trip);
  // The lot is settled before the events are taken, so they are worded against the right memory.
  if (decision.change != LotChange::kNone) TakeUpLot(decision, now);

  // Taken on every tick, on a lot or not, so that nothing piles up; what a detour
  // queues while the events below are worded waits for the next tick.
  TakeBalloonEvents(g_taken.balloons);
  TakeObjectGoneEvents(g_taken.gone);
  TakeSoundEvents(g_taken.sounds);
  NarratorState& state = Narration();
  if (state.lot != 0) {
    PruneRepeatMemories(state, now);
    const HouseholdIds household = FamilyMemberIds();
    NarrateBalloons(g_taken.balloons, household);
    for (const ObjectGoneEvent& event : g_taken.gone) NarrateObjectGone(event);
    for (const SoundEvent& event : g_taken.sounds) NarrateSound(event);
    NarrateVisitors(household);
    NarrateBills();
    NarratorEventsTick();
    FlushDelayedLines();
    // Comes last, so the held-back count follows this tick's own lines.
    SayHeldBackCount();
  }
  g_taken.Clear();
}

void ResetNarrator() {
  {
    NarratorState fresh;
    // The old state is destroyed at the end of this block.
    std::swap(Narration(), fresh);
  }
  // Whatever waits was caught for the lot being left.
  TakeBalloonEvents(g_taken.balloons);
  TakeObjectGoneEvents(g_taken.gone);
  TakeSoundEvents(g_taken.sounds);
  g_taken.Clear();
  ForgetBalloonQueueReads();
  ResetSimEvents();
}

void NoteTravelDestination(const std::string& text) {
  g_trip.travel_destination = text;
  g_trip.destination_time = NowMs();
}

std::vector<std::pair<uint32_t, int32_t>> SnapshotLotObjects() {
  std::vector<std::pair<uint32_t, int32_t>> pairs;
  for (const ObjectInfo& info : ListLotObjects()) {
    // Takes the first 20 non-person objects in list order.
    if (pairs.size() == kSnapshotPairs) break;
    if (!info.is_person) pairs.emplace_back(info.object, info.id);
  }
  return pairs;
}

bool IsSameLotAsSnapshot() {
  size_t standing = 0;
  for (const auto& [object, id] : g_lot_snapshot) {
    ObjectInfo info;
    if (ReadObjectInfo(object, info) && info.id == id) ++standing;
  }
  // The check needs more than half. With 20 pairs, 11 still in place gives 22 > 20, so it is the
  // same lot; 10 in place does not.
  return !g_lot_snapshot.empty() && 2 * standing > g_lot_snapshot.size();
}

bool IsAwayScreen() {
  const uint32_t screen = TopWindow();
  for (const char* trip : kTripScreens) {
    if (IsA(screen, trip)) {
      SetOnTrip(true);
      return true;
    }
  }
  if (IsA(screen, kNeighborhoodScreen)) {
    // The neighbourhood view counts as away, but as a trip only when a travel screen is found for
    // it.
    SetOnTrip(TravelScreenOf(screen) != 0);
    return true;
  }
  return false;
}

const TripState& CurrentTrip() { return g_trip; }

void ClearTripState() {
  g_trip = TripState{};
  g_lot_snapshot.clear();
  SetOnTrip(false);
}
