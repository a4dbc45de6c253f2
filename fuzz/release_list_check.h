// One fuzz input for the releases list reader, checked against nlohmann's own
// DOM parser: what the reader accepts is valid JSON, an array of as many
// records (those left out for an odd tag counted), with the same tags for records
// in object form; what the DOM parser
// refuses the reader refuses too. Shared by the fuzz target and the replay.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/online/release_list.h"

namespace release_list_fuzz {

inline std::string CheckReleaseList(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ReleaseInfo> releases;
  std::vector<size_t> skipped;
  std::string error;
  const bool read = DeserializeReleaseList(text, &releases, &error, &skipped);
  if (!read) return error.empty() ? "refused without a message" : "";
  nlohmann::json dom;
  try {
    dom = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    return std::string("read what the DOM parser refuses: ") + e.what();
  }
  if (!dom.is_array() || dom.size() != releases.size() + skipped.size()) return "a different number of records";
  size_t next_skipped = 0;
  size_t read_index = 0;
  for (size_t i = 0; i < dom.size(); ++i) {
    if (next_skipped < skipped.size() && skipped[next_skipped] == i) {
      ++next_skipped;
      continue;
    }
    if (read_index >= releases.size()) return "skipped positions out of order";
    const std::string& tag = releases[read_index++].tag_name;
    if (tag.size() > kMaxTagNameBytes) return "a tag over the limit";
    for (unsigned char c : tag) {
      if (c < 0x20 || c > 0x7e) return "a tag that is not printable";
    }
    if (dom[i].is_object() && dom[i].value("tag_name", std::string()) != tag) return "another tag than the DOM's";
  }
  if (next_skipped != skipped.size()) return "skipped positions out of order";
  return "";
}

}  // namespace release_list_fuzz
