// The installer's main window with wxWidgets: the controls of the InstallerWindow
// and the dialogs its handlers show.
#pragma once

#include <string>

#include "installer/src/core/install/game_profile.h"
#include "installer/src/gui/window_logic.h"

class wxButton;
class wxFrame;
class wxTextCtrl;

struct MainFrameOptions {
  std::string api_base = std::string(kDefaultApiBase);
  // Steam detection; tests put a scripted answer here.
  std::optional<std::filesystem::path> (*detect_game_folder)(const GameProfile& profile) = nullptr;
};

struct MainFrameControls {
  wxFrame* frame = nullptr;
  wxTextCtrl* status = nullptr;  // read-only, reached by Tab like any field
  wxTextCtrl* folder = nullptr;
  wxButton* browse = nullptr;
  wxTextCtrl* log = nullptr;
  wxButton* install = nullptr;
  wxButton* install_from_file = nullptr;
  wxButton* uninstall = nullptr;
};

// Builds the frame, runs the start-up steps, binds the buttons and shows it. The
// window's state lives as long as the frame.
MainFrameControls BuildMainFrame(const GameProfile& profile, const EmbeddedRelease* embedded,
                                 const MainFrameOptions& options = {});
