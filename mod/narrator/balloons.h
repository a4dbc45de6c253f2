// Balloons over Sims and objects put into words, with the social filter and the
// repeat hold-backs. Until the balloon wording lands these say nothing.
#pragma once

#include "mod/game/objects/household.h"
#include "mod/narrator/event_capture.h"

// One captured balloon, with the household fetched for this tick.
void NarrateBalloon(const BalloonEvent& event, const HouseholdIds& household);
// The relationship lines held back; last in every tick on a lot.
void FlushDelayedLines();
