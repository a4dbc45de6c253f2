// The page-at-a-time walks over game vectors, over the native fake address space:
// what each entry reads as, and which guarded copies reach the space.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mod/core/game_access/game_vectors.h"
#include "native/fake_address_space.h"

namespace {

struct Copy {
  uint32_t address;
  size_t count;
};
std::vector<Copy> g_copies;

void RecordCopy(uint32_t address, size_t count) { g_copies.push_back({address, count}); }

constexpr uint32_t kPage = 4096;
constexpr uint32_t kBase = 0x40000000;  // page n of the tests is kBase + n * kPage

class GameVectorWalks : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClearAddressSpace();
    g_copies.clear();
    FakeObserveReads(&RecordCopy);
  }
  void TearDown() override {
    FakeObserveReads(nullptr);
    FakeClearAddressSpace();
  }

  // Pages 0..n-1 from kBase, "r" readable, "-" unmapped, "x" mapped without access;
  // every readable 32-bit word holds its own address.
  static void Lay(const std::string& pages) {
    for (size_t n = 0; n < pages.size(); ++n) {
      const uint32_t page = kBase + static_cast<uint32_t>(n) * kPage;
      if (pages[n] == '-') continue;
      FakeMap(page, kPage, pages[n] == 'r' ? FakeAccess::kRead : FakeAccess::kNone);
      for (uint32_t at = page; at < page + kPage; at += 4) FakePoke(at, &at, 4);
    }
  }

  // Guarded copies per page touched, and whether any copy crossed a page boundary.
  static std::map<uint32_t, int> CopiesPerPage(bool& crossed) {
    std::map<uint32_t, int> per_page;
    crossed = false;
    for (const Copy& c : g_copies) {
      const uint32_t page = c.address / kPage;
      if ((c.address + c.count - 1) / kPage != page) crossed = true;
      ++per_page[page];
    }
    return per_page;
  }
};

TEST_F(GameVectorWalks, PointerVectorsReadEachPageOnceAndSkipWhatCannotBeRead) {
  struct Case {
    const char* pages;
    uint32_t begin_offset;  // from kBase
    uint32_t count;
    // Entries that read as their own address; the others read 0.
    uint32_t readable_from, readable_to;
    uint32_t readable_from2, readable_to2;
    size_t copies;
  } cases[] = {
      // all readable: 3 pages, one copy each
      {"rrr", 0, 3 * 1024, 0, 3 * 1024, 0, 0, 3},
      // unmapped: 20,000 entries from an unaligned start on 21 pages, one try each
      {"---------------------", 8, 20000, 0, 0, 0, 0, 20},
      // the end past a mapping's end: the first page's entries read
      {"r--", 0, 2048, 0, 1024, 0, 0, 2},
      // an unreadable page between readable ones: the entries after it still read
      {"rxr", 0, 3 * 1024, 0, 1024, 2048, 3072, 3},
      // a short vector inside one page: one copy of its 16 bytes
      {"r", 100, 4, 0, 4, 0, 0, 1},
      // begin past end is an empty walk: no copy
      {"r", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Lay(c.pages);
    GameVectorWalk walk;
    const uint32_t begin = kBase + c.begin_offset;
    StartGamePointerWalk(walk, begin, c.count);
    for (uint32_t i = 0; i < c.count; ++i) {
      const bool readable =
          (i >= c.readable_from && i < c.readable_to) || (i >= c.readable_from2 && i < c.readable_to2);
      ASSERT_EQ(GamePointerAt(walk, i), readable ? begin + 4 * i : 0u) << c.pages << " entry " << i;
    }
    EXPECT_EQ(GamePointerAt(walk, c.count), 0u) << c.pages;
    bool crossed = false;
    const std::map<uint32_t, int> per_page = CopiesPerPage(crossed);
    EXPECT_FALSE(crossed) << c.pages;
    EXPECT_EQ(g_copies.size(), c.copies) << c.pages;
    for (const auto& [page, copies] : per_page) EXPECT_EQ(copies, 1) << c.pages << " page " << std::hex << page;
  }
}

TEST_F(GameVectorWalks, RecordsAcrossAPageBoundaryAreJoinedOrUnreadable) {
  struct Case {
    const char* pages;
    bool straddler_reads;
    bool after_reads;
  } cases[] = {{"rr", true, true}, {"r-", false, false}, {"-r", false, true}, {"rx", false, false}};
  // 40-byte records from 20 bytes before the boundary's last full record: record 2
  // runs from 4076 to 4116.
  const uint32_t begin = kBase + kPage - 2 * 40 - 20;
  for (const Case& c : cases) {
    SetUp();
    Lay(c.pages);
    GameVectorWalk walk;
    StartGameRecordWalk(walk, begin, 5, 40);
    for (uint32_t i = 0; i < 5; ++i) {
      const uint8_t* record = GameRecordAt(walk, i);
      const uint32_t at = begin + 40 * i;
      const bool expected = i < 2 ? c.pages[0] == 'r' : i == 2 ? c.straddler_reads : c.after_reads;
      ASSERT_EQ(record != nullptr, expected) << c.pages << " record " << i;
      if (record == nullptr) continue;
      // The words of a record hold their own addresses, the straddler's too.
      for (uint32_t word = 0; word < 10; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, record + 4 * word, 4);
        EXPECT_EQ(value, at + 4 * word) << c.pages << " record " << i << " word " << word;
      }
    }
    bool crossed = false;
    const std::map<uint32_t, int> per_page = CopiesPerPage(crossed);
    EXPECT_FALSE(crossed) << c.pages;
    for (const auto& [page, copies] : per_page) EXPECT_EQ(copies, 1) << c.pages;
  }
}

TEST_F(GameVectorWalks, NothingBelow0x10000OrPast4GiBAndNoOddRecordSizes) {
  FakeMap(0, 0x11000, FakeAccess::kRead);
  FakeMap(0xFFFFF000, kPage, FakeAccess::kRead);
  GameVectorWalk walk;
  StartGamePointerWalk(walk, 0xFFF0, 8);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(GameRecordAt(walk, i), nullptr) << i;
  EXPECT_NE(GameRecordAt(walk, 4), nullptr);  // at 0x10000
  StartGamePointerWalk(walk, 0xFFFFFFF8, 4);
  EXPECT_NE(GameRecordAt(walk, 1), nullptr);
  EXPECT_EQ(GameRecordAt(walk, 2), nullptr);
  EXPECT_EQ(GameRecordAt(walk, 3), nullptr);
  for (uint32_t bytes : {0u, kMaxGameRecordBytes + 1}) {
    StartGameRecordWalk(walk, 0x10000, 4, bytes);
    EXPECT_EQ(GameRecordAt(walk, 0), nullptr) << bytes;
  }
  StartGameRecordWalk(walk, 0x10000, 4, 2);
  EXPECT_EQ(GamePointerAt(walk, 0), 0u);  // 2-byte records are no pointers
  for (const Copy& c : g_copies) EXPECT_GE(c.address, 0x10000u);
}

}  // namespace
