/*
 * Checks the language tables, the start-up choice from the game's registry value or the Windows UI
 * language, the switch on the game's language number, translation loading and message lookup. The
 * fixture empties the map from FakeGameRegistry and sets the Windows UI language to 0x0409, which
 * maps to English. It resets the global language state before and after each test, so no override
 * or current row leaks between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "native/fake_language_platform.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeGameRegistry().clear();
    FakeUserUiLanguage() = 0x0409;
    ResetLanguageState();
  }
  void TearDown() override {
    ResetLanguageState();
  }
  static bool AllOverridesNull() {
    for (int id = 0; id < kMessageCount; ++id)
      if (MessageOverride(id) != nullptr) return false;
    return true;
  }
  CapturedHost host_;
};

TEST_F(LanguageTest, TablesHoldTheirRowsInOrder) {
  // Both tables are indexed by position: a row's id, or its game number minus 1, must equal its
  // index.
  for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(LanguageTable[i].id, i);
  for (int i = 0; i < kGameLanguageCount; ++i) EXPECT_EQ(GameLanguageTable[i].game_number, i + 1);
  struct Case {
    int id;
    const char* name;
    uint32_t code_page;
    const char* separator;
    const char* code;
  } cases[] = {
      {0, "English", 1252, ",", "en"},          {1, "French", 1252, "", "fr"},
      {2, "German", 1252, ".", "de"},           {10, "Portuguese (Brazil)", 1252, ".", "pt"},
      {11, "Japanese", 932, ",", "ja"},         {12, "Polish", 1250, "", "pl"},
      {13, "Simplified Chinese", 936, ",", "zh-hans"}, {14, "Traditional Chinese", 950, ",", "zh-hant"},
      {15, "Thai", 874, ",", "th"},             {16, "Korean", 949, ",", "ko"},
  };
  for (const Case& c : cases) {
    const LanguageRow& row = LanguageRowById(c.id);
    EXPECT_STREQ(row.name, c.name);
    EXPECT_EQ(row.code_page, c.code_page) << c.name;
    EXPECT_STREQ(row.group_separator, c.separator) << c.name;
    EXPECT_STREQ(row.code, c.code) << c.name;
  }
  // Ids outside 0..16 give the English row itself, by address.
  EXPECT_EQ(&LanguageRowById(17), &LanguageTable[kEnglish]);
  EXPECT_EQ(&LanguageRowById(-1), &LanguageTable[kEnglish]);
}

TEST_F(LanguageTest, RegistryValueChoosesTheLanguage) {
  FakeUserUiLanguage() = 0x0407;  // German, so a fallback shows
  struct Case {
    const char* value;  // null: no value at all
    int32_t expected;
    uint32_t code_page;
    const char* log;
  } cases[] = {
      {"USEnglish", 0, 1252, "language: English (registry), code page 1252"},
      {"usenglish", 0, 1252, "language: English (registry), code page 1252"},
      {"USENGLISH", 0, 1252, "language: English (registry), code page 1252"},
      {"uKeNgLiSh", 0, 1252, "language: English (registry), code page 1252"},
      {"SimplifiedChinese", 13, 936, "language: Simplified Chinese (registry), code page 936"},
      {"Portuguese", 10, 1252, "language: Portuguese (Brazil) (registry), code page 1252"},
      {"Korean", 16, 949, "language: Korean (registry), code page 949"},
      {"Klingon", 2, 1252, "language: German (unknown SIMS_LANGUAGE), code page 1252"},
      {"USEnglish ", 2, 1252, "language: German (unknown SIMS_LANGUAGE), code page 1252"},
      {"USEnglis", 2, 1252, "language: German (unknown SIMS_LANGUAGE), code page 1252"},
      {nullptr, 2, 1252, "language: German (no SIMS_LANGUAGE, Windows' language), code page 1252"},
  };
  // Matching ignores ASCII case but nothing else. A trailing space or a missing letter makes an
  // unknown value, which falls back to the German UI language. A missing value gets its own reason
  // in the log.
  for (const Case& c : cases) {
    ResetLanguageState();
    FakeGameRegistry().clear();
    if (c.value != nullptr) FakeGameRegistry()["SIMS_LANGUAGE"] = c.value;
    LogCapture::Clear();
    ChooseLanguage();
    const char* shown = c.value != nullptr ? c.value : "(none)";
    EXPECT_EQ(UiLanguageId(), c.expected) << shown;
    EXPECT_EQ(UiCodePage(), c.code_page) << shown;
    EXPECT_TRUE(LogCapture::Has(c.log)) << shown;
  }
}

TEST_F(LanguageTest, WindowsUiLanguageMapsOnItsPrimaryLanguage) {
  struct Case {
    uint16_t lang_id;
    int32_t expected;
  } cases[] = {
      {0x0804, 13}, {0x0404, 14}, {0x0C04, 14}, {0x1404, 14}, {0x0416, 10}, {0x0816, 10}, {0x0419, 0},
      {0x0409, 0},  {0x0809, 0},  {0x0406, 6},  {0x0407, 2},  {0x0C07, 2},  {0x0C0A, 4},  {0x080A, 4},
      {0x040B, 9},  {0x040C, 1},  {0x0C0C, 1},  {0x0410, 3},  {0x0411, 11}, {0x0412, 16}, {0x0413, 5},
      {0x0414, 8},  {0x0814, 8},  {0x0415, 12}, {0x041D, 7},  {0x041E, 15}, {0x0000, 0},  {0xFFFF, 0},
  };
  for (const Case& c : cases) {
    // Only the primary language counts, so the Portuguese, German or French variants map alike.
    // 0x0419 has no row and, like 0x0000 and 0xFFFF, gives English. Both the pure mapping and the
    // path through WindowsUiLanguage are checked.
    EXPECT_EQ(LanguageForWindowsUiLanguage(c.lang_id), c.expected) << std::hex << c.lang_id;
    FakeUserUiLanguage() = c.lang_id;
    EXPECT_EQ(WindowsUiLanguage(), c.expected) << std::hex << c.lang_id;
  }
}

TEST_F(LanguageTest, GameLanguageNumberSwitchesOrKeeps) {
  struct Case {
    int32_t start;
    int number;
    int32_t expected;
    const char* log;  // the one line expected, or null for none
  } cases[] = {
      {0, 2, 0, nullptr},
      {0, 1, 0, nullptr},
      {0, 0, 0, nullptr},
      {1, 12, 0, "language: English (the game's choice), code page 1252"},
      {2, 13, 0, "language: English (the game's choice), code page 1252"},
      {0, 3, 1, "language: French (the game's choice), code page 1252"},
      {0, 15, 11, "language: Japanese (the game's choice), code page 932"},
      {1, 3, 1, nullptr},
      {0, 21, 0, "unknown game language number 21; keeping English"},
      {4, 21, 4, "unknown game language number 21; keeping Spanish"},
      {4, -1, 4, "unknown game language number -1; keeping Spanish"},
      {4, 0, 4, nullptr},
  };
  // Each case starts from English, switches to start when that is nonzero, then clears the log so
  // only ApplyGameLanguage's own line is seen. Numbers 1 and 2 are English already, 12 and 13
  // switch to English, 21 and -1 match no row, and 0 does nothing.
  for (const Case& c : cases) {
    ResetLanguageState();
    if (c.start != 0) SetLanguage(c.start, "test");
    LogCapture::Clear();
    ApplyGameLanguage(c.number);
    EXPECT_EQ(UiLanguageId(), c.expected) << c.start << " " << c.number;
    if (c.log == nullptr) {
      EXPECT_TRUE(LogCapture::Snapshot().empty()) << c.start << " " << c.number;
    } else {
      ASSERT_FALSE(LogCapture::Snapshot().empty()) << c.start << " " << c.number;
      EXPECT_EQ(LogCapture::Snapshot().back(), c.log);
    }
  }
}

TEST_F(LanguageTest, SwitchingBackToEnglishClearsEveryOverride) {
  const TranslationPair pairs[] = {{0, "Kestrune chargé"}, {7, "coché"}, {825, "il faut %d"}};
  // LoadTranslation replaces whatever SetLanguage(1) loaded with just these three pairs, so the
  // checked texts are exactly these.
  const TranslationTable french{pairs, 3};
  SetLanguage(1, "test");
  LoadTranslation(&french);
  EXPECT_STREQ(ModText(kMsgChecked), "coché");
  EXPECT_STREQ(ModText(kMsgNotChecked), "not checked");
  SetLanguage(0, "test");
  // SetLanguage(0) loads no table but still clears every override the three pairs left.
  EXPECT_TRUE(AllOverridesNull());
  EXPECT_STREQ(ModText(kMsgKestruneLoaded), "Kestrune loaded");
  EXPECT_STREQ(ModText(kMsgChecked), "checked");
  EXPECT_STREQ(ModText(kMsgNextPromotionNeeds), "the next promotion needs %d");
}

TEST_F(LanguageTest, TranslationLoadingKeepsTheLastPairAndCountsGaps) {
  // Two pairs for id 7 and two ids past the last message: the later pair wins, and the
  // out-of-range ones are dropped and not counted, so 826 of 827 ids are missing.
  const TranslationPair pairs[] = {{7, "first"}, {7, "second"}, {827, "ignored"}, {4000000000u, "ignored"}};
  const TranslationTable table{pairs, 4};
  LoadTranslation(&table);
  EXPECT_STREQ(ModText(kMsgChecked), "second");
  EXPECT_EQ(LogCapture::Snapshot().back(), "826 mod strings are not translated; they are spoken in English");
  LogCapture::Clear();
  // A null table clears the overrides and, unlike an empty one, logs nothing.
  LoadTranslation(nullptr);
  EXPECT_TRUE(AllOverridesNull());
  EXPECT_TRUE(LogCapture::Snapshot().empty());
}

TEST_F(LanguageTest, AnEmptyTableSpeaksEnglishAndSaysSo) {
  SetLanguage(2, "registry");
  EXPECT_EQ(UiLanguageId(), 2);
  EXPECT_STREQ(GroupSeparator(), ".");
  EXPECT_STREQ(UiLanguageCode(), "de");
  // Exactly one line, the choice itself: loading German's table adds no rejection or missing-count
  // line.
  ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
  EXPECT_EQ(LogCapture::Snapshot()[0], "language: German (registry), code page 1252");
  const TranslationTable empty{};
  LoadTranslation(&empty);
  EXPECT_STREQ(ModText(kMsgKestruneLoaded), "Kestrune loaded");
  // An empty table leaves every id without a pair, so all 827 are counted.
  EXPECT_EQ(LogCapture::Snapshot().back(), "827 mod strings are not translated; they are spoken in English");
}

TEST_F(LanguageTest, UnknownLanguageIdBecomesEnglish) {
  SetLanguage(4, "test");
  SetLanguage(42, "test");
  EXPECT_EQ(UiLanguageId(), 0);
  // 42 has no row, so the English row is made current and logged with the given reason.
  EXPECT_EQ(LogCapture::Snapshot().back(), "language: English (test), code page 1252");
}

TEST_F(LanguageTest, ModTextOutOfRangeIsEmptyAndLoggedOnce) {
  EXPECT_STREQ(ModText(kMsgKestruneLoaded), "Kestrune loaded");
  EXPECT_STREQ(ModText(kMsgNextPromotionNeeds), "the next promotion needs %d");
  // Out of range on either side, including INT_MIN. Each gives the empty text, but only the first,
  // 827, is logged.
  for (int id : {827, -1, 100000, -2147483647 - 1}) EXPECT_STREQ(ModText(id), "") << id;
  ASSERT_EQ(LogCapture::Snapshot().size(), 1u);
  EXPECT_EQ(LogCapture::Snapshot()[0], "language: no message 827; spoken as nothing");
  EXPECT_EQ(MessageOverride(-1), nullptr);
}

}  // namespace
