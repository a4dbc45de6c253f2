#include "mod/narrator/sim_events.h"

void NarratorEventsTick() {}
void ResetSimEvents() {}
