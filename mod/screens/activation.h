// Enter on the focused item, Left and Right on a value, and the follow-up of a
// press once the game has redrawn. Interim: nothing is pressed or followed up.
#pragma once

#include <cstdint>

void FollowUpPress();
void ActivateFocused();
// True when the focused item took the change (else the caller moves the focus).
bool ChangeFocusedValue(int32_t delta);
