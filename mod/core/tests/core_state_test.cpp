/*
 * Tests the parsing of a focus value from text, the log's gate on the host and on development
 * mode, and the cutting of long log lines. LogTest holds a CapturedHost, so lines reach LogCapture
 * and a test can switch development mode on. Utf8CompleteLength is tested on its own and also
 * checks that a cut line ends on a whole character.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/log.h"

namespace {

// Leading zero means octal ("0100" is 64, "089" stops at 8 and gives 0), parsing stops at the
// first invalid character ("12abc" is 12), and no digits give 0.
TEST(ReturnFocusText, ParsesWithAutomaticBase) {
  struct Case {
    const char* text;
    uint64_t expected;
  } cases[] = {
      {"0x1A2B", 0x1A2B}, {"0X1a2b", 0x1A2B}, {"6699", 6699},    {"0100", 64},     {"  42\r\n", 42},
      {"abc", 0},         {"", 0},            {"0x", 0},         {"0xG", 0},       {"12abc", 12},
      {"089", 0},         {"\t0x10 7", 16},   {"0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseReturnFocusText(c.text), c.expected) << c.text;
}

class LogTest : public ::testing::Test {
 protected:
  CapturedHost host_;
};

TEST_F(LogTest, NothingIsWrittenBeforeTheHostIsSet) {
  SetHost(nullptr, false);
  LogLine("early %d", 1);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(LogTest, VerboseLinesOnlyInDevelopmentMode) {
  LogVerbose("hidden %d", 1);
  EXPECT_FALSE(IsDevelopment());
  host_.SetDevelopment(true);
  LogVerbose("shown %d", 2);
  ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
  EXPECT_EQ(LogCapture::Snapshot()[0], "shown 2");
}

// Offsets 0 to 3 put the first 3-byte character at byte 2045 to 2048, so the 2047 cut falls inside
// it or after the run of 'a's.
TEST_F(LogTest, LongLinesAreCutAtACharacterBoundary) {
  // 3000 bytes; the offset puts a multi-byte character across the 2047-byte cut.
  for (int offset = 0; offset < 4; ++offset) {
    LogCapture::Clear();
    std::string text(2045 + offset, 'a');
    while (text.size() < 3000) text += "\xE2\x82\xAC";  // the euro sign, 3 bytes
    LogLine("%s", text.c_str());
    ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
    const std::string line = LogCapture::Snapshot()[0];
    EXPECT_LE(line.size(), 2047u);
    EXPECT_GE(line.size(), 2045u);
    EXPECT_EQ(line, text.substr(0, line.size()));
    EXPECT_EQ(Utf8CompleteLength(line.data(), line.size()), line.size()) << "offset " << offset;
  }
}

// An incomplete tail is dropped whole: two bytes of a 3-byte character after "a" leave 1.
TEST(Utf8CompleteLength, DropsOnlyAnIncompleteTail) {
  struct Case {
    std::string text;
    size_t expected;
  } cases[] = {
      {"abc", 3},         {"ab\xC3", 2},          {"ab\xC3\xA9", 4},     {"a\xE2\x82", 1},
      {"a\xE2\x82\xAC", 4}, {"\xF0\x9F\x98", 0},  {"\xF0\x9F\x98\x80", 4}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8CompleteLength(c.text.data(), c.text.size()), c.expected);
}

}  // namespace
