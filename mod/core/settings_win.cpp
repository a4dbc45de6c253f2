/*
 * Stores the settings file path and reads and writes integer keys in its "mod" section through the
 * wide private-profile functions, converting to and from text with the shared helpers. With no
 * path set, reads give the default and writes do nothing.
 */
#include <windows.h>

#include <string>

#include "mod/core/log.h"
#include "mod/core/settings.h"

namespace {
std::wstring g_settings_path;  // empty until SetSettingsPath
constexpr wchar_t kSection[] = L"mod";
}  // namespace

void SetSettingsPath(const wchar_t* mod_folder) {
  if (mod_folder == nullptr || *mod_folder == 0) {
    g_settings_path.clear();
    return;
  }
  g_settings_path = std::wstring(mod_folder) + L"\\Kestrune.ini";
}

int32_t ReadSetting(const char* key, int32_t default_value) {
  if (g_settings_path.empty()) return default_value;
  wchar_t text[64] = {};
  // Read as text: the platform's integer reader treats negative values differently
  // on Windows and under Wine.
  GetPrivateProfileStringW(kSection, WidenAscii(key).c_str(), L"", text, 64, g_settings_path.c_str());
  std::string narrow;
  // Non-ASCII characters become '?', which ends the digit scan. A missing key leaves the text
  // empty, so the default is returned.
  for (const wchar_t* p = text; *p != 0; ++p) narrow.push_back(*p < 128 ? static_cast<char>(*p) : '?');
  return SettingValueFromText(narrow, default_value);
}

void WriteSetting(const char* key, int32_t value) {
  if (g_settings_path.empty()) return;
  if (!WritePrivateProfileStringW(kSection, WidenAscii(key).c_str(), WidenAscii(SettingText(value)).c_str(),
                                  g_settings_path.c_str())) {
    LogLine("settings: could not write %s (error %lu)", key, GetLastError());
  }
}
