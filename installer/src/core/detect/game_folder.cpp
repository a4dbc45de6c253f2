/*
 * Searches Steam roots for the game and answers existence questions about a chosen folder.
 * DetectGameFolder takes the roots from CollectSteamRoots; for each root it reads the library
 * list, tries steamapps/common/<steam_folder> in each listed library, then in the root itself. The
 * first path that ValidateGameFolder accepts wins. Every check is a PathExists on a path joined
 * under the folder, so unreadable files count as absent.
 */
#include "installer/src/core/detect/game_folder.h"

#include "installer/src/core/detect/steam_roots.h"
#include "installer/src/core/detect/vdf_scan.h"
#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

// The library list's text; nothing when it is missing, unreadable, too large or
// not UTF-8.
std::optional<std::string> ReadLibraryList(const std::filesystem::path& file) {
  if (!PathExists(file)) return std::nullopt;
  std::string text;
  bool too_large = false;
  // Once the text would pass kMaxVdfBytes, nothing more is appended and the callback returns
  // false; too_large then rejects the list.
  const int error = ReadFilePieces(file, [&](const char* data, size_t size) {
    too_large = text.size() + size > kMaxVdfBytes;
    if (!too_large) text.append(data, size);
    return !too_large;
  });
  if (error != 0 || too_large || !IsValidUtf8(text)) return std::nullopt;
  return text;
}

std::optional<std::filesystem::path> GameInLibrary(const GameProfile& profile, const std::filesystem::path& library) {
  // Example: library "D:\Lib" with steam_folder "X" gives D:\Lib\steamapps\common\X, which is then
  // validated with its subfolder fallback.
  return ValidateGameFolder(profile, JoinRelative(library, "steamapps/common") / PathFromUtf8(profile.steam_folder));
}

}  // namespace

std::optional<std::filesystem::path> DetectGameFolder(const GameProfile& profile) {
  return DetectGameFolderIn(profile, CollectSteamRoots(ReadSteamRegistryRoots()));
}

std::optional<std::filesystem::path> DetectGameFolderIn(const GameProfile& profile,
                                                       const std::vector<std::string>& roots) {
  for (const std::string& root_text : roots) {
    const std::filesystem::path root = PathFromUtf8(root_text);
    if (const std::optional<std::string> list = ReadLibraryList(JoinRelative(root, "steamapps/libraryfolders.vdf"))) {
      for (const std::string& library : LibraryPathsFromVdf(*list)) {
        if (auto found = GameInLibrary(profile, PathFromUtf8(library))) return found;
      }
    }
    // The root's own common folder is tried after its listed libraries, and also when the list is
    // missing or unreadable.
    if (auto found = GameInLibrary(profile, root)) return found;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ValidateGameFolder(const GameProfile& profile,
                                                       const std::filesystem::path& folder) {
  // The folder itself wins over its game_subfolder when both hold markers.
  if (MarkersPresent(profile.marker_files, folder)) return folder;
  if (!profile.game_subfolder.empty()) {
    const std::filesystem::path subfolder = JoinRelative(folder, profile.game_subfolder);
    if (MarkersPresent(profile.marker_files, subfolder)) return subfolder;
  }
  return std::nullopt;
}

bool MarkersPresent(const ConstList<std::string_view>& markers, const std::filesystem::path& folder) {
  for (std::string_view marker : markers)
    if (PathExists(JoinRelative(folder, marker))) return true;
  return false;
}

bool GameFileExists(std::string_view relative_path, const std::filesystem::path& game_folder) {
  return PathExists(JoinRelative(game_folder, relative_path));
}

std::optional<std::string> FirstMissingRequired(const ConstList<RequiredFile>& required,
                                                const std::filesystem::path& game_folder) {
  for (const RequiredFile& file : required)
    if (!PathExists(JoinRelative(game_folder, file.path))) return std::string(file.message);
  return std::nullopt;
}
