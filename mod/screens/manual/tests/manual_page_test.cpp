// The English manual page as shipped: its head, its one h1, unique ids, nothing
// from outside, and a table row for every key combination the dispatcher binds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadPage() {
  // Reads data/docs/en.html under KR_SOURCE_ROOT in binary mode, so bytes stay as stored; a file
  // that cannot be opened gives an empty string, which the first test rejects.
  const std::filesystem::path page = std::filesystem::path(KR_SOURCE_ROOT) / "data/docs/en.html";
  std::ifstream in(page, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Overlapping matches count, because the next search starts one byte past the last hit: "aa" in
  // "aaa" counts 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The texts of the first cell of every table row, cut at ", " and " to ".
std::set<std::string> KeyCells(const std::string& page) {
  std::set<std::string> keys;
  // Only a row whose first cell holds plain text right after <tr><td> matches; a cell with markup
  // inside, or a tr with attributes, is not collected.
  const std::regex row("<tr><td>([^<]*)</td>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
    std::string cell = (*it)[1];
    // Both separators become '|' so one cell splits into key names; "Home, End" gives Home and
    // End, and "Control+1 to Control+9" gives only its two ends, not the keys between.
    for (const std::string& separator : {std::string(", "), std::string(" to ")}) {
      size_t at;
      while ((at = cell.find(separator)) != std::string::npos) cell.replace(at, separator.size(), "|");
    }
    std::stringstream parts(cell);
    for (std::string part; std::getline(parts, part, '|');) keys.insert(part);
  }
  return keys;
}

TEST(ManualPage, TheEnglishPageIsSelfContainedXhtmlWithOneTitleAndUniqueIds) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty());
  // rfind from position 0 can only match at the very start, so the declaration must be the first
  // bytes of the file, with nothing before it.
  EXPECT_EQ(page.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
  EXPECT_NE(page.find("lang=\"en\""), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"UTF-8\"/>"), std::string::npos);
  EXPECT_EQ(Count(page, "<title>Kestrune manual</title>"), 1u);
  EXPECT_EQ(Count(page, "<h1"), 1u);
  // Each of these strings must be absent; the failing string is printed with the failure.
  for (const char* outside : {"<script", "<img", "href=\"http", "src="}) EXPECT_EQ(Count(page, outside), 0u) << outside;
  std::set<std::string> ids;
  const std::regex id(" id=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
  EXPECT_GT(ids.size(), 10u);
  // The counts must be equal: each <table is expected to pair with a thead whose first header cell
  // has scope="col".
  EXPECT_EQ(Count(page, "<table"), Count(page, "<thead><tr><th scope=\"col\">")) << "every table has its header cells";
}

TEST(ManualPage, EveryKeyCombinationOfTheDispatcherHasARow) {
  const std::set<std::string> keys = KeyCells(ReadPage());
  const char* bound[] = {
      "Control+F1", "Control+Shift+F1", "Control+Alt+F12", "Control+Shift+C", "Control+Shift+E", "Control+Shift+F",
      "Control+Shift+L", "Control+Shift+N", "Control+Shift+S", "Control+Shift+V", "Control+Shift+1", "Control+1",
      "Control+E", "Control+F", "Control+H", "Control+L", "Control+M", "Control+N", "Control+T", "Control+R",
      "Shift+R", "R", "Control+Up", "Control+Down", "Control+Left", "Control+Right", "Control+Enter", "Shift+Enter",
      "Control+Shift+Enter", "Enter", "Escape", "Tab", "Shift+Tab", "Home", "End", "Up", "Down", "Left", "Right",
      "Page Up", "Page Down", "Control+Page Up", "Control+Page Down", "Control+Shift+Page Up",
      "Control+Shift+Page Down", "Shift+Page Up", "Shift+Page Down", "Space", "Comma", "Period", "Delete", "Insert",
      "Backspace", "Alt+A", "Alt+Left", "Shift+Alt+Left", "Shift+Left",
  };
  // The match is exact, so each key must appear in a first cell spelled as here; a key not found
  // names itself in the failure.
  for (const char* key : bound) EXPECT_TRUE(keys.count(key) > 0) << key;
}

}  // namespace
