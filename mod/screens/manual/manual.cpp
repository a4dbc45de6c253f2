/*
 * Opens the per-language manual page through the ManualPlatform hooks and fills the details with
 * the game's credits text. CreditsLines is called with the current screen. It reads the credits
 * string lists only when a credits window first appears, remembers that window in
 * g_credits_window, and forgets it as soon as another screen is passed.
 */
#include "mod/screens/manual/manual.h"

#include "mod/core/game_access/class_test.h"
#include "mod/core/log.h"
#include "mod/core/speech/review_lists.h"
#include "mod/core/speech/speech_client.h"
#include "mod/core/text/language.h"
#include "mod/core/text/text_utils.h"
#include "mod/game/files/iff_files.h"

namespace {

std::wstring g_docs_folder = L"docs\\";
ManualPlatform g_platform{SystemPageExists, SystemOpenPage};
// Zero means none. Any non-credits screen passed to CreditsLines resets it, so coming back to the
// credits later loads the lines again.
uint32_t g_credits_window = 0;  // the credits screen whose lines are in the details

constexpr const char* kCreditsFile = "Credits.iff";
// The lists are read in this order, and each list's strings in their own order.
constexpr uint16_t kCreditsLists[] = {172, 163, 164, 165, 166, 167, 168, 169, 170, 171};

}  // namespace

ManualPlatform& ManualPlatformHooks() { return g_platform; }

void ResetManualPlatform() { g_platform = ManualPlatform{SystemPageExists, SystemOpenPage}; }

void SetDocsFolder(const wchar_t* mod_folder) {
  g_docs_folder = mod_folder != nullptr ? mod_folder : L"";
  if (!g_docs_folder.empty() && g_docs_folder.back() != L'\\') g_docs_folder += L'\\';
  g_docs_folder += L"docs\\";
}

std::wstring ManualPagePath(const char* code) {
  std::wstring path = g_docs_folder;
  for (const char* p = code != nullptr ? code : ""; *p != 0; ++p) path += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return path + L".html";
}

void OpenManual() {
  const char* code = UiLanguageCode();
  std::wstring page = ManualPagePath(code);
  // Falls back to English before giving up. A shell result of 32 or less, after the opening
  // message, is reported as a missing manual.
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

std::vector<std::string> CreditsFileLines() {
  std::vector<std::string> lines;
  for (uint16_t list : kCreditsLists) {
    for (const std::string& text : StringTableCache(kCreditsFile, list)) {
      std::string line = CleanSpeechText(text);
      if (!line.empty()) lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool CreditsLines(uint32_t screen) {
  if (screen == 0 || !IsA(screen, "cWinCredits")) {
    g_credits_window = 0;
    return false;
  }
  // When the same window is seen again, the details are left as they are and the file lists are
  // not read again.
  if (screen == g_credits_window) return true;
  g_credits_window = screen;
  const std::vector<std::string> lines = CreditsFileLines();
  LogLine("credits: %d lines", static_cast<int>(lines.size()));
  SetDetails(lines);
  return true;
}

void ForgetCreditsWindow() { g_credits_window = 0; }
