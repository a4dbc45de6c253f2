// The read rules of the game-memory primitives over the native fake address space,
// which counts every access that reaches it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mod/core/game_access/game_memory.h"
#include "native/fake_address_space.h"

namespace {

// Each test starts from an empty fake address space. Teardown clears it again and records image 0,
// so an image recorded in one test cannot change how a later test rebases or checks addresses.
class GameMemoryRules : public ::testing::Test {
 protected:
  void SetUp() override { FakeClearAddressSpace(); }
  void TearDown() override {
    FakeClearAddressSpace();
    RecordGameImage(0);
  }
  // Copies the four bytes of value as they lie in host memory. The ASSERT_TRUE only ends this
  // helper on failure, not the calling test.
  static void PokeU32(uint32_t address, uint32_t value) { ASSERT_TRUE(FakePoke(address, &value, 4)); }
};

// The range 0 to 0x11000 is mapped readable, so a low read would succeed if it were tried. The
// access counter shows the floor refused it before reaching the fake. 0xFFFC for 4 ends at 0xFFFF
// and is still refused untried. 0x10FFF for 2 reaches the unmapped 0x11000, so it is tried once
// and fails. 0xFFFFFFFE for 4 runs past 4 GiB and is tried but fails.
TEST_F(GameMemoryRules, NothingBelow0x10000IsEverTouched) {
  FakeMap(0, 0x11000, FakeAccess::kRead);
  PokeU32(0x10000, 0xA1B2C3D4);
  struct Case {
    uint32_t address;
    size_t count;
    bool tries;
    bool ok;
  } cases[] = {
      {0x0, 4, false, false},     {0xFFFF, 1, false, false}, {0xFFFC, 4, false, false},
      {0x10000, 4, true, true},   {0x10FFF, 1, true, true},  {0x10FFF, 2, true, false},
      {0x20000, 4, true, false},  {0xFFFFFFFE, 4, true, false},
  };
  for (const Case& c : cases) {
    // The difference of the counter around one read tells whether that read reached the fake.
    const uint64_t before = FakeAccessCount();
    uint8_t buffer[4] = {};
    EXPECT_EQ(SafeRead(c.address, buffer, c.count), c.ok) << std::hex << c.address;
    EXPECT_EQ(FakeAccessCount() - before, c.tries ? 1u : 0u) << std::hex << c.address;
  }
  uint32_t value = 0;
  // Reading the poked word back shows the accepted lowest address returns the real bytes.
  ASSERT_TRUE(SafeRead(0x10000, &value, 4));
  EXPECT_EQ(value, 0xA1B2C3D4u);
}

// An 8-byte read ending exactly at the page end always succeeds. One starting 4 bytes before the
// end runs 4 bytes into the next page, so it depends on that page being readable.
TEST_F(GameMemoryRules, AReadRunningIntoAnUnreadablePageFails) {
  struct Case {
    const char* next_page;
    FakeAccess access;  // of the page after the readable one
    bool mapped;
    bool ok;
  } cases[] = {
      {"unmapped", FakeAccess::kNone, false, false},
      {"no access", FakeAccess::kNone, true, false},
      {"readable", FakeAccess::kRead, true, true},
      {"writable", FakeAccess::kReadWrite, true, true},
  };
  const uint32_t page = 0x200000;
  for (const Case& c : cases) {
    // Cleared per case, so the second page mapped by an earlier case cannot remain.
    FakeClearAddressSpace();
    FakeMap(page, kFakePageSize, FakeAccess::kRead);
    if (c.mapped) FakeMap(page + kFakePageSize, kFakePageSize, c.access);
    uint8_t buffer[8] = {};
    EXPECT_TRUE(SafeRead(page + kFakePageSize - 8, buffer, 8)) << c.next_page;
    EXPECT_EQ(SafeRead(page + kFakePageSize - 4, buffer, 8), c.ok) << c.next_page;
    // This read takes 2 bytes from each page. Both are untouched zero memory, so success gives 0
    // rather than the default.
    EXPECT_EQ(ReadIntOr(page + kFakePageSize - 2, -7), c.ok ? 0 : -7) << c.next_page;
  }
}

// 0x89ABCDEF sits at 0x300010. Each reader returns only as many low bits as its width, and the
// same cut applies to the default: -1 becomes 0xFF as a byte and 0xFFFF as 16 bits, and 0x1234
// becomes 0x34 as a byte.
TEST_F(GameMemoryRules, ReadersGiveTheValueOrTheDefaultCutToTheirWidth) {
  FakeMap(0x300000, kFakePageSize, FakeAccess::kRead);
  PokeU32(0x300010, 0x89ABCDEF);
  const uint32_t good = 0x300010, bad = 0x400000;
  EXPECT_EQ(ReadByteOr(good, -1), 0xEF);
  EXPECT_EQ(ReadInt16Or(good, -1), 0xCDEF);
  EXPECT_EQ(ReadIntOr(good, -1), static_cast<int32_t>(0x89ABCDEF));
  EXPECT_EQ(ReadPointerOr(good, 0), 0x89ABCDEFu);
  EXPECT_EQ(ReadByteOr(bad, -1), 0xFF);
  EXPECT_EQ(ReadByteOr(bad, 0x1234), 0x34);
  EXPECT_EQ(ReadInt16Or(bad, -1), 0xFFFF);
  EXPECT_EQ(ReadIntOr(bad, -1), -1);
  EXPECT_EQ(ReadPointerOr(bad, 0), 0u);
  // 0xFFFF is below the floor, so the default comes back without any access.
  EXPECT_EQ(ReadPointerOr(0xFFFF, 0x5555), 0x5555u);
}

TEST_F(GameMemoryRules, WritesNeedAWritablePageAndTestNoAddress) {
  FakeMap(0x500000, kFakePageSize, FakeAccess::kReadWrite);
  FakeMap(0x501000, kFakePageSize, FakeAccess::kRead);
  EXPECT_TRUE(WriteGameByte(0x500004, 0x7F));
  EXPECT_TRUE(WriteGameInt(0x500008, -2));
  EXPECT_EQ(ReadByteOr(0x500004, 0), 0x7F);
  EXPECT_EQ(ReadIntOr(0x500008, 0), -2);
  // The read-only page rejects the write and still reads as 0, not the default 9.
  EXPECT_FALSE(WriteGameByte(0x501000, 1));
  EXPECT_EQ(ReadByteOr(0x501000, 9), 0);
  // A write straddling into the read-only page keeps what it wrote before the fault.
  EXPECT_FALSE(WriteGameInt(0x500FFE, 0x44332211));
  // The two low bytes 0x2211 landed in the writable page, while the read-only page below keeps its
  // zeros.
  EXPECT_EQ(ReadInt16Or(0x500FFE, 0), 0x2211);
  EXPECT_EQ(ReadInt16Or(0x501000, 7), 0);
  // No floor for writes: the access is attempted (and here fails).
  const uint64_t before = FakeAccessCount();
  // 0x8000 is below the read floor, yet the write still costs one access.
  EXPECT_FALSE(WriteGameByte(0x8000, 1));
  EXPECT_EQ(FakeAccessCount() - before, 1u);
}

// The header is built so that the word at base+0x3C gives 0x80, and the word 0x50 past that gives
// the size 0x800000, so image_end is 0x10800000. GameAddress adds base-0x400000 in 32-bit
// arithmetic. 0x3FFFFF gives 0x0FFFFFFF, and 0 gives 0x0FC00000.
TEST_F(GameMemoryRules, GameAddressRebasesWithWrapAround) {
  FakeMap(0x10000000, kFakePageSize, FakeAccess::kRead);
  PokeU32(0x1000003C, 0x80);
  PokeU32(0x10000080 + 0x50, 0x00800000);
  RecordGameImage(0x10000000);
  EXPECT_EQ(CurrentGameImage().image_base, 0x10000000u);
  EXPECT_EQ(CurrentGameImage().image_end, 0x10800000u);
  struct Case {
    uint32_t game;
    uint32_t process;
  } cases[] = {{0x400000, 0x10000000}, {0xA67044, 0x10667044}, {0x3FFFFF, 0x0FFFFFFF}, {0x0, 0x0FC00000}};
  for (const Case& c : cases) EXPECT_EQ(GameAddress(c.game), c.process) << std::hex << c.game;
  struct InCase {
    uint32_t address;
    bool in;
  } in_cases[] = {{0x10000000, true}, {0x107FFFFF, true}, {0x10800000, false}, {0x0FFFFFFF, false}, {0, false}};
  for (const InCase& c : in_cases) EXPECT_EQ(InGameImage(c.address), c.in) << std::hex << c.address;

  // Before any image is recorded, or with an unreadable header, nothing is in it.
  RecordGameImage(0x20000000);
  // 0x20000000 is unmapped, so no size is read. image_end stays equal to the base, and the range
  // is empty.
  EXPECT_EQ(CurrentGameImage().image_end, 0x20000000u);
  EXPECT_FALSE(InGameImage(0x20000000));
  RecordGameImage(0);
  // With base 0, 0x3FFFFF-0x400000 wraps to 0xFFFFFFFF.
  EXPECT_EQ(GameAddress(0x400000), 0u);
  EXPECT_EQ(GameAddress(0x3FFFFF), 0xFFFFFFFFu);
}

// The record's first word points at the text, with 16 and 31 in words 4 and 5. Text at 0xFFF0 and
// 0xFFFF is mapped and readable, yet only the record is read. Only 0x10000 costs a second access
// for the text.
TEST_F(GameMemoryRules, AStringsTextIsNeverReadBelow0x10000) {
  FakeMap(0, 0x11000, FakeAccess::kRead);
  FakeMap(0x700000, kFakePageSize, FakeAccess::kRead);
  ASSERT_TRUE(FakePoke(0xFFF0, "low text, sixteen and more", 26));
  struct Case {
    uint32_t text;
    std::string expected;
    uint64_t accesses;  // the record, and the text when it is tried
  } cases[] = {{0xFFF0, "", 1}, {0xFFFF, "", 1}, {0x10000, "sixteen and more", 2}};
  for (const Case& c : cases) {
    const uint32_t record[6] = {c.text, 0, 0, 0, 16, 31};
    ASSERT_TRUE(FakePoke(0x700000, record, sizeof record));
    if (c.text >= 0x10000) {
      ASSERT_TRUE(FakePoke(c.text, "sixteen and more", 16));
    }
    const uint64_t before = FakeAccessCount();
    EXPECT_EQ(ReadGameString(0x700000), c.expected) << std::hex << c.text;
    EXPECT_EQ(FakeAccessCount() - before, c.accesses) << std::hex << c.text;
  }
}

// A default GameStdString has capacity 15 and its text held inline. With capacity 31, the first
// bytes of text hold the pointer 0x600100 in low-byte-first order, and the text is read from
// there.
TEST_F(GameMemoryRules, AStringTheGameFilledInTheModsMemory) {
  FakeMap(0x600000, kFakePageSize, FakeAccess::kRead);
  ASSERT_TRUE(FakePoke(0x600100, "a longer text than fifteen", 26));
  GameStdString empty;
  EXPECT_EQ(empty.capacity, 15u);
  EXPECT_EQ(GameStringText(empty), "");
  GameStdString inline_form;
  std::memcpy(inline_form.text, "Bella", 5);
  inline_form.size = 5;
  EXPECT_EQ(GameStringText(inline_form), "Bella");
  GameStdString pointer_form;
  pointer_form.text[0] = 0x00;
  pointer_form.text[1] = 0x01;
  pointer_form.text[2] = 0x60;
  pointer_form.size = 26;
  pointer_form.capacity = 31;
  EXPECT_EQ(GameStringText(pointer_form), "a longer text than fifteen");
  // A size larger than the capacity gives an empty string rather than a read of 40 bytes.
  pointer_form.size = 40;  // above the capacity
  EXPECT_EQ(GameStringText(pointer_form), "");
}

}  // namespace
