/*
 * Keeps one cached, normalised value per setting key, read through ReadSetting on first use and
 * written through WriteSetting on each toggle. Each key has a fixed name, default, valid range and
 * toggle cycle, and its cache slot is its enum order. Integer text is parsed and printed here, so
 * the platform side reads and writes only text.
 */
#include "mod/core/settings.h"

#include <climits>

namespace {

constexpr int kKeyCount = 6;
// No normalised value is below 0, so -1 cannot be mistaken for a value that was read.
int32_t g_cache[kKeyCount] = {-1, -1, -1, -1, -1, -1};  // -1 = not read in this load

int Index(SettingKey key) { return static_cast<int>(key); }

}  // namespace

std::wstring WidenAscii(const std::string& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (unsigned char c : text) wide.push_back(static_cast<wchar_t>(c));
  return wide;
}

bool ParseSettingInteger(const std::string& text, int32_t* value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t magnitude = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    // Digits stop adding once the magnitude passes INT_MAX + 1, which keeps it within 64 bits, and
    // the clamp below saturates it. Example: " -2147483649x" reads 2147483649 and gives INT_MIN;
    // the trailing text is ignored.
    if (magnitude <= static_cast<int64_t>(INT_MAX) + 1) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (digits == 0) return false;
  int64_t v = negative ? -magnitude : magnitude;
  if (v < INT_MIN) v = INT_MIN;
  if (v > INT_MAX) v = INT_MAX;
  *value = static_cast<int32_t>(v);
  return true;
}

std::string SettingText(int32_t value) {
  // The magnitude is taken in 64 bits so the most negative value is written right.
  int64_t v = value;
  const bool negative = v < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return negative ? "-" + digits : digits;
}

int32_t SettingValueFromText(const std::string& text, int32_t default_value) {
  if (text.empty()) return default_value;
  int32_t value = 0;
  return ParseSettingInteger(text, &value) ? value : 0;
}

const char* SettingName(SettingKey key) {
  switch (key) {
    case SettingKey::kCues: return "cues";
    case SettingKey::kCueVolume: return "cue_volume";
    case SettingKey::kHours: return "hours";
    case SettingKey::kNarrator: return "narrator";
    case SettingKey::kSocial: return "social";
    case SettingKey::kShowFocus: return "show_focus";
  }
  return "";
}

int32_t SettingDefault(SettingKey key) {
  switch (key) {
    case SettingKey::kCues: return 1;
    case SettingKey::kCueVolume: return 80;
    case SettingKey::kHours: return 0;
    case SettingKey::kNarrator: return 2;
    case SettingKey::kSocial: return 2;
    case SettingKey::kShowFocus: return 0;
  }
  return 0;
}

int32_t NormaliseSetting(SettingKey key, int32_t raw) {
  // Example: a cue_volume of 150 becomes 100, and a narrator value of 5 falls back to 2.
  switch (key) {
    case SettingKey::kCues:
    case SettingKey::kHours:
    case SettingKey::kShowFocus:
      return raw != 0 ? 1 : 0;
    case SettingKey::kCueVolume:
      return raw < 0 ? 0 : (raw > 100 ? 100 : raw);
    case SettingKey::kNarrator:
      return (raw >= 0 && raw <= 2) ? raw : 2;
    case SettingKey::kSocial:
      return (raw >= 0 && raw <= 3) ? raw : 2;
  }
  return raw;
}

int32_t NextSettingValue(SettingKey key, int32_t current) {
  // Narrator cycles 2, 1, 0, 2 and social cycles 2, 3, 1, 0, 2; any other value moves to 2. For
  // example, a social value of 3 moves to 1.
  switch (key) {
    case SettingKey::kCues:
    case SettingKey::kHours:
    case SettingKey::kShowFocus:
      return current == 1 ? 0 : 1;
    case SettingKey::kCueVolume:
      return current;
    case SettingKey::kNarrator:
      return current == 2 ? 1 : (current == 1 ? 0 : 2);
    case SettingKey::kSocial:
      return current == 2 ? 3 : (current == 3 ? 1 : (current == 1 ? 0 : 2));
  }
  return current;
}

int32_t CachedSetting(SettingKey key) {
  int32_t& slot = g_cache[Index(key)];
  if (slot == -1) slot = NormaliseSetting(key, ReadSetting(SettingName(key), SettingDefault(key)));
  return slot;
}

int32_t ToggleSetting(SettingKey key) {
  // cue_volume is read-only: only a hand edit of the file changes it.
  if (key == SettingKey::kCueVolume) return CachedSetting(key);
  // The cache takes the new value before the write, so it is kept for the rest of the load even
  // when the write fails.
  const int32_t next = NextSettingValue(key, CachedSetting(key));
  g_cache[Index(key)] = next;
  WriteSetting(SettingName(key), next);
  return next;
}

void ResetSettingsCache() {
  // The next CachedSetting of each key reads the file again.
  for (int32_t& slot : g_cache) slot = -1;
}
