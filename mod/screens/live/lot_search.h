// Finding a thing of the lot by typing part of its name (Control+F on the live
// view): the typed text, the search over the lot's things and the way back to the
// lists and the focus the search started from.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/screen_model.h"

// Outside the navigator's model: the UI reset leaves a running search alone.
struct LotSearchState {
  bool active = false;
  std::string text;  // UTF-8
  bool results_shown = false;
  uint8_t lead_byte = 0;  // first byte of a double-byte character, waiting for its second
  FocusIdentity saved_focus{};
  int32_t saved_selection = 0;
  int32_t saved_kind = 0;
};
const LotSearchState& LotSearch();

void StartLotSearch();
bool IsLotSearchActive();
// character: the code of a character message, in the game's code page.
void TypeIntoSearch(uint32_t character);
void SearchBackspace();
void SearchStep(int32_t delta);
void SearchJumpToEnd(bool to_end);
void OpenSearchResult(bool walk);
void CancelLotSearch();
void EndLotSearch();
void RunLotSearch();
void RestoreFocusAfterSearch();
// Every field back to its initial value (tests, and a fresh load).
void ResetLotSearch();
