// The house plan and the house report under Wine: real pages below 4 GiB, the real
// guard and real files; beside the shared cases, the report end to end through the
// core's tick and message exports, spoken by a copy of the speech host.
#include <windows.h>

#include <algorithm>

#include "mod/house/report/tests/house_plan_cases.h"
#include "mod/house/report/tests/house_report_cases.h"
#include "mod/screens/navigation/item_details.h"
#include "win/core_over_fake_game.h"
#include "win/temp_folder.h"

std::vector<std::string> SpokenTexts() { return QueuedSpokenTexts(); }
void ClearSpoken() { ClearSpeechQueue(); }

namespace report_cases {
namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kShiftKey = 0x10;
constexpr uint32_t kControlKey = 0x11;

void ControlShiftL() {
  for (uint32_t key : {kControlKey, kShiftKey, uint32_t{'L'}}) OfferMessage(kKeyDown, key);
  for (uint32_t key : {uint32_t{'L'}, kShiftKey, kControlKey}) OfferMessage(kKeyUp, key);
}

bool WaitForHostLogCount(const std::wstring& folder, const std::string& text, int count) {
  const ULONGLONG end = GetTickCount64() + 10000;
  do {
    if (CountHostLog(folder, text) >= count) return true;
    Sleep(20);
  } while (GetTickCount64() < end);
  return false;
}

class EndToEnd : public LiveLot {
 protected:
  // Core ticks every 30 ms of the test clock up to `until`.
  void TickUntil(uint64_t until) {
    for (; at_ <= until; at_ += 30) {
      SetClockForTests(kStart + at_);
      KR_OnTick();
    }
  }
  uint64_t at_ = 0;
};

TEST_F(EndToEnd, TheBuildPanelAndControlShiftLSpeakTheReportAndALotButtonItsPlan) {
  TempFolder mod;
  FurnishedHouse();
  LiveView(false);
  ASSERT_TRUE(StartCoreOverFakeGame(host_.record(), mod.path()));
  const std::string spoken = std::string("Spoke: ") + kFurnishedSpoken;

  TickUntil(600);
  EXPECT_EQ(CountHostLog(mod.path(), "things to check"), 0) << "no build panel yet";
  w_.SetShown(arch_, true);
  TickUntil(900);
  ASSERT_TRUE(WaitForHostLog(mod.path(), spoken));
  EXPECT_EQ(Details(), kFurnishedLines);
  w_.SetShown(arch_, false);
  TickUntil(4000);
  w_.SetShown(arch_, true);
  TickUntil(4100);
  EXPECT_TRUE(WaitForHostLogCount(mod.path(), spoken, 2)) << "again after 3 s away";
  ControlShiftL();
  EXPECT_TRUE(WaitForHostLogCount(mod.path(), spoken, 3)) << "on request";

  // On the neighbourhood, a lot button's saved house.
  FakeNeighborhood neighborhood;
  ClearObjectTypeCache();
  plan_cases::KnowBedroomTypes(objects_, house_, "Bed - Single");
  ASSERT_TRUE(neighborhood.Write("UserData\\Houses\\House01.iff", gamefiles::HouseFile(plan_cases::BedroomHouse(8))));
  const uint32_t screen = w_.NewWindow("cTSWin", w_.root());
  w_.SetRect(screen, {0, 0, 800, 600});
  const uint32_t button = w_.NewLotButton(screen, 1, "Elm");
  w_.SetRect(button, {100, 100, 150, 150});
  w_.SetActive(screen);
  TickUntil(at_ + 600);
  ASSERT_TRUE(FocusWindowItem(button));
  ControlShiftL();
  EXPECT_TRUE(WaitForHostLog(mod.path(), "Spoke: The house: one room, 9 tiles; 0 tiles outdoors. floor 1: bedroom, "
                                         "9 tiles. 1 thing to check: Control+Up reads it"));
  const Lines plan = {"The house: one room, 9 tiles; 0 tiles outdoors", "floor 1: bedroom, 9 tiles",
                      "missing: a toilet, a shower or bath, a fridge, a stove, a phone, a smoke alarm"};
  EXPECT_EQ(Details(), plan);
  // The button's own details carry the same lines.
  const ScreenModel& m = Navigator();
  const ScreenGroup& group = m.groups[static_cast<size_t>(m.focused_group)];
  const Lines described =
      DescribeListItem(group.items[static_cast<size_t>(m.focused_item)], group, m.focused_item);
  for (const std::string& line : plan)
    EXPECT_NE(std::find(described.begin(), described.end(), line), described.end()) << line;

  KR_Shutdown();
  EndStartedHosts();
  ClearObjectTypeCache();
}

}  // namespace
}  // namespace report_cases
