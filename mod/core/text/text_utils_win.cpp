/*
 * Windows side of the text helpers. Every conversion passes through UTF-16 with a size query
 * followed by a fill of exactly that size, and any failure yields an empty string. Lead bytes
 * follow the UI code page, and search keys are folded, stripped of marks and lower-cased with the
 * Win32 string functions.
 */
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"

namespace {

// Texts longer than INT_MAX are refused because the API counts in int. With no flags, malformed
// bytes become replacement characters instead of failing.
std::wstring ToWide(std::string_view text, uint32_t code_page) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(code_page, 0, text.data(), bytes, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(code_page, 0, text.data(), bytes, wide.data(), units) != units) return {};
  return wide;
}

// Without a default-character argument, unmappable characters take the target code page's own
// default character.
std::string FromWide(const wchar_t* wide, size_t length, uint32_t code_page) {
  if (length == 0 || length > INT_MAX) return {};
  const int units = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(code_page, 0, wide, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(code_page, 0, wide, units, out.data(), bytes, nullptr, nullptr) != bytes) return {};
  return out;
}

}  // namespace

// An empty result may mean empty input or a failed conversion; callers cannot tell them apart.
std::string ConvertCodePage(std::string_view text, uint32_t source_code_page, uint32_t target_code_page) {
  const std::wstring wide = ToWide(text, source_code_page);
  return FromWide(wide.data(), wide.size(), target_code_page);
}

std::string WideToUtf8(std::wstring_view text) { return FromWide(text.data(), text.size(), CP_UTF8); }

bool IsLeadByte(uint8_t byte) { return IsDBCSLeadByteEx(UiCodePage(), byte) != FALSE; }

std::string SearchKey(std::string_view text) {
  const std::wstring wide = ToWide(text, CP_UTF8);
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // Precomposed letters become a base letter and combining marks, which are dropped.
  const int needed = FoldStringW(MAP_COMPOSITE, wide.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring folded(static_cast<size_t>(needed), L'\0');
  if (FoldStringW(MAP_COMPOSITE, wide.data(), length, folded.data(), needed) != needed) return {};
  // Types are taken over the folded text, one per UTF-16 unit, so the indexes line up for the
  // filter below.
  std::vector<WORD> types(folded.size());
  if (!GetStringTypeW(CT_CTYPE3, folded.data(), needed, types.data())) return {};
  std::wstring kept;
  kept.reserve(folded.size());
  for (size_t i = 0; i < folded.size(); ++i)
    if ((types[i] & (C3_NONSPACING | C3_DIACRITIC)) == 0) kept.push_back(folded[i]);
  if (kept.empty()) return {};
  // Lower-casing happens after marks are dropped, in place over the kept units.
  CharLowerBuffW(kept.data(), static_cast<DWORD>(kept.size()));
  return FromWide(kept.data(), kept.size(), CP_UTF8);
}
