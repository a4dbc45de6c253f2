// Credits and the manual. The manual is one page per UI language in the mod
// folder's docs folder, opened in the user's browser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The cleaned, non-blank strings of the game's credits lists, in reading order.
std::vector<std::string> CreditsFileLines();
// For the credits screen: puts its lines in the details once per appearance of the
// screen and answers true; any other screen is forgotten and answers false.
bool CreditsLines(uint32_t screen);
// Tests: the next credits screen loads its lines again.
void ForgetCreditsWindow();

// Remembers <mod folder>\docs\ (just "docs\" for an empty or null folder).
void SetDocsFolder(const wchar_t* mod_folder);
// The docs folder, the language code (ASCII) and ".html".
std::wstring ManualPagePath(const char* code);
// Opens the page of the UI language, else the English one, and says so.
void OpenManual();

// How the manual reaches the system; tests put fakes in it.
struct ManualPlatform {
  bool (*page_exists)(const std::wstring& path) = nullptr;
  // The shell's result: 32 or less is a failure.
  intptr_t (*open_page)(const std::wstring& path) = nullptr;
};
ManualPlatform& ManualPlatformHooks();
// Back to the system's own functions.
void ResetManualPlatform();

// Platform side: the file test and the shell's "open".
bool SystemPageExists(const std::wstring& path);
intptr_t SystemOpenPage(const std::wstring& path);
