/*
 * Windows side of the house files: the Saved Games folder from the shell's known-folder API, ANSI
 * registry text widened with the system code page, and a check that a path names an existing file
 * rather than a folder.
 */
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "mod/game/house/house_files.h"

std::wstring SavedGamesFolder() {
  // Kept wide: a user name outside the ANSI code page must still find its files.
  PWSTR path = nullptr;
  // KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists;
  // NeighborhoodFolder checks the file inside it instead.
  if (FAILED(SHGetKnownFolderPath(FOLDERID_SavedGames, KF_FLAG_DONT_VERIFY, nullptr, &path)) || path == nullptr) {
    // The shell may hand back a buffer even on failure, so it is freed on that path too.
    if (path != nullptr) CoTaskMemFree(path);
    return {};
  }
  std::wstring folder(path);
  CoTaskMemFree(path);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

std::wstring AnsiPathToWide(const std::string& text) {
  if (text.empty()) return {};
  // The first call measures the wide length and the second fills the buffer; a failed conversion
  // gives empty text.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// A folder with that name reads as absent.
bool HouseFileExists(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
