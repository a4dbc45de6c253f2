// Checks a table of message texts against the English one: every id present and
// non-empty, clean one-line UTF-8, well-formed formats taking the same arguments as
// the English text, and the product named where the greeting and titles need it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "mod/core/text/message_ids.h"
#include "mod/core/text/messages.h"
#include "mod/core/text/text_utils.h"

struct MessageProblem {
  int id = -1;  // -1 for the table as a whole
  std::string what;
};

struct MessageReport {
  std::string name;
  size_t ids = 0;         // ids with a text
  size_t formats = 0;     // texts with at least one conversion
  size_t sequential = 0;  // formats taking their arguments in order
  size_t positional = 0;  // formats naming them by position
  size_t highest_position = 0;
  size_t naming_product = 0;
  std::vector<MessageProblem> problems;
};

inline const int kProductMessages[] = {kMsgKestruneLoaded, kMsgUnsupportedGame, kMsgKestruneManual};

// texts[id] for every id (null = missing). English texts must also be plain ASCII
// without quotes or backslashes.
inline MessageReport CheckMessageTexts(const std::string& name, const std::vector<const char*>& texts, bool english) {
  MessageReport report;
  report.name = name;
  auto problem = [&](int id, std::string what) { report.problems.push_back({id, std::move(what)}); };
  if (texts.size() != static_cast<size_t>(kMessageCount))
    problem(-1, "holds " + std::to_string(texts.size()) + " ids, not " + std::to_string(kMessageCount));
  for (size_t i = 0; i < texts.size() && i < static_cast<size_t>(kMessageCount); ++i) {
    const int id = static_cast<int>(i);
    if (texts[i] == nullptr) {
      problem(id, "missing");
      continue;
    }
    const std::string text = texts[i];
    if (text.empty()) {
      problem(id, "empty");
      continue;
    }
    ++report.ids;
    if (!IsValidUtf8(text)) problem(id, "not UTF-8");
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        problem(id, "holds a control character");
        break;
      }
      if (english && (byte >= 0x80 || c == '"' || c == '\\')) {
        problem(id, "not plain ASCII without quotes and backslashes");
        break;
      }
    }
    FormatShape shape;
    if (!DescribeFormat(text, &shape)) {
      problem(id, "malformed format: " + text);
      continue;
    }
    if (!shape.kinds.empty()) {
      ++report.formats;
      if (shape.positional) {
        ++report.positional;
        if (shape.kinds.size() > report.highest_position) report.highest_position = shape.kinds.size();
      } else {
        ++report.sequential;
      }
    }
    FormatShape reference;
    DescribeFormat(EnglishMessages[i], &reference);
    if (shape.kinds != reference.kinds)
      problem(id, "takes \"" + shape.kinds + "\" where English takes \"" + reference.kinds + "\"");
  }
  for (const int id : kProductMessages) {
    if (id < static_cast<int>(texts.size()) && texts[id] != nullptr) {
      if (std::string(texts[id]).find("Kestrune") != std::string::npos) ++report.naming_product;
      else problem(id, "does not name Kestrune");
    }
  }
  return report;
}

// A translation table: exactly one pair per id in ascending order, then its texts.
inline MessageReport CheckTranslationTable(const std::string& name, const TranslationTable& table) {
  std::vector<const char*> texts(kMessageCount, nullptr);
  std::vector<MessageProblem> order;
  if (table.count != static_cast<uint32_t>(kMessageCount))
    order.push_back({-1, "holds " + std::to_string(table.count) + " pairs, not " + std::to_string(kMessageCount)});
  for (uint32_t i = 0; i < table.count && table.pairs != nullptr; ++i) {
    const TranslationPair& pair = table.pairs[i];
    if (pair.id >= static_cast<uint32_t>(kMessageCount)) {
      order.push_back({-1, "pair " + std::to_string(i) + " has id " + std::to_string(pair.id)});
      continue;
    }
    if (pair.id != i) order.push_back({static_cast<int>(pair.id), "out of order at pair " + std::to_string(i)});
    texts[pair.id] = pair.text;
  }
  MessageReport report = CheckMessageTexts(name, texts, false);
  report.problems.insert(report.problems.begin(), order.begin(), order.end());
  return report;
}

inline void PrintMessageReport(const MessageReport& r) {
  std::printf("%s: %zu ids, %zu formats (%zu in order, %zu by position up to %%%zu$), %zu naming the product, %zu problems\n",
              r.name.c_str(), r.ids, r.formats, r.sequential, r.positional, r.highest_position, r.naming_product,
              r.problems.size());
  for (const MessageProblem& p : r.problems) std::printf("  id %d: %s\n", p.id, p.what.c_str());
}

// The names of the message ids as declared in the ids header: one "kMsgName = id,"
// line each. Problems: a count other than 827, an id out of index order, a name
// used twice, or a line that declares no name.
inline std::vector<MessageProblem> CheckMessageNames(const std::string& header_text, size_t* count) {
  std::vector<MessageProblem> problems;
  std::vector<std::string> names;
  size_t pos = 0;
  while (pos < header_text.size()) {
    size_t end = header_text.find('\n', pos);
    if (end == std::string::npos) end = header_text.size();
    std::string line = header_text.substr(pos, end - pos);
    pos = end + 1;
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, 4, "kMsg") != 0) continue;
    const size_t equals = line.find(" = ", start);
    const size_t comma = line.find(',', start);
    if (equals == std::string::npos || comma == std::string::npos || comma < equals) {
      problems.push_back({static_cast<int>(names.size()), "no name and id on the line: " + line});
      continue;
    }
    const std::string name = line.substr(start, equals - start);
    const std::string number = line.substr(equals + 3, comma - equals - 3);
    const int expected = static_cast<int>(names.size());
    if (number != std::to_string(expected)) {
      problems.push_back({expected, name + " has id " + number + ", expected " + std::to_string(expected)});
    }
    for (const std::string& other : names) {
      if (other == name) problems.push_back({expected, name + " named twice"});
    }
    names.push_back(name);
  }
  if (names.size() != static_cast<size_t>(kMessageCount)) {
    problems.push_back({-1, std::to_string(names.size()) + " names, expected " + std::to_string(kMessageCount)});
  }
  *count = names.size();
  return problems;
}
