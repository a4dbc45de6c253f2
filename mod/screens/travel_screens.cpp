/*
 * Reads a lot button's lot id from game memory; every other travel-screen query answers zero,
 * empty or false, so no window counts as a travel screen.
 */
#include "mod/screens/travel_screens.h"

#include "mod/core/game_access/game_memory.h"

namespace {

// Byte offset of the lot id field within a lot button.
constexpr uint32_t kLotButtonLotId = 544;

}  // namespace

int32_t LotButtonLotId(uint32_t lot_button) { return ReadIntOr(lot_button + kLotButtonLotId, -1); }

uint32_t TravelScreenOf(uint32_t) { return 0; }

std::vector<LotTabPair> LotButtonsLeftToRight(uint32_t) { return {}; }

uint32_t TravelFilterMask(uint32_t) { return 0; }

uint32_t LotButtonKindMask(uint32_t) { return 0; }

bool IsLotInUse(int32_t) { return false; }
