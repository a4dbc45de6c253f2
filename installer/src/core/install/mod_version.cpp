/*
 * Parses version texts into ModVersion and orders them by semantic-version precedence, with build
 * metadata compared last so that only identical texts tie. Parsing cuts pieces off the front of a
 * string_view with TakeNumber and TakeChar, then splits the pre-release and build tails into
 * identifiers. Comparison goes through major, minor and patch numerically, then through the
 * identifier lists element by element, with a different identifier rule for pre-release and for
 * build. Numeric identifiers are compared as digit strings by length, so they never overflow.
 */
#include "installer/src/core/install/mod_version.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifierChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Cuts a decimal number off the front of text; no leading zero, no overflow.
bool TakeNumber(std::string_view* text, uint64_t* value) {
  size_t length = 0;
  while (length < text->size() && IsDigit((*text)[length])) ++length;
  // Refuses an empty run and a leading zero such as "01", while a lone "0" passes.
  if (length == 0 || (length > 1 && (*text)[0] == '0')) return false;
  *value = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint64_t digit = static_cast<uint64_t>((*text)[i] - '0');
    // Checked before multiplying, so value*10+digit never exceeds UINT64_MAX;
    // "18446744073709551616" fails on its last digit.
    if (*value > (UINT64_MAX - digit) / 10) return false;
    *value = *value * 10 + digit;
  }
  text->remove_prefix(length);
  return true;
}

bool TakeChar(std::string_view* text, char c) {
  if (text->empty() || (*text)[0] != c) return false;
  text->remove_prefix(1);
  return true;
}

// Dot-separated non-empty identifiers filling the whole text.
bool SplitIdentifiers(std::string_view text, bool refuse_leading_zero, std::vector<std::string>* out) {
  for (;;) {
    const size_t dot = text.find('.');
    const std::string_view identifier = text.substr(0, dot);
    if (identifier.empty()) return false;
    for (char c : identifier)
      if (!IsIdentifierChar(c)) return false;
    // Numeric pre-release identifiers may not start with zero ("01"), but "0" and "0a" pass; build
    // identifiers skip this check.
    if (refuse_leading_zero && identifier.size() > 1 && identifier[0] == '0' && AllDigits(identifier)) return false;
    out->emplace_back(identifier);
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

int Sign(int value) { return (value > 0) - (value < 0); }

template <typename T>
int CompareValues(T a, T b) {
  return (a > b) - (a < b);
}

// Digit strings without leading zeros: the longer is larger, else the first
// difference decides. Any length, so no overflow.
int CompareDigitStrings(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return CompareValues(a.size(), b.size());
  return Sign(a.compare(b));
}

int ComparePreReleaseIdentifiers(std::string_view a, std::string_view b) {
  const bool a_numeric = AllDigits(a), b_numeric = AllDigits(b);
  if (a_numeric && b_numeric) return CompareDigitStrings(a, b);
  // A numeric identifier ranks below an alphanumeric one: "1" < "alpha".
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return Sign(a.compare(b));
}

int CompareBuildIdentifiers(std::string_view a, std::string_view b) {
  const bool a_numeric = AllDigits(a), b_numeric = AllDigits(b);
  if (a_numeric && b_numeric) {
    std::string_view a_value = a, b_value = b;
    while (a_value.size() > 1 && a_value[0] == '0') a_value.remove_prefix(1);
    while (b_value.size() > 1 && b_value[0] == '0') b_value.remove_prefix(1);
    const int by_value = CompareDigitStrings(a_value, b_value);
    // At equal value, more leading zeros rank higher: "+01" above "+1".
    return by_value != 0 ? by_value : CompareValues(a.size(), b.size());
  }
  if (a_numeric != b_numeric) return a_numeric ? -1 : 1;
  return Sign(a.compare(b));
}

int CompareIdentifierLists(const std::vector<std::string>& a, const std::vector<std::string>& b,
                           int (*compare)(std::string_view, std::string_view)) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int order = compare(a[i], b[i]);
    if (order != 0) return order;
  }
  // When every shared entry matches, the longer list ranks higher: alpha.1 > alpha.
  return CompareValues(a.size(), b.size());
}

}  // namespace

std::optional<ModVersion> ParseModVersion(std::string_view text) {
  // 'V' is tried only when no 'v' was taken, so "vV1.0.0" fails at the number.
  if (!TakeChar(&text, 'v')) TakeChar(&text, 'V');
  ModVersion version;
  if (!TakeNumber(&text, &version.major) || !TakeChar(&text, '.') || !TakeNumber(&text, &version.minor) ||
      !TakeChar(&text, '.') || !TakeNumber(&text, &version.patch)) {
    return std::nullopt;
  }
  const size_t plus = text.find('+');
  // The build part is everything after the first '+', so "1.0.0+a+b" gives "a+b", which
  // SplitIdentifiers refuses.
  const std::string_view build = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
  text = text.substr(0, plus);
  if (TakeChar(&text, '-')) {
    if (!SplitIdentifiers(text, true, &version.pre_release)) return std::nullopt;
  } else if (!text.empty()) {
    return std::nullopt;
  }
  if (plus != std::string_view::npos && !SplitIdentifiers(build, false, &version.build)) return std::nullopt;
  return version;
}

int CompareModVersions(const ModVersion& a, const ModVersion& b) {
  if (a.major != b.major) return CompareValues(a.major, b.major);
  if (a.minor != b.minor) return CompareValues(a.minor, b.minor);
  if (a.patch != b.patch) return CompareValues(a.patch, b.patch);
  // A version without pre-release ranks above one with it: 1.0.0 > 1.0.0-rc.1.
  if (a.pre_release.empty() != b.pre_release.empty()) return a.pre_release.empty() ? 1 : -1;
  const int pre = CompareIdentifierLists(a.pre_release, b.pre_release, ComparePreReleaseIdentifiers);
  if (pre != 0) return pre;
  return CompareIdentifierLists(a.build, b.build, CompareBuildIdentifiers);
}

bool VersionAtLeast(const std::optional<std::string>& installed, std::string_view target) {
  if (!installed) return false;
  const std::optional<ModVersion> have = ParseModVersion(*installed);
  const std::optional<ModVersion> want = ParseModVersion(target);
  // When either side fails to parse, only byte-equal texts count: "latest" meets "latest" but
  // never "1.0.0".
  if (!have || !want) return *installed == target;
  return CompareModVersions(*have, *want) >= 0;
}
