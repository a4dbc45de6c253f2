// Tests of the game-facing core over the fake game kit. Included by one native
// test program (fake address space, fake guard, under the sanitizers) and by one
// Windows test program (real pages below 4 GiB, the real exception guard).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "log_capture.h"
#include "mod/core/game_access/class_test.h"
#include "mod/core/core_state.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/game_access/signatures.h"

namespace kit_cases {

// Every log line captured since the last LogCapture::Clear, in order.
inline std::vector<std::string> Lines() { return LogCapture::Snapshot(); }

// Fixture for every group below: game_ is the fake game (image, heap, fake functions) that each
// test builds on, and SetUp stops the test when it did not come up.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.ok()); }

  // Clearing first leaves in Lines only the lines of this one CheckSignatures run, which the tests
  // count and index.
  void Check() {
    LogCapture::Clear();
    CheckSignatures(kFakeImageBase);
  }
  std::vector<std::string> Mismatches() const {
    std::vector<std::string> found;
    for (const std::string& line : Lines())
      if (line.find(": MISMATCH") != std::string::npos) found.push_back(line);
    return found;
  }
  // The line CheckSignatures is expected to log for a row. The game address prints as six
  // lower-case hex digits, for example 0x43a480 for 0x43A480.
  static std::string RowLine(const FakeSignature& s, const char* verdict) {
    char line[160];
    std::snprintf(line, sizeof line, "signature %s at 0x%06x: %s", s.name.c_str(), static_cast<unsigned>(s.game_address),
                  verdict);
    return line;
  }

  FakeGame game_;
  CapturedHost host_;
};

// ---- table of checked game functions ----

using Signatures = KitTest;

// The bytes are in place, but CheckSignatures has not run in this test, so every gate reads
// closed.
TEST_F(Signatures, EveryGateIsClosedBeforeTheCheck) {
  game_.WriteSignatures();
  for (const FakeSignature& s : FakeSignatures()) EXPECT_FALSE(SignatureOk(s.game_address)) << s.name;
}

TEST_F(Signatures, TheTableHoldsTheGamesRowsInOrder) {
  ASSERT_EQ(FakeSignatures().size(), static_cast<size_t>(kSignatureRowCount));
  // Row by row against the fake kit's list: address, name, length, the compared bytes, zero
  // padding after them, and no address repeated among the earlier rows.
  for (int i = 0; i < kSignatureRowCount; ++i) {
    const SignatureRow& row = SignatureTable[i];
    const FakeSignature& s = FakeSignatures()[static_cast<size_t>(i)];
    EXPECT_EQ(row.game_address, s.game_address) << "row " << s.row;
    EXPECT_EQ(std::string(row.name), s.name) << "row " << s.row;
    ASSERT_EQ(row.length, s.bytes.size()) << "row " << s.row;
    EXPECT_EQ(std::vector<uint8_t>(row.expected, row.expected + row.length), s.bytes) << "row " << s.row;
    for (int b = row.length; b < 8; ++b) EXPECT_EQ(row.expected[b], 0) << "row " << s.row;
    for (int j = 0; j < i; ++j) EXPECT_NE(SignatureTable[j].game_address, row.game_address) << "row " << s.row;
  }
}

TEST_F(Signatures, AnUnchangedGameMatchesEveryRowAndLogsEach) {
  game_.WriteSignatures();
  Check();
  // One line for the image, then one per row: 1 + 93 = 94.
  ASSERT_EQ(Lines().size(), 94u);
  char base[96];
  std::snprintf(base, sizeof base, "Sims.exe base %p, image end %p",
                reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase)),
                reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase + kFakeImageSize)));
  EXPECT_EQ(Lines()[0], base);
  for (const FakeSignature& s : FakeSignatures()) {
    EXPECT_EQ(Lines()[static_cast<size_t>(s.row)], RowLine(s, "ok"));
    EXPECT_TRUE(SignatureOk(s.game_address)) << s.name;
  }
  // Lookup is by exact game address: one byte past a row's entry is no row, and 0 is none.
  EXPECT_TRUE(SignatureOk(0x723A70));
  EXPECT_FALSE(SignatureOk(0x723A71));
  EXPECT_FALSE(SignatureOk(0));
  EXPECT_EQ(CurrentGameImage().image_base, kFakeImageBase);
  EXPECT_EQ(CurrentGameImage().image_end, kFakeImageBase + kFakeImageSize);
}

TEST_F(Signatures, OneChangedByteClosesOnlyItsOwnGate) {
  for (const FakeSignature& changed : FakeSignatures()) {
    // Each pass restores every row first, so only one byte differs from the table at each check.
    game_.WriteSignatures();
    // A different byte at each row, first to last, so every position is tried.
    const size_t at = static_cast<size_t>(changed.row) % changed.bytes.size();
    // Flipping the low bit always gives a different byte. row % length moves the changed position
    // across rows; for example, row 10 of an 8-byte signature changes byte 2.
    game_.WriteU8(FakeGame::Rebase(changed.game_address) + static_cast<uint32_t>(at),
                  static_cast<uint8_t>(changed.bytes[at] ^ 0x01));
    Check();
    const std::vector<std::string> mismatches = Mismatches();
    // Exactly one MISMATCH line, naming the changed row, while every other gate stays open.
    ASSERT_EQ(mismatches.size(), 1u) << changed.name;
    EXPECT_EQ(mismatches[0], RowLine(changed, "MISMATCH"));
    for (const FakeSignature& s : FakeSignatures())
      EXPECT_EQ(SignatureOk(s.game_address), s.row != changed.row) << changed.name << " / " << s.name;
  }
}

TEST_F(Signatures, ASingleByteRowMatchesWhateverFollows) {
  // Row 42 expects the single byte 0xA1. Only the first length bytes are compared, so bytes 1 to 7
  // may hold anything, but changing the first byte closes the gate.
  const FakeSignature& yard = FakeSignatureRow(42);
  ASSERT_EQ(yard.bytes, std::vector<uint8_t>{0xA1});
  const uint32_t at = FakeGame::Rebase(yard.game_address);
  game_.WriteSignatures();
  for (uint8_t next : {0x00, 0x55, 0xFF}) {
    for (uint32_t i = 1; i < 8; ++i) game_.WriteU8(at + i, static_cast<uint8_t>(next + i));
    Check();
    EXPECT_TRUE(SignatureOk(yard.game_address)) << int(next);
  }
  game_.WriteU8(at, 0xA2);
  Check();
  EXPECT_FALSE(SignatureOk(yard.game_address));
}

TEST_F(Signatures, AnUnreadableFunctionIsAMismatch) {
  game_.WriteSignatures();
  const FakeSignature& first = FakeSignatureRow(1);
  // Making the page of row 1 unreadable fails every row whose entry lies on that page. Those rows
  // are still logged (94 lines) as MISMATCH, and row 2, on another page, stays open.
  const uint32_t page = FakeGame::Rebase(first.game_address) & ~0xFFFu;
  game_.Protect(page, 0x1000, PageAccess::kNone);
  Check();
  ASSERT_EQ(Lines().size(), 94u);
  std::vector<std::string> expected;
  for (const FakeSignature& s : FakeSignatures())
    if ((FakeGame::Rebase(s.game_address) & ~0xFFFu) == page) expected.push_back(RowLine(s, "MISMATCH"));
  EXPECT_EQ(Mismatches(), expected);
  EXPECT_FALSE(SignatureOk(first.game_address));
  EXPECT_TRUE(SignatureOk(FakeSignatureRow(2).game_address));
}

// ---- game memory over the fake image ----

using GameImageReads = KitTest;

// Each case builds a record from a size, a capacity, inline text and a text pointer, and checks
// both readers. Rejected: size 0, size 8193 (above kGameStringMaxBytes), capacity 14 (below the
// inline 15), size 20 above capacity 16, and a text pointer below 0x10000 or null. Capacity 15
// reads inline; a larger capacity reads through the pointer.
TEST_F(GameImageReads, GameStringsFollowTheValidityRules) {
  const uint32_t low_text = 0xFFFF;
  // Long enough for both the 8192 case, which reads a prefix, and the 8193 case.
  const std::string long_text(8193, 'x');
  const uint32_t long_pointer = game_.NewText(long_text);
  const uint32_t sixteen = game_.NewText("sixteen bytes!!!");
  // Text is copied by size, not up to a terminator, so the embedded zero survives.
  const uint32_t zeros = game_.NewText(std::string("a\0b", 3));
  struct Case {
    const char* name;
    FakeStringLayout layout;
    std::string expected;
  } cases[] = {
      {"size 0", {0, 15, "", 0}, ""},
      {"size 8192", {8192, 8192, "", long_pointer}, long_text.substr(0, 8192)},
      {"size 8193", {8193, 8193, "", long_pointer}, ""},
      {"capacity 14", {5, 14, "Bella", 0}, ""},
      {"capacity 15 size 15 inline", {15, 15, "fifteen bytes!!", 0}, "fifteen bytes!!"},
      {"capacity 15 short inline", {5, 15, "Bella", 0}, "Bella"},
      {"capacity 16 through the pointer", {16, 16, "", sixteen}, "sixteen bytes!!!"},
      {"pointer below 0x10000", {16, 31, "", low_text}, ""},
      {"size above capacity", {20, 16, "", sixteen}, ""},
      {"embedded zero kept", {3, 31, "", zeros}, std::string("a\0b", 3)},
      {"null pointer", {16, 31, "", 0}, ""},
  };
  // Starts non-empty, so every case proves the buffer is replaced or emptied, never left as it
  // was.
  std::string kept = "what the last read left";
  for (const Case& c : cases) {
    const uint32_t record = game_.NewStringRecord(c.layout);
    EXPECT_EQ(ReadGameString(record), c.expected) << c.name;
    // The same into a buffer kept from read to read: replaced, or emptied.
    EXPECT_EQ(ReadGameStringInto(record, kept), !c.expected.empty()) << c.name;
    EXPECT_EQ(kept, c.expected) << c.name;
  }
  EXPECT_EQ(ReadGameString(game_.NewGameString("Goth")), "Goth");
  // 300 bytes exceed the inline buffer and go through the text pointer.
  EXPECT_EQ(ReadGameString(game_.NewGameString(std::string(300, 'g'))), std::string(300, 'g'));
  // Both addresses lie below 0x10000 and are refused without a read.
  EXPECT_EQ(ReadGameString(0), "");
  EXPECT_EQ(ReadGameString(0xFFF0), "");
}

TEST_F(GameImageReads, UnreadableStringPartsGiveTheEmptyString) {
  // 5000 bytes span at least two pages, so the last one can be taken away on its own.
  const uint32_t text = game_.NewText(std::string(5000, 't'));
  const uint32_t record = game_.NewStringRecord({5000, 5000, "", text});
  ASSERT_EQ(ReadGameString(record).size(), 5000u);
  // The last page of the text goes away: the copy faults part-way.
  std::string kept;
  ASSERT_TRUE(ReadGameStringInto(record, kept));
  // The page of the last text byte is made unreadable, so the one guarded copy faults part-way.
  // The reader then empties the buffer rather than keep a partial text.
  game_.Protect((text + 4999) & ~0xFFFu, 0x1000, PageAccess::kNone);
  EXPECT_EQ(ReadGameString(record), "");
  EXPECT_FALSE(ReadGameStringInto(record, kept));
  EXPECT_EQ(kept, "");
  // Now the record itself is unreadable: the whole-record read and the field reads both fail, size
  // and capacity fall to 0, and the record is rejected.
  game_.Protect(record & ~0xFFFu, 0x1000, PageAccess::kNone);
  EXPECT_EQ(ReadGameString(record), "");
}

TEST_F(GameImageReads, LanguageNumberComesFromTheRootObject) {
  // Recording the image lets GameAddress rebase the root object's global.
  RecordGameImage(kFakeImageBase);
  EXPECT_EQ(GameLanguageNumber(), 0);  // the global is null
  const uint32_t root = game_.Alloc(256);
  // The test expects the language byte at offset 104 of the object whose pointer lies at game
  // address 0xA67044; an unreadable root gives the default 0.
  game_.WriteU8(root + 104, 7);
  game_.SetGlobal(0xA67044, root);
  EXPECT_EQ(GameLanguageNumber(), 7);
  game_.Protect(root & ~0xFFFu, 0x1000, PageAccess::kNone);
  EXPECT_EQ(GameLanguageNumber(), 0);
}

// ---- class test ----

class ClassTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Class lookups follow only tables inside the recorded image (see
    // ATableOutsideTheImageIsNeverLookedUp), so the image must be recorded first.
    RecordGameImage(kFakeImageBase);
  }
};

TEST_F(ClassTest, AButtonIsAWindowButNotAWrongCase) {
  game_.DefineClass({"cTSWin", {}});
  const FakeClass button = game_.DefineClass({"cTSWinBtn", {"cTSWin"}});
  const uint32_t b = game_.NewObject(button);
  EXPECT_EQ(ClassNameOf(b), "cTSWinBtn");
  // IsA matches whole names exactly and case-sensitively against the class and its bases: a
  // prefix, a longer name, a change of case and the empty name all fail.
  struct Case {
    const char* name;
    bool is;
  } cases[] = {{"cTSWinBtn", true}, {"cTSWin", true},  {"cTSWinbtn", false}, {"ctswinbtn", false},
               {"cTSWi", false},    {"cTSWinBtnX", false}, {"", false},       {"cXPerson", false}};
  for (const Case& c : cases) EXPECT_EQ(IsA(b, c.name), c.is) << c.name;
  const GameTypeInfo* info = TypeInfoOf(b);
  ASSERT_NE(info, nullptr);
  // The hierarchy lists the class first, then its base.
  EXPECT_EQ(info->hierarchy, (std::vector<std::string>{"cTSWinBtn", "cTSWin"}));
}

// Names come out undecorated: a struct's prefix is dropped, and a nested name is written innermost
// first with @ between the parts, so A::B::C reads C@B@A.
TEST_F(ClassTest, NamesOfStructsAndNestedClassesAreUndecorated) {
  struct Case {
    FakeClassSpec spec;
    std::string name;
    std::vector<std::string> hierarchy;
  } cases[] = {
      {{"cXPerson", {"cXObject", "struct Listener"}}, "cXPerson", {"cXPerson", "cXObject", "Listener"}},
      {{"struct TileRecord", {}}, "TileRecord", {"TileRecord"}},
      {{"Outer::Inner", {"Base"}}, "Inner@Outer", {"Inner@Outer", "Base"}},
      {{"A::B::C", {}}, "C@B@A", {"C@B@A"}},
  };
  for (const Case& c : cases) {
    const uint32_t o = game_.NewObject(game_.DefineClass(c.spec));
    EXPECT_EQ(ClassNameOf(o), c.name);
    const GameTypeInfo* info = TypeInfoOf(o);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->hierarchy, c.hierarchy);
  }
}

// UndecorateTypeName reads the name at byte 8 of a type descriptor. A .?AV or .?AU prefix is cut
// and the name ends at the first @@, so abc@@def@@ gives abc. A bare .?AV gives the empty name;
// .?A is kept whole; with .?AX the prefix stays and only the @@ is cut.
TEST_F(ClassTest, DecoratedNamesAreCutAsTheGameWritesThem) {
  struct Case {
    std::string decorated;
    std::string plain;
  } cases[] = {
      {".?AVcXPerson@@", "cXPerson"}, {".?AUTile@@", "Tile"}, {".?AVInner@Outer@@", "Inner@Outer"},
      {"plain", "plain"},             {".?AV", ""},           {".?A", ".?A"},
      {".?AXodd@@", ".?AXodd"},       {"abc@@def@@", "abc"},  {"", ""},
  };
  for (const Case& c : cases) {
    // 8 bytes before the name, plus room for the longest case and its terminator.
    const uint32_t descriptor = game_.Alloc(8 + 128);
    game_.Write(descriptor + 8, c.decorated.c_str(), c.decorated.size() + 1);
    EXPECT_EQ(UndecorateTypeName(descriptor), c.plain) << c.decorated;
  }
  // 127 bytes are read in one go: a name closer than that to unreadable memory reads as empty.
  const uint32_t page_end = (game_.Alloc(0x2000) + 0x1FFF) & ~0xFFFu;
  game_.Protect(page_end, 0x1000, PageAccess::kNone);
  game_.Write(page_end - 40, ".?AVcNear@@", 12);
  // The name starts 40 bytes before the unreadable page, inside the 127-byte read, so that one
  // read faults and the name is empty. At 200 bytes before, the read fits.
  EXPECT_EQ(UndecorateTypeName(page_end - 48), "");
  game_.Write(page_end - 200, ".?AVcFar@@", 11);
  EXPECT_EQ(UndecorateTypeName(page_end - 208), "cFar");
  EXPECT_EQ(UndecorateTypeName(0), "");
}

TEST_F(ClassTest, UnreadableObjectsHaveNoClass) {
  const FakeClass person = game_.DefineClass({"cXPerson", {"cXObject"}});
  const uint32_t hidden = game_.NewObject(person);
  game_.Protect(hidden & ~0xFFFu, 0x1000, PageAccess::kNone);
  // Null, an address below 0x10000, an object on an unreadable page and an address past the fake
  // heap: none gains a class, and none adds a cache entry.
  for (uint32_t o : {0u, 0xFFFFu, hidden, kFakeHeapBase + kFakeHeapSize + 0x100000}) {
    EXPECT_EQ(ClassNameOf(o), "") << std::hex << o;
    EXPECT_FALSE(IsA(o, "cXPerson")) << std::hex << o;
    EXPECT_EQ(TypeInfoOf(o), nullptr) << std::hex << o;
  }
  EXPECT_EQ(TypeCacheSize(), 0u);
}

TEST_F(ClassTest, ATableOutsideTheImageIsNeverLookedUp) {
  const FakeClass person = game_.DefineClass({"cXPerson", {}});
  // A copy of the whole table, locator word included, on the heap.
  const uint32_t copy = game_.Alloc(4 * 17);
  for (uint32_t i = 0; i < 17; ++i) game_.WriteU32(copy + 4 * i, game_.ReadU32(person.vtable - 4 + 4 * i));
  const uint32_t o = game_.NewObjectWithTable(copy + 4);
  // A table outside the game image is never followed and leaves no cache entry.
  EXPECT_EQ(TypeInfoOf(o), nullptr);
  EXPECT_FALSE(IsA(o, "cXPerson"));
  EXPECT_EQ(TypeCacheSize(), 0u);
  // The same table inside the image is found.
  EXPECT_TRUE(IsA(game_.NewObject(person), "cXPerson"));
  EXPECT_EQ(TypeCacheSize(), 1u);
}

// Each case damages one link from the table to the class name: the locator's first word, the
// locator pointer before the table (pointing outside the image, or null), or the descriptor
// pointer at locator + 12. Each case yields an empty name, and the failure is cached as one entry
// for that table.
TEST_F(ClassTest, UnreadableTypeInformationIsCachedAsEmpty) {
  struct Case {
    const char* name;
    void (*damage)(FakeGame& game, const FakeClass& cls);
  } cases[] = {
      {"non-zero locator signature", [](FakeGame& g, const FakeClass& c) { g.WriteU32(c.locator, 1); }},
      {"locator outside the image", [](FakeGame& g, const FakeClass& c) { g.WriteU32(c.vtable - 4, kFakeHeapBase); }},
      {"null locator", [](FakeGame& g, const FakeClass& c) { g.WriteU32(c.vtable - 4, 0); }},
      {"no type descriptor", [](FakeGame& g, const FakeClass& c) { g.WriteU32(c.locator + 12, 0); }},
  };
  for (const Case& c : cases) {
    ClearTypeCache();
    // A fresh class per case, named cDamaged0 to cDamaged3 by the case's index.
    const FakeClass cls = game_.DefineClass({std::string("cDamaged") + std::to_string(&c - cases), {"cTSWin"}});
    c.damage(game_, cls);
    const uint32_t o = game_.NewObject(cls);
    const GameTypeInfo read = ReadTypeInfo(cls.vtable);
    EXPECT_EQ(read.class_name, "") << c.name;
    EXPECT_EQ(TypeInfoOf(o), nullptr) << c.name;
    EXPECT_FALSE(IsA(o, "cTSWin")) << c.name;
    EXPECT_EQ(TypeCacheSize(), 1u) << c.name;
    // Repairing the game's memory changes nothing until the cache is cleared.
    const FakeClass fresh = game_.DefineClass({"cRepaired", {"cTSWin"}});
    // Pointing the table's locator word at a sound class repairs the memory, but the cached empty
    // entry keeps answering until ClearTypeCache.
    game_.WriteU32(cls.vtable - 4, fresh.locator);
    EXPECT_FALSE(IsA(o, "cTSWin")) << c.name;
    EXPECT_EQ(TypeCacheSize(), 1u) << c.name;
    ClearTypeCache();
    EXPECT_TRUE(IsA(o, "cTSWin")) << c.name;
    EXPECT_EQ(ClassNameOf(o), "cRepaired") << c.name;
  }
}

// 39 bases, cBase1 to cBase39. The class plus the first 31 bases fill the 32 kept entries, so
// cBase31 is the last one found and cBase32 onward are not.
TEST_F(ClassTest, OnlyTheFirst32BasesAreKept) {
  std::vector<std::string> bases;
  for (int i = 1; i < 40; ++i) bases.push_back("cBase" + std::to_string(i));
  const uint32_t o = game_.NewObject(game_.DefineClass({"cDeep", bases}));
  const GameTypeInfo* info = TypeInfoOf(o);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->hierarchy.size(), 32u);
  EXPECT_EQ(info->hierarchy.front(), "cDeep");
  EXPECT_EQ(info->hierarchy.back(), "cBase31");
  EXPECT_TRUE(IsA(o, "cBase31"));
  EXPECT_FALSE(IsA(o, "cBase32"));
  EXPECT_FALSE(IsA(o, "cBase39"));
}

TEST_F(ClassTest, AnUnreadableBaseNameIsAnEmptyEntry) {
  const FakeClass cls = game_.DefineClass({"cXObjectLike", {"cBroken", "cFine"}});
  // Zeroing this word leaves the first base's entry empty, in its place, while the later bases
  // still read.
  game_.WriteU32(cls.base_array + 4, 0);  // the first base's descriptor pointer
  const uint32_t o = game_.NewObject(cls);
  const GameTypeInfo* info = TypeInfoOf(o);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->hierarchy, (std::vector<std::string>{"cXObjectLike", "", "cFine"}));
  EXPECT_FALSE(IsA(o, "cBroken"));
  EXPECT_TRUE(IsA(o, "cFine"));
  // An empty entry matches the empty name, unlike an object whose names all read
  // (AButtonIsAWindowButNotAWrongCase).
  EXPECT_TRUE(IsA(o, ""));
}

TEST_F(ClassTest, ClearingTheCacheReadsTheRecordsAgain) {
  const FakeClass cls = game_.DefineClass({"cOld", {}});
  const uint32_t o = game_.NewObject(cls);
  EXPECT_EQ(ClassNameOf(o), "cOld");
  const GameTypeInfo* first = TypeInfoOf(o);
  // Rewriting the descriptor's name changes nothing while the cached record stands, and the same
  // record pointer comes back.
  game_.Write(cls.type_descriptor + 8, ".?AVcNew@@", 11);
  EXPECT_EQ(ClassNameOf(o), "cOld");
  EXPECT_EQ(TypeInfoOf(o), first);
  ClearTypeCache();
  EXPECT_EQ(TypeCacheSize(), 0u);
  // After clearing, the name is read again and one record is cached.
  EXPECT_EQ(ClassNameOf(o), "cNew");
  EXPECT_EQ(TypeCacheSize(), 1u);
}

TEST_F(ClassTest, AClassSetGivesEachNamesBitUntilTheCacheIsCleared) {
  const uint32_t window = game_.NewObject(game_.DefineClass({"cTSWin", {}}));
  const FakeClass cls = game_.DefineClass({"cTSWinBtn", {"cTSWin"}});
  const uint32_t button = game_.NewObject(cls);
  const char* const names[] = {"cXPerson", "cTSWin", "cTSWinBtn"};
  // Names map to bits by index: cXPerson 1, cTSWin 2, cTSWinBtn 4. The set is built with the
  // cache's current generation.
  ClassSet set{names, 3, {}, TypeCacheGeneration()};
  // A button is both cTSWinBtn and cTSWin: 4 + 2 = 6. A window gives 2, and addresses 0 and 0x10
  // give 0.
  EXPECT_EQ(ClassSetBits(set, button), 6u);
  EXPECT_EQ(ClassSetBits(set, window), 2u);
  EXPECT_EQ(ClassSetBits(set, 0), 0u);
  EXPECT_EQ(ClassSetBits(set, 0x10), 0u);
  // The set keeps its answer as long as the class cache keeps its records.
  game_.Write(cls.type_descriptor + 8, ".?AVcXPerson@@", 15);
  EXPECT_EQ(ClassSetBits(set, button), 6u);
  ClearTypeCache();
  EXPECT_EQ(ClassSetBits(set, button), 3u);
}

// ---- the call layer ----

struct SeenCall {
  // What a recording fake saw: how many calls, and a copy of the last call.
  int calls = 0;
  GameCall last;
};

class GameCalls : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    game_.WriteSignatures();
  }
  // A fake that counts each call into seen and returns result. seen is captured by reference, so
  // it must outlive every call that reaches the fake.
  FakeFunctionBody Recorder(SeenCall& seen, uint32_t result) {
    return [&seen, result](const GameCall& call) {
      ++seen.calls;
      seen.last = call;
      return result;
    };
  }
};

TEST_F(GameCalls, AFunctionIsCalledOnlyThroughAMatchedRow) {
  SeenCall seen;
  const uint32_t run = 0x6E67D0;  // cTSCheatCodeManager::Run
  // The fake is registered under the game address, and the call is checked below to arrive at the
  // rebased process address.
  game_.OnGameCall(run, Recorder(seen, 0x101));
  uint32_t result = 77;
  // Before CheckSignatures every gate is closed, so nothing is called.
  EXPECT_FALSE(CallGameFunction(run, GameCallForm::kThiscall, 0x20000010, {0x20000020}, &result));
  EXPECT_EQ(seen.calls, 0);  // before the check every gate is closed
  Check();
  ASSERT_TRUE(CallGameFunction(run, GameCallForm::kThiscall, 0x20000010, {0x20000020}, &result));
  EXPECT_EQ(result, 0x101u);
  EXPECT_EQ(seen.calls, 1);
  // The fake receives the rebased address, the thiscall form, the object and the one argument
  // exactly as given.
  EXPECT_EQ(seen.last.function, FakeGame::Rebase(run));
  EXPECT_EQ(seen.last.form, GameCallForm::kThiscall);
  EXPECT_EQ(seen.last.self, 0x20000010u);
  ASSERT_EQ(seen.last.count, 1);
  EXPECT_EQ(seen.last.args[0], 0x20000020u);

  // A function whose bytes changed, and an address that is no row, are never called.
  game_.WriteU8(FakeGame::Rebase(run), 0xCC);
  // With the first byte changed to 0xCC, the row mismatches at this check.
  Check();
  EXPECT_FALSE(CallGameFunction(run, GameCallForm::kThiscall, 1, {}, &result));
  game_.OnGameCall(run + 1, Recorder(seen, 0));
  // run + 1 has a fake but is no row, so its gate stays closed. The count stays 1 and result keeps
  // 0x101, since a refused call writes nothing.
  EXPECT_FALSE(CallGameFunction(run + 1, GameCallForm::kThiscall, 1, {}, &result));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(result, 0x101u);
}

// GuardedGameCall itself has no gate. Each fake returns its own game address, so the result shows
// which function ran, and the arguments arrive in order for every form, up to eight.
TEST_F(GameCalls, EveryFormPassesItsArgumentsInOrder) {
  Check();
  struct Case {
    uint32_t game_address;
    GameCallForm form;
    std::vector<GameArg> args;
  } cases[] = {
      {0x43A480, GameCallForm::kCdecl, {0xFFFFFFFF}},                  // SimPersonData
      {0x43B9C0, GameCallForm::kCdecl, {3, 4, 0x20000100}},            // SimRelationship
      {0x6FFD40, GameCallForm::kThiscall, {0x20000200, 0, 0}},         // cTSWinTextEdit2::SetText
      {0x56A990, GameCallForm::kThiscall, {}},                         // HouseStats::HouseStats
      {0x56F7F0, GameCallForm::kStdcall, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SeenCall seen;
    game_.OnGameCall(c.game_address, Recorder(seen, c.game_address));
    uint32_t result = 0;
    GameCall call;
    call.form = c.form;
    // The guarded call takes a process address, so the game address is rebased here.
    call.function = GameAddress(c.game_address);
    call.self = 0x20000300;
    call.count = static_cast<int>(c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i) call.args[i] = c.args[i];
    ASSERT_TRUE(GuardedGameCall(call, &result)) << std::hex << c.game_address;
    EXPECT_EQ(result, c.game_address);
    EXPECT_EQ(seen.last.form, c.form);
    EXPECT_EQ(std::vector<GameArg>(seen.last.args, seen.last.args + seen.last.count), c.args);
  }
  GameCall too_many;
  too_many.function = GameAddress(0x43A480);
  // A count of 9 or of -1 fails before any call.
  too_many.count = kMaxGameCallArgs + 1;
  EXPECT_FALSE(GuardedGameCall(too_many, nullptr));
  too_many.count = -1;
  EXPECT_FALSE(GuardedGameCall(too_many, nullptr));
}

TEST_F(GameCalls, AFaultEndsTheCallAndLeavesTheResultAlone) {
  Check();
  int after = 0;
  // FakeGame::Fault leaves the fake at once: ++after never runs, the call fails, and result keeps
  // 0x5A5A.
  game_.OnGameCall(0x43AEC0, [&after](const GameCall&) -> uint32_t {
    FakeGame::Fault();
    ++after;
  });
  uint32_t result = 0x5A5A;
  EXPECT_FALSE(CallGameFunction(0x43AEC0, GameCallForm::kCdecl, 0, {1}, &result));
  EXPECT_EQ(after, 0);
  EXPECT_EQ(result, 0x5A5Au);
  // Nothing registered at an address: a jump into nowhere, also a failure.
  GameCall nowhere;
  // The heap base has no fake, and 0xFFFF is below 0x10000; both fail as a fault would.
  nowhere.function = kFakeHeapBase;
  EXPECT_FALSE(GuardedGameCall(nowhere, &result));
  nowhere.function = 0xFFFF;
  EXPECT_FALSE(GuardedGameCall(nowhere, &result));
  // The next call works.
  game_.OnGameCall(0x43AEC0, [](const GameCall&) -> uint32_t { return 3; });
  EXPECT_TRUE(CallGameFunction(0x43AEC0, GameCallForm::kCdecl, 0, {1}, &result));
  EXPECT_EQ(result, 3u);
}

TEST_F(GameCalls, ACheckedSlotMustHoldItsMatchedFunction) {
  Check();
  const uint32_t open_menu = 0x621960;  // cObjPickerTool::OpenMenu, slot 30
  // A picker class whose slot 30 holds the rebased entry of the checked function.
  const FakeClass picker = game_.DefineClass({"cObjPickerTool", {}, 40});
  game_.SetSlot(picker, 30, FakeGame::Rebase(open_menu));
  const uint32_t tool = game_.NewObject(picker);
  SeenCall seen;
  game_.OnGameCall(open_menu, Recorder(seen, 1));
  uint32_t result = 0, found = 0;
  EXPECT_EQ(VirtualSlotTarget(tool, 30), FakeGame::Rebase(open_menu));
  // With a matched row and the right slot content, the function is called as a thiscall with the
  // tool as self, and found reports the slot's value.
  EXPECT_EQ(CallCheckedSlot(tool, 30, open_menu, {5, 6}, &result, &found), SlotCall::kDone);
  EXPECT_EQ(found, FakeGame::Rebase(open_menu));
  EXPECT_EQ(seen.last.self, tool);
  EXPECT_EQ(seen.last.form, GameCallForm::kThiscall);

  // Another function in the slot: nothing called, the slot's content reported.
  const uint32_t other = game_.NewFunctionAddress();
  // An address from the fake kit with no row. Put in the slot, it makes the call a mismatch, and
  // found reports it.
  game_.OnCall(other, Recorder(seen, 2));
  game_.SetSlot(picker, 30, other);
  EXPECT_EQ(CallCheckedSlot(tool, 30, open_menu, {}, &result, &found), SlotCall::kSlotMismatch);
  EXPECT_EQ(found, other);
  // Object 0 cannot be read, which gives a mismatch with found 0.
  EXPECT_EQ(CallCheckedSlot(0, 30, open_menu, {}, &result, &found), SlotCall::kSlotMismatch);
  EXPECT_EQ(found, 0u);
  // The right function, but its row did not match.
  game_.SetSlot(picker, 30, FakeGame::Rebase(open_menu));
  // The slot is right again, but the function's first byte is now 0x90, so the row fails its
  // check. calls stays 1, since neither fake ran.
  game_.WriteU8(FakeGame::Rebase(open_menu), 0x90);
  Check();
  EXPECT_EQ(CallCheckedSlot(tool, 30, open_menu, {}, &result, &found), SlotCall::kSlotMismatch);
  EXPECT_EQ(seen.calls, 1);
  // A fault inside the function.
  game_.WriteSignatures();
  Check();
  game_.OnGameCall(open_menu, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  EXPECT_EQ(CallCheckedSlot(tool, 30, open_menu, {}, &result, &found), SlotCall::kFault);
  EXPECT_EQ(result, 1u);
}

// CallVirtualSlot checks no row: slot 1 runs, and its fake returns self + 1. An empty slot, object
// 0 and slot -1 each fail.
TEST_F(GameCalls, AnUngatedSlotCallFailsOnAnUnreadableTable) {
  const FakeClass formatter = game_.DefineClass({"cTimeFormatter", {}});
  const uint32_t slot_one = game_.NewFunctionAddress();
  game_.SetSlot(formatter, 1, slot_one);
  game_.OnCall(slot_one, [](const GameCall& call) { return static_cast<uint32_t>(call.self + 1); });
  const uint32_t f = game_.NewObject(formatter);
  uint32_t result = 0;
  ASSERT_TRUE(CallVirtualSlot(f, 1, {}, &result));
  EXPECT_EQ(result, f + 1);
  EXPECT_FALSE(CallVirtualSlot(f, 2, {}, &result));  // an empty slot
  EXPECT_FALSE(CallVirtualSlot(0, 1, {}, &result));
  EXPECT_FALSE(CallVirtualSlot(f, -1, {}, &result));
}

TEST_F(GameCalls, AToolMouseCallPassesThePointAZeroAndTheEvent) {
  const uint32_t method = game_.NewFunctionAddress();
  SeenCall seen;
  game_.OnCall(method, Recorder(seen, 0));
  uint8_t event[16] = {};
  ToolMouseCall call;
  call.method = method;
  call.tool = 0x20001000;
  // x = -16 arrives as its 32-bit two's-complement pattern 0xFFFFFFF0; the arguments follow in the
  // order x, y, 0, event.
  call.x = -16;
  call.y = 40;
  call.event = reinterpret_cast<GameArg>(event);
  ASSERT_TRUE(GuardedToolMouseCall(call));
  EXPECT_EQ(seen.last.form, GameCallForm::kThiscall);
  EXPECT_EQ(seen.last.self, 0x20001000u);
  ASSERT_EQ(seen.last.count, 4);
  EXPECT_EQ(seen.last.args[0], 0xFFFFFFF0u);
  EXPECT_EQ(seen.last.args[1], 40u);
  EXPECT_EQ(seen.last.args[2], 0u);
  EXPECT_EQ(seen.last.args[3], reinterpret_cast<GameArg>(event));
  // A fault inside the method makes the guarded call return false.
  game_.OnCall(method, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  EXPECT_FALSE(GuardedToolMouseCall(call));
}

}  // namespace kit_cases
