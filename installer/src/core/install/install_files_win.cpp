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
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle), data, piece, &written, nullptr)) return LastError();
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

int ReadWholeFileUpTo(const std::filesystem::path& file, uint64_t max_bytes, std::string* bytes, bool* too_large) {
  *too_large = false;
  bytes->clear();
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    const int error = LastError();
    CloseHandle(h);
    return error;
  }
  if (static_cast<uint64_t>(size.QuadPart) > max_bytes) {
    CloseHandle(h);
    *too_large = true;
    return 0;
  }
  // The size may change while reading; the buffer grows, and never past the limit.
  bytes->resize(static_cast<size_t>(size.QuadPart) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) {
      if (bytes->size() > max_bytes) {
        *too_large = true;
        bytes->clear();
        CloseHandle(h);
        return 0;
      }
      bytes->resize(bytes->size() * 2);
    }
    const size_t room = bytes->size() - filled;
    DWORD got = 0;
    if (!ReadFile(h, &(*bytes)[filled], room > (1u << 30) ? (1u << 30) : static_cast<DWORD>(room), &got, nullptr)) {
      const int error = LastError();
      CloseHandle(h);
      bytes->clear();
      return error;
    }
    if (got == 0) break;
    filled += got;
  }
  CloseHandle(h);
  bytes->resize(filled);
  if (filled > max_bytes) {
    *too_large = true;
    bytes->clear();
  }
  return 0;
}
