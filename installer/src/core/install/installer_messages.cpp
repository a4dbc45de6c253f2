/*
 * Fills each '{}' hole in a message with the next value, copying the text between holes unchanged.
 */
#include "installer/src/core/install/installer_messages.h"

std::string FillIn(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text;
  const std::string_view* next = values.begin();
  for (size_t at = 0; at < format.size();) {
    const size_t hole = format.find("{}", at);
    // Extra values are dropped: FillIn("{} and {}", {"a"}) gives "a and {}".
    if (hole == std::string_view::npos || next == values.end()) {
      text.append(format.substr(at));
      break;
    }
    text.append(format.substr(at, hole - at));
    text.append(*next++);
    at = hole + 2;
  }
  return text;
}
