// The narrator's heartbeat, once per tick of the navigator: where the player is (a
// trip screen, the neighbourhood, which lot), a fresh memory and an arrival line when
// the lot changed, then the captured events and the pollers in a fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What outlives the narrator's reset: the last lot taken up and the trip towards
// the next one.
struct TripState {
  uint32_t previous_lot = 0;
  uint8_t passed_travel_screen = 1;  // a trip screen or the neighbourhood was seen since
  std::string travel_destination;
  uint64_t destination_time = 0;
};

// Where the player is, as one tick sees it.
struct LotInputs {
  bool away = false;         // a trip screen or the neighbourhood is up
  uint32_t fingerprint = 0;  // the lot's identity when not away; 0 for none
  uint32_t current = 0;      // the identity the narrator speaks for
  uint64_t now = 0;
};

enum class LotChange : uint8_t { kNone, kSameLot, kNewLot };
enum class ArrivalKind : uint8_t { kNone, kArrived, kBackHome };

struct LotDecision {
  LotChange change = LotChange::kNone;
  uint32_t identity = 0;     // in force after this tick's step
  bool lot_to_lot = false;   // straight from one lot to another: no trip any more
  ArrivalKind arrival = ArrivalKind::kNone;
  std::string destination;   // for kArrived
};

// Steps one to three of the tick: the lot in force, and whether it changed.
// same_lot is asked only when a loaded lot shows a new identity.
LotDecision DecideLot(const LotInputs& in, bool (*same_lot)(), TripState& trip);

void NarratorTick();
// A fresh memory and empty event queues; the pollers start afresh.
void ResetNarrator();
// The row the user chose on a travel screen, for the arrival line.
void NoteTravelDestination(const std::string& text);

// At most 20 (object, id) pairs of the lot's things, persons left out.
std::vector<std::pair<uint32_t, int32_t>> SnapshotLotObjects();
// More than half of the snapshot's things still stand under their ids.
bool IsSameLotAsSnapshot();
// A trip screen, or the neighbourhood (which says whether the family is on a trip).
bool IsAwayScreen();

const TripState& CurrentTrip();
// The load-time values of what outlives the reset (tests).
void ClearTripState();
