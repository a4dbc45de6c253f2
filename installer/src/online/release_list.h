// The releases list of the code-hosting service, read from its JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Asset {
  std::string name;
  std::string browser_download_url;
  std::optional<std::string> digest;  // "sha256:" + 64 hex digits, when published
};

struct ReleaseInfo {
  std::string tag_name;
  std::string body;
  bool prerelease = false;
  std::vector<Asset> assets;
};

constexpr size_t kMaxReleaseListBytes = size_t{5} << 20;
constexpr size_t kMaxTagNameBytes = 128;
constexpr size_t kMaxNestingDepth = 64;

// The whole list or nothing: false with the reader's message in *error. Keys of
// the records are read in any order, unknown keys skipped whatever their values;
// a key given twice, a wrong type, a missing required key or text after the list
// fail it. A record may also be an array of its values in field order. A release
// whose tag_name is longer than kMaxTagNameBytes or not printable ASCII is left
// out, its position (from 0) in *skipped; the rest of the list still counts.
bool DeserializeReleaseList(std::string_view json, std::vector<ReleaseInfo>* releases, std::string* error,
                            std::vector<size_t>* skipped = nullptr);

// One record (object or array form) on its own, by the same rules; an odd tag
// fails it.
bool DeserializeRelease(std::string_view json, ReleaseInfo* release, std::string* error);
