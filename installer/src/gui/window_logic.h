// The installer window's behaviour, OS-free: the handlers read and change the
// window only through a WindowUi record, which the wx front end fills with its
// controls and dialogs and tests fill with recorders and scripted answers.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/core/install/game_profile.h"
#include "installer/src/online/release_check.h"

enum class WindowButton { kBrowse, kInstall, kInstallFromFile, kUninstall };

struct WindowUi {
  std::string (*folder_text)(void* context) = nullptr;
  void (*set_folder_text)(void* context, const std::string& text) = nullptr;
  void (*append_log)(void* context, const std::string& line) = nullptr;
  void (*set_status)(void* context, const std::string& text) = nullptr;
  void (*set_install_label)(void* context, const std::string& label) = nullptr;
  void (*set_enabled)(void* context, WindowButton button, bool enabled) = nullptr;
  // Moves the keyboard focus to the status line, so that a screen reader reads a
  // sentence the user has to act on.
  void (*focus_status)(void* context) = nullptr;
  // Dialogs: false when anything but OK (or Yes) closed them.
  bool (*pick_folder)(void* context, const std::string& message, std::string* folder) = nullptr;
  bool (*pick_zip_file)(void* context, const std::string& message, std::string* file) = nullptr;
  bool (*ask_yes_no)(void* context, std::string_view text, std::string_view caption) = nullptr;
  void (*error_box)(void* context, const std::string& message, const std::string& caption) = nullptr;
  void (*info_box)(void* context, const std::string& message, const std::string& caption) = nullptr;
  void (*install_complete)(void* context, const std::string& text) = nullptr;
  int (*choose)(void* context, std::string_view message, std::string_view caption,
                const std::vector<std::string>& choices) = nullptr;
  std::optional<std::filesystem::path> (*detect_game_folder)(const GameProfile& profile) = nullptr;
  void* context = nullptr;
};

struct InstallerWindow {
  WindowUi ui;
  const GameProfile* profile = nullptr;
  std::shared_ptr<ReleaseState> release_state;
  std::string api_base;  // the releases interface, for a build without an embedded release
};

// What RefreshStatus shows for one state of the folder, target and mod.
struct WindowStatus {
  std::string text;
  std::optional<std::string> install_label;  // nothing: the label stays
  bool install_enabled = false;
  bool install_from_file_enabled = false;
  bool uninstall_enabled = false;
};

WindowStatus StatusFor(bool folder_valid, const std::optional<std::string>& target, bool mod_installed,
                       const std::optional<std::string>& installed_version);

// BuildMainFrame's steps after the controls exist: buttons, release state,
// detection, the release check or the embedded release's line, the status.
void StartWindow(InstallerWindow& window, const EmbeddedRelease* embedded);

void AppendLog(InstallerWindow& window, const std::string& line);
void RefreshStatus(InstallerWindow& window);
void SetBusy(InstallerWindow& window, bool busy);
void ShowErrorBox(InstallerWindow& window, const std::string& message, const std::string& caption);
void ShowInstallComplete(InstallerWindow& window, std::string_view launch_notes,
                         const std::filesystem::path& game_folder, std::string_view heading);

void OnBrowse(InstallerWindow& window);
void OnInstall(InstallerWindow& window);
void OnInstallFromFile(InstallerWindow& window);
void OnUninstall(InstallerWindow& window);
// Enter in the folder field: the field is read again first, since typing refreshes
// nothing and Install may still be disabled from before.
void OnFolderEnter(InstallerWindow& window);

// The text a log area holds after one more line.
std::string WithLogLine(const std::string& log, const std::string& line);
