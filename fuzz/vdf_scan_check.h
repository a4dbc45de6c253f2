// One fuzz input for the library list scanner, checked against std::regex with
// the pattern it stands in for. Shared by the fuzz target and the native replay
// of its corpus.
#pragma once

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "installer/src/core/detect/vdf_scan.h"

namespace vdf_fuzz {

// std::regex recurses once per character of a match; inputs stay small enough for
// it. The scanner itself has no such limit.
constexpr size_t kMaxInput = 4096;

// Empty when the scanner agrees with std::regex, else what differs.
inline std::string CheckVdfScan(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return "";
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::regex pattern("\"path\"\\s+\"([^\"]+)\"");
  static const std::regex doubled("\\\\\\\\");
  std::vector<std::string> groups, libraries;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
    groups.push_back((*it)[1].str());
    libraries.push_back(std::regex_replace(groups.back(), doubled, "\\"));
  }
  const std::vector<std::string_view> scanned = ScanVdfPaths(text);
  if (scanned.size() != groups.size()) {
    return "match count " + std::to_string(scanned.size()) + ", std::regex " + std::to_string(groups.size());
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    if (scanned[i] != groups[i]) return "match " + std::to_string(i) + " differs";
  }
  if (LibraryPathsFromVdf(text) != libraries) return "backslash pairs undone differently";
  return "";
}

}  // namespace vdf_fuzz
