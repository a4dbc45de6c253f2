// Activation and item details under Wine: real pages below 4 GiB and the real
// exception guard. The speech client is not started, so spoken lines wait in its
// queue; the entry case starts it with a copy of the speech host.
#include <windows.h>

#include "mod/screens/navigation/tests/activation_cases.h"
#include "win/core_library.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace act_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

namespace {

bool Offer(uint32_t message, uintptr_t word, intptr_t* result) { return OfferMessage(message, word, result) == 1; }

using MessageExport = KeysEndToEnd;

TEST_F(MessageExport, TheMessageExportTakesDownAndEnterInASettledDialog) {
  TempFolder mod;
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));

  const SaveDialog d = MakeDialog();
  w_.SetActive(d.dialog);
  Advance(0);
  KR_OnTick();
  Advance(360);
  KR_OnTick();

  intptr_t result = 99;
  EXPECT_TRUE(Offer(kWmKeyDown, 0x28, &result));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Offer(kWmKeyUp, 0x28, &result));
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: No, button"));

  w_.ClearPresses();
  EXPECT_TRUE(Offer(kWmKeyDown, 0x0D, &result));
  EXPECT_TRUE(Offer(kWmChar, 0x0D, &result));
  EXPECT_EQ(w_.presses(), PressAtCentre(d.no));

  EXPECT_FALSE(Offer(kWmKeyDown, 0x12, &result));
  EXPECT_TRUE(Offer(kWmSysKeyDown, 'S', &result));
  EXPECT_TRUE(Offer(kWmSysChar, 's', &result));
  EXPECT_FALSE(Offer(kWmSysKeyUp, 'S', &result));
  bool group_spoken = false;
  for (int i = 0; i < 100 && !group_spoken; ++i) {
    for (const std::string& line : ReadHostLog(mod.path()))
      group_spoken = group_spoken || line.rfind("Spoke: Save changes?, 3 items", 0) == 0;
    if (!group_spoken) Sleep(50);
  }
  EXPECT_TRUE(group_spoken);
  KR_Shutdown();
  EndStartedHosts();
}

TEST_F(MessageExport, TheShippedLibraryCopyTakesDownAndPressesWithEnterTheSameWay) {
  TempFolder mod;
  ASSERT_TRUE(InstallSpeechHost(mod.path()));
  CoreLibrary core(mod.path());
  ASSERT_TRUE(core.loaded());
  FillFakeGameRecord(host_.record(), mod.path());
  ASSERT_EQ(core.init(&host_.record()), 1);

  const SaveDialog d = MakeDialog();
  w_.SetActive(d.dialog);
  // The copy has no fakes of its own: it reaches this kit's widget handler only
  // through the thunk in the image.
  game_.WriteCallThunks();
  // The copy keeps its own clock: the dialog settles in real time.
  core.tick();
  Sleep(400);
  core.tick();
  intptr_t result = 99;
  EXPECT_EQ(core.on_message(nullptr, kWmKeyDown, 0x28, kOwnModifiers, &result), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(core.on_message(nullptr, kWmKeyUp, 0x28, kOwnModifiers, &result), 1);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: No, button"));
  w_.ClearPresses();
  EXPECT_EQ(core.on_message(nullptr, kWmKeyDown, 0x0D, kOwnModifiers, &result), 1);
  EXPECT_EQ(w_.presses(), PressAtCentre(d.no));
  core.shutdown();
  EndStartedHosts();
}

}  // namespace
}  // namespace act_cases
