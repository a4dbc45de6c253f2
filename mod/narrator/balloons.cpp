#include "mod/narrator/balloons.h"

void NarrateBalloon(const BalloonEvent&, const HouseholdIds&) {}
void FlushDelayedLines() {}
