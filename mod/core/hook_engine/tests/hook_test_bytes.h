// Hexadecimal byte strings for the hook engine's tests: "55 8B EC" <-> bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Takes each pair of hex digits, in either case, as one byte and skips every other character, so
// spaces are optional; a lone last digit is dropped, and empty text gives no bytes.
inline std::vector<uint8_t> HexBytes(const char* text) {
  std::vector<uint8_t> out;
  unsigned value = 0;
  int digits = 0;
  for (const char* p = text; *p != 0; ++p) {
    const char c = *p;
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) continue;
    value = value * 16 + static_cast<unsigned>(v);
    if (++digits == 2) {
      out.push_back(static_cast<uint8_t>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

// Writes two uppercase digits per byte with single spaces between, the form the expected strings
// use, so results compare as text; length 0 gives an empty string.
inline std::string HexText(const uint8_t* bytes, size_t length) {
  std::string out;
  char two[4];
  for (size_t i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    if (!out.empty()) out += ' ';
    out += two;
  }
  return out;
}

inline std::string HexText(const std::vector<uint8_t>& bytes) { return HexText(bytes.data(), bytes.size()); }
