/*
 * Reads Steam install paths from three registry values in a fixed order, the per-user value first,
 * and returns each one found as UTF-8 with trailing NUL characters removed.
 */
#include <windows.h>

#include <algorithm>

#include "installer/src/core/detect/steam_roots.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

struct SteamValue {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
};

const SteamValue kSteamValues[] = {
    {HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Valve\\Steam", L"InstallPath"},
    {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Valve\\Steam", L"InstallPath"},
};

constexpr DWORD kValueBufferBytes = 1024;

// False when the value is missing, not REG_SZ or longer than the buffer
// (ERROR_MORE_DATA).
bool ReadSteamValue(const SteamValue& value, std::string* text) {
  HKEY key;
  if (RegOpenKeyExW(value.root, value.key, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  // 1024 bytes hold at most 512 UTF-16 units; a longer value fails with ERROR_MORE_DATA and is
  // skipped.
  char16_t buffer[kValueBufferBytes / sizeof(char16_t)];
  DWORD type = 0;
  DWORD size = kValueBufferBytes;
  const LSTATUS status = RegQueryValueExW(key, value.name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // Only REG_SZ is accepted, so values stored as REG_EXPAND_SZ are skipped as well.
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  *text = Utf8FromUtf16(std::u16string_view(buffer, std::min<DWORD>(size, kValueBufferBytes) / sizeof(char16_t)));
  while (!text->empty() && text->back() == '\0') text->pop_back();
  return true;
}

}  // namespace

std::vector<std::string> ReadSteamRegistryRoots() {
  std::vector<std::string> roots;
  for (const SteamValue& value : kSteamValues) {
    std::string text;
    // Duplicates are kept, so a path stored in several values appears several times.
    if (ReadSteamValue(value, &text)) roots.push_back(std::move(text));
  }
  return roots;
}
