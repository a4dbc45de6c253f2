/*
 * Empty bodies: no press happens and ChangeFocusedValue always answers false.
 */
#include "mod/screens/activation.h"

void FollowUpPress() {}
void ActivateFocused() {}
bool ChangeFocusedValue(int32_t) { return false; }
