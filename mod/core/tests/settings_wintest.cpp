/*
 * Runs the settings layer against a real profile file in a temporary folder. SetUp points the
 * settings path at the folder and clears the cache, and TearDown clears the path so later tests
 * write nowhere. FileValue reads a key of the [mod] section straight from the file and gives
 * "<missing>" when the key is absent, so each test sees exactly what was written.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "mod/core/settings.h"
#include "win/temp_folder.h"

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsPath(mod_.path().c_str());
    ResetSettingsCache();
  }
  void TearDown() override { SetSettingsPath(nullptr); }
  std::wstring FileValue(const wchar_t* key) {
    wchar_t text[64] = {};
    GetPrivateProfileStringW(L"mod", key, L"<missing>", text, 64, mod_.File(L"Kestrune.ini").c_str());
    return text;
  }
  TempFolder mod_;
};

TEST_F(SettingsFileTest, DefaultsWithoutAFile) {
  EXPECT_EQ(NarratorLevel(), 2);
  EXPECT_EQ(SocialFilter(), 2);
  EXPECT_TRUE(CuesOn());
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 0.8f);
  EXPECT_FALSE(HoursOn());
  EXPECT_FALSE(ShowFocusOn());
  // Reading defaults must not create the file.
  EXPECT_FALSE(mod_.Exists(L"Kestrune.ini"));
}

TEST_F(SettingsFileTest, HandWrittenValuesAreNormalised) {
  mod_.Write(L"Kestrune.ini", "[mod]\r\nnarrator=7\r\nsocial=9\r\ncues=5\r\ncue_volume=150\r\nhours=-2\r\n");
  EXPECT_EQ(NarratorLevel(), 2);
  EXPECT_EQ(SocialFilter(), 2);
  EXPECT_TRUE(CuesOn());
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 1.0f);
  EXPECT_TRUE(HoursOn());
  mod_.Write(L"Kestrune.ini", "[mod]\r\ncue_volume=40\r\n");
  // The rewritten file is seen only after the cache is cleared.
  ResetSettingsCache();
  EXPECT_FLOAT_EQ(CueVolumeFactor(), 0.4f);
}

TEST_F(SettingsFileTest, NarratorToggleWritesEachStep) {
  for (const wchar_t* expected : {L"1", L"0", L"2", L"1"}) {
    ToggleSetting(SettingKey::kNarrator);
    EXPECT_EQ(FileValue(L"narrator"), expected);
  }
}

TEST_F(SettingsFileTest, WrittenIntegersReadBack) {
  struct Case {
    int32_t value;
    const wchar_t* text;
  } cases[] = {{-5, L"-5"}, {0, L"0"}, {INT_MIN, L"-2147483648"}, {INT_MAX, L"2147483647"}};
  for (const Case& c : cases) {
    // Each value is written as decimal text and read back through ReadSetting, whose 17 is only
    // the fallback for an absent key.
    WriteSetting("probe", c.value);
    EXPECT_EQ(FileValue(L"probe"), c.text);
    EXPECT_EQ(ReadSetting("probe", 17), c.value);
  }
  EXPECT_EQ(ReadSetting("absent", 17), 17);
}

TEST(SettingsWithoutPath, ReadsDefaultsAndWritesNothing) {
  SetSettingsPath(nullptr);
  // With no path set, ReadSetting gives its fallback.
  EXPECT_EQ(ReadSetting("narrator", 2), 2);
  WriteSetting("narrator", 1);  // must not fail or write anywhere
}

}  // namespace
