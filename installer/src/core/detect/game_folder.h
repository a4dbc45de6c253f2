// Finding the game folder through Steam, and the file questions the front ends
// ask about a folder. Nothing here reports an error: what cannot be read is
// passed over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/core/install/game_profile.h"

// The game folder in the first Steam library or root that holds the game.
std::optional<std::filesystem::path> DetectGameFolder(const GameProfile& profile);

// The same over given Steam roots (UTF-8). For each root in order: the libraries
// its steamapps/libraryfolders.vdf lists, in the file's order, then the root's own
// steamapps/common.
std::optional<std::filesystem::path> DetectGameFolderIn(const GameProfile& profile,
                                                       const std::vector<std::string>& roots);

// The folder when the profile's markers are in it, else its game_subfolder when
// they are there; the result is the folder to use from then on.
std::optional<std::filesystem::path> ValidateGameFolder(const GameProfile& profile,
                                                       const std::filesystem::path& folder);

// True when at least one of the relative paths exists under the folder; false for
// an empty list.
bool MarkersPresent(const ConstList<std::string_view>& markers, const std::filesystem::path& folder);

bool GameFileExists(std::string_view relative_path, const std::filesystem::path& game_folder);

// The message of the first required file that is missing; nothing when all exist.
std::optional<std::string> FirstMissingRequired(const ConstList<RequiredFile>& required,
                                                const std::filesystem::path& game_folder);
