// Steam's library list (libraryfolders.vdf) as far as the installer reads it: the
// matches of "path"\s+"([^"]+)", nothing more of the format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A larger library list is passed over as unreadable.
constexpr size_t kMaxVdfBytes = 1024 * 1024;

// The first group of every non-overlapping match of "path"\s+"([^"]+)", left to
// right, as std::regex finds them; \s is space, tab, CR, LF, VT or FF. A hand
// scanner: std::regex recurses once per character of [^"]+ and overflows the
// stack on a long run without quotes.
std::vector<std::string_view> ScanVdfPaths(std::string_view text);

// The library folders the text names, each pair of backslashes made one (the
// file escapes them).
std::vector<std::string> LibraryPathsFromVdf(std::string_view text);
