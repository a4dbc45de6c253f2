/*
 * Checks the English message table and each translation table against the validator, and checks
 * that the id header declares one name per id in index order. The English wording is pinned by its
 * total length, a hash and sample texts. Damaged copies of the English table show that the
 * validator catches each kind of fault. EnglishPairs yields a well-formed translation table, so
 * each damage case begins with no problems, and any problem found comes from its one change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "mod/core/text/language.h"
#include "mod/core/text/messages.h"
#include "mod/core/text/tests/message_validator.h"

namespace {

std::vector<const char*> EnglishTexts() { return std::vector<const char*>(EnglishMessages, EnglishMessages + kMessageCount); }

// Pair i holds id i, the ascending one-per-id order CheckTranslationTable requires, so these pairs
// pass as a translation.
std::vector<TranslationPair> EnglishPairs() {
  std::vector<TranslationPair> pairs;
  for (int id = 0; id < kMessageCount; ++id) pairs.push_back({static_cast<uint32_t>(id), EnglishMessages[id]});
  return pairs;
}

TEST(EnglishMessages, PassTheValidatorWithTheirKnownCounts) {
  const MessageReport report = CheckMessageTexts("English", EnglishTexts(), true);
  PrintMessageReport(report);
  EXPECT_TRUE(report.problems.empty());
  // The counts are fixed: 180 sequential plus 58 positional make the 238 formats, and changing the
  // conversions of any text moves them.
  EXPECT_EQ(report.ids, 827u);
  EXPECT_EQ(report.formats, 238u);
  EXPECT_EQ(report.sequential, 180u);
  EXPECT_EQ(report.positional, 58u);
  EXPECT_EQ(report.highest_position, 8u);
  EXPECT_EQ(report.naming_product, 3u);
}

TEST(MessageNames, OneUniqueNamePerIdInIndexOrder) {
  // KR_SOURCE_ROOT must be defined at build time; the header file is parsed here as plain text.
  std::ifstream file(std::string(KR_SOURCE_ROOT) + "/mod/core/text/message_ids.h");
  ASSERT_TRUE(file) << "message_ids.h not found";
  std::stringstream text;
  text << file.rdbuf();
  size_t count = 0;
  const std::vector<MessageProblem> problems = CheckMessageNames(text.str(), &count);
  // Each problem becomes its own non-fatal failure, so one run lists them all.
  for (const MessageProblem& p : problems) ADD_FAILURE() << "id " << p.id << ": " << p.what;
  std::printf("message names: %zu, in index order\n", count);
  // The last declared name must equal kMessageCount - 1, tying the end of the enum to the count.
  EXPECT_EQ(static_cast<int>(kMsgMoreEventsEventsList), kMessageCount - 1);
}

TEST(MessageNames, TheCheckFindsEachFault) {
  std::string good;
  // Builds 827 lines in the exact "  kMsgNameN = N," shape that CheckMessageNames parses; each
  // case below changes one thing in it.
  for (int id = 0; id < kMessageCount; ++id) good += "  kMsgName" + std::to_string(id) + " = " + std::to_string(id) + ",  // x\n";
  struct Case {
    const char* what;
    std::string text;
    const char* expected;  // in the first problem
  } cases[] = {
      {"all good", good, nullptr},
      {"one missing", good.substr(0, good.rfind("  kMsg")), "826 names, expected 827"},
      {"a name twice", [&] { std::string t = good; t.replace(t.find("kMsgName5 "), 10, "kMsgName4 "); return t; }(),
       "kMsgName4 named twice"},
      {"a wrong id", [&] { std::string t = good; t.replace(t.find("= 7,"), 4, "= 9,"); return t; }(),
       "kMsgName7 has id 9, expected 7"},
  };
  for (const Case& c : cases) {
    size_t count = 0;
    const std::vector<MessageProblem> problems = CheckMessageNames(c.text, &count);
    if (c.expected == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.what;
    } else {
      // ASSERT_FALSE ends the whole test, so no case after a failing one is run.
      ASSERT_FALSE(problems.empty()) << c.what;
      EXPECT_EQ(problems[0].what, c.expected) << c.what;
    }
  }
}

// The English texts are the reference wording: any change to them must be deliberate.
TEST(EnglishMessages, TextsAreTheReferenceWording) {
  // Folds every byte of every text, terminator included, into a 64-bit xor-then-multiply hash.
  // Moving a letter from one text to its neighbour therefore changes the digest, although the byte
  // total stays the same.
  uint64_t digest = 0xcbf29ce484222325ull;
  size_t bytes = 0;
  for (const char* text : EnglishMessages) {
    const size_t length = std::strlen(text);
    bytes += length;
    for (size_t i = 0; i <= length; ++i) digest = (digest ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ull;
  }
  // 23666 counts text bytes only, without the 827 terminators the hash includes.
  EXPECT_EQ(bytes, 23666u);
  EXPECT_EQ(digest, 0xb96ed12d17c95a8eull);

  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {0, "Kestrune loaded"},
      {6, "Kestrune: unsupported game version, mod disabled"},
      {24, "cheat: %s"},
      {81, "Find a thing of the lot: type part of its name; Backspace takes back a letter. Up and Down go through what "
           "matches, Enter opens it, Control+Enter walks there, Escape cancels."},
      {790, "Control+Shift+F1 opens the manual; Control+F1 says the keys of each screen."},
      {794, "Kestrune manual"},
      {804, "%1$s stopped %2$s for %3$s"},
      {825, "the next promotion needs %d"},
      {826, "%d more in the events list"},
  };
  // The samples cover both ends of the table, ids 0 and 826, and id 804, the three-argument
  // positional text that the damage cases rewrite.
  for (const Case& c : cases) EXPECT_STREQ(EnglishMessages[c.id], c.text) << c.id;
}

TEST(TranslationTables, EveryTablePresentPassesTheValidator) {
  size_t present = 0;
  // Rows without a translation are skipped, and English must be one of them; each table present
  // must match the English counts.
  for (const LanguageRow& row : LanguageTable) {
    if (row.translation == nullptr) continue;
    ++present;
    const MessageReport report = CheckTranslationTable(row.name, *row.translation);
    PrintMessageReport(report);
    EXPECT_TRUE(report.problems.empty()) << row.name;
    EXPECT_EQ(report.ids, 827u) << row.name;
    EXPECT_EQ(report.formats, 238u) << row.name;
    EXPECT_EQ(report.naming_product, 3u) << row.name;
  }
  std::printf("%zu translation tables present\n", present);
  EXPECT_EQ(LanguageTable[kEnglish].translation, nullptr);
}

// Id -2 marks changes that must leave no problems: reordered positions, a switch from sequential
// to positional, and UTF-8 letters all keep the English argument kinds.
TEST(MessageValidator, AcceptsAReorderedTranslationAndFindsEachFault) {
  struct Case {
    const char* fault;
    std::function<void(std::vector<TranslationPair>&)> damage;
    int id;  // the id the problem names, -1 for the whole table
    const char* expected;
  } cases[] = {
      {"reordered positional", [](auto& p) { p[804].text = "%3$s: %2$s von %1$s gestoppt"; }, -2, ""},
      {"sequential made positional", [](auto& p) { p[24].text = "Cheat %1$s"; }, -2, ""},
      {"UTF-8 letters", [](auto& p) { p[13].text = "sans nom \xC3\xA9t\xC3\xA9"; }, -2, ""},
      {"kind swapped", [](auto& p) { p[24].text = "cheat: %d"; }, 24, "takes \"d\" where English takes \"s\""},
      {"argument dropped", [](auto& p) { p[804].text = "%1$s stopped %2$s"; }, 804, "takes \"ss\""},
      {"argument added", [](auto& p) { p[7].text = "checked %s"; }, 7, "takes \"s\""},
      {"mixed kinds", [](auto& p) { p[804].text = "%s stopped %2$s for %3$s"; }, 804, "malformed"},
      {"unknown conversion", [](auto& p) { p[825].text = "needs %x"; }, 825, "malformed"},
      {"one argument as two kinds", [](auto& p) { p[804].text = "%1$s %1$d %2$s %3$s"; }, 804, "malformed"},
      {"empty", [](auto& p) { p[9].text = ""; }, 9, "empty"},
      {"line break", [](auto& p) { p[9].text = "selected\n"; }, 9, "control character"},
      {"broken UTF-8", [](auto& p) { p[9].text = "s\xC3"; }, 9, "not UTF-8"},
      {"overlong UTF-8", [](auto& p) { p[9].text = "s\xC0\xAF"; }, 9, "not UTF-8"},
      {"product unnamed", [](auto& p) { p[0].text = "mod loaded"; }, 0, "does not name Kestrune"},
      {"pair missing", [](auto& p) { p.erase(p.begin() + 825); }, -1, "holds 826 pairs"},
      {"pairs swapped", [](auto& p) { std::swap(p[3], p[4]); }, 4, "out of order at pair 3"},
      {"id too large", [](auto& p) { p.push_back({900, "extra"}); }, -1, "has id 900"},
  };
  for (const Case& c : cases) {
    std::vector<TranslationPair> pairs = EnglishPairs();
    // Each case damages a fresh copy, so faults never add up across cases.
    c.damage(pairs);
    // The table only points into pairs, which must outlive the check.
    const TranslationTable table{pairs.data(), static_cast<uint32_t>(pairs.size())};
    const MessageReport report = CheckTranslationTable(c.fault, table);
    if (c.id == -2) {
      EXPECT_TRUE(report.problems.empty()) << c.fault;
      continue;
    }
    bool found = false;
    // A case passes when any problem matches both id and text, so other problems may appear too.
    // The missing pair also leaves id 825 missing, and the swap also flags the pair holding id 3.
    for (const MessageProblem& p : report.problems)
      if (p.id == c.id && p.what.find(c.expected) != std::string::npos) found = true;
    EXPECT_TRUE(found) << c.fault;
    if (!found) PrintMessageReport(report);
  }
}

TEST(MessageValidator, EnglishRulesRefuseQuotesAndLettersOutsideAscii) {
  // All three texts are valid UTF-8 without control characters, so each breaks only the
  // English-only rule and yields exactly one problem, at id 13.
  for (const char* text : {"say \"hi\"", "back\\slash", "caf\xC3\xA9"}) {
    std::vector<const char*> texts = EnglishTexts();
    texts[13] = text;
    const MessageReport report = CheckMessageTexts("English", texts, true);
    ASSERT_EQ(report.problems.size(), 1u) << text;
    EXPECT_EQ(report.problems[0].id, 13);
  }
}

}  // namespace
