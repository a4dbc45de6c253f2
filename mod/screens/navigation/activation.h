// Enter on the focused item, Left and Right on a value, and the follow-up of a
// press once the game has redrawn it.
#pragma once

#include <cstdint>
#include <vector>

#include "mod/screens/screen_model.h"

void ActivateFocused();
// True when the focused item took the change (else the caller moves the focus).
bool ChangeFocusedValue(int32_t delta);
// On every tick: says what a press changed, 120 ms after it.
void FollowUpPress();
// A check box's or button's selected state.
bool PressState(const ScreenItem& item);
// Every label of the model, in model order, with its text.
std::vector<PressedLabel> SnapshotLabels();
// Speaks each label whose text changed; true when something was spoken.
bool SpeakChangedLabels(const std::vector<PressedLabel>& snapshot);
// After a build panel press: the focus goes to the panel's group; true when it moved.
bool FocusBuildPanelGroup();
