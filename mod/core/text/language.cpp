/*
 * Holds the UI language tables and the current language, and answers message lookups.
 * ChooseLanguage, ApplyGameLanguage and SetLanguage all end in MakeCurrent. MakeCurrent points the
 * one global state at a row, then has LoadTranslation rebuild the per-id override pointers from
 * that row's table. ModText returns an id's override when one passed its checks, else the English
 * text. ResetLanguageState brings the state back to English with no overrides.
 */
#include "mod/core/text/language.h"

#include <atomic>
#include <cstddef>

#include "mod/core/log.h"
#include "mod/core/text/text_format.h"

// Row order must equal the id, because LanguageRowById indexes by id. An empty group separator is
// a valid value.
const LanguageRow LanguageTable[kLanguageCount] = {
    {0, "English", 1252, ",", nullptr, "en"},
    {1, "French", 1252, "", &kTranslationTables[1], "fr"},
    {2, "German", 1252, ".", &kTranslationTables[2], "de"},
    {3, "Italian", 1252, ".", &kTranslationTables[3], "it"},
    {4, "Spanish", 1252, ".", &kTranslationTables[4], "es"},
    {5, "Dutch", 1252, ".", &kTranslationTables[5], "nl"},
    {6, "Danish", 1252, ".", &kTranslationTables[6], "da"},
    {7, "Swedish", 1252, "", &kTranslationTables[7], "sv"},
    {8, "Norwegian", 1252, "", &kTranslationTables[8], "no"},
    {9, "Finnish", 1252, "", &kTranslationTables[9], "fi"},
    {10, "Portuguese (Brazil)", 1252, ".", &kTranslationTables[10], "pt"},
    {11, "Japanese", 932, ",", &kTranslationTables[11], "ja"},
    {12, "Polish", 1250, "", &kTranslationTables[12], "pl"},
    {13, "Simplified Chinese", 936, ",", &kTranslationTables[13], "zh-hans"},
    {14, "Traditional Chinese", 950, ",", &kTranslationTables[14], "zh-hant"},
    {15, "Thai", 874, ",", &kTranslationTables[15], "th"},
    {16, "Korean", 949, ",", &kTranslationTables[16], "ko"},
};

// Row i holds game number i + 1. Numbers 12 and 13 have no registry name, so ChooseLanguage skips
// them and only ApplyGameLanguage maps them, to English.
const GameLanguageRow GameLanguageTable[kGameLanguageCount] = {
    {1, "USEnglish", 0},
    {2, "UKEnglish", 0},
    {3, "French", 1},
    {4, "German", 2},
    {5, "Italian", 3},
    {6, "Spanish", 4},
    {7, "Dutch", 5},
    {8, "Danish", 6},
    {9, "Swedish", 7},
    {10, "Norwegian", 8},
    {11, "Finnish", 9},
    {12, nullptr, 0},
    {13, nullptr, 0},
    {14, "Portuguese", 10},
    {15, "Japanese", 11},
    {16, "Polish", 12},
    {17, "SimplifiedChinese", 13},
    {18, "TraditionalChinese", 14},
    {19, "Thai", 15},
    {20, "Korean", 16},
};

namespace {

struct LanguageState {
  const LanguageRow* current = &LanguageTable[kEnglish];
  const char* overrides[kMessageCount] = {};  // the current language's texts; null = English
  // Set by the first out-of-range ModText of a load; exchange lets only one caller log even when
  // several race.
  std::atomic<bool> bad_id_logged{false};
};

LanguageState g_language;

// Empty table given to languages without translations, so LoadTranslation reports all 827 ids as
// untranslated.
const TranslationTable kNoTranslation{};

// Accepts a text only if it is non-empty, valid UTF-8, has no byte below 0x20 and no 0x7F, and
// DescribeFormat finds the same kinds in it as in the id's English text. Bytes from 0x80 up pass,
// as UTF-8 needs them.
bool TranslationFits(uint32_t id, const char* text) {
  if (text == nullptr || *text == 0) return false;
  const std::string_view view(text);
  if (!IsValidUtf8(view)) return false;
  for (const char c : view) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  FormatShape translated;
  FormatShape english;
  if (!DescribeFormat(view, &translated) || !DescribeFormat(EnglishMessages[id], &english)) return false;
  return translated.kinds == english.kinds;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t i = 0;
  // Stops at the end of either string and is true only when both end together. "USEnglis" against
  // "USEnglish" leaves b[8] = 'h' and fails. Only A to Z are folded.
  for (; i < a.size() && b[i] != 0; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

void MakeCurrent(const LanguageRow& row, const char* reason) {
  g_language.current = &row;
  // A language without its own table still reports what is spoken in English.
  const TranslationTable* table = row.translation;
  // English keeps its null table, so LoadTranslation just clears the overrides and logs nothing.
  if ((table == nullptr || table->count == 0) && row.id != kEnglish) table = &kNoTranslation;
  // current is set before this call because LoadTranslation logs rejected texts under the current
  // row's name.
  LoadTranslation(table);
  LogLine("language: %s (%s), code page %u", row.name, reason, static_cast<unsigned>(row.code_page));
}

}  // namespace

const LanguageRow& LanguageRowById(int32_t id) {
  if (id < 0 || id >= kLanguageCount) return LanguageTable[kEnglish];
  return LanguageTable[id];
}

int32_t LanguageForWindowsUiLanguage(uint16_t lang_id) {
  // Only the low 10 bits, a LANGID's primary language, choose the row. For Chinese the sublanguage
  // bits decide: 0x0804 has 0x0800 there and gives 13, while 0x0404 or 0x0C04 give 14.
  switch (lang_id & 0x3FF) {
    case 0x04: return (lang_id & 0xFC00) == 0x0800 ? 13 : 14;
    case 0x06: return 6;
    case 0x07: return 2;
    case 0x0A: return 4;
    case 0x0B: return 9;
    case 0x0C: return 1;
    case 0x10: return 3;
    case 0x11: return 11;
    case 0x12: return 16;
    case 0x13: return 5;
    case 0x14: return 8;
    case 0x15: return 12;
    case 0x16: return 10;
    case 0x1D: return 7;
    case 0x1E: return 15;
    default: return kEnglish;
  }
}

int32_t WindowsUiLanguage() { return LanguageForWindowsUiLanguage(UserDefaultUiLanguage()); }

void LoadTranslation(const TranslationTable* table) {
  // Cleared first so no text of an earlier language survives a switch, even when table is null.
  for (const char*& entry : g_language.overrides) entry = nullptr;
  if (table == nullptr) return;
  bool given[kMessageCount] = {};
  // A later pair for the same id replaces the earlier one; ids at or past kMessageCount are
  // skipped and not counted.
  for (uint32_t i = 0; i < table->count && table->pairs != nullptr; ++i) {
    const TranslationPair& pair = table->pairs[i];
    if (pair.id >= static_cast<uint32_t>(kMessageCount)) continue;
    // Marked even when the text is rejected, so the missing count below covers only ids with no
    // pair at all. Rejections are logged on their own.
    given[pair.id] = true;
    // A text that cannot be spoken as it stands would give an empty line or a
    // formatting failure: that id is spoken in English instead.
    if (TranslationFits(pair.id, pair.text)) {
      g_language.overrides[pair.id] = pair.text;
    } else {
      g_language.overrides[pair.id] = nullptr;
      LogLine("language: %s text %u fails its check; spoken in English", g_language.current->name,
              static_cast<unsigned>(pair.id));
    }
  }
  size_t missing = 0;
  for (const bool has : given)
    if (!has) ++missing;
  // For example, pairs for ids 7, 7 and 827 leave 826 ids missing.
  if (missing > 0) LogLine("%zu mod strings are not translated; they are spoken in English", missing);
}

void SetLanguage(int32_t language_id, const char* reason) {
  MakeCurrent(LanguageRowById(language_id), reason != nullptr ? reason : "");
}

void ChooseLanguage() {
  const std::string value = ReadGameRegistry("SIMS_LANGUAGE");
  for (const GameLanguageRow& row : GameLanguageTable) {
    // Table order settles ties, and USEnglish and UKEnglish both give English. A missing value is
    // empty and matches no name.
    if (row.game_name != nullptr && EqualsIgnoringAsciiCase(value, row.game_name)) {
      SetLanguage(row.language_id, "registry");
      return;
    }
  }
  MakeCurrent(LanguageRowById(WindowsUiLanguage()),
              value.empty() ? "no SIMS_LANGUAGE, Windows' language" : "unknown SIMS_LANGUAGE");
}

void ApplyGameLanguage(int game_number) {
  if (game_number == 0) return;
  for (const GameLanguageRow& row : GameLanguageTable) {
    if (row.game_number != game_number) continue;
    // When that language is already current there is no reload and no log line.
    if (row.language_id != g_language.current->id) SetLanguage(row.language_id, "the game's choice");
    return;
  }
  LogLine("unknown game language number %d; keeping %s", game_number, g_language.current->name);
}

void ResetLanguageState() {
  g_language.current = &LanguageTable[kEnglish];
  for (const char*& entry : g_language.overrides) entry = nullptr;
  // The next load then logs its first bad id again.
  g_language.bad_id_logged = false;
}

const char* ModText(int id) {
  if (id < 0 || id >= kMessageCount) {
    if (!g_language.bad_id_logged.exchange(true)) LogLine("language: no message %d; spoken as nothing", id);
    return "";
  }
  const char* text = g_language.overrides[id];
  return text != nullptr ? text : EnglishMessages[id];
}

const char* MessageOverride(int id) {
  if (id < 0 || id >= kMessageCount) return nullptr;
  return g_language.overrides[id];
}

const LanguageRow& CurrentLanguage() { return *g_language.current; }
int32_t UiLanguageId() { return g_language.current->id; }
uint32_t UiCodePage() { return g_language.current->code_page; }
const char* GroupSeparator() { return g_language.current->group_separator; }
const char* UiLanguageCode() { return g_language.current->code; }
