/*
 * Checks of message formats and of UTF-8. DescribeFormat uses the header's WalkFormat to reduce a
 * format to one kind per argument. IsValidUtf8 decodes each sequence to confirm it is well formed.
 */
#include "mod/core/text/text_format.h"

#include <utility>

// For example, "%2$d %1$s %2$d" resizes kinds to "-d", fills it to "sd", then accepts the repeated
// d. The shape is written only on success, so a failure leaves it untouched.
bool DescribeFormat(std::string_view format, FormatShape* shape) {
  FormatShape result;
  const bool ok = WalkFormat(format, [&](size_t, size_t, const FormatConversion& c) {
    // The tail and %% take no argument, so they leave kinds alone.
    if (c.kind == 0 || c.kind == '%') return true;
    if (c.positional) result.positional = true;
    if (result.kinds.size() <= c.argument) result.kinds.resize(c.argument + 1, '-');
    char& slot = result.kinds[c.argument];
    if (slot != '-' && slot != c.kind) return false;
    slot = c.kind;
    return true;
  });
  if (!ok) return false;
  if (shape != nullptr) *shape = std::move(result);
  return true;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // An index equal to the size means the last continuation byte is missing.
    if (i + extra >= text.size()) return false;  // cut short
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The bound per length rejects overlong forms; for example, C0 80 decodes to 0, below 0x80.
    if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}
