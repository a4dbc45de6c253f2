// The neighbourhood's travel screens and their lot buttons: which window is a
// travel screen, its filter tabs with the lot kinds each stands for, the current
// filter, a lot button's fields, the game's lot states and the lot card's text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/screens/screen_records.h"

// One travel screen class and where its tabs and filter lie in the screen window.
struct TravelScreenRow {
  const char* class_name;
  uint32_t tab_array_offset;  // an array of tab_count pointers to the tab buttons
  uint32_t tab_count;
  uint32_t filter_offset;     // the int holding the current filter mask
  const uint32_t* tab_masks;  // tab_count masks, in tab array order
  uint32_t all_lots_listed;   // 1: every lot counts as listed; 0: only lots in use
};

constexpr int kTravelScreenRowCount = 4;
extern const TravelScreenRow TravelScreenTable[kTravelScreenRowCount];

// A window without a row: its filter int, and the masks of its first seven tabs
// from the left.
constexpr uint32_t kDefaultFilterOffset = 492;
constexpr int kDefaultTabMaskCount = 7;
extern const uint32_t kDefaultTabMasks[kDefaultTabMaskCount];

// The lot-state array is refused beyond this size (1000 pairs of id and state).
constexpr uint32_t kMaxLotStateBytes = 8000;
// The game's lot state of a lot in use.
constexpr int32_t kLotStateInUse = 2;


// The first row, in table order, whose class the window is; null otherwise.
const TravelScreenRow* FindTravelScreenRow(uint32_t window);
bool IsStudiotown(uint32_t window);
// The travel screen holding the window (the window itself included), looking at
// no more than 12 windows; 0 for none. A neighbourhood window ends the climb.
uint32_t TravelScreenOf(uint32_t window);
// The screen's filter tabs in tab order (a row's screen) or left to right (any
// other window, whose tab row is searched for among at most 500 windows).
std::vector<LotTabPair> LotButtonsLeftToRight(uint32_t screen);
// The current filter mask; 0 for a null window or a failed read.
uint32_t TravelFilterMask(uint32_t screen);

// A lot button's fields: its name (UTF-8), its kind bits (0 on a failed read) and
// its lot id in the lot-state array (-1 on a failed read).
std::string LotButtonName(uint32_t lot_button);
uint32_t LotButtonKindMask(uint32_t lot_button);
int32_t LotButtonLotId(uint32_t lot_button);

// The first pair of the lot-state array with this lot id decides; no pair, or an
// array that cannot be read or is implausible: not in use, state 0.
bool IsLotInUse(int32_t lot_id);
int32_t LotStateOf(int32_t lot_id);
// The same walk one pair at a time, never copying the array whole (tests and the
// fallback when the whole copy faults).
int32_t LotStateOfPairByPair(int32_t lot_id);
// Whether the screen lists the lot: every lot on a screen whose row says so, else
// only lots in use.
bool IsLotListed(uint32_t screen, int32_t lot_id);

// The lot card's text as the game lays it out for the lot button, UTF-8; empty on
// any failure.
std::string LotCardText(uint32_t lot_button);
