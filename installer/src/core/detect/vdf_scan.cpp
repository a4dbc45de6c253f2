#include "installer/src/core/detect/vdf_scan.h"

namespace {

constexpr std::string_view kPathKey = "\"path\"";

bool IsVdfSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The match starting at text[at]: its group and the offset just after it. Every
// part of the pattern is either fixed or takes all it can, and nothing it takes
// could start the next part, so the first attempt is the only one.
bool MatchAt(std::string_view text, size_t at, std::string_view* group, size_t* end) {
  if (text.compare(at, kPathKey.size(), kPathKey) != 0) return false;
  size_t i = at + kPathKey.size();
  const size_t spaces = i;
  while (i < text.size() && IsVdfSpace(text[i])) ++i;
  if (i == spaces || i >= text.size() || text[i] != '"') return false;
  const size_t value = ++i;
  const size_t close = text.find('"', value);
  if (close == std::string_view::npos || close == value) return false;
  *group = text.substr(value, close - value);
  *end = close + 1;
  return true;
}

}  // namespace

std::vector<std::string_view> ScanVdfPaths(std::string_view text) {
  std::vector<std::string_view> groups;
  size_t at = text.find('"');
  while (at != std::string_view::npos && at < text.size()) {
    std::string_view group;
    size_t end;
    if (MatchAt(text, at, &group, &end)) {
      groups.push_back(group);
      at = text.find('"', end);
    } else {
      at = text.find('"', at + 1);
    }
  }
  return groups;
}

std::vector<std::string> LibraryPathsFromVdf(std::string_view text) {
  std::vector<std::string> paths;
  for (std::string_view group : ScanVdfPaths(text)) {
    std::string path;
    for (size_t i = 0; i < group.size(); ++i) {
      path.push_back(group[i]);
      if (group[i] == '\\' && i + 1 < group.size() && group[i + 1] == '\\') ++i;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}
