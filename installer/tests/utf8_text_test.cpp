// The installer's UTF-8 checks and conversions, natively.
#include <gtest/gtest.h>

#include "installer/src/core/install/utf8_text.h"

namespace {

TEST(Utf8Text, StrictValidity) {
  struct Case {
    std::string text;
    bool valid;
  };
  // The valid cases span one- to four-byte sequences up to the highest code point, plus an
  // embedded NUL. The invalid ones cover overlong forms, an encoded surrogate, a value past the
  // top of the range, a cut-off sequence, a lone continuation byte and a byte that never starts a
  // sequence.
  const Case cases[] = {
      {"plain", true},       {"\xC3\xA4", true},      {"\xF0\x9F\x8E\xAE", true},     {"\xF4\x8F\xBF\xBF", true},
      {"\xC0\xAF", false},   {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false},        {"\xF4\x90\x80\x80", false},
      {"\xC3", false},       {"\x80", false},         {"\xFF", false},                {std::string("a\0b", 3), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(Utf8Text, Utf16ConversionsReplaceWhatIsBroken) {
  EXPECT_EQ(Utf8FromUtf16(u"Spiele \u00C4"), "Spiele \xC3\x84");
  EXPECT_EQ(Utf8FromUtf16(u"\U0001F3AE"), "\xF0\x9F\x8E\xAE");
  // Unpaired surrogates, high or low, become the replacement character, which is EF BF BD in
  // UTF-8, and the text around them is kept.
  const char16_t lone_high[] = {u'a', 0xD800, u'b', 0};
  const char16_t lone_low[] = {0xDC00, 0};
  EXPECT_EQ(Utf8FromUtf16(lone_high), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf8FromUtf16(lone_low), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16FromUtf8("Spiele \xC3\x84"), u"Spiele \u00C4");
  EXPECT_EQ(Utf16FromUtf8("\xF0\x9F\x8E\xAE"), u"\U0001F3AE");
  // Converting back to UTF-16 likewise turns an invalid byte into U+FFFD.
  EXPECT_EQ(Utf16FromUtf8("a\xFF" "b"), u"a\uFFFDb");
}

TEST(Utf8Text, TrimsAsciiAndUnicodeWhiteSpaceOnly) {
  // ASCII white space and the two multi-byte Unicode spaces at the end are trimmed, while the
  // no-break space inside the text stays.
  EXPECT_EQ(TrimWhiteSpace(" \t\r\n\v\fv1\xC2\xA0" "1\xE2\x80\x80\xE3\x80\x80"), "v1\xC2\xA0" "1");
  EXPECT_EQ(TrimWhiteSpace("\xEF\xBB\xBFv1"), "\xEF\xBB\xBFv1");  // a byte order mark is no space
  // A lone lead byte is not white space, so it is left in place.
  EXPECT_EQ(TrimWhiteSpace(" \xC2"), "\xC2");
  EXPECT_EQ(TrimWhiteSpace("   "), "");
}

}  // namespace
