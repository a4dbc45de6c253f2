// The camera, the lot search and the page turns under Wine: real pages below 4 GiB,
// the real exception guard and the system's code pages. The speech client is not
// started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/core/text/language.h"
#include "mod/screens/live/tests/live_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace live_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }
const char* EAcuteByte() { return "\xE9"; }
std::string TypedEAcute() { return "\xC3\xA9"; }
bool UseDoubleByteCodePage() {
  SetLanguage(11, "test");
  return UiCodePage() == 932;
}
void UseWesternCodePage() { ResetLanguageState(); }
std::string Hiragana() { return "\xE3\x81\x82"; }

namespace {

bool Offer(uint32_t message, uintptr_t word) { return OfferMessage(message, word) == 1; }

void OfferKey(uint32_t vk, char typed = 0) {
  Offer(kKeyDown, vk);
  if (typed != 0) Offer(kChar, static_cast<uint8_t>(typed));
  Offer(kKeyUp, vk);
}

using LiveMessageExport = LiveKeys;

TEST_F(LiveMessageExport, SearchAndCameraKeysReachTheSpeechHost) {
  TempFolder mod;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  InstallCameraFakes();
  Tick(0);
  KR_OnTick();
  Tick(360);
  KR_OnTick();

  Scripted().matches = {{"c", 2}, {"ch", 2}};
  Offer(kKeyDown, kControlKey);
  OfferKey('F');
  Offer(kKeyUp, kControlKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Find a thing of the lot"));
  OfferKey('C', 'c');
  OfferKey('H', 'h');
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: ch: 2 found. "));
  OfferKey(0x28);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Couch"));
  OfferKey(0x1B);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: search cancelled"));

  Offer(kKeyDown, kControlKey);
  Offer(kKeyDown, kShiftKey);
  OfferKey('F');
  Offer(kKeyUp, kShiftKey);
  Offer(kKeyUp, kControlKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: camera free, not following"));
  KR_Shutdown();
  EndStartedHosts();
}

}  // namespace
}  // namespace live_cases
