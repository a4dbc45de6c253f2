// Removing the mod from the game folder as the profile describes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/src/core/install/game_profile.h"

// One text per thing restored or removed, in this order: the replaced game file
// (when the profile has one), each deleted loader file, each deleted mod folder
// ("Kestrune/"). Empty when nothing was found to remove. What cannot be removed
// stays and is left out; a loader file without the profile's loader marker is
// another product's and stays too. Once ours is gone, a file that an install kept
// in its place (its name with kKeptSuffix) goes back.
std::vector<std::string> UninstallMod(const GameProfile& profile, const std::filesystem::path& game_folder);
