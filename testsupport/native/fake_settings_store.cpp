/*
 * Settings live in one static key-to-text map; the path is ignored and nothing reaches disk.
 */
#include "native/fake_settings_store.h"

#include "mod/core/settings.h"

std::map<std::string, std::string>& FakeSettingsFile() {
  static std::map<std::string, std::string> file;
  return file;
}

void SetSettingsPath(const wchar_t*) {}

int32_t ReadSetting(const char* key, int32_t default_value) {
  const auto it = FakeSettingsFile().find(key);
  // A missing key yields default_value; stored text goes through SettingValueFromText with that
  // default.
  return it == FakeSettingsFile().end() ? default_value : SettingValueFromText(it->second, default_value);
}

void WriteSetting(const char* key, int32_t value) { FakeSettingsFile()[key] = SettingText(value); }
