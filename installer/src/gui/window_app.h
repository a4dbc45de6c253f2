// The installer's window application (wxWidgets).
#pragma once

#include "installer/src/core/install/game_profile.h"

// Runs the window application until its last window closes; the exit code of
// its main loop.
int RunWindowApp(const GameProfile& profile, const EmbeddedRelease& release);
