// UI language and message lookup. The language fixes the wording of every message,
// the code page of the game's texts, the digit-group separator of money amounts and
// the manual page's code.
#pragma once

#include <cstdint>
#include <string>

#include "mod/core/text/message_ids.h"
#include "mod/core/text/messages.h"

struct LanguageRow {
  int32_t id = 0;                                 // equal to the row's index
  const char* name = "";                          // English name, for the log
  uint32_t code_page = 0;                         // ANSI code page of the game's texts
  const char* group_separator = "";               // may be empty
  const TranslationTable* translation = nullptr;  // null for English
  const char* code = "";                          // also names the manual page
};

constexpr int kLanguageCount = 17;
constexpr int kEnglish = 0;
constexpr int kThai = 15;
extern const LanguageRow LanguageTable[kLanguageCount];

struct GameLanguageRow {
  int32_t game_number = 0;
  const char* game_name = nullptr;  // the game's SIMS_LANGUAGE value; null where it has none
  int32_t language_id = 0;
};

constexpr int kGameLanguageCount = 20;
extern const GameLanguageRow GameLanguageTable[kGameLanguageCount];

// Start-up choice: the game's registry setting, else the Windows UI language.
void ChooseLanguage();
// Switches to the UI language of the game's own language number (0 = unknown: nothing).
void ApplyGameLanguage(int game_number);
// Makes the row of that id current (English when no row has it), loads its
// translation and logs the choice with the reason.
void SetLanguage(int32_t language_id, const char* reason);
// Rebuilds the overrides from a table (null: none, English).
void LoadTranslation(const TranslationTable* table);
// Back to the load-time state: English, no overrides.
void ResetLanguageState();

// UTF-8 text of a message id (0 to 826) in the current language; valid for the whole
// load. An id out of range gives an empty text (logged once per load).
const char* ModText(int id);
// The current language's own text of an id, or null when it falls back to English.
const char* MessageOverride(int id);

const LanguageRow& CurrentLanguage();
int32_t UiLanguageId();
uint32_t UiCodePage();
const char* GroupSeparator();
const char* UiLanguageCode();

// The row with that id, or the English row.
const LanguageRow& LanguageRowById(int32_t id);
// The UI language for a Windows UI language id (LANGID).
int32_t LanguageForWindowsUiLanguage(uint16_t lang_id);
// The UI language of the user's Windows UI language.
int32_t WindowsUiLanguage();

// Platform side.
// A string value under the current user's key of the game; empty when missing, not
// a string, longer than 260 bytes, or the key cannot be opened. Bytes as stored (ANSI).
std::string ReadGameRegistry(const char* value_name);
// The user's default Windows UI language id.
uint16_t UserDefaultUiLanguage();
