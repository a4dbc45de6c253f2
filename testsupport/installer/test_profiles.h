// Profile rows that only the installer's tests use, each differing from this
// build's row where a test needs it.
#pragma once

#include <string_view>

#include "installer/src/core/install/game_profile.h"

// The game's files live in Game/Bin under the folder the user picks.
extern const GameProfile kSubfolderTestProfile;
// Two marker files: Sims.exe or Launcher.exe.
extern const GameProfile kTwoMarkerTestProfile;
// The mod replaces the game's binkw32.dll, keeping the game's as binkw32_game.dll.
constexpr std::string_view kTestProxyMarker = "KESTRUNE-PROXY-BUILD";
extern const GameProfile kProxyTestProfile;
// This build's row naming a repository of releases, for the online path.
constexpr std::string_view kTestReleaseRepo = "kestrune-test/kestrune";
extern const GameProfile kOnlineTestProfile;
