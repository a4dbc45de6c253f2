// The lot card short-name checks shared by the fuzz target and the corpus replay:
// an empty string when every property holds, else what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mod/screens/windows/lot_card_text.h"

namespace lot_card_fuzz {

inline std::string CheckShortName(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = ShortNameOfCardText(text);
  const size_t line_break = text.find("\r\n");
  if (line_break == std::string::npos) return name == text ? "" : "a text without a break changed";
  if (text.find(name) == std::string::npos) return "not a part of the text";
  if (name.find("\r\n") != std::string::npos) return "holds a line break";
  const std::string first = text.substr(0, line_break);
  if (name == first) return "";
  if (name.empty()) return "empty second part chosen";
  if (name.find_first_of(".:\r\n") != std::string::npos) return "the second part runs past a stop";
  return "";
}

}  // namespace lot_card_fuzz
