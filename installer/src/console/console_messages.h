// The console dialogue's texts; "{}" is filled in by FillIn.
#pragma once

#include <string_view>

// The profile's display name fills the placeholder.
constexpr std::string_view kMsgConsoleTitle = "=== {} Brenmoor ===";
constexpr std::string_view kMsgContainsVersion = "This installer contains mod version {}.";
constexpr std::string_view kMsgNoReleaseInside =
    "This installer carries no release of the mod: start it without --cli to download one.";
constexpr std::string_view kMsgDetectedFolder = "Detected game directory: {}";
// The capital Y marks the default: any answer but n or no, an empty line included, accepts the
// detected folder.
constexpr std::string_view kMsgUseThisPath = "Use this path? (Y/n): ";
// Only "b" in either case opens the picker; any other answer is read as a path.
constexpr std::string_view kMsgBrowseOrTypeFolder = "Press B to browse for the game directory, or type the path: ";
constexpr std::string_view kMsgFolderPickerTitle = "Select {} game directory";
constexpr std::string_view kMsgBrowseCancelled = "Browse cancelled.";
constexpr std::string_view kMsgNotAValidInstall = "Error: Selected directory does not appear to be a valid {} install.";
constexpr std::string_view kMsgInvalidGameFolder = "Error: Invalid game directory.";
constexpr std::string_view kMsgNotInstalled = "Mod is not currently installed.";
constexpr std::string_view kMsgInstalledVersion = "Mod is installed (version: {}).";
// Shown in kMsgInstalledVersion when the mod library exists but no version can be read.
constexpr std::string_view kMsgUnknownVersion = "unknown";
constexpr std::string_view kMsgOptionsFor = "Options for {}:";
constexpr std::string_view kMsgOptionInstall = "  1. Install / Update to version {} (included)";
constexpr std::string_view kMsgOptionZip = "  2. Install from local zip file";
constexpr std::string_view kMsgOptionUninstall = "  3. Uninstall";
constexpr std::string_view kMsgOptionExit = "  4. Exit";
// Answers are compared after trimming and lowering, so "1" matches while "01" or "1." give
// kMsgInvalidOption.
constexpr std::string_view kMsgChooseOption = "Choose an option (1-4): ";
constexpr std::string_view kMsgInvalidOption = "Invalid option.";
constexpr std::string_view kMsgError = "Error: {}";
// The capital N marks the default: only y or yes reinstalls; the placeholder is empty when the
// version file cannot be read.
constexpr std::string_view kMsgReinstallQuestion = "Version {} is already installed. Reinstall anyway? (y/N): ";
constexpr std::string_view kMsgInstalledFiles = "Installed {} files.";
constexpr std::string_view kMsgSaveVersionFailed = "Warning: Failed to save version: {}";
constexpr std::string_view kMsgInstalledHeading = "Successfully installed version {}.";
constexpr std::string_view kMsgBrowseOrTypeZip = "Press B to browse for the zip file, or type the path: ";
constexpr std::string_view kMsgZipPickerTitle = "Select mod zip file";
// The name the ZIP picker shows for its single *.zip filter.
constexpr std::string_view kMsgZipFilterName = "Zip files";
constexpr std::string_view kMsgFileNotFound = "Error: File not found.";
// The first placeholder takes the count of installed files, the second the ZIP's file name without
// its folder.
constexpr std::string_view kMsgInstalledFromZip = "Installed {} files from {}.";
// As with reinstalling, only y or yes goes ahead.
constexpr std::string_view kMsgUninstallQuestion = "Remove the {} Kestrune files? (y/N): ";
constexpr std::string_view kMsgNothingToRemove = "No mod files found to remove.";
constexpr std::string_view kMsgRemoved = "Removed: {}";
constexpr std::string_view kMsgUninstallComplete = "Uninstall complete.";
