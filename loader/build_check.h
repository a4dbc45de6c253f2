// The game build check: the executable's SHA-256 as text, compared with the digest
// of the one supported build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSha256Bytes = 32;
constexpr size_t kDigestTextLength = 64;

// The digest as lower-case hexadecimal text, two digits per byte, in order.
std::string DigestText(const uint8_t (&digest)[kSha256Bytes]);

// True only when both texts are the same 64 lower-case hexadecimal digits. An
// expected digest that is empty or malformed (a build made without the setting)
// matches no executable.
bool IsSupportedDigest(const char* text, const char* expected);

// The supported build's digest as the build set it; empty when it was not set.
extern const char kSupportedExeSha256[];
