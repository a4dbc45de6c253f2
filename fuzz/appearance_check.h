// One fuzz input for the appearance key and description, checked against what must
// hold whatever the mesh name is. Shared by the fuzz target and the native replay
// of its corpus. Input: the name's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "mod/screens/create_a_sim/appearance.h"

namespace appearance_fuzz {

inline std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Empty when every property holds, else what broke.
inline std::string CheckAppearance(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string key = AppearanceKey(name);
  const size_t cut = name.find('_');
  const std::string prefix = name.substr(0, cut);
  const std::string rest = cut == std::string::npos ? std::string() : name.substr(cut);
  if (key.size() < rest.size() || key.compare(key.size() - rest.size(), rest.size(), Lower(rest)) != 0)
    return "the part from the first underscore changed beyond case";
  for (char c : key)
    if (c >= 'A' && c <= 'Z') return "a capital letter is left";
  const std::string key_prefix = key.substr(0, key.size() - rest.size());
  std::string expected = prefix;
  for (const char* tone : {"lgt", "med", "drk"}) {
    const size_t at = expected.find(tone);
    if (at != std::string::npos) {
      expected.erase(at, 3);
      break;
    }
  }
  if (key_prefix != Lower(expected)) return "the prefix lost something other than the first skin tone";
  const std::string words = DescribeAppearance(name);
  const HeadTableMap& index = HeadTableIndex();
  const auto row = index.find(key);
  if (row == index.end()) return words.empty() ? std::string() : "words without a row";
  size_t separators = 0;
  for (size_t at = words.find(", "); at != std::string::npos; at = words.find(", ", at + 2)) ++separators;
  if (words.empty() || separators + 1 > row->second->size()) return "the words do not match the row";
  if (words.compare(0, 2, ", ") == 0 || (words.size() >= 2 && words.compare(words.size() - 2, 2, ", ") == 0))
    return "a separator without a word";
  return {};
}

}  // namespace appearance_fuzz
