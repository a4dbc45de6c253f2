// Conflict checks that a profile row may name: both look for another mod loader
// (BepInEx, MelonLoader) in the game folder and never change anything. No row of
// this build names either.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every file at or under the path whose extension is "dll" in any case, depth
// first in listing order. Links are not entered (a loop of links would otherwise
// recurse without end); a link named *.dll is listed like a file.
std::vector<std::filesystem::path> FindDllFilesRecursive(const std::filesystem::path& path);

// For a mod that is a BepInEx 5 plugin: its own plugin folder, which the check
// passes over, and the closing paragraph of the refusal.
constexpr std::string_view kPluginCheckOwnFolder = "KestrunePlugin";
constexpr std::string_view kPluginCheckClosing =
    "Move the other mod's files out of the game folder first (the BepInEx folder, winhttp.dll, doorstop_config.ini "
    "and any Tolk or nvdaControllerClient DLLs it added), then run this installer again.";
std::optional<std::string> OtherPluginConflicts(const std::filesystem::path& game_folder);

// For a mod that needs BepInEx 6.
constexpr std::string_view kLoaderCheckClosing =
    "Move that loader's files out of the game folder first, then run this installer again.";
std::optional<std::string> OtherLoaderConflicts(const std::filesystem::path& game_folder);
