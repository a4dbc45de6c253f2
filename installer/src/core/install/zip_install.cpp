/*
 * Installs a release archive in phases so that a failure can be undone. CheckEntries plans every
 * entry without writing anything. ExtractModZip then creates parent folders, StageFile decodes
 * each file into a fresh name beside its target, and CommitFile moves each old target aside and
 * renames the staged file in. Progress records every created folder, staged file and moved kept
 * copy, so Undo can walk back in reverse order; backups are deleted only once every commit has
 * succeeded. InstallFromZipBytes adds the profile's conflict check, the proxy checks and swap, a
 * check that each listed file exists, and stale-file removal.
 */
#include "installer/src/core/install/zip_install.h"

#include <cctype>
#include <set>

#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/install_files.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/zip_install_messages.h"
#include "installer/src/core/install/zip_names.h"
#include "installer/src/core/install/zip_reader.h"
#include "installer/src/core/proxy/file_marker.h"

namespace fs = std::filesystem;

namespace {

// StageFile decodes entries through a stack buffer of this many bytes.
constexpr size_t kPiece = 8192;

// One entry that passed CheckEntries; target is the game folder joined with every component.
struct PlannedEntry {
  size_t index = 0;
  std::string listed;  // the name after zip_root
  std::vector<std::string> components;
  bool folder = false;
  fs::path target;
  fs::path kept;  // set: the target is another product's loader file, kept here
  std::string kept_note;
};

// Before commit, temp holds the decoded bytes. After commit, target holds them and backup, if set,
// holds the file that was there.
struct StagedFile {
  fs::path temp;
  fs::path target;
  fs::path backup;  // empty: nothing was at the target
  fs::path kept;    // set: the old file goes here and stays (backup is then this path)
  std::string kept_note;
  // Undo deletes temp while this is false and deletes target once it is true; in both cases it
  // restores backup.
  bool committed = false;
};

// An older kept copy moved aside while a newer one takes its name.
struct MovedKept {
  fs::path kept;
  fs::path backup;
};

// What an install has changed so far, for undoing it.
struct Progress {
  std::vector<fs::path> created_folders;
  std::vector<StagedFile> staged;
  std::vector<MovedKept> moved_kept;
  std::set<fs::path> folders_present;  // known to exist: asked once per install
  // Shared by every FreshName call in one install and never reused, even after a taken candidate.
  unsigned next_name = 0;
};

InstallResult Failure(std::string message) {
  InstallResult result;
  result.error = std::move(message);
  return result;
}

// Joins only the first count components: for {"a", "b", "c.dll"}, count 2 gives game_folder/a/b
// and count 3 gives the target.
fs::path Join(const fs::path& folder, const std::vector<std::string>& components, size_t count) {
  fs::path joined = folder;
  for (size_t i = 0; i < count; ++i) joined /= PathFromUtf8(components[i]);
  return joined;
}

// Reverse order matters when an entry occurs twice. The first commit moved the original to
// backup1, and the second moved the first entry's file to backup2. Undo deletes the target and
// restores backup2, then deletes it again and restores backup1, which is the original.
void Undo(Progress* progress) {
  for (auto it = progress->staged.rbegin(); it != progress->staged.rend(); ++it) {
    if (!it->committed) {
      // A commit that failed after moving the target aside leaves a backup with committed still
      // false, so that backup goes back too.
      DeleteFileForced(it->temp);
      if (!it->backup.empty()) RenameNoReplace(it->backup, it->target);
      continue;
    }
    DeleteFileForced(it->target);
    if (!it->backup.empty()) RenameNoReplace(it->backup, it->target);
  }
  // After the staged files: a kept copy has gone back to its loader file first.
  for (auto it = progress->moved_kept.rbegin(); it != progress->moved_kept.rend(); ++it) {
    RenameNoReplace(it->backup, it->kept);
  }
  // Newest first, so a folder made inside another one goes before its parent. Only folders this
  // install created are listed.
  for (auto it = progress->created_folders.rbegin(); it != progress->created_folders.rend(); ++it) {
    RemoveEmptyFolder(*it);
  }
  progress->staged.clear();
  progress->moved_kept.clear();
  progress->created_folders.clear();
}

InstallResult UndoAndFail(Progress* progress, std::string message) {
  Undo(progress);
  return Failure(std::move(message));
}

// A name in the folder that nothing uses yet.
fs::path FreshName(const fs::path& folder, std::string_view kind, Progress* progress) {
  for (;;) {
    // Tries kStagePrefix, then the kind, then the counter; with next_name at 3 and kind "old-",
    // the name ends in old-3, and if that exists the next try uses 4.
    fs::path candidate =
        folder / PathFromUtf8(std::string(kStagePrefix) + std::string(kind) + std::to_string(progress->next_name++));
    if (PathKindOf(candidate) == PathKind::kMissing) return candidate;
  }
}

void RemoveLeftovers(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(folder, &entries)) return;
  for (const FolderEntry& entry : entries) {
    // Deletes every non-folder entry whose name carries the prefix FreshName gives staged and
    // backup files.
    if (entry.kind != PathKind::kFolder && PathUtf8(entry.name).rfind(kStagePrefix, 0) == 0) {
      DeleteFileForced(folder / entry.name);
    }
  }
}

bool SameName(const std::vector<std::string>& components, std::string_view relative) {
  std::string joined;
  // Joins with "/" and compares byte by byte with tolower, so {"Bin", "Version.dll"} matches
  // "bin/version.dll".
  for (const std::string& c : components) joined += (joined.empty() ? "" : "/") + c;
  if (joined.size() != relative.size()) return false;
  // Windows compares names without regard to letter case.
  for (size_t i = 0; i < joined.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(joined[i])) != std::tolower(static_cast<unsigned char>(relative[i])))
      return false;
  }
  return true;
}

// Whether the two files hold the same bytes; a read failure is an error text.
bool SameBytes(const fs::path& a, const fs::path& b, std::string* error) {
  uint64_t size_a = 0, size_b = 0;
  // A size that cannot be read, or two sizes that differ, counts as different with no error text.
  if (FileSizeOf(a, &size_a) != 0 || FileSizeOf(b, &size_b) != 0 || size_a != size_b) return false;
  // Both files are read whole into memory before comparing.
  std::string bytes[2];
  const fs::path* files[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const int os = ReadFilePieces(*files[i], [&](const char* data, size_t size) {
      bytes[i].append(data, size);
      return true;
    });
    if (os != 0) {
      *error = FillIn(kMsgReadFailed, {PathUtf8(*files[i]), OsErrorText(os)});
      return false;
    }
  }
  return bytes[0] == bytes[1];
}

// For an entry that replaces one of the loader files: when the file there is not
// ours (another mod's loader), where it is to be kept. A kept copy already there
// is replaced only when it is ours or the same bytes: two other products' files
// cannot both be kept, so the install is refused.
bool PlanKeptLoader(const ForeignLoaders& loaders, const fs::path& game_folder, PlannedEntry* plan,
                    std::string* message) {
  // With no marker, no loader file is treated as another product's.
  if (loaders.marker.empty()) return true;
  for (std::string_view loader : loaders.files) {
    if (!SameName(plan->components, loader)) continue;
    // A missing target, or one that is not a regular file, leaves nothing to keep.
    if (PathKindOf(plan->target) != PathKind::kFile) return true;
    MarkerSearch search = FileContainsMarker(plan->target, loaders.marker);
    if (!search.error.empty()) {
      *message = search.error;
      return false;
    }
    if (search.found) return true;
    const std::string kept_name = std::string(loader) + std::string(kKeptSuffix);
    plan->kept = JoinRelative(game_folder, kept_name);
    plan->kept_note = FillIn(kMsgKeptForeignLoader, {loader, kept_name});
    const PathKind kept_kind = PathKindOf(plan->kept);
    // No kept copy yet, so the foreign loader can take the kept name.
    if (kept_kind == PathKind::kMissing) return true;
    std::string error;
    if (kept_kind == PathKind::kFile) {
      search = FileContainsMarker(plan->kept, loaders.marker);
      // An existing kept copy may be replaced only if it has our marker or holds the same bytes as
      // the file about to be kept.
      if (search.found || (search.error.empty() && SameBytes(plan->target, plan->kept, &error))) return true;
      if (!search.error.empty()) error = search.error;
    }
    *message = error.empty() ? FillIn(kMsgKeptCopyInTheWay, {plan->listed, kept_name}) : error;
    return false;
  }
  return true;
}

// Phase 1: nothing is written. The first entry that would fail gives its message.
bool CheckEntries(const ZipArchive& archive, std::string_view zip_root, const fs::path& game_folder,
                  const ForeignLoaders& loaders, std::vector<PlannedEntry>* planned, std::string* message) {
  std::set<fs::path> checked_parents;  // folders already found to be folders
  std::set<fs::path> kept_targets;
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    const ZipEntry& entry = archive.entries[i];
    std::string error;
    ZipEntryStream stream;
    // Every entry is opened before the root filter, so an entry that cannot be opened fails the
    // install even outside zip_root.
    if (!OpenZipEntry(archive, i, &stream, &error)) {
      *message = FillIn(kMsgReadEntryFailed, {error});
      return false;
    }
    const std::string& name = entry.name;
    // With root "Mod/", "Mod/" itself and "Other/x" are skipped, and "Mod/a.dll" is listed as
    // "a.dll".
    if (name.compare(0, zip_root.size(), zip_root) != 0 || name.size() == zip_root.size()) continue;
    PlannedEntry plan;
    plan.index = i;
    plan.listed = name.substr(zip_root.size());
    plan.folder = IsZipFolder(entry);
    if (!SplitSafeEntryPath(plan.listed, entry.name_valid, &plan.components)) {
      *message = FillIn(kMsgUnsafePath, {name});
      return false;
    }
    if (!IsZipRegular(entry)) {
      *message = FillIn(kMsgReadEntryFailed, {FillIn(kMsgEntryNotRegular, {name})});
      return false;
    }
    plan.target = Join(game_folder, plan.components, plan.components.size());
    // Every parent must be a folder or missing.
    for (size_t depth = 1; depth < plan.components.size(); ++depth) {
      const fs::path parent = Join(game_folder, plan.components, depth);
      if (checked_parents.count(parent) != 0) continue;
      const PathKind kind = PathKindOf(parent);
      if (kind == PathKind::kMissing) break;
      if (kind == PathKind::kFolder || (kind == PathKind::kLink && IsFolder(parent))) {
        checked_parents.insert(parent);
        continue;
      }
      // No system call failed here, so PathTakenError supplies the text for a parent that is a
      // file.
      const std::string os = OsErrorText(PathTakenError());
      *message = plan.folder ? FillIn(kMsgCreateDirFailed, {plan.listed, os}) : FillIn(kMsgCreateParentFailed, {os});
      return false;
    }
    const PathKind kind = PathKindOf(plan.target);
    if (plan.folder) {
      // A folder entry cannot go where a file, or a link to one, already is.
      if (kind == PathKind::kFile || (kind == PathKind::kLink && !IsFolder(plan.target))) {
        *message = FillIn(kMsgCreateDirFailed, {plan.listed, OsErrorText(PathTakenError())});
        return false;
      }
    } else if (kind == PathKind::kFile || kind == PathKind::kFolder) {
      // A link is replaced by the rename, never opened.
      const int os = CanOpenForWrite(plan.target);
      if (os != 0) {
        *message = FillIn(kMsgCreateFileFailed, {plan.listed, OsErrorText(os)});
        return false;
      }
    }
    // Only file entries can replace a loader file.
    if (!plan.folder && !PlanKeptLoader(loaders, game_folder, &plan, message)) return false;
    // A second copy of the entry replaces the first one's file, which is not kept.
    if (!plan.kept.empty() && !kept_targets.insert(plan.kept).second) {
      plan.kept.clear();
      plan.kept_note.clear();
    }
    planned->push_back(std::move(plan));
  }
  return true;
}

int EnsureFolder(const fs::path& folder, Progress* progress) {
  // Creates one level only; callers go from depth 1 downward, so the parent already exists. Only
  // folders made here go into created_folders, so Undo never removes one that was already there.
  if (progress->folders_present.count(folder) != 0) return 0;
  if (IsFolder(folder)) {
    progress->folders_present.insert(folder);
    return 0;
  }
  const int error = CreateOneFolder(folder);
  if (error == 0) {
    progress->created_folders.push_back(folder);
    progress->folders_present.insert(folder);
  }
  return error;
}

// Phase 2 for one file: decodes the entry into a staged file beside its target.
bool StageFile(const ZipArchive& archive, const PlannedEntry& plan, std::set<fs::path>* cleaned,
               Progress* progress, std::string* message) {
  const fs::path folder = plan.target.parent_path();
  // Leftovers are removed once per folder, before FreshName picks names in it.
  if (cleaned->insert(folder).second) RemoveLeftovers(folder);
  StagedFile staged;
  staged.target = plan.target;
  staged.kept = plan.kept;
  staged.kept_note = plan.kept_note;
  staged.temp = FreshName(folder, "part-", progress);
  FileHandle handle = 0;
  int os = CreateExclusiveFile(staged.temp, &handle);
  if (os != 0) {
    *message = FillIn(kMsgCreateFileFailed, {plan.listed, OsErrorText(os)});
    return false;
  }
  // Recorded right after creation, so Undo deletes the temp even if decoding fails below.
  progress->staged.push_back(staged);
  std::string error;
  ZipEntryStream stream;
  bool ok = OpenZipEntry(archive, plan.index, &stream, &error);
  uint8_t piece[kPiece];
  while (ok) {
    // Negative means a read error, with its text in error; zero means the entry has ended.
    const ptrdiff_t got = ReadZipEntry(&stream, piece, sizeof piece, &error);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    os = WriteToFile(handle, piece, static_cast<size_t>(got));
    if (os != 0) {
      error = OsErrorText(os);
      ok = false;
    }
  }
  // The handle is closed on every path; a close error is reported only when nothing failed before
  // it.
  os = CloseFile(handle);
  if (ok && os != 0) {
    error = OsErrorText(os);
    ok = false;
  }
  if (!ok) *message = FillIn(kMsgWriteFileFailed, {plan.listed, error});
  return ok;
}

// Phase 3 for one file: the old file to a backup name, the staged one in its place.
bool CommitFile(StagedFile* staged, const std::string& listed, Progress* progress, std::string* message) {
  const PathKind kind = PathKindOf(staged->target);
  int os = 0;
  // A folder at a file's target always fails: the CanOpenForWrite error is used if there is one,
  // otherwise PathTakenError.
  if (kind == PathKind::kFolder) {
    // Another entry of this archive made a folder here.
    os = CanOpenForWrite(staged->target);
    if (os == 0) os = PathTakenError();
  } else if (kind != PathKind::kMissing && !staged->kept.empty()) {
    // Another product's loader stays beside ours, under the kept name.
    if (PathKindOf(staged->kept) != PathKind::kMissing) {
      // A kept copy already there is moved to an old- name first and recorded, so Undo can put it
      // back and success deletes it.
      const fs::path aside = FreshName(staged->kept.parent_path(), "old-", progress);
      os = RenameNoReplace(staged->kept, aside);
      if (os == 0) progress->moved_kept.push_back({staged->kept, aside});
    }
    if (os == 0) os = RenameNoReplace(staged->target, staged->kept);
    // backup equal to kept is how ExtractModZip tells a kept file, which gets a note, from a
    // backup, which is deleted.
    if (os == 0) staged->backup = staged->kept;
  } else if (kind != PathKind::kMissing) {
    const fs::path backup = FreshName(staged->target.parent_path(), "old-", progress);
    os = RenameNoReplace(staged->target, backup);
    if (os == 0) staged->backup = backup;
  }
  // Runs only once the target has been vacated or was missing.
  if (os == 0) os = RenameNoReplace(staged->temp, staged->target);
  if (os != 0) {
    *message = FillIn(kMsgCreateFileFailed, {listed, OsErrorText(os)});
    return false;
  }
  staged->committed = true;
  return true;
}

// Copies through a staged file beside the target, then renames it over the target.
int CopyThroughStaged(const fs::path& from, const fs::path& to) {
  // This local Progress only feeds FreshName's counter; nothing here is undone through it.
  Progress progress;
  const fs::path temp = FreshName(to.parent_path(), "part-", &progress);
  FileHandle handle = 0;
  int os = CreateExclusiveFile(temp, &handle);
  if (os != 0) return os;
  int write_error = 0;
  os = ReadFilePieces(from, [&](const char* data, size_t size) {
    write_error = WriteToFile(handle, reinterpret_cast<const uint8_t*>(data), size);
    return write_error == 0;
  });
  // The read error comes first; a write error counts only when the read reported none, and after
  // that the close error.
  if (os == 0) os = write_error;
  const int close_error = CloseFile(handle);
  if (os == 0) os = close_error;
  if (os == 0) os = ReplaceFileWith(temp, to);
  // The staged file is deleted on any failure, so only a successful copy changes the target.
  if (os != 0) DeleteFileForced(temp);
  return os;
}

std::string ProxyPreCheck(const ProxySpec& proxy, const fs::path& game_folder) {
  const fs::path game_file = JoinRelative(game_folder, proxy.game_file);
  const fs::path kept = JoinRelative(game_folder, proxy.kept_game_file);
  // Returns empty when the proxy swap may go ahead. The game file must exist; if it already has
  // our marker, the kept original must exist too.
  if (!PathExists(game_file)) return FillIn(kMsgProxyGameFileMissing, {proxy.game_file});
  const MarkerSearch search = FileContainsMarker(game_file, proxy.marker);
  if (!search.error.empty()) return search.error;
  if (search.found && !PathExists(kept)) return FillIn(kMsgProxyOriginalMissing, {proxy.game_file, proxy.kept_game_file});
  if (!search.found) {
    uint64_t size = 0;
    // An unreadable size counts as zero, so it fails the minimum-size rule.
    if (FileSizeOf(game_file, &size) != 0) size = 0;
    if (size < proxy.min_game_file_size) return FillIn(kMsgProxyTooSmall, {proxy.game_file});
  }
  if (CanOpenForWrite(game_file) != 0) return FillIn(kMsgProxyNotWritable, {proxy.game_file});
  return "";
}

std::string ProxySwap(const ProxySpec& proxy, const fs::path& game_folder) {
  const fs::path game_file = JoinRelative(game_folder, proxy.game_file);
  const fs::path kept = JoinRelative(game_folder, proxy.kept_game_file);
  const fs::path replacement = JoinRelative(game_folder, proxy.replacement_path);
  // The replacement comes from the extracted release, so this runs after extraction; it must exist
  // and carry the marker.
  if (!PathExists(replacement)) return FillIn(kMsgReleaseLacksReplacement, {proxy.replacement_path});
  MarkerSearch search = FileContainsMarker(replacement, proxy.marker);
  if (!search.error.empty()) return search.error;
  if (!search.found) return FillIn(kMsgReplacementNotMods, {proxy.replacement_path});
  search = FileContainsMarker(game_file, proxy.marker);
  if (!search.error.empty()) return search.error;
  // The original is copied to the kept name only when the game file is not already ours, so a
  // reinstall does not overwrite the kept original with the replacement.
  if (!search.found) {
    const int os = CopyThroughStaged(game_file, kept);
    if (os != 0) return FillIn(kMsgKeepOriginalFailed, {proxy.kept_game_file, OsErrorText(os)});
  }
  const int os = CopyThroughStaged(replacement, game_file);
  if (os != 0) return FillIn(kMsgWriteGameFileFailed, {proxy.game_file, OsErrorText(os)});
  return "";
}

}  // namespace

InstallResult ExtractModZip(std::string_view zip_bytes, std::string_view zip_root, const fs::path& game_folder,
                            const ForeignLoaders& loaders) {
  ZipArchive archive;
  std::string error;
  if (!OpenZip(zip_bytes, &archive, &error)) return Failure(FillIn(kMsgOpenZipFailed, {error}));

  std::vector<PlannedEntry> planned;
  std::string message;
  // Phase 1 writes nothing, so failures here need no undo.
  if (!CheckEntries(archive, zip_root, game_folder, loaders, &planned, &message)) return Failure(message);
  bool any_file = false;
  for (const PlannedEntry& plan : planned) any_file = any_file || !plan.folder;
  if (!any_file) {
    // Known before anything is written, so the folders of a folder-only archive
    // are not made either.
    return Failure(FillIn(kMsgNoFilesInZip, {zip_root.empty() ? kMsgTheZipRoot : zip_root}));
  }

  Progress progress;
  std::set<fs::path> cleaned;
  std::vector<std::string> listed_of_staged;
  for (const PlannedEntry& plan : planned) {
    // A folder entry creates every component including its own; a file entry creates only its
    // parents. {"a", "b.dll"} creates only game_folder/a.
    const size_t parents = plan.folder ? plan.components.size() : plan.components.size() - 1;
    for (size_t depth = 1; depth <= parents; ++depth) {
      const int os = EnsureFolder(Join(game_folder, plan.components, depth), &progress);
      if (os == 0) continue;
      // A failure at a folder entry's own level gets the create-folder text; any other level gets
      // the parent text.
      const bool own = plan.folder && depth == plan.components.size();
      return UndoAndFail(&progress, own ? FillIn(kMsgCreateDirFailed, {plan.listed, OsErrorText(os)})
                                        : FillIn(kMsgCreateParentFailed, {OsErrorText(os)}));
    }
    if (plan.folder) continue;
    if (!StageFile(archive, plan, &cleaned, &progress, &message)) return UndoAndFail(&progress, message);
    // Kept parallel to progress.staged, because each successful StageFile adds exactly one staged
    // file.
    listed_of_staged.push_back(plan.listed);
  }

  for (size_t i = 0; i < progress.staged.size(); ++i) {
    if (!CommitFile(&progress.staged[i], listed_of_staged[i], &progress, &message))
      return UndoAndFail(&progress, message);
  }
  InstallResult result;
  // Runs only after every commit succeeded. Kept foreign files stay and give notes, other backups
  // are deleted, and older kept copies that were moved aside are deleted because a newer one took
  // their name.
  for (const StagedFile& staged : progress.staged) {
    if (staged.backup.empty()) continue;
    if (staged.backup == staged.kept) {
      result.notes.push_back(staged.kept_note);
    } else {
      DeleteFileForced(staged.backup);
    }
  }
  for (const MovedKept& moved : progress.moved_kept) DeleteFileForced(moved.backup);

  result.ok = true;
  result.files = std::move(listed_of_staged);
  return result;
}

bool NextMissingExtracted(const std::vector<std::string>& files, const fs::path& game_folder, size_t* position,
                          std::string* missing) {
  while (*position < files.size()) {
    // *position moves past the entry before the check, so the next call resumes after the one
    // reported.
    const std::string& listed = files[(*position)++];
    std::vector<std::string> components;
    // Listed names passed the name rule when they were written.
    const bool safe = SplitSafeEntryPath(listed, true, &components);
    if (!safe || !PathExists(Join(game_folder, components, components.size()))) {
      *missing = listed;
      return true;
    }
  }
  return false;
}

InstallResult InstallFromZipBytes(std::string_view zip_bytes, const GameProfile& profile, const fs::path& game_folder) {
  // The conflict check and the proxy precheck run before anything is written.
  if (profile.conflict_check != nullptr) {
    if (std::optional<std::string> refusal = profile.conflict_check(game_folder)) return Failure(*refusal);
  }
  if (profile.proxy != nullptr) {
    std::string refusal = ProxyPreCheck(*profile.proxy, game_folder);
    if (!refusal.empty()) return Failure(refusal);
  }
  InstallResult result =
      ExtractModZip(zip_bytes, profile.zip_root, game_folder, ForeignLoaders{profile.loader_files, profile.loader_marker});
  if (!result.ok) return result;
  std::vector<std::string> missing;
  size_t position = 0;
  std::string path;
  while (NextMissingExtracted(result.files, game_folder, &position, &path)) missing.push_back(path);
  if (!missing.empty()) {
    std::string joined;
    for (const std::string& m : missing) joined += (joined.empty() ? "" : ", ") + m;
    return Failure(FillIn(kMsgInstallIncomplete, {std::to_string(missing.size()), joined}));
  }
  if (profile.proxy != nullptr) {
    std::string failure = ProxySwap(*profile.proxy, game_folder);
    if (!failure.empty()) return Failure(failure);
  }
  // Stale files are removed only after extraction and the proxy swap have succeeded.
  for (std::string_view stale : profile.stale_files) {
    const fs::path file = JoinRelative(game_folder, stale);
    if (PathExists(file)) DeleteFileForced(file);
  }
  return result;
}

InstallResult InstallFromZipFile(const fs::path& zip_file, const GameProfile& profile, const fs::path& game_folder) {
  FileView view;
  bool too_large = false;
  // Reading stops at kMaxZipFileBytes; too_large is set apart from any system error.
  const int os = MapFileUpTo(zip_file, kMaxZipFileBytes, &view, &too_large);
  if (os != 0) return Failure(FillIn(kMsgReadZipFailed, {OsErrorText(os)}));
  if (too_large) return Failure(FillIn(kMsgReadZipFailed, {kMsgZipTooLarge}));
  // Mapped rather than read: a copy of the archive cost more than decoding it.
  InstallResult result = InstallFromZipBytes(std::string_view(view.data, view.size), profile, game_folder);
  // The archive bytes are a view of the mapping, so they are unmapped only after the install has
  // finished with them.
  UnmapFile(&view);
  return result;
}
