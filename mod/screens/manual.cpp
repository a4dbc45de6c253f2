/*
 * Builds a manual page path from a remembered docs folder and a language code, then opens it
 * through the swappable ManualPlatform hooks, speaking what happens.
 */
#include "mod/screens/manual.h"

#include "mod/core/log.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"

namespace {

std::wstring g_docs_folder = L"docs\\";
ManualPlatform g_platform{SystemPageExists, SystemOpenPage};

}  // namespace

ManualPlatform& ManualPlatformHooks() { return g_platform; }

void ResetManualPlatform() { g_platform = ManualPlatform{SystemPageExists, SystemOpenPage}; }

// A folder "mod" becomes "mod\docs\"; a trailing backslash is not doubled.
void SetDocsFolder(const wchar_t* mod_folder) {
  g_docs_folder = mod_folder != nullptr ? mod_folder : L"";
  if (!g_docs_folder.empty() && g_docs_folder.back() != L'\\') g_docs_folder += L'\\';
  g_docs_folder += L"docs\\";
}

std::wstring ManualPagePath(const char* code) {
  std::wstring path = g_docs_folder;
  // Each byte is widened on its own, so "en" gives docs\en.html with the default folder.
  for (const char* p = code != nullptr ? code : ""; *p != 0; ++p) path += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return path + L".html";
}

void OpenManual() {
  const char* code = UiLanguageCode();
  std::wstring page = ManualPagePath(code);
  // A missing page for the UI language falls back to English. The missing message is said only
  // when English is missing too.
  if (!g_platform.page_exists(page)) {
    code = "en";
    page = ManualPagePath(code);
  }
  if (!g_platform.page_exists(page)) {
    LogLine("manual: no page in the docs folder");
    Speak(ModText(kMsgManualMissingReinstallMod), false);
    return;
  }
  Speak(ModText(kMsgOpeningManualYourBrowser), false);
  const intptr_t result = g_platform.open_page(page);
  LogLine("manual: opened docs/%s.html (%d)", code, static_cast<int>(result));
  if (result <= 32) Speak(ModText(kMsgManualMissingReinstallMod), false);
}
