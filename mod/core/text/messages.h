// The message tables: every user-facing text of the mod is a numbered message.
#pragma once

#include <cstdint>

constexpr int kMessageCount = 827;

// Index = message id; none empty. Reached through ModText, which applies the
// current language's overrides.
extern const char* const EnglishMessages[kMessageCount];

struct TranslationPair {
  uint32_t id = 0;
  const char* text = nullptr;  // UTF-8
};

// One language's texts in read-only data: one pair per id, ascending.
struct TranslationTable {
  const TranslationPair* pairs = nullptr;
  uint32_t count = 0;
};

// Indexed by UI language id; entry 0 (English) is empty. Generated at build time
// from the translators' files (data/translations), which the build checks first.
constexpr int kTranslatedLanguageCount = 16;
extern const TranslationTable kTranslationTables[kTranslatedLanguageCount + 1];
