// Guarded access to this process's real memory, and the whole start-up check
// through a loaded copy of the mod library.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakegame/fake_game.h"
#include "mod/core/game_access/game_call.h"
#include "mod/core/game_access/game_memory.h"
#include "mod/core/text/language.h"
#include "win/core_library.h"
#include "win/temp_folder.h"

namespace {

// Two pages below 4 GiB: the first readable, the second PAGE_NOACCESS.
class TwoPages {
 public:
  // Asks for 0x2000 bytes at the fixed address 0x30000000. If that range is taken, base_ stays
  // null and ok() is false. The byte at offset k of the first page holds k&0xFF before the second
  // page is made PAGE_NOACCESS.
  TwoPages() {
    base_ = static_cast<uint8_t*>(VirtualAlloc(reinterpret_cast<void*>(uintptr_t{0x30000000}), 0x2000,
                                               MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base_ == nullptr) return;
    for (int i = 0; i < 0x1000; ++i) base_[i] = static_cast<uint8_t>(i);
    DWORD old = 0;
    VirtualProtect(base_ + 0x1000, 0x1000, PAGE_NOACCESS, &old);
  }
  ~TwoPages() {
    if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
  }
  bool ok() const { return base_ != nullptr; }
  // Cutting to 32 bits loses nothing because the allocation lies below 4 GiB.
  uint32_t readable() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_)); }
  uint32_t hidden() const { return readable() + 0x1000; }

 private:
  uint8_t* base_ = nullptr;
};

// Three rounds show that the guard recovers from every repeated fault, not just the first.
TEST(GuardedMemory, ANoAccessPageFailsAndTheProcessLivesOn) {
  TwoPages pages;
  ASSERT_TRUE(pages.ok());
  uint8_t buffer[8] = {};
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(SafeRead(pages.hidden(), buffer, 4));
    EXPECT_EQ(ReadIntOr(pages.hidden() + 0x800, -5), -5);
    EXPECT_EQ(ReadByteOr(pages.hidden(), -1), 0xFF);
    EXPECT_FALSE(WriteGameInt(pages.hidden(), 1));
  }
  // Straddling from the readable page into the hidden one.
  EXPECT_TRUE(SafeRead(pages.readable() + 0xFF8, buffer, 8));
  EXPECT_EQ(buffer[7], 0xFF);
  EXPECT_FALSE(SafeRead(pages.readable() + 0xFFC, buffer, 8));
  EXPECT_EQ(ReadPointerOr(pages.readable() + 0xFFE, 0), 0u);
  // Offsets 0x10 and 0x11 hold 0x10 and 0x11, giving 0x1110.
  EXPECT_EQ(ReadInt16Or(pages.readable() + 0x10, 0), 0x1110);
  // The first page was committed PAGE_READWRITE, so guarded writes there succeed.
  EXPECT_TRUE(WriteGameByte(pages.readable(), 0x99));
  EXPECT_EQ(ReadByteOr(pages.readable(), 0), 0x99);
}

TEST(GuardedMemory, AFaultingGameFunctionReturnsFailure) {
  TwoPages pages;
  ASSERT_TRUE(pages.ok());
  FakeGame game;
  ASSERT_TRUE(game.ok());
  const uint32_t reads_hidden = game.NewFunctionAddress();
  const uint32_t hidden = pages.hidden();
  // One fake reads the no-access page and the other raises a breakpoint through DebugBreak.
  // GuardedGameCall turns both into failure and leaves result at its prior 42.
  game.OnCall(reads_hidden, [hidden](const GameCall&) {
    return *reinterpret_cast<volatile uint32_t*>(static_cast<uintptr_t>(hidden));
  });
  const uint32_t breaks = game.NewFunctionAddress();
  game.OnCall(breaks, [](const GameCall&) -> uint32_t {
    DebugBreak();
    return 1;
  });
  for (uint32_t function : {reads_hidden, breaks}) {
    GameCall call;
    call.form = GameCallForm::kThiscall;
    call.function = function;
    uint32_t result = 42;
    EXPECT_FALSE(GuardedGameCall(call, &result));
    EXPECT_EQ(result, 42u);
  }
  ToolMouseCall tool;
  tool.method = reads_hidden;
  // A tool mouse call aimed at the faulting fake fails the same way.
  EXPECT_FALSE(GuardedToolMouseCall(tool));
}

// Another copy of the mod has an empty table of fakes; here the fakes are taken
// out of this copy's table after the directory is published.
TEST(GuardedMemory, TheImagesCallDirectoryServesTheKitsFakesAndNothingElse) {
  // The image must be recorded for the directory to be found. The last step records 0 and the call
  // then fails.
  FakeGame game;
  ASSERT_TRUE(game.ok());
  RecordGameImage(kFakeImageBase);
  const uint32_t adds = game.NewFunctionAddress();
  // With self 40 and args[0] 2, this returns 42.
  game.OnCall(adds, [](const GameCall& call) { return static_cast<uint32_t>(call.self + call.args[0]); });
  const uint32_t faults = game.NewFunctionAddress();
  game.OnCall(faults, [](const GameCall&) -> uint32_t { FakeGame::Fault(); });
  // This address is handed out but given no handler, so the call fails and result keeps 7.
  const uint32_t bare = game.NewFunctionAddress();
  // A checked function keeps its first bytes and is still reached.
  const FakeSignature& row = FakeSignatureRow(47);
  // The checked function is reached at its rebased address and returns args[0]*3, which is 6.
  const uint32_t checked = FakeGame::Rebase(row.game_address);
  game.WriteSignature(47);
  game.OnCall(checked, [](const GameCall& call) { return static_cast<uint32_t>(call.args[0] * 3); });
  // Readable bytes of a 32-bit prologue without a fake are never run.
  const uint32_t prologue = game.NewFunctionAddress();
  game.WriteBytes(prologue, {0x55, 0x8B, 0xEC, 0x6A, 0xFF, 0x68, 0, 0, 0, 0, 0, 0});
  game.PublishCalls();
  // A fake made after publishing is served as well.
  const uint32_t later = game.NewFunctionAddress();
  // Registered after PublishCalls, yet the cases below expect it to return 5.
  game.OnCall(later, [](const GameCall&) -> uint32_t { return 5; });
  for (uint32_t address : {adds, faults, checked, later}) UnregisterFakeGameFunction(address);

  struct Case {
    uint32_t function;
    bool returns;
    uint32_t result;
  } cases[] = {{adds, true, 42}, {faults, false, 7}, {bare, false, 7}, {prologue, false, 7}, {checked, true, 6},
               {later, true, 5}};
  for (const Case& c : cases) {
    GameCall call;
    call.form = GameCallForm::kThiscall;
    call.function = c.function;
    call.self = 40;
    call.args[0] = 2;
    call.count = 1;
    uint32_t result = 7;
    EXPECT_EQ(GuardedGameCall(call, &result), c.returns) << std::hex << c.function;
    EXPECT_EQ(result, c.result) << std::hex << c.function;
  }
  // Reads the checked function's bytes back to show that the handler left the row's bytes in
  // place.
  std::vector<uint8_t> first(row.bytes.size());
  for (size_t i = 0; i < first.size(); ++i) first[i] = game.ReadU8(checked + static_cast<uint32_t>(i));
  EXPECT_EQ(first, row.bytes) << "the row's bytes stay";

  // Without a recorded image no directory is found.
  RecordGameImage(0);
  GameCall call;
  call.function = adds;
  // A null result pointer is passed; the call fails because no image is recorded.
  EXPECT_FALSE(GuardedGameCall(call, nullptr));
}

// SetLanguage sets the code page that bytes above 0x7F are converted from. The 20-byte texts are
// longer than the 15-byte inline form, so they exercise the pointer form. Under Thai, underscores
// are dropped even in pure ASCII text.
TEST(GuardedMemory, GameStringsAreConvertedFromTheUiLanguagesCodePage) {
  FakeGame game;
  ASSERT_TRUE(game.ok());
  struct Case {
    int32_t language;
    std::string game_text;
    std::string utf8;
  } cases[] = {
      {kEnglish, "Caf\xE9", "Caf\xC3\xA9"},
      {kThai, "\xA1_\xA1", "\xE0\xB8\x81\xE0\xB8\x81"},
      {kEnglish, std::string(20, 'a') + "\xE9", std::string(20, 'a') + "\xC3\xA9"},
      // ASCII skips the conversion, but not the Thai word breaks.
      {kThai, "Sit_Down", "SitDown"},
      {kEnglish, "Sit_Down", "Sit_Down"},
      {kThai, std::string(20, 'b'), std::string(20, 'b')},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language, "test");
    EXPECT_EQ(ReadGameStringUtf8(game.NewGameString(c.game_text)), c.utf8) << c.language;
  }
  // Address 0 yields an empty string.
  EXPECT_EQ(ReadGameStringUtf8(0), "");
  // Resets the language so it does not carry into later tests.
  ResetLanguageState();
}

// Writes every signature, then changes byte 3 of row 50's function. The mod library is loaded from
// a temporary folder and started with a host record pointing at the fake image, with its log
// captured. The log must show one base line and 93 signature lines, all "ok" except the changed
// function's.
TEST(GuardedMemory, TheLoadedCoreChecksTheFakeGameAtStartUp) {
  FakeGame game;
  ASSERT_TRUE(game.ok());
  game.WriteSignatures();
  // One function changed in the game.
  game.WriteU8(FakeGame::Rebase(FakeSignatureRow(50).game_address) + 3, 0x00);
  TempFolder mod;
  CoreLibrary core(mod.path());
  ASSERT_TRUE(core.loaded());
  HostRecord record{};
  record.layout_version = 1;
  record.mod_folder = mod.path().c_str();
  record.supported = 1;
  record.exe_sha256 = "";
  record.game_module = reinterpret_cast<void*>(static_cast<uintptr_t>(kFakeImageBase));
  record.log = &LogCapture::Write;
  LogCapture::Clear();
  ASSERT_EQ(core.init(&record), 1);
  core.shutdown();
  int rows = 0, ok = 0, base_lines = 0;
  std::string mismatch;
  for (const std::string& line : LogCapture::Snapshot()) {
    // rfind(prefix, 0) == 0 is a prefix test.
    if (line.rfind("Sims.exe base ", 0) == 0) ++base_lines;
    if (line.rfind("signature ", 0) != 0) continue;
    ++rows;
    // A signature line not ending in ": ok" is kept as the mismatch; if there were several, the
    // last would win.
    if (line.size() > 4 && line.compare(line.size() - 4, 4, ": ok") == 0) ++ok;
    else mismatch = line;
  }
  EXPECT_EQ(base_lines, 1);
  EXPECT_EQ(rows, 93);
  EXPECT_EQ(ok, 92);
  EXPECT_EQ(mismatch, "signature cTSPieMenu::EndModal at 0x6eb930: MISMATCH");
}

}  // namespace
