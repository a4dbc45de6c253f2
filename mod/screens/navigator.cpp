#include "mod/screens/navigator.h"

#include "mod/core/review_lists.h"

void ResetUiState() { ClearReviewLists(); }
void TickUi() {}
