#include "mod/core/text/text_utils.h"

#include "mod/core/text/language.h"
#include "mod/core/log.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t DecimalLength(uint64_t value) {
  size_t length = 1;
  while (value >= 10) {
    value /= 10;
    ++length;
  }
  return length;
}

void AppendDecimal(std::string* out, uint64_t value) {
  char digits[20];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out->push_back(digits[--n]);
}

}  // namespace

std::string FormatStringArgs(const char* format, const FormatArg* args, size_t count) {
  if (format == nullptr) {
    LogLine("format: no format for %zu arguments", count);
    return {};
  }
  const std::string_view text(format);
  FormatShape shape;
  bool fits = DescribeFormat(text, &shape) && shape.kinds.size() == count;
  for (size_t i = 0; fits && i < count; ++i) {
    const char kind = shape.kinds[i];
    if (kind == 's' && args[i].kind != FormatArg::Kind::kText) fits = false;
    if (kind == 'd' && args[i].kind != FormatArg::Kind::kInteger) fits = false;
  }
  if (!fits) {
    LogLine("format: \"%s\" does not fit its %zu arguments", format, count);
    return {};
  }
  // Measure, then write into a string allocated once at its final size.
  size_t length = 0;
  auto measure = [&](size_t from, size_t to, const FormatConversion& c) {
    length += to - from;
    if (c.kind == '%') {
      ++length;
    } else if (c.kind != 0) {
      const FormatArg& a = args[c.argument];
      length += a.kind == FormatArg::Kind::kText ? a.text.size() : DecimalLength(a.magnitude) + (a.negative ? 1 : 0);
    }
    return true;
  };
  WalkFormat(text, measure);
  std::string out;
  out.reserve(length);
  WalkFormat(text, [&](size_t from, size_t to, const FormatConversion& c) {
    out.append(text.data() + from, to - from);
    if (c.kind == '%') {
      out.push_back('%');
    } else if (c.kind != 0) {
      const FormatArg& a = args[c.argument];
      if (a.kind == FormatArg::Kind::kText) {
        out.append(a.text);
      } else {
        if (a.negative) out.push_back('-');
        AppendDecimal(&out, a.magnitude);
      }
    }
    return true;
  });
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

std::string CleanSpeechText(std::string_view text) {
  std::string result;
  std::string line;
  auto flush = [&] {
    const std::string part = CollapseSpaces(line);
    line.clear();
    if (part.empty()) return;
    if (!result.empty()) result += EndsWithSentenceMark(result) ? " " : ". ";
    result += part;
  };
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x0D || byte == 0x0A) {
      flush();
    } else {
      line.push_back(byte < 0x20 ? ' ' : c);
    }
  }
  flush();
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

