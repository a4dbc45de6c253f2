/*
 * Implements the file_system.h calls with Win32 wide-character functions. Each int result is 0 or
 * a GetLastError code, and OsErrorText words it. The reparse-point attribute is tested before the
 * directory attribute, so folder links count as links and are never listed into or recursed.
 * DeleteTree runs DeleteTreeAt, then DeleteFolderContents (list everything, then recurse), then
 * DeleteLeaf, which deletes children before their folder. CreateFolders makes missing parents
 * first, then works back down.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

constexpr DWORD kReadPiece = 64 * 1024;

int LastError() { return static_cast<int>(GetLastError()); }

PathKind KindFromAttributes(DWORD attributes) {
  // Wine fills in no reparse tag, so the attribute alone marks a link; a link
  // made there reads as 0x410 whatever it names.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  return PathKind::kFile;
}

// Deletes a file, an emptied folder or a link itself (a folder link with
// RemoveDirectoryW, a file link with DeleteFileW). The read-only attribute is
// cleared first and put back when the deletion fails.
int DeleteLeaf(const std::wstring& path, DWORD attributes) {
  // Only these attributes are written back; DIRECTORY, REPARSE_POINT and the rest are masked out
  // of the value passed to SetFileAttributesW.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (read_only) {
    const DWORD writable = attributes & kSettable & ~FILE_ATTRIBUTE_READONLY;
    // When no other attribute remains, NORMAL is passed to clear them all.
    SetFileAttributesW(path.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL);
  }
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool done = folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
  if (done) return 0;
  // The code is taken before SetFileAttributesW can change the last error.
  const int error = LastError();
  // Puts read-only back, so a failed deletion leaves the attributes as they were.
  if (read_only) SetFileAttributesW(path.c_str(), attributes & kSettable);
  return error;
}

// Declared ahead because DeleteFolderContents and DeleteTreeAt call each other.
int DeleteTreeAt(const std::wstring& path, DWORD attributes);

int DeleteFolderContents(const std::wstring& folder) {
  // The listing is taken whole before anything is deleted, so that deleting does
  // not disturb the search.
  std::vector<std::pair<std::wstring, DWORD>> entries;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return LastError();
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") entries.emplace_back(name, data.dwFileAttributes);
  } while (FindNextFileW(find, &data));
  // Read before FindClose. ERROR_NO_MORE_FILES means the listing is complete; any other code
  // returns before anything is deleted.
  const DWORD end = GetLastError();
  FindClose(find);
  if (end != ERROR_NO_MORE_FILES) return static_cast<int>(end);
  for (const auto& entry : entries) {
    const int error = DeleteTreeAt(folder + L"\\" + entry.first, entry.second);
    // Stops at the first failure; earlier entries stay deleted.
    if (error != 0) return error;
  }
  return 0;
}

int DeleteTreeAt(const std::wstring& path, DWORD attributes) {
  // Only a real folder is emptied; a link goes straight to DeleteLeaf.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const int error = DeleteFolderContents(path);
    if (error != 0) return error;
  }
  return DeleteLeaf(path, attributes);
}

int CreateFoldersAt(const std::filesystem::path& folder, int depth) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // An existing folder counts as done; a file at the path gives ERROR_ALREADY_EXISTS.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_ALREADY_EXISTS;
  const std::filesystem::path parent = folder.parent_path();
  // The depth limit of 256 bounds the recursion, and parent == folder stops at a path that is its
  // own parent. Past either limit, creation is still tried at this level.
  if (depth < 256 && !parent.empty() && parent != folder) {
    const int error = CreateFoldersAt(parent, depth + 1);
    if (error != 0) return error;
  }
  if (CreateDirectoryW(folder.c_str(), nullptr)) return 0;
  const int error = LastError();
  // Someone else may have made it in the meantime.
  const DWORD now = GetFileAttributesW(folder.c_str());
  // && binds tighter than ?:, so both conditions decide between 0 and the saved error.
  return now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY) ? 0 : error;
}

}  // namespace

std::string OsErrorText(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  // Each wchar_t is one UTF-16 unit on Windows. The buffer was allocated by FormatMessageW, so
  // LocalFree releases it.
  if (length > 0 && buffer != nullptr) text = Utf8FromUtf16(std::u16string(buffer, buffer + length));
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // A code the system cannot word still gives "Unknown error (os error N)".
  if (text.empty()) text = "Unknown error";
  return text + " (os error " + std::to_string(code) + ")";
}

bool PathExists(const std::filesystem::path& path) {
  // The attributes are those of a link itself, so a link whose target is gone still exists.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A link: what it names decides.
  HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool folder = GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(handle);
  return folder;
}

PathKind PathKindOf(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? PathKind::kMissing : KindFromAttributes(attributes);
}

bool ListFolder(const std::filesystem::path& folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder.native() + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries->push_back({std::filesystem::path(name), KindFromAttributes(data.dwFileAttributes)});
  } while (FindNextFileW(find, &data));
  // A listing cut short by another error returns false, with the entries read so far left in
  // place.
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  return complete;
}

int ReadFilePieces(const std::filesystem::path& file, const std::function<bool(const char*, size_t)>& take) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  std::vector<char> piece(kReadPiece);
  int error = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, piece.data(), kReadPiece, &got, nullptr)) {
      error = LastError();
      break;
    }
    // got == 0 marks the end of the file; take returning false stops early, and the result is
    // still 0.
    if (got == 0 || !take(piece.data(), got)) break;
  }
  CloseHandle(handle);
  return error;
}

int WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  // Shares nothing while writing; CREATE_ALWAYS truncates an existing file.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  int error = 0;
  while (!bytes.empty() && error == 0) {
    // Pieces of at most 1 MiB keep the size within a DWORD.
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) error = LastError();
    // Drops only what was written, so a short write resumes at the right byte.
    bytes.remove_prefix(written);
  }
  if (error == 0 && !FlushFileBuffers(handle)) error = LastError();
  CloseHandle(handle);
  return error;
}

int ReplaceFileWith(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Write-through makes the call return only once the move is on the disk.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

int CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  // FALSE for bFailIfExists, so an existing target is overwritten.
  return CopyFileW(from.c_str(), to.c_str(), FALSE) ? 0 : LastError();
}

int MoveFileTo(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without REPLACE_EXISTING an existing target makes it fail; COPY_ALLOWED lets it move across
  // volumes.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

int CreateFolders(const std::filesystem::path& folder) { return CreateFoldersAt(folder, 0); }

int DeleteFileForced(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A real folder is refused; a folder link passes and DeleteLeaf removes the link itself.
    return ERROR_ACCESS_DENIED;  // a folder is not a file
  }
  return DeleteLeaf(file.native(), attributes);
}

int DeleteTree(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  return DeleteTreeAt(path.native(), attributes);
}
