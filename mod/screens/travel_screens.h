// The neighbourhood's travel screens and their lot buttons.
#pragma once

#include <cstdint>
#include <vector>

// One filter tab of a travel screen and the lot kinds it stands for.
struct LotTabPair {
  uint32_t tab = 0;
  uint32_t mask = 0;
};

// The lot's id in the game's lot-state array; -1 on a failed read.
int32_t LotButtonLotId(uint32_t lot_button);

// Not built yet: no window is a travel screen, and none has tabs.
uint32_t TravelScreenOf(uint32_t window);
std::vector<LotTabPair> LotButtonsLeftToRight(uint32_t screen);

// Not built yet: no filter, no kinds, no lot in use.
uint32_t TravelFilterMask(uint32_t screen);
uint32_t LotButtonKindMask(uint32_t lot_button);
bool IsLotInUse(int32_t lot_id);
