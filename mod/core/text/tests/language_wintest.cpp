/*
 * Tests on Windows how ReadGameRegistry reads values from the game's key under HKEY_CURRENT_USER,
 * and how ChooseLanguage turns its SIMS_LANGUAGE value into a UI language id and code page. When
 * the value is absent or unknown, ChooseLanguage falls back to Windows' UI language. The fixture
 * deletes the whole key and resets language state before and after each test, so every test starts
 * with no key. Write creates the key when needed and stores one value. Each language case rebuilds
 * the key, the state and the log before calling ChooseLanguage, then checks the id, the code page
 * and the logged line.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"

namespace {

constexpr char kGameKey[] = "Software\\Electronic Arts\\The Sims 25";

class GameRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kGameKey);
    ResetLanguageState();
  }
  void TearDown() override {
    ResetLanguageState();
    RegDeleteTreeA(HKEY_CURRENT_USER, kGameKey);
  }
  // A failed ASSERT here returns only from Write, not from the calling test, which then goes on
  // with the value unwritten.
  static void Write(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kGameKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  static void WriteText(const char* name, const std::string& text) {
    // The size counts the terminating zero, as REG_SZ data carries it, so "USEnglish" is stored as
    // 10 bytes.
    Write(name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  static bool Logged(const std::string& line) { return LogCapture::Has(line); }
  CapturedHost host_;
};

TEST_F(GameRegistryTest, ReadsStringValuesOfTheGamesKeyOnly) {
  EXPECT_EQ(ReadGameRegistry("SIMS_LANGUAGE"), "");  // no key at all
  WriteText("SIMS_LANGUAGE", "USEnglish");
  WriteText("SIMS_CURRENT_NEIGHBORHOOD_NUM", "3");
  const DWORD number = 7;
  Write("AS_NUMBER", REG_DWORD, &number, sizeof number);
  // Three bytes with no terminating zero, which the reader still returns as "abc".
  Write("NO_ZERO", REG_SZ, "abc", 3);
  // Because WriteText adds the zero, 259 characters make a 260-byte value that is read whole,
  // while 260 characters make 261 bytes and read as empty.
  const std::string fits(259, 'x');
  const std::string too_long(260, 'y');
  WriteText("FITS", fits);
  WriteText("TOO_LONG", too_long);
  // Only REG_SZ is accepted: this expandable string, like the REG_DWORD above, reads as empty.
  Write("EXPANDABLE", REG_EXPAND_SZ, "x", 2);
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"SIMS_LANGUAGE", "USEnglish"}, {"SIMS_CURRENT_NEIGHBORHOOD_NUM", "3"}, {"AS_NUMBER", ""},
      {"NO_ZERO", "abc"},             {"FITS", fits},                         {"TOO_LONG", ""},
      {"EXPANDABLE", ""},             {"MISSING", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadGameRegistry(c.name), c.expected) << c.name;
  EXPECT_EQ(ReadGameRegistry(nullptr), "");
}

TEST_F(GameRegistryTest, LanguageValueChoosesTheLanguage) {
  // Expectations for the unknown and absent cases follow whatever UI language the test machine
  // has, so the test passes under any Windows language.
  const int32_t windows = WindowsUiLanguage();
  const std::string windows_name = LanguageRowById(windows).name;
  struct Case {
    const char* value;  // null: no value
    int32_t expected;
    uint32_t code_page;
    std::string log;
  } cases[] = {
      {"USEnglish", 0, 1252, "language: English (registry), code page 1252"},
      {"usenglish", 0, 1252, "language: English (registry), code page 1252"},
      {"USENGLISH", 0, 1252, "language: English (registry), code page 1252"},
      {"SimplifiedChinese", 13, 936, "language: Simplified Chinese (registry), code page 936"},
      {"Thai", 15, 874, "language: Thai (registry), code page 874"},
      {"Elvish", windows, LanguageRowById(windows).code_page,
       "language: " + windows_name + " (unknown SIMS_LANGUAGE), code page " +
           std::to_string(LanguageRowById(windows).code_page)},
      {nullptr, windows, LanguageRowById(windows).code_page,
       "language: " + windows_name + " (no SIMS_LANGUAGE, Windows' language), code page " +
           std::to_string(LanguageRowById(windows).code_page)},
  };
  for (const Case& c : cases) {
    // Each case starts from no key, fresh language state and an empty log, so Logged can only see
    // the line this ChooseLanguage call wrote.
    RegDeleteTreeA(HKEY_CURRENT_USER, kGameKey);
    if (c.value != nullptr) WriteText("SIMS_LANGUAGE", c.value);
    ResetLanguageState();
    LogCapture::Clear();
    ChooseLanguage();
    const char* shown = c.value != nullptr ? c.value : "(none)";
    EXPECT_EQ(UiLanguageId(), c.expected) << shown;
    EXPECT_EQ(UiCodePage(), c.code_page) << shown;
    EXPECT_TRUE(Logged(c.log)) << shown << ": " << c.log;
  }
}

TEST_F(GameRegistryTest, WindowsFallbackFollowsTheUsersUiLanguage) {
  EXPECT_EQ(WindowsUiLanguage(), LanguageForWindowsUiLanguage(GetUserDefaultUILanguage()));
}

}  // namespace
