#include "mod/screens/activation.h"

void FollowUpPress() {}
void ActivateFocused() {}
void ChangeFocusedValue(int32_t) {}
