// The house services the screens rely on before the house tools land. Included by
// the native test program and by the Windows one.
#pragma once

#include <gtest/gtest.h>

#include "fakegame/fake_catalog.h"
#include "fakegame/fake_game.h"
#include "fakegame/fake_lot.h"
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

TEST_F(HouseServices, TheFundsAreTheSimulatorsWhileAHouseholdIsLoadedAndUnlimitedWithout) {
  struct Case {
    const char* what;
    const char* simulator_class;  // null: no simulator
    uint16_t no_family;
    bool ok;
    int32_t funds;
    bool unlimited;
  } cases[] = {
      {"a household", "cSimulator", 0, true, 20000, false},
      {"no household", "cSimulator", 1, false, 5, true},
      {"another mode word", "cSimulator", 2, true, 20000, false},
      {"another class", "cTSWin", 1, false, 5, false},
      {"no simulator", nullptr, 0, false, 5, false},
  };
  for (const Case& c : cases) {
    uint32_t simulator = 0;
    if (c.simulator_class != nullptr) {
      simulator = game_.NewObject(w_.Class(c.simulator_class, {}), 256);
      game_.WriteU16(simulator + 80, c.no_family);
      game_.WriteU32(simulator + 144, 20000);
    }
    game_.WriteU32(FakeGameRoot(game_) + 28, simulator);
    int32_t funds = 5;
    EXPECT_EQ(ReadFamilyFunds(funds), c.ok) << c.what;
    EXPECT_EQ(funds, c.funds) << c.what;
    EXPECT_EQ(IsUnlimitedFunds(), c.unlimited) << c.what;
  }
}

TEST_F(HouseServices, AProductButtonReadsItsProductsNamePriceAndRooms) {
  const uint32_t parent = w_.NewWindow("cTSWin");
  FakePagedCatalog catalogue(game_, w_, parent,
                             {{{"Kitchen  table", 0x21, 450}, {"A very long sofa name, with words", 0x08, 1200}}}, 2);
  struct Case {
    uint32_t window;
    bool ok;
    const char* name;
    int16_t rooms;
    int32_t price;
  } cases[] = {
      {catalogue.buttons()[0], true, "Kitchen table", 0x21, 450},
      {catalogue.buttons()[1], true, "A very long sofa name, with words", 0x08, 1200},
      {catalogue.next(), false, "kept", 0, 0},
      {w_.UnreadableAddress(), false, "kept", 0, 0},
  };
  for (const Case& c : cases) {
    CatalogProduct product;
    product.name = "kept";
    EXPECT_EQ(ReadProductButton(c.window, product), c.ok) << c.name;
    EXPECT_EQ(product.name, c.name);
    EXPECT_EQ(product.room_flags, c.rooms) << c.name;
    EXPECT_EQ(product.price, c.price) << c.name;
  }
  // A button pointing at memory that cannot be read holds no product.
  w_.SetU32(catalogue.buttons()[0], 480, w_.UnreadableAddress());
  CatalogProduct product;
  EXPECT_FALSE(ReadProductButton(catalogue.buttons()[0], product));
}

}  // namespace house_cases
