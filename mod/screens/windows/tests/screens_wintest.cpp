// The screen readers over the fake window tree under Wine: real pages below 4 GiB
// and the real exception guard; and the entry tick that keeps the game active.
#include <windows.h>

#include "mod/screens/windows/tests/screens_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace screens_cases {
namespace {

// The byte 0xE9 in the name and the text must come back as its two-byte UTF-8 form C3 A9.
TEST_F(ScreensTest, ACp1252NameComesBackAsUtf8) {
  const uint32_t window = Window("cTSWinText", w_.root());
  w_.SetName(window, "Caf\xE9 sixteen b.");
  w_.SetText(window, "\xE9t\xE9");
  EXPECT_EQ(WindowName(window), "Caf\xC3\xA9 sixteen b.");
  EXPECT_EQ(WindowText(window), "\xC3\xA9t\xC3\xA9");
}

// SetUp points the fake host record at a temporary mod folder, so marker files written there are
// seen by KR_Init; started_ records whether TearDown owes a KR_Shutdown.
class ForceActive : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    FillFakeGameRecord(host_.record(), mod_.path());
  }
  void TearDown() override {
    if (started_) KR_Shutdown();
    ScreensTest::TearDown();
  }
  void Init() {
    ASSERT_EQ(KR_Init(&host_.record()), 1);
    started_ = true;
  }

  TempFolder mod_;
  bool started_ = false;
};

// Writing the marker and starting again checks the tick both without and with the file.
TEST_F(ForceActive, TheTickSetsTheAppActiveByteOnlyWithTheMarkerFile) {
  Init();
  KR_OnTick();
  EXPECT_EQ(w_.AppActiveByte(), 0) << "no force_active.txt";
  // Clearing started_ keeps TearDown from shutting down a second time.
  KR_Shutdown();
  started_ = false;

  mod_.Write(L"force_active.txt", "");
  Init();
  KR_OnTick();
  EXPECT_EQ(w_.AppActiveByte(), 1);
}

TEST_F(ForceActive, AnUnwritablePageGivesNoFault) {
  mod_.Write(L"force_active.txt", "");
  Init();
  // Masking the low 12 bits gives the start of the 4 KiB page that holds the rebased address.
  const uint32_t page = FakeGame::Rebase(0xA52074) & ~0xFFFu;
  game_.Protect(page, 0x1000, PageAccess::kRead);
  LogCapture::Clear();
  // Both ticks meet the read-only page; neither may raise a fault or log one.
  KR_OnTick();
  KR_OnTick();
  game_.Protect(page, 0x1000, PageAccess::kReadWrite);
  EXPECT_EQ(w_.AppActiveByte(), 0);
  EXPECT_FALSE(LogCapture::Contains("KR_OnTick")) << "the write failed quietly, no fault reached the shield";
}

}  // namespace
}  // namespace screens_cases
