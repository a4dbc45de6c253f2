// Where the installer's core meets the file system: file_system_win.cpp on
// Windows, native/file_system_native.cpp (POSIX) for the native tests. Failures
// are the system's error codes (0 = done); OsErrorText words them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// "The system's text (os error N)", the text without its line break.
std::string OsErrorText(int code);

// True when the file system can report on the path (file, folder or link).
bool PathExists(const std::filesystem::path& path);
// Follows links.
bool IsFolder(const std::filesystem::path& path);

// What a path is, links not followed.
enum class PathKind { kMissing, kFile, kFolder, kLink };
PathKind PathKindOf(const std::filesystem::path& path);

struct FolderEntry {
  std::filesystem::path name;
  PathKind kind = PathKind::kFile;
};
// The entries of a folder in the system's listing order, without "." and "..".
// False when the folder cannot be listed.
bool ListFolder(const std::filesystem::path& folder, std::vector<FolderEntry>* entries);

// Hands the file's bytes to take in pieces until the end or until take returns
// false.
int ReadFilePieces(const std::filesystem::path& file, const std::function<bool(const char*, size_t)>& take);

// Creates or truncates the file, writes the bytes and flushes them to the disk.
int WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);
// Renames from onto to, replacing a file there.
int ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies the bytes of from over to (created when missing).
int CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves from to a path where nothing is.
int MoveFileTo(const std::filesystem::path& from, const std::filesystem::path& to);
// The folder with all missing parents.
int CreateFolders(const std::filesystem::path& folder);

// Deletes one file, also a read-only one; a link is deleted, not what it names.
int DeleteFileForced(const std::filesystem::path& file);
// Deletes a file or a folder with everything in it, read-only files too. Links
// are deleted as leaves, never entered. Stops at the first failure; what was
// deleted before it stays deleted.
int DeleteTree(const std::filesystem::path& path);
