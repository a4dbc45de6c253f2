// Stand-ins for the platform's code-page functions in native tests: conversions copy
// the bytes and are recorded; lead bytes are whatever the test marks; search keys
// fold ASCII case only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

struct FakeConversion {
  std::string text;
  uint32_t source_code_page = 0;
  uint32_t target_code_page = 0;
};

// The last ConvertCodePage call.
FakeConversion& LastFakeConversion();
// Bytes that IsLeadByte reports as lead bytes (none unless a test marks them).
std::bitset<256>& FakeLeadBytes();
