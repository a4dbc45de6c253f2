// Text helpers used all over the mod. Mod texts are UTF-8; the game's own texts are
// bytes in the current UI language's ANSI code page; wide strings are UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "mod/core/text/text_format.h"

constexpr uint32_t kUtf8CodePage = 65001;

// One argument of FormatString: a text for %s, an integer for %d. Characters and
// truth values are refused at compile time so that they cannot pass as numbers.
struct FormatArg {
  enum class Kind : uint8_t { kText, kInteger };
  Kind kind = Kind::kText;
  std::string_view text;
  bool negative = false;
  uint64_t magnitude = 0;

  FormatArg(const char* value) : text(value != nullptr ? value : "") {}
  FormatArg(const std::string& value) : text(value) {}
  FormatArg(std::string_view value) : text(value) {}
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  FormatArg(T value) : kind(Kind::kInteger) {
    if constexpr (std::is_signed_v<T>) {
      negative = value < 0;
      // Magnitude in 64 bits, so the most negative value has one too.
      magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    } else {
      magnitude = static_cast<uint64_t>(value);
    }
  }
  FormatArg(char) = delete;
  FormatArg(bool) = delete;
  FormatArg(wchar_t) = delete;
  FormatArg(char16_t) = delete;
  FormatArg(char32_t) = delete;
  FormatArg(std::nullptr_t) = delete;
};

std::string FormatStringArgs(const char* format, const FormatArg* args, size_t count);
std::string_view FormatStringArgsInto(char* buffer, size_t size, const char* format, const FormatArg* args,
                                      size_t count);
// A message format expanded with its arguments, e.g.
//   FormatString(ModText(kMsgCheat), name)   FormatString("%2$s %1$d", 3, "x")
// A format that does not fit its arguments (count or kinds) gives an empty text and
// a log line. A result of up to 15 bytes lives in the string itself: no allocation.
template <class... Args>
std::string FormatString(const char* format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatStringArgs(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatStringArgs(format, list, sizeof...(Args));
  }
}
// The same into a caller's buffer, for hot paths that only read the line (no
// allocation at all); the view is empty on a misfit. A longer result is cut at a
// whole UTF-8 character, with a log line.
template <size_t N, class... Args>
std::string_view FormatStringInto(char (&buffer)[N], const char* format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatStringArgsInto(buffer, N, format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatStringArgsInto(buffer, N, format, list, sizeof...(Args));
  }
}

// Any text as one spoken line: line breaks become sentence breaks, control bytes
// blanks, blank runs one space.
std::string CleanSpeechText(std::string_view text);
// CleanSpeechText(text) appended to out (one allocation for a caller's whole line);
// false when it adds nothing.
bool AppendCleanSpeechText(std::string_view text, std::string* out);
// Without leading and trailing blanks (space, tab); inner runs made one space.
std::string CollapseSpaces(std::string_view text);
// The last byte is one of ! , . : ; ?
bool EndsWithSentenceMark(std::string_view text);

// Whole text (its byte length) from one code page to another through UTF-16;
// characters the target lacks become its default character. Empty on failure.
std::string ConvertCodePage(std::string_view text, uint32_t source_code_page, uint32_t target_code_page);
// UTF-16 text (file paths) as UTF-8 for log lines.
std::string WideToUtf8(std::wstring_view text);
// A game text as UTF-8; in Thai the game's underscores are dropped first.
std::string GameTextToUtf8(std::string_view text);
std::string Utf8ToGameText(std::string_view text);

// Lead byte of a double-byte character in the UI language's code page.
bool IsLeadByte(uint8_t byte);
// Position of the character after the one at position (a lead byte with a byte after
// it spans two). Never reads at or past the end.
size_t NextCharacter(std::string_view text, size_t position);
// The last character (one or two bytes); empty for an empty text.
std::string LastCharacter(std::string_view text);

// "$1,234,567" or "-$50", grouped with the UI language's separator.
std::string MoneyText(int32_t amount);
// The same for a difference of two amounts, which needs 64 bits.
std::string MoneyText(int64_t amount);
// Accents dropped and lower-cased, for comparisons in searches; empty on failure.
std::string SearchKey(std::string_view text);
// "Speed - 3x" -> "Speed": a last " - " after the start followed by 1 to 3 bytes is cut.
std::string DropShortDashSuffix(std::string_view text);
