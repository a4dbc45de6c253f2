// The file operations of installing a ZIP: staging into exclusively created
// files, renames that never replace, and the checks made before anything is
// written. install_files_win.cpp on Windows, native/install_files_native.cpp
// (POSIX) for the native tests. Failures are the system's error codes (0 = done).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

using FileHandle = intptr_t;

// Opens an existing file for writing the way the game's own files are replaced:
// write access only, sharing read, write and delete, no creation, no truncation;
// closed at once. A folder fails.
int CanOpenForWrite(const std::filesystem::path& file);
int CreateOneFolder(const std::filesystem::path& folder);
// Only an empty folder goes.
int RemoveEmptyFolder(const std::filesystem::path& folder);
// Fails when anything is at the path.
int CreateExclusiveFile(const std::filesystem::path& file, FileHandle* handle);
// Writes everything, retrying interrupted writes.
int WriteToFile(FileHandle handle, const uint8_t* data, size_t size);
int CloseFile(FileHandle handle);
// Fails when anything is at to.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
int FileSizeOf(const std::filesystem::path& file, uint64_t* size);
// A read-only mapping of a whole file: no copy of it in memory, and its size is
// fixed when it is mapped.
struct FileView {
  const char* data = nullptr;  // null for an empty file
  size_t size = 0;
};
// Maps the file; *too_large (and nothing mapped) when it holds more than max_bytes.
int MapFileUpTo(const std::filesystem::path& file, uint64_t max_bytes, FileView* view, bool* too_large);
void UnmapFile(FileView* view);
// The error of creating a folder where a file is.
int PathTakenError();

// Test-only fault switch: the nth create (file or folder), write or rename from
// now on fails with an I/O error, once. Zero switches it off.
enum class FileFault { kCreate, kWrite, kRename };
void SetFileFault(FileFault kind, int nth);
void ClearFileFaults();
// Counts one operation of the kind; true when it is the one to fail.
bool TakeFileFault(FileFault kind);
