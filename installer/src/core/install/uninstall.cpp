#include "installer/src/core/install/uninstall.h"

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/zip_names.h"
#include "installer/src/core/proxy/file_marker.h"
#include "installer/src/core/proxy/proxy_restore.h"

std::vector<std::string> UninstallMod(const GameProfile& profile, const std::filesystem::path& game_folder) {
  std::vector<std::string> removed;
  // First, so that the game's file is whole again before the mod's files go.
  if (profile.proxy != nullptr) {
    if (std::optional<std::string> line = RestoreProxyFile(*profile.proxy, game_folder)) removed.push_back(*line);
  }
  for (std::string_view loader_file : profile.loader_files) {
    const std::filesystem::path file = JoinRelative(game_folder, loader_file);
    bool deleted = false;
    if (PathExists(file)) {
      // Another product may have put its own version.dll there.
      if (!profile.loader_marker.empty() && !FileContainsMarker(file, profile.loader_marker).found) continue;
      if (DeleteFileForced(file) != 0) continue;
      deleted = true;
    }
    // The file that an install kept in place of ours goes back once ours is gone.
    const std::filesystem::path kept = JoinRelative(game_folder, std::string(loader_file) + std::string(kKeptSuffix));
    if (PathKindOf(kept) != PathKind::kFile) {
      if (deleted) removed.emplace_back(loader_file);
      continue;
    }
    const int error = MoveFileTo(kept, file);
    removed.push_back(error == 0 ? FillIn(kMsgEarlierRestored, {loader_file})
                                 : FillIn(kMsgNotRestored, {loader_file, OsErrorText(error)}));
  }
  for (std::string_view mod_folder : profile.mod_folders) {
    const std::filesystem::path folder = JoinRelative(game_folder, mod_folder);
    if (PathExists(folder) && DeleteTree(folder) == 0) removed.push_back(std::string(mod_folder) + "/");
  }
  return removed;
}
