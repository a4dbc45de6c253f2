// The rule for names inside a release ZIP: what may become a path under the game
// folder. Names are split at '/' and '\'; empty components and '.' after the
// first are dropped; anything that could leave the folder, name a device or mean
// something else to Windows than it says is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr size_t kMaxNameComponent = 255;

// The components of the relative path, or false when the name is unsafe. A name
// whose bytes were not valid UTF-8 under the archive's UTF-8 flag is unsafe.
bool SplitSafeEntryPath(std::string_view relative, bool name_valid, std::vector<std::string>* components);
