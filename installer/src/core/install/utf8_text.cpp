/*
 * Decodes and encodes UTF-8 by hand. DecodeAt reads one strictly valid sequence at a position and
 * reports its byte length, with zero meaning invalid, and each UTF-8 reader walks the text with
 * it. IsValidUtf8 stops at the first invalid start, and Utf16FromUtf8 swaps a single bad byte for
 * U+FFFD and goes on. Utf8FromUtf16 pairs surrogates before AppendUtf8 encodes them.
 * TrimWhiteSpace decodes inward from both ends while IsWhiteSpace accepts the code point.
 */
#include "installer/src/core/install/utf8_text.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[at] and its length in bytes; length 0 when no valid
// sequence starts there.
char32_t DecodeAt(std::string_view text, size_t at, size_t* length) {
  *length = 0;
  // Callers keep at below text.size(), so this read and the size check below cannot underflow.
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  size_t count;
  char32_t value, minimum;
  // Leads 0xC0 and 0xC1 fall to the else branch: they could only start overlong two-byte forms.
  // Leads above 0xF4 could only start values above U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < count) return 0;
  for (size_t i = 1; i < count; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = value << 6 | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below the minimum 0x800, so it is rejected as overlong; ED A0 80
  // decodes to 0xD800 and is rejected as a surrogate.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *length = count;
  return value;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t length;
  for (size_t at = 0; at < text.size(); at += length) {
    DecodeAt(text, at, &length);
    if (length == 0) return false;
  }
  return true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  // Each UTF-16 unit gives at least one byte, so this is a lower bound.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are consumed.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t length;
  for (size_t at = 0; at < text.size(); at += length) {
    char32_t c = DecodeAt(text, at, &length);
    if (length == 0) {
      c = kReplacement;
      // Moving on by one byte gives one U+FFFD per byte that starts no valid sequence.
      length = 1;
    }
    if (c >= 0x10000) {
      // For 0x1F600, 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  size_t length;
  while (!text.empty()) {
    const char32_t c = DecodeAt(text, 0, &length);
    if (length == 0 || !IsWhiteSpace(c)) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    const char32_t c = DecodeAt(text, start, &length);
    // The decoded sequence must end exactly at the end of the text, so an invalid or cut-off tail
    // stops the trimming.
    if (length != text.size() - start || !IsWhiteSpace(c)) break;
    text.remove_suffix(length);
  }
  return text;
}
