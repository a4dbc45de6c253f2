// Page turns of the game's paged lists (the narrow tall arrows beside a list) and
// the buy catalogue's room filter, whose walk turns pages by itself.
#pragma once

#include <cstdint>

#include "mod/screens/screen_model.h"

struct CatalogRoomFilterRow {
  int32_t room_mask;
  int32_t message_id;
};
constexpr int kCatalogRoomFilterCount = 8;
extern const CatalogRoomFilterRow CatalogRoomFilter[kCatalogRoomFilterCount];

// 0: no filter. Outside the navigator's model: it stays set across screens.
int32_t RoomFilterIndex();
bool RoomFilterOn();
void SetRoomFilterIndex(int32_t index);

// The enabled page arrow of the group on the delta's side; 0 for none.
uint32_t FindPageButton(const ScreenGroup& group, int32_t direction);
void TurnPage(const ScreenGroup& group, uint32_t arrow, int32_t direction, bool by_room_filter);
void ProductFilterTick();
void CycleCatalogRoomFilter();
bool ProductMatchesRoomFilter(const ScreenItem& item);
// MoveInGroup's step while the room filter is on and a product has the focus.
void FilteredProductStep(int32_t delta);
