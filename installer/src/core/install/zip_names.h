// The rule for names inside a release ZIP: what may become a path under the game
// folder. Names are split at '/' and '\'; empty components and '.' after the
// first are dropped; anything that could leave the folder, name a device or mean
// something else to Windows than it says, or that is one of the installer's own
// names, is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxNameComponent = 255;

// Names the installer itself makes in the game folder: staged files and backups
// start with the prefix, another product's loader file kept beside ours ends
// with the suffix. An archive may not name either (in any letter case, as
// Windows compares names), or its entries would be taken for the installer's own.
constexpr std::string_view kStagePrefix = ".kestrune-install-";
constexpr std::string_view kKeptSuffix = ".kestrune-kept";

// The components of the relative path, or false when the name is unsafe. A name
// whose bytes were not valid UTF-8 under the archive's UTF-8 flag is unsafe.
bool SplitSafeEntryPath(std::string_view relative, bool name_valid, std::vector<std::string>* components);
