/*
 * Checks the settings layer over the map returned by FakeSettingsFile. It covers the defaults, how
 * stored text is normalised per key, that a key is read once until ResetSettingsCache, how each
 * toggle steps and writes, and integer text both ways. Every test starts from an empty map and a
 * cleared cache, so no cached value carries over.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "mod/core/settings.h"
#include "native/fake_settings_store.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeSettingsFile().clear();
    ResetSettingsCache();
  }
};

TEST_F(SettingsTest, DefaultsWithoutAFile) {
  EXPECT_EQ(NarratorLevel(), 2);
  EXPECT_EQ(SocialFilter(), 2);
  EXPECT_TRUE(CuesOn());
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 0.8f);
  EXPECT_FALSE(HoursOn());
  EXPECT_FALSE(ShowFocusOn());
}

TEST_F(SettingsTest, ValuesAreNormalised) {
  struct Case {
    SettingKey key;
    const char* text;
    int32_t expected;
  } cases[] = {
      {SettingKey::kNarrator, "7", 2},     {SettingKey::kNarrator, "0", 0},   {SettingKey::kNarrator, "-1", 2},
      {SettingKey::kSocial, "9", 2},       {SettingKey::kSocial, "3", 3},     {SettingKey::kCues, "5", 1},
      {SettingKey::kCues, "0", 0},         {SettingKey::kCueVolume, "150", 100}, {SettingKey::kCueVolume, "40", 40},
      {SettingKey::kCueVolume, "-3", 0},   {SettingKey::kHours, "-7", 1},     {SettingKey::kShowFocus, "abc", 0},
      {SettingKey::kNarrator, "", 2},      {SettingKey::kCueVolume, " 55 ", 55},
  };
  // Out-of-range choices fall back to the default (narrator 7 or -1 gives 2), on/off keys turn any
  // nonzero into 1, and cue_volume is clamped to 0..100. Empty or unparseable text gives the
  // default, and surrounding spaces are accepted.
  for (const Case& c : cases) {
    FakeSettingsFile().clear();
    ResetSettingsCache();
    FakeSettingsFile()[SettingName(c.key)] = c.text;
    EXPECT_EQ(CachedSetting(c.key), c.expected) << SettingName(c.key) << "=" << c.text;
  }
  FakeSettingsFile()["cue_volume"] = "150";
  ResetSettingsCache();
  // The factor is the clamped volume over 100: 150 clamps to 100 and gives 1.0, while 40 gives
  // 0.4.
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 1.0f);
  FakeSettingsFile()["cue_volume"] = "40";
  ResetSettingsCache();
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 0.4f);
}

TEST_F(SettingsTest, AKeyIsReadOncePerLoad) {
  FakeSettingsFile()["narrator"] = "1";
  EXPECT_EQ(NarratorLevel(), 1);
  FakeSettingsFile()["narrator"] = "0";
  // Still 1: the first read was cached, and the changed map is seen only after ResetSettingsCache.
  EXPECT_EQ(NarratorLevel(), 1);
}

TEST_F(SettingsTest, TogglesCycleAndWriteEachStep) {
  struct Case {
    SettingKey key;
    std::vector<const char*> written;
  } cases[] = {
      {SettingKey::kNarrator, {"1", "0", "2", "1"}},
      {SettingKey::kSocial, {"3", "1", "0", "2", "3"}},
      {SettingKey::kCues, {"0", "1", "0"}},
      {SettingKey::kHours, {"1", "0"}},
      {SettingKey::kShowFocus, {"1", "0"}},
  };
  // From the defaults, narrator steps 2, 1, 0 and wraps to 2, social goes 2, 3, 1, 0, 2, and the
  // on/off keys flip. Each step must already be in the map.
  for (const Case& c : cases) {
    FakeSettingsFile().clear();
    ResetSettingsCache();
    for (const char* expected : c.written) {
      ToggleSetting(c.key);
      EXPECT_EQ(FakeSettingsFile()[SettingName(c.key)], expected) << SettingName(c.key);
    }
  }
  // cue_volume is read-only: a toggle keeps it and writes nothing.
  FakeSettingsFile().clear();
  FakeSettingsFile()["cue_volume"] = "40";
  ResetSettingsCache();
  EXPECT_EQ(ToggleSetting(SettingKey::kCueVolume), 40);
  EXPECT_EQ(CachedSetting(SettingKey::kCueVolume), 40);
  FakeSettingsFile().clear();
  ToggleSetting(SettingKey::kCueVolume);
  EXPECT_TRUE(FakeSettingsFile().empty()) << "nothing written";
}

TEST(SettingText, WritesEveryIntegerAndParsesBack) {
  for (int32_t value : {-5, 0, 7, INT_MAX, INT_MIN}) {
    int32_t parsed = 1;
    ASSERT_TRUE(ParseSettingInteger(SettingText(value), &parsed));
    EXPECT_EQ(parsed, value);
  }
  EXPECT_EQ(SettingText(-5), "-5");
  EXPECT_EQ(SettingText(INT_MIN), "-2147483648");
  int32_t parsed = 0;
  // Too large a number saturates at INT_MAX instead of failing; a lone sign has no digits and
  // fails.
  EXPECT_TRUE(ParseSettingInteger("99999999999", &parsed));
  EXPECT_EQ(parsed, INT_MAX);
  EXPECT_FALSE(ParseSettingInteger("-", &parsed));
}

TEST(WidenAscii, CopiesEachByte) {
  EXPECT_EQ(WidenAscii("cue_volume"), L"cue_volume");
  // The byte 0xE9 must become the wide character 0xE9, not a sign-extended negative value.
  EXPECT_EQ(WidenAscii("\xE9")[0], static_cast<wchar_t>(0xE9));
}

}  // namespace
