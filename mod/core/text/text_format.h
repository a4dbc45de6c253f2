// The shape of a message format and the well-formedness of UTF-8: what the
// formatter and the translation check both need, below either of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a format takes: its conversions are %s and %d, either all in order or all
// by position (%1$s, %2$d); %% is a percent sign. kinds holds one letter per
// argument in the caller's order: 's', 'd', or '-' for a position the format skips.
struct FormatShape {
  bool positional = false;
  std::string kinds;
};
// False for a malformed format (another conversion, a mix of both kinds, a position
// of 0, one argument used as both text and integer, a lone % at the end).
bool DescribeFormat(std::string_view format, FormatShape* shape);

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// surrogates or code points beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);

// One conversion of a format: where it starts and ends, which argument and kind.
struct FormatConversion {
  size_t begin = 0;
  size_t end = 0;
  size_t argument = 0;  // 0-based; SIZE_MAX for %%
  char kind = 0;        // 's', 'd', '%', or 0 for the tail after the last conversion
  bool positional = false;
};

// Calls visit(literal_begin, literal_end, conversion) for each literal run before a
// conversion and finally for the tail (conversion.kind == 0). False when malformed.
template <class Visit>
bool WalkFormat(std::string_view format, Visit&& visit) {
  size_t literal = 0;
  size_t sequential = 0;
  bool any_sequential = false;
  bool any_positional = false;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      ++i;
      continue;
    }
    FormatConversion c;
    c.begin = i;
    size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      c.end = j + 1;
      c.argument = SIZE_MAX;
      c.kind = '%';
    } else {
      size_t position = 0;
      size_t digits = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 4) {
        position = position * 10 + static_cast<size_t>(format[j] - '0');
        ++j;
        ++digits;
      }
      if (digits > 0) {
        if (j >= format.size() || format[j] != '$' || position == 0) return false;
        ++j;
        any_positional = true;
        c.positional = true;
        c.argument = position - 1;
      } else {
        any_sequential = true;
        c.argument = sequential++;
      }
      if (j >= format.size() || (format[j] != 's' && format[j] != 'd')) return false;
      if (any_positional && any_sequential) return false;
      c.kind = format[j];
      c.end = j + 1;
    }
    if (!visit(literal, c.begin, c)) return false;
    literal = c.end;
    i = c.end;
  }
  return visit(literal, format.size(), FormatConversion{});
}
