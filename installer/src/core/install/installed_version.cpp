/*
 * Reads and writes the small text file that records the installed mod version, at a path relative
 * to the game folder. Reading streams the file in pieces and stops as soon as the size limit would
 * be passed. Writing goes to a '.partial' sibling that is then renamed over the real file.
 */
#include "installer/src/core/install/installed_version.h"

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/utf8_text.h"

namespace {
constexpr std::string_view kPartialSuffix = ".partial";
}  // namespace

std::optional<std::string> ReadInstalledVersion(std::string_view version_file,
                                                const std::filesystem::path& game_folder) {
  std::string text;
  bool too_large = false;
  const int error = ReadFilePieces(JoinRelative(game_folder, version_file), [&](const char* data, size_t size) {
    // The check comes before the append, so a file of exactly kMaxVersionFileBytes is accepted,
    // and one byte more stops the read because the callback returns false.
    too_large = text.size() + size > kMaxVersionFileBytes;
    if (!too_large) text.append(data, size);
    return !too_large;
  });
  if (error != 0 || too_large || !IsValidUtf8(text)) return std::nullopt;
  return std::string(TrimWhiteSpace(text));
}

bool WriteInstalledVersion(std::string_view version_file, const std::filesystem::path& game_folder,
                           std::string_view version, std::string* error) {
  const std::filesystem::path file = JoinRelative(game_folder, version_file);
  const int folder_error = CreateFolders(file.parent_path());
  if (folder_error != 0) {
    *error = FillIn(kMsgCreateDirectoryFailed, {OsErrorText(folder_error)});
    return false;
  }
  // Written beside it and renamed over it, so that a failed write leaves the old
  // text whole.
  std::filesystem::path partial = file;
  partial += PathFromUtf8(kPartialSuffix);
  int write_error = WriteWholeFile(partial, version);
  if (write_error == 0) write_error = ReplaceFileWith(partial, file);
  if (write_error != 0) {
    // The partial file is removed after a failed write or a failed rename; an error from that
    // deletion is ignored.
    DeleteFileForced(partial);
    *error = FillIn(kMsgWriteVersionFailed, {OsErrorText(write_error)});
    return false;
  }
  return true;
}
