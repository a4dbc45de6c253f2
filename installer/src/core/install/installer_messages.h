// The installer core's sentences for the user. "{}" stands for a value, filled in
// left to right by FillIn.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Installed-version file.
constexpr std::string_view kMsgCreateDirectoryFailed = "Failed to create directory: {}";
constexpr std::string_view kMsgWriteVersionFailed = "Failed to write version: {}";

// Reading a file for a marker.
constexpr std::string_view kMsgReadFailed = "Failed to read {}: {}";

// Uninstall: putting the game's own file back.
constexpr std::string_view kMsgOriginalRestored = "{} (original restored)";
constexpr std::string_view kMsgNotRestored = "{} NOT restored ({}; close the game and uninstall again)";
// Uninstall: another product's loader file, kept by the install, back in place.
constexpr std::string_view kMsgEarlierRestored = "{} (the earlier one restored)";
constexpr std::string_view kMsgNotRestoredKeptMissing =
    "{} NOT restored ({} is missing: verify the game files in Steam)";

// Conflict checks.
constexpr std::string_view kMsgNotInstallingYet = "Not installing yet:";
constexpr std::string_view kMsgBepInEx6Installed =
    "BepInEx 6 is installed in the game's BepInEx folder (the mod needs BepInEx 5).";
constexpr std::string_view kMsgAnotherPlugin = "Another plugin is installed: {}";
constexpr std::string_view kMsgMelonLoaderInstalled =
    "MelonLoader is installed (the MelonLoader folder and version.dll).";
constexpr std::string_view kMsgBepInEx5Installed =
    "BepInEx 5 is installed in the game's BepInEx folder (the mod needs BepInEx 6).";

// The format with each "{}" replaced by the next value; a "{}" without a value
// is left as it stands.
std::string FillIn(std::string_view format, std::initializer_list<std::string_view> values);
