// The POSIX twin of file_system_win.cpp, for the native tests.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/native/path_probes.h"

namespace {

constexpr size_t kReadPiece = 64 * 1024;

// Set by RecordPathProbes; while it is non-null, each path the public functions touch is appended,
// so tests can see which paths were consulted. Null records nothing.
std::vector<std::string>* g_probes = nullptr;

// Records before handing back the C string, so the path is recorded even when the system call on
// it then fails.
const char* Probe(const std::filesystem::path& path) {
  if (g_probes != nullptr) g_probes->push_back(path.native());
  return path.c_str();
}

PathKind KindFromMode(mode_t mode) {
  if (S_ISLNK(mode)) return PathKind::kLink;
  if (S_ISDIR(mode)) return PathKind::kFolder;
  return PathKind::kFile;
}

// Recurses depth-first with lstat, so a link to a folder is unlinked rather than followed; the
// first error stops the walk and leaves the rest in place.
int DeleteTreeAt(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return unlink(path.c_str()) == 0 ? 0 : errno;
  // Names are gathered and the directory closed before recursing, so only one directory is open at
  // a time and no deletion happens during a readdir.
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return errno;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    const int error = DeleteTreeAt(path + "/" + name);
    if (error != 0) return error;
  }
  return rmdir(path.c_str()) == 0 ? 0 : errno;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write resumes where it stopped.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

}  // namespace

void RecordPathProbes(std::vector<std::string>* probes) { g_probes = probes; }

std::string OsErrorText(int code) {
  char buffer[256];
  // The GNU strerror_r returns its text, which need not be in the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(code) + ")";
}

bool PathExists(const std::filesystem::path& path) {
  struct stat info;
  // The lstat fallback counts a dangling link as existing, since stat follows the link and fails.
  return stat(Probe(path), &info) == 0 || lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::filesystem::path& path) {
  struct stat info;
  return stat(Probe(path), &info) == 0 && S_ISDIR(info.st_mode);
}

PathKind PathKindOf(const std::filesystem::path& path) {
  struct stat info;
  return lstat(Probe(path), &info) != 0 ? PathKind::kMissing : KindFromMode(info.st_mode);
}

bool ListFolder(const std::filesystem::path& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  DIR* dir = opendir(Probe(folder));
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info;
    // An entry that vanishes between readdir and lstat is listed as a file.
    const PathKind kind = lstat((folder / name).c_str(), &info) == 0 ? KindFromMode(info.st_mode) : PathKind::kFile;
    entries->push_back({std::filesystem::path(name), kind});
  }
  closedir(dir);
  return true;
}

int ReadFilePieces(const std::filesystem::path& file, const std::function<bool(const char*, size_t)>& take) {
  const int fd = open(Probe(file), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::vector<char> piece(kReadPiece);
  int error = 0;
  for (;;) {
    const ssize_t got = read(fd, piece.data(), piece.size());
    // An interrupted read is retried with nothing lost.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    // End of file, or the callback returning false, stops the read with no error.
    if (got == 0 || !take(piece.data(), static_cast<size_t>(got))) break;
  }
  close(fd);
  return error;
}

int WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = open(Probe(file), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  // The bytes reach the disk before the caller renames the file over the old one, as
  // WriteInstalledVersion does.
  if (error == 0 && fsync(fd) != 0) error = errno;
  close(fd);
  return error;
}

int ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The target is recorded before the source, the same order MoveFileTo uses.
  Probe(to);
  return rename(Probe(from), to.c_str()) == 0 ? 0 : errno;
}

int CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int fd = open(Probe(to), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int write_error = 0;
  const int read_error = ReadFilePieces(from, [&](const char* data, size_t size) {
    write_error = WriteAll(fd, std::string_view(data, size));
    return write_error == 0;
  });
  close(fd);
  // A read error wins over a write error; a failed write already stopped the read through the
  // callback's false.
  return read_error != 0 ? read_error : write_error;
}

int MoveFileTo(const std::filesystem::path& from, const std::filesystem::path& to) {
  Probe(to);
  // link + unlink never replaces a file that turned up at the target meanwhile.
  if (link(Probe(from), to.c_str()) != 0) return errno;
  // When unlink fails, the file is left under both names.
  return unlink(from.c_str()) == 0 ? 0 : errno;
}

int CreateFolders(const std::filesystem::path& folder) {
  Probe(folder);
  std::filesystem::path partial;
  for (const std::filesystem::path& component : folder) {
    partial /= component;
    // Each prefix is created in turn and EEXIST is tolerated, so existing ancestors and the folder
    // itself pass.
    if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  }
  struct stat info;
  // mkdir also reports EEXIST when a file is at the path, so this final stat confirms a folder;
  // otherwise ENOTDIR.
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

int DeleteFileForced(const std::filesystem::path& file) {
  struct stat info;
  if (lstat(Probe(file), &info) != 0) return errno;
  // Folders are refused, never removed.
  if (S_ISDIR(info.st_mode)) return EISDIR;
  return unlink(file.c_str()) == 0 ? 0 : errno;
}

int DeleteTree(const std::filesystem::path& path) {
  Probe(path);
  return DeleteTreeAt(path.native());
}
