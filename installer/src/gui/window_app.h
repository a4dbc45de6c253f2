// The installer's window (built in the next step of the installer).
#pragma once

#include "installer/src/core/install/game_profile.h"

// Runs the window application until its last window closes; the exit code of
// its main loop.
int RunWindowApp(const GameProfile& profile, const EmbeddedRelease& release);
