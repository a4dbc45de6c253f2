/*
 * Splits a lot card's text at its first CRLF, taking the second line up to its first stop as the
 * short name, or the first line when that part is empty. Example: "Home\r\n\r\nCozy cottage. Two
 * rooms" gives "Cozy cottage".
 */
#include "mod/screens/windows/lot_card_text.h"

std::string ShortNameOfCardText(const std::string& text) {
  const size_t line_break = text.find("\r\n");
  if (line_break == std::string::npos) return text;
  std::string first = text.substr(0, line_break);
  size_t from = line_break;
  while (from < text.size() && (text[from] == '\r' || text[from] == '\n')) ++from;
  if (from >= text.size()) return first;
  const size_t stop = text.find_first_of(".:\r\n", from);
  std::string second = text.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
  return second.empty() ? first : second;
}
