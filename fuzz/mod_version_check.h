// One fuzz input for ParseModVersion and the version order: up to three version
// texts separated by line feeds. Parsing is checked against the pattern that
// Semantic Versioning 2.0.0 publishes, the order against the laws of a total
// order. Shared by the fuzz target and the native replay of its corpus.
#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "installer/src/core/install/mod_version.h"

namespace version_fuzz {

constexpr size_t kMaxInput = 1024;

inline std::string_view WithoutV(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  return text;
}

inline bool FitsIn64Bits(const std::string& digits) {
  return digits.size() < 20 || (digits.size() == 20 && digits <= "18446744073709551615");
}

// Whether the text is a semantic version by the published pattern, with numbers
// that fit in 64 bits.
inline bool ReferenceParses(std::string_view text) {
  static const std::regex semver(
      "(0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)"
      "(?:-((?:0|[1-9]\\d*|\\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\\.(?:0|[1-9]\\d*|\\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?"
      "(?:\\+([0-9a-zA-Z-]+(?:\\.[0-9a-zA-Z-]+)*))?");
  const std::string rest(WithoutV(text));
  std::smatch match;
  if (!std::regex_match(rest, match, semver)) return false;
  return FitsIn64Bits(match[1].str()) && FitsIn64Bits(match[2].str()) && FitsIn64Bits(match[3].str());
}

inline std::string Joined(const std::vector<std::string>& identifiers) {
  std::string text;
  for (const std::string& identifier : identifiers) text += (text.empty() ? "" : ".") + identifier;
  return text;
}

inline std::string TextOf(const ModVersion& v) {
  std::string text = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  if (!v.pre_release.empty()) text += "-" + Joined(v.pre_release);
  if (!v.build.empty()) text += "+" + Joined(v.build);
  return text;
}

inline int Sign(int value) { return (value > 0) - (value < 0); }

// Empty when every rule holds, else the first rule broken.
inline std::string CheckModVersion(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return "";
  std::vector<std::string> texts;
  std::string input(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; texts.size() < 3;) {
    const size_t end = input.find('\n', at);
    texts.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  std::vector<ModVersion> parsed;
  std::vector<std::string> parsed_texts;
  for (const std::string& text : texts) {
    const std::optional<ModVersion> version = ParseModVersion(text);
    if (version.has_value() != ReferenceParses(text)) return "parsing differs from the pattern: " + text;
    if (!version) {
      if (VersionAtLeast(text, text) != true) return "an unparsed text is not at least itself";
      continue;
    }
    if (TextOf(*version) != WithoutV(text)) return "does not read back as written: " + text;
    if (CompareModVersions(*version, *version) != 0) return "not equal to itself: " + text;
    parsed.push_back(*version);
    parsed_texts.push_back(text);
  }
  for (size_t i = 0; i < parsed.size(); ++i) {
    for (size_t j = 0; j < parsed.size(); ++j) {
      const int order = CompareModVersions(parsed[i], parsed[j]);
      if (Sign(order) != -Sign(CompareModVersions(parsed[j], parsed[i]))) return "not antisymmetric";
      if ((order == 0) != (TextOf(parsed[i]) == TextOf(parsed[j]))) return "equal without the same text";
      if (VersionAtLeast(parsed_texts[i], parsed_texts[j]) != (order >= 0)) return "VersionAtLeast disagrees";
      for (size_t k = 0; k < parsed.size(); ++k) {
        if (order <= 0 && CompareModVersions(parsed[j], parsed[k]) <= 0 &&
            CompareModVersions(parsed[i], parsed[k]) > 0) {
          return "not transitive";
        }
      }
    }
  }
  return "";
}

}  // namespace version_fuzz
