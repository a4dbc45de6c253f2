// The texts of the speech pipe's "say" lines ("say 0 text\n", 1 when it interrupts),
// as the tests compare them.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> SaidTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  for (const std::string& line : lines)
    if (line.compare(0, 4, "say ") == 0 && line.size() >= 7) texts.push_back(line.substr(6, line.size() - 7));
  return texts;
}
