/*
 * Native text functions: ConvertCodePage overwrites its record of the last call and returns its
 * input unchanged; IsLeadByte reads the bitset a test fills; SearchKey folds only ASCII case.
 */
#include "native/fake_code_pages.h"

#include "mod/core/text/text_utils.h"

FakeConversion& LastFakeConversion() {
  static FakeConversion last;
  return last;
}

std::bitset<256>& FakeLeadBytes() {
  static std::bitset<256> lead;
  return lead;
}

std::string ConvertCodePage(std::string_view text, uint32_t source_code_page, uint32_t target_code_page) {
  LastFakeConversion() = {std::string(text), source_code_page, target_code_page};
  return std::string(text);
}

bool IsLeadByte(uint8_t byte) { return FakeLeadBytes().test(byte); }

// ASCII letters lower-cased; other bytes kept (no accents to drop natively).
std::string SearchKey(std::string_view text) {
  std::string key(text);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}
