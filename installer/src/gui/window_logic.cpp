/*
 * Implements the installer window's behaviour against the WindowUi function table, so none of it
 * touches wx. StartWindow disables the action buttons, creates the shared ReleaseState and detects
 * the folder. It then either logs the embedded release or fetches the release list, and ends with
 * RefreshStatus. Every handler that writes or deletes re-reads the folder field and checks the
 * profile's marker files first. After changing the game folder it calls RefreshStatus, which sets
 * the buttons and status sentence from StatusFor. The online install gets its own callback table,
 * whose context is the InstallerWindow itself.
 */
#include "installer/src/gui/window_logic.h"

#include "installer/src/console/console_flow.h"
#include "installer/src/core/detect/game_folder.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installed_version.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/mod_version.h"
#include "installer/src/core/install/uninstall.h"
#include "installer/src/core/install/zip_install.h"
#include "installer/src/gui/window_messages.h"

namespace fs = std::filesystem;

namespace {

// Copies a string_view message into a std::string for the callbacks that take const std::string&.
std::string Text(std::string_view text) { return std::string(text); }

// The folder the field names, and whether it is the game's.
bool FieldFolder(InstallerWindow& window, fs::path* folder) {
  // *folder is set even when false is returned; empty text fails before the marker files are
  // looked at.
  const std::string text = window.ui.folder_text(window.ui.context);
  *folder = PathFromUtf8(text);
  return !text.empty() && MarkersPresent(window.profile->marker_files, *folder);
}

// The field is whatever the user typed: every action that writes or deletes
// first makes sure it names the game, so a stray path is never touched.
bool FieldNamesGame(InstallerWindow& window, std::string_view caption, fs::path* folder) {
  if (FieldFolder(window, folder)) return true;
  ShowErrorBox(window, Text(kMsgSelectFolder), Text(caption));
  return false;
}

// A failure logs, refreshes and shows an error box. A version file that cannot be written is only
// a warning, and the install still counts as done. RefreshStatus runs before the completion
// dialog, so the buttons already show the new state while it is open.
void FinishInstall(InstallerWindow& window, const fs::path& folder, const InstallResult& result,
                   const std::string& version) {
  if (!result.ok) {
    AppendLog(window, FillIn(kMsgError, {result.error}));
    RefreshStatus(window);
    ShowErrorBox(window, result.error, Text(kMsgInstallationFailed));
    return;
  }
  for (const std::string& note : result.notes) AppendLog(window, note);
  AppendLog(window, FillIn(kMsgInstalledFiles, {std::to_string(result.files.size())}));
  std::string error;
  if (!WriteInstalledVersion(window.profile->version_file, folder, version, &error)) {
    AppendLog(window, FillIn(kMsgWarning, {error}));
  }
  AppendLog(window, FillIn(kMsgSuccessfullyInstalled, {version}));
  RefreshStatus(window);
  ShowInstallComplete(window, window.profile->launch_notes, folder,
                      FillIn(kMsgInstalledHeading, {window.profile->display_name, version}));
}

// The online path's view of the window.
int Choose(void* context, std::string_view message, std::string_view caption, const std::vector<std::string>& choices) {
  auto& window = *static_cast<InstallerWindow*>(context);
  return window.ui.choose(window.ui.context, message, caption, choices);
}
bool AskYesNo(void* context, std::string_view text, std::string_view caption) {
  auto& window = *static_cast<InstallerWindow*>(context);
  return window.ui.ask_yes_no(window.ui.context, text, caption);
}
void OnlineLog(void* context, const std::string& line) { AppendLog(*static_cast<InstallerWindow*>(context), line); }
void OnlineStatus(void* context, const std::string& text) {
  auto& window = *static_cast<InstallerWindow*>(context);
  window.ui.set_status(window.ui.context, text);
}
void OnlineBusy(void* context, bool busy) { SetBusy(*static_cast<InstallerWindow*>(context), busy); }

}  // namespace

// Example: valid folder, target "1.2", mod installed with version "1.1". When
// VersionAtLeast("1.1", "1.2") is false, the label becomes Update and the text "Update available:
// 1.1 to 1.2.". An invalid folder leaves all three flags false and sets no label.
WindowStatus StatusFor(bool folder_valid, const std::optional<std::string>& target, bool mod_installed,
                       const std::optional<std::string>& installed_version) {
  WindowStatus status;
  if (!folder_valid) {
    status.text = Text(kMsgSelectFolder);
    return status;
  }
  status.install_from_file_enabled = true;
  status.uninstall_enabled = mod_installed;
  // An unreadable version file (nullopt) shows as "unknown" in the sentences.
  const std::string installed_text = installed_version ? *installed_version : Text(kMsgUnknownVersion);
  // With no target version, Install stays disabled while Install from file and, if the mod is
  // present, Uninstall stay usable.
  if (!target) {
    status.text = mod_installed ? FillIn(kMsgInstalledUnreachable, {installed_text}) : Text(kMsgUnreachable);
    return status;
  }
  status.install_enabled = true;
  if (!mod_installed) {
    status.install_label = Text(kMsgInstallButton);
    status.text = FillIn(kMsgReadyToInstall, {*target});
  } else if (VersionAtLeast(installed_version, *target)) {
    status.install_label = Text(kMsgReinstallButton);
    status.text = FillIn(kMsgUpToDate, {*target});
  } else {
    status.install_label = Text(kMsgUpdateButton);
    status.text = FillIn(kMsgUpdateAvailable, {installed_text, *target});
  }
  return status;
}

// "" and "a" give "a"; "a" and "b" give "a\nb".
std::string WithLogLine(const std::string& log, const std::string& line) {
  return log.empty() ? line : log + "\n" + line;
}

void AppendLog(InstallerWindow& window, const std::string& line) { window.ui.append_log(window.ui.context, line); }

void RefreshStatus(InstallerWindow& window) {
  fs::path folder;
  const bool valid = FieldFolder(window, &folder);
  // The mod counts as installed only when the folder is valid and mod_library exists in it; only
  // then is the version file read.
  const bool installed = valid && GameFileExists(window.profile->mod_library, folder);
  std::optional<std::string> version;
  if (installed) version = ReadInstalledVersion(window.profile->version_file, folder);
  const WindowStatus status = StatusFor(valid, TargetVersion(*window.release_state), installed, version);
  window.ui.set_enabled(window.ui.context, WindowButton::kInstallFromFile, status.install_from_file_enabled);
  window.ui.set_enabled(window.ui.context, WindowButton::kUninstall, status.uninstall_enabled);
  window.ui.set_enabled(window.ui.context, WindowButton::kInstall, status.install_enabled);
  // The label changes only when StatusFor sets one, so with an invalid folder or no target the
  // last label remains.
  if (status.install_label) window.ui.set_install_label(window.ui.context, *status.install_label);
  window.ui.set_status(window.ui.context, status.text);
}

// Busy off enables all four buttons whatever StatusFor last chose, so callers follow it with
// RefreshStatus, as FinishInstall does on both branches.
void SetBusy(InstallerWindow& window, bool busy) {
  for (WindowButton button : {WindowButton::kBrowse, WindowButton::kInstall, WindowButton::kInstallFromFile,
                              WindowButton::kUninstall}) {
    window.ui.set_enabled(window.ui.context, button, !busy);
  }
}

void ShowErrorBox(InstallerWindow& window, const std::string& message, const std::string& caption) {
  window.ui.error_box(window.ui.context, message, caption);
}

void ShowInstallComplete(InstallerWindow& window, std::string_view launch_notes, const fs::path& game_folder,
                         std::string_view heading) {
  window.ui.install_complete(window.ui.context, FormatLaunchNotes(launch_notes, heading, game_folder));
}

void StartWindow(InstallerWindow& window, const EmbeddedRelease* embedded) {
  // Browse is not touched, so a folder can be picked while detection and the release check run.
  for (WindowButton button : {WindowButton::kInstall, WindowButton::kInstallFromFile, WindowButton::kUninstall}) {
    window.ui.set_enabled(window.ui.context, button, false);
  }
  window.release_state = std::make_shared<ReleaseState>();
  window.release_state->embedded = embedded;
  const GameProfile& profile = *window.profile;
  // A test's scripted detection replaces DetectGameFolder when one is set.
  const auto detect = window.ui.detect_game_folder != nullptr ? window.ui.detect_game_folder : &DetectGameFolder;
  const std::optional<fs::path> folder = detect(profile);
  if (folder) {
    window.ui.set_folder_text(window.ui.context, PathUtf8(*folder));
    AppendLog(window, FillIn(kMsgGameDirectory, {PathUtf8(*folder)}));
  } else {
    AppendLog(window, FillIn(kMsgNotDetected, {profile.display_name}));
  }
  if (embedded != nullptr) {
    AppendLog(window, FillIn(kMsgContainsVersion, {embedded->release_version}));
  } else {
    for (const std::string& line : FetchReleaseList(profile, window.api_base, window.release_state.get())) {
      AppendLog(window, line);
    }
  }
  RefreshStatus(window);
  // Without a detected folder the field is empty, so the status asks the user to select one; focus
  // goes there so it gets read.
  if (!folder) window.ui.focus_status(window.ui.context);
}

void OnBrowse(InstallerWindow& window) {
  std::string chosen;
  if (!window.ui.pick_folder(window.ui.context, FillIn(kMsgBrowseTitle, {window.profile->display_name}), &chosen)) {
    return;
  }
  // The field receives the path ValidateGameFolder returns, not the raw choice.
  const std::optional<fs::path> folder = ValidateGameFolder(*window.profile, PathFromUtf8(chosen));
  if (!folder) {
    AppendLog(window, FillIn(kMsgInvalidDirectory, {chosen}));
    // Only the status text changes here; the buttons keep the states of the last refresh.
    window.ui.set_status(window.ui.context, Text(kMsgNotTheGame));
    window.ui.focus_status(window.ui.context);
    return;
  }
  window.ui.set_folder_text(window.ui.context, PathUtf8(*folder));
  AppendLog(window, FillIn(kMsgGameDirectory, {PathUtf8(*folder)}));
  RefreshStatus(window);
}

void OnInstall(InstallerWindow& window) {
  fs::path folder;
  if (!FieldNamesGame(window, kMsgCannotInstall, &folder)) return;
  // The first required game file that is missing, if any, becomes the error box's message.
  if (std::optional<std::string> missing = FirstMissingRequired(window.profile->required_files, folder)) {
    ShowErrorBox(window, *missing, Text(kMsgCannotInstall));
    return;
  }
  const ReleaseState& state = *window.release_state;
  if (state.embedded != nullptr) {
    const EmbeddedRelease& release = *state.embedded;
    // The buttons are disabled around the in-process install of the embedded zip; FinishInstall's
    // refresh then sets their real states.
    SetBusy(window, true);
    AppendLog(window, FillIn(kMsgInstallingVersion, {release.release_version}));
    window.ui.set_status(window.ui.context, Text(kMsgInstallingStatus));
    const InstallResult result = InstallFromZipBytes(
        std::string_view(reinterpret_cast<const char*>(release.zip_bytes), release.zip_size), *window.profile, folder);
    SetBusy(window, false);
    FinishInstall(window, folder, result, std::string(release.release_version));
    return;
  }
  // With no embedded release and no fetched release list, the click does nothing.
  if (!state.releases) return;
  OnlineInstallUi ui;
  ui.choose = &Choose;
  ui.ask_yes_no = &AskYesNo;
  ui.append_log = &OnlineLog;
  ui.set_status = &OnlineStatus;
  ui.set_busy = &OnlineBusy;
  ui.context = &window;
  const OnlineInstallOutcome outcome = RunOnlineInstall(*state.releases, *window.profile, folder, ui);
  // Only a finished outcome goes through FinishInstall; otherwise the online path's own logging
  // and status stand.
  if (outcome.finished) FinishInstall(window, folder, outcome.result, outcome.version);
}

// Unlike FinishInstall, this path writes no version file and its heading names no version; a
// failure here does not refresh the status.
void OnInstallFromFile(InstallerWindow& window) {
  fs::path folder;
  if (!FieldNamesGame(window, kMsgCannotInstall, &folder)) return;
  if (std::optional<std::string> missing = FirstMissingRequired(window.profile->required_files, folder)) {
    ShowErrorBox(window, *missing, Text(kMsgCannotInstall));
    return;
  }
  std::string chosen;
  if (!window.ui.pick_zip_file(window.ui.context, Text(kMsgSelectZip), &chosen)) return;
  const fs::path zip = PathFromUtf8(chosen);
  const InstallResult result = InstallFromZipFile(zip, *window.profile, folder);
  if (!result.ok) {
    AppendLog(window, FillIn(kMsgError, {result.error}));
    ShowErrorBox(window, result.error, Text(kMsgInstallationFailed));
    return;
  }
  for (const std::string& note : result.notes) AppendLog(window, note);
  AppendLog(window, FillIn(kMsgInstalledFromFile, {std::to_string(result.files.size()), PathUtf8(zip.filename())}));
  RefreshStatus(window);
  ShowInstallComplete(window, window.profile->launch_notes, folder,
                      FillIn(kMsgFromFileHeading, {window.profile->display_name}));
}

void OnUninstall(InstallerWindow& window) {
  fs::path folder;
  if (!FieldNamesGame(window, kMsgCannotUninstall, &folder)) return;
  const GameProfile& profile = *window.profile;
  std::string list;
  // Joins entries with newlines for the confirmation question, one loader file or folder per line.
  auto add = [&list](const std::string& item) { list += (list.empty() ? "" : "\n") + item; };
  for (std::string_view file : profile.loader_files) add(std::string(file));
  for (std::string_view mod_folder : profile.mod_folders) add(FillIn(kMsgFolderEntry, {mod_folder}));
  if (!window.ui.ask_yes_no(window.ui.context, FillIn(kMsgUninstallQuestion, {profile.display_name, list}),
                            kMsgConfirmUninstall)) {
    return;
  }
  // An empty list still ends with the done line, a refresh and the information box.
  const std::vector<std::string> removed = UninstallMod(profile, folder);
  if (removed.empty()) {
    AppendLog(window, Text(kMsgNothingToRemove));
  } else {
    std::string joined;
    // Removed items are joined with ", " on one log line: ["a", "b"] gives "a, b".
    for (const std::string& item : removed) joined += (joined.empty() ? "" : ", ") + item;
    AppendLog(window, FillIn(kMsgRemoved, {joined}));
  }
  AppendLog(window, Text(kMsgUninstallDone));
  RefreshStatus(window);
  window.ui.info_box(window.ui.context, FillIn(kMsgUninstalled, {profile.display_name}), Text(kMsgUninstallComplete));
}

void OnFolderEnter(InstallerWindow& window) {
  // Typing refreshes nothing, so the buttons are brought in line with the field before anything is
  // decided.
  RefreshStatus(window);
  fs::path folder;
  if (!FieldFolder(window, &folder)) {
    window.ui.set_status(window.ui.context, Text(kMsgNotTheGame));
    window.ui.focus_status(window.ui.context);
    return;
  }
  // Without a release to install Install stays disabled; the refreshed status
  // says why, and a swallowed Enter would say nothing.
  if (!TargetVersion(*window.release_state)) {
    window.ui.focus_status(window.ui.context);
    return;
  }
  // OnInstall checks the field and required files again itself.
  OnInstall(window);
}
