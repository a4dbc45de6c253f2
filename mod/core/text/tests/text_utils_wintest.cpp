/*
 * Tests the Windows text helpers: byte conversion between code pages and UTF-8, game texts that
 * follow the current UI language, double-byte character walking, and accent- and case-folded
 * search keys. Each test starts and ends with the language state reset, so a language set by one
 * test never reaches another.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"

namespace {

class CodePageTest : public ::testing::Test {
 protected:
  // Resetting before and after each test means every test can assume the reset language and leave
  // any language behind.
  void SetUp() override { ResetLanguageState(); }
  void TearDown() override { ResetLanguageState(); }
};

// Conversion goes through UTF-16 over the whole byte length, so an embedded NUL survives. A
// character the target lacks becomes its default character, and malformed source becomes the
// replacement character even between identical code pages. Empty input gives empty output.
TEST_F(CodePageTest, ConvertsBetweenCodePagesAndUtf8) {
  struct Case {
    std::string text;
    uint32_t from;
    uint32_t to;
    std::string expected;
  } cases[] = {
      {"caf\xE9", 1252, kUtf8CodePage, "caf\xC3\xA9"},
      {"caf\xC3\xA9", kUtf8CodePage, 1252, "caf\xE9"},
      {"\x82\xA0", 932, kUtf8CodePage, "\xE3\x81\x82"},               // hiragana a
      {"\xD6\xD0\xCE\xC4", 936, kUtf8CodePage, "\xE4\xB8\xAD\xE6\x96\x87"},  // Chinese "zhongwen"
      {"\xA1", 874, kUtf8CodePage, "\xE0\xB8\x81"},                    // Thai ko kai
      {"\xB3", 1250, kUtf8CodePage, "\xC5\x82"},                       // Polish l with stroke
      {std::string("a\0b", 3), 1252, kUtf8CodePage, std::string("a\0b", 3)},
      {"\xE6\x97\xA5", kUtf8CodePage, 1252, "?"},                      // not in the target: default character
      {"s\xC3", kUtf8CodePage, kUtf8CodePage, "s\xEF\xBF\xBD"},        // broken source: replacement character
      {"", 1252, kUtf8CodePage, ""},
  };
  // Streaming the input names the failing case, since all cases share one expectation.
  for (const Case& c : cases) EXPECT_EQ(ConvertCodePage(c.text, c.from, c.to), c.expected) << c.text;
}

TEST_F(CodePageTest, GameTextsFollowTheUiLanguage) {
  // This runs in the reset state, before any SetLanguage, where the game text is converted
  // single-byte.
  EXPECT_EQ(GameTextToUtf8("A_B \xE9"), "A_B \xC3\xA9");
  // Under this language the underscores are dropped on the way to UTF-8 only. Utf8ToGameText keeps
  // them, as the next expectations show.
  SetLanguage(15, "test");
  EXPECT_EQ(GameTextToUtf8("A_B"), "AB");
  EXPECT_EQ(GameTextToUtf8("\xA1_\xA1"), "\xE0\xB8\x81\xE0\xB8\x81");
  EXPECT_EQ(Utf8ToGameText("\xE0\xB8\x81_"), "\xA1_");
  SetLanguage(11, "test");
  // Here the underscore stays, because only the Thai UI language drops it.
  EXPECT_EQ(GameTextToUtf8("A_\x82\xA0"), "A_\xE3\x81\x82");
  EXPECT_EQ(Utf8ToGameText("\xE3\x81\x82"), "\x82\xA0");
}

// IsLeadByte asks the UI code page, so the same byte is a lead byte under one language and a plain
// byte under the reset one.
TEST_F(CodePageTest, DoubleByteCharactersOfTheUiCodePage) {
  EXPECT_FALSE(IsLeadByte(0x82));  // English: single bytes only
  EXPECT_EQ(LastCharacter("ab\x82\xA0"), "\xA0");
  SetLanguage(11, "test");
  EXPECT_TRUE(IsLeadByte(0x82));
  EXPECT_FALSE(IsLeadByte('A'));
  EXPECT_FALSE(IsLeadByte(0xA0));
  struct Case {
    std::string text;
    std::string last;
  } cases[] = {
      {"ab\x82\xA0", "\x82\xA0"},
      {"\x82\xA0\x83\x41", "\x83\x41"},  // the trail byte is ASCII
      {"\x82\xA0" "a", "a"},
      {"a\x82", "\x82"},
      {"\xB1", "\xB1"},  // single-byte katakana
      {"", ""},
  };
  // LastCharacter walks from the start with NextCharacter, so an ASCII trail byte stays inside its
  // pair. A lead byte with nothing after it counts as one byte.
  for (const Case& c : cases) EXPECT_EQ(LastCharacter(c.text), c.last) << c.text;
}

// SearchKey splits precomposed letters, drops nonspacing and diacritic marks, then lower-cases. A
// text holding only a mark ends up empty.
TEST_F(CodePageTest, SearchKeysFoldAccentsAndCase) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\xC3\x89 \xC3\xA0", "e a"},
      {"Caf\xC3\xA9 CR\xC3\x88ME", "cafe creme"},
      {"\xC3\x91" "and\xC3\xBA", "nandu"},
      {"Plain Text", "plain text"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"", ""},
      {"\xCC\x81", ""},  // a lone combining mark
  };
  for (const Case& c : cases) EXPECT_EQ(SearchKey(c.text), c.expected) << c.text;
}

}  // namespace
