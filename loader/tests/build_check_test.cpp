/*
 * Checks that digests become lower-case hexadecimal in byte order, and that only two identical,
 * well-formed 64-digit texts count as supported.
 */
#include "loader/build_check.h"

#include <gtest/gtest.h>

namespace {

constexpr char kDigest[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(BuildCheck, DigestTextIsLowerCaseHexInByteOrder) {
  const uint8_t digest[kSha256Bytes] = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                        0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                        0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  EXPECT_EQ(DigestText(digest), kDigest);
  const uint8_t zero[kSha256Bytes] = {};
  EXPECT_EQ(DigestText(zero), std::string(64, '0'));
}

TEST(BuildCheck, OnlyTheExactLowerCaseDigestIsSupported) {
  std::string one_digit_off = kDigest;
  one_digit_off[63] = 'c';
  std::string upper = kDigest;
  // toupper changes only the letter digits; the decimal digits stay as they are.
  for (char& c : upper) c = static_cast<char>(toupper(c));
  // Sixty-three digits: the texts are equal yet malformed, so this case shows that the shape check
  // runs besides the comparison.
  const std::string short_expected(kDigest, 63);
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
    bool supported;
  } cases[] = {
      {"same digest", kDigest, kDigest, true},
      {"one digit differs", one_digit_off, kDigest, false},
      {"upper-case text", upper, kDigest, false},
      {"upper-case setting", kDigest, upper, false},
      {"hashing failed", "", kDigest, false},
      {"no setting", kDigest, "", false},
      {"no setting, hashing failed", "", "", false},
      {"setting one digit short", short_expected, short_expected, false},
      {"text with a line end", std::string(kDigest) + "\n", kDigest, false},
  };
  // The case name is printed with any check that fails.
  for (const Case& c : cases)
    EXPECT_EQ(IsSupportedDigest(c.text.c_str(), c.expected.c_str()), c.supported) << c.name;
  // Null on either side is rejected before any strlen or strcmp.
  EXPECT_FALSE(IsSupportedDigest(nullptr, kDigest));
  EXPECT_FALSE(IsSupportedDigest(kDigest, nullptr));
}

}  // namespace
