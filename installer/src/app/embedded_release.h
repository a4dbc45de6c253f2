// The release carried inside the installer program.
#pragma once

#include "installer/src/core/install/game_profile.h"

// The release's ZIP bytes from the program's own resource and its version text;
// no bytes when the resource is missing.
EmbeddedRelease LoadEmbeddedRelease();

constexpr int kReleaseZipResource = 101;
