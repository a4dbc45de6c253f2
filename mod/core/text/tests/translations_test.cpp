/*
 * Checks that each translation table loads and passes its checks, and that formats keep their
 * arguments. Loading is reached three ways: by the registry language name, by the game's own
 * language number, and by the Windows UI language. Tests also check that a translated text failing
 * its check falls back to English with a log line naming it. The fake registry and fake UI
 * language are set before the state reset, so ChooseLanguage sees only what each test puts there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "native/fake_language_platform.h"

namespace {

class TranslationsTest : public ::testing::Test {
 protected:
  // The registry is emptied and the UI language set before ResetLanguageState, so no earlier
  // test's choice can take part in the next ChooseLanguage.
  void SetUp() override {
    FakeGameRegistry().clear();
    FakeUserUiLanguage() = 0x0409;
    ResetLanguageState();
  }
  void TearDown() override { ResetLanguageState(); }

  // The language is current with its own greeting and nothing is spoken in English.
  static void ExpectLoaded(int32_t language_id, const std::string& reason) {
    // A language counts as loaded when all of these hold. Its greeting comes from its own table
    // and differs from English but still names the mod. The log gives the reason and code page. No
    // fallback line was logged.
    const LanguageRow& row = LanguageTable[language_id];
    EXPECT_EQ(UiLanguageId(), language_id) << row.name;
    EXPECT_STREQ(ModText(kMsgKestruneLoaded), row.translation->pairs[kMsgKestruneLoaded].text) << row.name;
    EXPECT_STRNE(ModText(kMsgKestruneLoaded), EnglishMessages[kMsgKestruneLoaded]) << row.name;
    EXPECT_NE(std::string(ModText(kMsgKestruneLoaded)).find("Kestrune"), std::string::npos) << row.name;
    EXPECT_TRUE(LogCapture::Has("language: " + std::string(row.name) + " (" + reason + "), code page " +
                                std::to_string(row.code_page)))
        << row.name;
    EXPECT_FALSE(LogCapture::Contains("not translated")) << row.name;
    EXPECT_FALSE(LogCapture::Contains("fails its check")) << row.name;
  }
  CapturedHost host_;
};

// Each non-English game language is loaded twice. The state and captured log are cleared before
// each pass, so the expectations see only that row's lines.
TEST_F(TranslationsTest, EveryGameLanguageLoadsItsTable) {
  size_t loaded = 0;
  for (const GameLanguageRow& game : GameLanguageTable) {
    if (game.language_id == kEnglish) continue;
    // Through the registry name...
    ResetLanguageState();
    LogCapture::Clear();
    FakeGameRegistry()["SIMS_LANGUAGE"] = game.game_name;
    ChooseLanguage();
    ExpectLoaded(game.language_id, "registry");
    // ...and through the game's own number, from English.
    SetLanguage(kEnglish, "test");
    LogCapture::Clear();
    ApplyGameLanguage(game.game_number);
    ExpectLoaded(game.language_id, "the game's choice");
    ++loaded;
  }
  // The count pins the table at 16 non-English rows; adding or removing a row fails here until
  // this number changes too.
  EXPECT_EQ(loaded, 16u);
}

// The registry stays empty from SetUp, so only the fake Windows language decides. The ASSERT stops
// at the first value that does not map, printed in hex.
TEST_F(TranslationsTest, EveryWindowsLanguageThatMapsLoadsItsTable) {
  const uint16_t windows_languages[] = {0x040C, 0x0407, 0x0410, 0x0C0A, 0x0413, 0x0406, 0x041D, 0x0414,
                                        0x040B, 0x0416, 0x0411, 0x0415, 0x0804, 0x0404, 0x041E, 0x0412};
  for (const uint16_t lang : windows_languages) {
    ResetLanguageState();
    LogCapture::Clear();
    FakeUserUiLanguage() = lang;
    ChooseLanguage();
    ASSERT_NE(UiLanguageId(), kEnglish) << std::hex << lang;
    ExpectLoaded(UiLanguageId(), "no SIMS_LANGUAGE, Windows' language");
  }
}

// The money text is built per language because its group separator varies, and it is then expected
// verbatim in the formatted line.
TEST_F(TranslationsTest, RepresentativeFormatsKeepEveryArgument) {
  for (int language = 1; language < kLanguageCount; ++language) {
    SetLanguage(language, "test");
    const std::string money = MoneyText(1234567);  // with the language's separator
    struct Case {
      MessageId id;
      std::function<std::string(const char*)> format;
      std::vector<std::string> expected;
    } cases[] = {
        {kMsgFunds, [&](const char* f) { return FormatString(f, money, "Goth"); }, {money, "Goth"}},
        {kMsgLeft, [](const char* f) { return FormatString(f, "Bob", "3 hours"); }, {"Bob", "3 hours"}},
        {kMsgPercent, [](const char* f) { return FormatString(f, "Hunger", 47); }, {"Hunger", "47"}},
        {kMsgFound, [](const char* f) { return FormatString(f, "chair", 12); }, {"chair", "12"}},
        {kMsgRoofStyle, [](const char* f) { return FormatString(f, 3, 9, "Shingles"); }, {"3", "9", "Shingles"}},
        {kMsgStopped, [](const char* f) { return FormatString(f, "Betty", "Cooking", "Bob"); },
         {"Betty", "Cooking", "Bob"}},
    };
    for (const Case& c : cases) {
      const std::string line = c.format(ModText(c.id));
      // FormatString returns an empty text when a format does not fit its arguments in count or
      // kind, so an empty line means a broken translation.
      ASSERT_FALSE(line.empty()) << LanguageTable[language].name << " id " << c.id;
      // Each argument must appear in the result; the line is printed so a misplaced argument can
      // be seen.
      for (const std::string& arg : c.expected)
        EXPECT_NE(line.find(arg), std::string::npos) << LanguageTable[language].name << " id " << c.id << ": " << line;
    }
  }
}

// A hand-made table with one good text and six texts that each break a different check. Every
// broken one must fall back to English and be named in the log by language and message id.
TEST_F(TranslationsTest, ATextFailingItsCheckFallsBackToEnglishAndSaysWhich) {
  SetLanguage(1, "test");
  const TranslationPair pairs[] = {
      {kMsgChecked, "coché"},
      {kMsgLeft, "%1$s, %1$s restant"},   // drops an argument
      {kMsgFunds, "fonds %d, %s"},        // a text became an integer
      {kMsgNotChecked, "non\ncoché"},     // a line break
      {kMsgSelected, ""},                 // empty
      {kMsgSlider, "\xC3("},              // not UTF-8
      {kMsgTab, nullptr},
  };
  LogCapture::Clear();
  // The count comes from the array size, so adding a case needs no other change.
  const TranslationTable table{pairs, sizeof pairs / sizeof pairs[0]};
  LoadTranslation(&table);
  EXPECT_STREQ(ModText(kMsgChecked), "coché");
  for (const MessageId id : {kMsgLeft, kMsgFunds, kMsgNotChecked, kMsgSelected, kMsgSlider, kMsgTab}) {
    EXPECT_STREQ(ModText(id), EnglishMessages[id]) << id;
    EXPECT_TRUE(LogCapture::Has("language: French text " + std::to_string(id) + " fails its check; spoken in English"))
        << id;
  }
  // The fallback must be the English format, which still takes both arguments in order.
  EXPECT_EQ(FormatString(ModText(kMsgLeft), "Bob", "3 hours"), "Bob, 3 hours left");
  // Besides the per-text lines, one summary line reports how many mod strings stay in English.
  EXPECT_TRUE(LogCapture::Has("820 mod strings are not translated; they are spoken in English"));
}

}  // namespace
