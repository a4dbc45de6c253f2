// The tutorial watch under Wine: real pages below 4 GiB, the real exception guard.
// The speech client is not started, so spoken lines wait in its queue; the
// end-to-end cases start it with a copy of the speech host and go through the
// core's exports.
#include <windows.h>

#include "mod/screens/live/tests/tutorial_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace tutorial_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

namespace {

// 1: the core kept the message from the game.
int Offer(uint32_t message, uintptr_t word) { return OfferMessage(message, word); }

int OfferKey(uint32_t vk) {
  const int taken = Offer(kKeyDown, vk);
  Offer(kKeyUp, vk);
  return taken;
}

class TutorialExports : public Tutorial {
 protected:
  bool StartCore(const std::wstring& folder) { return StartCoreOverFakeGame(host_.record(), folder); }
  void CoreTick(uint64_t ms) {
    now_ += ms;
    SetClockForTests(kStart + now_);
    KR_OnTick();
  }
};

TEST_F(TutorialExports, EscapeTwiceThroughTheCoreLeavesTheTutorial) {
  TempFolder mod;
  MakeLiveView();
  OpenDialog(texts_[38]);
  ASSERT_TRUE(StartCore(mod.path()));
  w_.SetActive(live_);
  CoreTick(0);
  CoreTick(360);
  CoreTick(30);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: " + Step(kMsgHelpTakeLookOur)));

  EXPECT_EQ(OfferKey(kEscape), 1);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: " + T(kMsgEscapeAgainLeavesTutorial)));
  CoreTick(5000);
  EXPECT_EQ(OfferKey(kEscape), 1) << "5 s later: the first Escape again";
  CoreTick(3999);
  EXPECT_EQ(OfferKey(kEscape), 0) << "the second within 4 s reaches the game";
  CoreTick(30);
  for (int i = 0; i < 40 && CountHostLog(mod.path(), T(kMsgEscapeAgainLeavesTutorial)) < 2; ++i) Sleep(50);
  EXPECT_EQ(CountHostLog(mod.path(), T(kMsgEscapeAgainLeavesTutorial)), 2);
  KR_Shutdown();
  EndStartedHosts();
}

TEST_F(TutorialExports, ControlHThroughTheCoreShowsTheTipOrSaysThereIsNone) {
  TempFolder mod;
  MakeLiveView();
  ASSERT_TRUE(StartCore(mod.path()));
  w_.SetActive(live_);
  CoreTick(0);
  CoreTick(360);
  CoreTick(30);

  Offer(kKeyDown, kControlKey);
  EXPECT_EQ(OfferKey('H'), 1);
  Offer(kKeyUp, kControlKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: " + T(kMsgNoHelpTipRight)));
  EXPECT_EQ(objects_.help_tip_calls(), 0);

  tutorial_.Icon(live_);
  tutorial_.SetHelpTip(true);
  CoreTick(30);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: " + T(kMsgHelpSystemTipAvailable)));
  Offer(kKeyDown, kControlKey);
  EXPECT_EQ(OfferKey('H'), 1);
  Offer(kKeyUp, kControlKey);
  EXPECT_EQ(objects_.help_tip_calls(), 1);
  KR_Shutdown();
  EndStartedHosts();
}

}  // namespace
}  // namespace tutorial_cases
