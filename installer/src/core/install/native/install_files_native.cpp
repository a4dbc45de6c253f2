// The POSIX twin of install_files_win.cpp, for the native tests.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "installer/src/core/install/install_files.h"

int CanOpenForWrite(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

int CreateOneFolder(const std::filesystem::path& folder) {
  if (TakeFileFault(FileFault::kCreate)) return EIO;
  return mkdir(folder.c_str(), 0755) == 0 ? 0 : errno;
}

int RemoveEmptyFolder(const std::filesystem::path& folder) { return rmdir(folder.c_str()) == 0 ? 0 : errno; }

int CreateExclusiveFile(const std::filesystem::path& file, FileHandle* handle) {
  if (TakeFileFault(FileFault::kCreate)) return EIO;
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int WriteToFile(FileHandle handle, const uint8_t* data, size_t size) {
  if (TakeFileFault(FileFault::kWrite)) return EIO;
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(handle), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

int CloseFile(FileHandle handle) { return close(static_cast<int>(handle)) == 0 ? 0 : errno; }

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (TakeFileFault(FileFault::kRename)) return EIO;
  struct stat info;
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileSizeOf(const std::filesystem::path& file, uint64_t* size) {
  struct stat info;
  if (stat(file.c_str(), &info) != 0) return errno;
  *size = static_cast<uint64_t>(info.st_size);
  return 0;
}

int PathTakenError() { return EEXIST; }

int ReadWholeFileUpTo(const std::filesystem::path& file, uint64_t max_bytes, std::string* bytes, bool* too_large) {
  *too_large = false;
  bytes->clear();
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return error;
  }
  if (static_cast<uint64_t>(info.st_size) > max_bytes) {
    close(fd);
    *too_large = true;
    return 0;
  }
  // The size may change while reading; the buffer grows, and never past the limit.
  bytes->resize(static_cast<size_t>(info.st_size) + 1);
  size_t filled = 0;
  for (;;) {
    if (filled == bytes->size()) {
      if (bytes->size() > max_bytes) {
        *too_large = true;
        bytes->clear();
        close(fd);
        return 0;
      }
      bytes->resize(bytes->size() * 2);
    }
    const ssize_t got = read(fd, &(*bytes)[filled], bytes->size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      bytes->clear();
      return error;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  close(fd);
  bytes->resize(filled);
  if (filled > max_bytes) {
    *too_large = true;
    bytes->clear();
  }
  return 0;
}
