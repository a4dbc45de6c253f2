/*
 * Turns a SHA-256 digest into 64 lower-case hexadecimal digits and compares two such texts
 * exactly, rejecting any text of another shape.
 */
#include "loader/build_check.h"

#include <cstring>

namespace {

// Null, a length other than 64, or any character outside 0-9 and a-f fails, so upper case, an
// empty setting or a trailing line end never match.
bool IsDigestText(const char* text) {
  if (text == nullptr || std::strlen(text) != kDigestTextLength) return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string DigestText(const uint8_t (&digest)[kSha256Bytes]) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(kDigestTextLength);
  for (uint8_t byte : digest) {
    // High nibble first: the byte 0xba gives "b" then "a".
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

bool IsSupportedDigest(const char* text, const char* expected) {
  return IsDigestText(expected) && IsDigestText(text) && std::strcmp(text, expected) == 0;
}
