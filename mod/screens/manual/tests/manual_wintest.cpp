/*
 * Checks the manual opener against real files: a temporary mod folder gets docs\<code>.html for
 * every row of LanguageTable, and only the shell call is faked, recording its paths and returning
 * 42. Each language must open its own page and log it, a deleted French page falls back to
 * English, and with English also deleted nothing opens and the missing-page line is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "mod/core/text/language.h"
#include "mod/screens/manual/manual.h"
#include "win/temp_folder.h"

namespace {

std::vector<std::wstring> g_opened;

// A mod folder with a docs page per UI language; the real file test, a faked shell.
class ManualWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryW(mod_.File(L"docs").c_str(), nullptr);
    for (const LanguageRow& row : LanguageTable) mod_.Write(L"docs\\" + Wide(row.code) + L".html", "<html/>");
    SetDocsFolder(mod_.path().c_str());
    // Only open_page is replaced, so the page check goes through whatever page_exists the hooks
    // hold; TearDown puts the platform back with ResetManualPlatform.
    ManualPlatformHooks().open_page = [](const std::wstring& path) -> intptr_t {
      g_opened.push_back(path);
      return 42;
    };
    g_opened.clear();
  }
  void TearDown() override {
    ResetManualPlatform();
    ResetLanguageState();
    SetDocsFolder(nullptr);
  }
  // Each char becomes one wchar_t, so only ASCII codes come out right.
  static std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }
  TempFolder mod_;
  CapturedHost host_;
};

TEST_F(ManualWinTest, EachLanguageOpensItsOwnPage) {
  for (const LanguageRow& row : LanguageTable) {
    SetLanguage(row.id, "test");
    g_opened.clear();
    LogCapture::Clear();
    OpenManual();
    ASSERT_EQ(g_opened.size(), 1u) << row.code;
    EXPECT_EQ(g_opened[0], mod_.path() + L"\\docs\\" + Wide(row.code) + L".html");
    EXPECT_TRUE(LogCapture::Has(std::string("manual: opened docs/") + row.code + ".html (42)")) << row.code;
  }
}

TEST_F(ManualWinTest, AMissingPageFallsBackToEnglish) {
  DeleteFileW(mod_.File(L"docs\\fr.html").c_str());
  SetLanguage(1, "test");
  OpenManual();
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], mod_.File(L"docs\\en.html"));
  EXPECT_TRUE(LogCapture::Has("manual: opened docs/en.html (42)"));

  // With en.html gone as well, language 1 has neither its own page nor the English one left, so
  // nothing opens.
  DeleteFileW(mod_.File(L"docs\\en.html").c_str());
  g_opened.clear();
  OpenManual();
  EXPECT_TRUE(g_opened.empty());
  EXPECT_TRUE(LogCapture::Has("manual: no page in the docs folder"));
}

}  // namespace
