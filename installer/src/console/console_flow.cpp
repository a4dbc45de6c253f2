/*
 * Runs the console installer dialogue: RunConsoleFlow prints the title and picks a game folder by
 * detection, typed path or picker. It then loops over a numbered menu whose options install the
 * embedded release, install a chosen ZIP or uninstall. Every read goes through ConsolePrompt,
 * whose empty result means input ended; each option helper then returns false, so the loop exits
 * with status 0. All reading, writing, picking and detection pass through the ConsoleIo function
 * pointers, with its context handed back on each call, so the same dialogue runs against a console
 * or a scripted transcript.
 */
#include "installer/src/console/console_flow.h"

#include <vector>

#include "installer/src/console/console_messages.h"
#include "installer/src/core/detect/game_folder.h"
#include "installer/src/core/install/file_system.h"
#include "installer/src/core/install/game_paths.h"
#include "installer/src/core/install/installed_version.h"
#include "installer/src/core/install/installer_messages.h"
#include "installer/src/core/install/mod_version.h"
#include "installer/src/core/install/uninstall.h"
#include "installer/src/core/install/utf8_text.h"
#include "installer/src/core/install/zip_install.h"

namespace fs = std::filesystem;

namespace {

// Writes the text and then a line break as two separate writes, so callers pass lines without
// their own "\n"; an empty text yields a blank line.
void Line(const ConsoleIo& io, std::string_view text) {
  io.write(io.context, text);
  io.write(io.context, "\n");
}

// Answers are compared lower-cased; the answers themselves are ASCII words.
std::string Lowered(std::string text) {
  // Only ASCII letters change, so "YES" becomes "yes" while bytes of multi-byte UTF-8 characters
  // pass through unchanged.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Expects an already lowered answer; anything else, an empty line included, counts as no, matching
// the "(y/N)" prompts.
bool IsYes(const std::string& answer) { return answer == "y" || answer == "yes"; }

// A typed path as the user wrote it; an empty or relative one is taken from the
// current folder, made absolute so that every later message names it whole.
fs::path TypedPath(const std::string& text) {
  std::error_code ec;
  const fs::path typed = PathFromUtf8(text);
  // Example: "" gives the current folder, and "Games\X" becomes the current folder joined with it;
  // if making it absolute fails, the typed path is kept as it was.
  fs::path absolute = typed.empty() ? fs::current_path(ec) : fs::absolute(typed, ec);
  return ec ? typed : absolute;
}

// Returns a validated folder or nothing; *ended is set only when input ended, which the caller
// treats as a quiet exit rather than an invalid folder.
std::optional<fs::path> ChooseGameFolder(const GameProfile& profile, const ConsoleIo& io, bool* ended) {
  // A ConsoleIo without a detector falls back to the real Steam search.
  const auto detect = io.detect_game_folder != nullptr ? io.detect_game_folder : &DetectGameFolder;
  if (std::optional<fs::path> detected = detect(profile)) {
    Line(io, FillIn(kMsgDetectedFolder, {PathUtf8(*detected)}));
    const std::optional<std::string> answer = ConsolePrompt(io, kMsgUseThisPath);
    if (!answer) {
      *ended = true;
      return std::nullopt;
    }
    const std::string lowered = Lowered(*answer);
    // Any answer other than n or no, an empty one included, accepts the detected folder, so Enter
    // means yes as "(Y/n)" says.
    if (lowered != "n" && lowered != "no") return detected;
  }
  const std::optional<std::string> answer = ConsolePrompt(io, kMsgBrowseOrTypeFolder);
  if (!answer) {
    *ended = true;
    return std::nullopt;
  }
  // Anything but "b" or "B" is taken as a path; a typed path that fails validation returns nothing
  // without a message here, and the caller then reports an invalid folder.
  if (Lowered(*answer) != "b") return ValidateGameFolder(profile, TypedPath(*answer));
  fs::path picked;
  // A ConsoleIo without a folder picker is handled as if the user cancelled.
  if (io.pick_folder == nullptr ||
      !io.pick_folder(io.context, FillIn(kMsgFolderPickerTitle, {profile.display_name}), &picked)) {
    Line(io, kMsgBrowseCancelled);
    return std::nullopt;
  }
  std::optional<fs::path> valid = ValidateGameFolder(profile, picked);
  if (!valid) Line(io, FillIn(kMsgNotAValidInstall, {profile.display_name}));
  return valid;
}

// Each option returns false when input ended.
bool InstallEmbedded(const GameProfile& profile, const EmbeddedRelease& release, const fs::path& game,
                     const ConsoleIo& io) {
  // Required files are checked before anything is written, so a folder missing one gets that
  // file's own message and the menu continues.
  if (std::optional<std::string> missing = FirstMissingRequired(profile.required_files, game)) {
    Line(io, FillIn(kMsgError, {*missing}));
    return true;
  }
  const std::optional<std::string> installed = ReadInstalledVersion(profile.version_file, game);
  // The reinstall question is asked only when the mod library exists and the recorded version is
  // at least the embedded one; otherwise installing proceeds without asking.
  if (GameFileExists(profile.mod_library, game) &&
      VersionAtLeast(installed, release.release_version)) {
    const std::optional<std::string> answer =
        ConsolePrompt(io, FillIn(kMsgReinstallQuestion, {installed ? std::string_view(*installed) : ""}));
    if (!answer) return false;
    if (!IsYes(Lowered(*answer))) return true;
  }
  // The embedded bytes are viewed in place through the pointer and size taken from the resource.
  const std::string_view bytes(reinterpret_cast<const char*>(release.zip_bytes), release.zip_size);
  const InstallResult result = InstallFromZipBytes(bytes, profile, game);
  if (!result.ok) {
    Line(io, FillIn(kMsgError, {result.error}));
    return true;
  }
  for (const std::string& note : result.notes) Line(io, note);
  Line(io, FillIn(kMsgInstalledFiles, {std::to_string(result.files.size())}));
  std::string error;
  // Failing to record the version is only a warning, because the files are already in place.
  if (!WriteInstalledVersion(profile.version_file, game, release.release_version, &error))
    Line(io, FillIn(kMsgSaveVersionFailed, {error}));
  Line(io, "");
  PrintLaunchNotes(io, profile, game, FillIn(kMsgInstalledHeading, {release.release_version}));
  return true;
}

bool InstallZipFile(const GameProfile& profile, const fs::path& game, const ConsoleIo& io) {
  if (std::optional<std::string> missing = FirstMissingRequired(profile.required_files, game)) {
    Line(io, FillIn(kMsgError, {*missing}));
    return true;
  }
  const std::optional<std::string> answer = ConsolePrompt(io, kMsgBrowseOrTypeZip);
  if (!answer) return false;
  fs::path zip;
  if (Lowered(*answer) == "b") {
    if (io.pick_zip_file == nullptr || !io.pick_zip_file(io.context, kMsgZipPickerTitle, &zip)) {
      Line(io, kMsgBrowseCancelled);
      return true;
    }
  } else {
    zip = TypedPath(*answer);
  }
  // Checking existence first gives a plain "File not found" instead of an error from the ZIP
  // reader.
  if (!PathExists(zip)) {
    Line(io, kMsgFileNotFound);
    return true;
  }
  const InstallResult result = InstallFromZipFile(zip, profile, game);
  if (!result.ok) {
    Line(io, FillIn(kMsgError, {result.error}));
    return true;
  }
  for (const std::string& note : result.notes) Line(io, note);
  Line(io, "");
  PrintLaunchNotes(io, profile, game,
                   FillIn(kMsgInstalledFromZip, {std::to_string(result.files.size()), PathUtf8(zip.filename())}));
  return true;
}

bool Uninstall(const GameProfile& profile, const fs::path& game, const ConsoleIo& io) {
  const std::optional<std::string> answer = ConsolePrompt(io, FillIn(kMsgUninstallQuestion, {profile.display_name}));
  if (!answer) return false;
  if (!IsYes(Lowered(*answer))) return true;
  const std::vector<std::string> removed = UninstallMod(profile, game);
  // An empty list means nothing was found to remove; "Uninstall complete." is printed in both
  // cases.
  if (removed.empty()) {
    Line(io, kMsgNothingToRemove);
  } else {
    std::string joined;
    // Joins with ", ": the items "a.dll" and "b.txt" give "a.dll, b.txt".
    for (const std::string& item : removed) joined += (joined.empty() ? "" : ", ") + item;
    Line(io, FillIn(kMsgRemoved, {joined}));
  }
  Line(io, kMsgUninstallComplete);
  return true;
}

}  // namespace

std::optional<std::string> ConsolePrompt(const ConsoleIo& io, std::string_view prompt) {
  io.write(io.context, prompt);
  std::string line;
  // A line that is not valid UTF-8 is treated like end of input, which ends the whole dialogue;
  // the extra line break keeps later output off the prompt's line.
  if (!io.read_line(io.context, &line) || !IsValidUtf8(line)) {
    Line(io, "");
    return std::nullopt;
  }
  // White space is trimmed but case is kept; callers lower the answer when they compare it.
  return std::string(TrimWhiteSpace(line));
}

std::string FormatLaunchNotes(std::string_view launch_notes, std::string_view heading, const fs::path& game_folder) {
  std::string folder = PathUtf8(game_folder);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  std::string notes(launch_notes);
  constexpr std::string_view kPlaceholder = "{game_dir}";
  // After each replacement the search resumes past the inserted folder, so a folder name that
  // itself contains "{game_dir}" is not replaced again. Example: notes "Run {game_dir}\a.exe" with
  // folder "C:\G\" give "Run C:\G\a.exe" once the trailing separator is trimmed.
  for (size_t at = notes.find(kPlaceholder); at != std::string::npos; at = notes.find(kPlaceholder, at + folder.size()))
    notes.replace(at, kPlaceholder.size(), folder);
  return std::string(heading) + "\n\n" + notes;
}

void PrintLaunchNotes(const ConsoleIo& io, const GameProfile& profile, const fs::path& game_folder,
                      std::string_view heading) {
  Line(io, FormatLaunchNotes(profile.launch_notes, heading, game_folder));
}

int RunConsoleFlow(const GameProfile& profile, const EmbeddedRelease& release, const ConsoleIo& io) {
  Line(io, FillIn(kMsgConsoleTitle, {profile.display_name}));
  // Without embedded bytes the dialogue stops with status 1 before any prompt.
  if (release.zip_bytes == nullptr) {
    // A build that downloads its release does so from the window only.
    Line(io, kMsgNoReleaseInside);
    return 1;
  }
  Line(io, FillIn(kMsgContainsVersion, {release.release_version}));
  Line(io, "");
  bool ended = false;
  const std::optional<fs::path> game = ChooseGameFolder(profile, io, &ended);
  // End of input during the folder choice exits with status 0 and no message, unlike an unusable
  // folder, which is reported first.
  if (ended) return 0;
  if (!game) {
    Line(io, kMsgInvalidGameFolder);
    return 0;
  }
  Line(io, "");
  // Whether the mod is installed is judged by the mod library file; the version file only supplies
  // the text shown.
  if (!GameFileExists(profile.mod_library, *game)) {
    Line(io, kMsgNotInstalled);
  } else {
    const std::optional<std::string> version = ReadInstalledVersion(profile.version_file, *game);
    Line(io, FillIn(kMsgInstalledVersion, {version ? std::string_view(*version) : kMsgUnknownVersion}));
  }
  Line(io, "");
  for (;;) {
    Line(io, FillIn(kMsgOptionsFor, {profile.display_name}));
    Line(io, FillIn(kMsgOptionInstall, {release.release_version}));
    Line(io, kMsgOptionZip);
    Line(io, kMsgOptionUninstall);
    Line(io, kMsgOptionExit);
    Line(io, "");
    const std::optional<std::string> answer = ConsolePrompt(io, kMsgChooseOption);
    if (!answer) return 0;
    Line(io, "");
    const std::string choice = Lowered(*answer);
    // more stays true for an invalid choice so the menu is printed again; only an option that met
    // end of input sets it false.
    bool more = true;
    if (choice == "1") {
      more = InstallEmbedded(profile, release, *game, io);
    } else if (choice == "2") {
      more = InstallZipFile(profile, *game, io);
    } else if (choice == "3") {
      more = Uninstall(profile, *game, io);
    } else if (choice == "4") {
      return 0;
    } else {
      Line(io, kMsgInvalidOption);
    }
    if (!more) return 0;
    Line(io, "");
  }
}
