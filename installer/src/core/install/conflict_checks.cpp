/*
 * Looks in a game folder for signs of other mod loaders or plugins and turns the findings into one
 * refusal text. Each check collects one line per finding through the file_system helpers. Refusal
 * then puts the not-installing text in front and the check's closing paragraph after, or gives
 * nullopt when nothing was found. FindDllFilesRecursive walks with PathKindOf and ListFolder and
 * descends only into entries whose kind is folder.
 */
#include "installer/src/core/install/conflict_checks.h"

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installer_messages.h"

namespace {

bool HasDllExtension(const std::filesystem::path& path) {
  const std::string name = PathUtf8(path.filename());
  const size_t dot = name.rfind('.');
  // The name must end in a dot and exactly three characters, and a dot at the start does not mark
  // an extension. "x.DLL" passes: dot 1, size 5, 5 - 1 = 4; ".dll" alone fails on dot == 0.
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
  for (size_t i = 0; i < 3; ++i) {
    // OR with 0x20 maps 'D' to 'd', so the comparison ignores case for these letters.
    const char c = static_cast<char>(name[dot + 1 + i] | 0x20);
    if (c != "dll"[i]) return false;
  }
  return true;
}

void CollectDlls(const std::filesystem::path& path, PathKind kind, std::vector<std::filesystem::path>* found) {
  // A link, even one naming a folder, is a leaf here, which is how links are never entered.
  if (kind != PathKind::kFolder) {
    if (HasDllExtension(path)) found->push_back(path);
    return;
  }
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed adds nothing and raises no error.
  if (!ListFolder(path, &entries)) return;
  for (const FolderEntry& entry : entries) CollectDlls(path / entry.name, entry.kind, found);
}

std::optional<std::string> Refusal(const std::vector<std::string>& lines, std::string_view closing) {
  if (lines.empty()) return std::nullopt;
  std::string message(kMsgNotInstallingYet);
  for (const std::string& line : lines) message += "\n" + line;
  message += "\n\n";
  message += closing;
  return message;
}

}  // namespace

std::vector<std::filesystem::path> FindDllFilesRecursive(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> found;
  CollectDlls(path, PathKindOf(path), &found);
  return found;
}

std::optional<std::string> OtherPluginConflicts(const std::filesystem::path& game_folder) {
  std::vector<std::string> lines;
  if (PathExists(JoinRelative(game_folder, "BepInEx/core/BepInEx.Unity.dll")) ||
      PathExists(JoinRelative(game_folder, "BepInEx/core/BepInEx.Core.dll"))) {
    lines.emplace_back(kMsgBepInEx6Installed);
  }
  const std::filesystem::path plugins = JoinRelative(game_folder, "BepInEx/plugins");
  std::vector<FolderEntry> entries;
  if (ListFolder(plugins, &entries)) {
    for (const FolderEntry& entry : entries) {
      // Skips the mod's own plugin folder so that its DLLs are not reported against it.
      if (PathUtf8(entry.name) == kPluginCheckOwnFolder) continue;
      // A DLL lying directly in plugins is an entry of kind file and is reported by itself.
      for (const std::filesystem::path& dll : FindDllFilesRecursive(plugins / entry.name)) {
        lines.push_back(FillIn(kMsgAnotherPlugin, {PathUtf8(dll)}));
      }
    }
  }
  return Refusal(lines, kPluginCheckClosing);
}

std::optional<std::string> OtherLoaderConflicts(const std::filesystem::path& game_folder) {
  std::vector<std::string> lines;
  // IsFolder follows links, so a link named MelonLoader that points to a folder also counts.
  if (IsFolder(JoinRelative(game_folder, "MelonLoader"))) lines.emplace_back(kMsgMelonLoaderInstalled);
  if (PathExists(JoinRelative(game_folder, "BepInEx/core/BepInEx.dll"))) lines.emplace_back(kMsgBepInEx5Installed);
  return Refusal(lines, kLoaderCheckClosing);
}
