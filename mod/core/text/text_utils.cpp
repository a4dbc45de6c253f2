#include "mod/core/text/text_utils.h"

#include <algorithm>
#include <cstring>

#include "mod/core/text/language.h"
#include "mod/core/log.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AppendDecimal(std::string* out, uint64_t value) {
  char digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out->push_back(digits[--n]);
}

constexpr size_t kMisfit = SIZE_MAX;

// Copies what fits of a piece into out[at..capacity); at counts on past the end,
// so that a result too long for the buffer is still measured.
inline void Put(const char* piece, size_t length, char* out, size_t capacity, size_t& at) {
  if (at < capacity) std::memcpy(out + at, piece, std::min(length, capacity - at));
  at += length;
}

// The expansion of a format in one walk: written into out as far as it fits, its
// full length returned, kMisfit when the format does not fit its arguments (the
// same rules as DescribeFormat, and each argument's kind checked where it is used).
size_t ExpandFormat(std::string_view format, const FormatArg* args, size_t count, char* out, size_t capacity) {
  const char* p = format.data();
  const char* const end = p + format.size();
  size_t at = 0;
  size_t used = 0;  // highest argument number met (positions) or conversions (in order)
  bool any_sequential = false;
  bool any_positional = false;
  while (p < end) {
    const auto* percent = static_cast<const char*>(std::memchr(p, '%', static_cast<size_t>(end - p)));
    if (percent == nullptr) {
      Put(p, static_cast<size_t>(end - p), out, capacity, at);
      break;
    }
    Put(p, static_cast<size_t>(percent - p), out, capacity, at);
    const char* q = percent + 1;
    if (q < end && *q == '%') {
      Put("%", 1, out, capacity, at);
      p = q + 1;
      continue;
    }
    size_t argument = 0;
    size_t position = 0;
    int digits = 0;
    while (q < end && *q >= '0' && *q <= '9' && digits < 4) {
      position = position * 10 + static_cast<size_t>(*q - '0');
      ++q;
      ++digits;
    }
    if (digits > 0) {
      if (q >= end || *q != '$' || position == 0) return kMisfit;
      ++q;
      any_positional = true;
      argument = position - 1;
      used = std::max(used, position);
    } else {
      any_sequential = true;
      argument = used++;
    }
    if (q >= end || (*q != 's' && *q != 'd') || (any_positional && any_sequential) || argument >= count) return kMisfit;
    const FormatArg& a = args[argument];
    if (*q == 's') {
      if (a.kind != FormatArg::Kind::kText) return kMisfit;
      Put(a.text.data(), a.text.size(), out, capacity, at);
    } else {
      if (a.kind != FormatArg::Kind::kInteger) return kMisfit;
      char digits_text[21];
      char* d = digits_text + sizeof digits_text;
      uint64_t value = a.magnitude;
      do {
        *--d = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (value != 0);
      if (a.negative) *--d = '-';
      Put(d, static_cast<size_t>(digits_text + sizeof digits_text - d), out, capacity, at);
    }
    p = q + 1;
  }
  return used == count ? at : kMisfit;
}

}  // namespace

std::string_view FormatStringArgsInto(char* buffer, size_t size, const char* format, const FormatArg* args,
                                      size_t count) {
  if (format == nullptr) {
    LogLine("format: no format for %zu arguments", count);
    return {};
  }
  const size_t length = ExpandFormat(format, args, count, buffer, size);
  if (length == kMisfit) {
    LogLine("format: \"%s\" does not fit its %zu arguments", format, count);
    return {};
  }
  if (length <= size) return std::string_view(buffer, length);
  // Never half a character: a cut line is still clean UTF-8.
  const size_t kept = Utf8CompleteLength(buffer, size);
  LogLine("format: \"%s\" gave %zu bytes, cut to %zu", format, length, kept);
  return std::string_view(buffer, kept);
}

std::string FormatStringArgs(const char* format, const FormatArg* args, size_t count) {
  if (format == nullptr) {
    LogLine("format: no format for %zu arguments", count);
    return {};
  }
  const std::string_view text(format);
  // Most lines fit the stack buffer: one walk, then the string at its final size.
  char small[256];
  const size_t length = ExpandFormat(text, args, count, small, sizeof small);
  if (length == kMisfit) {
    LogLine("format: \"%s\" does not fit its %zu arguments", format, count);
    return {};
  }
  if (length <= sizeof small) return std::string(small, length);
  std::string out(length, '\0');
  ExpandFormat(text, args, count, out.data(), length);
  return out;
}

std::string CollapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending = false;
  for (const char c : text) {
    if (IsBlank(c)) {
      if (!out.empty()) pending = true;
      continue;
    }
    if (pending) out.push_back(' ');
    pending = false;
    out.push_back(c);
  }
  return out;
}

bool EndsWithSentenceMark(std::string_view text) {
  return !text.empty() && std::string_view("!,.:;?").find(text.back()) != std::string_view::npos;
}

bool AppendCleanSpeechText(std::string_view text, std::string* out) {
  const size_t start = out->size();
  bool in_line = false;       // the current line has written something
  bool space_pending = false;  // blanks after something on this line
  bool break_pending = false;  // a line with something ended
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x0D || byte == 0x0A) {
      if (in_line) break_pending = true;
      in_line = false;
      space_pending = false;
    } else if (byte <= 0x20) {
      // Every other control byte counts as a blank.
      if (in_line) space_pending = true;
    } else {
      if (break_pending) {
        out->append(EndsWithSentenceMark(*out) ? " " : ". ");
        break_pending = false;
      } else if (space_pending) {
        out->push_back(' ');
      }
      space_pending = false;
      in_line = true;
      out->push_back(c);
    }
  }
  return out->size() > start;
}

std::string CleanSpeechText(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  AppendCleanSpeechText(text, &result);
  return result;
}

std::string GameTextToUtf8(std::string_view text) {
  std::string copy(text);
  // Thai game texts mark word breaks with underscores that are not to be spoken.
  if (UiLanguageId() == kThai) {
    size_t kept = 0;
    for (const char c : copy)
      if (c != '_') copy[kept++] = c;
    copy.resize(kept);
  }
  return ConvertCodePage(copy, UiCodePage(), kUtf8CodePage);
}

std::string Utf8ToGameText(std::string_view text) { return ConvertCodePage(text, kUtf8CodePage, UiCodePage()); }

size_t NextCharacter(std::string_view text, size_t position) {
  if (position >= text.size()) return position + 1;
  if (position + 1 < text.size() && IsLeadByte(static_cast<uint8_t>(text[position]))) return position + 2;
  return position + 1;
}

std::string LastCharacter(std::string_view text) {
  size_t start = 0;
  for (size_t p = 0; p < text.size(); p = NextCharacter(text, p)) start = p;
  return std::string(text.substr(start));
}

std::string MoneyText(int32_t amount) { return MoneyText(static_cast<int64_t>(amount)); }

std::string MoneyText(int64_t amount) {
  const bool negative = amount < 0;
  // The magnitude in unsigned 64 bits, so the most negative amount has one too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  std::string digits;
  AppendDecimal(&digits, magnitude);
  const std::string separator = GroupSeparator();
  if (!separator.empty()) {
    for (size_t n = digits.size(); n > 3;) {
      n -= 3;
      digits.insert(n, separator);
    }
  }
  return (negative ? "-$" : "$") + digits;
}

std::string DropShortDashSuffix(std::string_view text) {
  if (text.size() > 2) {
    const size_t at = text.rfind(" - ");
    if (at != std::string_view::npos && at > 0) {
      const size_t after = text.size() - (at + 3);
      if (after >= 1 && after <= 3) return std::string(text.substr(0, at));
    }
  }
  return std::string(text);
}

