/*
 * Implements the installer's staging file operations on Win32 with wide-character paths, returning
 * 0 on success or the GetLastError code. Each create, write and rename calls TakeFileFault first,
 * so tests can make the nth one fail with ERROR_WRITE_FAULT before the system is touched. Files
 * are made with CREATE_NEW and renamed without replacement, so neither overwrites anything already
 * at the target. MapFileUpTo and UnmapFile pair up: the view stays mapped until UnmapFile releases
 * it and resets it.
 */
#include <windows.h>

#include "installer/src/core/install/install_files.h"

namespace {

int LastError() { return static_cast<int>(GetLastError()); }

}  // namespace

int CanOpenForWrite(const std::filesystem::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  CloseHandle(handle);
  return 0;
}

int CreateOneFolder(const std::filesystem::path& folder) {
  if (TakeFileFault(FileFault::kCreate)) return ERROR_WRITE_FAULT;
  return CreateDirectoryW(folder.c_str(), nullptr) ? 0 : LastError();
}

int RemoveEmptyFolder(const std::filesystem::path& folder) {
  return RemoveDirectoryW(folder.c_str()) ? 0 : LastError();
}

int CreateExclusiveFile(const std::filesystem::path& file, FileHandle* handle) {
  if (TakeFileFault(FileFault::kCreate)) return ERROR_WRITE_FAULT;
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *handle = reinterpret_cast<FileHandle>(h);
  return 0;
}

int WriteToFile(FileHandle handle, const uint8_t* data, size_t size) {
  if (TakeFileFault(FileFault::kWrite)) return ERROR_WRITE_FAULT;
  while (size > 0) {
    // WriteFile takes a DWORD count, so pieces are capped at 2^30 bytes; a 3 GiB buffer goes out
    // as three 1 GiB writes, more if some write short.
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle), data, piece, &written, nullptr)) return LastError();
    // A call that succeeds yet writes nothing would otherwise loop forever, so it becomes an
    // error.
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    size -= written;
  }
  return 0;
}

int CloseFile(FileHandle handle) { return CloseHandle(reinterpret_cast<HANDLE>(handle)) ? 0 : LastError(); }

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (TakeFileFault(FileFault::kRename)) return ERROR_WRITE_FAULT;
  // Without MOVEFILE_REPLACE_EXISTING: a link at the target is never written through.
  return MoveFileExW(from.c_str(), to.c_str(), 0) ? 0 : LastError();
}

int FileSizeOf(const std::filesystem::path& file, uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return LastError();
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return 0;
}

int PathTakenError() { return ERROR_ALREADY_EXISTS; }

int MapFileUpTo(const std::filesystem::path& file, uint64_t max_bytes, FileView* view, bool* too_large) {
  *too_large = false;
  *view = FileView();
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  LARGE_INTEGER size;
  int error = GetFileSizeEx(h, &size) ? 0 : LastError();
  // Too large is reported through the flag with error still 0, and nothing is mapped.
  if (error == 0 && static_cast<uint64_t>(size.QuadPart) > max_bytes) *too_large = true;
  // An empty file cannot be mapped; it is an empty view.
  if (error == 0 && !*too_large && size.QuadPart > 0) {
    // Sized as measured: a file that shrank since fails here, and while the view
    // exists the system refuses to cut the file short.
    HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, static_cast<DWORD>(size.QuadPart >> 32),
                                        static_cast<DWORD>(size.QuadPart), nullptr);
    if (mapping == nullptr) {
      error = LastError();
    } else {
      const void* data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size.QuadPart));
      if (data == nullptr) {
        error = LastError();
      } else {
        view->data = static_cast<const char*>(data);
        view->size = static_cast<size_t>(size.QuadPart);
      }
      // Closing the mapping handle here is allowed because the mapped view keeps the mapping alive
      // until UnmapViewOfFile.
      CloseHandle(mapping);
    }
  }
  CloseHandle(h);
  return error;
}

void UnmapFile(FileView* view) {
  // Resetting the view afterwards makes a second call do nothing.
  if (view->data != nullptr) UnmapViewOfFile(view->data);
  *view = FileView();
}
