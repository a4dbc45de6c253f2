#include "installer/src/core/proxy/proxy_restore.h"

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/proxy/file_marker.h"

std::optional<std::string> RestoreProxyFile(const ProxySpec& proxy, const std::filesystem::path& game_folder) {
  const std::filesystem::path game_file = JoinRelative(game_folder, proxy.game_file);
  const std::filesystem::path kept_file = JoinRelative(game_folder, proxy.kept_game_file);
  const bool kept_exists = PathExists(kept_file);

  if (!PathExists(game_file)) {
    // The kept file is the only copy of the game's file left: it goes back.
    if (!kept_exists) return std::nullopt;
    const int error = MoveFileTo(kept_file, game_file);
    if (error != 0) return FillIn(kMsgNotRestored, {proxy.game_file, OsErrorText(error)});
    return FillIn(kMsgOriginalRestored, {proxy.game_file});
  }

  const MarkerSearch search = FileContainsMarker(game_file, proxy.marker);
  if (!search.error.empty()) {
    // Whose file it is cannot be told, so both stay.
    return FillIn(kMsgNotRestored, {proxy.game_file, search.error});
  }
  if (search.found) {
    if (!kept_exists) return FillIn(kMsgNotRestoredKeptMissing, {proxy.game_file, proxy.kept_game_file});
    const int error = CopyFileOver(kept_file, game_file);
    if (error != 0) return FillIn(kMsgNotRestored, {proxy.game_file, OsErrorText(error)});
    DeleteFileForced(kept_file);
    return FillIn(kMsgOriginalRestored, {proxy.game_file});
  }
  // The game's own file is back (the game files were verified): the kept one is
  // a stale copy.
  if (kept_exists && DeleteFileForced(kept_file) == 0) return std::string(proxy.kept_game_file);
  return std::nullopt;
}
