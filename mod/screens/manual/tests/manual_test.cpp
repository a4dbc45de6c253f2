/*
 * Tests the manual opener through its platform hooks: a page-existence check backed by the g_pages
 * set and a shell call that records paths in g_opened and returns g_shell_result. The fixture also
 * resets the language state and the fake speech writer around each test and holds a captured log
 * host. Each case sets the docs folder, the language, the existing pages and the shell result,
 * calls OpenManual, then checks the paths opened, the lines spoken and the log line written.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "mod/screens/manual/manual.h"
#include "native/fake_speech_writer.h"

namespace {

// The docs folder as a set of page paths; the shell records what it was asked.
std::set<std::wstring> g_pages;
std::vector<std::wstring> g_opened;
// In the cases, 42 leads to no failure line, while 2 and 32 make the opener also speak the
// missing-page message.
intptr_t g_shell_result = 42;

class ManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pages.clear();
    g_opened.clear();
    g_shell_result = 42;
    // These hooks replace the file check and the shell call for the whole fixture; TearDown
    // restores the platform with ResetManualPlatform.
    ManualPlatformHooks().page_exists = [](const std::wstring& path) { return g_pages.count(path) > 0; };
    ManualPlatformHooks().open_page = [](const std::wstring& path) {
      g_opened.push_back(path);
      return g_shell_result;
    };
    ResetLanguageState();
    ClearFakeSpeech();
  }
  void TearDown() override {
    ResetManualPlatform();
    ResetLanguageState();
    SetDocsFolder(nullptr);
    ClearFakeSpeech();
  }
  CapturedHost host_;
};

TEST_F(ManualTest, DocsFolderAndPagePaths) {
  struct Case {
    const wchar_t* folder;
    const char* code;
    std::wstring expected;
  } cases[] = {
      {L"C:\\Game\\Kestrune", "de", L"C:\\Game\\Kestrune\\docs\\de.html"},
      {L"C:\\Game\\Kestrune\\", "en", L"C:\\Game\\Kestrune\\docs\\en.html"},  // no second backslash
      {L"", "zh-hans", L"docs\\zh-hans.html"},
      {nullptr, "ko", L"docs\\ko.html"},
  };
  // A folder with a trailing backslash gets no second one, and an empty or null folder gives a
  // path starting at docs\.
  for (const Case& c : cases) {
    SetDocsFolder(c.folder);
    EXPECT_EQ(ManualPagePath(c.code), c.expected) << c.code;
  }
}

TEST_F(ManualTest, OpensThePageOfTheLanguageElseEnglishElseSaysItIsMissing) {
  const std::string opening = EnglishMessages[kMsgOpeningManualYourBrowser];
  const std::string missing = EnglishMessages[kMsgManualMissingReinstallMod];
  struct Case {
    const char* what;
    int32_t language;
    std::vector<const wchar_t*> pages;
    intptr_t shell;
    std::vector<std::wstring> opened;
    std::vector<std::string> spoken;  // in English: the tests speak with the English table
    const char* log;
  } cases[] = {
      {"its own page", 0, {L"M\\docs\\en.html"}, 42, {L"M\\docs\\en.html"}, {opening}, "manual: opened docs/en.html (42)"},
      {"German without de.html", 2, {L"M\\docs\\en.html"}, 42, {L"M\\docs\\en.html"}, {}, "manual: opened docs/en.html (42)"},
      {"Korean with ko.html", 16, {L"M\\docs\\en.html", L"M\\docs\\ko.html"}, 42, {L"M\\docs\\ko.html"}, {},
       "manual: opened docs/ko.html (42)"},
      {"no page at all", 0, {}, 42, {}, {missing}, "manual: no page in the docs folder"},
      {"the shell fails", 0, {L"M\\docs\\en.html"}, 2, {L"M\\docs\\en.html"}, {opening, missing},
       "manual: opened docs/en.html (2)"},
      {"the shell's last failure value", 0, {L"M\\docs\\en.html"}, 32, {L"M\\docs\\en.html"}, {opening, missing},
       "manual: opened docs/en.html (32)"},
  };
  // The cases show the order: the language's own page, else en.html, else the missing message with
  // nothing opened; a shell result of 2 or 32 speaks the opening line and then the missing line,
  // and the log keeps the result in brackets.
  for (const Case& c : cases) {
    // Every global is reset per case so no earlier case leaks into the next.
    SetDocsFolder(L"M");
    SetLanguage(c.language, "test");
    g_pages.clear();
    for (const wchar_t* page : c.pages) g_pages.insert(page);
    g_opened.clear();
    g_shell_result = c.shell;
    ClearFakeSpeech();
    LogCapture::Clear();
    OpenManual();
    EXPECT_EQ(g_opened, c.opened) << c.what;
    // Spoken texts are compared in full only for language 0; for another language exactly one
    // line, its opening line, is expected.
    if (c.language == 0) EXPECT_EQ(FakeSpokenTexts(), c.spoken) << c.what;
    else EXPECT_EQ(FakeSpokenTexts().size(), 1u) << c.what;  // the language's "opening" line
    EXPECT_TRUE(LogCapture::Has(c.log)) << c.what;
  }
}

}  // namespace
