// Installing a release ZIP into the game folder as the profile describes it.
//
// Extraction runs in three phases so that a failure leaves the game folder as it
// was: every entry is checked before anything is written (it opens, its name is
// safe, it is a regular file, its target can be replaced); then every file is
// decoded into a staged file beside its target and checked against its CRC-32;
// only then are the targets swapped in, the old files kept under backup names
// until all renames are done. A failure in the last two phases undoes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/zip_names.h"

// InstallFromZipFile reads at most this much.
constexpr uint64_t kMaxZipFileBytes = uint64_t{1} << 30;

struct InstallResult {
  bool ok = false;
  // Relative paths in archive order, as the entries name them after zip_root
  // (folder entries not listed; an entry that occurs twice is listed twice).
  std::vector<std::string> files;
  std::string error;  // the sentence for the user when not ok
  std::vector<std::string> notes;  // lines for the log when ok: what was kept
};

// The loader files of a profile and the marker of ours. An install that replaces
// one of them that lacks the marker (another mod's loader) keeps it beside, under
// its name with kKeptSuffix, for uninstall to put back.
struct ForeignLoaders {
  ConstList<std::string_view> files;
  std::string_view marker;  // empty: nothing is kept
};

InstallResult InstallFromZipBytes(std::string_view zip_bytes, const GameProfile& profile,
                                  const std::filesystem::path& game_folder);
InstallResult InstallFromZipFile(const std::filesystem::path& zip_file, const GameProfile& profile,
                                 const std::filesystem::path& game_folder);
InstallResult ExtractModZip(std::string_view zip_bytes, std::string_view zip_root,
                            const std::filesystem::path& game_folder, const ForeignLoaders& loaders = {});

// From *position on, the next listed path that does not exist under the game
// folder: true with it in *missing and *position past it; false at the end.
bool NextMissingExtracted(const std::vector<std::string>& files, const std::filesystem::path& game_folder,
                          size_t* position, std::string* missing);
