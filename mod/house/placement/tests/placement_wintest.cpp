// Buy-mode placement under Wine: real pages below 4 GiB and the real exception
// guard. The end-to-end case starts the core through its exports over the shop on
// the live view, with a copy of the speech host, and plays the keys through the
// message export and the ticks through the tick export.
#include <windows.h>

#include "mod/house/placement/tests/placement_cases.h"
#include "mod/screens/navigation/tests/screen_fixture.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace placement_cases {

// Under Wine the shared placement cases read and clear the real queue of waiting speech instead of
// a fake writer.
std::vector<std::string> SentLines() { return WaitingSpeechLines(); }
void ClearSent() { ClearSpeechQueue(); }

namespace {

using PlacementEndToEnd = DrawnLotGame;

TEST_F(PlacementEndToEnd, AChairBoughtFromTheCatalogueWithTheKeysAndTheNextOneCancelled) {
  // Hooks are process-wide, so a core left started by another case would take these keys and
  // ticks.
  ASSERT_FALSE(Hooks().hooked) << "an earlier case left a core started";
  ASSERT_TRUE(ReadyForCore(game_));
  Place(ShopLot());
  PlainWalls(drawn_, *lot_);
  FakeBuyMode buy(objects_, windows_);
  FakeShop shop(buy, objects_, windows_);
  shop.hand_over_next = true;
  buy.SetSimulator(0, 1000);
  buy.SetPlacementErrors({{kSomethingInTheWay, "Something is in the way"}}, true);
  const uint32_t screen = windows_.NewWindow("cDDDSimsView", windows_.root());
  windows_.SetRect(screen, {0, 0, 800, 600});
  windows_.NewViewControl(screen, "Monday 8:00");
  const uint32_t arch = windows_.NewControlPanel(screen, "cWinArch");
  windows_.SetRect(arch, {0, 450, 800, 600});
  const uint32_t catalog = buy.NewCatalog(arch);
  windows_.SetRect(catalog, {100, 460, 700, 590});
  const FakeShopProduct lamp = shop.AddProduct(catalog, "Lamp", 30, {{9, 4}, {40, 0x80}});
  const FakeShopProduct chair = shop.AddProduct(catalog, "Dining Chair", 80, {{9, 4}, {40, 0x01}, {39, 0x20}});
  windows_.SetRect(lamp.button, {110, 470, 170, 530});
  windows_.SetRect(chair.button, {180, 470, 240, 530});
  windows_.SetActive(screen);
  // Three spots in the garden, each with a free tile east of it.
  buy.default_fit = {false, kSomethingInTheWay};
  // Only these three tiles fit; every other tile falls back to default_fit, so the tile east of
  // any spot reports the kSomethingInTheWay text.
  buy.SetFit(6, 8, 2, {});
  buy.SetFit(6, 9, 0, {});
  buy.SetFit(7, 7, 6, {});

  TempFolder mod;
  mod.Write(L"dev.txt", "");
  // A fixed clock and reset placement state and timers keep earlier cases from changing what gets
  // spoken.
  SetClockForTests(kStart);
  ClearPlacementState();
  Timers() = PlacementTimers{};
  StartedCore started(&ClearPlacementState);
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  FakeToolHooks hooks;
  uint64_t now = 0;
  // Due window reactions are applied before the tick export runs, so the core sees windows as they
  // are at the new time.
  auto tick = [&](uint64_t ms) {
    now += ms;
    SetClockForTests(kStart + now);
    windows_.ApplyDueReactions();
    KR_OnTick();
  };
  // The clock is stepped to kStart, then +360, then +720 before focus is put on the lamp.
  for (const uint64_t step : {0, 360, 360}) tick(step);
  ASSERT_TRUE(FocusWindowItem(lamp.button));
  int markers = 0;

  // The lamp is the catalogue's first product, so Down moves focus to the chair.
  PressKey(VK_DOWN);
  std::vector<std::string> said = HostSpokenWith(mod.path(), "Dining Chair", markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Dining Chair, button, $80");

  PressKey(VK_RETURN);
  tick(30);
  EXPECT_TRUE(IsPlacingObject()) << "the press put the chair in hand";
  tick(30);
  said = HostSpokenWith(mod.path(), "Dining Chair, $80. ", markers);
  ASSERT_EQ(said.size(), 1u);
  // rfind at position 0 equal to 0 is a prefix check; the rest of the line is left free.
  EXPECT_EQ(said[0].rfind("Dining Chair, $80. outside, 3 spots. 1 of 3: ", 0), 0u) << said[0];

  PressKey(VK_NEXT);
  said = HostSpokenWith(mod.path(), "2 of 3: ", markers);
  ASSERT_EQ(said.size(), 1u);
  const PlacementSpot second = *CurrentSpot();

  // Only cues logged after this mark, from the Right press, are checked.
  const size_t log_mark = LogCapture::Snapshot().size();
  PressKey(VK_RIGHT);
  ASSERT_TRUE(WaitForSpeechSent());
  const std::vector<std::string> cues = CuesLoggedSince(log_mark);
  EXPECT_GE(cues.size(), 2u) << "the tile's cues and the fit";
  ASSERT_FALSE(cues.empty());
  EXPECT_EQ(cues.back(), "nofit");
  // The spoken tile is one east of the second spot at the same row, e.g. a spot at (6, 9) gives
  // "tile 7, 9".
  said = HostSpokenWith(mod.path(), "tile " + std::to_string(second.x + 1) + ", " + std::to_string(second.y), markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("does not fit: ", 0), 0u) << said[0];

  // Page Down moves to the third spot, where Enter places and buys the chair.
  PressKey(VK_NEXT);
  PressKey(VK_RETURN);
  said = HostSpokenWith(mod.path(), "bought Dining Chair", markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("bought Dining Chair. $1,000 left. ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("another one in hand, Escape to stop"), std::string::npos) << said[0];
  const std::vector<std::string>& events = CurrentReviewLists().lists[kEventsList].lines;
  ASSERT_FALSE(events.empty());
  // The purchase line is also stored, unchanged, at the front of the events review list.
  EXPECT_EQ(events.front(), said[0]);

  tick(30);
  // Escape drops the second chair the shop handed over and reports the cancel.
  PressKey(VK_ESCAPE);
  said = HostSpokenWith(mod.path(), "purchase cancelled", markers);
  EXPECT_EQ(said.size(), 1u);
  EXPECT_FALSE(IsHoldingSomething());
}

}  // namespace
}  // namespace placement_cases
