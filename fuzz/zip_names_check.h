// One fuzz input for the entry name rule: whatever it accepts must be plain
// components that stay under the game folder, and splitting the components
// joined again must give them back. Shared by the fuzz target and the replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "installer/src/core/install/zip_names.h"

namespace names_fuzz {

inline std::string CheckZipNames(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> components;
  if (!SplitSafeEntryPath(name, true, &components)) return "";
  if (components.empty()) return "accepted without components";
  std::string joined;
  for (const std::string& c : components) {
    if (c.empty() || c.size() > kMaxNameComponent) return "a component is empty or too long";
    if (c == "." || c == "..") return "a dot component";
    if (c.back() == '.' || c.back() == ' ') return "a component ends in a dot or blank";
    for (char ch : c) {
      const auto byte = static_cast<unsigned char>(ch);
      if (byte < 0x20 || byte == 0x7F) return "a control character";
      if (std::string("/\\:<>\"|?*").find(ch) != std::string::npos) return "a reserved character";
    }
    std::string lower = c;
    for (char& ch : lower) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    if (lower.rfind(kStagePrefix, 0) == 0) return "the installer's staging prefix";
    if (lower.size() >= kKeptSuffix.size() && lower.compare(lower.size() - kKeptSuffix.size(), kKeptSuffix.size(), kKeptSuffix) == 0)
      return "the installer's kept suffix";
    joined += (joined.empty() ? "" : "/") + c;
  }
  std::vector<std::string> again;
  if (!SplitSafeEntryPath(joined, true, &again) || again != components) return "the components do not split again";
  return "";
}

}  // namespace names_fuzz
