/*
 * Only the review lists are reset; TickUi does nothing and IsLiveView always returns false.
 */
#include "mod/screens/navigator.h"

#include "mod/core/speech/review_lists.h"

void ResetUiState() { ClearReviewLists(); }
void TickUi() {}
bool IsLiveView() { return false; }
