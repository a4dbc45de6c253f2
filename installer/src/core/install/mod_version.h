// Version texts of the mod's releases ("v1.1.0") and their order: Semantic
// Versioning 2.0.0 precedence, made total by ordering build metadata too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ModVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> pre_release;  // empty: none
  std::vector<std::string> build;        // empty: none
};

// One leading 'v' (or else 'V') removed, then a strict semantic version: no
// white space, no leading zeros where they are refused, no number beyond 64 bits.
std::optional<ModVersion> ParseModVersion(std::string_view text);

// Below zero when a ranks lower than b, zero when equal, above zero when higher.
// Equal only when the two are the same version with the same build text.
int CompareModVersions(const ModVersion& a, const ModVersion& b);

// True when the installed release is the target or newer. Texts that do not
// parse count only when they equal the target byte for byte.
bool VersionAtLeast(const std::optional<std::string>& installed, std::string_view target);
