// Pie menu calls, Sim data and people panels under Wine: real pages below 4 GiB,
// the real exception guard and the prefix's registry. The speech client is not
// started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/screens/people/tests/sim_data_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace sim_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

void SetNeighborhoodNumber(const std::string& number) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Electronic Arts\\The Sims 25", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  if (number.empty())
    RegDeleteValueW(key, L"SIMS_CURRENT_NEIGHBORHOOD_NUM");
  else
    RegSetValueExA(key, "SIMS_CURRENT_NEIGHBORHOOD_NUM", 0, REG_SZ, reinterpret_cast<const BYTE*>(number.c_str()),
                   static_cast<DWORD>(number.size() + 1));
  RegCloseKey(key);
}

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kDownKey = 0x28;
constexpr uint32_t kEnterKey = 0x0D;
constexpr uint32_t kEscapeKey = 0x1B;

void OfferKey(uint32_t vk) {
  OfferMessage(kKeyDown, vk);
  OfferMessage(kKeyUp, vk);
}

TEST_F(SimData, DownEnterAndEscapeOnAPieMenuThroughTheMessageExport) {
  TempFolder mod;
  constexpr uint64_t kStart = 1000000;
  auto tick_at = [](uint64_t ms) {
    SetClockForTests(kStart + ms);
    KR_OnTick();
  };
  const PieScene scene = LayOutPieScene();
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  Neighbours().selected_person = [] { return PieSelected(); };
  Check();
  OpenPieOverLiveView(scene, tick_at);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "interactions"));
  pies_.Clear();
  OfferKey(kDownKey);
  const std::vector<FakePieMenus::Selection> moved = {{1, 0}};
  EXPECT_EQ(pies_.selections(), moved);
  OfferKey(kEnterKey);
  const std::vector<FakePieMenus::Selection> chosen = {{1, 0}, {1, 1}};
  EXPECT_EQ(pies_.selections(), chosen);
  tick_at(2000);
  tick_at(2360);
  tick_at(2700);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: Eat, with Bob, queued"));

  // Escape closes the next menu with nothing more said of the queue.
  const uint32_t again = w_.NewPieMenu(w_.root(), {"Sit", "Eat", "Nap"});
  w_.SetActive(again);
  tick_at(3000);
  tick_at(3360);
  OfferKey(kEscapeKey);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: cancelled"));
  tick_at(4000);
  tick_at(4360);
  KR_Shutdown();
  EndStartedHosts();
  EXPECT_EQ(CountHostLog(mod.path(), "queued"), 1);
  ClearClockForTests();
}

}  // namespace

}  // namespace sim_cases
