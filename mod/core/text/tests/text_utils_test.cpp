/*
 * Tests the text helpers: FormatString and FormatStringInto with checked sequential and positional
 * formats, DescribeFormat, speech and space cleanup, money grouping per language, short dash
 * suffix removal, double-byte stepping, and code page conversion of game texts. TextTest resets
 * language state and the fake lead-byte set before and after each test, because SetLanguage and
 * FakeLeadBytes().set persist between calls. Each rejected or cut format leaves one log line, read
 * back through LogCapture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "native/fake_code_pages.h"

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLanguageState();
    FakeLeadBytes().reset();
  }
  void TearDown() override {
    ResetLanguageState();
    FakeLeadBytes().reset();
  }
  CapturedHost host_;
};

TEST_F(TextTest, FormatsTextsAndIntegersInOrderAndByPosition) {
  EXPECT_EQ(FormatString("%2$s %1$s", "a", "b"), "b a");
  EXPECT_EQ(FormatString("%s has %d", std::string("Bob"), 3), "Bob has 3");
  EXPECT_EQ(FormatString("%1$s, %1$s: %2$d", "x", -7), "x, x: -7");
  EXPECT_EQ(FormatString("%8$d%1$d", 1, 2, 3, 4, 5, 6, 7, 8), "81");
  // %d takes every integer width whole, from INT64_MIN to UINT64_MAX, and prints a uint8_t as a
  // number rather than a character.
  EXPECT_EQ(FormatString("%d|%d|%d|%d", INT_MIN, INT64_MIN, UINT64_MAX, static_cast<uint8_t>(200)),
            "-2147483648|-9223372036854775808|18446744073709551615|200");
  EXPECT_EQ(FormatString("100%% of %s", std::string_view("it")), "100% of it");
  EXPECT_EQ(FormatString("plain"), "plain");
  EXPECT_EQ(FormatString("%s", ""), "");
  const char* no_text = nullptr;
  EXPECT_EQ(FormatString("[%s]", no_text), "[]");
  // A game text holding percent signs is an argument, never a format.
  EXPECT_EQ(FormatString("cheat: %s", "100% %s %n"), "cheat: 100% %s %n");
}

TEST_F(TextTest, LongResultsAreWholeAroundTheShortLinesBuffer) {
  // Results below, at and beyond 256 bytes, the size most lines fit in.
  for (size_t length : {255u, 256u, 257u, 4000u}) {
    // Six bytes of "|12345" follow the text, so each result is exactly length bytes; 256, for
    // example, is 250 x's plus 6. The empty log shows nothing was cut.
    const std::string text(length - 6, 'x');
    EXPECT_EQ(FormatString("%2$s|%1$d", 12345, text), text + "|12345") << length;
  }
  const std::string many(300, 'y');
  EXPECT_EQ(FormatString("%s %s %s", many, "and", many), many + " and " + many);
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(TextTest, IntoACallersBufferTheLineIsCutOnlyAtAWholeCharacter) {
  char buffer[8];
  EXPECT_EQ(FormatStringInto(buffer, "%2$s %1$d", 7, "ab"), "ab 7");
  // All 8 bytes of the buffer can hold text, so this fills it with no log line.
  EXPECT_EQ(FormatStringInto(buffer, "%s", "12345678"), "12345678");  // fills it exactly
  EXPECT_TRUE(LogCapture::Snapshot().empty());
  // Nine bytes go into eight, so the result is cut and the cut is logged with both sizes.
  EXPECT_EQ(FormatStringInto(buffer, "%s!", "12345678"), "12345678");
  // "e" with an acute accent is two bytes: the buffer ends between them.
  EXPECT_EQ(FormatStringInto(buffer, "%s", "abcdefg\xC3\xA9"), "abcdefg");
  // A format that does not fit its arguments yields an empty result and a log line giving the
  // argument count.
  EXPECT_EQ(FormatStringInto(buffer, "%d", "no number"), "");
  EXPECT_EQ(LogCapture::Snapshot(), (std::vector<std::string>{
                                        "format: \"%s!\" gave 9 bytes, cut to 8",
                                        "format: \"%s\" gave 9 bytes, cut to 7",
                                        "format: \"%d\" does not fit its 1 arguments",
                                    }));
}

// Each case breaks one rule: wrong kind, too few or too many arguments, a skipped or zero
// position, mixed styles, one position as two kinds, an unsupported conversion, a width, a length
// modifier, an unfinished or lone percent, or an oversized position. Each case logs once.
TEST_F(TextTest, AFormatThatDoesNotFitItsArgumentsGivesNothing) {
  struct Case {
    const char* format;
    std::string result;
  } cases[] = {
      {"%s", FormatString("%s", 5)},
      {"%d", FormatString("%d", "five")},
      {"%s %s", FormatString("%s %s", "a")},
      {"%s", FormatString("%s", "a", "b")},
      {"%2$s", FormatString("%2$s", "a")},
      {"%1$s %s", FormatString("%1$s %s", "a", "b")},
      {"%s %2$s", FormatString("%s %2$s", "a", "b")},
      {"%0$s", FormatString("%0$s", "a")},
      {"%1$s %1$d", FormatString("%1$s %1$d", "a")},
      {"%x", FormatString("%x", 5)},
      {"%5d", FormatString("%5d", 5)},
      {"%ls", FormatString("%ls", "a")},
      {"%1$", FormatString("%1$", "a")},
      {"50%", FormatString("50%")},
      {"%s", FormatString("%s")},
      {"%99999$s", FormatString("%99999$s", "a")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, "") << c.format;
  EXPECT_EQ(LogCapture::Snapshot().size(), std::size(cases));
  EXPECT_EQ(LogCapture::Snapshot()[0], "format: \"%s\" does not fit its 1 arguments");
  // A null format with no arguments also gives an empty result.
  EXPECT_EQ(FormatStringArgs(nullptr, nullptr, 0), "");
}

// kinds holds one letter per position, with '-' for a position no conversion uses, so "%3$s" gives
// "--s". A position used twice with one kind counts once. Flags and %u are refused.
TEST(FormatShapes, DescribeWhatEachFormatTakes) {
  struct Case {
    const char* format;
    bool ok;
    bool positional;
    const char* kinds;
  } cases[] = {
      {"no conversions", true, false, ""}, {"%s and %d", true, false, "sd"}, {"%2$d %1$s", true, true, "sd"},
      {"%3$s", true, true, "--s"},         {"%1$s %1$s", true, true, "s"},  {"100%%", true, false, ""},
      {"%s %1$s", false, false, ""},       {"%1$s %1$d", false, false, ""}, {"%", false, false, ""},
      {"%u", false, false, ""},            {"%$s", false, false, ""},       {"%-s", false, false, ""},
  };
  for (const Case& c : cases) {
    FormatShape shape;
    ASSERT_EQ(DescribeFormat(c.format, &shape), c.ok) << c.format;
    if (!c.ok) continue;
    EXPECT_EQ(shape.positional, c.positional) << c.format;
    EXPECT_EQ(shape.kinds, c.kinds) << c.format;
  }
}

// A run of line breaks, blank lines included, becomes one break. After a sentence mark the break
// is a space; otherwise it becomes ". ". Tabs and bytes below 0x20 become spaces that collapse and
// trim, while 0x7F and multi-byte UTF-8 pass through.
TEST(CleanSpeechText, MakesOneSpokenLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Hello\r\nworld", "Hello. world"},
      {"Done!\nNext", "Done! Next"},
      {"Yes,\rno", "Yes, no"},
      {"  a\tb  ", "a b"},
      {"\r\n\n\r", ""},
      {" \t \n\t", ""},
      {"", ""},
      {"a\x01\x1F" "b", "a b"},
      {"one\n\n\ntwo", "one. two"},
      {"caf\xC3\xA9\n\xE6\x97\xA5", "caf\xC3\xA9. \xE6\x97\xA5"},
      {"a\x7F" "b", "a\x7F" "b"},
      {"end.\n  \n next ", "end. next"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanSpeechText(c.text), c.expected) << c.text;
}

// Only spaces and tabs collapse, so a newline keeps its neighbours. EndsWithSentenceMark looks at
// the last byte alone, so a trailing space or zero byte means no mark.
TEST(CollapseSpaces, TrimsAndJoinsBlankRuns) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  a   b  ", "a b"}, {"\ta\t\tb\t", "a b"}, {"ab", "ab"}, {"   ", ""}, {"", ""}, {"a \n b", "a \n b"},
  };
  for (const Case& c : cases) EXPECT_EQ(CollapseSpaces(c.text), c.expected) << c.text;
  for (const char* text : {"a!", "a,", "a.", "a:", "a;", "a?"}) EXPECT_TRUE(EndsWithSentenceMark(text)) << text;
  for (const char* text : {"", "a", "a. ", "a-", "a)"}) EXPECT_FALSE(EndsWithSentenceMark(text)) << text;
  EXPECT_FALSE(EndsWithSentenceMark(std::string_view("a\0", 2)));
}

TEST_F(TextTest, MoneyIsGroupedInTheLanguagesWay) {
  struct Case {
    int32_t language;
    int32_t amount;
    const char* expected;
  } cases[] = {
      {0, 1234567, "$1,234,567"},  {2, 1234567, "$1.234.567"}, {1, 1234567, "$1234567"},
      {0, -50, "-$50"},            {0, 999, "$999"},           {0, 1000, "$1,000"},
      {0, 0, "$0"},                {0, 100000, "$100,000"},    {0, -1234, "-$1,234"},
      {0, INT_MIN, "-$2,147,483,648"}, {0, INT_MAX, "$2,147,483,647"}, {2, INT_MIN, "-$2.147.483.648"},
      {7, INT_MIN, "-$2147483648"},
  };
  for (const Case& c : cases) {
    ResetLanguageState();
    // ResetLanguageState leaves the comma grouping that language 0 expects, so only other
    // languages are set.
    if (c.language != 0) SetLanguage(c.language, "test");
    EXPECT_EQ(MoneyText(c.amount), c.expected) << c.language << " " << c.amount;
  }
  // Differences of two amounts reach beyond 32 bits.
  ResetLanguageState();
  // INT_MAX - INT_MIN is 2147483647 + 2147483648 = 4294967295, which needs 64 bits; INT64_MIN then
  // tests a magnitude no positive int64 holds.
  const int64_t widest = static_cast<int64_t>(INT_MAX) - INT_MIN;
  EXPECT_EQ(MoneyText(widest), "$4,294,967,295");
  EXPECT_EQ(MoneyText(-widest), "-$4,294,967,295");
  EXPECT_EQ(MoneyText(INT64_MIN), "-$9,223,372,036,854,775,808");
}

// Only the last " - " counts, it needs text before it, and the tail after it must be 1 to 3 bytes.
// So "10x" is cut, "fast" stays, and "a - 3x - long" stays because its last tail is long.
TEST(DropShortDashSuffix, CutsOnlyAShortTail) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Speed - 3x", "Speed"},
      {"Speed - 1", "Speed"},
      {"Speed - 10x", "Speed"},
      {"Speed - fast", "Speed - fast"},
      {"Speed - ", "Speed - "},
      {" - 3x", " - 3x"},
      {"a - b - 3x", "a - b"},
      {"a - bcde - x", "a - bcde"},
      {"a - 3x - long", "a - 3x - long"},
      {"Speed -3x", "Speed -3x"},
      {" - ", " - "},
      {"", ""},
      {"ab", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(DropShortDashSuffix(c.text), c.expected) << c.text;
}

TEST_F(TextTest, DoubleByteCharactersStepTogether) {
  // With 0x82 as a fake lead byte, characters pair from the start of the text, and a lead byte
  // takes the next byte even when that is another lead. Three 0x82 bytes therefore end in a lone
  // one, and four end in a pair.
  FakeLeadBytes().set(0x82);
  struct Case {
    std::string text;
    std::string last;
  } cases[] = {
      {"ab\x82\xA0", "\x82\xA0"},
      {"\x82\xA0" "a", "a"},
      {"a\x82", "\x82"},  // a lead byte that ends the text stands alone
      {"\x82\x82\x82", "\x82"},
      {"\x82\x82\x82\x82", "\x82\x82"},
      {"x", "x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LastCharacter(c.text), c.last) << c.text;
  const std::string text = "a\x82\xA0" "b";
  // NextCharacter moves 1 byte, or 2 from a lead byte, and still moves past the end, so 9 gives
  // 10.
  EXPECT_EQ(NextCharacter(text, 0), 1u);
  EXPECT_EQ(NextCharacter(text, 1), 3u);
  EXPECT_EQ(NextCharacter(text, 3), 4u);
  EXPECT_EQ(NextCharacter(text, 9), 10u);
}

// Game texts convert to UTF-8 from the code page of the language: 1252 for language 0, 874 for
// language 15, which drops underscores, and 932 for language 11, which keeps them.
// LastFakeConversion records the last conversion's text and code pages.
TEST_F(TextTest, GameTextsConvertFromTheLanguagesCodePage) {
  struct Case {
    int32_t language;
    const char* text;
    const char* converted;
    uint32_t code_page;
  } cases[] = {
      {0, "A_B", "A_B", 1252},
      {15, "A_B", "AB", 874},
      {15, "__x_y__", "xy", 874},
      {11, "A_B", "A_B", 932},
  };
  for (const Case& c : cases) {
    ResetLanguageState();
    if (c.language != 0) SetLanguage(c.language, "test");
    EXPECT_EQ(GameTextToUtf8(c.text), c.converted) << c.language;
    EXPECT_EQ(LastFakeConversion().text, c.converted);
    EXPECT_EQ(LastFakeConversion().source_code_page, c.code_page);
    EXPECT_EQ(LastFakeConversion().target_code_page, kUtf8CodePage);
  }
  SetLanguage(15, "test");
  // Typed text goes from UTF-8 to the game's code page with its underscores kept, even under
  // language 15.
  EXPECT_EQ(Utf8ToGameText("A_B"), "A_B");  // typed text keeps its underscores
  EXPECT_EQ(LastFakeConversion().source_code_page, kUtf8CodePage);
  EXPECT_EQ(LastFakeConversion().target_code_page, 874u);
}

}  // namespace
