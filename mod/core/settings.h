// Settings file Kestrune.ini (section "mod", integer values) and the cached,
// normalised value of each key. Each key is read on its first use in a load; a
// toggle writes its new value at once; hand edits take effect at the next load.
#pragma once

#include <cstdint>
#include <string>

// Platform side (private-profile functions).
void SetSettingsPath(const wchar_t* mod_folder);
int32_t ReadSetting(const char* key, int32_t default_value);
void WriteSetting(const char* key, int32_t value);

std::wstring WidenAscii(const std::string& text);
// Decimal text as the settings file holds it; false when no digits.
bool ParseSettingInteger(const std::string& text, int32_t* value);
std::string SettingText(int32_t value);
// The value of a key whose text was read: the default for an empty text, 0 for text
// without digits (as the platform's own integer reader gives).
int32_t SettingValueFromText(const std::string& text, int32_t default_value);

enum class SettingKey { kCues, kCueVolume, kHours, kNarrator, kSocial, kShowFocus };

const char* SettingName(SettingKey key);
int32_t SettingDefault(SettingKey key);
int32_t NormaliseSetting(SettingKey key, int32_t raw);
// The value a toggle moves to; cue_volume has no toggle and stays.
int32_t NextSettingValue(SettingKey key, int32_t current);

// Cached values (read at first use).
int32_t CachedSetting(SettingKey key);
// Moves the key to its next value, caches and writes it; returns the new value.
// cue_volume has no toggle: its value stays and nothing is written.
int32_t ToggleSetting(SettingKey key);
// Forgets every cached value, as a fresh load does.
void ResetSettingsCache();

inline bool CuesOn() { return CachedSetting(SettingKey::kCues) != 0; }
// Factor each cue's volume is multiplied by (0.0 to 1.0).
inline float CueVolumeFactor() { return static_cast<float>(CachedSetting(SettingKey::kCueVolume)) / 100.0f; }
inline bool HoursOn() { return CachedSetting(SettingKey::kHours) != 0; }
inline int32_t NarratorLevel() { return CachedSetting(SettingKey::kNarrator); }
inline int32_t SocialFilter() { return CachedSetting(SettingKey::kSocial); }
inline bool ShowFocusOn() { return CachedSetting(SettingKey::kShowFocus) != 0; }
