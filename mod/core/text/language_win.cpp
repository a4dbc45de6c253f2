/*
 * Platform side of the language choice. It reads an ANSI string value from the game's key under
 * the current user and asks Windows for the user's default UI language.
 */
#include <windows.h>

#include <string>

#include "mod/core/text/language.h"

namespace {
constexpr char kGameKey[] = "Software\\Electronic Arts\\The Sims 25";
constexpr DWORD kValueBytes = 260;
}  // namespace

std::string ReadGameRegistry(const char* value_name) {
  HKEY key = nullptr;
  if (value_name == nullptr || RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return {};
  }
  char buffer[kValueBytes] = {};
  DWORD type = 0;
  DWORD size = sizeof buffer;
  const LONG status = RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  // A value larger than kValueBytes makes the query fail, and any type other than REG_SZ is
  // refused, so both give an empty string.
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  // A stored value need not end in a zero byte, and may hold several.
  size_t length = 0;
  while (length < size && buffer[length] != 0) ++length;
  return std::string(buffer, length);
}

uint16_t UserDefaultUiLanguage() { return GetUserDefaultUILanguage(); }
