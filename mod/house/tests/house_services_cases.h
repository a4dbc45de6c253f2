// The house services the screens rely on before the house tools land. Included by
// the native test program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include "fakegame/fake_game.h"
#include "fakegame/fake_windows.h"
#include "log_capture.h"
#include "mod/house/house_services.h"

namespace house_cases {

class HouseServices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.ok()); }
  FakeGame game_;
  CapturedHost host_;
  FakeWindows w_{game_};
};

TEST_F(HouseServices, AProductButtonIsRecognisedByItsClassOrABase) {
  struct Case {
    const char* name;
    uint32_t window;
    bool expected;
  } cases[] = {
      {"ProductButton", w_.NewWindow("ProductButton"), true},
      {"derived from it", w_.NewWindowOf(w_.Class("cBuyProductButton", {"ProductButton", "cTSWinBtn", "cTSWin"})),
       true},
      {"a plain button", w_.NewWindow("cTSWinBtn"), false},
      {"null", 0, false},
      {"unreadable", w_.UnreadableAddress(), false},
      {"freed", w_.NewFreedWindow("ProductButton"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProductButton(c.window), c.expected) << c.name;
}

TEST_F(HouseServices, UnbuiltServicesAnswerNeutrallyAndLeaveTheirOutputsAlone) {
  CatalogProduct product;
  product.name = "kept";
  EXPECT_FALSE(ReadProductButton(w_.NewWindow("ProductButton"), product));
  EXPECT_EQ(product.name, "kept");
  int32_t x = 7, y = 8, level = 9;
  EXPECT_FALSE(BuildCursorPosition(x, y, level));
  EXPECT_FALSE(MapCursor(x, y, level));
  EXPECT_EQ(x + y + level, 24);
  int32_t funds = 5;
  EXPECT_FALSE(ReadFamilyFunds(funds));
  EXPECT_EQ(funds, 5);
  const ReachReport reach = ComputeReach(1);
  EXPECT_TRUE(reach.unreachable_ids.empty() && reach.unreachable_names.empty() && reach.unreached_rooms.empty());
  EXPECT_FALSE(CancelPlacement());
  EXPECT_FALSE(QueueBuildCursorStart(w_.NewWindow("ProductButton")));
}

}  // namespace house_cases
