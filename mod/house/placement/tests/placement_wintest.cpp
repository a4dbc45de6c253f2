// Buy-mode placement under Wine: real pages below 4 GiB and the real exception
// guard. The end-to-end case starts the core through its exports over the shop on
// the live view, with a copy of the speech host, and plays the keys through the
// message export and the ticks through the tick export.
#include <windows.h>

#include "mod/house/placement/tests/placement_cases.h"
#include "mod/screens/navigation/navigator.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

namespace placement_cases {

std::vector<std::string> SentLines() { return WaitingSpeechLines(); }
void ClearSent() { ClearSpeechQueue(); }

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;

void Press(uintptr_t key) {
  EXPECT_EQ(OfferMessage(kKeyDown, key), 1) << key;
  OfferMessage(kKeyUp, key);
}

bool FocusWindow(uint32_t window) {
  ScreenModel& m = Navigator();
  for (size_t g = 0; g < m.groups.size(); ++g)
    for (size_t i = 0; i < m.groups[g].items.size(); ++i)
      if (m.groups[g].items[i].window == window) {
        FocusItem(static_cast<int32_t>(g), static_cast<int32_t>(i));
        return true;
      }
  return false;
}

int CueLinesSince(size_t first, std::vector<std::string>* names) {
  const std::vector<std::string> lines = LogCapture::Snapshot();
  int count = 0;
  for (size_t i = first; i < lines.size(); ++i) {
    if (lines[i].rfind("Cue: play ", 0) != 0) continue;
    ++count;
    names->push_back(lines[i].substr(10, lines[i].find(' ', 10) - 10));
  }
  return count;
}

TEST(PlacementEndToEnd, AChairBoughtFromTheCatalogueWithTheKeysAndTheNextOneCancelled) {
  ASSERT_FALSE(Hooks().hooked) << "an earlier case left a core started";
  FakeGame game;
  ASSERT_TRUE(game.ok());
  CapturedHost host;
  game.WriteSignatures();
  game.Protect(kFakeImageBase, kFakeImageSize, PageAccess::kReadWriteExecute);
  FakeWindows windows(game);
  FakeObjects objects(game, 2048);
  FakeHouse house(game);
  const DrawnLot drawn = ShopLot();
  FakeLot lot(game, drawn.size);
  PlaceDrawnLot(drawn, lot, objects, house);
  PlainWalls(drawn, lot);
  FakeBuyMode buy(objects, windows);
  FakeShop shop(buy, objects, windows);
  shop.hand_over_next = true;
  buy.SetSimulator(0, 1000);
  buy.SetPlacementErrors({{kSomethingInTheWay, "Something is in the way"}}, true);
  const uint32_t screen = windows.NewWindow("cDDDSimsView", windows.root());
  windows.SetRect(screen, {0, 0, 800, 600});
  windows.NewViewControl(screen, "Monday 8:00");
  const uint32_t arch = windows.NewControlPanel(screen, "cWinArch");
  windows.SetRect(arch, {0, 450, 800, 600});
  const uint32_t catalog = buy.NewCatalog(arch);
  windows.SetRect(catalog, {100, 460, 700, 590});
  const FakeShopProduct lamp = shop.AddProduct(catalog, "Lamp", 30, {{9, 4}, {40, 0x80}});
  const FakeShopProduct chair = shop.AddProduct(catalog, "Dining Chair", 80, {{9, 4}, {40, 0x01}, {39, 0x20}});
  windows.SetRect(lamp.button, {110, 470, 170, 530});
  windows.SetRect(chair.button, {180, 470, 240, 530});
  windows.SetActive(screen);
  // Three spots in the garden, each with a free tile east of it.
  buy.default_fit = {false, kSomethingInTheWay};
  buy.SetFit(6, 8, 2, {});
  buy.SetFit(6, 9, 0, {});
  buy.SetFit(7, 7, 6, {});

  TempFolder mod;
  mod.Write(L"dev.txt", "");
  SetClockForTests(kStart);
  ClearPlacementState();
  Timers() = PlacementTimers{};
  // The core is shut down and its hosts ended on every way out of the case.
  struct StartedCore {
    std::optional<FakeToolHooks> hooks;
    ~StartedCore() {
      hooks.reset();
      KR_Shutdown();
      EndStartedHosts();
      ClearClockForTests();
      ClearPlacementState();
    }
  } core;
  ASSERT_TRUE(StartCoreOverFakeGame(host.record(), mod.path()));
  core.hooks.emplace();
  uint64_t now = 0;
  auto tick = [&](uint64_t ms) {
    now += ms;
    SetClockForTests(kStart + now);
    windows.ApplyDueReactions();
    KR_OnTick();
  };
  for (const uint64_t step : {0, 360, 360}) tick(step);
  ASSERT_TRUE(FocusWindow(lamp.button));
  int markers = 0;

  Press(VK_DOWN);
  std::vector<std::string> said = HostSpokenWith(mod.path(), "Dining Chair", markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Dining Chair, button, $80");

  Press(VK_RETURN);
  tick(30);
  EXPECT_TRUE(IsPlacingObject()) << "the press put the chair in hand";
  tick(30);
  said = HostSpokenWith(mod.path(), "Dining Chair, $80. ", markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Dining Chair, $80. outside, 3 spots. 1 of 3: ", 0), 0u) << said[0];

  Press(VK_NEXT);
  said = HostSpokenWith(mod.path(), "2 of 3: ", markers);
  ASSERT_EQ(said.size(), 1u);
  const PlacementSpot second = *CurrentSpot();

  const size_t log_mark = LogCapture::Snapshot().size();
  Press(VK_RIGHT);
  ASSERT_TRUE(WaitForSpeechSent());
  std::vector<std::string> cues;
  EXPECT_GE(CueLinesSince(log_mark, &cues), 2) << "the tile's cues and the fit";
  ASSERT_FALSE(cues.empty());
  EXPECT_EQ(cues.back(), "nofit");
  said = HostSpokenWith(mod.path(), "tile " + std::to_string(second.x + 1) + ", " + std::to_string(second.y), markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("does not fit: ", 0), 0u) << said[0];

  Press(VK_NEXT);
  Press(VK_RETURN);
  said = HostSpokenWith(mod.path(), "bought Dining Chair", markers);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("bought Dining Chair. $1,000 left. ", 0), 0u) << said[0];
  EXPECT_NE(said[0].find("another one in hand, Escape to stop"), std::string::npos) << said[0];
  const std::vector<std::string>& events = CurrentReviewLists().lists[kEventsList].lines;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), said[0]);

  tick(30);
  Press(VK_ESCAPE);
  said = HostSpokenWith(mod.path(), "purchase cancelled", markers);
  EXPECT_EQ(said.size(), 1u);
  EXPECT_FALSE(IsHoldingSomething());
}

}  // namespace
}  // namespace placement_cases
