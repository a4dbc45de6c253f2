// Pie menu calls, Sim data and people panels under Wine: real pages below 4 GiB,
// the real exception guard and the prefix's registry. The speech client is not
// started, so spoken lines wait in its queue.
#include <windows.h>

#include "mod/screens/tests/sim_data_cases.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace sim_cases {

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

// Writes the neighbourhood number as a string value under the current user's key, creating the key
// when needed. An empty string deletes the value instead. When the key cannot be opened or
// created, nothing changes.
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

// Window message codes and virtual-key codes for the only keys this file sends.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kDownKey = 0x28;
constexpr uint32_t kEnterKey = 0x0D;
constexpr uint32_t kEscapeKey = 0x1B;

// Sends key down then key up, with no character message between them.
void OfferKey(uint32_t vk) {
  OfferMessage(kKeyDown, vk);
  OfferMessage(kKeyUp, vk);
}

// Builds a live view with one button, two Sims and a pie menu. It checks that Down moves the pie
// selection and Enter chooses an item, and that the choice is spoken as queued with Bob. A second
// menu closed with Escape must add no second queued line.
TEST_F(SimData, DownEnterAndEscapeOnAPieMenuThroughTheMessageExport) {
  TempFolder mod;
  constexpr uint64_t kStart = 1000000;
  auto tick_at = [](uint64_t ms) {
    SetClockForTests(kStart + ms);
    KR_OnTick();
  };
  const uint32_t live = w_.NewWindow("cDDDSimsView", w_.root());
  const uint32_t alpha = w_.NewWindow("cTSWinBtn", live);
  w_.SetText(alpha, "Alpha");
  w_.SetRect(alpha, {10, 10, 60, 30});
  // Static, so the captureless lambda set as selected_person below can return it.
  static uint32_t ann = 0;
  ann = Person(1);
  const uint32_t bob = Person(2);
  for (const FakeSignature& s : FakeSignatures())
    if (s.game_address == 0x43AAC0) g_.WriteSignature(s.row);  // the person's neighbour id
  sims_.Sim(1).person = ann;
  sims_.Sim(2).name = "Bob";
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  Neighbours().selected_person = [] { return ann; };
  Check();
  pies_.SetReturnWindow(live);
  // Choosing an item pushes it onto Sim 1's queue with Bob as its target and adds an action icon
  // with the item's name to the live view.
  pies_.OnChoose([&](uint32_t, int32_t index) {
    const char* names[] = {"Sit", "Eat", "Nap"};
    sims_.Sim(1).queue.push_back({names[index], 0, true, 100, bob});
    const uint32_t icon = w_.NewWindow("cActionIcon", live);
    w_.SetText(icon, names[index]);
    w_.SetRect(icon, {10, 300, 40, 330});
  });
  w_.SetActive(live);
  tick_at(0);
  tick_at(360);
  const uint32_t pie = w_.NewPieMenu(w_.root(), {"Sit", "Eat", "Nap"});
  w_.SetActive(pie);
  tick_at(1000);
  tick_at(1360);
  EXPECT_TRUE(WaitForHostLog(mod.path(), "interactions"));
  pies_.Clear();
  OfferKey(kDownKey);
  // Each key adds one selection record: Enter appends a second record and does not replace the
  // first.
  const std::vector<FakePieMenus::Selection> moved = {{1, 0}};
  EXPECT_EQ(pies_.selections(), moved);
  OfferKey(kEnterKey);
  const std::vector<FakePieMenus::Selection> chosen = {{1, 0}, {1, 1}};
  EXPECT_EQ(pies_.selections(), chosen);
  // Ticks after the choice let the queue change reach the host as a spoken line.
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
  // Counted after shutdown, once every line has been logged, so a queued line from the Escape menu
  // would show as a second count.
  EXPECT_EQ(CountHostLog(mod.path(), "queued"), 1);
  ClearClockForTests();
}

}  // namespace

}  // namespace sim_cases
