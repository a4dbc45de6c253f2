/*
 * Tests the loader log by writing through LoaderLog and LoaderLogf and reading the file back.
 * LogPath opens the log once for the whole test program, ReadLog reads the raw bytes, and LogLines
 * checks each line's time prefix and CR LF ending before stripping the prefix. Every test calls
 * LogPath first, so the log is open whatever order the tests run in. All tests share one file, so
 * each finds its own lines by content rather than by position.
 */
#include "loader/loader_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "win/temp_folder.h"

namespace {

// The log opens once per process, as in the game.
const std::wstring& LogPath() {
  // Allocated and never deleted, so its destructor never runs, even at exit.
  static TempFolder* folder = new TempFolder();  // kept: the open log holds the folder
  static const std::wstring path = [] {
    const std::wstring p = folder->File(L"Kestrune.log");
    // Truncated at open: old content must go.
    folder->Write(L"Kestrune.log", "old line\r\n");
    OpenLoaderLog(p.c_str());
    return p;
  }();
  return path;
}

std::string ReadLog() {
  HANDLE file = CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<cannot open>";
  // One ReadFile of at most 1 MiB (1 << 20 bytes); the string is then cut to the bytes actually
  // read.
  std::string text(1 << 20, '\0');
  DWORD read = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(file);
  text.resize(read);
  return text;
}

// The text of each line after its time prefix, checking the prefix and line ends.
std::vector<std::string> LogLines() {
  const std::string text = ReadLog();
  std::vector<std::string> lines;
  const std::regex prefix(R"(^\d\d:\d\d:\d\d\.\d\d\d )");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    EXPECT_TRUE(std::regex_search(line, prefix)) << line.substr(0, 40);
    // The prefix "HH:MM:SS.mmm " is 13 characters, so the rest of the line starts at index 13.
    lines.push_back(line.size() > 13 ? line.substr(13) : "");
    start = end + 2;
  }
  return lines;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == text) return i;
  // Returning lines.size() means not found.
  return lines.size();
}

TEST(LoaderLog, LinesGetTheTimePrefixAndOnlyFormattedOnesAreCut) {
  LogPath();
  const std::string long_text(1500, 'x');
  LoaderLog("first line");
  LoaderLogf("formatted %d %s", 42, "text");
  LoaderLogf("%s", long_text.c_str());
  LoaderLog(long_text.c_str());
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(IndexOf(lines, "old line"), lines.size());
  const size_t first = IndexOf(lines, "first line");
  ASSERT_LT(first + 3, lines.size());
  EXPECT_EQ(lines[first + 1], "formatted 42 text");
  // The formatted line is cut to 1023 characters, while the same text through LoaderLog stays at
  // 1500.
  EXPECT_EQ(lines[first + 2], std::string(1023, 'x'));
  EXPECT_EQ(lines[first + 3], long_text);
}

TEST(LoaderLog, LinesFromTwoThreadsStayWholeAndInOrder) {
  LogPath();
  auto writer = [](char tag) {
    for (int i = 0; i < 300; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "thread %c line %03d", tag, i);
      LoaderLog(line);
    }
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  int next[2] = {0, 0};
  for (const std::string& line : LogLines()) {
    char tag = 0;
    int n = -1;
    // Lines from other tests do not match and are skipped; a torn line would fail to parse or
    // break the sequence.
    if (std::sscanf(line.c_str(), "thread %c line %d", &tag, &n) != 2) continue;
    ASSERT_TRUE(tag == 'a' || tag == 'b') << line;
    // Each tag's numbers must run 0, 1, 2 and so on, with no gap or repeat.
    EXPECT_EQ(n, next[tag - 'a']) << line;
    next[tag - 'a'] = n + 1;
  }
  EXPECT_EQ(next[0], 300);
  EXPECT_EQ(next[1], 300);
}

TEST(LoaderLog, OtherWritersAreShutOutButReadersAreNot) {
  LogPath();
  // The test expects a new write handle to be refused while the log is open, but a read handle to
  // open.
  HANDLE writer = CreateFileW(LogPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_NE(ReadLog(), "<cannot open>");
}

}  // namespace

namespace {

// A mod folder under C:\Jeux\Café\中: its path reaches the log whole, as UTF-8.
TEST(LoaderLog, PathsOutsideAsciiAreWrittenAsUtf8) {
  LogPath();
  const std::wstring folder = L"C:\\Jeux\\Caf\u00e9\\\u4e2d\\Kestrune";
  // é (U+00E9) becomes two bytes and 中 (U+4E2D) becomes three.
  EXPECT_EQ(LoaderUtf8(folder), "C:\\Jeux\\Caf\xC3\xA9\\\xE4\xB8\xAD\\Kestrune");
  EXPECT_EQ(LoaderUtf8(L""), "");
  // A lone high surrogate becomes the replacement character U+FFFD.
  EXPECT_EQ(LoaderUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD") << "a lone surrogate";
  LoaderLogf("cannot copy %s (error %lu)", LoaderUtf8(folder + L"\\Kestrune.dll").c_str(), 5ul);
  const std::vector<std::string> lines = LogLines();
  EXPECT_LT(IndexOf(lines, "cannot copy C:\\Jeux\\Caf\xC3\xA9\\\xE4\xB8\xAD\\Kestrune\\Kestrune.dll (error 5)"),
            lines.size());
}

}  // namespace
