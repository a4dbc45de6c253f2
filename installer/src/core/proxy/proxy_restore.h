// Putting the game's own file back when the mod's build replaced it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "installer/src/core/install/game_profile.h"

// The one line for the uninstall list about the replaced file, or nothing when
// there was nothing to do. The kept file is never deleted while it may be the
// only copy of the game's file.
std::optional<std::string> RestoreProxyFile(const ProxySpec& proxy, const std::filesystem::path& game_folder);
