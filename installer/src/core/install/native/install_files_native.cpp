// The POSIX twin of install_files_win.cpp, for the native tests.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "installer/src/core/install/install_files.h"

int CanOpenForWrite(const std::filesystem::path& file) {
  // Without O_CREAT a missing file fails with its errno instead of being made, and a folder fails
  // with EISDIR.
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
  // O_CREAT with O_EXCL fails with EEXIST on anything at the path, a link included.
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
  // POSIX rename would replace an existing target, so anything already at the path, a dangling
  // link included, is refused with EEXIST.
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

int MapFileUpTo(const std::filesystem::path& file, uint64_t max_bytes, FileView* view, bool* too_large) {
  *too_large = false;
  *view = FileView();
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info;
  int error = fstat(fd, &info) == 0 ? 0 : errno;
  // Too large is signalled through the flag with error 0, and the file stays unmapped.
  if (error == 0 && static_cast<uint64_t>(info.st_size) > max_bytes) *too_large = true;
  if (error == 0 && !*too_large && info.st_size > 0) {
    const size_t size = static_cast<size_t>(info.st_size);
    // Populated at once: one call instead of a page fault per page of the archive.
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) {
      error = errno;
    } else {
      view->data = static_cast<const char*>(data);
      view->size = size;
    }
  }
  close(fd);
  return error;
}

void UnmapFile(FileView* view) {
  // munmap needs the mapped length, so the view's size must still be the one it was mapped with.
  if (view->data != nullptr) munmap(const_cast<char*>(view->data), view->size);
  *view = FileView();
}
