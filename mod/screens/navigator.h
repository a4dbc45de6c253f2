// Screen navigator: the per-tick dispatcher and the UI state reset.
#pragma once

// Puts the state of screens, house, narrator and the review lists back to defaults.
void ResetUiState();
void TickUi();
// Whether the lot's live view is the screen showing. Until the navigator lands: false.
bool IsLiveView();
