// The window's sentences for the user; "{}" is filled in by FillIn.
#pragma once

#include <string_view>

// The frame title, filled with profile.display_name.
constexpr std::string_view kMsgFrameTitle = "{} Brenmoor";
// The first status text, shown until StartWindow's RefreshStatus replaces it.
constexpr std::string_view kMsgDetecting = "Detecting game directory...";
constexpr std::string_view kMsgGameDirectoryLabel = "Game directory:";
// The status field's accessible name, since no visible label precedes it.
constexpr std::string_view kMsgStatusName = "Status";
constexpr std::string_view kMsgLogLabel = "Log:";
constexpr std::string_view kMsgBrowseButton = "Browse...";
// Also set by StatusFor when the mod is absent, because the label otherwise keeps Update or
// Reinstall from an earlier state.
constexpr std::string_view kMsgInstallButton = "Install";
constexpr std::string_view kMsgUpdateButton = "Update";
constexpr std::string_view kMsgReinstallButton = "Reinstall";
constexpr std::string_view kMsgInstallFromFileButton = "Install from file...";
constexpr std::string_view kMsgUninstallButton = "Uninstall";
constexpr std::string_view kMsgCloseButton = "Close";

// The log line after detection or a successful Browse, filled with the folder path.
constexpr std::string_view kMsgGameDirectory = "Game directory: {}";
constexpr std::string_view kMsgNotDetected = "Could not auto-detect the {} directory.";
constexpr std::string_view kMsgContainsVersion = "This installer contains mod version {}.";

// The status when the field does not name the game, and the error box text of FieldNamesGame.
constexpr std::string_view kMsgSelectFolder = "Select the game folder to continue.";
// The status when there is no target version and the mod is absent.
constexpr std::string_view kMsgUnreachable = "Could not reach GitHub. You can still install from a file or uninstall.";
constexpr std::string_view kMsgInstalledUnreachable = "Mod installed (version {}). Could not reach GitHub for updates.";
constexpr std::string_view kMsgReadyToInstall = "Ready to install mod version {}.";
constexpr std::string_view kMsgUpToDate = "Mod is up to date (version {}).";
// Two slots: the installed version, then the target version.
constexpr std::string_view kMsgUpdateAvailable = "Update available: {} to {}.";
// Stands in for the installed version when the version file gives none.
constexpr std::string_view kMsgUnknownVersion = "unknown";

constexpr std::string_view kMsgBrowseTitle = "Select {} game directory";
constexpr std::string_view kMsgInvalidDirectory = "Invalid game directory: {}";
// Shown by Browse and by Enter in the folder field when the folder fails the game checks.
constexpr std::string_view kMsgNotTheGame = "That folder does not look like the game. Please browse again.";

// The caption for both a folder that is not the game and a missing required file.
constexpr std::string_view kMsgCannotInstall = "Cannot Install";
constexpr std::string_view kMsgCannotUninstall = "Cannot Uninstall";
constexpr std::string_view kMsgInstallingVersion = "Installing version {}...";
constexpr std::string_view kMsgInstallingStatus = "Installing...";
constexpr std::string_view kMsgError = "Error: {}";
constexpr std::string_view kMsgInstallationFailed = "Installation Failed";
constexpr std::string_view kMsgInstalledFiles = "Installed {} files.";
constexpr std::string_view kMsgWarning = "Warning: {}";
constexpr std::string_view kMsgSuccessfullyInstalled = "Successfully installed version {}.";
// Two slots: the display name, then the installed version.
constexpr std::string_view kMsgInstalledHeading = "{} Kestrune version {} installed successfully.";

constexpr std::string_view kMsgSelectZip = "Select mod zip file";
// The wx wildcard form: a description, a bar, then the pattern.
constexpr std::string_view kMsgZipWildcard = "Zip files (*.zip)|*.zip";
constexpr std::string_view kMsgInstalledFromFile = "Installed {} files from {}.";
constexpr std::string_view kMsgFromFileHeading = "{} Kestrune installed from file.";

// One entry per mod folder in the uninstall question's list.
constexpr std::string_view kMsgFolderEntry = "{}/ (folder)";
constexpr std::string_view kMsgConfirmUninstall = "Confirm Uninstall";
// Two slots: the display name, then the newline-joined list of files and folders.
constexpr std::string_view kMsgUninstallQuestion = "Remove the {} Kestrune?\n\nThis deletes from the game folder:\n{}";
constexpr std::string_view kMsgNothingToRemove = "No mod files found to remove.";
constexpr std::string_view kMsgRemoved = "Removed: {}";
constexpr std::string_view kMsgUninstallDone = "Uninstall complete.";
constexpr std::string_view kMsgUninstallComplete = "Uninstall Complete";
constexpr std::string_view kMsgUninstalled = "The {} Kestrune has been uninstalled.";

constexpr std::string_view kMsgCompleteTitle = "Installation Complete";
// The label above the read-only notes in the completion dialog.
constexpr std::string_view kMsgNotesLabel = "Installation notes, read before playing:";

constexpr std::string_view kMsgStartFailed = "Failed to start application";
constexpr std::string_view kMsgExitedWithCode = "Application exited with code: {}";
